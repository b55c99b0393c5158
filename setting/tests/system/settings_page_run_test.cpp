// The general settings page on a whole unit: opened from the home panel, its list dragged and
// flung to its end, the date set with the rollers and the home records carrying it, the language
// changed to Russian, a calibration run from the page, and the factory reset.
#include <gtest/gtest.h>

#include <cctype>

#include "setting_unit_run.h"

namespace settingsys {
namespace {

constexpr const char* kDefaultRow = "probe 175 399 #E53935 within 5000\nprobe 403 427 #E53935\n";
// Setting has nothing left to do and the panel shows what it settled on: a slide, a fade, a
// list's glide or a record's paint is over.
const std::string kAtRest = "expect-rest \"Setting\" within 10000\n";
// From the home page through the panel's settings icon to the page; the scroll thumb at the top of
// its track shows the page stands, and at rest its rows have slid in.
const std::string kOpenPage = "tap 743 427\nprobe 42 182 #E53935 within 3000\n" + kAtRest +
                              "tap 289 182\nexpect-cmd 34 13 within 3000\nprobe 782 130 #E53935 within 5000\n" +
                              kAtRest;
// The list flung up to its last top row: the thumb at the bottom of the track.
const std::string kFlingUp = "drag 400 440 400 300 120\nprobe 782 440 #E53935 within 3000\n" + kAtRest;

// The status records the model sent, whole.
std::vector<std::vector<int>> StatusRecords(const std::string& log) {
    std::vector<std::vector<int>> out;
    for (const auto& r : systest::StatusRecords(systest::ParseEventLog(log))) out.emplace_back(r.begin(), r.end());
    return out;
}

int RightmostBright(const Picture& p, int left, int top, int right, int bottom) {
    for (int x = right - 1; x >= left; --x)
        for (int y = top; y < bottom; ++y)
            if (p.Bright(x, y)) return x;
    return -1;
}

TEST(SettingsPageRun, OpensFromTheHomePanelAndGoesBackHome) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunScript(std::string(kDefaultRow) + kOpenPage +
                                 "probe 400 78 #E53935\n"  // the title bar's edge
                                 "tap 760 40\nexpect-cmd 08 01 within 3000\n" +
                                 kDefaultRow);
    ASSERT_EQ(0, code) << u.Output();
}

TEST(SettingsPageRun, AFlingScrollsTheListToItsEndAndADragBringsItBack) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // 60 pixels in 50 ms: less than a row under the finger, the rest is the fling's.
    const int code = u.RunScript(std::string(kDefaultRow) + kOpenPage +
                                 "drag 400 420 400 360 50\nprobe 782 440 #E53935 within 3000\n" + kAtRest +
                                 // Pulled back down row by row to the first item.
                                 "drag 400 160 400 420 200\nprobe 782 130 #E53935 within 3000\n");
    ASSERT_EQ(0, code) << u.Output();
    // Neither drag was a press: no item's word went out.
    for (const std::string& w : SettingCommands(u.Events())) EXPECT_NE(w.substr(0, 2), "C0") << w;
}

// The four panels of the first group that open over the list: the choice of item 1, the language
// panel, the date and the time picker. Each paints only while it opens and when a touch or a record
// asks, so it comes to rest once open; the back button closes it, and a group button then changes
// the group (over an open panel it would only close it).
struct SubPanelCase {
    const char* Name;
    bool Scrolled;  // flung to the list's end first: rows show items 3..7
    int RowY;
    const char* Word;
};
constexpr SubPanelCase kSubPanels[] = {
    {"Choice", false, 120, "C0 10"},
    {"Language", false, 280, "C0 04"},
    {"Date", true, 360, "C0 16"},
    {"Time", true, 440, "C0 17"},
};

class SubPanelRun : public ::testing::TestWithParam<int> {};

