// The parts of the touch hooks that serve the lists and the tone page: a touch stops a moving
// list, the tone page's release waits for its strip to rest, and the long press of its button 9.
#include "list_scroller.h"
#include "setting_test_unit.h"
#include "sound_pages.h"

namespace settingtest {
namespace {

using Words = std::vector<BYTE>;

class ToneHooks : public SettingTest {
protected:
    void SetUp() override {
        SettingTest::SetUp();
        UiMode = UI_MODE_TONE;
        for (DWORD k = 0; k < RECTS_S3; ++k) {
            const LONG x = static_cast<LONG>(80 * k);
            g_RectS3[k] = {x, 400, x + 70, 470};
        }
        // The three knobs where the page has them, their centres away from the title bar.
        const int knobX[3] = {24, 278, 534};
        for (int k = 0; k < 3; ++k) {
            SkinIcon& b = g_S3Button1[3 + k];
            b.x = knobX[k];
            b.y = 90;
            b.width = b.height = 242;
            g_S3Flash[k].x = b.x;
            g_S3Flash[k].y = b.y;
            KnobCentre[k] = {b.x + 121, b.y + 121};
        }
    }
    void Down(POINT p) {
        g_ptTouch = p;
        OnTouchDown(0, &p);
    }
    void Move(POINT p) {
        g_ptTouch = p;
        OnTouchMove(0, &p);
    }
    void Up(POINT p) {
        g_ptTouch = p;
        OnTouchUp(0, &p);
    }
};

TEST_F(ToneHooks, TouchDownStopsAMovingList) {
    ListOffset = 37;
    ListVelocity = 900;
    ListSpeed = ListSpeedPrev = 0.9f;
    ListSettle = 8;
    ListDragDelta = 37;
    Down({10, 10});
    EXPECT_EQ(ListOffset, 0);
    EXPECT_EQ(ListVelocity, 0);
    EXPECT_EQ(ListSpeed, 0.0f);
    EXPECT_EQ(ListSpeedPrev, 0.0f);
    EXPECT_EQ(ListSettle, 0);
    EXPECT_EQ(ListDragDelta, 37);  // the drag delta is the page's to reset
    EXPECT_EQ(TouchSamples.Latest.x, 10);
    EXPECT_EQ(TouchSamples.Previous.y, 10);
}

TEST_F(ToneHooks, ReleaseActsOnlyWhileTheStripRests) {
    g_RectS3[0] = g_RectS2[0];  // the tone page's title button 1 leads home
    const POINT title = CentreOf(g_RectS3[0]);
    Down(title);
    ListOffset = 12;  // the strip moved under the finger
    Up(title);
    EXPECT_TRUE(TakeWords().empty());
    Down(title);
    g_bDragging = TRUE;  // only the strip's rest counts on this page
    Up(title);
    EXPECT_EQ(TakeWords(), (Words{0x08, 0x02}));
}

TEST_F(ToneHooks, LongPressOnButtonNineSendsItsWordOnceAndTheReleaseNothing) {
    const POINT nine = CentreOf(g_RectS3[8]);
    Down(nine);
    Move(nine);
    EXPECT_TRUE(TakeWords().empty());
    EXPECT_EQ(m_Set_Betton, 0u);  // a move inside within the first second toggles the pressed look
    Move(nine);
    EXPECT_EQ(m_Set_Betton, 9u);
    TouchDownTick = GetTickCount() - 1500;
    Move(nine);
    EXPECT_EQ(TakeWords(), (Words{0xC3, 0x0F}));
    EXPECT_TRUE(g_bLongPress);
    EXPECT_TRUE(g_bLongPressSent);
    Move(nine);
    Up(nine);
    EXPECT_TRUE(TakeWords().empty());
}

TEST_F(ToneHooks, LongPressWithTheFingerOffTheButtonSendsNothing) {
    const POINT nine = CentreOf(g_RectS3[8]);
    Down(nine);
    TouchDownTick = GetTickCount() - 1500;
    Move({nine.x, 200});
    EXPECT_TRUE(g_bLongPress);
    EXPECT_FALSE(g_bLongPressSent);
    EXPECT_TRUE(TakeWords().empty());
}

TEST_F(ToneHooks, ReleaseClearsTheKnobsAndRecordsTheLastX) {
    KnobTracking[0] = KnobTracking[2] = TRUE;
    Down({100, 100});
    Up({140, 100});
    for (BOOL k : KnobTracking) EXPECT_FALSE(k);
    EXPECT_EQ(TouchSamples.Latest.x, 140);
}

}  // namespace
}  // namespace settingtest
