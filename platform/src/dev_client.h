// A connection to one device of the board's device server.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "local_handles.h"

namespace plat {

std::string DeviceSocketPath();

class DeviceClient {
public:
    DeviceClient() = default;
    DeviceClient(const DeviceClient&) = delete;
    DeviceClient& operator=(const DeviceClient&) = delete;
    ~DeviceClient();

    // Connects and names the device; false with GetLastError ERROR_DEV_NOT_EXIST when there is no
    // server or the board has no such device.
    bool Connect(std::string_view device);
    bool Connected() const;
    // One record, no answer.
    BOOL Write(std::span<const std::uint8_t> record);
    // One request and its answer; at most out.size() bytes of the answer are kept, *returned says how
    // many.
    BOOL Transact(std::uint32_t kind, std::uint32_t code, std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                  DWORD* returned);
    void Shutdown();

private:
    BOOL Broken();

    std::mutex lock_;          // one request and its answer at a time
    std::atomic<int> fd_{-1};  // set once by Connect, closed by the destructor
};

// A device handle: "IRC1:", "HSP1:", "CIS1:".
class DeviceObject : public LocalObject {
public:
    bool Connect(std::string_view device) { return client_.Connect(device); }
    BOOL Read(void* buffer, DWORD size, DWORD* read, OVERLAPPED* ov) override;
    BOOL Write(const void* buffer, DWORD size, DWORD* written, OVERLAPPED* ov) override;
    BOOL IoControl(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) override;
    void Closing() override { client_.Shutdown(); }

private:
    DeviceClient client_;
};

// Serial ports ("COMn:"), in dev_serial.cpp.
HANDLE OpenSerialPort(std::u16string_view name, DWORD flags);

}  // namespace plat
