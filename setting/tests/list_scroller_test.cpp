// The kinetic list, frame by frame: the spring back at either end and between rows, the fling's
// decay and row crossing, the drag by rows with its remainder, the hold after touch-down, the
// speed samples, and the lists whose rows never step.
#include <gtest/gtest.h>

#include <vector>

#include "list_scroller.h"
#include "setting_state.h"

namespace {

// What the list must look like after one step: its top item, the pixel offset and the speed in
// pixels per second.
struct Frame {
    DWORD Top;
    int Offset;
    int Velocity;
};

// A list released (pen up) in a given state, then stepped once per frame.
struct ReleasedCase {
    const char* Name;
    ScrollList List;
    BYTE Group;
    DWORD Count;
    DWORD Top;
    int Offset;
    int Velocity;
    std::vector<Frame> Frames;
};

// The scroller works on global state, so SetUp puts back the gesture, pen, touch points and
// speeds. Tests that loop over cases call it again for each one, or the state of one case would
// leak into the next.
class ListScroller : public ::testing::Test {
protected:
    void SetUp() override {
        ResetListGesture();
        g_bPenDown = FALSE;
        g_ptTouch = {600, 300};
        TouchDownPoint = g_ptTouch;
        TouchDelta = {0, 0};
        ListSpeed = ListSpeedPrev = 0;
        MenuGroup = 1;
    }
    // A touch-down in the list as the hooks and the page leave it.
    void TouchDown(POINT p) {
        g_bPenDown = TRUE;
        g_ptTouch = TouchDownPoint = p;
        TouchDelta = {0, 0};
        ListOffset = ListVelocity = 0;
        ListSpeed = ListSpeedPrev = 0;
        ListSettle = 0;
        g_bListDrag = 1;
    }
    void MoveTo(POINT p) {
        g_ptTouch = p;
        // The travel is measured from TouchDownPoint, which a step moves when it changes rows. A
        // later move is thus measured from the new anchor.
        TouchDelta = {p.x - TouchDownPoint.x, p.y - TouchDownPoint.y};
    }
    // The time stands still unless a test passes its own, so repeated steps close speed samples of
    // zero length and add no speed.
    void Step(ScrollList list, DWORD now = 1000) {
        KineticScrollStep(list, ListOffset, ListTop, ListCount, g_bListDrag, now);
    }
};

// At an end the offset shrinks by a tenth, rounded down, and 2 more: 30 - 3 - 2 = 25, then 25 - 2
// - 2 = 21. Between rows it shrinks by 5. A fling adds speed times step time: 50 + 800 * 43 / 1000
// = 84, which is one row of 80 and 4 pixels over. The last top is the count less 4, so eight items
// end at top 4 and nine at top 5.
TEST_F(ListScroller, ReleasedListMovesFrameByFrame) {
    const ReleasedCase cases[] = {
        {"top end springs back by a tenth and 2",
         SCROLL_SETTINGS,
         1,
         8,
         1,
         30,
         0,
         {{1, 25, 0},
          {1, 21, 0},
          {1, 17, 0},
          {1, 14, 0},
          {1, 11, 0},
          {1, 8, 0},
          {1, 6, 0},
          {1, 4, 0},
          {1, 2, 0},
          {1, 0, 0},
          {1, 0, 0}}},
        {"bottom end springs back the same way",
         SCROLL_SETTINGS,
         1,
         8,
         4,
         -30,
         0,
         {{4, -25, 0},
          {4, -21, 0},
          {4, -17, 0},
          {4, -14, 0},
          {4, -11, 0},
          {4, -8, 0},
          {4, -6, 0},
          {4, -4, 0},
          {4, -2, 0},
          {4, 0, 0}}},
        {"between rows the offset returns by 5",
         SCROLL_SETTINGS,
         1,
         8,
         2,
         30,
         0,
         {{2, 25, 0}, {2, 20, 0}, {2, 15, 0}, {2, 10, 0}, {2, 5, 0}, {2, 0, 0}}},
        {"between rows upward by 5", SCROLL_SETTINGS, 1, 8, 2, -12, 0, {{2, -7, 0}, {2, -2, 0}, {2, 0, 0}}},
        {"a fling steps one row and slows by 50", SCROLL_SETTINGS, 1, 9, 3, 50, 800, {{2, 4, 750}}},
        {"the last fling step that crosses a row keeps the row",
         SCROLL_SETTINGS,
         1,
         9,
         3,
         78,
         50,
         {{2, 0, 0}, {2, 0, 0}}},
        {"an upward fling that crosses a row keeps it", SCROLL_SETTINGS, 1, 9, 2, -78, -50, {{3, 0, 0}}},
        {"an upward fling at the bottom decays and springs back",
         SCROLL_SETTINGS,
         1,
         9,
         5,
         0,
         -1000,
         {{5, -43, -170}, {5, -50, -4}, {5, -50, 0}, {5, -43, 0}, {5, -37, 0}}},
        {"a downward fling at the top decays the same way",
         SCROLL_SETTINGS,
         1,
         9,
         1,
         0,
         1000,
         {{1, 43, 170}, {1, 50, 4}, {1, 50, 0}, {1, 43, 0}}},
        {"group 4's five items: a fling up stays on row 1",
         SCROLL_SETTINGS,
         4,
         5,
         1,
         0,
         -1000,
         {{1, -43, -170}, {1, -50, -4}, {1, -50, 0}, {1, -43, 0}}},
        {"group 3's three items: a fling down stays on row 1",
         SCROLL_SETTINGS,
         3,
         3,
         1,
         0,
         1000,
         {{1, 43, 170}, {1, 50, 4}, {1, 50, 0}}},
        {"four programs: a fling up steps no row",
         SCROLL_EXE_LIST,
         1,
         4,
         1,
         0,
         -1000,
         {{1, -43, -170}, {1, -50, -4}, {1, -50, 0}, {1, -43, 0}}},
        {"four programs: from -30 back by a tenth and 2",
         SCROLL_EXE_LIST,
         1,
         4,
         1,
         -30,
         0,
         {{1, -25, 0},
          {1, -21, 0},
          {1, -17, 0},
          {1, -14, 0},
          {1, -11, 0},
          {1, -8, 0},
          {1, -6, 0},
          {1, -4, 0},
          {1, -2, 0},
          {1, 0, 0}}},
    };
    for (const ReleasedCase& c : cases) {
        SetUp();
        MenuGroup = c.Group;
        ListCount = c.Count;
        ListTop = c.Top;
        ListOffset = c.Offset;
        ListVelocity = c.Velocity;
        // The drag distance is set to match the offset, as a real drag would have left it at the
        // release.
        ListDragDelta = c.Offset;
        // A step time of 43 ms is fixed here because the fling's travel per frame depends on it.
        ListStepMs = 43;
        for (std::size_t i = 0; i < c.Frames.size(); ++i) {
            // The step comes before the checks, so the first frame listed is the state after one
            // step and not the starting state.
            Step(c.List);
            EXPECT_EQ(ListTop, c.Frames[i].Top) << c.Name << ", frame " << i;
            EXPECT_EQ(ListOffset, c.Frames[i].Offset) << c.Name << ", frame " << i;
            EXPECT_EQ(ListVelocity, c.Frames[i].Velocity) << c.Name << ", frame " << i;
        }
    }
}

TEST_F(ListScroller, DragStepsARowAndKeepsWhatTheFingerTravelledBeyondIt) {
    ListCount = 9;
    ListTop = 1;
    TouchDown({600, 300});
    MoveTo({600, 210});  // 90 pixels up: free at once, one row and 10 pixels
    Step(SCROLL_SETTINGS);
    // 90 pixels up are one row of 80 and 10 more. The top goes up by one, the offset keeps the 10,
    // and the anchor moves from 300 to 220 so that the row isn't counted twice.
    EXPECT_EQ(ListTop, 2u);
    EXPECT_EQ(ListOffset, -10);
    EXPECT_EQ(TouchDownPoint.y, 220);
    // A paint before the next move sees the remainder, not the whole travel again.
    Step(SCROLL_SETTINGS);
    EXPECT_EQ(ListTop, 2u);
    EXPECT_EQ(ListOffset, -10);
    MoveTo({600, 205});
    Step(SCROLL_SETTINGS);
    EXPECT_EQ(ListTop, 2u);
    // Measured from the moved anchor: 205 - 220 = -15.
    EXPECT_EQ(ListOffset, -15);
    MoveTo({600, 300});  // back down past the row: 80 pixels below the new anchor
    Step(SCROLL_SETTINGS);
    // From 220 to 300 is exactly one row, so the list steps back with nothing left over.
    EXPECT_EQ(ListTop, 1u);
    EXPECT_EQ(ListOffset, 0);
}

TEST_F(ListScroller, DragThatMayNotStepPullsHalfAsFar) {
    struct Case {
        const char* Name;
        ScrollList List;
        BYTE Group;
        DWORD Count, Top;
        int Dy;
        int Offset;
        DWORD TopAfter;
    };
    // Where no step is allowed the offset is half the travel, even beyond a row's height: -100
    // gives -50 and the top stays. Where stepping is allowed the same -100 gives one row and -20.
    // Group 3 and 4 and the four programs fit on the screen, so they pull in both directions.
    const Case cases[] = {
        {"down at the top", SCROLL_SETTINGS, 1, 8, 1, 60, 30, 1},
        {"up at the last top", SCROLL_SETTINGS, 1, 8, 4, -60, -30, 4},
        {"group 3 down", SCROLL_SETTINGS, 3, 3, 1, 100, 50, 1},
        {"group 4 up past a row", SCROLL_SETTINGS, 4, 5, 1, -100, -50, 1},
        {"group 1 steps where group 4 pulls", SCROLL_SETTINGS, 1, 8, 2, -100, -20, 3},
        {"four programs up", SCROLL_EXE_LIST, 1, 4, 1, -90, -45, 1},
        {"four programs down", SCROLL_EXE_LIST, 1, 4, 1, 90, 45, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        MenuGroup = c.Group;
        ListCount = c.Count;
        ListTop = c.Top;
        TouchDown({600, 300});
        MoveTo({600, 300 + c.Dy});
        Step(c.List);
        EXPECT_EQ(ListOffset, c.Offset) << c.Name;
        EXPECT_EQ(ListTop, c.TopAfter) << c.Name;
    }
}

TEST_F(ListScroller, SmallMovesAfterTouchDownHoldTheListForSixSteps) {
    ListCount = 9;
    ListTop = 3;
    TouchDown({600, 300});
    MoveTo({600, 288});  // 12 pixels up: below the hold distance
    // The hold is counted in steps, not in time: the clock doesn't move here.
    for (int i = 0; i < 6; ++i) {
        Step(SCROLL_SETTINGS);
        EXPECT_EQ(ListOffset, 0) << "step " << i;
    }
    Step(SCROLL_SETTINGS);
    // The seventh step follows the finger with the whole 12 pixels; the travel made during the
    // hold is not lost.
    EXPECT_EQ(ListOffset, -12);

    // The second half starts afresh: a move of 20 pixels is enough to free the list on the first
    // step, without the six-step wait.
    SetUp();
    ListCount = 9;
    ListTop = 3;
    TouchDown({600, 300});
    MoveTo({600, 320});
    Step(SCROLL_SETTINGS);
    EXPECT_EQ(ListOffset, 20);
}

TEST_F(ListScroller, FlingSpeedIsTheFasterOfTwoSamplesThatAgree) {
    struct Case {
        int Dy1, Dy2;  // travel in 10 ms each
        int Velocity;
    };
    // 8 pixels in 10 ms are 800 pixels per second. Two samples in the same direction give the
    // faster one, whichever came first; 5 and then -3 point in different directions and give no
    // fling.
    const Case cases[] = {{5, -3, 0}, {5, 8, 800}, {-8, -5, -800}, {-5, -8, -800}, {8, 5, 800}};
    for (const Case& c : cases) {
        SetUp();
        ListCount = 9;
        ListTop = 3;
        TouchDown({600, 300});
        // The list starts out freed, since the small moves of these cases would otherwise be held
        // after the touch-down.
        ListSettle = 8;
        DWORD now = 1000;
        int y = 300;
        // Each sample takes two steps, one to open it and one 10 ms later to close it, so two
        // samples need four steps. The position adds up, because MoveTo takes a place and not a
        // distance.
        for (int dy : {c.Dy1, c.Dy2}) {
            Step(SCROLL_SETTINGS, now);  // opens a sample
            now += 10;
            y += dy;
            MoveTo({600, y});
            Step(SCROLL_SETTINGS, now);  // closes it
        }
        EXPECT_EQ(ListVelocity, c.Velocity) << c.Dy1 << " then " << c.Dy2;
        EXPECT_EQ(ListStepMs, 10u);
    }
}

TEST_F(ListScroller, SampleClosedInTheMillisecondItOpenedKeepsThePreviousSpeed) {
    ListCount = 9;
    ListTop = 3;
    TouchDown({600, 300});
    // A speed is set beforehand so that a kept value can be told from a computed one.
    ListSpeed = 0.5f;
    ListStepMs = 43;
    Step(SCROLL_SETTINGS, 5000);
    MoveTo({600, 310});
    // With the same time passed twice the sample lasts 0 ms. Dividing by that would give no usable
    // speed, so both the speed and the step time stay as they were.
    Step(SCROLL_SETTINGS, 5000);
    EXPECT_FLOAT_EQ(ListSpeed, 0.5f);
    EXPECT_EQ(ListStepMs, 43u);
}

TEST_F(ListScroller, ReleaseClearsTheDragAndFreesTheList) {
    ListCount = 9;
    ListTop = 3;
    TouchDown({600, 300});
    // Just the pen flag changes here; the next step has to notice it and clear the drag itself. It
    // also drops the open speed sample and sets ListSettle to 8, the value at which small moves
    // are no longer held.
    g_bPenDown = FALSE;
    Step(SCROLL_SETTINGS);
    EXPECT_EQ(g_bListDrag, 0);
    EXPECT_EQ(ListSettle, 8);
    EXPECT_EQ(g_bSpeedSample, FALSE);
}

}  // namespace
