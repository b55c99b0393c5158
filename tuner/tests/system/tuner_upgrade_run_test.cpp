// Upgrades through the Tuner on a whole unit: the MCU model asks for the file on the card block
// by block, the Tuner answers on "IRC1:", and the model ends holding the file's bytes.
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
    EXPECT_NE(events.find("\"kind\":\"" + std::string(c.kind) + "\",\"ok\":true"), std::string::npos);
    EXPECT_NE(events.find("holds the file's " + std::to_string(c.size) + " bytes"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, UpgradeRun,
                         ::testing::Values(UpgradeCase{"mcu", "5830@@MCU/firmware.bin", 5000},
                                           UpgradeCase{"module", "5830@@BT/module.dfu", 3001}));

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
