// The radio's tuning maths: limits and steps per band and region, the drag, the glide.
#include <gtest/gtest.h>

#include <vector>

#include "tuning.h"

namespace {

// One tuning input and the limits expected for it. The frequency matters as well as band and
// region, because band 3 has a second, lower range that is chosen by the frequency itself.
struct LimitCase {
    BYTE band, region;
    DWORD frequency;
    int lowest, highest, step;
    bool half;
};

// GoogleTest finds this by argument lookup and uses it to name a failing row. The casts print the
// BYTE values as numbers; streamed directly they would come out as characters.
void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << "band " << int(c.band) << " region " << int(c.region) << " at " << c.frequency;
}

class Limits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(Limits, OfEveryBandAndRegion) {
    const LimitCase c = GetParam();
    const BandLimits l = TuningLimits({c.band, c.region, c.frequency});
    EXPECT_EQ(l.Lowest, c.lowest);
    EXPECT_EQ(l.Highest, c.highest);
    EXPECT_EQ(l.Step, c.step);
    EXPECT_EQ(l.HalfPixelSteps, c.half);
}

// Band 3 gets 6500..7400 in steps of 3 when the frequency lies in that range, both ends included,
// whatever the region: 7400 is still inside, while 7401 falls back to 8750..10800. Band 2 at 7000
// shows that the other FM bands do not switch. Band 9 gets the same limits as band 5 in region 3,
// so an unlisted band is treated as AM.
INSTANTIATE_TEST_SUITE_P(
    Table, Limits,
    ::testing::Values(LimitCase{1, 1, 9000, 8750, 10790, 20, false}, LimitCase{2, 1, 9000, 8750, 10790, 20, false},
                      LimitCase{3, 1, 9000, 8750, 10790, 20, false}, LimitCase{1, 2, 9000, 8750, 10800, 10, false},
                      LimitCase{1, 0, 9000, 8750, 10800, 5, true}, LimitCase{2, 4, 9000, 8750, 10800, 5, true},
                      LimitCase{3, 4, 7000, 6500, 7400, 3, true}, LimitCase{3, 1, 6500, 6500, 7400, 3, true},
                      LimitCase{3, 0, 7400, 6500, 7400, 3, true}, LimitCase{3, 4, 7401, 8750, 10800, 5, true},
                      LimitCase{2, 4, 7000, 8750, 10800, 5, true}, LimitCase{4, 1, 999, 530, 1720, 10, false},
                      LimitCase{5, 1, 999, 530, 1720, 10, false}, LimitCase{4, 2, 999, 520, 1620, 10, false},
                      LimitCase{5, 3, 999, 522, 1620, 9, true}, LimitCase{9, 0, 999, 522, 1620, 9, true}));

struct DragCase {
    const char* what;
    BYTE band, region;
    int frequency;
    int delta;   // anchor minus finger, one paint
    int shown;   // frequency after the paint
    int unused;  // pixels the anchor keeps
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.what; }

class Drag : public ::testing::TestWithParam<DragCase> {};

TEST_P(Drag, TurnsPixelsIntoSteps) {
    const DragCase c = GetParam();
    const RadioInput in{c.band, c.region, static_cast<DWORD>(c.frequency)};
    RadioTuning t{};
    t.Shown = c.frequency;
    t.Anchor = 400;
    // The anchor starts at 400 and the finger is put at 400 - delta, so a positive delta is a move
    // to the left and raises the frequency.
    EXPECT_TRUE(DragStep(&t, in, true, 400 - c.delta)) << c.what;
    EXPECT_EQ(t.Shown, c.shown) << c.what;
    // The anchor follows the finger only by the pixels that were turned into steps. For 40 px at 9
    // px a step, four steps use 36, the anchor ends at 364 with the finger at 360, and 4 px wait
    // for the next paint.
    EXPECT_EQ(t.Anchor - (400 - c.delta), c.unused) << c.what;
}

