// The device lists' movement, paint by paint.
#include <vector>

#include "bt_test_unit.h"
#include "main_state.h"

namespace bttest {
namespace {

class ListScrollTest : public BtTest {
protected:
    // A pen held at y (down at y0) for one paint.
    static void Held(int lastIndex, LONG y0, LONG y) {
        PenDown = 1;
        ListDragActive = 1;
        g_ptTouchDown.y = y0;
        g_ptTouch.y = y;
        ScrollBtList(lastIndex);
    }
    // The offsets of the next paints after the pen went up.
    static std::vector<int> Released(int lastIndex, int paints) {
        PenDown = 0;
        std::vector<int> out;
        for (int k = 0; k < paints; ++k) {
            ScrollBtList(lastIndex);
            out.push_back(ListScrollOffset);
        }
        return out;
    }
};

TEST_F(ListScrollTest, TheDragThreshold) {
    struct Case {
        int drag;
        int offset;
    };
    for (const Case c : {Case{19, 0}, Case{20, 20}, Case{-19, 0}, Case{-20, -20}}) {
        SCOPED_TRACE(c.drag);
        ListTopRow = 2;
        ListScrollOffset = 0;
        Held(9, 200, 200 + c.drag);
        EXPECT_EQ(ListScrollOffset, c.offset);
        EXPECT_EQ(ListTopRow, 2);
    }
}

TEST_F(ListScrollTest, AtTheTopTheListStretchesAndSpringsBack) {
    ListTopRow = 0;
    Held(9, 100, 200);
    Held(9, 100, 200);  // a second sample at the same place: no speed
    EXPECT_EQ(ListScrollOffset, 50);
    EXPECT_EQ(ListVelocity, 0);
    EXPECT_EQ(Released(9, 8), (std::vector<int>{33, 22, 14, 8, 4, 1, 0, 0}));
    EXPECT_EQ(ListTopRow, 0);
    EXPECT_EQ(ListDragActive, 0u);
}

TEST_F(ListScrollTest, ADragPastARowMovesTheListAndItsDownPoint) {
    ListTopRow = 2;
    ListHighlightSlot = 26;
    Held(9, 300, 210);
    EXPECT_EQ(ListTopRow, 3);
    EXPECT_EQ(ListScrollOffset, -10);
    EXPECT_EQ(g_ptTouchDown.y, 220) << "further movement counts from the new row";
    EXPECT_EQ(ListHighlightSlot, 26) << "the highlight wraps below the first row";
    Held(9, 220, 300);  // back down past a row
    EXPECT_EQ(ListTopRow, 2);
    EXPECT_EQ(ListHighlightSlot, 27);
}

TEST_F(ListScrollTest, AShortListOnlyStretches) {
    ListTopRow = 0;
    Held(4, 200, 160);
    EXPECT_EQ(ListScrollOffset, -20);
    EXPECT_EQ(ListTopRow, 0);
    Held(4, 200, 100);
    EXPECT_EQ(ListTopRow, 0);
    EXPECT_EQ(ListScrollOffset, -50);
}

TEST_F(ListScrollTest, AQuickReleaseFlingsOnce) {
    ListTopRow = 2;
    ListScrollOffset = 10;
    PenDownTick = 1000;
    PenUpTick = 1300;
    g_ptTouchDown.y = 100;
    g_ptTouch.y = 220;
    PenDown = 0;
    ScrollBtList(9);
    // 120 pixels in 300 ms is 40 hundredths a millisecond: 120 pixels on, past a row; the speed is
    // spent, so the rows then settle towards the next boundary.
    EXPECT_EQ(PenUpTick, PenDownTick) << "the swipe is taken once";
    EXPECT_EQ(ListScrollOffset, 55);
    EXPECT_EQ(ListVelocity, 0);
    EXPECT_EQ(RedrawRequest.load(), 1);
    EXPECT_EQ(Released(9, 5), (std::vector<int>{60, 65, 70, 75, 0}));
    EXPECT_EQ(ListTopRow, 1);
}

TEST_F(ListScrollTest, AnIdleListAsksForNothing) {
    PenDown = 0;
    RedrawRequest = 0;
    ScrollBtList(9);
    EXPECT_EQ(RedrawRequest.load(), 0);
}

}  // namespace
}  // namespace bttest
