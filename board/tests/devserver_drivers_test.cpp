// The display, audio, power and calibration driver calls through the board's pseudo-devices.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "devices.h"
#include "devices_test_unit.h"
#include "platform/win.h"

namespace {

// Checks the display escape, audio, reboot and touch calibration calls from the program's side.
// With no server running, each has to fail in its own way: a negative number, a non-zero result or
// FALSE. The other tests start a DeviceServer in this process with hooks that record what arrives
// or supply the answer, then compare that with what the caller passed in and got back. Hooks are
// set before Start, which takes them as its argument.
TEST(DriverCallsTest, WithoutABoardTheyFail) {
    std::uint32_t v = 0;
    EXPECT_LT(ExtEscape(nullptr, 6517, 4, reinterpret_cast<LPCSTR>(&v), 0, nullptr), 0);
    EXPECT_NE(waveOutMessage(nullptr, 1035, 0, 0), 0u);
    EXPECT_FALSE(KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_FALSE(TouchCalibrate());
}

class DriverTest : public ::testing::Test {
protected:
    void TearDown() override { server_.Stop(); }
    board::DeviceServer server_;
    std::mutex lock_;
};

TEST_F(DriverTest, EscapesAudioAndRebootReachTheirHooks) {
    std::vector<std::pair<int, std::vector<std::uint8_t>>> escapes;
    std::vector<std::uint64_t> audio;
    std::atomic<int> reboots{0};
    board::DeviceHooks hooks;
    // The span only lends the bytes, so they are copied to be compared after the call.
    hooks.onDisplayEscape = [&](int e, std::span<const std::uint8_t> in) {
        std::lock_guard<std::mutex> g(lock_);
        escapes.emplace_back(e, std::vector<std::uint8_t>(in.begin(), in.end()));
    };
    hooks.onAudioMessage = [&](std::uint32_t m, std::uint64_t p1, std::uint64_t p2) {
        std::lock_guard<std::mutex> g(lock_);
        audio = {m, p1, p2};
    };
    hooks.onReboot = [&] { ++reboots; };
    ASSERT_TRUE(server_.Start(hooks));

    std::uint32_t level = 3;
    // The level travels as the four bytes of a little-endian word, so 3 arrives as {3, 0, 0, 0}.
    EXPECT_EQ(ExtEscape(nullptr, 6511, sizeof level, reinterpret_cast<LPCSTR>(&level), 0, nullptr), 1);
    std::uint32_t zero = 0;
    EXPECT_EQ(ExtEscape(nullptr, 6518, sizeof zero, reinterpret_cast<LPCSTR>(&zero), 0, nullptr), 1);
    // The second parameter needs more than 32 bits, so a cut on the way would show.
    EXPECT_EQ(waveOutMessage(nullptr, 1035, 7, 0x123456789), 0u);
    EXPECT_TRUE(KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_FALSE(KernelIoControl(0x01010000, nullptr, 0, nullptr, 0, nullptr));  // no other kernel control
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);

    std::lock_guard<std::mutex> g(lock_);
    ASSERT_EQ(escapes.size(), 2u);
    EXPECT_EQ(escapes[0].first, 6511);
    EXPECT_EQ(escapes[0].second, (std::vector<std::uint8_t>{3, 0, 0, 0}));
    EXPECT_EQ(escapes[1].first, 6518);
    EXPECT_EQ(audio, (std::vector<std::uint64_t>{1035, 7, 0x123456789}));
    EXPECT_EQ(reboots.load(), 1);
}

TEST_F(DriverTest, CalibrationStoresThePointsTheBoardAnswers) {
    const std::string points = "512,512 100,100 924,100 924,668 100,668";
    bool answer = false;
    board::DeviceHooks hooks;
    hooks.onTouchCalibrate = [&]() -> std::optional<std::string> {
        if (!answer) return std::nullopt;
        return points;
    };
    ASSERT_TRUE(server_.Start(hooks));

    // Gives nothing when the key or the value is missing or is not a string, so a refused
    // calibration is told apart from an empty value.
    auto stored = []() -> std::optional<std::u16string> {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\TOUCH", 0, KEY_READ, &key) != 0)
            return std::nullopt;
        char16_t buf[256] = {};
        DWORD type = 0, size = sizeof buf;
        LONG r = RegQueryValueExW(key, u"CalibrationData", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
        RegCloseKey(key);
        if (r != 0 || type != REG_SZ) return std::nullopt;
        return std::u16string(buf);
    };

    EXPECT_FALSE(TouchCalibrate());  // the person gave up: nothing stored
    EXPECT_FALSE(stored().has_value());
    answer = true;
    EXPECT_TRUE(TouchCalibrate());
    // The board answers in UTF-8 while the registry holds UTF-16, so the points are converted
    // before comparing.
    EXPECT_EQ(stored(), plat::ToUtf16(points));
}

}  // namespace
