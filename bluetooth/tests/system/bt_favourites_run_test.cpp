// The favourites on a whole unit against the simulated module: a number stored on the favourites
// keypad is in the favourites file, and after a reboot of the unit its row dials it.
#include <gtest/gtest.h>

#include "kvrtest/unit_run.h"
#include "bt_run_scripts.h"
#include "setting_unit_run.h"

namespace btsys {
namespace {

// The favourites key, and the first row's edit key drawn in the list (the dial pad has its number
// box there).
constexpr const char* kFavouritesUp =
    "tap 300 440\n"
    "expect-cmd 08 FF within 3000\n"
    "probe 400 110 #2C333B tol 6 within 5000\n";

TEST(BluetoothFavourites, AStoredFavouriteSurvivesARebootAndItsRowDialsIt) {
    settingsys::SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunScript(std::string(kHomeUp) + kPageUp + kFavouritesUp +
                                 "tap 435 121\n"  // the first row's edit key
                                 "expect-cmd 08 FF within 3000\n"
                                 "probe 400 110 #1B1F24 tol 6 within 5000\n"  // the keypad's number box
                                 + kDial0612 +
                                 "mark store\n"
                                 "tap 585 298\n"  // store
                                 "expect-cmd 08 FF within 3000\n"
                                 "probe 400 110 #2C333B tol 6 within 5000\n"  // the list again
                                 "reboot\n"
                                 "expect-foreground \"Setting\" within 20000\n" +
                                 kHomeUp + kPageUp + kFavouritesUp +
                                 "tap 300 121\n"  // the first row
                                 "expect-log [BtModule] got fd0612\\x00 within 3000\n"
                                 "expect-log [BtModule] sent FD0612 within 3000\n"
                                 "expect-cmd 20 01 within 3000\n");
    ASSERT_EQ(0, code) << u.Output();
    const std::string file = systest::ReadAll(u.flash() / "VirodeDuzo" / "KVR" / "Skin" / "BT_FavorData.dat");
    ASSERT_EQ(file.size(), 400u);
    EXPECT_EQ(file.substr(0, 40), "0612" + std::string(36, '\0'));
    EXPECT_EQ(file.substr(40), std::string(360, '\0'));
}

}  // namespace
}  // namespace btsys
