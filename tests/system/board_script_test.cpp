// Whole-unit runs of a headless board with the test program: scripts that pass, expectations that
// fail with their message and exit code 1, bad scripts refused, the memory card, reboot, and the
// board-drawn touch calibration.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "kvrtest/board_run.h"
#include "kvrtest/event_log.h"

namespace systest {
namespace {

// #3366CC as the RGB565 panel shows it.
constexpr const char* kShownColour = "#3165CE";

TEST(BoardScript, BootProbeTapAndCommandRecord) {
    BoardRun b;
    const int code = b.Run(
        "# the test program in front, its colour on the panel, a tap answered by its record\n"
        "expect-foreground \"TestProg\"\n"
        "probe 400 240 #3366CC\n"
        "probe 0 0 #3366CC tol 8 within 1000\n"
        "tap 400 240\n"
        "expect-cmd 08 01 64 3C\n"
        "drag 100 100 300 200 100\n"
        "expect-cmd 08 01 19 19 within 2000\n"
        "screenshot shot.png\n"
        "send 05 10 07 EA 0C 15\n"
        "mode 20 40=05 90=01\n"
        "memory 1048576\n"
        "mark done\n"
        "end\n");
    EXPECT_EQ(0, code) << b.output();
    EXPECT_NE(std::string::npos, b.output().find("passed")) << b.output();
    EXPECT_TRUE(fs::exists(b.base() / "shot.png"));
    EXPECT_FALSE(fs::exists(b.run())) << "the runtime folder is removed with the unit";
    EXPECT_FALSE(fs::exists("/dev/shm/" + b.unit() + "-panel"));
}

TEST(BoardScript, PowerOnRemovesWhatKilledRegistrySavesLeft) {
    BoardRun b;
    const fs::path stale = b.flash() / "registry.txt.tmp.4242.0";
    std::ofstream(stale) << "[HKEY_LOCAL_MACHINE\\Ha";
    std::ofstream(b.flash() / "registry.txt") << "[HKEY_LOCAL_MACHINE\\Ident]\n";
    EXPECT_EQ(0, b.Run("expect-foreground \"TestProg\"\nend\n")) << b.output();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(b.flash() / "registry.txt"));
}

TEST(BoardScript, FailedExpectationsNameTheLineAndWhatWasSeen) {
    struct Case {
        const char* lastLine;
        std::vector<std::string> said;
    };
    const Case kCases[] = {
        {"expect-cmd 08 02 64 3C within 300",
         {"script line 4: expect-cmd 08 02 64 3C within 300", "08 02 64 3C",
          "seen since the previous expect-cmd: 08 01 64 3C"}},
        {"expect-foreground \"Tuner\" within 200",
         {"script line 4", "\"Tuner\"", "the foreground window is \"TestProg\""}},
        {"probe 10 10 #FF0000 within 200",
         {"script line 4", "(10,10)", "#FF0000", std::string("it is ") + kShownColour}},
        {"expect-log \"never said\" within 200", {"script line 4", "\"never said\"", "TestProg: [TestProg] started"}},
    };
    // The tap's record has come before the line that fails.
    for (const Case& c : kCases) {
        BoardRun b;
        const int code =
            b.Run(std::string("expect-foreground TestProg\ntap 400 240\nexpect-event cmd \"08 01 64 3C\"\n") +
                  c.lastLine + "\nend\n");
        EXPECT_EQ(1, code) << c.lastLine << "\n" << b.output();
        for (const std::string& s : c.said) EXPECT_NE(std::string::npos, b.output().find(s)) << s << "\n" << b.output();
    }
}

TEST(BoardScript, BadLinesAreRefusedBeforeAnythingRuns) {
    struct Case {
        const char* line;
        const char* said;
    };
    static const Case kCases[] = {
        {"frobnicate", "line 3: unknown command 'frobnicate'"},
        {"tap 900 10", "line 3: bad number '900' for X"},
        {"expect-cmd 08 0G", "line 3: bad hex byte '0G'"},
    };
    for (const Case& c : kCases) {
        BoardRun b;
        EXPECT_EQ(1, b.Run(std::string("# fine\nwait 1\n") + c.line + "\nend\n")) << b.output();
        EXPECT_NE(std::string::npos, b.output().find(c.said)) << b.output();
        EXPECT_FALSE(fs::exists(b.run())) << "no unit was made";
    }
}

TEST(BoardScript, CardArrivalAndRemovalReachTheProgram) {
    BoardRun b;
    const int code = b.Run(
        "expect-log \"[TestProg] started\"\n"
        "card insert " +
        b.card().string() +
        "\n"
        "expect-log \"WM_DEVICECHANGE 0x8000 type 3\"\n"
        "card remove\n"
        "expect-log \"WM_DEVICECHANGE 0x8004 type 3\"\n"
        "card insert /nonexistent/card\n");
    EXPECT_EQ(1, code) << b.output();
    EXPECT_NE(std::string::npos, b.output().find("script line 6")) << b.output();
    EXPECT_NE(std::string::npos, b.output().find("/nonexistent/card does not exist")) << b.output();
}

TEST(BoardScript, RebootStartsTheBootProgramAgain) {
    BoardRun b;
    const int code = b.Run(
        "expect-log \"[TestProg] started\"\n"
        "reboot\n"
        "expect-log \"[TestProg] started\"\n"
        "expect-foreground TestProg\n"
        "tap 8 8\n"
        "expect-cmd 08 01 02 02\n"
        "poweroff\n"
        "expect-log \"not reached\" within 100\n");
    EXPECT_EQ(0, code) << b.output();
}

TEST(BoardScript, TouchCalibrationScreenTakesTheTouches) {
    BoardRun b;
    // Five taps on the targets answer the calibration; none of them reaches the program, so no
    // record of the first target's point arrives.
    const int code = b.Run(
        "probe 80 48 #FFFFFF within 5000\n"
        "probe 400 240 #000000\n"
        "tap 80 48\n"
        "probe 720 48 #FFFFFF within 1000\n"
        "probe 80 48 #000000\n"
        "tap 720 48\ntap 720 432\ntap 80 432\ntap 400 240\n"
        "expect-log \"calibrated 80,48 720,48 720,432 80,432 400,240\"\n"
        "probe 400 240 #3366CC within 1000\n"
        "expect-cmd 08 01 14 0C within 300\n",
        {"--headless"}, {{"KVR_TESTPROG_CALIBRATE", "1"}});
    EXPECT_EQ(1, code) << b.output();
    EXPECT_NE(std::string::npos, b.output().find("script line 12")) << b.output();
    EXPECT_NE(std::string::npos, b.output().find("seen since the previous expect-cmd: none")) << b.output();
}

TEST(BoardScript, ScriptAnswersACalibration) {
    BoardRun b;
    const int code = b.Run(
        "calibrate 1,2 3,4 5,6 7,8 9,10\n"
        "expect-log \"calibrated 1,2 3,4 5,6 7,8 9,10\"\n"
        "calibrate 1,1 2,2 3,3 4,4 5,5 within 200\n",
        {"--headless"}, {{"KVR_TESTPROG_CALIBRATE", "1"}});
    EXPECT_EQ(1, code) << b.output();
    EXPECT_NE(std::string::npos, b.output().find("script line 3")) << b.output();
    EXPECT_NE(std::string::npos, b.output().find("none was running")) << b.output();
}

TEST(BoardScript, OneBoardPerUnitName) {
    BoardRun b;
    ASSERT_TRUE(b.Start("wait 30000\n", {"--headless", "--boot", "none"}));  // up until the test ends it
    ASSERT_TRUE(systest::WaitUntil(
        [&] { return ReadAll(b.run() / "events.jsonl").find("\"kind\":\"script\"") != std::string::npos; },
        std::chrono::seconds(20)))
        << b.output();

    Child second;
    ASSERT_TRUE(second.Start(b.Args("end\n", {"--headless", "--boot", "none"}), {}, b.base() / "second.out"));
    EXPECT_EQ(2, second.Wait(std::chrono::seconds(30)));
    EXPECT_NE(std::string::npos, ReadAll(b.base() / "second.out").find("is in use by another board"))
        << ReadAll(b.base() / "second.out");
    EXPECT_TRUE(fs::exists("/dev/shm/" + b.unit() + "-panel")) << "the first board's unit is left alone";

    b.child().Signal(SIGTERM);
    EXPECT_EQ(0, b.child().Wait(std::chrono::seconds(30))) << b.output();
}

// The script reads the run's event log from its first line: what the unit did while it was made
// (the card of --card put in, the --media folder scanned) is there to wait for, while the lines an
// earlier run left in the same runtime folder are not this run's.
TEST(BoardScript, ExpectEventSeesTheRunFromItsStartButNoEarlierRun) {
    struct Case {
        const char* expectation;
        const char* option;  // its folder is made in the unit's
    };
    const Case kCases[] = {{"expect-event card insert", "--card"}, {"expect-event media-scan usb", "--media"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.expectation);
        BoardRun b;
        const fs::path dir = b.base() / "folder";
        fs::create_directories(dir / "Songs");
        const int code =
            b.Run(std::string(c.expectation) + " within 10000\nend\n", {"--headless", c.option, dir.string()});
        EXPECT_EQ(0, code) << b.output();
    }

    // A runtime folder the board did not make stays, and its log with it.
    BoardRun kept;
    fs::create_directory(kept.run());
    fs::permissions(kept.run(), fs::perms::owner_all, fs::perm_options::replace);
    ASSERT_EQ(0, kept.Run("mark earlier\nend\n")) << kept.output();
    ASSERT_NE(std::string::npos, ReadAll(kept.run() / "events.jsonl").find("\"text\":\"earlier\""));
    EXPECT_EQ(1, kept.Run("expect-event mark earlier within 500\nend\n")) << kept.output();
    EXPECT_NE(std::string::npos, kept.output().find("script line 1")) << kept.output();
}

// With a live clock the MCU reports the time at each second while the unit is home, and stops
// once another Mode is on: the pauses are the seconds that clock must let pass.
TEST(BoardScript, ALiveClockTicksOnTheHomeModeOnly) {
    BoardRun b;
    const int code =
        b.Run("mode 10\nwait 2300\nmode 20\nmark other\nwait 1500\nend\n", {"--headless", "--live-clock", "--keep"});
    ASSERT_EQ(0, code) << b.output();
    std::set<int> homeSeconds;
    bool home = false, other = false;
    int homeAfterOther = 0;
    StatusRecordLog records;
    for (const LogEntry& e : ParseEventLog(b.events())) {
        if (e.kind == "script" && e.Field("command") == "mode 10") home = true;
        if (e.kind == "mark") other = true;
        const auto r = records.Take(e);
        if (!home || !r || r->size() <= 0x0D || (*r)[1] != 0x10) continue;
        if (other) ++homeAfterOther;
        homeSeconds.insert((*r)[0x0D]);  // the seconds byte
    }
    EXPECT_GE(homeSeconds.size(), 2u) << "the script's record and at least one tick";
    EXPECT_EQ(0, homeAfterOther);
}

}  // namespace
}  // namespace systest
