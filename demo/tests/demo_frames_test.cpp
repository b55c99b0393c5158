// The animation's walk: the pause after each frame, the three loop-backs of every pass, and the
// frame pictures named by the layout.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "demo.h"
#include "demo_unit.h"

namespace {

// Checks the frame walk without painting or sleeping. WalkOnePass feeds each DemoAdvanceFrame
// result into the next call and records frame and pause, so that whole passes can be counted and
// summed. Other cases make single steps at a chosen frame and stage, and the last one reads the
// picture names out of the layout.
struct Shown {
    int Frame;
    DWORD PauseMs;
};

// One pass as PaintDemo walks it: from frame 0 until the counter runs past the last frame.
std::vector<Shown> WalkOnePass(bool firstPause) {
    std::vector<Shown> pass;
    int n = 0, stage = 0;
    // A pass takes 385 steps; the cap ends the walk if a loop-back never moves its stage on.
    while (n < DEMO_FRAME_COUNT && pass.size() < 1000) {
        const DemoFrameStep s = DemoAdvanceFrame(n, stage, firstPause);
        pass.push_back({n, s.PauseMs});
        // The flag is the caller's to clear, as PaintAnimation does with g_bFirstPause.
        if (s.FirstPauseUsed) firstPause = false;
        n = s.Next;
        stage = s.Stage;
    }
    return pass;
}

TEST(DemoFrames, OnePassShowsEveryFrameOnceAndTheThreeLoopBacksTwice) {
    const std::vector<Shown> pass = WalkOnePass(true);
    // 343 frames plus the repeats: 12 from 129 to 140, 5 from 207 to 211 and 25 from 250 to 274.
    ASSERT_EQ(385u, pass.size());
    std::map<int, int> times;
    for (const Shown& s : pass) ++times[s.Frame];
    for (int n = 0; n < DEMO_FRAME_COUNT; ++n) {
        const bool twice = (n >= 129 && n <= 140) || (n >= 207 && n <= 211) || (n >= 250 && n <= 274);
        // A frame the walk skipped reads as 0 here, since the map adds a missing key with a zero
        // count.
        EXPECT_EQ(twice ? 2 : 1, times[n]) << "frame " << n;
    }
    // The order around each loop-back: the last frame before it, then the frame it goes back to.
    const std::pair<int, int> kJumps[] = {{140, 129}, {211, 207}, {274, 250}};
    for (const auto& [from, to] : kJumps) {
        bool found = false;
        for (std::size_t i = 0; i + 1 < pass.size(); ++i)
            if (pass[i].Frame == from && pass[i + 1].Frame == to) found = true;
        EXPECT_TRUE(found) << from << " -> " << to;
    }
    EXPECT_EQ(342, pass.back().Frame);
}

TEST(DemoFrames, PausesByTheNumberOfTheNextFrame) {
    struct Case {
        int Shown;
        DWORD PauseMs;
    };
    // Frame 140 cannot stand here: at stage 0 it goes back to 129, and the loop below expects the
    // number plus one.
    static const Case kCases[] = {
        {4, 1600}, {15, 1600}, {120, 1600}, {126, 1600}, {247, 1600}, {291, 1600}, {337, 1600},
        {1, 800},  {6, 800},   {78, 800},   {79, 800},   {201, 800},  {248, 800},  {2, 0},
        {3, 0},    {128, 0},   {139, 0},    {273, 0},    {341, 0},    {342, 0},
    };
    for (const Case& c : kCases) {
        const DemoFrameStep s = DemoAdvanceFrame(c.Shown, 0, false);
        EXPECT_EQ(c.PauseMs, s.PauseMs) << "after frame " << c.Shown;
        EXPECT_EQ(c.Shown + 1, s.Next) << "after frame " << c.Shown;
    }
    const std::vector<Shown> pass = WalkOnePass(false);
    DWORD total = 0;
    int pauses = 0;
    for (const Shown& s : pass) {
        total += s.PauseMs;
        pauses += s.PauseMs != 0;
    }
    EXPECT_EQ(45, pauses) << "the loop-backs repeat no frame that pauses";
    // The long ones are the 24 table entries and the pause after frame 0, which is an ordinary
    // long one because the first-pause flag is off.
    EXPECT_EQ(25u * 1600 + 20u * 800, total);
}

TEST(DemoFrames, TheFirstPauseIsLongOnlyOnceAfterASwitchNotice) {
    const DemoFrameStep first = DemoAdvanceFrame(0, 0, true);
    EXPECT_EQ(DEMO_FIRST_PAUSE_MS, first.PauseMs);
    EXPECT_TRUE(first.FirstPauseUsed);
    const DemoFrameStep later = DemoAdvanceFrame(0, 0, false);
    EXPECT_EQ(DEMO_LONG_PAUSE_MS, later.PauseMs);
    EXPECT_FALSE(later.FirstPauseUsed);
    // Another frame leaves the flag for frame 0.
    EXPECT_FALSE(DemoAdvanceFrame(4, 0, true).FirstPauseUsed);
}

TEST(DemoFrames, ALoopBackRunsOnlyAtItsOwnStage) {
    struct Case {
        int Shown;
        int Stage;
        int Next;
        int NextStage;
    };
    // Stage 3 is what the third loop-back leaves; it matches no entry, so 140 then goes on to 141.
    static const Case kCases[] = {
        {140, 0, 129, 1}, {140, 1, 141, 1}, {140, 3, 141, 3}, {211, 1, 207, 2}, {211, 0, 212, 0},
        {211, 2, 212, 2}, {274, 2, 250, 3}, {274, 3, 275, 3}, {274, 1, 275, 1},
    };
    for (const Case& c : kCases) {
        const DemoFrameStep s = DemoAdvanceFrame(c.Shown, c.Stage, false);
        EXPECT_EQ(c.Next, s.Next) << c.Shown << " at stage " << c.Stage;
        EXPECT_EQ(c.NextStage, s.Stage) << c.Shown << " at stage " << c.Stage;
        EXPECT_EQ(0u, s.PauseMs);
    }
}

TEST(DemoFrames, TheLayoutNamesEveryFrameSixToARecord) {
    demotest::ResetDemo();
    // 5 and 6 lie on either side of a record boundary, and 342 is the last frame, Name0 of record
    // 57.
    for (int n : {0, 5, 6, 129, 341, 342}) {
        char expected[24];
        std::snprintf(expected, sizeof expected, "demo_%03d", n);
        const WCHAR* name = DemoFrameName(n);
        ASSERT_NE(nullptr, name) << n;
        // The name is 8 characters, "demo_" and three digits, widened one by one to compare with
        // the layout's 16-bit text.
        EXPECT_EQ(std::u16string(expected, expected + 8), std::u16string(name)) << n;
    }
    EXPECT_EQ(nullptr, DemoFrameName(DEMO_FRAME_COUNT));
    EXPECT_EQ(nullptr, DemoFrameName(-1));
    EXPECT_EQ(std::u16string(u"demo_btn"), DemoButtonImage[0].Name);
}

}  // namespace
