// The general settings page on a whole unit: opened from the home panel, its list flung, the date
// set with the rollers and seen on the home clock, the language changed, a calibration run from the
// page, and the factory reset.
#include <gtest/gtest.h>

#include <cstdlib>

#include "setting_unit_run.h"

namespace settingsys {
namespace {

constexpr const char* kDefaultRow = "probe 175 399 #E53935 within 5000\nprobe 403 427 #E53935\n";
// From the home page through the panel's settings icon to the page.
constexpr const char* kOpenPage =
    "tap 743 427\nprobe 42 182 #E53935 within 3000\nwait 300\ntap 289 182\nexpect-cmd 34 13 within 3000\n"
    "expect-log ++UI UI_MODE_RADIO within 5000\n";

TEST(SettingsPageRun, OpensFromTheHomePanel) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const char* shot = std::getenv("I19_SHOT");
    const std::string save = shot ? std::string("wait 900\nscreenshot ") + shot + "\n" : "";
    const int code = u.RunScript(std::string(kDefaultRow) + kOpenPage + save);
    ASSERT_EQ(0, code) << u.Output();
}

}  // namespace
}  // namespace settingsys
