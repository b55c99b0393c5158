// Buttons, long presses, touch hooks and the touch pass-through.
#include "player_test_unit.h"

namespace playertest {
namespace {

using Records = std::vector<std::string>;

// Buttons count from 1. Button 10 covers x 360 to 400, so its touch point is x 380, in the middle
// and clear of its neighbours.
POINT ButtonAt(DWORD n) { return {static_cast<LONG>(40 * (n - 1) + 20), 20}; }

// A button's meaning depends on the screen, the media kind, the play option and the page, so each
// case sets all four.
struct ButtonCase {
    const char* name;
    DWORD ui;
    BYTE kind;
    BYTE option;
    bool altPage;
    DWORD button;
    Records want;
    bool wantLocked;
};

class Button : public PlayerTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(Button, PressWritesItsRecord) {
    const ButtonCase& c = GetParam();
    UiMode = c.ui;
    CurMode = 0xE0;
    MediaStatusRecord[MS_MEDIA_KIND] = c.kind;
    MediaStatusRecord[MS_PLAY_OPTION] = c.option;
    // The option goes into both tables, so a case holds whichever of the two its screen reads.
    AvInputStatus[MS_PLAY_OPTION] = c.option;
    AltPage = c.altPage;
    TouchCount = 1;  // the overlay is awake
    OverlayShown = true;
    POINT at = ButtonAt(c.button);
    // The side bar has rectangles of its own that the test grid does not cover, so the touch point
    // is worked out from the real table.
    if (c.ui == UI_SIDE_BAR) {
        const TouchRectTable& side = SideBarRects[c.button - 1];
        at = {(side.left + side.right) / 2, (side.top + side.bottom) / 2};
    }
    Touch(at);
    Records got = TakeMcu();
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(static_cast<bool>(UiFrozen), c.wantLocked);
}

// The same key changes with its surroundings. Key 10 on screen 3 sends 40 02 for kind 0 but 40 03
// for kind 2, and key 13 sends 08 0D or 08 0C. Option 1 makes key 3 send 08 17; option 2 silences
// key 14 and gives key 18 the word 08 18. Each row that locks the UI sends a two-byte record, but
// two bytes do not imply a lock: 08 0D and 50 01 leave it free.
INSTANTIATE_TEST_SUITE_P(
    Pages, Button,
    ::testing::Values(ButtonCase{"HomeLocks", 3, 0, 0, false, 1, {"08 02"}, true},
                      ButtonCase{"OptionNeedsAnOption", 3, 0, 0, false, 3, {}, false},
                      ButtonCase{"OptionWord", 3, 0, 1, false, 3, {"08 17"}, true},
                      ButtonCase{"SourceButtonIsDeadWithoutItsBit", 3, 0, 0, false, 4, {}, false},
                      ButtonCase{"PlayOfAFile", 3, 0, 0, false, 10, {"40 02 00 00 00 00 00"}, false},
                      ButtonCase{"PlayOfADvd", 3, 2, 0, false, 10, {"40 03 00 00 00 00 00"}, false},
                      ButtonCase{"Kind6Key7", 3, 6, 0, false, 7, {"40 2B 00 00 00 00 00"}, false},
                      ButtonCase{"Kind7Key9Locks", 3, 7, 0, false, 9, {"08 01"}, true},
                      ButtonCase{"Page19Key13", 3, 0, 0, false, 13, {"08 0D"}, false},
                      ButtonCase{"Page18Key13", 3, 2, 0, false, 13, {"08 0C"}, false},
                      ButtonCase{"SwappedKeysAreDead", 3, 0, 2, false, 14, {}, false},
                      ButtonCase{"SwappedOffersItsWord", 3, 0, 2, false, 18, {"08 18"}, true},
                      ButtonCase{"AltPageKey8", 3, 0, 0, true, 8, {"40 2C 00 00 00 00 00"}, false},
                      ButtonCase{"StatusBarKey5", 9, 0, 0, false, 5, {"08 0D"}, false},
                      ButtonCase{"StatusBarKey8Locks", 9, 0, 0, false, 8, {"08 0A"}, true},
                      ButtonCase{"StatusBarKey10Swapped", 10, 0, 2, false, 10, {"08 18"}, true},
                      ButtonCase{"IpodKey5Locks", 12, 0, 0, false, 5, {"40 26"}, true},
                      ButtonCase{"IpodKey7StopsThePicture", 12, 0, 0, false, 7, {"40 02 00 00 00 00 00"}, false},
                      ButtonCase{"IpodSwappedKeyIsDead", 12, 0, 2, false, 12, {}, false},
                      ButtonCase{"SideBarKey4", 20, 0, 0, false, 4, {"08 02"}, true},
                      ButtonCase{"SideBarOtherKeySendsAtDown", 20, 0, 0, false, 1, {"50 01"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Both touches hit the same point. The first only changes the screen to UI_CONTROL, and the second
// sends the play record.
TEST_F(PlayerTest, TheFirstTouchOnAFreshControlOsdOnlyWakesIt) {
    UiMode = UI_INFO;
    CurMode = 0xE0;
    Touch(ButtonAt(10));
    EXPECT_EQ(UiMode.load(), UI_CONTROL);
    EXPECT_TRUE(TakeMcu().empty());
    // Nothing paints in this test, so the overlay is marked as shown by hand before the second
    // touch.
    OverlayShown = true;
    Touch(ButtonAt(10));
    EXPECT_EQ(TakeMcu(), Records{"40 02 00 00 00 00 00"});
}

// The press starts on button 5 and ends on button 6, and neither button's record may be sent.
TEST_F(PlayerTest, APressReleasedOverAnotherButtonDoesNothing) {
    UiMode = UI_STATUS_BAR;
    TouchCount = 1;
    OverlayShown = true;
    g_ptTouch = ButtonAt(5);
    POINT p = g_ptTouch;
    OnTouchDown(0, &p);
    // Only the global point moves while p still holds the old place, so the release has to be
    // judged by g_ptTouch.
    g_ptTouch = ButtonAt(6);
    OnTouchUp(0, &p);
    RunPendingAction();
    EXPECT_TRUE(TakeMcu().empty());
}

// The button rectangles are made wider than the bar inside them, so touches beyond both of its
// ends still reach the button and show how the position is limited.
TEST_F(PlayerTest, SeekAndLevelRecordsFollowTheTouch) {
    UiMode = UI_CONTROL;
    CurMode = 0xE0;
    TouchCount = 1;
    OverlayShown = true;
    MediaStatusRecord[MS_TOTAL_TIME] = 1;  // 1:00:00
    // The progress bar is button 19: move its rectangle over the bar (x 100..500).
    ControlRects[18] = {0, 200, 800, 260};
    // The share of the bar is applied to the 3600 seconds. At x 300, (300 - 100) / 400 is one
    // half, so 1800 seconds, sent as 0 hours, 0x1E minutes, 0 seconds. x 50 lies left of the bar
    // and gives 0, and x 700 lies beyond it and gives the full hour.
    struct Seek {
        LONG x;
        const char* want;
    };
    for (const Seek& s :
         {Seek{50, "40 1F 00 00 00 00 00"}, Seek{300, "40 1F 00 00 1E 00 00"}, Seek{700, "40 1F 00 01 00 00 00"}}) {
        Touch({s.x, 230});
        EXPECT_EQ(TakeMcu(), Records{s.want}) << s.x;
    }
    // The alternate page has 18 buttons, and the last of them holds the level slider where the
    // other page has the progress bar.
    AltPage = true;
    SliderKind = 2;
    ControlRects18[17] = {0, 200, 800, 260};
    struct Level {
        LONG x;
        const char* want;
    };
    // The bar has 12 steps over 400 pixels: x 300 gives 200 * 12 / 400 = 6, x 103 rounds down to
    // 0, and x 520 is held at 0x0C. x 40 lies well left of the bar and sends another record, 40
    // 45, instead of level 0.
    for (const Level& l : {Level{103, "40 41 00 00 00 00 00"}, Level{300, "40 41 06 00 00 00 00"},
                           Level{520, "40 41 0C 00 00 00 00"}, Level{40, "40 45 00 00 00 00 00"}}) {
        Touch({l.x, 230});
        EXPECT_EQ(TakeMcu(), Records{l.want}) << l.x;
    }
}

TEST_F(PlayerTest, LongPressSendsItsRecordOnceAndSuppressesTheShortOne) {
    struct Case {
        DWORD ui;
        BYTE kind;
        DWORD button;
        int ipodControl;
        Records want;
    };
    // The function put into the table captures nothing, so the value it returns has to be static.
    // SetUp fills the table anew, so the change does not reach the next test.
    static int s_ipod = 0;
    g_PlayerIo.IpodControlStatus = [] { return s_ipod; };
    for (const Case& c : {Case{3, 0, 10, 0, {"40 05 00 00 00 00 00"}}, Case{3, 2, 11, 0, {"40 04 00 00 00 00 00"}},
                          Case{12, 0, 9, 0, {"40 04 00 00 00 00 00"}}, Case{12, 0, 9, 1, {}}}) {
        SCOPED_TRACE(c.button);
        s_ipod = c.ipodControl;
        UiMode = c.ui;
        MediaStatusRecord[MS_MEDIA_KIND] = c.kind;
        MediaStatusRecord[MS_MAIN_TOGGLE] = 5;
        TouchCount = 1;
        OverlayShown = true;
        // The button stays down here, so the long-press timer can run out before the release.
        Touch(ButtonAt(c.button), false);
        // The timer handler is called directly, so the test need not wait. The release after it
        // must add nothing: for button 10 the journal holds 40 05 alone, without the short press's
        // 40 02.
        OnTimer(TIMER_LONG_PRESS, 0);
        POINT p = ButtonAt(c.button);
        OnTouchUp(0, &p);
        RunPendingAction();
        Records got = TakeMcu();
        if (c.ipodControl == 1) {
            EXPECT_TRUE(got.empty());  // neither long nor short: the iPod keeps its keys
        } else {
            EXPECT_EQ(got, c.want);
        }
    }
}

// The coordinates are packed decimal, two digits per byte: 799 is 07 99 and 479 is 04 79. F4 55 is
// sent at the touch and at a move, F4 44 at the release.
TEST_F(PlayerTest, PassThroughSendsPackedPointsAndPacesMoves) {
    UiMode = UI_PASS_THROUGH;
    CurMode = 0xE7;
    Touch({799, 479});
    EXPECT_EQ(TakeMcu(), (Records{"F4 55 07 99 04 79", "F4 44 07 99 04 79"}));
    POINT p{10, 20};
    g_ptTouch = p;
    OnTouchMove(0, &p);
    OnTouchMove(0, &p);  // within 150 ms of the first
    EXPECT_EQ(TakeMcu(), Records{"F4 55 00 10 00 20"});
}

// Each Mode has its own scale. In E6 both axes are brought to 256 steps: 799 * 256 / 800 gives
// 0xFF. In E0 the width is brought to 720: 400 * 720 / 800 = 360, which is 0x168, while y 100
// stays 0x64. The flag left over from the media source must not bring the media scale into E6.
TEST_F(PlayerTest, ScaledPointsBelongToTheirModes) {
    UiMode = UI_INFO;
    InfoPending = true;
    CurMode = 0xE6;
    MediaStatusRecord[MS_MEDIA_FLAGS] = 0x04;  // left over from the media source
    Touch({799, 479});
    EXPECT_EQ(TakeMcu(), Records{"40 30 00 FF 00 FF"});
    CurMode = 0xE0;
    Touch({400, 100});
    EXPECT_EQ(TakeMcu(), Records{"40 30 01 68 00 64"});
}

// One touch does two things, and their order counts: 50 02 closes the side bar first, and then the
// same touch is passed on as a press and a release.
TEST_F(PlayerTest, SideBarTouchOutsideItsButtonsClosesItAndPassesTheTouch) {
    UiMode = UI_SIDE_BAR;
    OverlayShown = true;
    Touch({400, 300});
    EXPECT_EQ(TakeMcu(), (Records{"50 02", "F4 55 04 00 03 00", "F4 44 04 00 03 00"}));
    EXPECT_EQ(UiMode.load(), UI_PASS_THROUGH);
}

// Both the press and the release are dropped while the UI is frozen. The lock ends with its timer,
// which is called directly here.
TEST_F(PlayerTest, TouchesDuringTheLockAreIgnored) {
    UiMode = UI_PASS_THROUGH;
    UiFrozen = true;
    Touch({100, 100});
    EXPECT_TRUE(TakeMcu().empty());
    OnTimer(TIMER_UNLOCK, 0);
    EXPECT_FALSE(static_cast<bool>(UiFrozen));
}

// With LongPressDone set, the timer leaves the control screen open. Once the flag is clear, the
// same timer goes back to the info screen and hides the overlay.
TEST_F(PlayerTest, HideTimerRestartsAfterALongPress) {
    UiMode = UI_CONTROL;
    OverlayShown = true;
    LongPressDone = true;
    OnTimer(TIMER_OVERLAY_HIDE, 0);
    EXPECT_EQ(UiMode.load(), UI_CONTROL);
    LongPressDone = false;
    OnTimer(TIMER_OVERLAY_HIDE, 0);
    EXPECT_EQ(UiMode.load(), UI_INFO);
    EXPECT_FALSE(OverlayShown.load());
}

// The pairs of digits are written high byte first, and small values are filled with zeros. A value
// too long for the buffer keeps its last digits: 12345 in two bytes becomes 23 45.
TEST(ToBcd, PacksTwoDigitsPerByte) {
    struct Case {
        DWORD value;
        BYTE hi, lo;
    };
    for (const Case& c :
         {Case{0, 0x00, 0x00}, Case{799, 0x07, 0x99}, Case{9999, 0x99, 0x99}, Case{12345, 0x23, 0x45}}) {
        BYTE out[2] = {};
        ToBcd(c.value, out, 2);
        EXPECT_EQ(out[0], c.hi) << c.value;
        EXPECT_EQ(out[1], c.lo) << c.value;
    }
}

}  // namespace
}  // namespace playertest
