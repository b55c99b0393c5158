// Whole-unit runs of the navigation program's control: its start from the card, the broadcast on
// entry and exit, its end noticed, the low-memory watchdog (which spares the Demo), and the card
// removal with and without it.
#include <gtest/gtest.h>

#include "kvrtest/launcher_unit.h"
#include "kvrtest/wait_until.h"

namespace ltsys {
namespace {

constexpr std::uint32_t kNaviEnabled = 0x20000000 | 0x04000000;
const std::u16string kNaviPath = u"\\Storage Card\\Navi\\navi.exe";
// The launcher has brought the home page up: where every script here starts.
#define kHomeUp "expect-log \"[Standin Setting] switch 0x110\" within 10000\n"

// A unit whose settings choose the navigation program on the card.
void ChooseNavi(LauncherUnit& u) { u.WriteFlash("VirodeDuzo/SysData.dat", SysData(kNaviEnabled, 0, kNaviPath)); }

TEST(LauncherNavi, StartsBroadcastsAndGivesFrontBack) {
    LauncherUnit u;
    ChooseNavi(u);
    const int code = u.Run(kHomeUp
                           "mode FE\n"
                           "expect-log \"[Standin Setting] release\"\n"
                           "expect-log \"[Kestrun] navigation program in front\"\n"
                           "expect-foreground \"Navi\"\n"
                           "mode 20\n"
                           "expect-log \"[Standin Tuner] switch 0x220 flags 0x34000002\"\n"
                           "expect-foreground \"Tuner\"\n"
                           "mode FE\n"
                           "expect-log \"[Standin Tuner] release\"\n"
                           "expect-foreground \"Navi\"\n"
                           "mode 10\n"
                           "expect-log \"[Standin Setting] switch 0x110\"\n"
                           "end\n",
                           {"--card", u.card().string()});
    EXPECT_EQ(0, code) << u.output();
    // The navigation program takes the broadcasts in its own time: their lines may come before or
    // after those of the programs the launcher switched meanwhile.
    EXPECT_GE(u.Count("[Navi] prepare background"), 1u) << u.output();
    EXPECT_GE(u.Count("[Navi] prepare foreground"), 1u) << u.output();
}

TEST(LauncherNavi, EscapeAfterACalibrationRequestReachesTheWindowInFront) {
    LauncherUnit u;
    ChooseNavi(u);
    const int code = u.Run(kHomeUp
                           "mode FE\n"
                           "expect-log \"[Kestrun] navigation program in front\"\n"
                           "mode 20\n"
                           "expect-log \"[Kestrun] SysCommand a5a50001 done\"\n"  // the Tuner's request, carried out
                           "mode 20\n"
                           "expect-log \"[Standin Tuner] status mode 0x20\"\n"
                           "mode FE\n"
                           "expect-foreground \"Navi\"\n"
                           "expect-log \"[Navi] key 0x1B down\"\n"
                           "expect-log \"[Navi] key 0x1B up\"\n"
                           "mode 10\n"
                           "expect-log \"[Standin Setting] switch 0x110 flags 0x34000002\"\n"
                           "end\n",
                           {"--card", u.card().string()}, {{"KVR_STANDIN", "Tuner:request=107/0/0"}});
    EXPECT_EQ(0, code) << u.output();
    EXPECT_EQ(1u, u.Count("[Navi] key 0x1B down")) << "one Escape for one calibration";
}

TEST(LauncherNavi, WithoutAChosenProgramTheMcuIsTold) {
    LauncherUnit u;
    const int code = u.Run(kHomeUp
                           "mode FE\n"
                           "expect-log \"[Standin Setting] release\"\n"
                           "expect-cmd 08 10\n"
                           "mode 20\n"
                           "expect-log \"[Standin Tuner] switch 0x220\"\n"
                           "end\n");
    EXPECT_EQ(0, code) << u.output();
}

TEST(LauncherNavi, ItsEndIsNoticedAndTheWatchdogSparesTheDemo) {
    // The end is seen at the first status record after the process is gone, which may be a moment
    // after its last line: a few records, each awaited, before the word is expected.
    const std::string kRecords =
        "mode 22\nexpect-log \"[Standin Tuner]\"\nmode 23\nexpect-log \"status mode 0x23\"\n"
        "mode 22\nexpect-log \"status mode 0x22\"\nmode 23\nexpect-log \"status mode 0x23\"\n";
    struct Case {
        const char* name;
        const char* naviIni;
        std::string script;
    };
    const Case kCases[] = {
        {"ends by itself", "exit-after=300",
         "mode FE\nexpect-log \"[Navi] ends by itself\"\n" + kRecords +
             "expect-cmd FE 12\n"
             "mode FE\nexpect-log \"[Navi] started\"\n"},
        {"low memory", "",
         "mode 19\nexpect-log \"[Standin Demo] switch 0x619\"\n"
         "mode FE\nexpect-log \"[Kestrun] navigation program in front\"\n"
         "mode 20\nexpect-log \"[Standin Tuner] switch 0x220 flags 0x34000002\"\n"
         "memory 1048576\nmode 21\nexpect-log \"[Standin Tuner] status mode 0x21\"\n"
         "memory 0\n" +
             kRecords +
             "expect-cmd FE 12\n"
             "mode 19\nexpect-log \"[Standin Tuner] release\"\nexpect-log \"[Standin Demo] switch 0x619\"\n"},
    };
    for (const Case& c : kCases) {
        LauncherUnit u;
        ChooseNavi(u);
        std::ofstream(u.card() / "Navi" / "navi.ini") << c.naviIni;
        const int code = u.Run(kHomeUp + c.script + "end\n", {"--card", u.card().string()});
        EXPECT_EQ(0, code) << c.name << "\n" << u.output();
    }
}

TEST(LauncherNavi, CardRemovalEmptiesThePathAndRebootsOnlyWithNavigationStarted) {
    {
        LauncherUnit u;
        ChooseNavi(u);
        const int code = u.Run(kHomeUp
                               "mode FE\n"
                               "expect-log \"[Kestrun] navigation program in front\"\n"
                               "mode 20\n"
                               "expect-log \"[Standin Tuner] switch 0x220 flags 0x34000002\"\n"
                               "card remove\n"
                               "expect-cmd 08 FC\n"
                               "expect-log \"[Kestrun] SYSCFG00=\" within 10000\n"
                               "end\n",
                               {"--card", u.card().string()});
        EXPECT_EQ(0, code) << u.output();
        EXPECT_NE(std::string::npos, u.events().find("\"kind\":\"reboot\"")) << "the unit rebooted";
        const std::string saved = ReadAll(u.flash() / "VirodeDuzo" / "SysData.dat");
        ASSERT_EQ(420u, saved.size());
        EXPECT_EQ(0, saved[0x0C]) << "the navigation path is empty";
    }
    {
        // The launcher has handled the removal once the saved path is empty; it handles the record
        // after it on the same thread, so a reboot it chose would have come before the Tuner's switch.
        LauncherUnit u;
        ChooseNavi(u);
        ASSERT_TRUE(u.Start(kHomeUp "card remove\n"
                                    "expect-log \"[test] path emptied\" within 30000\n"
                                    "mode 20\n"
                                    "expect-log \"[Standin Tuner] switch 0x220\"\n"
                                    "end\n",
                            {"--card", u.card().string()}));
        const fs::path sysData = u.flash() / "VirodeDuzo" / "SysData.dat";
        EXPECT_TRUE(systest::WaitUntil(
            [&] {
                const std::string saved = ReadAll(sysData);
                return saved.size() == 420u && saved[0x0C] == 0 && saved[0x0D] == 0;
            },
            std::chrono::seconds(20), [&] { return u.child().Running(); }))
            << u.output();
        Say(u, "[test] path emptied");
        const int code = u.child().Wait(std::chrono::seconds(60));
        EXPECT_EQ(0, code) << u.output();
        EXPECT_EQ(std::string::npos, u.events().find("\"kind\":\"reboot\""));
        const std::string saved = ReadAll(u.flash() / "VirodeDuzo" / "SysData.dat");
        ASSERT_EQ(420u, saved.size());
        EXPECT_EQ(0, saved[0x0C]);
        EXPECT_EQ(0x20, static_cast<unsigned char>(saved[0x10F]) & 0x20) << "the navigation flag stays";
    }
}

}  // namespace
}  // namespace ltsys
