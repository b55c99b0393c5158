// The settings pages at rest on a whole unit: once a page has drawn what the MCU's record (or a
// touch on it) brought and its slide-in, list or pop-up has come to a stop, the program paints no
// more until something new comes. A page that asked for a paint on every pass would never let the
// unit rest. (The sound field's pad, whose marker turns for as long as it is shown, an open group
// C6 list, the factory options and an open second language list paint on by design.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setting_unit_run.h"

namespace settingsys {
namespace {

struct RestCase {
    const char* name;
    // From the home page: what opens the page and the sign that it shows.
    std::string script;
};

const std::vector<RestCase> kCases = {
    // The frequency mark of the bass knob.
    {"TonePage", "mode 62 0C=01 40=0E 41=0E 42=0E 43=01 44=01 45=01\nprobe 106 231 #E53935 within 5000\n"},
    // The strip steps to the next preset; it rests once the MCU has the choice or has not taken it.
    {"TonePresetStepped",
     "mode 62 0C=01 40=0E 41=0E 42=0E 43=01 44=01 45=01\nprobe 106 231 #E53935 within 5000\n"
     "expect-rest \"Setting\" within 10000\ntap 50 445\nexpect-cmd C3 31 within 3000\n"},
    // The listening position's picture: the second cell of the upper row lit.
    {"SoundFieldPosition", "mode 66 40=02\nprobe 586 160 #842429 within 5000\n"},
    // A position cell pressed and let go: the picture stays what the MCU reports.
    {"SoundFieldPositionTapped",
     "mode 66 40=02\nprobe 586 160 #842429 within 5000\ntap 330 160\nexpect-cmd C0 40 within 3000\n"},
    // The ninth segment of the level bar.
    {"Subwoofer", "mode 65 0A=20 40=09 41=01\nprobe 247 385 #E53935 within 5000\n"},
    {"SubwooferLevelRaised",
     "mode 65 0A=20 40=09 41=01\nprobe 247 385 #E53935 within 5000\nexpect-rest \"Setting\" within 10000\n"
     "tap 437 305\nexpect-cmd C0 3A within 3000\n"},
    // The second choice lit.
    {"SoundOption", "mode 67 40=02\nprobe 338 112 #842421 within 5000\n"},
    // The mark of the first item of the upper row.
    {"AudioSetup", "mode 68\nprobe 84 112 #E53935 within 5000\n"},
    {"AudioSetupItemTapped", "mode 68\nprobe 84 112 #E53935 within 5000\ntap 252 136\nexpect-cmd C5 12 within 3000\n"},
    // The list opened on row 1 closes with the choice; the page then rests with it closed. The list
    // takes a touch once it stands open, eleven paints after the touch that opened it.
    {"GroupC6ListClosedByAChoice",
     std::string(
         "mode 69 20=01 22=01\nexpect-rest \"Setting\" within 10000\ntap 400 200\nexpect-cmd 08 FE within 3000\n") +
         PaintsAfter("open", 11) + "probe 684 108 #E53935 within 5000\ntap 631 223\nexpect-cmd C6 23 within 3000\n"},
    // The frame around the four versions.
    {"VersionPage", "mode 16\nprobe 400 111 #E53935 tol 40 within 5000\n"},
    // No card: the frame around the message.
    {"ExeListWithoutCard", "mode 63\nprobe 400 111 #E53935 tol 40 within 5000\n"},
    // The language list stands open (its red lower edge).
    {"LanguageListOpen", "mode 18\nprobe 650 453 #E53935 within 8000\n"},
};

void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class SettingPageRest : public testing::TestWithParam<RestCase> {};

TEST_P(SettingPageRest, ThePageStopsPaintingOnceNothingMoves) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunScript("probe 175 399 #E53935 within 5000\n" + GetParam().script +
                                 "expect-rest \"Setting\" within 10000\n");
    ASSERT_EQ(0, code) << u.Output();
}

INSTANTIATE_TEST_SUITE_P(Pages, SettingPageRest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RestCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace settingsys
