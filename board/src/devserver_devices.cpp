// What each device of the server does with a record or a control code. The board's own hooks see
// every request first; the tables below answer what they leave.
#include <cstdio>
#include <cstring>

#include "devserver_impl.h"
#include "platform/dev_wire.h"
#include "platform/unit.h"
#include "platform/win.h"

namespace board {
namespace {

// Decides what each served device does with a write, a read or a control code, and logs it.
// HandleWrite passes IRC1 records to the board's hook and only logs those of other devices.
// HandleControl sends DSP, AUD, PWR and CAL to handlers of their own; for the rest the onIoControl
// hook goes first, and a per-device table of known codes answers what it declines. Hooks run under
// hookLock, except the calibration one. This thread-local pointer tells a running hook whose
// request it serves.
thread_local const std::string* t_device = nullptr;

// Keeps a pointer, not a copy, so the string must outlive the scope. Scopes don't nest: the end of
// an inner one clears the name for the outer one too.
struct DeviceScope {
    explicit DeviceScope(const std::string& d) { t_device = &d; }
    ~DeviceScope() { t_device = nullptr; }
};

// A control code a device answers by itself, and the least input it needs.
struct CodeEntry {
    std::uint32_t code;
    const char* name;
    // In bytes; longer input is accepted.
    std::uint32_t minIn;
};

constexpr CodeEntry kIrcCodes[] = {
    {0x80000001, "IRCOM_IOCTL_RESUME_RX", 0},
};

constexpr CodeEntry kSpiCodes[] = {
    {0x1B0000, "SPI_IOCTL_START", 40},  // ten 32-bit words
    {0x1B0014, "SPI_IOCTL_START_STAGE2", 0},
    {0x1B0030, "SPI_IOCTL_SDMA_RX", 0},
    {0x1B003C, "SPI_IOCTL_SDMA_RX_CMD", 4},
};

// Named because both the table and Output need it: the table accepts the code, Output supplies its
// answer.
constexpr std::uint32_t kCamGetAsic = 0x513;
constexpr CodeEntry kCamCodes[] = {
    {0x502, "CAM_IOCTL_PREVIEW_ON", 0},    {0x50A, "IOCTL_CAM_STOP", 0},
    {0x230017, "IOCTL_CAM_STOP_VIDEO", 0}, {kCamGetAsic, "CAM_IOCTL_GET_ASIC", 0},
    {0x23001F, "IOCTL_CAM_SETCOLKEY", 4},  {0x520, "CAM_IOCTL_SAMSUNG_CAM", 0},
    {0x230035, "IOCTL_CAM_SETWBCOORD", 4}, {0x524, "CAM_IOCTL_SAMSUNG_PREVIEW_STOP", 4},
};

// Status word of the video input: bit 7 no video, bit 6 signal confirmed, bits 8-11 the input's
// standard (0 here: the one picture the board shows).
constexpr std::uint16_t kCamSignal = 0x0040;
constexpr std::uint16_t kCamNoSignal = 0x0080;

constexpr std::uint32_t kHalReboot = 0x0101003C;

// Matched exactly, including case. A name added here also needs a branch in HandleControl, or its
// control codes fail with ERROR_INVALID_FUNCTION unless the hook takes them.
const char* const kServed[] = {"IRC1", "HSP1", "CIS1", "DSP", "AUD", "PWR", "CAL"};

std::string Hex32(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// The event name follows the outcome: a known code that failed is also logged as "ioctl-unknown",
// but then carries its name. Call it once the result is settled.
void LogControl(const DeviceCall& c, const char* name, bool ok) {
    std::string f = "\"dev\":" + plat::JsonString(c.device) + ",\"code\":\"" + Hex32(c.code) + "\"";
    if (name) f += ",\"name\":" + plat::JsonString(name);
    // At most 64 bytes are shown, 191 characters of hex. The min is needed because first() must
    // not be asked for more than the span holds.
    if (!c.in.empty()) f += ",\"in\":\"" + HexBytes(c.in.first(std::min<std::size_t>(c.in.size(), 64))) + "\"";
    f += ",\"ok\":" + std::string(ok ? "true" : "false") + ",\"from\":" + plat::JsonString(c.from);
    plat::LogEvent(ok ? "ioctl" : "ioctl-unknown", f);
}

bool Fail(DeviceCall& c, std::uint32_t error) {
    c.error = error;
    return false;
}

// The answers of the codes that give output.
void Output(DeviceServer::Impl& s, DeviceCall& c) {
    if (c.device == "CIS1" && c.code == kCamGetAsic) {
        std::uint16_t word = s.cameraSignal ? kCamSignal : kCamNoSignal;
        // Low byte first: a present signal, 0x0040, goes out as 40 00, an absent one as 80 00.
        c.out = {static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
    }
}

// A code in the table succeeds once its input is long enough: SPI_IOCTL_START fails with 36 bytes
// and passes with 40. Short input and an unknown code give the same error; only the log tells them
// apart, by the name.
bool FromTable(DeviceServer::Impl& s, DeviceCall& c, std::span<const CodeEntry> table) {
    for (const auto& e : table) {
        if (e.code != c.code) continue;
        if (c.in.size() < e.minIn) {
            LogControl(c, e.name, false);
            return Fail(c, ERROR_INVALID_PARAMETER);
        }
        Output(s, c);
        LogControl(c, e.name, true);
        return true;
    }
    LogControl(c, nullptr, false);
    return Fail(c, ERROR_INVALID_PARAMETER);
}

// Succeeds for any code, hook or no hook; the code itself is the escape number.
bool Display(DeviceServer::Impl& s, DeviceCall& c) {
    if (s.hooks.onDisplayEscape) {
        std::lock_guard<std::mutex> g(s.hookLock);
        s.hooks.onDisplayEscape(static_cast<int>(c.code), c.in);
    }
    LogControl(c, "ExtEscape", true);
    return true;
}

bool Audio(DeviceServer::Impl& s, DeviceCall& c) {
    std::uint64_t p[2];
    // Exactly two 64-bit parameters, 16 bytes. They are copied out because the packet's bytes need
    // not be aligned for 64-bit reads.
    if (c.in.size() != sizeof p) {
        LogControl(c, "waveOutMessage", false);
        return Fail(c, ERROR_INVALID_PARAMETER);
    }
    std::memcpy(p, c.in.data(), sizeof p);
    if (s.hooks.onAudioMessage) {
        std::lock_guard<std::mutex> g(s.hookLock);
        s.hooks.onAudioMessage(c.code, p[0], p[1]);
    }
    LogControl(c, "waveOutMessage", true);
    return true;
}

bool Power(DeviceServer::Impl& s, DeviceCall& c) {
    if (c.code != kHalReboot) {
        LogControl(c, nullptr, false);
        return Fail(c, ERROR_NOT_SUPPORTED);
    }
    // Logged ahead of the hook, so the request is on record before the reboot begins. The client's
    // answer waits until the hook returns.
    LogControl(c, "IOCTL_HAL_REBOOT", true);
    if (s.hooks.onReboot) {
        std::lock_guard<std::mutex> g(s.hookLock);
        s.hooks.onReboot();
    }
    return true;
}

bool Calibrate(DeviceServer::Impl& s, DeviceCall& c) {
    // A board without a calibration hook answers like one that doesn't know the code.
    if (c.code != plat::devwire::kCalibrateCode || !s.hooks.onTouchCalibrate) {
        LogControl(c, "TouchCalibrate", false);
        return Fail(c, ERROR_NOT_SUPPORTED);
    }
    // Not under the hook lock: the answer waits for the person at the screen.
    std::optional<std::string> points = s.hooks.onTouchCalibrate();
    LogControl(c, "TouchCalibrate", points.has_value());
    if (!points) return Fail(c, ERROR_GEN_FAILURE);
    // The text travels without a terminating NUL; the reply's size field gives its length.
    c.out.assign(points->begin(), points->end());
    return true;
}

// The name a device's table gives a code, for the log of codes the board's hooks answered.
const char* CodeName(const DeviceCall& c) {
    std::span<const CodeEntry> table;
    if (c.device == "IRC1")
        table = kIrcCodes;
    else if (c.device == "HSP1")
        table = kSpiCodes;
    else if (c.device == "CIS1")
        table = kCamCodes;
    // For any other device the span is still empty, so the loop finds nothing and the log line
    // goes without a name.
    for (const auto& e : table)
        if (e.code == c.code) return e.name;
    return nullptr;
}

}  // namespace

// The name is set around onIrcRecord and onIoControl only; the other hooks get an empty string
// here.
std::string CurrentDevice() { return t_device ? *t_device : std::string(); }

// Bytes 0x0A and 0xFF give "0A FF"; no bytes give an empty string. The buffer just fits a space,
// two digits and the NUL.
std::string HexBytes(std::span<const std::uint8_t> bytes) {
    std::string s;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
        s += buf;
    }
    return s;
}

bool IsServedDevice(const std::string& device) {
    for (const char* d : kServed)
        if (device == d) return true;
    return false;
}

void HandleWrite(DeviceServer::Impl& s, const std::string& device, const std::string& from,
                 std::span<const std::uint8_t> record) {
    if (device != "IRC1") {
        plat::LogEvent("dev-write", "\"dev\":" + plat::JsonString(device) + ",\"bytes\":\"" + HexBytes(record) +
                                        "\",\"from\":" + plat::JsonString(from));
        return;
    }
    plat::LogEvent("cmd", "\"bytes\":\"" + HexBytes(record) + "\",\"from\":" + plat::JsonString(from));
    if (!s.hooks.onIrcRecord) return;
    // Being thread-local, the name can be set before the lock is held without disturbing a hook on
    // another thread.
    DeviceScope scope(device);
    // hookLock isn't recursive: a hook that came back into a path taking it on the same thread
    // would deadlock.
    std::lock_guard<std::mutex> g(s.hookLock);
    s.hooks.onIrcRecord(record);
}

bool HandleControl(DeviceServer::Impl& s, DeviceCall& c) {
    if (c.device == "DSP") return Display(s, c);
    if (c.device == "AUD") return Audio(s, c);
    if (c.device == "PWR") return Power(s, c);
    if (c.device == "CAL") return Calibrate(s, c);
    if (c.code == kReadCall) return true;  // nothing to read from these devices: zero bytes
    if (s.hooks.onIoControl) {
        DeviceScope scope(c.device);
        std::lock_guard<std::mutex> g(s.hookLock);
        // The hook fills a vector of its own, so whatever it wrote before declining is dropped and
        // the table's answer starts empty.
        std::vector<std::uint8_t> out;
        if (s.hooks.onIoControl(c.code, c.in, out)) {
            c.out = std::move(out);
            LogControl(c, CodeName(c), true);
            return true;
        }
    }
    if (c.device == "IRC1") return FromTable(s, c, kIrcCodes);
    if (c.device == "HSP1") return FromTable(s, c, kSpiCodes);
    if (c.device == "CIS1") return FromTable(s, c, kCamCodes);
    return Fail(c, ERROR_INVALID_FUNCTION);
}

}  // namespace board
