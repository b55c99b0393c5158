// The screen background: the animated one's frame count and when the panel counts as recently
// touched.
#include <vector>

#include "tuner_test_unit.h"

namespace tunertest {
namespace {

// The tests paint into an 800 by 480 buffer and then read the shared state the paint leaves:
// AnimFrame and BgFrameDivider for the animation, RedrawRequest for the wish to be painted again,
// and RecentTouch for the age of the last touch.
class Background : public TunerTest {
protected:
    // Filled with 0x1234 so that a pixel of 0 can only come from the paint.
    std::vector<WORD> buffer_ = std::vector<WORD>(800 * 480, 0x1234);
    void Paint() { DrawScreenBackground(buffer_.data()); }
};

TEST_F(Background, AnimatedFrameAdvancesOnEvenDividerValues) {
    g_dwSysFlags = SYSF_DYNAMIC_BG;
    AnimFrame = 0;
    BgFrameDivider = 0;
    int advances = 0;
    // Twenty-three calls are one round of the divider, 0 to 22, and twelve of those values are
    // even.
    for (int call = 0; call < 23; ++call) {
        const DWORD before = AnimFrame;
        Paint();
        if (AnimFrame != before) ++advances;
        EXPECT_EQ(RedrawRequest.load(), TRUE);
    }
    EXPECT_EQ(advances, 12);
    EXPECT_EQ(BgFrameDivider, 0u) << "22 wraps to 0";
    EXPECT_EQ(buffer_[0], 0) << "the whole screen is filled black under the frame";
}

TEST_F(Background, AFrameLeftOutOfRangeStartsAtTheBeginning) {
    g_dwSysFlags = SYSF_DYNAMIC_BG;
    // Pairs of divider and expected frame: 12 is first put to 0, then the even divider 0 moves it
    // on to 1 while the odd 1 leaves it there.
    const std::vector<std::pair<DWORD, DWORD>> cases = {{0, 1}, {1, 0}};
    for (const auto& [divider, frame] : cases) {
        AnimFrame = 12;
        BgFrameDivider = divider;
        Paint();
        EXPECT_EQ(AnimFrame, frame) << divider;
    }
    AnimFrame = 9;
    BgFrameDivider = 4;
    Paint();
    EXPECT_EQ(AnimFrame, 0u) << "9 goes round to 0";
}

TEST_F(Background, StaticPictureAsksForNothing) {
    Paint();
    EXPECT_EQ(RedrawRequest.load(), FALSE);
    EXPECT_EQ(RecentTouch.load(), 0u) << "recent touches count only over the animation";
    g_dwSysFlags = SYSF_DYNAMIC_BG;
    SideMenuOpen = 1;
    const DWORD frame = AnimFrame;
    Paint();
    EXPECT_EQ(RedrawRequest.load(), FALSE) << "the side menu shows the static picture";
    EXPECT_EQ(AnimFrame, frame);
    SideMenuOpen = 0;
    StylePanelOpen = 1;
    StyleTab = 2;
    Paint();
    EXPECT_EQ(RedrawRequest.load(), TRUE) << "the animated tab keeps the animation behind the panel";
}

TEST_F(Background, RecentTouchLastsFifteenSeconds) {
    g_dwSysFlags = SYSF_DYNAMIC_BG;
    LastTouchTick = GetTickCount() - 1000;
    Paint();
    EXPECT_EQ(RecentTouch.load(), 1u);
    // Just 1 ms past the limit; ticks that pass before the paint only make the touch older.
    LastTouchTick = GetTickCount() - 15001;
    Paint();
    EXPECT_EQ(RecentTouch.load(), 0u);
    LastTouchTick = GetTickCount();
    StylePanelOpen = 1;
    Paint();
    EXPECT_EQ(RecentTouch.load(), 0u) << "not while a panel is open";
}

}  // namespace
}  // namespace tunertest
