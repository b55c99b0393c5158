// The touch hooks: a touch opens the panel while the animation plays; a panel button acts only
// when it is released where it was pressed; buttons 1 and 2 close the window.
#include <gtest/gtest.h>

#include "demo.h"
#include "demo_unit.h"

namespace {

class DemoTouch : public ::testing::Test {
protected:
    void SetUp() override {
        demotest::ResetDemo();
        MSG msg;
        // Empty the queue first, or a WM_CLOSE left by an earlier test would be counted by
        // CloseWasPosted in this one.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // k counts from 1. Half of the 114 x 56 button is added to its corner, so one at 222, 308
    // gives 279, 336.
    POINT Centre(int k) const { return {DemoButtons[k - 1].x + 57, DemoButtons[k - 1].y + 28}; }
    void Down(POINT pt) {
        g_ptTouch = pt;
        OnTouchDown(0, &pt);
    }
    void Up(POINT pt) {
        g_ptTouch = pt;
        OnTouchUp(0, &pt);
    }
    // Reads the queue to its end even after a close is found, so the next case in a loop starts
    // with none pending.
    bool CloseWasPosted() {
        MSG msg;
        bool close = false;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) close = close || msg.message == WM_CLOSE;
        return close;
    }
};

TEST_F(DemoTouch, ATouchOnAButtonsPlaceWhileTheAnimationPlaysOnlyOpensThePanel) {
    Down(Centre(1));
    EXPECT_EQ(1, g_nDemoHighlight);
    Up(Centre(1));
    EXPECT_EQ(1, g_bDemoPanel);
    EXPECT_EQ(0, g_nDemoPressed);
    EXPECT_EQ(0, g_nDemoHighlight);
    EXPECT_FALSE(CloseWasPosted());
}

TEST_F(DemoTouch, PanelButtonsActWhenReleasedWhereTheyWerePressed) {
    struct Case {
        int down;  // button, 0 outside every button
        int up;
        int panelAfter;
        bool closes;
    };
    // In {2, 1, 1, false} the press moves between two closing buttons: the panel stays open and no
    // close is posted. {0, 3, 1, false} shows that a release on button 3 needs its press there
    // too.
    static const Case kCases[] = {
        {3, 3, 0, false}, {1, 1, 1, true},  {2, 2, 1, true},  {2, 1, 1, false},
        {1, 3, 1, false}, {0, 0, 1, false}, {0, 3, 1, false},
    };
    for (const Case& c : kCases) {
        // The case {3, 3} closes the panel, so each case has to open it again.
        g_bDemoPanel = 1;
        const POINT outside{20, 20};
        Down(c.down ? Centre(c.down) : outside);
        EXPECT_EQ(c.down, g_nDemoHighlight) << c.down << " -> " << c.up;
        Up(c.up ? Centre(c.up) : outside);
        EXPECT_EQ(c.panelAfter, g_bDemoPanel) << c.down << " -> " << c.up;
        EXPECT_EQ(c.closes, CloseWasPosted()) << c.down << " -> " << c.up;
        EXPECT_EQ(0, g_nDemoPressed);
        EXPECT_EQ(0, g_nDemoHighlight);
    }
}

TEST_F(DemoTouch, AMoveChangesNothing) {
    g_bDemoPanel = 1;
    Down(Centre(2));
    POINT pt = Centre(3);
    g_ptTouch = pt;
    OnTouchMove(0, &pt);
    EXPECT_EQ(2, g_nDemoPressed);
    EXPECT_EQ(2, g_nDemoHighlight);
    EXPECT_EQ(1, g_bDemoPanel);
}

}  // namespace
