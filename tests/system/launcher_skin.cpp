// Whole-unit runs of the skin groups as the programs see them in the image mapping, a theme change
// sent by a program, and the upgrade lock set by a file on the card at start.
#include <gtest/gtest.h>

#include "kvrtest/launcher_unit.h"

namespace ltsys {
namespace {

TEST(LauncherSkin, GroupsUnpackByModeAndATunerThemeChangeUnpacksItsGroup) {
    LauncherUnit u;
    const char* kRed[5] = {"Setting_Red.dat", "Tuner_Red.dat", "BlueTooth_Red.dat", "Vistrel_Red.dat",
                           "Dynamic_Red.dat"};
    const char* kBlue[5] = {"Setting_blue.dat", "Tuner_Blue.dat", "BlueTooth_blue.dat", "Vistrel_blue.dat",
                            "Dynamic_Blue.dat"};
    const char* kNames[5] = {"SET", "TUN", "BT", "VIS", "DYN"};
    for (int i = 0; i < 5; ++i) {
        u.WriteTheme(kRed[i], std::string(kNames[i]) + "0");
        u.WriteTheme(kBlue[i], std::string(kNames[i]) + "3");
    }
    const int code = u.Run(
        "expect-log \"[Standin Setting] switch 0x110 flags 0x04000000 colour 0 skin SET0 / -\" within 10000\n"
        "mode 20\n"
        "expect-log \"[Standin Tuner] switch 0x220 flags 0x04000000 colour 0 skin TUN0 / DYN0\"\n"
        "expect-log \"[Kestrun] SysCommand a5a50100 done\"\n"  // the launcher has taken the saved settings
        "mode 50\n"
        "expect-log \"[Standin BlueTooth] switch 0x350 flags 0x04000000 colour 3 skin BT3 / DYN0\"\n"
        "mode 20\n"
        "expect-log \"[Standin Tuner] switch 0x220 flags 0x04000000 colour 3 skin TUN3 / DYN0\"\n"
        "mode E0\n"
        "expect-log \"[Standin Vistrel] switch 0x4E0 flags 0x04000000 colour 3 skin VIS3 / DYN0\"\n"
        "end\n",
        {}, {{"KVR_STANDIN", "Tuner:theme=3"}});
    EXPECT_EQ(0, code) << u.output();
    const std::string saved = ReadAll(u.flash() / "VirodeDuzo" / "SysData.dat");
    ASSERT_EQ(420u, saved.size());
    EXPECT_EQ(3, saved[0x110]) << "the new theme is saved";
}

TEST(LauncherSkin, UpgradeFileOnTheCardLocksTheUnitToTheUpgradeMenu) {
    LauncherUnit u;
    fs::create_directories(u.card() / "@@MCU");
    std::ofstream(u.card() / "@@MCU" / "fw.bin") << "firmware";
    const int code = u.Run(
        "mode 10 00=5A\n"
        "expect-log \"[Kestrun] CheckMcuUpdateFile0 fname=\\\\Storage Card\\\\@@MCU\\\\*.bin\" within 10000\n"
        "expect-log \"[Standin Tuner] switch 0x2FD\"\n"
        // Byte 0x40 tells this record's answer from the start-up's (the next record must not
        // come while the launcher still turns this one into the upgrade menu).
        "mode 20 40=05\n"
        "expect-log \"[Standin Tuner] status mode 0xFD byte2 0x07 byte40 0x05\"\n"
        "mode A1\n"
        "expect-log \"[Standin Tuner] status mode 0xA1\"\n"
        "mode 50 40=04\n"
        "expect-log \"[Standin BlueTooth] switch 0x350\"\n"
        "mode 50 40=03\n"
        "expect-log \"[Standin Tuner] switch 0x2FD\"\n"
        "end\n",
        {"--card", u.card().string()});
    EXPECT_EQ(0, code) << u.output();
    EXPECT_EQ(1u, u.Count("CheckMcuUpdateFile0")) << "the first pattern found the file at once";
}

}  // namespace
}  // namespace ltsys
