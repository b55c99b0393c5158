// Whole-unit runs of Kestrun: the boot with its log lines and words to the MCU, the switches
// between the stand-in programs, the settings file, the first-boot calibration, a second Kestrun,
// programs that end at the wrong moment, and bad input.
#include <gtest/gtest.h>

#include "kvrtest/launcher_unit.h"

namespace ltsys {
namespace {

TEST(LauncherBoot, StartsTheProgramsAndSwitchesOnStatusRecords) {
    LauncherUnit u;
    const int code = u.Run(
        "expect-log \"[Kestrun] SYSCFG=M4620QX-2.0.18JDW\" within 10000\n"
        "expect-log \"[Standin Vistrel] init\"\n"
        // The start Mode's record answers F3 00 at once: Setting's notice may be logged before
        // or after the launcher's next line, so that line is counted after the run.
        "expect-cmd F3 00\n"
        "expect-log \"[Standin Setting] switch 0x110 flags 0x04000000\"\n"
        "expect-foreground \"Setting\"\n"
        "mode 20\n"
        "expect-log \"[Standin Setting] release\"\n"
        "expect-log \"[Standin Tuner] switch 0x220\"\n"
        "expect-foreground \"Tuner\"\n"
        "mode 20\n"
        "expect-log \"[Standin Tuner] status mode 0x20\"\n"
        "mode 50\n"
        "expect-log \"[Standin Tuner] release\"\n"
        "expect-log \"[Standin BlueTooth] switch 0x350\"\n"
        "mode 19\n"
        "expect-log \"[Standin Demo] init\"\n"
        "expect-log \"[Standin Demo] switch 0x619\"\n"
        "expect-foreground \"Demo\"\n"
        "mode E0\n"
        // The player's sub-mode goes out before the Demo is released, but the launcher waits for
        // the player only to take it: its line is counted after the run.
        "expect-log \"[Standin Demo] release\"\n"
        "expect-log \"[Standin Vistrel] switch 0x4E0\"\n"
        "end\n");
    ASSERT_EQ(0, code) << u.output();
    EXPECT_EQ(1u, u.Count("[Standin Vistrel] device 0xFFA70400"));
    EXPECT_EQ(1u, u.Count("[Kestrun] SYSCFG00=M4620QX-2.0.18JDW"));
    EXPECT_EQ(1u, u.Count("switch 0x220")) << "a second record of the same Mode posts no second notice";
    EXPECT_EQ(1u, u.Count("device 0xFFA60400")) << "the OSD is closed once before the first player Mode";
    // The command line is the image mapping's address, as wide as this machine's addresses are.
    const std::string out = u.output();
    const std::size_t p = out.find("[Standin Tuner] started with ");
    ASSERT_NE(std::string::npos, p);
    const std::string hex = out.substr(p + 29, out.find('\n', p) - p - 29);
    EXPECT_GT(hex.size(), 8u) << hex;
    EXPECT_EQ(std::string::npos, hex.find_first_not_of("0123456789abcdef")) << hex;
    EXPECT_FALSE(fs::exists(u.flash() / "VirodeDuzo" / "SysData.dat")) << "nothing saved without a reason";
    EXPECT_EQ(0u, u.Count("CheckMcuUpdateFile")) << "no upgrade search without a first record of Length 0x5A";
}

TEST(LauncherBoot, SettingsFileMissingShortOrOutOfRange) {
    struct Case {
        const char* name;
        std::string file;  // empty: no file
        const char* notice;
        bool keptAfter;
    };
    const Case kCases[] = {
        {"missing", "", "switch 0x110 flags 0x04000000 colour 0", false},
        {"short", SysData(0x08000000, 2, u"", 419), "switch 0x110 flags 0x08000000 colour 2", false},
        {"out of range", SysData(0xFFFFFFFF, 9), "switch 0x110 flags 0xFFFF0000 colour 0", true},
    };
    for (const Case& c : kCases) {
        LauncherUnit u;
        if (!c.file.empty()) u.WriteFlash("VirodeDuzo/SysData.dat", c.file);
        const int code = u.Run(std::string("expect-log \"[Standin Setting] ") + c.notice + "\" within 10000\nend\n");
        EXPECT_EQ(0, code) << c.name << "\n" << u.output();
        EXPECT_EQ(c.keptAfter, fs::exists(u.flash() / "VirodeDuzo" / "SysData.dat")) << c.name;
    }
}

TEST(LauncherBoot, FirstBootCalibratesAndKeepsTheMark) {
    LauncherUnit u(false);
    u.WriteFlash("VirodeDuzo/desktop.new", "cut");  // what a save killed half-way left
    const int code = u.Run(
        "calibrate 80,48 720,48 720,432 80,432 400,240 within 10000\n"
        "expect-cmd F3 00\n"
        "expect-log \"[Standin Setting] switch 0x110\"\n"
        "end\n");
    ASSERT_EQ(0, code) << u.output();
    const std::string mark = ReadAll(u.flash() / "VirodeDuzo" / "desktop.ini");
    ASSERT_FALSE(mark.empty());
    std::string narrow;
    for (std::size_t i = 0; i + 1 < mark.size(); i += 2) narrow.push_back(mark[i]);
    EXPECT_NE(std::string::npos, narrow.find("80,48")) << narrow;
    ASSERT_EQ(0u, mark.size() % 2);
    EXPECT_NE('\0', mark[mark.size() - 2]) << "written without its terminator";
    EXPECT_FALSE(fs::exists(u.flash() / "VirodeDuzo" / "desktop.new")) << "the mark is written whole, then renamed";
}

TEST(LauncherBoot, EscapeFollowsTheModeChangeAfterACalibrationRequest) {
    LauncherUnit u;
    const int code = u.Run(
        "expect-log \"[Kestrun] SysCommand a5a50001 done\" within 10000\n"  // Setting's request, carried out
        "mode 10\n"
        "expect-log \"[Standin Setting] status mode 0x10\"\n"
        "mode 20\n"
        "expect-log \"[Standin Tuner] switch 0x220 flags 0x04000800\"\n"
        "mode 50\n"
        "expect-log \"[Standin BlueTooth] switch 0x350 flags 0x04000000\"\n"
        "end\n",
        {}, {{"KVR_STANDIN", "Setting:request=107/0/0"}});
    EXPECT_EQ(0, code) << u.output();
}

// A board started from a shell that already names its unit (KVR_UNIT, as the run command allows)
// creates that unit afresh: the launcher finds the board's "CommMapFile" and boots on.
TEST(LauncherBoot, AUnitNamedInTheBoardsEnvironmentBootsAsAnyOther) {
    LauncherUnit u;
    const int code = u.Run("expect-log \"SYSCFG00=\" within 10000\nend\n", {}, {{"KVR_UNIT", u.unit()}});
    EXPECT_EQ(0, code) << u.output();
    EXPECT_EQ(0u, u.Count("CreateFileMapping Failed!"));
}

TEST(LauncherBoot, ASecondKestrunEndsAtOnce) {
    LauncherUnit u;
    // The unit stays up while the second launcher starts and ends; the test then ends the board.
    ASSERT_TRUE(u.Start("expect-log \"SYSCFG00=\" within 10000\nmark up\nwait 8000\nend\n"));
    ASSERT_TRUE(systest::WaitUntil([&] { return u.events().find("\"kind\":\"mark\"") != std::string::npos; },
                                   std::chrono::seconds(15)))
        << u.output();
    systest::Child second;
    ASSERT_TRUE(second.Start({(u.kvr() / "Kestrun.exe").string()},
                             {{"KVR_UNIT", u.unit()}, {"KVR_FLASH", u.flash().string()}, {"KVR_RUN", u.run().string()}},
                             fs::path(u.run()) / "second.out"));
    EXPECT_EQ(0, second.Wait(std::chrono::seconds(10)));
    u.child().Kill(SIGTERM);
    EXPECT_EQ(1u, u.Count("SYSCFG=")) << "the second one started nothing";
}

TEST(LauncherBoot, ProgramsThatEndBeforeReadyOrOnReleaseDoNotHangTheLauncher) {
    LauncherUnit u;
    const int code = u.Run(
        "expect-log \"APP4 ended while the launcher waited for InitOK\" within 10000\n"
        "expect-log \"[Standin Setting] switch 0x110\"\n"
        "mode 20\n"
        "expect-log \"[Standin Tuner] switch 0x220\"\n"
        "mode 10\n"
        "expect-log \"[Standin Tuner] ends instead of releasing\"\n"
        "expect-log \"APP2 ended while the launcher waited for its release\"\n"
        "expect-log \"[Standin Setting] switch 0x110\"\n"
        "end\n",
        {}, {{"KVR_STANDIN", "Vistrel:exit-at-start;Tuner:exit-on-release"}});
    EXPECT_EQ(0, code) << u.output();
}

// A program that lives but does not answer holds the launcher for a bounded time only: one that
// lets a wake-up pass that carried a device command and the release (it was busy when both came,
// and a wake that finds a device command looks at nothing else) is woken again; one that is
// stopped is given up on after the bound, and the next Mode still switches.
TEST(LauncherBoot, ProgramsThatLiveButDoNotAnswerHoldTheLauncherForABoundedTimeOnly) {
    struct Case {
        const char* name;
        const char* options;
        std::string script;
        std::size_t notAnswering;  // "is not answering" lines in the run
    };
    const Case cases[] = {
        {"busy when the device command and the release come", "BlueTooth:busy=120",
         "expect-log \"[Standin Setting] switch 0x110\" within 10000\n"
         "mode 50 19=07\n"
         "expect-log \"[Standin BlueTooth] switch 0x350\"\n"
         "mode 50 19=07\n"
         "expect-log \"[Standin BlueTooth] status mode 0x50\"\n"
         // Source left while the program is busy with the record before: the device command
         // waits in its slot, and the release is posted behind it.
         "mode 10 19=00\n"
         "expect-log \"[Standin BlueTooth] device 0x\" within 2000\n"
         "expect-log \"[Standin BlueTooth] release\" within 2000\n"
         "expect-log \"[Standin Setting] switch 0x110\" within 2000\n"
         "end\n",
         0},
        {"stopped when asked to release", "Setting:stop-on-release",
         "expect-log \"[Standin Setting] switch 0x110\" within 10000\n"
         "mode 20\n"
         "expect-log \"[Standin Setting] stops instead of releasing\" within 2000\n"
         "expect-log \"APP1 is not answering while the launcher waits for its release\" within 5000\n"
         "expect-log \"[Standin Tuner] switch 0x220\" within 2000\n"
         "mode 50\n"
         "expect-log \"[Standin BlueTooth] switch 0x350\" within 2000\n"
         "end\n",
         1},
        {"stopped before it is ready", "Tuner:stop-at-start",
         "expect-log \"[Standin Tuner] stops before ready\" within 10000\n"
         "expect-log \"APP2 is not answering while the launcher waits for InitOK\" within 11000\n"
         "expect-log \"[Standin Setting] switch 0x110\" within 10000\n"
         "mode 50\n"
         "expect-log \"[Standin BlueTooth] switch 0x350\" within 2000\n"
         "end\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LauncherUnit u;
        const int code = u.Run(c.script, {}, {{"KVR_STANDIN", c.options}});
        EXPECT_EQ(0, code) << u.output();
        EXPECT_EQ(c.notAnswering, u.Count("is not answering")) << u.output();
    }
}

TEST(LauncherBoot, BadRecordsAndRequestsAreIgnored) {
    LauncherUnit u;
    const int code = u.Run(
        "expect-log \"[Standin Setting] sent request 0x999\" within 10000\n"
        "mode 11\n"
        "mode 14\n"
        "send 00 20\n"
        "mode 20 FF=00\n"
        "expect-log \"[Standin Tuner] switch 0x220\"\n"
        "mode C3\n"
        "mode 10\n"
        "expect-log \"[Standin Setting] switch 0x110\"\n"
        "end\n",
        {}, {{"KVR_STANDIN", "Setting:request=999/1/1"}});
    EXPECT_EQ(0, code) << u.output();
}

}  // namespace
}  // namespace ltsys
