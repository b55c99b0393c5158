// The touch-down hit test per screen: ids, pressed looks, drags armed and the touch-down words.
#include "tuner_test_unit.h"

namespace tunertest {
namespace {

// Radio rectangles R k laid out on a grid: 60 x 40, five to a row, 100 x 60 apart, from (100, 100);
// the phone-link square at (700, 10).
class RadioHits : public TunerTest {
protected:
    // Rectangle k sits in column k % 5 and row k / 5, so R 13 is {400, 220, 460, 260}. Rows leave
    // a gap of 20 pixels and columns one of 40; the tests on enlarged rectangles and tap zones
    // touch points inside those gaps, so a change of spacing moves what they prove.
    void SetUp() override {
        TunerTest::SetUp();
        for (DWORD k = 0; k < 28; ++k) {
            const LONG x = static_cast<LONG>(100 + 100 * (k % 5)), y = static_cast<LONG>(100 + 60 * (k / 5));
            g_RadioRects[k] = {x, y, x + 60, y + 40};
        }
        g_RadioRects[28] = {700, 10, 760, 70};
        UiMode = UI_MODE_RADIO;
        // These bytes open the conditions the buttons depend on: bit 1 of byte 0x0B lets button 7
        // react and bit 0 of byte 0x23 lets button 3 react. A test that wants a button refused
        // takes its bit away again.
        KeptStatus[0x42] = 1;
        KeptStatus[0x0B] = 0x02;
        KeptStatus[0x23] = 0x01;
    }
    static POINT R(DWORD k) { return CentreOf(g_RadioRects[k]); }
};

struct RadioCase {
    const char* what;
    DWORD k;     // touched rectangle
    BYTE state;  // kept byte 0x40
    BYTE options0B, options23;
    bool sideMenu;
    DWORD action, pressed;
};

void PrintTo(const RadioCase& c, std::ostream* os) { *os << c.what; }

class RadioTable : public RadioHits, public ::testing::WithParamInterface<RadioCase> {};

// The kept bytes and the side menu are written before the touch because the hit test reads them at
// touch-down. An expected action of 0 means that no id was set during this touch, since a miss
// does not clear an older one.
TEST_P(RadioTable, SetsItsIds) {
    const RadioCase c = GetParam();
    KeptStatus[0x40] = c.state;
    KeptStatus[0x0B] = c.options0B;
    KeptStatus[0x23] = c.options23;
    SideMenuOpen = c.sideMenu ? 1 : 0;
    Down(R(c.k));
    EXPECT_EQ(ActionButton, c.action) << c.what;
    EXPECT_EQ(PressedButton.load(), c.pressed) << c.what;
}

// A touched rectangle k gives the id k + 1, so R 13 gives 14; the phone link in R 28 is the
// exception with 90. State 7 is the list view. Rows that touch the same rectangle differ in one
// condition, which is then the reason for the different result.
INSTANTIATE_TEST_SUITE_P(Table, RadioTable,
                         ::testing::Values(RadioCase{"home", 0, 0, 2, 1, false, 1, 1},
                                           RadioCase{"back without a panel", 1, 0, 2, 1, false, 0, 0},
                                           RadioCase{"back with the list view", 1, 7, 2, 1, false, 2, 2},
                                           RadioCase{"back with the side menu", 1, 0, 2, 1, true, 2, 2},
                                           RadioCase{"button 3 needs option bit 0", 2, 0, 2, 0, false, 0, 0},
                                           RadioCase{"button 3", 2, 0, 2, 1, false, 3, 3},
                                           RadioCase{"button 5 has no pressed look", 4, 0, 2, 1, false, 5, 0},
                                           RadioCase{"button 7 needs option bit 1", 6, 0, 0, 1, false, 0, 0},
                                           RadioCase{"button 7", 6, 0, 2, 1, false, 7, 7},
                                           RadioCase{"a preset", 13, 0, 2, 1, false, 14, 14},
                                           RadioCase{"the list view ends the loop", 13, 7, 2, 1, false, 0, 0},
                                           RadioCase{"a panel ends the loop past the top bar", 13, 0, 2, 1, true, 0, 0},
                                           RadioCase{"phone link", 28, 0, 2, 1, false, 90, 90}));

// The same point is touched twice and only RecentTouch changes in between. The refused touch
// leaves the action and the gesture flag at 0, so nothing needs clearing before the second one,
// which gives 14 + 1 = 15 and arms the gesture.
TEST_F(RadioHits, PresetsCannotBePressedWhileTheirPanelIsHidden) {
    g_dwSysFlags = SYSF_DYNAMIC_BG;
    RecentTouch = 0;
    Down(R(14));
    EXPECT_EQ(ActionButton, 0u);
    EXPECT_EQ(GestureTouch, 0u);
    RecentTouch = 1;
    Down(R(14));
    EXPECT_EQ(ActionButton, 15u);
    EXPECT_EQ(GestureTouch, 1u);
}

// R 8 is {400, 160, 460, 200}, so the touch lands at (401, 145). That is below R 3, which ends at
// 140, and outside R 8 itself; only the enlargement can give id 9. For R 3 a single pixel above
// its top already misses.
TEST_F(RadioHits, EnlargedRectanglesReachFifteenPixelsFurther) {
    const RECT r = g_RadioRects[8];
    Down({r.left + 1, r.top - 15});
    EXPECT_EQ(ActionButton, 9u);
    // Without this the id 9 of the first touch would still stand, and the check that R 3 gives
    // nothing would fail.
    ActionButton = 0;
    PressedButton = 0;
    const RECT r3 = g_RadioRects[3];
    Down({r3.left + 1, r3.top - 1});
    EXPECT_EQ(ActionButton, 0u) << "R 3 is not enlarged";
}

// The touch is 3 pixels above the text's y of 423 and still counts, so the touched area begins
// higher than that y. The point also lies inside R 27, {300, 400, 360, 440}, but the AM touch ends
// with action 0, so that rectangle gives no id here.
TEST_F(RadioHits, FrequencyTextSendsItsWordAtTouchDown) {
    g_S1Text[2].x = 300;
    g_S1Text[2].y = 423;
    g_S1Text[2].FontSize = 50;
    Down({350, 420});
    EXPECT_EQ(ActionButton, 80u);
    EXPECT_EQ(TakeWords(), (std::vector<BYTE>{0x02, 0x0C}));
    // Only the band byte changes for the second touch, which makes the band the reason that the
    // text no longer reacts.
    KeptStatus[0x42] = 4;  // an AM band
    ActionButton = 0;
    Down({350, 420});
    EXPECT_EQ(ActionButton, 0u);
}

// The strip is placed by the x of one layout entry and the y of another; the touch is 15 pixels
// right of and 10 below that corner. Arming sets both the touch flag and the hold state, and both
// are put back to 0 so that the list view case cannot pass or fail on a leftover.
TEST_F(RadioHits, TuningStripArmsTheDrag) {
    g_S1Flash[4].x = 135;
    g_S1Icon[5].y = 440;
    Down({150, 450});
    EXPECT_EQ(TuneTouch, 1u);
    EXPECT_EQ(TuneHoldState.load(), 1);
    TuneTouch = 0;
    TuneHoldState = 0;
    KeptStatus[0x40] = 7;
    Down({150, 450});
    EXPECT_EQ(TuneTouch, 0u) << "not on the list view";
}

// The point x 180 lies between R 15, which ends at 160, and R 16, which starts at 200, and stays
// clear of both even with 15 pixels added to each. The second point is right of the grid, whose
// last column ends at 560. Ids 5 and 6 serve here as pressed looks only.
TEST_F(RadioHits, TapZonesShowPressedButSetNoAction) {
    Down({180, 300});
    EXPECT_EQ(PressedButton.load(), 5u);
    EXPECT_EQ(TapZoneTouch, 1u);
    EXPECT_EQ(ActionButton, 0u);
    Down({750, 300});
    EXPECT_EQ(PressedButton.load(), 6u);
}

// The mute byte stays set for both touches. The first point is below and left of the whole grid
// and sends the unmute word; the second hits R 0, and a hit keeps that word back.
TEST_F(RadioHits, TouchingNothingWhileMutedUnmutes) {
    KeptStatus[0x09] = 0x80;
    Down({5, 470});
    EXPECT_EQ(TakeWords(), (std::vector<BYTE>{0x08, 0xFE}));
    Down(R(0));
    EXPECT_TRUE(TakeWords().empty()) << "a button is hit";
}

// Because a miss leaves the old id standing, a test that expects 0 after an earlier hit has to
// zero ActionButton itself.
TEST_F(RadioHits, AMissedPressKeepsTheOldAction) {
    Down(R(4));
    EXPECT_EQ(ActionButton, 5u);
    Down({5, 470});
    EXPECT_EQ(ActionButton, 5u) << "the hit test never clears it first";
}

// Panel rectangle k carries the id 30 + k. Both rectangles cover the same point, so the result
// shows the order of the test: the later hit overwrites the earlier one. The open tab decides
// about the pressed look, while the action is set for either tab.
TEST_F(RadioHits, StylePanelTestIsLastHitAndHonoursTheTab) {
    StylePanelOpen = 1;
    StyleTab = 1;
    // Every panel rectangle is emptied first, so only the ones placed below can hold the touched
    // point.
    for (DWORD k = 0; k < STYLE_RECTS; ++k) g_StylePanelRects[k] = {};
    g_StylePanelRects[4] = {300, 300, 400, 400};  // id 34
    g_StylePanelRects[5] = {300, 300, 400, 400};  // id 35, tested later: wins
    Down({350, 350});
    EXPECT_EQ(ActionButton, 35u);
    EXPECT_EQ(PressedButton.load(), 35u);
    StyleTab = 4;
    PressedButton = 0;
    Down({350, 350});
    EXPECT_EQ(ActionButton, 35u);
    EXPECT_EQ(PressedButton.load(), 0u) << "not the open tab's button";
    // T 4 and T 5 are emptied along with placing T 3, so the 0 that follows shows that T 3 itself
    // gives no id on this screen.
    g_StylePanelRects[3] = {300, 300, 400, 400};  // T 3 ends the test on the radio screen
    g_StylePanelRects[4] = g_StylePanelRects[5] = {};
    ActionButton = 0;
    Down({350, 350});
    EXPECT_EQ(ActionButton, 0u);
}

// R 0 gives action 1 in the table above. Here the shown theme swallows the touch before any
// rectangle counts, and the mute byte is set so that an unmute word would be noticed as well.
TEST_F(RadioHits, ATouchWhileAThemeIsShownIsIgnored) {
    StylePanelOpen = 1;
    g_dwSkinColour = 2;
    ThemeShown = 1;
    KeptStatus[0x09] = 0x80;
    Down(R(0));
    EXPECT_EQ(ActionButton, 0u);
    EXPECT_TRUE(TakeWords().empty());
}

class PlaybackHits : public TunerTest {
protected:
    // The grid has eleven rectangles to a row, 70 pixels apart, so P 16 is {370, 200, 430, 240}.
    // The two icon entries place the progress bar: its left edge at x 200 and its height on the
    // screen around y 400.
    void SetUp() override {
        TunerTest::SetUp();
        for (DWORD k = 0; k < PLAYBACK_RECTS; ++k) {
            const LONG x = static_cast<LONG>(20 + 70 * (k % 11)), y = static_cast<LONG>(100 + 100 * (k / 11));
            g_PlaybackRects[k] = {x, y, x + 60, y + 40};
        }
        g_S2Icon[9].x = 200;
        g_S2Icon[6].y = 400;
        UiMode = UI_MODE_PLAYBACK;
        KeptStatus[0x23] = 0x01;
    }
    static POINT P(DWORD k) { return CentreOf(g_PlaybackRects[k]); }
};

// Key P k has the id k + 1. A hold key such as P 11 arms the hold and the gesture together with
// its action. The exceptions follow one after the other, with the action zeroed whenever the next
// check expects 0.
TEST_F(PlaybackHits, KeysHoldKeysAndTheirExceptions) {
    Down(P(11));
    EXPECT_EQ(ActionButton, 12u);
    EXPECT_EQ(HoldArmed, 1u);
    EXPECT_EQ(GestureTouch, 1u);
    ActionButton = 0;
    Down(P(16));
    EXPECT_EQ(ActionButton, 0u) << "key 17 only with the side menu";
    SideMenuOpen = 1;
    Down(P(16));
    EXPECT_EQ(ActionButton, 17u);
    SideMenuOpen = 0;
    ActionButton = 0;
    // This flag comes last because it shuts out the keys after the first, which would spoil the
    // checks above.
    MediaSourceStatus[MediaStatusIndex(0x48)] = 0x10;
    Down(P(3));
    EXPECT_EQ(ActionButton, 0u) << "the media flags leave only key 1";
}

// Of the three touches only x 300 lies on the bar, which spans 200 to 652, and it gives 300 - 200
// = 100. A touch beside the bar must not start a seek at all; the clamping shows only once a drag
// is running.
TEST_F(PlaybackHits, ProgressBarSetsItsPositionClampedAndNoPressedLook) {
    const std::vector<std::pair<int, DWORD>> cases = {{150, 0}, {300, 100}, {700, 453}};
    for (const auto& [x, pos] : cases) {
        // The bar's rectangle starts at x 200: only touches on it count.
        PressedButton = 0;
        SeekDrag = 0;
        Down({x, 395});
        if (x < 200 || x >= 653) {
            EXPECT_EQ(SeekDrag, 0u) << x;
        } else {
            EXPECT_EQ(SeekDrag, 1u);
            EXPECT_EQ(SeekPos, pos);
            EXPECT_EQ(ActionButton, 99u);
            EXPECT_EQ(PressedButton.load(), 0u);
        }
    }
    // The last touch missed the bar, so the drag is switched on by hand. A running drag follows
    // the finger past both ends: 100 - 200 is held at 0 and 900 - 200 = 700 is held at 453.
    SeekDrag = 1;
    POINT left{100, 395}, right{900, 395};
    OnTouchMove(0, &left);
    EXPECT_EQ(SeekPos, 0u);
    OnTouchMove(0, &right);
    EXPECT_EQ(SeekPos, 453u);
}

// The same area is given first to T 12 and then to T 11, so the ids 42 and 41 are the only
// difference between a touch that does nothing and one that presses.
TEST_F(PlaybackHits, StylePanelIdsAbove41CannotBePressed) {
    StylePanelOpen = 1;
    StyleTab = 2;
    g_StylePanelRects[12] = {300, 420, 400, 470};  // id 42
    Down({350, 450});
    EXPECT_EQ(ActionButton, 0u);
    g_StylePanelRects[11] = {300, 420, 400, 470};  // id 41
    g_StylePanelRects[12] = {};
    Down({350, 450});
    EXPECT_EQ(ActionButton, 41u);
    EXPECT_EQ(PressedButton.load(), 41u);
}

// The squares are 80 pixels wide and 100 apart, so x 150 is in P 1 and gives id 2, while x 250 is
// in P 2 and gives none. The last touch sets the two kept bytes first and still expects 0.
TEST_F(TunerTest, MediaStatusIdsAndTheIpodKeys) {
    for (DWORD k = 0; k < 4; ++k)
        g_PlaybackRects[k] = {static_cast<LONG>(100 * k), 0, static_cast<LONG>(100 * k + 80), 80};
    UiMode = UI_MODE_MEDIA_STATUS;
    Down({150, 40});
    EXPECT_EQ(ActionButton, 2u);
    ActionButton = 0;
    Down({250, 40});
    EXPECT_EQ(ActionButton, 0u) << "P 2 sets nothing";
    KeptStatus[0x19] = 3;
    KeptStatus[0x0B] = 1;
    Down({400, 440});
    EXPECT_EQ(ActionButton, 0u) << "no iPod in control";
}

// Browser rows begin at L 6, whose id is 7, and the first row chooses ListTop itself, 10 here. The
// refused row is touched first, while the action is still 0.
TEST_F(TunerTest, BrowserRowsPastTheEndOfTheFolderList) {
    for (DWORD k = 0; k < LIST_RECTS; ++k)
        g_ListRects[k] = {100, static_cast<LONG>(40 * k), 700, static_cast<LONG>(40 * k + 38)};
    UiMode = UI_MODE_BROWSER;
    MediaSourceStatus[MediaStatusIndex(0x41)] = 1;  // music: the rows count
    BrowserState.ItemCount = 2;
    BrowserState.ListTop = 10;
    Down(CentreOf(g_ListRects[7]));  // row 2 of 2 items: past the end, folder 0 has no name
    EXPECT_EQ(ActionButton, 0u);
    EXPECT_EQ(PressedButton.load(), 0u);
    Down(CentreOf(g_ListRects[6]));  // row 1
    EXPECT_EQ(ActionButton, 8u - 1);
    EXPECT_EQ(ListChosen, 10u);
    // With a folder open, row 4 is accepted although ItemCount is still 2. It gets its id and arms
    // the drag but shows no pressed look.
    BrowserState.Folder = 3;
    Down(CentreOf(g_ListRects[9]));  // row 4 in an open folder
    EXPECT_EQ(ActionButton, 10u);
    EXPECT_EQ(PressedButton.load(), 0u);
    EXPECT_EQ(BrowserDragActive, 1u);
}

// The browser reuses rectangle 28 of the radio screen for the phone link, id 90. The mute byte is
// set, so the empty word list shows that this hit does not unmute.
TEST_F(TunerTest, BrowserPhoneLinkSkipsTheUnmute) {
    g_RadioRects[28] = {700, 10, 760, 70};
    UiMode = UI_MODE_BROWSER;
    KeptStatus[0x09] = 0x80;
    Down({710, 20});
    EXPECT_EQ(ActionButton, 90u);
    EXPECT_TRUE(TakeWords().empty());
}

// The same row is touched without and then with its bit in UpgradeFiles, 0x80 for L 6, and only
// the second touch gives 6 + 1 = 7.
TEST_F(TunerTest, UpgradeMenuChoicesNeedTheirFiles) {
    for (DWORD k = 0; k < 9; ++k)
        g_ListRects[k] = {100, static_cast<LONG>(40 * k), 700, static_cast<LONG>(40 * k + 38)};
    UiMode = UI_MODE_UPGRADE_MENU;
    UpgradeMenuState = 1;
    Down(CentreOf(g_ListRects[6]));
    EXPECT_EQ(ActionButton, 0u);
    UpgradeFiles = 0x80;
    Down(CentreOf(g_ListRects[6]));
    EXPECT_EQ(ActionButton, 7u);
    // UpgradeFiles keeps its bit, so the refusal that follows comes from the menu state alone.
    UpgradeMenuState = 0;
    ActionButton = 0;
    Down(CentreOf(g_ListRects[6]));
    EXPECT_EQ(ActionButton, 0u) << "only L 1 counts outside state 1";
    Down(CentreOf(g_ListRects[1]));
    EXPECT_EQ(ActionButton, 2u);
}

// The dialog's corner is (200, 100). The touches are therefore at the offsets (100, 250) for Yes,
// id 20, and (300, 250) for No, id 21, and neither sends the unmute word despite the mute byte.
TEST_F(TunerTest, UpgradeDialogNoSkipsTheUnmute) {
    g_S2Flash[9].x = 200;
    g_S2Flash[9].y = 100;
    UiMode = UI_MODE_UPGRADE_MENU;
    UpgradeMenuState = 3;
    KeptStatus[0x09] = 0x80;
    Down({300, 350});
    EXPECT_EQ(ActionButton, 20u);
    Down({500, 350});
    EXPECT_EQ(ActionButton, 21u);
    EXPECT_TRUE(TakeWords().empty());
}

}  // namespace
}  // namespace tunertest