TEST_P(SubPanelRun, ComesToRestOnceOpenAndTheBackButtonClosesIt) {
    const SubPanelCase& c = kSubPanels[GetParam()];
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunScript(std::string(kDefaultRow) + kOpenPage + (c.Scrolled ? kFlingUp : std::string()) +
                                 "tap 400 " + std::to_string(c.RowY) + "\nexpect-cmd " + c.Word + " within 3000\n" +
                                 kAtRest + "tap 760 40\nexpect-cmd 08 FF within 3000\n" + kAtRest +
                                 "tap 84 233\nexpect-cmd C0 02 within 3000\n");
    ASSERT_EQ(0, code) << u.Output();
}

INSTANTIATE_TEST_SUITE_P(FirstGroup, SubPanelRun, ::testing::Range(0, static_cast<int>(std::size(kSubPanels))),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(kSubPanels[i.param].Name); });

TEST(SettingsPageRun, DateRollerSetsTheClockThatTheHomePageShows) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunScript(std::string(kDefaultRow) + kOpenPage + kFlingUp +
                                 // Rows show items 3..7: the date is the fourth row.
                                 "tap 400 360\nexpect-cmd C0 16 within 3000\n"
                                 "probe 554 193 #ECEFF1 within 3000\n" +  // the year's up arrow
                                 kAtRest +
                                 // Two steps of the year column downward: two years back. The finger
                                 // held still asks for no paint; lifted, the column snaps and the
                                 // date and time record goes out.
                                 "down 550 280\nmove 550 320\nmove 550 362\n" + kAtRest +
                                 "up 550 362\nexpect-event cmd \"\\\"bytes\\\":\\\"C1 \" within 3000\n" + kAtRest +
                                 "tap 40 40\nexpect-cmd 08 02 within 3000\n" + kDefaultRow);
    ASSERT_EQ(0, code) << u.Output();
    const std::vector<std::string> cmds = SettingCommands(u.Events());
    const auto sent =
        std::find_if(cmds.begin(), cmds.end(), [](const std::string& c) { return c.rfind("C1 ", 0) == 0; });
    ASSERT_NE(sent, cmds.end()) << "no date and time record";
    const int setYear = std::stoi(sent->substr(3, 2), nullptr, 16) * 256 + std::stoi(sent->substr(6, 2), nullptr, 16);
    const std::vector<std::vector<int>> records = StatusRecords(u.Events());
    ASSERT_FALSE(records.empty());
    const std::vector<int>& first = records.front();
    const std::vector<int>& last = records.back();
    ASSERT_EQ(last[1], 0x10) << "the last record is the home page's";
    EXPECT_EQ(setYear, first[2] * 256 + first[3] - 2);
    EXPECT_EQ(last[2] * 256 + last[3], setYear) << "the home page shows the year the rollers set";
    EXPECT_EQ(last[4], first[4]);
}

TEST(SettingsPageRun, LanguageChangeShowsThePageInRussian) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const path english = u.base() / "english.png";
    const path russian = u.base() / "russian.png";
    const int code = u.RunScript(std::string(kDefaultRow) + kOpenPage + "screenshot " + english.string() + "\n" +
                                 "tap 400 280\nexpect-cmd C0 04 within 3000\n" + kAtRest +  // the language panel
                                 "tap 631 179\nexpect-cmd 08 FF within 3000\n" + kAtRest +  // the local language
                                 "tap 308 359\nexpect-cmd C4 05 within 3000\n" +            // Yes
                                 // The launcher has taken the record with the new language.
                                 "expect-log \"SysCommand a5a50100 done\" within 5000\n" + kAtRest + "screenshot " +
                                 russian.string() + "\n");
    ASSERT_EQ(0, code) << u.Output();
    const std::optional<Picture> before = ReadPng(english);
    const std::optional<Picture> after = ReadPng(russian);
    ASSERT_TRUE(before && after);
    // The group title: "General" in English, a longer text in Russian.
    const int wideBefore = RightmostBright(*before, 100, 14, 460, 66);
    const int wideAfter = RightmostBright(*after, 100, 14, 460, 66);
    EXPECT_GT(wideBefore, 100);
    EXPECT_GT(wideAfter, wideBefore + 40);
    const std::string sys = systest::ReadAll(u.flash() / "VirodeDuzo" / "SysData.dat");
    ASSERT_GE(sys.size(), 12u);
    EXPECT_EQ(static_cast<unsigned char>(sys[8]), 5) << "the launcher keeps the new language";
}

