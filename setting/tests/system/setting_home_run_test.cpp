// The Setting program on a whole unit with the real launcher: the home page at boot, its icons'
// words, the panel, dragging icons and the icon-order file across reboots, the option bit of the
// icon count, the volume overlay, the texts of another language, and the release.
#include <gtest/gtest.h>

#include "setting_unit_run.h"

namespace settingsys {
namespace {

constexpr const char* kAccent = "#E53935";  // the red theme
constexpr const char* kTile = "#2C333B";
// Closed row: slot k's centre.
std::string SlotTap(int k) { return "tap " + std::to_string(61 + 114 * k) + " 427\n"; }
// The disc icon's ring in slot 1 and the Bluetooth sign in slot 3 (at x 346) of the closed row.
constexpr const char* kDefaultRow = "probe 175 399 #E53935 within 5000\nprobe 403 427 #E53935\n";
// Setting has nothing left to do and the panel shows what it settled on: a slide, a fade or a
// record's paint is over.
constexpr const char* kAtRest = "expect-rest \"Setting\" within 10000\n";
const std::string kDefaultOrder = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9) + std::string(9, '\0');

TEST(SettingHomeRun, BootShowsTheIconRowAndTheClockDigits) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // 07:23: segments of "0" and "7" for the hour, "2" and "3" for the minutes.
    const int code = u.RunScript(std::string(kDefaultRow) +
                                 "mode 10 07=47 08=17\n"
                                 "probe 75 69 #E53935 within 5000\n"
                                 "probe 150 69 #E53935\n"
                                 "probe 235 140 #E53935\n"
                                 "probe 362 140 #E53935\n");
    ASSERT_EQ(0, code) << u.Output();
}

// The closed row's six icons: radio, disc, USB, Bluetooth, navigation, SD (slots 0 to 5). Each runs
// on a unit of its own: a tap leaves home, and the MCU's next records may reach the launcher as one
// (it sees only the last), so a chain of taps on one unit would race with the switches it causes.
class RowIcon : public ::testing::TestWithParam<int> {};

TEST_P(RowIcon, SendsItsWord) {
    const char* words[6] = {"34 01", "34 02", "34 04", "34 20", "08 10", "34 06"};
    const int k = GetParam();
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const std::string script =
        std::string(kDefaultRow) + "mark taps\n" + SlotTap(k) + "expect-cmd " + words[k] + " within 3000\nmark done\n";
    ASSERT_EQ(0, u.RunScript(script)) << u.Output();
    EXPECT_EQ(SettingCommands(u.Events(), "taps"), std::vector<std::string>{words[k]});
}

INSTANTIATE_TEST_SUITE_P(ClosedRow, RowIcon, ::testing::Values(0, 1, 2, 3, 4, 5));

TEST(SettingHomeRun, APressThatMovesToAnotherIconSendsNothing) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // A tap on the radio icon after the release: its word comes after whatever the release sent.
    const std::string script = std::string(kDefaultRow) +
                               "mark moved\ndown 175 427\nmove 240 427\nmove 289 427\nup 289 427\n" + kAtRest +
                               SlotTap(0) + "expect-cmd 34 01 within 3000\nmark done\n";
    ASSERT_EQ(0, u.RunScript(script)) << u.Output();
    EXPECT_EQ(SettingCommands(u.Events(), "moved"), std::vector<std::string>{"34 01"});
}

// The panel's second row: iPod, AV in, settings (slots 6, 7, 8).
class PanelIcon : public ::testing::TestWithParam<int> {};

TEST_P(PanelIcon, SendsItsWord) {
    const char* words[3] = {"34 11", "34 0A", "34 13"};
    const int k = GetParam();
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const std::string script = std::string(kDefaultRow) + "tap 743 427\nprobe 42 182 #E53935 within 3000\n" + kAtRest +
                               "tap " + std::to_string(61 + 114 * k) + " 182\nexpect-cmd " + words[k] +
                               " within 3000\n";
    ASSERT_EQ(0, u.RunScript(script)) << u.Output();
}

INSTANTIATE_TEST_SUITE_P(SecondRow, PanelIcon, ::testing::Values(0, 1, 2));

