// Inside the device server: its state and the per-device handling.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "devices.h"

namespace board {

// What one request asks and what its answer carries.
struct DeviceCall {
    const std::string& device;
    const std::string& from;  // the client's process tag
    std::uint32_t code;
    std::span<const std::uint8_t> in;
    std::vector<std::uint8_t>& out;
    std::uint32_t error = 0;  // set with a false result
};

struct DeviceServer::Impl {
    DeviceHooks hooks;
    std::mutex hookLock;  // the hooks run one at a time (the calibration screen excepted)
    std::atomic<bool> cameraSignal{true};

    int listenFd = -1;
    int stopFd = -1;  // eventfd: the server is stopping
    std::string path;
    std::thread acceptor;

    struct Conn {
        int fd = -1;
        std::thread thread;
        std::atomic<bool> done{false};
    };
    std::mutex connLock;
    std::list<Conn> conns;

    void AcceptLoop();
    void Serve(Conn& conn);
    void Reap(bool all);
};

// Known device names of the server.
bool IsServedDevice(const std::string& device);
// A record written to a device.
void HandleWrite(DeviceServer::Impl& s, const std::string& device, const std::string& from,
                 std::span<const std::uint8_t> record);
// A control code (or a read, with code kReadCall); false with call.error set when it fails.
bool HandleControl(DeviceServer::Impl& s, DeviceCall& call);
constexpr std::uint32_t kReadCall = 0xFFFFFFFF;

std::string HexBytes(std::span<const std::uint8_t> bytes);

}  // namespace board
