// The main page's button map, its pen-up actions, the music tab's keys and swipe, and the
// commands a paint sends.
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "bt_test_unit.h"
#include "main_state.h"

namespace bttest {
namespace {

// Every button its own 8 x 8 cell, section by section, so that a point names one button.
enum Section { S0, S1, S2, S3 };
// The point lies 2 pixels inside the cell that CellLayout gives to button k of section s. At(S3,
// 7) is (72, 62), within the cell from (70, 60) to (78, 68), and the gaps between cells keep it
// out of any neighbour.
POINT At(Section s, int k) { return POINT{10 * k + 2, 20 * static_cast<int>(s) + 2}; }

// Replaces the real layout with one in which the cells do not overlap. They end at y 68, so the
// list areas from y 400 on cannot cover one. The icon's y of 300 gives the music panel a known
// upper edge for its key strip, which the zone test relies on. Cases that move rectangles are
// undone by calling this again.
void CellLayout() {
    RECT* tables[] = {g_RectS0, g_RectS1, g_RectS2, g_RectS3};
    const DWORD counts[] = {S0_BUTTON1, S1_BUTTON1, S2_BUTTON1, S3_BUTTON1};
    for (int s = 0; s < 4; ++s)
        for (DWORD k = 0; k < counts[s]; ++k)
            tables[s][k] = RECT{static_cast<LONG>(10 * k), 20 * s, static_cast<LONG>(10 * k + 8), 20 * s + 8};
    ListAreaA = RECT{600, 400, 700, 480};
    ListAreaB = RECT{700, 400, 800, 480};
    g_S3Icon[1].x = 0;
    g_S3Icon[1].y = 300;
}

// Drives the main page from its inputs: a test sets the global state, places a touch point or asks
// for a paint, and reads the commands, timers and state that follow. Cases in a loop call
// ResetBtState, then CellLayout, and set UiMode again before their own state, so that nothing a
// case changed reaches the next.
class MainPageTest : public BtTest {
protected:
    void SetUp() override {
        BtTest::SetUp();
        CellLayout();
        UiMode = UI_MODE_MAIN;
    }
    // The id a pen-down at `p` records (-1: the touch-down left it as it was).
    static int Down(POINT p) {
        // The -1 is a marker that no button id uses. It separates a touch-down that wrote nothing
        // from one that recorded 0, as a touch on a moving list does. Both touch points are set
        // alike so that the touch does not look like a drag.
        PressedButton = -1;
        g_ptTouch = g_ptTouchDown = p;
        PageTouchDown();
        return PressedButton;
    }
    // The base state for the cases: both links up, the phone tab in front and no sub-page, which
    // shows the dial pad. Callers change single fields afterwards, so a case that needs another
    // link or mode has to set it after this call.
    static void PhoneConnected() {
        PhoneLink.LinkState = 1;
        MusicLink.LinkState = 1;
        BtTab = 0;
        BtMode = 0;
    }
    static void MusicConnected() {
        PhoneConnected();
        BtTab = 1;
    }
};

// The down and up ids are kept apart because the two lookups differ: a key that ignores the
// pen-down can still have an id at the release.
struct MapCase {
    const char* name;
    std::function<void()> state;
    POINT point;
    int down;  // -1: no button at the pen-down
    int up;    // the release's id
};

TEST_F(MainPageTest, TheButtonMapInEachState) {
    // In these cases an id follows from section and cell: S0 cell k is k + 1, S1 is k + 5, S2 is k
    // + 10 and S3 is k + 8, except S3 cell 0, which is 3. So S3 cell 7 is id 15 and S2 cell 16 is
    // id 26. The ids repeat between sections, so an id has a meaning only together with the page
    // state.
    const std::vector<MapCase> cases = {
        {"dial pad: bottom key", PhoneConnected, At(S0, 4), 5, 5},
        {"dial pad: the 0 key", PhoneConnected, At(S0, 21), 22, 22},
        {"dial pad: last key", PhoneConnected, At(S0, 24), 25, 25},
        {"phone tab: home", PhoneConnected, At(S0, 0), 1, 1},
        {"phone tab: back", PhoneConnected, At(S0, 1), 2, 2},
        {"phone tab: overlay key", PhoneConnected, At(S0, 3), 4, 4},
        {"music tab: bottom key", MusicConnected, At(S0, 4), 5, 5},
        {"music tab: phone key", MusicConnected, At(S3, 0), 3, 3},
        {"music tab: play", MusicConnected, At(S3, 7), 15, 15},
        {"music tab: ninth key only with its status byte", MusicConnected, At(S3, 9), -1, 17},
        {"music tab: ninth key with its status byte",
         [] {
             // Without this byte the same cell gives -1 at the pen-down, while the release lookup
             // returns 17 either way.
             MusicConnected();
             BtStatus[0x20] = 1;
         },
         At(S3, 9), 17, 17},
        {"music tab: back key is dead while connected", MusicConnected, At(S0, 1), -1, 2},
        {"music tab: hidden keys with the idle clock run out",
         [] {
             // Both conditions are set, the idle clock run out and the dynamic background flag.
             // Cell 6 then ignores the pen-down but keeps its release id 14, while cell 5 in the
             // next case stays live.
             MusicConnected();
             IdleExpired = 1;
             m_AppComInfo.SysFlags |= SYSF_DYNAMIC_BG;
         },
         At(S3, 6), -1, 14},
        {"music tab: a shown key with the idle clock run out",
         [] {
             MusicConnected();
             IdleExpired = 1;
             m_AppComInfo.SysFlags |= SYSF_DYNAMIC_BG;
         },
         At(S3, 5), 13, 13},
        {"overlay: first row",
         [] {
             MusicConnected();
             OverlayOpen = 1;
         },
         At(S0, 30), 31, 31},
        {"overlay: third row on the connected music tab",
         [] {
             MusicConnected();
             OverlayOpen = 1;
         },
         At(S0, 47), 48, 48},
        {"overlay: the bottom keys are dead",
         [] {
             // An open overlay takes the bottom keys out of both lookups, so neither the press nor
             // the release finds one beneath it.
             MusicConnected();
             OverlayOpen = 1;
         },
         At(S0, 4), -1, 0},
        {"call, keypad closed: its key",
         [] {
             PhoneConnected();
             PhoneLink.CallState = CALL_ACTIVE;
         },
         At(S1, 12), 17, 17},
        {"call: the title keys are dead",
         [] {
             PhoneConnected();
             PhoneLink.CallState = CALL_ACTIVE;
         },
         At(S0, 0), -1, 0},
        {"call, keypad open: a digit",
         [] {
             // With the keypad open the digits come from section S1, whose cell 0 is id 5, the
             // number that the dial pad page gives to a bottom key.
             PhoneConnected();
             PhoneLink.CallState = CALL_ACTIVE;
             InCallKeypadOpen = 1;
         },
         At(S1, 0), 5, 5},
        {"call, keypad open: back",
         [] {
             PhoneConnected();
             PhoneLink.CallState = CALL_ACTIVE;
             InCallKeypadOpen = 1;
         },
         At(S0, 1), 2, 2},
        {"no device: search key", [] { BtTab = 0; }, At(S0, 23), 24, 24},
        {"no device: second search key", [] { BtTab = 0; }, At(S0, 24), 25, 25},
        {"no device: bottom key", [] { BtTab = 0; }, At(S0, 7), 8, 8},
        {"search running: no key of the panel",
         [] {
             // A running search blocks the panel's keys but not the title keys, so the user can
             // still leave; the next case checks that on the home key.
             PhoneConnected();
             PhoneLink.SearchState = 1;
         },
         At(S0, 4), -1, 0},
        {"search running: the title keys live",
         [] {
             PhoneConnected();
             PhoneLink.SearchState = 1;
         },
         At(S0, 0), 1, 1},
        {"search results: a row",
         [] {
             PhoneConnected();
             PhoneLink.SearchState = 3;
         },
         At(S0, 25), 26, 26},
        {"search results: search key",
         [] {
             PhoneConnected();
             PhoneLink.SearchState = 3;
         },
         At(S0, 23), 24, 24},
        {"paired list: the selected row's second button",
         [] {
             // The slot holds the id of the selected row, 27, which is rectangle 26. The row and
             // its two buttons are laid over each other on purpose, so the point hits all three
             // and the test shows the order of the lookup: the second button, 39, comes before the
             // first, 34, and before the row.
             MusicConnected();
             MusicLink.LinkState = 2;
             ListHighlightSlot = 27;
             g_RectS0[26] = g_RectS0[33] = g_RectS0[38] = RECT{500, 200, 600, 260};
         },
         POINT{550, 230}, 39, 39},
        {"paired list: the selected row's first button",
         [] {
             MusicConnected();
             MusicLink.LinkState = 2;
             ListHighlightSlot = 27;
             // Rectangle 38 is back in its own cell here, so the point hits only the row and its
             // first button, and the button must win.
             g_RectS0[26] = g_RectS0[33] = RECT{500, 200, 600, 260};
         },
         POINT{550, 230}, 34, 34},
        {"phonebook: a row while the list still moves",
         [] {
             PhoneConnected();
             BtMode = 6;
             BookState = 1;
             // While the list is displaced a touch belongs to the scrolling, so the pen-down
             // records 0 and no row is pressed. The release lookup does not look at the offset and
             // still names row 26.
             ListScrollOffset = 50;
         },
         At(S2, 16), 0, 26},
        {"phonebook: a row",
         [] {
             PhoneConnected();
             BtMode = 6;
             BookState = 1;
         },
         At(S2, 17), 27, 27},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the state function may move rectangles or change the mode, so it has
        // to run after the reset, the layout and UiMode.
        ResetBtState();
        CellLayout();
        UiMode = UI_MODE_MAIN;
        c.state();
        EXPECT_EQ(Down(c.point), c.down);
        EXPECT_EQ(FindButtonId(c.point, false), c.up);
    }
}

TEST_F(MainPageTest, HoldingTheZeroKeyStartsTheLongPress) {
    PhoneConnected();
    // S0 cell 21 is id 22, the 0 key. Its press starts the 500 ms timer and notes the tick.
    // TakeTimers empties the log, so the empty result after the next key speaks for that key
    // alone.
    Down(At(S0, 21));
    EXPECT_EQ(TakeTimers(), std::vector<TimerEvent>{Started(BT_TIMER_LONG_PRESS, 500)});
    EXPECT_NE(ZeroKeyTick, 0u);
    Down(At(S0, 20));
    EXPECT_TRUE(TakeTimers().empty()) << "another key starts no long press";
}

TEST_F(MainPageTest, MusicPanelZonesArmTheSwipeAndTheIdleClock) {
    MusicConnected();
    MusicLink.PlayState = 1;
    IdleArmed = 1;
    // The icon's y of 300 divides the panel: a touch at y 200 arms the swipe and leaves the idle
    // clock alone, while one at y 350 lies on the key strip and clears IdleArmed.
    Down(POINT{400, 200});
    EXPECT_EQ(SwipeArmed, 1u);
    EXPECT_EQ(IdleArmed, 1u);
    Down(POINT{400, 350});
    EXPECT_EQ(IdleArmed, 0u) << "a touch on the key strip restarts the idle clock";
    // The earlier touches left the swipe armed, so it is cleared by hand; otherwise the last check
    // could not tell an old mark from a new one.
    SwipeArmed = 0;
    MusicLink.PlayState = 0;
    Down(POINT{400, 200});
    EXPECT_EQ(SwipeArmed, 0u) << "no swipe while nothing plays";
}

// The mcu and module strings are the complete output expected from the release, with an empty
// string for no output. The check function covers state beyond that and may be null.
struct ActionCase {
    const char* name;
    std::function<void()> state;
    int id;
    std::string mcu;
    std::string module;
    std::function<void()> check;
};

// The point of each id's button in the states the cases use.
POINT PointOf(int id) {
    // Ids 9 to 17 are read as the player's keys, so id 15 gives S3 cell 7. On the dial pad the
    // same ids belong to S0 cells, which means that a new case for a digit key needs another
    // mapping.
    if (id >= 9 && id <= 17) return At(S3, id - 8);
    if (id == 3) return At(S3, 0);
    if (id == 48) return At(S0, 47);
    return At(S0, id - 1);
}

TEST_F(MainPageTest, PenUpActions) {
    // The byte pair 08 FF comes with actions done on the page itself, such as opening the overlay,
    // while keys that ask the MCU for something send their own code, such as 08 02 for home. The
    // music key is different: it sends 34 07 when music is connected, and 34 20 with a list query
    // when it is not.
    const std::vector<ActionCase> cases = {
        {"music key with music connected", PhoneConnected, 5, "34 07", "",
         [] {
             EXPECT_EQ(BtTab, 1);
             EXPECT_EQ(MusicSourceRequested, 1);
             EXPECT_EQ(RunningTimers().count(BT_TIMER_RESUME_MUSIC), 1u);
         }},
        {"music key without music",
         [] {
             PhoneConnected();
             MusicLink.LinkState = 0;
         },
         5, "34 20", "qd2\r\n", [] { EXPECT_EQ(BtTab, 1); }},
        {"phone key of the music tab", MusicConnected, 3, "08 FF", "", [] { EXPECT_EQ(BtTab, 0); }},
        {"overlay key opens", PhoneConnected, 4, "08 FF", "", [] { EXPECT_EQ(OverlayOpen, 1u); }},
        {"overlay key closes",
         [] {
             PhoneConnected();
             OverlayOpen = 1;
         },
         4, "08 FF", "", [] { EXPECT_EQ(OverlayOpen, 0u); }},
        {"overlay: search",
         [] {
             PhoneConnected();
             OverlayOpen = 1;
         },
         31, "08 FF", "pq\r\n",
         [] {
             // The search marks both state fields and starts a timer of 150000 ms, two and a half
             // minutes, which bounds a search that never reports its end. The overlay closes in
             // the same step.
             EXPECT_EQ(PhoneLink.SearchState, SEARCH_RUNNING);
             EXPECT_EQ(SearchRunning, 1u);
             EXPECT_EQ(OverlayOpen, 0u);
             EXPECT_EQ(RunningTimers().at(BT_TIMER_SEARCH), 150000u);
         }},
        {"overlay: paired list of the music side",
         [] {
             MusicConnected();
             OverlayOpen = 1;
         },
         32, "08 FF", "qd2\r\n", [] { EXPECT_EQ(MusicLink.LinkState, 3); }},
        {"overlay: third row",
         [] {
             MusicConnected();
             OverlayOpen = 1;
         },
         48, "08 12", "", [] { EXPECT_EQ(OverlayOpen, 0u); }},
        {"home", PhoneConnected, 1, "08 02", "", nullptr},
        {"back to the MCU", PhoneConnected, 2, "08 01", "", nullptr},
        {"back closes the overlay first",
         [] {
             // Back works from the inside out: with the overlay open it only closes that and
             // reports 08 FF, and the 08 01 of a plain back is not sent.
             PhoneConnected();
             OverlayOpen = 1;
         },
         2, "08 FF", "", [] { EXPECT_EQ(OverlayOpen, 0u); }},
        {"back during a search stops it",
         [] {
             // Leaving has to end the search as well: ps stops it and qd1 asks for the phone
             // side's list again, and the MCU still gets its back code.
             PhoneConnected();
             PhoneLink.SearchState = 1;
             SearchRunning = 1;
         },
         2, "08 01", "ps\r\nqd1\r\n", [] { EXPECT_EQ(PhoneLink.SearchState, 0); }},
        {"back with Bluetooth audio opens the music tab",
         [] {
             // With Bluetooth audio as the active source, back goes to the music tab instead of
             // leaving, so the MCU gets 08 FF and not 08 01.
             PhoneConnected();
             BtStatus[BTS_ACTIVE_SOURCE] = SOURCE_BT_AUDIO;
         },
         2, "08 FF", "", [] { EXPECT_EQ(BtTab, 1); }},
        {"phonebook key", PhoneConnected, 7, "08 FF", "bc1\r\nbs\r\n", [] { EXPECT_EQ(BtMode, 6); }},
        {"dial pad key empties typed digits",
         [] {
             PhoneConnected();
             DialBuffer[0] = '5';
             DialCount = 1;
         },
         8, "08 FF", "",
         [] {
             // The digit typed before is gone from the buffer as well as from the count, so the
             // pad starts empty.
             EXPECT_EQ(BtMode, 7);
             EXPECT_EQ(DialCount, 0);
             EXPECT_EQ(DialBuffer[0], 0);
         }},
        {"favourites key", PhoneConnected, 6, "08 FF", "", [] { EXPECT_EQ(BtMode, 5); }},
        {"player: first mode key", MusicConnected, 9, "08 0D", "", nullptr},
        {"player: fifth key", MusicConnected, 13, "08 13", "", nullptr},
        {"player: previous", MusicConnected, 14, "08 FF", "mb\r\n", nullptr},
        {"player: next", MusicConnected, 16, "08 FF", "mf\r\n", nullptr},
        {"player: play while stopped", MusicConnected, 15, "08 FF", "mp\r\n", nullptr},
        {"player: pause while playing",
         [] {
             MusicConnected();
             MusicLink.PlayState = 1;
         },
         15, "08 FF", "mu\r\n", [] { EXPECT_EQ(MusicPausedByUs, 1u); }},
        {"player: play again while the module still reports playing",
         [] {
             // PlayState is the module's last report and may still say playing just after a pause.
             // MusicPausedByUs records that the pause was already sent, so the next press sends mp
             // and clears the mark instead of sending mu twice.
             MusicConnected();
             MusicLink.PlayState = 1;
             MusicPausedByUs = 1;
         },
         15, "08 FF", "mp\r\n", [] { EXPECT_EQ(MusicPausedByUs, 0u); }},
        {"player: ninth key",
         [] {
             MusicConnected();
             BtStatus[0x20] = 1;
         },
         17, "08 17", "", nullptr},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetBtState();
        CellLayout();
        UiMode = UI_MODE_MAIN;
        c.state();
        // The three calls empty the logs, so whatever the preparation produced is not counted as
        // output of the release.
        TakeMcu();
        TakeModule();
        TakeTimers();
        // The press is set directly, without a touch-down, so the case depends only on the
        // release. The point has to resolve to this same id, because a release on another button
        // runs nothing.
        PressedButton = c.id;
        g_ptTouch = PointOf(c.id);
        PageTouchUp();
        EXPECT_EQ(TakeMcu(), c.mcu);
        EXPECT_EQ(TakeModule(), c.module);
        EXPECT_EQ(PressedButton, 0);
        if (c.check) c.check();
    }
}

TEST_F(MainPageTest, AReleaseElsewhereRunsNothing) {
    PhoneConnected();
    // The pressed key is id 5 and the point is that of id 6, so no action runs. With bit 0x80 set
    // in status byte 9 the release still sends 08 FE; with 0 it sends nothing.
    const std::vector<std::pair<BYTE, std::string>> volumes = {{0x00, ""}, {0x80, "08 FE"}};
    for (const auto& [volume, mcu] : volumes) {
        BtStatus[9] = volume;
        PressedButton = 5;
        g_ptTouch = At(S0, 5);
        PageTouchUp();
        EXPECT_EQ(TakeMcu(), mcu);
        EXPECT_EQ(TakeModule(), "");
        EXPECT_EQ(PressedButton, 5) << "the pressed key stays for a release on it";
        EXPECT_EQ(BtTab, 0);
    }
}

TEST_F(MainPageTest, ASwipeOverThePlayerSkips) {
    struct Swipe {
        LONG dx;
        BYTE playState;
        DWORD penDown;
        std::string module;
    };
    // The distance has to exceed 20 pixels: 21 skips and 20 does not. Left sends mf and right
    // sends mb. The last two entries move far enough but fail on the play state or on the pen
    // still being down.
    const std::vector<Swipe> swipes = {
        {-21, 1, 0, "mf\r\n"}, {-20, 1, 0, ""},  {20, 1, 0, ""},
        {21, 1, 0, "mb\r\n"},  {-100, 0, 0, ""}, {-100, 1, 1, ""},
    };
    for (const Swipe& s : swipes) {
        SCOPED_TRACE(s.dx);
        MusicConnected();
        MusicLink.PlayState = s.playState;
        PenDown = s.penDown;
        SwipeArmed = 1;
        g_ptTouchDown = POINT{400, 200};
        g_ptTouch = POINT{400 + s.dx, 200};
        EvaluateSwipe();
        EXPECT_EQ(TakeModule(), s.module);
        EXPECT_EQ(TakeMcu(), s.module.empty() ? "" : "08 FF");
        // A swipe that is judged uses up the arming even when it was too short, as with 20 pixels.
        // With the pen down or nothing playing it is not judged, so it stays armed.
        EXPECT_EQ(SwipeArmed, s.penDown || s.playState != 1 ? 1u : 0u);
    }
}

}  // namespace
}  // namespace bttest

