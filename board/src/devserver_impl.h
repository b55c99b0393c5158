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
    bool refusing = false;  // past the cap since the last accepted connection (logged once)

    // Malformed packets are logged at most kBadPacketLines a second; the next line logged tells
    // how many were left out before it.
    std::mutex badLock;
    std::uint64_t badWindowMs = 0;
    unsigned badInWindow = 0;
    std::uint64_t badDropped = 0;
    void LogBadPacket(const std::string& device, const std::string& from, long size);

    void AcceptLoop();
    void Serve(Conn& conn);
    void Reap(bool all);
};

// A unit's programs hold a few devices each: past this many connections at once, the server
// refuses new ones, so that a flood of idle clients cannot make it start a thread for each.
constexpr std::size_t kMaxConnections = 64;
constexpr unsigned kBadPacketLines = 20;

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
