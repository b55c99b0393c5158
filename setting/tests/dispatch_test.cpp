// The command-code tables and the touch dispatch: same-button rule, the idle word while muted,
// the home icons' words in both layouts, the navigation and Bluetooth cases, the version page.
#include <cstring>
#include <fstream>
#include <string>

#include "setting_test_unit.h"

namespace settingtest {
namespace {

using Words = std::vector<BYTE>;

// Touches go in through Tap or the touch handlers, and the words they send come back from
// TakeWords as pairs of group and code bytes. UiMode selects the page, HomeState the closed row
// (0) or the open panel (2), and SetOptions with HomeOrder decides which icon sits in which slot.
// TakeWords empties what it returns, so a second call shows just what was sent since. The first
// test checks the tables themselves, and the marker test calls its drawing function paint by
// paint.
TEST(CommandTables, HoldTheirWordsInOrder) {
    struct Case {
        const CommandCodeTable* Table;
        DWORD Count;
        DWORD Index;
        BYTE Group, Code;
    };
    const Case cases[] = {
        {&CommonCodeTable, 14, 11, 0x08, 0xFF},   {&CommonCodeTable, 14, 13, 0x08, 0xFE},
        {&ToneCodeTable, 59, 14, 0xC3, 0x0F},     {&ToneCodeTable, 59, 29, 0xC3, 0x50},
        {&ToneCodeTable, 59, 40, 0xC3, 0x51},     {&ToneCodeTable, 59, 58, 0xC3, 0x37},
        {&TestSoundCodeTable, 7, 2, 0xC2, 0x07},  {&HomeIconCodeTable, 20, 3, 0x34, 0x07},
        {&HomeIconCodeTable, 20, 19, 0x34, 0x20}, {&HomeIconCodeTableAlt, 19, 3, 0x34, 0x10},
        {&SettingCodeTable, 50, 37, 0x20, 0x08},  {&SettingCodeTable, 50, 32, 0xC0, 0x97},
        {&SettingCodeTable, 50, 49, 0xC0, 0x2D},  {&SettingCodeTable2, 31, 18, 0xC0, 0x4A},
        {&SettingCodeTable2, 31, 30, 0xC0, 0xD8}, {&LanguageCodeTable, 11, 7, 0xC4, 0x09},
        {&C5CodeTable, 14, 13, 0xC5, 0x1B},       {&C6CodeTable, 16, 14, 0xC6, 0xFF},
        {&C6CodeTable, 16, 15, 0xC6, 0x30},
    };
    for (const Case& c : cases) {
        // The count is asserted before the index is used, so a shortened table stops the test
        // before a read past its end.
        ASSERT_EQ(c.Table->Count, c.Count);
        EXPECT_EQ(c.Table->Words[c.Index].Group, c.Group) << c.Index;
        EXPECT_EQ(c.Table->Words[c.Index].Code, c.Code) << c.Index;
    }
    // The eight-icon table is the nine-icon one without its fourth word.
    for (DWORD i = 0; i < HomeIconCodeTableAlt.Count; ++i) {
        // Index 3 is compared with 4, so the navigation word 0x10 follows directly after the third
        // icon's.
        const DWORD from = i < 3 ? i : i + 1;
        EXPECT_EQ(HomeIconCodeTableAlt.Words[i].Code, HomeIconCodeTable.Words[from].Code) << i;
    }
}

// Starts on the home page in the nine-icon layout; a test that needs another page, panel state or
// layout sets it itself.
class HomeDispatch : public SettingTest {
protected:
    void SetUp() override {
        SettingTest::SetUp();
        UiMode = UI_MODE_HOME;
        SetOptions(0x01);  // nine icons
    }
};

TEST_F(HomeDispatch, TapOnEachClosedIconSendsItsWord) {
    // Default order 1..9; the navigation icon (5) sits in slot 4 and has no program here.
    const Words expected[6] = {{0x34, 0x01}, {0x34, 0x02}, {0x34, 0x04}, {0x34, 0x20}, {0x08, 0x10}, {0x34, 0x06}};
    for (DWORD slot = 0; slot < 6; ++slot) {
        Tap(CentreOf(g_RectS1a[slot]));
        EXPECT_EQ(TakeWords(), expected[slot]) << "slot " << slot;
        EXPECT_EQ(PressedButton, 0u);
    }
}

TEST_F(HomeDispatch, PressOnOneIconAndReleaseOnAnotherSendsNothing) {
    Tap(CentreOf(g_RectS1a[2]), CentreOf(g_RectS1a[3]));
    EXPECT_TRUE(TakeWords().empty());
    // The release clears PressedButton even though it lands on another icon, so the next tap
    // starts afresh.
    EXPECT_EQ(PressedButton, 0u);
}

TEST_F(HomeDispatch, IdleTouchWhileMutedSendsOnceAtTouchDown) {
    // Bit 0x80 of status byte 7 means muted. The word then sent, 0x08 0xFE, is entry 13 of
    // CommonCodeTable.
    SystemStatus[7] = 0x80;
    const POINT outside = {790, 200};
    g_ptTouch = outside;
    OnTouchDown(0, const_cast<POINT*>(&outside));
    EXPECT_EQ(TakeWords(), (Words{0x08, 0xFE}));
    OnTouchMove(0, const_cast<POINT*>(&outside));
    OnTouchUp(0, const_cast<POINT*>(&outside));
    EXPECT_TRUE(TakeWords().empty());
    // On an icon the mute word is not sent.
    Tap(CentreOf(g_RectS1a[0]));
    EXPECT_EQ(TakeWords(), (Words{0x34, 0x01}));
}

TEST_F(HomeDispatch, EightIconLayoutTakesTheShorterTable) {
    SetOptions(0x00);
    SetDefaultHomeOrder(8);
    // With the navigation flag set, slot 3 sends 0x34 0x10 and not the 0x08 0x10 used when no
    // program is found.
    g_dwSysFlags = SYSF_NAVI_STARTED;
    const Words expected[6] = {{0x34, 0x01}, {0x34, 0x02}, {0x34, 0x04}, {0x34, 0x10}, {0x34, 0x06}, {0x34, 0x11}};
    for (DWORD slot = 0; slot < 6; ++slot) {
        Tap(CentreOf(g_RectS1a[slot]));
        EXPECT_EQ(TakeWords(), expected[slot]) << "slot " << slot;
    }
}

TEST_F(HomeDispatch, NavigationIconWithARunningProgramSendsItsOwnWord) {
    g_dwSysFlags = SYSF_NAVI_STARTED;
    Tap(CentreOf(g_RectS1a[4]));
    EXPECT_EQ(TakeWords(), (Words{0x34, 0x10}));
    // A path that opens counts as a program too.
    g_dwSysFlags = 0;
    WriteFlashBytes("navi.exe", "x");
    std::memcpy(m_AppComInfo.NaviPath, u"\\navi.exe", sizeof(u"\\navi.exe"));
    Tap(CentreOf(g_RectS1a[4]));
    EXPECT_EQ(TakeWords(), (Words{0x34, 0x10}));
}

TEST_F(HomeDispatch, BluetoothIconFollowsTheMusicLink) {
    g_dwSysFlags = SYSF_BT_MUSIC_LINK;
    Tap(CentreOf(g_RectS1a[3]));
    EXPECT_EQ(TakeWords(), (Words{0x34, 0x07}));
}

// A 0 in HomeOrder marks a slot without an icon.
TEST_F(HomeDispatch, EmptySlotDoesNothing) {
    HomeOrder[1] = 0;
    Tap(CentreOf(g_RectS1a[1]));
    EXPECT_TRUE(TakeWords().empty());
}

TEST_F(HomeDispatch, OpenAndCloseButtonsSlideThePanel) {
    Tap(CentreOf(g_RectS1a[6]));
    EXPECT_EQ(TakeWords(), (Words{0x08, 0xFF}));
    EXPECT_EQ(HomeState.load(), 1u);
    // State 1 is the panel opening, 2 open and 3 closing. No paint runs here to finish the slide,
    // so the open state is set by hand.
    HomeState = 2;
    Tap(CentreOf(g_RectS1b[18]));
    EXPECT_EQ(TakeWords(), (Words{0x08, 0xFF}));
    EXPECT_EQ(HomeState.load(), 3u);
}

TEST_F(HomeDispatch, PanelIconsUseTheirSlots) {
    HomeState = 2;
    Tap(CentreOf(g_RectS1b[8]));  // slot 8 holds icon 9, the settings
    EXPECT_EQ(TakeWords(), (Words{0x34, 0x13}));
    EXPECT_TRUE(g_bSourceHighlightOff);
}

TEST_F(HomeDispatch, DragReleaseSendsNothing) {
    HomeState = 2;
    const POINT p = CentreOf(g_RectS1b[0]);
    g_ptTouch = p;
    OnTouchDown(0, const_cast<POINT*>(&p));
    // Set between touch-down and release, the flag turns the release over an icon into the end of
    // a drag.
    g_bDragging = TRUE;
    OnTouchUp(0, const_cast<POINT*>(&p));
    EXPECT_TRUE(TakeWords().empty());
}

TEST_F(HomeDispatch, SpecialIconStartsTheMarkerAndSendsTheNotice) {
    SetOptions(0x05);  // nine icons and the extra icons
    HomeOrder[2] = 12;
    Tap(CentreOf(g_RectS1a[2]));
    EXPECT_EQ(TakeWords(), (Words{0x08, 0xFF}));
    // BounceSlot holds the slot plus one, so slot 2 gives 3 and 0 is left to mean that no marker
    // is moving.
    EXPECT_EQ(BounceSlot, 3);
}

// The marker's offset at each paint: out while the last tap is under 3 s old, back after, and out
// again when a new tap comes while it goes back.
TEST_F(HomeDispatch, TheMarkerStepsOutAndBackByViewAndRow) {
    struct Case {
        DWORD State;
        BYTE Slot;
        std::vector<int> Out, Back;
    };
    // The full offset comes twice at the end of Out to show that the marker holds there. The first
    // value of Back is still the full one, because that paint only turns the direction. In state
    // 2, slot 8 goes out to 80 and slot 22 to 50, since they lie in different rows.
    const Case cases[] = {
        {0, 3, {0, 25, 40, 45, 50, 50}, {50, 45, 35, 25}},
        {2, 8, {0, 35, 50, 65, 70, 80, 80}, {80, 70, 50, 35}},
        {2, 22, {0, 25, 35, 40, 45, 50, 50}, {50, 45, 35, 25}},
    };
    std::vector<WORD> buffer(800 * 480);
    for (const Case& c : cases) {
        ClearHomeMarker();
        HomeState = c.State;
        BounceSlot = c.Slot;
        BounceTick = GetTickCount();
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.Out.size(); ++i) {
            DrawHomeMarker(buffer.data());
            seen.push_back(BounceOffset);
        }
        EXPECT_EQ(seen, c.Out) << "slot " << int(c.Slot);
        // Moving the tick back 4 seconds passes the 3-second limit without a wait.
        BounceTick = GetTickCount() - 4000;
        seen.clear();
        for (std::size_t i = 0; i < c.Back.size(); ++i) {
            DrawHomeMarker(buffer.data());
            seen.push_back(BounceOffset);
        }
        EXPECT_EQ(seen, c.Back) << "slot " << int(c.Slot);
        // One paint after the last offset, 25, the marker ends and BounceSlot is cleared.
        DrawHomeMarker(buffer.data());
        EXPECT_EQ(BounceSlot, 0) << "slot " << int(c.Slot);
    }
    // A tap while it goes back: out again from where it stands.
    ClearHomeMarker();
    HomeState = 0;
    BounceSlot = 3;
    BounceTick = GetTickCount() - 4000;
    BounceBack = TRUE;
    BounceOffset = 50;
    DrawHomeMarker(buffer.data());
    DrawHomeMarker(buffer.data());
    EXPECT_EQ(BounceOffset, 45);
    // A new tap needs one paint to turn the marker round, so the offset stays 45 once and then
    // grows to 50.
    BounceTick = GetTickCount();
    DrawHomeMarker(buffer.data());
    EXPECT_EQ(BounceOffset, 45);
    DrawHomeMarker(buffer.data());
    EXPECT_EQ(BounceOffset, 50);
}

TEST_F(HomeDispatch, VersionPageTitleButtons) {
    UiMode = UI_MODE_VERSION;
    Tap(CentreOf(g_RectS2[0]));
    EXPECT_EQ(TakeWords(), (Words{0x08, 0x02}));
    Tap(CentreOf(g_RectS2[1]));
    EXPECT_EQ(TakeWords(), (Words{0x08, 0x01}));
    // This area sends nothing until the sound is muted; then it gives the same word as an idle
    // touch.
    Tap(CentreOf(g_RectS2[2]));
    EXPECT_TRUE(TakeWords().empty());
    SystemStatus[7] = 0x80;
    Tap(CentreOf(g_RectS2[2]));
    EXPECT_EQ(TakeWords(), (Words{0x08, 0xFE}));
}

// A touch on the test sound page silences the sound playing; on other pages it plays on.
TEST_F(HomeDispatch, ATouchOnTheTestSoundPageStopsTheSound) {
    // Counts the stop events in the whole log so far, so the checks compare counts before and
    // after a touch and not absolute numbers.
    auto stops = [] {
        std::ifstream in(kvrtest::RunPath() + "/events.jsonl");
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.find("\"kind\":\"sound\"") != std::string::npos && line.find("\"stop\"") != std::string::npos;
        return n;
    };
    const int before = stops();
    Tap(CentreOf(g_RectS2[2]));
    EXPECT_EQ(before, stops()) << "home page";
    UiMode = UI_MODE_TEST_SOUND;
    OnTouchDown(0, nullptr);
    EXPECT_EQ(before + 1, stops());
    OnTouchUp(0, nullptr);
    EXPECT_EQ(before + 1, stops()) << "only the touch-down";
}

}  // namespace
}  // namespace settingtest
