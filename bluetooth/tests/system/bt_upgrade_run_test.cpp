// The module upgrade on a whole unit: the MCU shows the upgrade page, the program sends the card's
// ".dfu" file to the simulated module, which comes back in text mode with the image's version;
// after a fault, a missing file or a card pulled mid-upgrade the text link is back and the unit
// still switches Modes.
#include <gtest/gtest.h>

#include "bt_run_scripts.h"
#include "setting_unit_run.h"

namespace btsys {
namespace {

using settingsys::SettingUnit;

// The Bluetooth Mode with the upgrade page selected.
constexpr const char* kUpgradePage =
    "mode 50 40=04\n"
    "expect-foreground \"Bluetooth\" within 10000\n";
// The text link is back: an incoming call reaches the program; and the unit still switches Modes.
constexpr const char* kCallReaches =
    "expect-log module link started again within 10000\n"
    "bt call-in 0612345678 \"Anna\"\n"
    "expect-cmd 20 01 within 10000\n";
constexpr const char* kModes =
    "mode 16\n"
    "expect-foreground \"Setting\" within 10000\n";
const std::string kLinkBack = std::string(kCallReaches) + kModes;

std::string Firmware() {
    std::string image = "KVR-BT-3.0\n";
    std::uint32_t x = 99;
    while (image.size() < 2 * 1080 + 300) {
        x = x * 1103515245u + 12345u;
        image += static_cast<char>(x >> 16);
    }
    return image + std::string(16, '\x7E');
}

class UpgradeUnit : public SettingUnit {
public:
    bool PrepareCard(bool withFile) {
        if (!Prepare()) return false;
        const systest::fs::path folder = card() / "5830@@BT";
        systest::fs::create_directories(folder);
        if (withFile) std::ofstream(folder / "FW.dfu", std::ios::binary) << Firmware();
        return true;
    }
    int RunUpgrade(const std::string& body) {
        return Run("expect-foreground \"Setting\" within 20000\n" + std::string(kHomeUp) + body + "end\n",
                   {"--headless", "--timeout", "85", "--card", card().string()});
    }
};

TEST(BluetoothUpgrade, TheCardsFileUpgradesTheModuleToItsVersion) {
    UpgradeUnit u;
    ASSERT_TRUE(u.PrepareCard(true)) << u.MakeOutput();
    const int code = u.RunUpgrade(std::string(kUpgradePage) +
                                  "expect-log [BtModule] got du within 10000\n"
                                  "expect-log [BtModule] dfu link up in upgrade mode within 15000\n"
                                  "expect-log [BtModule] dfu image 2460 bytes within 20000\n"
                                  "expect-log [BtModule] dfu text mode version KVR-BT-3.0 within 20000\n"
                                  "expect-log [BtModule] sent SFKVR-BT-3.0 within 5000\n"
                                  "expect-log Device Upgrade Completed within 10000\n"
                                  "expect-cmd F2 within 10000\n"
                                  // The bar full in the red theme's colour, to its right end.
                                  "probe 590 307 #FF0400 within 5000\n"
                                  "screenshot " +
                                  (u.base() / "done.png").string() + "\n" + kLinkBack);
    ASSERT_EQ(0, code) << u.Output();
    // After the upgrade the program asks the module's version on the text link again.
    const std::string log = u.Events();
    const std::size_t done = log.find("Device Upgrade Completed");
    ASSERT_NE(done, std::string::npos);
    const std::size_t asked = log.find("[BtModule] got qf", done);
    ASSERT_NE(asked, std::string::npos) << "no version query after the upgrade";
    EXPECT_NE(log.find("[BtModule] sent SFKVR-BT-3.0", asked), std::string::npos);
}

TEST(BluetoothUpgrade, AFaultEndsTheUpgradeWithItsCodeAndTheLinkComesBack) {
    UpgradeUnit u;
    ASSERT_TRUE(u.PrepareCard(true)) << u.MakeOutput();
    const int code = u.RunUpgrade(std::string("bt dfu status 10\n") + kUpgradePage +
                                  "expect-log Error occurs during DFU Progressing within 30000\n"
                                  "expect-log Error Code is 0xc2a within 2000\n" +
                                  kCallReaches +
                                  // The page shows the result (the U's stem, left of any "NN%").
                                  "probe 343 246 #FFFFFF tol 24 within 5000\n"
                                  // A failure shows no bar: its track stays dark from its start.
                                  "probe 200 307 #1B1F24 tol 24 within 5000\n"
                                  "screenshot " +
                                  (u.base() / "failed.png").string() + "\n" + kModes);
    ASSERT_EQ(0, code) << u.Output();
    const auto shot = settingsys::ReadPng(u.base() / "failed.png");
    ASSERT_TRUE(shot.has_value());
    // "Upgrade failed" reaches much further left in the centred box than any "NN%" would.
    EXPECT_LT(shot->BrightLeft(300, 258, 500, 282), 370) << "the failure's text in the percentage's place";
    EXPECT_EQ(u.Events().find("\"bytes\":\"F2\""), std::string::npos) << "no success word after a failure";
}

TEST(BluetoothUpgrade, WithoutAFileTheUpgradeEndsAndTheModuleIsLeftAlone) {
    UpgradeUnit u;
    ASSERT_TRUE(u.PrepareCard(false)) << u.MakeOutput();
    const int code =
        u.RunUpgrade(std::string(kUpgradePage) + "expect-log No upgrade file within 15000\n" + kCallReaches +
                     // The page shows the result, whose text starts left of where any
                     // "NN%" would (the N's stem), before it is looked at.
                     "probe 340 250 #FFFFFF tol 24 within 5000\n"
                     "screenshot " +
                     (u.base() / "nofile.png").string() + "\n" + kModes);
    ASSERT_EQ(0, code) << u.Output();
    const auto shot = settingsys::ReadPng(u.base() / "nofile.png");
    ASSERT_TRUE(shot.has_value());
    EXPECT_LT(shot->BrightLeft(300, 258, 500, 282), 370) << "the missing file's text in the percentage's place";
    EXPECT_EQ(u.Events().find("[BtModule] got du"), std::string::npos) << "the module was not switched";
}

TEST(BluetoothUpgrade, ACardPulledMidUpgradeLeavesTheImageReadAlready) {
    UpgradeUnit u;
    ASSERT_TRUE(u.PrepareCard(true)) << u.MakeOutput();
    const int code = u.RunUpgrade(std::string(kUpgradePage) +
                                  "expect-log [BtModule] dfu block 0 within 20000\n"
                                  "card remove\n"
                                  "expect-log Device Upgrade Completed within 30000\n"
                                  "expect-cmd F2 within 10000\n" +
                                  kLinkBack);
    ASSERT_EQ(0, code) << u.Output();
}

}  // namespace
}  // namespace btsys
