// The notice banner's slide, frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "status_overlay.h"

namespace {

struct Frame {
    BYTE notice;  // the notice byte of the frame
    bool drawn;
    BYTE code;
    int offset;
};

void Slide(const std::vector<Frame>& frames, BYTE shown = NOTICE_NONE, DWORD slide = 0) {
    int n = 0;
    for (const Frame& f : frames) {
        const BannerFrame got = NoticeBannerStep(f.notice, &shown, &slide);
        EXPECT_EQ(got.Drawn, f.drawn) << "frame " << n;
        if (f.drawn) {
            EXPECT_EQ(got.Code, f.code) << "frame " << n;
            EXPECT_EQ(got.Offset, f.offset) << "frame " << n;
        }
        ++n;
    }
}

constexpr BYTE NONE = NOTICE_NONE;

TEST(NoticeBanner, SlidesInOverFiveFramesAndOutOverThree) {
    Slide({{3, true, 3, 38},
           {3, true, 3, 18},
           {3, true, 3, 8},
           {3, true, 3, 3},
           {3, true, 3, 0},
           {3, true, 3, 0},
           {NONE, true, 3, 10},
           {NONE, true, 3, 30},
           {NONE, true, 3, 55},
           {NONE, false, 0, 0},
           {NONE, false, 0, 0}});
}

TEST(NoticeBanner, SameCodeAgainSlidesInAgain) {
    Slide({{5, true, 5, 38},
           {5, true, 5, 18},
           {5, true, 5, 8},
           {5, true, 5, 3},
           {5, true, 5, 0},
           {NONE, true, 5, 10},
           {NONE, true, 5, 30},
           {NONE, true, 5, 55},
           {NONE, false, 0, 0},
           {5, true, 5, 38}});
}

TEST(NoticeBanner, ANewCodeWhileDownChangesAtOnce) {
    Slide({{1, true, 1, 38},
           {1, true, 1, 18},
           {1, true, 1, 8},
           {1, true, 1, 3},
           {1, true, 1, 0},
           {2, true, 2, 0},
           {NONE, true, 2, 10}});
}

// A notice that ends while its banner comes in turns round where it is and leaves; one that comes
// back while the banner leaves slides it down again. No slide stops half way.
TEST(NoticeBanner, ACutShortSlideTurnsRound) {
    Slide({{4, true, 4, 38}, {NONE, true, 4, 55}, {NONE, false, 0, 0}});
    Slide({{4, true, 4, 38}, {4, true, 4, 18}, {NONE, true, 4, 30}, {NONE, true, 4, 55}, {NONE, false, 0, 0}});
    Slide({{4, true, 4, 38},
           {4, true, 4, 18},
           {4, true, 4, 8},
           {4, true, 4, 3},
           {NONE, true, 4, 10},
           {NONE, true, 4, 30},
           {NONE, true, 4, 55},
           {NONE, false, 0, 0}});
    Slide({{6, true, 6, 38},
           {6, true, 6, 18},
           {6, true, 6, 8},
           {6, true, 6, 3},
           {6, true, 6, 0},
           {NONE, true, 6, 10},
           {NONE, true, 6, 30},
           {6, true, 6, 18},
           {6, true, 6, 8},
           {6, true, 6, 3},
           {6, true, 6, 0}});
}

TEST(NoticeBanner, EveryStartEndsIdleWithinTenFrames) {
    // Whatever frame the notice ends on, the banner is gone within a few frames.
    for (int shownFrames = 1; shownFrames <= 6; ++shownFrames) {
        BYTE shown = NONE;
        DWORD slide = 0;
        for (int i = 0; i < shownFrames; ++i) NoticeBannerStep(7, &shown, &slide);
        int frames = 0;
        while (NoticeBannerStep(NONE, &shown, &slide).Drawn) ASSERT_LT(++frames, 10) << shownFrames;
        EXPECT_EQ(slide, 0u);
    }
}

TEST(NoticeBanner, NothingWithoutANotice) { Slide({{NONE, false, 0, 0}, {NONE, false, 0, 0}}, 2, 0); }

}  // namespace
