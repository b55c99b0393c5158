// Upgrades through the Tuner on a whole unit: the MCU model asks for the file on the card block
// by block, the Tuner answers on "IRC1:", and the model ends holding the file's bytes; started by
// the board's script or by Yes on the upgrade menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tuner_unit_run.h"

namespace tunersys {
namespace {

void PutFile(const systest::fs::path& file, std::size_t size) {
    systest::fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>((i * 31 + 7) & 0xFF));
}

struct UpgradeCase {
    const char* kind;
    const char* path;
    std::size_t size;
};

void PrintTo(const UpgradeCase& c, std::ostream* os) { *os << c.kind << " " << c.path; }

class UpgradeRun : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(UpgradeRun, TheModelReceivesTheWholeFile) {
    const UpgradeCase c = GetParam();
    TunerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    PutFile(u.card() / c.path, c.size);
    const int code = u.RunFromRadio(
        "probe 400 78 #E53935 within 5000\n"
        "card insert " +
        u.card().string() + "\n" + "upgrade " + c.kind + " " + c.path +
        " within 60000\n"
        // the progress screen: its panel, and the bar filled to its end
        "probe 397 173 #E53935 tol 40 within 5000\n"
        "probe 600 342 #F80400 tol 24 within 5000\n");
    ASSERT_EQ(0, code) << u.Output();
    const std::string events = u.Events();
    EXPECT_NE(events.find("\"upgrade\":\"" + std::string(c.kind) + "\",\"ok\":true"), std::string::npos);
    EXPECT_NE(events.find("holds the file's " + std::to_string(c.size) + " bytes"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, UpgradeRun,
                         ::testing::Values(UpgradeCase{"mcu", "5830@@MCU/firmware.bin", 5000},
                                           UpgradeCase{"module", "5830@@BT/module.dfu", 3001}));

// The menu's rows and its question's Yes.
struct MenuCase {
    const char* kind;
    int rowY;
    const char* word;  // what Yes sends
    const char* path;
    std::size_t size;
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.kind; }

// Both files on the card, so that the upgrade chosen is the one that runs.
std::string ConfirmOnTheMenu(TunerUnit& u, const MenuCase& c) {
    return "probe 400 78 #E53935 within 5000\ncard insert " + u.card().string() +
           "\nmode FD\n"
           "probe 400 160 #4A5563 tol 16 within 5000\n"
           "tap 400 " +
           std::to_string(c.rowY) +
           "\nexpect-cmd 08 FF within 3000\n"
           "tap 300 347\nexpect-cmd " +
           c.word + " within 3000\n";
}

class UpgradeFromTheMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(UpgradeFromTheMenu, YesRunsTheChosenUpgradeToTheEnd) {
    const MenuCase c = GetParam();
    TunerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    PutFile(u.card() / "5830@@MCU" / "firmware.bin", 5000);
    PutFile(u.card() / "5830@@BT" / "module.dfu", 3001);
    const int code = u.RunFromRadio(ConfirmOnTheMenu(u, c) +
                                    "upgrade wait within 60000\n"
                                    // the progress screen's bar filled to its end
                                    "probe 600 342 #F80400 tol 24 within 5000\n");
    ASSERT_EQ(0, code) << u.Output();
    const std::string events = u.Events();
    EXPECT_NE(events.find("\"upgrade\":\"" + std::string(c.kind) + "\",\"ok\":true"), std::string::npos);
    EXPECT_NE(events.find("holds the file's " + std::to_string(c.size) + " bytes"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Rows, UpgradeFromTheMenu,
                         ::testing::Values(MenuCase{"mcu", 122, "69 02", "5830@@MCU/firmware.bin", 5000},
                                           MenuCase{"module", 282, "F1 00", "5830@@BT/module.dfu", 3001}));

// The card goes once some 3 percent of a 2 MB file are through (the rest takes some thirty times
// as long as that, whatever the machine's speed): the Tuner has nothing to answer from, the MCU gives up and says so (the module's end with its failure; for its own
// firmware the menu again), and the unit still follows the MCU's Modes.
class UpgradeCardPulled : public ::testing::TestWithParam<MenuCase> {};

TEST_P(UpgradeCardPulled, EndsTheUpgradeAsFailed) {
    const MenuCase c = GetParam();
    TunerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    PutFile(u.card() / c.path, c.size);
    // The menu's list again, or "Failed" in the panel: the top of its "l", above every digit a
    // percentage has.
    const std::string shown = std::string(c.kind) == "mcu" ? "probe 400 160 #4A5563 tol 16 within 5000\n"
                                                           : "probe 401 298 #FFFFFF within 5000\n";
    const int code = u.RunFromRadio(ConfirmOnTheMenu(u, c) +
                                    // the bar's fill shows left of the knob: some 3 percent are done
                                    "probe 180 342 #F80400 tol 24 within 20000\n"
                                    "card remove\n"
                                    "expect-event upgrade \"\\\"ok\\\":false\" within 20000\n" +
                                    shown +
                                    "mode 10\nexpect-foreground \"Setting\" within 10000\n"
                                    "probe 175 399 #E53935 within 5000\n");
    ASSERT_EQ(0, code) << u.Output();
    const std::string events = u.Events();
    EXPECT_NE(events.find("no answer to"), std::string::npos) << "the MCU gave up waiting for the Tuner";
}

INSTANTIATE_TEST_SUITE_P(Kinds, UpgradeCardPulled,
                         ::testing::Values(MenuCase{"mcu", 122, "69 02", "5830@@MCU/firmware.bin", 2000000},
                                           MenuCase{"module", 282, "F1 00", "5830@@BT/module.dfu", 2u << 20}));

TEST(UpgradeRunFailure, ADifferentFileOnTheCardFailsTheUpgrade) {
    TunerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    PutFile(u.card() / "5830@@MCU" / "a.bin", 1000);
    PutFile(u.card() / "reference.bin", 1001);  // what the MCU expects: one byte more
    const int code = u.RunFromRadio(
        "probe 400 78 #E53935 within 5000\n"
        "card insert " +
        u.card().string() + "\n" + "upgrade mcu reference.bin within 20000\n");
    EXPECT_NE(0, code);
    EXPECT_NE(u.Output().find("mcu upgrade failed"), std::string::npos) << u.Output();
}

}  // namespace
}  // namespace tunersys
