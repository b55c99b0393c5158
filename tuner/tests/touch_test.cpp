// The touch hooks: the long press, the hold repeats, the swipe and the browser's release.
#include "tuner_test_unit.h"

namespace tunertest {
namespace {

TEST_F(TunerTest, LongPressFiresOnTheFirstMoveAfterASecond) {
    UiMode = UI_MODE_BROWSER;
    Down({10, 470});
    POINT p{12, 470};
    OnTouchMove(0, &p);
    EXPECT_EQ(LongPressFired, 0u);
    EXPECT_EQ(LongPressArmed, 1u);
    PressStartTime = GetTickCount() - 1500;
    OnTouchMove(0, &p);
    EXPECT_EQ(LongPressFired, 1u);
    EXPECT_EQ(LongPressArmed, 0u);
    OnTouchUp(0, &p);
    EXPECT_EQ(LongPressFired, 0u);
    EXPECT_EQ(TouchDown.load(), 0u);
}

// The frame loop sleeps until something asks for a paint: every touch hook asks for one, so a
// drag follows the finger and a release takes its pressed image away.
TEST_F(TunerTest, EveryTouchAsksForAPaint) {
    UiMode = UI_MODE_PLAYBACK;
    POINT p{300, 200};
    using Hook = void (*)(WPARAM, POINT*);
    for (Hook hook : {Hook{OnTouchDown}, Hook{OnTouchMove}, Hook{OnTouchUp}}) {
        RedrawRequest = 0;
        hook(0, &p);
        EXPECT_EQ(RedrawRequest.load(), TRUE);
    }
}

class HoldRepeat : public TunerTest {
protected:
    void SetUp() override {
        TunerTest::SetUp();
        for (DWORD k = 0; k < PLAYBACK_RECTS; ++k) {
            const LONG x = static_cast<LONG>(20 + 70 * (k % 11)), y = static_cast<LONG>(100 + 100 * (k / 11));
            g_PlaybackRects[k] = {x, y, x + 60, y + 40};
        }
        UiMode = UI_MODE_PLAYBACK;
        KeptStatus[0x23] = 0x01;
    }
    // Holds key `k` as pressed `heldMs` ago and moves on it.
    void Hold(DWORD k, DWORD heldMs) {
        const POINT p = CentreOf(g_PlaybackRects[k]);
        Down(p);
        HoldStart = GetTickCount() - heldMs;
        POINT q = p;
        OnTouchMove(0, &q);
    }
};

TEST_F(HoldRepeat, KeyTwelveRepeatsOnceAfter800ms) {
    Hold(11, 850);
    EXPECT_EQ(TakeWords(), (std::vector<BYTE>{0x40, 0x05}));
    EXPECT_EQ(ActionButton, 0u);
    EXPECT_EQ(HoldArmed, 0u);
    POINT p = CentreOf(g_PlaybackRects[11]);
    OnTouchMove(0, &p);
    OnTouchUp(0, &p);
    EXPECT_TRUE(TakeWords().empty());
}

TEST_F(HoldRepeat, KeyFourteenRepeatsTheOtherWay) {
    Hold(13, 850);
    EXPECT_EQ(TakeWords(), (std::vector<BYTE>{0x40, 0x04}));
}

TEST_F(HoldRepeat, ShortHoldRepeatsNothing) {
    Hold(11, 300);
    EXPECT_TRUE(TakeWords().empty());
    EXPECT_EQ(ActionButton, 12u);
}

TEST_F(HoldRepeat, MusicKeysNeedMoreThanASecond) {
    MediaSourceStatus[MediaStatusIndex(0x41)] = 1;
    Hold(18, 900);  // id 71
    EXPECT_EQ(ActionButton, 71u);
    EXPECT_TRUE(TakeWords().empty());
    HoldStart = GetTickCount() - 1100;
    POINT p = CentreOf(g_PlaybackRects[18]);
    OnTouchMove(0, &p);
    EXPECT_EQ(TakeWords(), (std::vector<BYTE>{0x40, 0x05}));
}

TEST_F(TunerTest, SwipeOfExactlyAHundredPixelsStaysArmed) {
    UiMode = UI_MODE_PLAYBACK;
    // The hook turns a swipe past 100 pixels into the action of 98 or 97, which the release runs.
    const std::vector<std::pair<int, std::vector<BYTE>>> cases = {{-101, {0x40, 0x01}}, {101, {0x40, 0x02}}};
    for (const auto& [dx, words] : cases) {
        SwipeActive = 1;
        SwipeStartX = 400;
        ActionButton = 0;
        POINT p{400 + dx, 300};
        g_ptTouch = p;
        OnTouchUp(0, &p);
        EXPECT_EQ(TakeWords(), words) << dx;
    }
    SwipeActive = 1;
    ActionButton = 0;
    POINT p{500, 300};
    g_ptTouch = p;
    OnTouchUp(0, &p);
    EXPECT_TRUE(TakeWords().empty()) << "exactly 100 pixels is no swipe";
    EXPECT_EQ(SwipeActive, 0u) << "the release's test ends it";
}

// A release on the radio screen: a sideways swipe across the middle seeks, a short tap on a side
// area steps; the finger's travel is measured from the touch-down to the last touch message.
TEST_F(TunerTest, RadioReleaseSwipesSeekAndSideTapsStep) {
    struct Case {
        const char* what;
        POINT down, up;
        DWORD tuneTouch, longFired;
        std::vector<BYTE> words;
    };
    const std::vector<Case> cases = {
        {"151 pixels right seeks up", {200, 250}, {351, 250}, 0, 0, {0x02, 0x0D}},
        {"151 pixels left seeks down", {400, 250}, {249, 250}, 0, 0, {0x02, 0x0E}},
        {"150 pixels is no swipe", {200, 250}, {350, 250}, 0, 0, {}},
        {"a swipe ending below the band", {200, 250}, {400, 332}, 0, 0, {}},
        {"a swipe while the scale is dragged", {200, 250}, {400, 250}, 1, 0, {}},
        {"a tap on the left side steps down", {150, 300}, {160, 300}, 0, 0, {0x02, 0x01}},
        {"a tap on the right side steps up", {750, 300}, {740, 300}, 0, 0, {0x02, 0x02}},
        {"59 pixels is still a tap", {110, 300}, {169, 300}, 0, 0, {0x02, 0x01}},
        {"60 pixels is no tap", {110, 300}, {170, 300}, 0, 0, {}},
        {"no tap after the long press", {150, 300}, {150, 300}, 0, 1, {}},
        {"the side areas end at y 387", {150, 387}, {150, 387}, 0, 0, {}},
    };
    UiMode = UI_MODE_RADIO;
    for (const Case& c : cases) {
        TouchDownPoint = c.down;
        g_ptTouch = c.up;
        TuneTouch = c.tuneTouch;
        LongPressArmed = c.longFired ? 0 : 1;
        LongPressFired = c.longFired;
        RadioTouchUp(c.up.x, c.up.y);
        EXPECT_EQ(TakeWords(), c.words) << c.what;
    }
}

TEST_F(TunerTest, RadioHomeButtonActsOnlyWhenReleasedOnIt) {
    g_RadioRects[0] = {0, 0, 80, 80};
    UiMode = UI_MODE_RADIO;
    KeptStatus[0x42] = 1;
    POINT down{40, 40}, off{40, 400};
    Down(down);
    g_ptTouch = off;
    OnTouchUp(0, &off);
    EXPECT_TRUE(TakeWords().empty());
    EXPECT_EQ(ActionButton, 1u) << "a release elsewhere leaves it";
    Down(down);
    OnTouchUp(0, &down);
    EXPECT_EQ(TakeWords(), (std::vector<BYTE>{0x08, 0x02}));
    EXPECT_EQ(ActionButton, 0u);
}

}  // namespace
}  // namespace tunertest