namespace bttest {
namespace {

// A toggle sent on every paint would undo itself on the next: each cause sends its command once.
TEST_F(MainPageTest, APaintSendsEachCauseOnce) {
    PhoneConnected();
    PageDrawn = 1;
    PhoneLink.CallState = CALL_ACTIVE;
    BtStatus[0x1E] = 0x08;
    DrawBtMainPage(nullptr);
    DrawBtMainPage(nullptr);
    EXPECT_EQ(TakeModule(), "ft\r\n");
    EXPECT_EQ(TakeMcu(), "20 03");
    // The bit has to be seen cleared by a paint in between; only that paint readies the command
    // for the next time the bit is set.
    BtStatus[0x1E] = 0;
    DrawBtMainPage(nullptr);
    BtStatus[0x1E] = 0x08;
    DrawBtMainPage(nullptr);
    EXPECT_EQ(TakeModule(), "ft\r\n") << "a new request sends it again";
    EXPECT_EQ(TakeMcu(), "20 03");

    PhoneLink.CallState = CALL_NONE;
    // With the call gone, source 8 makes the page send 20 02, and the second paint must not repeat
    // it although the source has not changed.
    BtStatus[BTS_ACTIVE_SOURCE] = 8;
    DrawBtMainPage(nullptr);
    DrawBtMainPage(nullptr);
    EXPECT_EQ(TakeMcu(), "20 02");
}

TEST_F(MainPageTest, APaintWithoutACallStopsTheCallTimers) {
    PhoneConnected();
    PageDrawn = 1;
    CallClockRunning = 1;
    CallEndTimers = 1;
    PhoneLink.CallMinutes = 3;
    DrawBtMainPage(nullptr);
    EXPECT_EQ(CallClockRunning, 0u);
    EXPECT_EQ(CallEndTimers, 0u);
    EXPECT_EQ(PhoneLink.CallMinutes, 0);
    // The comparison includes the order of the stops. CallClockRunning stands for the first timer,
    // and CallEndTimers for the other two together.
    EXPECT_EQ(TakeTimers(), (std::vector<TimerEvent>{Stopped(BT_TIMER_CALL_CLOCK), Stopped(BT_TIMER_CALL_END_REPORT),
                                                     Stopped(BT_TIMER_CALL_CLEANUP)}));
}

}  // namespace
}  // namespace bttest

