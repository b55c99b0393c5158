// What each timer does when it expires.
#include <cstring>
#include <functional>

#include "bt_test_unit.h"

namespace bttest {
namespace {

// Runs OnBtTimer against a freshly set up fixture and compares the outcome with a table. Each row
// gives a timer id, an optional step that prepares the globals, an optional check of them, and the
// exact MCU output, module output and timer events expected. An empty expectation counts too: it
// demands that nothing was sent or that no timer was touched. A second table drives the long-press
// timer through button, mode and dial buffer contents.
struct Case {
    const char* name;
    UINT id;
    std::function<void()> before;
    std::function<void()> check;
    std::string mcu;
    std::string module;
    std::vector<TimerEvent> timers;
};

class TimerTest : public BtTest {};

TEST_F(TimerTest, EachExpiry) {
    const std::vector<Case> cases = {
        {"2 pairing time-out",
         2,
         nullptr,
         [] { EXPECT_EQ(PhoneLink.SearchState, SEARCH_PAIR_FAILED); },
         "",
         "",
         {Stopped(2), Started(3, 3000)}},
        {"3 back to idle",
         3,
         [] {
             // SearchState starts at a non-zero value, so the 0 expected afterwards must come from
             // the expiry and not from the setup.
             PhoneLink.SearchState = 6;
             PairedCount = 1;
         },
         [] {
             EXPECT_EQ(PhoneLink.SearchState, 0);
             EXPECT_EQ(PhoneLink.LinkState, 2);
         },
         "",
         "",
         {Stopped(3)}},
        {"4 connection time-out",
         4,
         [] {
             ConnectTimerRunning = 1;
             PhoneLink.ConnectState = 1;
         },
         [] {
             EXPECT_EQ(ConnectTimerRunning, 0u);
             EXPECT_EQ(PhoneLink.LinkState, 2);
         },
         "",
         "",
         {Stopped(4), Started(14, 500)}},
        {"4 leaves a connected link at 1",
         4,
         [] { PhoneLink.LinkState = 1; },
         [] { EXPECT_EQ(PhoneLink.LinkState, 1); },
         "",
         "",
         {Stopped(4), Started(14, 500)}},
        {"5 finds the connected device",
         5,
         [] {
             // ConnectedIndex counts from 1: the match sits in PairedList[1], so 2 is expected,
             // and 0 is left free to mean no match, as the next row checks.
             PairedCount = 2;
             std::memcpy(PairedList[1].Address, "AABBCCDDEEFF", 12);
             std::memcpy(PhoneLink.Address, "AABBCCDDEEFF", 12);
         },
         [] { EXPECT_EQ(ConnectedIndex, 2); },
         "",
         "",
         {Stopped(5)}},
        {"5 without a match",
         5,
         [] {
             PairedCount = 1;
             // A stale index of 3 is planted so that the expected 0 shows the failed lookup clears
             // it, rather than leaving it alone.
             ConnectedIndex = 3;
             std::memcpy(PhoneLink.Address, "AABBCCDDEEFF", 12);
         },
         [] { EXPECT_EQ(ConnectedIndex, 0); },
         "",
         "",
         {Stopped(5)}},
        {"6 asks for the paired list", 6, nullptr, nullptr, "", "qd1\r\n", {Stopped(6)}},
        {"7 starts connecting",
         7,
         nullptr,
         [] {
             EXPECT_EQ(PhoneLink.ConnectState, 1);
             EXPECT_EQ(ConnectTimerRunning, 1u);
         },
         "",
         "",
         {Stopped(7), Started(4, 25000)}},
        {"8 cleans up the call",
         8,
         [] {
             // This row sets CallEndTimers and expects timer 15 to be stopped along with 8; the
             // next row leaves it unset and expects no stop of 15.
             PhoneLink.CallState = CALL_ENDED;
             CallEndTimers = 1;
             CallerNameKnown = 1;
             PhoneLink.CallMinutes = 3;
             std::memcpy(PhoneLink.CallerName, "Anna", 4);
         },
         [] {
             EXPECT_EQ(PhoneLink.CallState, 0);
             EXPECT_EQ(PhoneLink.CallMinutes, 0);
             EXPECT_EQ(PhoneLink.CallerName[0], 0);
             EXPECT_EQ(CallerNameKnown, 0u);
             EXPECT_EQ(CallEndTimers, 0u);
         },
         "20 02",
         "",
         {Stopped(8), Stopped(15)}},
        {"8 on the Bluetooth source returns to the music tab",
         8,
         [] {
             // With Bluetooth audio as the source, timer 12 is expected to start before 8 is
             // stopped. The events are compared as an ordered list, so swapping the two calls in
             // the handler fails this row.
             BtStatus[BTS_ACTIVE_SOURCE] = SOURCE_BT_AUDIO;
             MusicLink.LinkState = 3;
         },
         [] {
             EXPECT_EQ(BtTab, 1);
             EXPECT_EQ(MusicLink.LinkState, 1);
         },
         "20 02",
         "",
         {Started(12, 3000), Stopped(8)}},
        {"10 ticks the clock over the hour",
         10,
         [] {
             // Both fields roll over together: 59:59 plus one second gives 0:0, with no hour kept.
             // The empty timer list also demands that the tick neither stops nor restarts timer
             // 10.
             PhoneLink.CallMinutes = 59;
             PhoneLink.CallSeconds = 59;
         },
         [] {
             EXPECT_EQ(PhoneLink.CallMinutes, 0);
             EXPECT_EQ(PhoneLink.CallSeconds, 0);
         },
         "",
         "",
         {}},
        {"11 first page", 11, nullptr, [] { EXPECT_EQ(BookFirstPageAsked, 1u); }, "", "br015\r\n", {Stopped(11)}},
        {"11 next page", 11, [] { BookFirstPageAsked = 1; }, nullptr, "", "br025\r\n", {Stopped(11)}},
        {"11 next search page",
         11,
         [] { BookFirstPageAsked = BookSearchMode = 1; },
         nullptr,
         "",
         "br125\r\n",
         {Stopped(11)}},
        {"12 resumes playback",
         12,
         [] { BtStatus[BTS_ACTIVE_SOURCE] = SOURCE_BT_AUDIO; },
         nullptr,
         "",
         "mp\r\n",
         {Stopped(12)}},
        {"12 not after the user paused",
         12,
         [] {
             // The source is the same as in the row above, which expects "mp", so MusicPausedByUs
             // alone accounts for the silence expected here.
             BtStatus[BTS_ACTIVE_SOURCE] = SOURCE_BT_AUDIO;
             MusicPausedByUs = 1;
         },
         nullptr,
         "",
         "",
         {Stopped(12)}},
        {"13 reports the active call", 13, nullptr, nullptr, "20 05", "", {}},
        {"14 asks again when no list is known", 14, nullptr, nullptr, "", "qd1\r\n", {Stopped(14)}},
        {"14 not while connected", 14, [] { PhoneLink.LinkState = 1; }, nullptr, "", "", {Stopped(14)}},
        {"15 reports the ended call", 15, nullptr, nullptr, "20 02", "", {}},
        {"16 ends the suppression",
         16,
         [] { PairingByUser = AutoConnectTimer = 1; },
         [] {
             EXPECT_EQ(PairingByUser, 0u);
             EXPECT_EQ(AutoConnectTimer, 0u);
         },
         "",
         "",
         {Stopped(16)}},
        {"17 ends the latch",
         17,
         [] { MediaKeyLatch = 1; },
         [] { EXPECT_EQ(MediaKeyLatch, 0u); },
         "",
         "",
         {Stopped(17)}},
        {"18 search time-out",
         18,
         [] {
             PhoneLink.SearchState = 1;
             SearchRunning = 1;
             PairedCount = 1;
             BtTab = 1;
         },
         [] {
             EXPECT_EQ(PhoneLink.SearchState, 0);
             EXPECT_EQ(MusicLink.LinkState, 2);
             // SearchRunning is meant to survive the expiry: SearchState goes back to 0, but this
             // flag must still be 1.
             EXPECT_EQ(SearchRunning, 1u);
         },
         "",
         "",
         {Stopped(18)}},
        {"9 is not used", 9, nullptr, nullptr, "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest has already called SetUp before the body and calls TearDown after it. Tearing
        // down first therefore keeps the calls paired, and gives each row its own state, so rows
        // can be reordered or added freely.
        TearDown();
        SetUp();
        // A nullptr in the table makes an empty std::function, which tests false; calling it
        // untested would throw std::bad_function_call.
        if (c.before) c.before();
        OnBtTimer(c.id);
        if (c.check) c.check();
        EXPECT_EQ(TakeMcu(), c.mcu);
        EXPECT_EQ(TakeModule(), c.module);
        EXPECT_EQ(TakeTimers(), c.timers);
    }
}

// Button 22 is expected to append "+" and send "08 FF" in modes 0 and 7, while button 21, or mode
// 6, must leave the text alone and send nothing.
TEST_F(TimerTest, LongPressOfZeroAppendsPlus) {
    struct P {
        const char* name;
        int pressed;
        int mode;
        std::string typed;
        std::string after;
        std::string mcu;
    };
    // 39 characters plus the "+" make 40, the longest result expected. With 40 already typed the
    // first one, the "1", has to go, which leaves 39 fives and the "+".
    const std::string thirtyNine(39, '5');
    const P cases[] = {
        {"empty buffer", 22, 0, "", "+", "08 FF"},
        {"39 typed fill the last byte", 22, 7, thirtyNine, thirtyNine + "+", "08 FF"},
        {"40 typed drop the first", 22, 0, "1" + std::string(39, '5'), std::string(39, '5') + "+", "08 FF"},
        {"another key", 21, 0, "12", "12", ""},
        {"outside the dial pad", 22, 6, "12", "12", ""},
    };
    for (const P& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        PressedButton = c.pressed;
        BtMode = c.mode;
        // No terminator is copied, so the rows rely on SetUp leaving zeros behind the typed text.
        std::memcpy(DialBuffer, c.typed.data(), c.typed.size());
        // The count stops at 39 even when 40 characters are in the buffer, so the last row with 40
        // typed enters the handler with DialCount 39.
        DialCount = static_cast<BYTE>(c.typed.size() < 39 ? c.typed.size() : 39);
        OnBtTimer(BT_TIMER_LONG_PRESS);
        // strnlen bounds the read to the buffer, so a lost terminator shows up as a wrong string
        // instead of a read past the end.
        EXPECT_EQ(std::string(DialBuffer, strnlen(DialBuffer, sizeof(DialBuffer))), c.after);
        EXPECT_EQ(DialBuffer[DIAL_DIGITS], 0);
        EXPECT_EQ(TakeMcu(), c.mcu);
    }
}

}  // namespace
}  // namespace bttest
