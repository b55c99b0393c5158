// The Tuner program on a whole unit with the real launcher: the home page's radio icon brings it
// in front with its background, top bar and status overlay; the volume bar shows and hides.
#include <gtest/gtest.h>

#include "kvrtest/picture.h"
#include "tuner_unit_run.h"

namespace tunersys {
namespace {

struct Shot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    bool Accent(int x, int y) const {  // the red theme's accent
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return rgb[i] > 200 && rgb[i + 1] < 90 && rgb[i + 2] < 90;
    }
};

constexpr const char* kAccent = "#E53935";
constexpr const char* kLight = "#ECEFF1";

TEST(TunerRadioRun, RadioIconShowsTheTunerWithItsTopBar) {
    TunerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunFromRadio(std::string("probe 400 78 ") + kAccent +
                                    " within 5000\n"  // the top bar's edge
                                    "probe 26 50 " +
                                    kLight +
                                    " tol 40 within 3000\n"  // the home sign
                                    "probe 400 401 " +
                                    kAccent + " tol 20\n");  // the preset bar's edge
    ASSERT_EQ(0, code) << u.Output();
}

TEST(TunerRadioRun, VolumeBarShowsAndHides) {
    TunerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const systest::fs::path shown = u.base() / "shown.png", hidden = u.base() / "hidden.png";
    // Level 5 shows two segments from x 185; then mute alone hides the bar and shows the sign.
    const int code = u.RunFromRadio(std::string("probe 400 78 ") + kAccent +
                                    " within 5000\n"
                                    "mode 20 09=45\n"
                                    "probe 186 235 " +
                                    kAccent +
                                    " within 3000\n"
                                    "probe 192 235 " +
                                    kAccent +
                                    "\n"
                                    "screenshot " +
                                    shown.string() +
                                    "\n"
                                    "mode 20 09=85\n"
                                    "probe 382 238 " +
                                    kLight +
                                    " within 3000\n"
                                    "screenshot " +
                                    hidden.string() + "\n");
    ASSERT_EQ(0, code) << u.Output();
    const auto a = systest::ReadPngAs<Shot>(shown), b = systest::ReadPngAs<Shot>(hidden);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->Accent(198, 235)) << "no third segment at level 5";
    EXPECT_FALSE(b->Accent(186, 235)) << "the bar is gone with the mute sign";
}

}  // namespace
}  // namespace tunersys

namespace tunersys {
namespace {

// With the animated background chosen the screen is black around the animation's frames, which
// keep coming while the radio is up; the static picture has its own colour there.
TEST(TunerRadioRun, AnimatedBackgroundRunsBehindTheRadio) {
    TunerUnit u;
    ASSERT_TRUE(u.Prepare(SYSF_DYNAMIC_BG)) << u.MakeOutput();
    // The animation keeps painting: five more frames come after the radio is up, however slowly
    // the machine runs.
    std::string script =
        "probe 400 78 #E53935 within 5000\n"
        "probe 10 300 #000000 tol 0 within 3000\n"
        "mark animating\nexpect-event mark animating within 5000\n";
    for (int i = 0; i < 5; ++i) script += "expect-event frame seq within 5000\n";
    ASSERT_EQ(0, u.RunFromRadio(script)) << u.Output();
}

TEST(TunerRadioRun, StaticBackgroundIsNotBlack) {
    TunerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const systest::fs::path shot = u.base() / "static.png";
    const int code = u.RunFromRadio("probe 400 78 #E53935 within 5000\nscreenshot " + shot.string() + "\n");
    ASSERT_EQ(0, code) << u.Output();
    const auto p = systest::ReadPngAs<Shot>(shot);
    ASSERT_TRUE(p);
    const std::size_t i = (300u * p->width + 10) * 3;
    EXPECT_GT(p->rgb[i] + p->rgb[i + 1] + p->rgb[i + 2], 0);
}

}  // namespace
}  // namespace tunersys
