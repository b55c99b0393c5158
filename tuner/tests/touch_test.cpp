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
    const std::vector<std::pair<int, DWORD>> cases = {{-101, 98}, {101, 97}};
    for (const auto& [dx, id] : cases) {
        SwipeActive = 1;
        SwipeStartX = 400;
        ActionButton = 0;
        POINT p{400 + dx, 300};
        OnTouchUp(0, &p);
        EXPECT_EQ(ActionButton, id) << dx;
    }
    SwipeActive = 1;
    ActionButton = 0;
    POINT p{500, 300};
    OnTouchUp(0, &p);
    EXPECT_EQ(ActionButton, 0u);
    EXPECT_EQ(SwipeActive, 1u) << "left for the touch-up action to clear";
}

TEST_F(TunerTest, RadioSwipeSeeksAndTapsStep) {
    UiMode = UI_MODE_RADIO;
    TouchDownPoint = {200, 250};
    RadioTouchUp(400, 250);
    EXPECT_EQ(TakeWords(), (std::vector<BYTE>{0x02, 0x0D}));
    RadioTouchUp(10, 250);
    EXPECT_EQ(TakeWords(), (std::vector<BYTE>{0x02, 0x0E}));
    TouchDownPoint = {150, 300};
    TapZoneTouch = 1;
    RadioTouchUp(160, 300);
    EXPECT_EQ(TakeWords(), (std::vector<BYTE>{0x02, 0x01}));
    TouchDownPoint = {750, 300};
    RadioTouchUp(740, 300);
    EXPECT_EQ(TakeWords(), (std::vector<BYTE>{0x02, 0x02}));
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
