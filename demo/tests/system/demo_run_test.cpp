// The Demo on a whole unit with the real launcher: Mode 0x19 starts it and brings it to front; its
// pictures and pauses as the panel's frame events show them; a release while it sleeps in a pause.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "demo_unit_run.h"

namespace demosys {
namespace {

// Frame 0's progress bar and background, and the bar one frame later.
constexpr const char* kStartScript =
    "expect-foreground \"Demo\" within 20000\n"
    "probe 105 385 #3C8CE6 within 5000\n"
    "probe 20 20 #0C1228\n";

TEST(DemoRun, ModeDemoBringsItToFrontWhereItPaintsAndPausesThreeSecondsAfterFrameZero) {
    DemoUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunDemo(std::string(kStartScript) + "probe 120 385 #3C8CE6 within 8000\nend\n");
    ASSERT_EQ(0, code) << u.Output();
    const std::vector<Event> log = u.Log();
    bool inFront = false;
    for (const Event& e : log) inFront = inFront || (e.kind == "foreground" && e.title == "Demo");
    EXPECT_TRUE(inFront);
    const std::vector<Event> frames = DemoFrames(log);
    ASSERT_GE(frames.size(), 2u) << u.Events();
    EXPECT_EQ(frames[0].seq + 1, frames[1].seq);
    const long long pause = frames[1].t - frames[0].t;
    EXPECT_GE(pause, 2950) << "the pause after frame 0 that follows a switch notice";
    EXPECT_LE(pause, 4500);  // room for a loaded machine; the next pass's pause is 1600
}

// The place of frame m among the pictures of one pass, with the loop-backs before it counted.
int PassIndex(int m) {
    if (m <= 140) return m;
    if (m <= 211) return m + 12;  // 129..140 again
    if (m <= 274) return m + 17;  // and 207..211
    return m + 42;                // and 250..274
}

TEST(DemoRun, OnePassLoopsBackThreeTimesAndPausesByTheFrameTable) {
    DemoUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // The unit stays up while the test reads the frames of a whole pass from the log; the fixture
    // ends it.
    ASSERT_TRUE(u.Start("expect-foreground \"Demo\" within 20000\nwait 110000\nend\n", u.BoardArgs(125)));
    // One pass is 385 pictures and about a minute of pauses; wait for frame 0 of the next pass and
    // the picture after its pause.
    std::vector<Event> frames;
    systest::WaitUntil(
        [&] {
            frames = DemoFrames(u.Log());
            return frames.size() > 2 && frames.back().seq - frames.front().seq >= 386;
        },
        std::chrono::seconds(115), [&] { return u.child().Running(); },  // a failed boot ends the board
        std::chrono::milliseconds(250));
    ASSERT_GT(frames.size(), 2u) << u.Output();
    ASSERT_GE(frames.back().seq - frames.front().seq, 386) << "the second pass did not start in time";

    std::map<long long, long long> pauses;  // picture index of the pass -> the gap after it
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        const long long gap = frames[i + 1].t - frames[i].t;
        if (gap >= 600) pauses[frames[i].seq - frames.front().seq] = gap;
    }
    std::map<long long, long long> expected = {{0, 3000}, {385, 1600}};
    for (int next : {5,   16,  25,  32,  84,  99,  105, 120, 121, 127, 147, 148,
                     153, 159, 166, 173, 182, 192, 224, 237, 248, 292, 315, 338})
        expected[PassIndex(next - 1)] = 1600;
    for (int next : {2, 7, 17, 33, 53, 79, 80, 85, 100, 106, 154, 160, 183, 197, 198, 202, 217, 218, 229, 249})
        expected[PassIndex(next - 1)] = 800;