TEST(SettingHomeRun, PanelOpensAndCloses) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // The clock at 07:23, whose hour digit "0" has a segment at (75, 69), whatever the time of day.
    const int code = u.RunScript(std::string(kDefaultRow) +
                                 "mode 10 07=47 08=17\nprobe 75 69 #E53935 within 5000\n"
                                 "tap 743 427\nexpect-cmd 08 FF within 3000\n"
                                 "probe 42 182 #E53935 within 3000\n" +  // the iPod icon in the panel's second row
                                 kAtRest +                               // the slide has no buttons
                                 "tap 743 58\nexpect-cmd 08 FF within 3000\n"
                                 "probe 75 69 #E53935 within 3000\n"  // the clock is uncovered again
                                 "probe 175 399 #E53935\n");
    ASSERT_EQ(0, code) << u.Output();
}

TEST(SettingHomeRun, LongPressAndDragSwapsTwoIconsAndTheOrderSurvivesAReboot) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunScript(std::string(kDefaultRow) +
                                 "tap 743 427\nprobe 42 182 #E53935 within 3000\n"
                                 // The open panel's own paint: from it on, the panel takes touches.
                                 "expect-log \"++UI UI_MODE_Source\" within 3000\n"
                                 "mark drag\n"
                                 // The pause is what is tested: a finger held still, and the paint of its first
                                 // move 750 ms after the press makes it a long press (from 500 to 1000 ms).
                                 "down 61 58\nwait 750\nmove 63 58\n"
                                 "move 100 58\nmove 140 58\nmove 175 58\n"
                                 // Resting on the disc icon swaps the two: the disc's ring arrives in slot 0.
                                 "probe 61 29 #E53935 within 5000\n"
                                 "up 175 58\n"
                                 // The release ends the drag: the dragged icon's frame leaves slot 1.
                                 "probe 133 11 #101818 within 3000\n"
                                 "mark dropped\n"
                                 "reboot\nexpect-foreground \"Setting\" within 20000\n"
                                 "probe 61 399 #E53935 within 5000\n");  // the disc icon's ring now in slot 0
    ASSERT_EQ(0, code) << u.Output();
    EXPECT_TRUE(SettingCommands(u.Events(), "drag").empty()) << "a drag sends nothing";
    const std::string order = u.HomeId();
    ASSERT_EQ(order.size(), 18u);
    EXPECT_EQ(order.substr(0, 3), std::string("\x02\x01\x03", 3));
}

class CorruptHomeId : public ::testing::TestWithParam<std::string> {};

TEST_P(CorruptHomeId, ShowsTheDefaultOrderAndWritesItBack) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    u.WriteHomeId(GetParam());
    ASSERT_EQ(0, u.RunScript(std::string(kDefaultRow) + kAtRest)) << u.Output();
    EXPECT_EQ(u.HomeId(), kDefaultOrder);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorruptHomeId,
    ::testing::Values(std::string("\x02\x01", 2),                                                       // short
                      std::string("\x03\x03\x01\x02\x04\x05\x06\x07\x08", 9) + std::string(9, '\0'),    // duplicate
                      std::string("\x01\x19\x02\x03\x04\x05\x06\x07\x08", 9) + std::string(9, '\0')));  // id 25

TEST(SettingHomeRun, OptionBitChoosesNineOrEightIcons) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // Nine icons: slot 3 holds the Bluetooth icon; eight: the navigation icon, hollow at that point.
    const int code = u.RunScript(std::string(kDefaultRow) + "mode 10 23=00\nprobe 403 427 " + kTile +
                                 " within 3000\nmode 10 23=01\nprobe 403 427 " + kAccent + " within 3000\n");
    ASSERT_EQ(0, code) << u.Output();
}