namespace bttest {
namespace {

// Which set of texts the phone tab's device panels make in each search, link and connect state.
TEST_F(MainPageTest, TheDevicePanelsTextStates) {
    struct Case {
        const char* name;
        BYTE search, link, connect;
        int textState;
    };
    // The search state comes before the link: a linked phone with a search running gets the search
    // texts, 3, though the same link alone has no panel. In the same way a connect state of 1
    // turns the paired list's 2 into 10.
    const std::vector<Case> cases = {
        {"searching", 1, 1, 0, 3},   {"results", 3, 1, 0, 4},        {"pairing", 4, 0, 0, 5},
        {"paired", 5, 0, 0, 6},      {"pairing failed", 6, 0, 0, 7}, {"paired list", 0, 2, 0, 2},
        {"connecting", 0, 2, 1, 10}, {"disconnecting", 0, 0, 3, 11}, {"paired-only link", 0, 3, 0, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetBtState();
        PhoneLink.SearchState = c.search;
        PhoneLink.LinkState = c.link;
        PhoneLink.ConnectState = c.connect;
        EXPECT_TRUE(DevicePanelTextures());
        EXPECT_EQ(TextState, c.textState);
    }
    ResetBtState();
    PhoneLink.LinkState = 1;
    EXPECT_FALSE(DevicePanelTextures()) << "a plainly connected phone is the dial pad's";
    // The no-device texts come from the second paint in that state on.
    PhoneLink.LinkState = 0;
    // Two calls without a change between them: the first leaves TextState at 0 and only the second
    // makes the texts, giving 14.
    DevicePanelTextures();
    EXPECT_EQ(TextState, 0);
    DevicePanelTextures();
    EXPECT_EQ(TextState, 14);
    // A renamed search result is noticed and its texts made again.
    ResetBtState();
    PhoneLink.SearchState = 3;
    SearchCount = 1;
    std::memcpy(SearchList[0].Name, "Tablet", 6);
    DevicePanelTextures();
    ASSERT_EQ(TextState, 4);
    // The names differ in content while the count stays at 1, so the change can be found only by
    // looking at the names. The call that finds it just drops TextState to 0, which leaves the
    // making to a later paint.
    std::memcpy(SearchList[0].Name, "Tabloid", 7);
    DevicePanelTextures();
    EXPECT_EQ(TextState, 0);
}

}  // namespace
}  // namespace bttest

namespace bttest {
namespace {

// A page that paints on every pass (a held key, a drag, a spinner) still leaves the state lock to
// the other threads while its pictures wait for the panel's frame: the module's lines are parsed
// under that lock, and a mutex does not queue its waiters, so a lock held across the waits would
// let the receive thread in only now and then until the paints stop.
TEST_F(MainPageTest, APaintingPageLeavesTheStateLockFreeWhileItsPicturesWaitForTheFrame) {
    // The Bluetooth Mode is in front and the display is bound, so each pass paints and shows.
    std::atomic_ref<DWORD>(*reinterpret_cast<DWORD*>(commMap_ + COMM_MESSAGE_SLOT + 4)).store(0x300u | MCU_MODE_BT);
    // The mode has to agree in the message slot, in the MCU status and in CurrentMode for the page
    // to count as being in front. This is set before DD_Init, and the check after it confirms the
    // registered id.
    commMap_[COMM_MCU_STATUS + MCUREC_MODE] = MCU_MODE_BT;
    CurrentMode = MCU_MODE_BT;
    DD_Init(nullptr);
    ASSERT_EQ(DD_GetRegisterAppId(), 0x300u | MCU_MODE_BT);
    PhoneConnected();
    constexpr int kPasses = 20;
    std::atomic<int> passes{0};
    std::thread ui([&] {
        for (int k = 0; k < kPasses; ++k) {
            PageDrawn = k % 2;  // first paints with their fade, and update paints
            // An idle page would not paint, so the request is raised anew for each pass.
            RedrawRequest = 1;
            UiMain();
            passes.fetch_add(1);
            passes.notify_all();
        }
    });
    // As the receive thread does with a line a pass: one take of the lock, then a wait for the next.
    std::vector<int> takenAt;
    while (takenAt.size() < 5) {
        // The count is read before the lock is taken. If a pass finishes meanwhile, the wait below
        // sees a different value and returns at once, so no wake is lost. After the last pass the
        // count stops changing, and the break keeps the loop from waiting for ever.
        const int seen = passes.load();
        if (seen >= kPasses) break;
        {
            // The inner block releases the lock before the wait. The count is noted once the lock
            // is held, so it tells how many passes went by before this thread got in.
            BtStateGuard lock(g_BtLock);
            takenAt.push_back(passes.load());
        }
        passes.wait(seen);
    }
    // The join comes before the assertions because a failed ASSERT returns from the test, and
    // destroying a thread that is still joinable ends the program.
    ui.join();
    EXPECT_EQ(PageDrawn, 1u) << "the passes painted";
    ASSERT_EQ(takenAt.size(), 5u) << "the lock was free only once the paints had stopped";
    // Each take waits at most for one picture to be drawn.
    EXPECT_LE(takenAt.back(), 10) << "the lock was free only now and then between the paints";
}

}  // namespace
}  // namespace bttest
