// The radio screen on a whole unit with the board playing the MCU: a swipe seeks to the next
// station, a held preset stores the frequency and a tap recalls it after a reboot, a drag of the
// scale sends the tune word, and the style panel changes the colour theme of every program.
#include <gtest/gtest.h>

#include "kvrtest/picture.h"
#include "tuner_unit_run.h"

namespace tunersys {
namespace {

// The current preset's key is lit, the others are not; the side buttons stand at their places
// once the frequency panel has opened.
constexpr const char* kLit = "#8C3031 tol 24";
constexpr const char* kUnlit = "#212C31 tol 24";
constexpr const char* kPanelOpen = "probe 100 285 #212C39 tol 16 within 5000\n";
std::string PresetProbe(int preset, const char* look) {
    return "probe " + std::to_string(20 + 131 * (preset - 1)) + " 415 " + look + " within 5000\n";
}
// Where the station's name stands.
constexpr int kNameArea[4] = {240, 185, 560, 275};
constexpr int kPreset4Text[4] = {420, 425, 520, 455};

TEST(TunerRadioScreen, ASwipeSeeksToTheNextStationAndBack) {
    TunerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const systest::fs::path first = u.base() / "first.png", next = u.base() / "next.png", back = u.base() / "back.png";
    const int code = u.RunFromRadio(PresetProbe(1, kLit) + kPanelOpen + kSettled + "screenshot " + first.string() +
                                    "\n" + "drag 250 260 560 260 300\nexpect-cmd 02 0D within 3000\n" +
                                    PresetProbe(2, kLit) + PresetProbe(1, kUnlit) + kSettled + "screenshot " +
                                    next.string() + "\n" + "drag 560 260 250 260 300\nexpect-cmd 02 0E within 3000\n" +
                                    PresetProbe(1, kLit) + kSettled + "screenshot " + back.string() + "\n");
    ASSERT_EQ(0, code) << u.Output();
    const auto a = systest::ReadPng(first), b = systest::ReadPng(next), c = systest::ReadPng(back);
    ASSERT_TRUE(a && b && c);
    EXPECT_GT(a->Differences(*b, kNameArea), 500) << "the next station's name shows";
    EXPECT_EQ(a->Differences(*c, kNameArea), 0) << "the first station's name is back";
}

TEST(TunerRadioScreen, AHeldPresetStoresTheFrequencyAndATapRecallsItAfterAReboot) {
    TunerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const systest::fs::path before = u.base() / "before.png", after = u.base() / "after.png";
    // A tap on the right side steps off the station; preset 4 is held past the long press (the
    // finger's time on the key is what the Tuner measures).
    const int code = u.RunFromRadio(
        PresetProbe(1, kLit) + kPanelOpen + kSettled + "screenshot " + before.string() + "\n" +
        "tap 750 300\nexpect-cmd 02 02 within 3000\n" + PresetProbe(1, kUnlit) +
        "down 460 440\nwait 1200\nmove 462 440\nexpect-cmd 02 19 within 3000\nup 462 440\n" + PresetProbe(4, kLit) +
        "reboot\nexpect-foreground \"Setting\" within 20000\nprobe 175 399 #E53935 within 5000\n"
        "tap 61 427\nexpect-cmd 34 01 within 3000\nexpect-foreground \"Tuner\" within 10000\n" +
        kPanelOpen + "tap 70 440\nexpect-cmd 02 10 within 3000\n" + PresetProbe(1, kLit) +
        "tap 460 440\nexpect-cmd 02 13 within 3000\n" + PresetProbe(4, kLit) + PresetProbe(1, kUnlit) + kSettled +
        "screenshot " + after.string() + "\n");
    ASSERT_EQ(0, code) << u.Output();
    const auto a = systest::ReadPng(before), b = systest::ReadPng(after);
    ASSERT_TRUE(a && b);
    EXPECT_GT(a->Differences(*b, kPreset4Text), 100) << "preset 4 shows the stored frequency";
}

TEST(TunerRadioScreen, ADragOfTheScaleSendsTheTuneWord) {
    TunerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // 270 pixels to the left in the default region: 60 steps of 50 kHz up from 88.10 MHz. A paint
    // turns the finger's moves into steps: the finger lifts once the Tuner, at rest, has taken the
    // last one.
    std::string moves;
    for (int x = 590; x >= 330; x -= 10) moves += "move " + std::to_string(x) + " 340\n";
    const int code =
        u.RunFromRadio(PresetProbe(1, kLit) + kPanelOpen + "down 600 340\n" + moves +
                       "expect-rest \"Tuner\"\nup 330 340\nexpect-cmd 12 23 96 within 3000\n" + PresetProbe(1, kUnlit));
    ASSERT_EQ(0, code) << u.Output();
}

TEST(TunerRadioScreen, TheStylePanelChangesTheColourTheme) {
    TunerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // The menu key opens the side menu, its second row the style panel; on its theme tab the
    // second swatch is the blue theme. The launcher reloads every program's images in blue.
    const int code = u.RunFromRadio(std::string(kPanelOpen) +
                                    "tap 680 40\nexpect-cmd 02 07 within 3000\n"
                                    "probe 482 200 #E53935 tol 24 within 3000\n"
                                    "tap 600 284\nexpect-cmd 08 FF within 3000\n"
                                    "tap 90 295\nexpect-cmd 08 FF within 3000\n"
                                    "tap 315 295\nexpect-cmd 08 FF within 3000\n"
                                    "probe 400 78 #1E88E5 within 10000\n"
                                    "probe 397 173 #1E88E5 tol 40 within 3000\n"
                                    "probe 397 173 #1B1F24 tol 24 within 8000\n"
                                    "tap 40 40\nexpect-cmd 08 02 within 3000\n"
                                    "expect-foreground \"Setting\" within 10000\n"
                                    "probe 175 399 #1E88E5 within 5000\n");
    ASSERT_EQ(0, code) << u.Output();
}

}  // namespace
}  // namespace tunersys