    std::set<long long> seen, want;
    for (const auto& [index, gap] : pauses) seen.insert(index);
    for (const auto& [index, ms] : expected) want.insert(index);
    EXPECT_EQ(want, seen) << "pictures followed by a pause";
    for (const auto& [index, ms] : expected) {
        if (!pauses.count(index)) continue;
        EXPECT_GE(pauses[index], ms - 50) << "after picture " << index;
        EXPECT_LE(pauses[index], ms + 1200) << "after picture " << index;
    }
}

// The launcher waits for the drawing mutex, which the Demo holds through its pause, before it posts
// the release: the switch completes once the pause is over, and the Demo paints nothing until its
// next notice. The picture it painted before the release was posted may reach the panel after the
// switch; once the Demo is at rest (and its last show is composed) it paints nothing more.
TEST(DemoRun, AReleaseDuringThePauseCompletesAndPaintingWaitsForTheNextNotice) {
    DemoUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunDemo(std::string(kStartScript) +
                               "mode 10\n"
                               "expect-foreground \"Setting\" within 8000\n"
                               "expect-rest \"Demo\"\n"
                               "mark released\n"
                               "mode 19\n"
                               "expect-foreground \"Demo\" within 8000\n"
                               "probe 105 385 #3C8CE6 within 5000\n"
                               "probe 120 385 #3C8CE6 within 8000\n"
                               "end\n");
    ASSERT_EQ(0, code) << u.Output();
    const std::vector<Event> log = u.Log();
    const std::vector<Event> first = DemoFrames(log);
    ASSERT_FALSE(first.empty());
    long long released = -1, again = -1, front = -1;
    const long long modeHome = ScriptLineTime(log, "mode 10");
    for (const Event& e : log) {
        if (e.kind == "mark" && released < 0 && e.t >= modeHome) released = e.t;
        if (e.kind == "foreground" && e.title == "Setting" && e.t >= modeHome && front < 0) front = e.t;
    }
    again = ScriptLineTime(log, "mode 19");
    ASSERT_GT(front, 0);
    ASSERT_GT(again, 0);
    // Frame 0 and the picture painted before the release was posted, no later one.
    for (const Event& e : first) {
        if (e.t >= released) break;
        EXPECT_LE(e.seq, first.front().seq + 1) << "a picture after the release";
    }
    // The record came during the 3 s pause after frame 0: the switch had to wait for it.
    const long long releaseTook = front - modeHome;
    EXPECT_GE(releaseTook, 1000) << "the release waited for the pause";
    // At most the rest of that pause and one more frame, whose pause the release ends (the
    // launcher's skin step hands the mutex back to the frame loop before the release is posted).
    EXPECT_LE(releaseTook, 4500);
    EXPECT_TRUE(DemoFrames(log, released).size() == DemoFrames(log, again).size())
        << "no Demo picture between the release and the next notice";
    const std::vector<Event> back = DemoFrames(log, again);
    ASSERT_GE(back.size(), 2u);
    EXPECT_GE(back[1].t - back[0].t, 2950) << "the next notice restarts at frame 0 with the long pause";
}

// Home from a playing Demo, wherever in its pictures the record comes (in the long pause after
// frame 0, at its end, while it animates): the home page is on the panel within 4 s of the record.
TEST(DemoRun, AHomeRecordShowsTheHomePageWithinFourSecondsWhereverTheDemoIs) {
    const int kAfterFrameZeroMs[] = {0, 1500, 2900, 3300, 4500};
    // A red icon of the home page's first row, where the Demo shows none.
    const std::string kHomeShown = "probe 175 399 #E53935 within 4000\n";
    DemoUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    std::string script = kStartScript;
    for (const int ms : kAfterFrameZeroMs) {
        script += "wait " + std::to_string(ms) + "\nmode 10\n" + kHomeShown +
                  "mode 19\n"
                  "expect-foreground \"Demo\" within 8000\n"
                  "probe 105 385 #3C8CE6 within 5000\n";
    }
    const int code = u.Run(script + "end\n", u.BoardArgs(110));
    // How long each home page took: from the record to the line after its probe.
    std::string took;
    long long sent = -1;
    for (const Event& e : u.Log()) {
        if (e.kind != "script") continue;
        if (sent >= 0 && e.command.rfind("probe 175 399 #E53935", 0) != 0) {
            took += std::to_string(e.t - sent) + " ms ";
            sent = -1;
        }
        if (e.command == "mode 10") sent = e.t;
    }
    EXPECT_EQ(0, code) << "home pages after " << took << "\n" << u.Output();
}

}  // namespace
}  // namespace demosys