// A step costs 9 px, or 4.5 px where the limits ask for half-pixel steps. AM default with -30 px
// makes six steps of 9 kHz using 27 px: 999 - 54 = 945, with -3 left. The clamp rows overshoot on
// purpose: 10780 plus ten steps of 20 would be 10980, and the result must stop at 10790.
INSTANTIATE_TEST_SUITE_P(
    Table, Drag,
    ::testing::Values(DragCase{"FM region 1, 40 px left", 1, 1, 8750, 40, 8830, 4},
                      DragCase{"FM default, 10 px left: two 4.5-px steps", 1, 0, 10020, 10, 10030, 1},
                      DragCase{"FM region 1 clamps at the top", 1, 1, 10780, 90, 10790, 0},
                      DragCase{"FM region 2, 27 px", 2, 2, 9000, 27, 9030, 0},
                      DragCase{"FM clamps at the bottom", 1, 2, 8760, -90, 8750, 0},
                      DragCase{"AM default, 30 px right", 4, 0, 999, -30, 945, -3},
                      DragCase{"AM region 1, 9 px: one step, nothing left", 4, 1, 1000, 9, 1010, 0},
                      DragCase{"AM region 2, 17 px", 5, 2, 1000, 17, 1010, 8},
                      DragCase{"FM band 3 at 70.00 MHz, 9 px: two 30 kHz steps", 3, 4, 7000, 9, 7006, 0},
                      DragCase{"FM band 3 clamps at 74.00 MHz", 3, 4, 7390, 45, 7400, 0}));

// With the finger held still after a drag, no paint may move the frequency again: every row,
// whatever the pixels left over.
TEST(DragStill, NoRowRunsAwayWithTheFingerStill) {
    // The rows mix whole-pixel and half-pixel steps; the latter are where a remainder is hardest
    // to carry in whole pixels.
    const RadioInput rows[] = {{1, 1, 9000}, {1, 2, 9000}, {1, 0, 9000}, {3, 4, 7000},
                               {4, 1, 1000}, {4, 2, 1000}, {4, 0, 999}};
    for (const RadioInput& in : rows) {
        for (int delta = -20; delta <= 20; ++delta) {
            RadioTuning t{};
            t.Shown = static_cast<int>(in.Frequency);
            t.Anchor = 400;
            DragStep(&t, in, true, 400 - delta);
            const int settled = t.Shown;
            // The same finger position is painted again and again. The first call must leave less
            // than one step between anchor and finger, for example 2 px after a 20 px drag in
            // region 1; if it left more, the frequency would creep on with each paint.
            for (int paint = 0; paint < 20; ++paint) DragStep(&t, in, true, 400 - delta);
            EXPECT_EQ(t.Shown, settled) << "band " << int(in.Band) << " region " << int(in.Region) << " delta "
                                        << delta;
        }
    }
}

// A slow drag, one pixel a paint, covers exactly what a fast one does: no pixel is lost or used twice.
TEST(DragStill, PixelByPixelEqualsOneSweep) {
    const RadioInput rows[] = {{1, 0, 9000}, {3, 4, 7000}, {4, 1, 1000}, {4, 0, 999}, {1, 1, 9000}};
    for (const RadioInput& in : rows) {
        RadioTuning slow{}, fast{};
        slow.Shown = fast.Shown = static_cast<int>(in.Frequency);
        slow.Anchor = fast.Anchor = 400;
        // Ninety moves of one pixel against one move of 90. That distance is ten 9-px steps or
        // twenty 4.5-px steps, and no row reaches a band limit on the way (999 goes to 1179, below
        // 1620), so clamping cannot hide a lost pixel.
        for (int x = 399; x >= 310; --x) DragStep(&slow, in, true, x);
        DragStep(&fast, in, true, 310);
        EXPECT_EQ(slow.Shown, fast.Shown) << "band " << int(in.Band) << " region " << int(in.Region);
    }
}

TEST(DragStill, EndsWhenTheDragEnds) {
    RadioTuning t{};
    t.Shown = 9000;
    t.Anchor = 400;
    // A leftover from an earlier drag. With dragging false it must be cleared, and the finger 100
    // px from the anchor must not move the frequency.
    t.Delta = 7;
    EXPECT_FALSE(DragStep(&t, {1, 1, 9000}, false, 300));
    EXPECT_EQ(t.Delta, 0);
    EXPECT_EQ(t.Shown, 9000);
}

