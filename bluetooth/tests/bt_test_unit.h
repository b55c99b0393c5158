// Each test process of the Bluetooth program runs in a unit of its own; each test starts from the
// program's start values. What the program writes to the module and to the MCU lands in two files
// that stand in for "COM3:" and "IRC1:"; its timers go to a recorder; its requests to the launcher
// land in a "CommMapFile" of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bt_link.h"
#include "bt_page.h"
#include "framework/app_frame.h"
#include "platform/tests/test_unit.h"

namespace bttest {

inline ::testing::Environment* const g_skinFolder =
    ::testing::AddGlobalTestEnvironment(new kvrtest::FlashFolders({"VirodeDuzo/KVR/Skin"}));

struct TimerEvent {
    bool start;
    UINT id;
    UINT ms;
    bool operator==(const TimerEvent&) const = default;
};
inline TimerEvent Started(UINT id, UINT ms) { return {true, id, ms}; }
inline TimerEvent Stopped(UINT id) { return {false, id, 0}; }

class BtTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One module line, with its CR LF added.
    static void Indication(std::string_view text);
    // The module commands written since the last call, as one text ("qc\r\nqd1\r\n").
    std::string TakeModule();
    // The MCU bytes written since the last call, as "20 01 20 05".
    std::string TakeMcu();
    // Timer starts and stops since the last call, in order.
    static std::vector<TimerEvent> TakeTimers();
    // The ids of the timers that run now (started and not stopped).
    static std::map<UINT, UINT> RunningTimers();
    // The last request to the launcher, and whether one was sent since the last call.
    bool TakeRequest(LauncherRequest* out);

    BYTE* commMap_ = nullptr;

private:
    HANDLE mapping_ = nullptr;
    std::size_t moduleRead_ = 0;
    std::size_t mcuRead_ = 0;
};

std::string Hex(std::string_view bytes);

}  // namespace bttest