TEST(SettingHomeRun, VolumeOverlayShowsLevelsMuteAndTheDisplayLevel) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const path shot5 = u.base() / "level5.png", shotMute = u.base() / "mute.png";
    const int code = u.RunScript(std::string(kDefaultRow) +
                                 "mode 10 09=45\nprobe 187 235 #E53935 within 3000\nprobe 211 235 #E53935\n"
                                 "screenshot " +
                                 shot5.string() +
                                 "\n"
                                 "mode 10 09=7F\nprobe 600 235 #E53935 within 3000\n"
                                 "mode 10 09=80\nprobe 382 238 #ECEFF1 within 3000\n"
                                 "screenshot " +
                                 shotMute.string() +
                                 "\n"
                                 "mode 10 1B=12\nprobe 400 215 #E53935 within 3000\n");
    ASSERT_EQ(0, code) << u.Output();
    const std::optional<Picture> level5 = ReadPng(shot5), mute = ReadPng(shotMute);
    ASSERT_TRUE(level5 && mute);
    auto accent = [](const Picture& p, int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 3;
        return p.rgb[i] > 200 && p.rgb[i + 1] < 90 && p.rgb[i + 2] < 90;
    };
    EXPECT_TRUE(accent(*level5, 211, 235)) << "fifth segment";
    EXPECT_FALSE(accent(*level5, 217, 235)) << "no sixth segment at level 5";
    EXPECT_GE(level5->BrightLeft(640, 205, 760, 250), 640) << "the level number";
    EXPECT_FALSE(accent(*mute, 187, 235)) << "no bar while muted";
}

int DateLeft(std::uint32_t language) {
    SettingUnit u;
    if (!u.Prepare(language)) return -2;
    const path shot = u.base() / "date.png";
    // 29 February 2012, a Wednesday.
    const int code = u.RunScript(std::string(kDefaultRow) + "mode 10 02=07 03=DC 04=02 05=1D\n" + kAtRest +
                                 "screenshot " + shot.string() + "\n");
    if (code != 0) return -3;
    const std::optional<Picture> p = ReadPng(shot);
    return p ? p->BrightLeft(0, 190, 500, 216) : -4;
}

TEST(SettingHomeRun, AnotherLanguageGivesItsOwnDateText) {
    // The date text moves left by its length: "Wednesday, 29 February" and "Среда, 29 февраля".
    const int english = DateLeft(0);
    const int russian = DateLeft(5);
    EXPECT_NEAR(english, 37, 5);
    EXPECT_NEAR(russian, 89, 5);
}

TEST(SettingHomeRun, ReleaseStopsPainting) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunScript(std::string(kDefaultRow) +
                                 // The panel's slide asks for paints of its own while the switch comes.
                                 "tap 743 427\nmode 20\nexpect-log ----Release DD_OBJECT within 5000\n"
                                 "mode 20 09=45\n" +
                                 kAtRest + "mode 20 09=46\n" + kAtRest);
    ASSERT_EQ(0, code) << u.Output();
    EXPECT_EQ(SettingFramesAfter(u.Events(), "----Release DD_OBJECT"), 0);
}

}  // namespace
}  // namespace settingsys

namespace settingsys {
namespace {

TEST(SettingVersionRun, VersionModeShowsTheVersionTextsAndItsHomeButtonGoesHome) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const path shot = u.base() / "version.png";
    const int code = u.RunScript(std::string(kDefaultRow) +
                                 "mode 16 40=41 41=42 42=43\n"
                                 "probe 200 400 #2C333B within 3000\n"  // the version box
                                 "probe 400 78 #E53935\n" +             // the title bar's edge
                                 kAtRest +
                                 "screenshot " + shot.string() +
                                 "\n"
                                 "tap 40 40\nexpect-cmd 08 02 within 3000\n" +
                                 kDefaultRow);
    ASSERT_EQ(0, code) << u.Output();
    const std::optional<Picture> p = ReadPng(shot);
    ASSERT_TRUE(p);
    // Labels at the box's left, values beside them: the MCU's "ABC", no DVD text, the Bluetooth
    // module's and the system's from the settings record.
    EXPECT_GE(p->BrightLeft(200, 154, 300, 204), 200) << "MCU Version :";
    EXPECT_GE(p->BrightLeft(330, 154, 430, 204), 330) << "the MCU version";
    EXPECT_EQ(p->BrightLeft(330, 204, 430, 254), -1) << "an empty DVD version shows blanks";
    EXPECT_GE(p->BrightLeft(330, 254, 430, 304), 330) << "the Bluetooth module's version";
    EXPECT_GE(p->BrightLeft(330, 304, 430, 354), 330) << "the system software version";
}

}  // namespace
}  // namespace settingsys