TEST(GlideTest, FromFiftyStepsBelowEndsOnTheFourteenthPaint) {
    // The jumps shrink as the glide nears its target: 180 from the start at 9310, then 70, 50, 40,
    // 40, 30, 20, 20 and five of 10.
    const std::vector<int> want = {9490, 9560, 9610, 9650, 9690, 9720, 9740, 9760, 9770, 9780, 9790, 9800, 9810};
    RadioTuning t{};
    const RadioInput in{1, 0, 9810};
    StartGlide(&t, in);
    EXPECT_EQ(t.GlideFrequency, 9310);
    std::vector<int> shown;
    int paints = 0;
    // The cap of 40 makes a glide that never finishes fail the test instead of hanging it.
    // Thirteen paints change the frequency and one returns false, which makes the fourteen
    // expected below.
    while (!t.GlideDone && paints < 40) {
        ++paints;
        if (StepGlide(&t, in)) shown.push_back(t.Shown);
    }
    EXPECT_EQ(shown, want);
    EXPECT_EQ(paints, 14);
    EXPECT_EQ(t.Shown, 9810);
}

// `start` is where the glide begins and `steps` how many glide steps lie between there and the
// tuned frequency.
struct GlideCase {
    const char* what;
    RadioInput in;
    int start;
    int steps;
};

void PrintTo(const GlideCase& c, std::ostream* os) { *os << c.what; }

class GlideStart : public ::testing::TestWithParam<GlideCase> {};

TEST_P(GlideStart, StartsBelowAndEndsOnTheTunedFrequency) {
    const GlideCase c = GetParam();
    RadioTuning t{};
    StartGlide(&t, c.in);
    EXPECT_EQ(t.GlideFrequency, c.start) << c.what;
    EXPECT_EQ(t.GlideSteps, c.steps) << c.what;
    int paints = 0;
    while (StepGlide(&t, c.in)) ASSERT_LT(++paints, 60) << c.what << ": the glide never ends";
    EXPECT_TRUE(t.GlideDone) << c.what;
    const int expected = static_cast<int>(c.in.Frequency);
    // A glide that starts at or above the tuned frequency leaves what was shown.
    if (c.steps > 0) {
        EXPECT_EQ(t.Shown, expected) << c.what;
    }
}

// A glide starts 50 steps below the target but not below the band's floor. FM glides count in
// steps of 10 even where tuning steps by 20 or 5, so 9000 would start at 8500, is held at 8750 and
// has 25 steps left. AM default counts in 9s: 999 - 450 = 549. In band 3 the floor is 7010, which
// lies above a tuned 7000, so that row has no steps at all.
INSTANTIATE_TEST_SUITE_P(Table, GlideStart,
                         ::testing::Values(GlideCase{"FM near the bottom", {1, 1, 9000}, 8750, 25},
                                           GlideCase{"FM at the bottom", {1, 1, 8750}, 8750, 0},
                                           GlideCase{"FM band 3 at 70.00 MHz in region 4", {3, 4, 7000}, 7010, 0},
                                           GlideCase{"FM band 3 at 72.00 MHz in region 4", {3, 4, 7200}, 7010, 19},
                                           GlideCase{"AM region 1", {4, 1, 1000}, 530, 47},
                                           GlideCase{"AM region 2 far up", {4, 2, 1600}, 1100, 50},
                                           GlideCase{"AM default", {5, 0, 999}, 549, 50},
                                           GlideCase{"AM default at the bottom", {5, 0, 522}, 522, 0}));

// FM band 3 at 70.00 MHz in region 4: the glide ends at once, and a drag then moves in 30 kHz
// steps within 65.00..74.00 MHz from paint to paint.
TEST(GlideTest, NarrowBandGlideEndsAndTheDragMoves) {
    const RadioInput in{3, 4, 7000};
    RadioTuning t{};
    StartGlide(&t, in);
    // A glide without steps does not set the shown frequency, so the drag's starting value is
    // given here.
    t.Shown = 7000;
    for (int paint = 0; paint < 3; ++paint) StepGlide(&t, in);
    EXPECT_TRUE(t.GlideDone);
    t.Anchor = 400;
    int x = 400;
    std::vector<int> shown;
    for (int paint = 0; paint < 4; ++paint) {
        // Called before the drag on each paint: a finished glide that still wrote the shown
        // frequency would undo the previous paint's drag.
        StepGlide(&t, in);
        x -= 9;  // two steps a paint
        DragStep(&t, in, true, x);
        shown.push_back(t.Shown);
    }
    EXPECT_EQ(shown, (std::vector<int>{7006, 7012, 7018, 7024}));
}

}  // namespace
