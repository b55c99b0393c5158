// Whole-unit runs in which a process of the unit is killed: a screen program comes back on its next
// Mode, the board reboots a unit whose launcher ended, and a killed board takes every process of
// its unit with it (a new board ends what an earlier one left).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "kvrtest/event_log.h"
#include "kvrtest/launcher_unit.h"
#include "kvrtest/wait_until.h"

namespace ltsys {
namespace {

using systest::EntriesOf;
using systest::ParseEventLog;
using systest::WaitUntil;

constexpr const char* kBooted = "expect-log \"[Standin Setting] switch 0x110\" within 15000\n";

// Waits until the unit's log holds an entry of `kind` whose field `key` is `value`.
bool WaitForEntry(const LauncherUnit& u, const std::string& kind, const std::string& key, const std::string& value,
                  int ms = 30000) {
    return WaitUntil([&] { return !EntriesOf(ParseEventLog(u.events()), kind, key, value).empty(); },
                     std::chrono::milliseconds(ms));
}

// Process ids of the programs started from `exe`, in the order they were started.
std::vector<pid_t> Started(const LauncherUnit& u, const std::string& exe) {
    std::vector<pid_t> out;
    for (const auto& e : EntriesOf(ParseEventLog(u.events()), "process-start")) {
        const std::string path = e.Field("path");
        if (path.size() >= exe.size() && path.compare(path.size() - exe.size(), exe.size(), exe) == 0)
            out.push_back(static_cast<pid_t>(systest::NumberField(e, "child")));
    }
    return out;
}

// True once the process is gone (a zombie nobody reaps counts as gone).
bool Gone(pid_t pid) {
    if (kill(pid, 0) != 0) return errno == ESRCH;
    const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

bool AllGone(const std::vector<pid_t>& pids, int ms) {
    return WaitUntil(
        [&] {
            for (pid_t p : pids)
                if (!Gone(p)) return false;
            return true;
        },
        std::chrono::milliseconds(ms));
}

// Kills the program last started from `exe` once the script has marked "shown", waits until the
// launcher's layer has seen its end (it logs the end before its handle is signalled; the process
// itself is gone earlier), and tells the script.
void KillWhenShown(LauncherUnit& u, const std::string& exe) {
    ASSERT_TRUE(WaitForEntry(u, "mark", "text", "shown")) << u.output();
    const std::vector<pid_t> pids = Started(u, exe);
    ASSERT_FALSE(pids.empty()) << exe;
    ASSERT_EQ(0, kill(pids.back(), SIGKILL));
    ASSERT_TRUE(AllGone({pids.back()}, 10000));
    ASSERT_TRUE(WaitForEntry(u, "process-end", "child", std::to_string(pids.back()))) << u.events();
    Say(u, "[test] killed");
}

TEST(LauncherRecovery, AKilledScreenProgramComesBackOnItsNextMode) {
    struct Case {
        const char* what;
        const char* exe;
        std::string show;   // from the boot to the program in front
        std::string after;  // from the kill to the program in front again
    };
    const Case kCases[] = {
        {"Setting killed in front, its Mode again", "Setting.exe", "expect-foreground \"Setting\"\n",
         "mode 10\n"
         "expect-log \"has ended: starting it again\"\n"
         "expect-log \"[Standin Setting] switch 0x110\"\n"
         "expect-foreground \"Setting\"\n"},
        {"Setting killed in front, another Mode, then its Mode", "Setting.exe", "expect-foreground \"Setting\"\n",
         "mode 20\n"
         "expect-log \"[Standin Tuner] switch 0x220\"\n"
         "expect-foreground \"Tuner\"\n"
         "mode 16\n"
         "expect-log \"has ended: starting it again\"\n"
         "expect-log \"[Standin Setting] switch 0x116\"\n"
         "expect-foreground \"Setting\"\n"},
        {"Demo killed while it plays", "Demo.exe",
         "mode 19\n"
         "expect-log \"[Standin Demo] switch 0x619\"\n"
         "expect-foreground \"Demo\"\n",
         "mode 10\n"
         "expect-log \"[Standin Setting] switch 0x110\"\n"
         "expect-foreground \"Setting\"\n"
         "mode 19\n"
         "expect-log \"has ended: starting it again\"\n"
         "expect-log \"[Standin Demo] switch 0x619\"\n"
         "expect-foreground \"Demo\"\n"},
    };
    for (const Case& c : kCases) {
        LauncherUnit u;
        ASSERT_TRUE(u.Start(std::string(kBooted) + c.show + "mark shown\nexpect-log \"[test] killed\" within 30000\n" +
                            c.after + "end\n"));
        KillWhenShown(u, c.exe);
        EXPECT_EQ(0, u.child().Wait(std::chrono::seconds(60))) << c.what << "\n" << u.output();
        EXPECT_EQ(2u, Started(u, c.exe).size()) << c.what;
    }
}

TEST(LauncherRecovery, AKilledLauncherRebootsTheUnit) {
    LauncherUnit u;
    ASSERT_TRUE(u.Start(std::string(kBooted) + "mark shown\n"
                                               "expect-log \"[test] killed\" within 30000\n"
                                               // the reboot's boot
                                               "expect-log \"[Standin Setting] switch 0x110\" within 15000\n"
                                               "mode 20\n"
                                               "expect-log \"[Standin Tuner] switch 0x220\"\n"
                                               "end\n"));
    ASSERT_TRUE(WaitForEntry(u, "mark", "text", "shown")) << u.output();
    const std::vector<pid_t> first = Started(u, "Kestrun.exe");
    ASSERT_EQ(1u, first.size());
    const std::vector<pid_t> programs = Started(u, "Setting.exe");
    ASSERT_EQ(0, kill(first[0], SIGKILL));
    ASSERT_TRUE(AllGone(first, 10000));
    Say(u, "[test] killed");
    EXPECT_EQ(0, u.child().Wait(std::chrono::seconds(60))) << u.output();
    const auto watchdog = EntriesOf(ParseEventLog(u.events()), "watchdog", "name", "Kestrun");
    ASSERT_EQ(1u, watchdog.size()) << u.events();
    EXPECT_EQ("137", watchdog[0].Field("code"));
    EXPECT_EQ(2u, Started(u, "Kestrun.exe").size());
    EXPECT_TRUE(AllGone(programs, 0)) << "the programs of the first boot went with the reboot";
}

TEST(LauncherRecovery, AKilledBoardTakesItsUnitWithItAndANewOneBoots) {
    LauncherUnit u;
    // The unit stays up until the test kills its board.
    ASSERT_TRUE(u.Start(std::string(kBooted) + "mark shown\nwait 600000\n"));
    ASSERT_TRUE(WaitForEntry(u, "mark", "text", "shown")) << u.output();
    std::vector<pid_t> unit;
    for (const char* exe : {"Kestrun.exe", "Setting.exe", "Tuner.exe", "BlueTooth.exe", "Vistrel.exe"})
        for (pid_t p : Started(u, exe)) unit.push_back(p);
    ASSERT_EQ(5u, unit.size()) << u.events();
    u.child().Signal(SIGKILL);  // the board alone, not its process group
    EXPECT_TRUE(AllGone(unit, 10000)) << "every process of the unit ends with its board";
    u.child().Wait(std::chrono::seconds(10));

    // Whatever an earlier board of the name left running is ended by the next one.
    systest::Child leftover;
    ASSERT_TRUE(leftover.Start({"/bin/sleep", "600"}, {{"KVR_UNIT", u.unit()}, {"KVR_PROC", "0:0"}},
                               u.base() / "leftover.out"));
    EXPECT_EQ(0, u.Run(std::string(kBooted) + "end\n")) << u.output();
    EXPECT_EQ(128 + SIGKILL, leftover.Wait(std::chrono::seconds(10)));
}

}  // namespace
}  // namespace ltsys