TEST(SettingsPageRun, CalibrationFromThePageWritesTheMarkerFile) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunScript(std::string(kDefaultRow) + kOpenPage +
                                 "tap 400 360\nexpect-cmd C0 14 within 3000\n"
                                 "calibrate 81,49 719,47 721,433 79,431 400,241 within 5000\n" +
                                 // The page answers again only once the calibration has returned.
                                 kAtRest + "tap 84 233\nexpect-cmd C0 02 within 5000\n");
    ASSERT_EQ(0, code) << u.Output();
    const std::string mark = systest::ReadAll(u.flash() / "VirodeDuzo" / "desktop.ini");
    const std::string text = "81,49 719,47 721,433 79,431 400,241";
    std::string wide;
    for (char c : text) wide += std::string{c, '\0'};
    EXPECT_EQ(mark, wide);
}

TEST(SettingsPageRun, FactoryResetRestoresTheDefaults) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare(5)) << u.MakeOutput();
    const int code = u.RunScript(std::string(kDefaultRow) + kOpenPage +
                                 // Group 2, its sixth item pulled up into the last row, the reset dialog, Yes.
                                 "tap 84 233\nexpect-cmd C0 02 within 3000\n" + kAtRest + "drag 400 440 400 300 120\n" +
                                 kAtRest + "tap 400 440\nexpect-cmd 08 FF within 3000\n" + kAtRest +
                                 "tap 308 359\nexpect-cmd C0 19 within 6000\n" + kDefaultRow);
    ASSERT_EQ(0, code) << u.Output();
    const std::string sys = systest::ReadAll(u.flash() / "VirodeDuzo" / "SysData.dat");
    ASSERT_GE(sys.size(), 0x110u);
    EXPECT_EQ(static_cast<unsigned char>(sys[8]), 0) << "English again";
    std::uint32_t flags = 0;
    std::memcpy(&flags, sys.data() + 0x10C, 4);
    EXPECT_EQ(flags & 0xFFFF0000u, 0x44000000u);
    EXPECT_FALSE(systest::fs::exists(u.flash() / "VirodeDuzo" / "desktop.ini"));
}

TEST(ExeListRun, ChosenProgramOnTheCardIsTheOneTheLauncherStarts) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    ASSERT_TRUE(systest::fs::exists(u.card() / "Navi" / "Navi.exe"));
    const int code = u.Run("expect-foreground \"Setting\" within 20000\n" + std::string(kDefaultRow) +
                               "mode 63\nexpect-log ++ ListTotal == 1 within 5000\n" + kAtRest +
                               "tap 400 120\nexpect-cmd 08 FF within 3000\n"
                               "probe 172 120 #E53935 tol 40 within 3000\n"  // the chosen row's bar
                               "tap 400 120\nexpect-cmd 08 FF within 3000\n" +
                               kAtRest +
                               "tap 308 359\nexpect-cmd 08 0B within 3000\n"  // Yes
                               // The launcher has the chosen path on disk before the Mode that starts it.
                               "expect-log \"SysCommand a5a50100 done\" within 10000\n"
                               "mode FE\nexpect-foreground \"Navi\" within 15000\nend\n",
                           {"--headless", "--timeout", "60", "--card", u.card().string()});
    ASSERT_EQ(0, code) << u.Output();
    const std::string sys = systest::ReadAll(u.flash() / "VirodeDuzo" / "SysData.dat");
    ASSERT_GE(sys.size(), 0x110u);
    std::string path;
    for (std::size_t i = 0x0C; i < 0x8C && sys[i] != 0; i += 2) path += static_cast<char>(std::tolower(sys[i]));
    EXPECT_EQ(path, "\\storage card\\navi\\navi.exe");
    std::uint32_t flags = 0;
    std::memcpy(&flags, sys.data() + 0x10C, 4);
    EXPECT_NE(flags & 0x20000000u, 0u) << "navigation enabled";
}

}  // namespace
}  // namespace settingsys
