// The display, audio, power and touch-calibration driver calls: each reaches a pseudo-device of the
// board's device server ("DSP", "AUD", "PWR", "CAL").
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "dev_client.h"
#include "platform/dev_wire.h"
#include "platform/unit.h"
#include "platform/win.h"

namespace plat {
namespace {

// Carries the driver calls to the device server and turns the outcome into each interface's own
// result codes. ExtEscape, waveOutMessage and KernelIoControl share one process-wide DriverLinks,
// which keeps a connection per pseudo-device and makes a new one when a request finds it broken.
// TouchCalibrate uses a connection of its own and stores the answer in the registry. sndPlaySoundW
// does not contact the server: it checks the file's header and logs the request.
constexpr MMRESULT kMmNoError = 0;
constexpr MMRESULT kMmError = 1;
constexpr MMRESULT kMmNoDriver = 6;

// One lasting connection per pseudo-device and process; a broken one (the board restarted its
// server) is replaced at the next call.
class DriverLinks {
public:
    // ERROR_GEN_FAILURE is taken as a broken connection: the link is dropped and the request is
    // made once more on a new one. Another error is the answer to the request and goes back at
    // once. A request can therefore be issued twice, which matters for codes that must not be
    // repeated.
    BOOL Call(const std::string& device, std::uint32_t code, std::span<const std::uint8_t> in,
              std::span<std::uint8_t> out, DWORD* returned) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::shared_ptr<DeviceClient> link = Get(device);
            if (!link) return FALSE;
            BOOL ok = link->Transact(devwire::kIoControl, code, in, out, returned);
            if (ok || GetLastError() != ERROR_GEN_FAILURE) return ok;
            Drop(device, link);
        }
        return FALSE;
    }

private:
    // Connecting happens with lock_ held, so two threads that ask for the same device at once end
    // up sharing one connection. When it fails the slot stays null, and the next call tries again.
    std::shared_ptr<DeviceClient> Get(const std::string& device) {
        std::lock_guard<std::mutex> g(lock_);
        auto& slot = links_[device];
        if (slot) return slot;
        auto link = std::make_shared<DeviceClient>();
        if (!link->Connect(device)) return nullptr;
        slot = link;
        return slot;
    }
    void Drop(const std::string& device, const std::shared_ptr<DeviceClient>& link) {
        std::lock_guard<std::mutex> g(lock_);
        auto it = links_.find(device);
        // Erases only the link that failed. If threads A and B both fail on the old link and A has
        // already reconnected, B finds a different pointer here and leaves the new link alone.
        if (it != links_.end() && it->second == link) links_.erase(it);
    }

    // Guards the map, not the requests: Transact runs outside it, so a slow answer from one device
    // does not hold up calls to another.
    std::mutex lock_;
    std::map<std::string, std::shared_ptr<DeviceClient>> links_;
};

DriverLinks& Links() {
    static DriverLinks* links = new DriverLinks;  // used from atexit code too; lives until exit
    return *links;
}

bool StoreCalibration(const std::string& points) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\TOUCH", 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != static_cast<LONG>(ERROR_SUCCESS))
        return false;
    std::u16string text = ToUtf16(points);
    // The registry takes the size in bytes: five characters give (5 + 1) * 2 = 12.
    auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));  // with its terminator
    LONG r = RegSetValueExW(key, u"CalibrationData", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
    RegCloseKey(key);
    return r == static_cast<LONG>(ERROR_SUCCESS);
}

}  // namespace
}  // namespace plat

using namespace plat;

int ExtEscape(HDC, int escape, int inSize, LPCSTR in, int outSize, LPSTR out) {
    if (inSize < 0 || outSize < 0 || (inSize && !in) || (outSize && !out)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    DWORD got = 0;
    BOOL ok = Links().Call("DSP", static_cast<std::uint32_t>(escape),
                           {reinterpret_cast<const std::uint8_t*>(in), static_cast<std::size_t>(inSize)},
                           {reinterpret_cast<std::uint8_t*>(out), static_cast<std::size_t>(outSize)}, &got);
    // Success is 1 whatever the length of the answer; got does not reach the caller.
    if (ok) return 1;
    // 0: the driver does not take this escape; below 0: no driver to ask.
    return GetLastError() == ERROR_INVALID_PARAMETER || GetLastError() == ERROR_NOT_SUPPORTED ? 0 : -1;
}

MMRESULT waveOutMessage(HWAVEOUT device, UINT msg, DWORD_PTR p1, DWORD_PTR p2) {
    (void)device;  // the unit has one wave device
    // Widened to 64 bits each, so the record is 16 bytes whatever the size of DWORD_PTR.
    std::uint64_t params[2] = {p1, p2};
    DWORD got = 0;
    BOOL ok = Links().Call("AUD", msg, {reinterpret_cast<const std::uint8_t*>(params), sizeof params}, {}, &got);
    if (ok) return kMmNoError;
    return GetLastError() == ERROR_DEV_NOT_EXIST ? kMmNoDriver : kMmError;
}

BOOL sndPlaySoundW(LPCWSTR sound, UINT flags) {
    if (sound == nullptr) {
        plat::LogEvent("sound", "\"action\":\"stop\"");
        return TRUE;
    }
    HANDLE file = CreateFileW(sound, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    char head[12] = {};
    DWORD got = 0;
    const BOOL read = ReadFile(file, head, sizeof head, &got, nullptr);
    CloseHandle(file);
    // The twelve bytes are "RIFF" at 0, a size at 4 that is not looked at, and "WAVE" at 8. A file
    // shorter than that fails on got.
    if (!read || got != sizeof head || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
        SetLastError(ERROR_BAD_FORMAT);
        return FALSE;
    }
    plat::LogEvent("sound", "\"action\":\"play\",\"file\":" + plat::JsonString(plat::ToUtf8(sound)) +
                                ",\"async\":" + ((flags & SND_ASYNC) ? "true" : "false") +
                                ",\"loop\":" + ((flags & SND_LOOP) ? "true" : "false"));
    return TRUE;
}

BOOL KernelIoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) {
    if (returned) *returned = 0;
    // Just the reboot request is passed on; other codes are refused before the server is asked.
    if (code != IOCTL_HAL_REBOOT) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if ((inSize && !in) || (outSize && !out)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Links().Call("PWR", code, {static_cast<const std::uint8_t*>(in), inSize},
                        {static_cast<std::uint8_t*>(out), outSize}, returned);
}

BOOL TouchCalibrate() {
    // Its own connection: the answer comes only when the person at the screen has finished.
    DeviceClient cal;
    if (!cal.Connect("CAL")) return FALSE;
    // Also the limit of the answer: Transact keeps at most this many bytes.
    std::vector<std::uint8_t> points(1024);
    DWORD got = 0;
    // A failed request returns before StoreCalibration, so the calibration already in the registry
    // stays as it was.
    if (!cal.Transact(devwire::kIoControl, devwire::kCalibrateCode, {}, points, &got)) return FALSE;
    std::string text(reinterpret_cast<const char*>(points.data()), got);
    // Cuts the text at the first NUL, which would otherwise end up inside the registry string;
    // without one, find gives npos and the whole text is kept.
    text = text.substr(0, text.find('\0'));
    if (!StoreCalibration(text)) {
        LogEvent("touch-calibration", "\"stored\":false");
        return FALSE;
    }
    return TRUE;
}
