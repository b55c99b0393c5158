// What the board logs of the launcher's answers to status records: the display-level escape 6511
// and its value, the panel's video path (LcdVidOnOff, on rising edges of its request bits only),
// the SPI receive re-arms of Mode 0x12 and the navigation auto-start command 08 0B, once per run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "launcher_unit.h"

namespace ltsys {
namespace {

// One status record and the line that shows the launcher has handled it (its last step has run).
struct Step {
    const char* record;        // the script's "mode ..." arguments
    const char* sync;          // script lines that wait for the record's last effects
    std::vector<int> escapes;  // values of escape 6511, repeats of one value counted once
    std::vector<int> video;    // LcdVidOnOff calls
    int spiArms;               // SPI receive starts
    int naviAuto;              // 08 0B commands
};

struct Case {
    const char* name;
    std::uint32_t sysFlags;  // of the settings file
    const char* prelude;     // script lines before the first step
    std::vector<Step> steps;
};

// What the launcher did between two "step" marks.
struct Seen {
    std::vector<int> escapes;
    std::vector<int> video;
    int spiArms = 0;
    int naviAuto = 0;
};

bool Has(const std::string& line, const std::string& text) { return line.find(text) != std::string::npos; }

// The text of a string field, or "".
std::string StringField(const std::string& line, const std::string& key) {
    const std::string k = "\"" + key + "\":\"";
    const std::size_t at = line.find(k);
    if (at == std::string::npos) return "";
    const std::size_t end = line.find('"', at + k.size());
    return end == std::string::npos ? "" : line.substr(at + k.size(), end - at - k.size());
}

// The launcher's answers between the marks "step 0", "step 1", ... of the unit's event log.
std::vector<Seen> SeenPerStep(const std::string& events, std::size_t steps) {
    std::vector<Seen> seen(steps);
    int step = -1;
    std::istringstream in(events);
    for (std::string line; std::getline(in, line);) {
        if (Has(line, "\"kind\":\"mark\"") && StringField(line, "text").rfind("step ", 0) == 0) {
            step = std::atoi(StringField(line, "text").c_str() + 5);
            continue;
        }
        if (step < 0 || static_cast<std::size_t>(step) >= steps) continue;
        Seen& s = seen[static_cast<std::size_t>(step)];
        if (Has(line, "\"kind\":\"ioctl\"") && Has(line, "\"code\":\"0x196F\"")) {
            const int value = static_cast<int>(std::strtol(StringField(line, "in").c_str(), nullptr, 16));
            // The board repeats the last record when its clock ticks: a repeat of one value is one.
            if (s.escapes.empty() || s.escapes.back() != value) s.escapes.push_back(value);
        } else if (Has(line, "\"kind\":\"lcd-video\"")) {
            s.video.push_back(Has(line, "\"on\":1") ? 1 : 0);
        } else if (Has(line, "\"kind\":\"ioctl\"") && Has(line, "\"code\":\"0x1B0030\"")) {
            ++s.spiArms;
        } else if (Has(line, "\"kind\":\"cmd\"") && StringField(line, "bytes").rfind("08 0B", 0) == 0) {
            ++s.naviAuto;
        }
    }
    return seen;
}

std::string Values(const std::vector<int>& v) {
    std::string s;
    for (int x : v) s += std::to_string(x) + " ";
    return s;
}

constexpr const char* kSettingFront = "expect-log \"[Standin Setting] switch 0x110\" within 10000\n";
constexpr std::uint32_t kDefaultFlags = 0x04000000;
constexpr std::uint32_t kNaviRunning = 0x10000000;

TEST(LauncherBoardLog, EscapesPanelVideoSpiReArmsAndTheNavigationAutoStart) {
    const Case cases[] = {
        {"display level escape",
         kDefaultFlags,
         // The first record's escape (forced at the start, the board's level 3) comes before the
         // notice it leads to: the 0x74 step below waits for the next escape of 3.
         "expect-log \"[Standin Setting] switch 0x110\" within 10000\n"
         "expect-event ioctl 0x196F\n",
         {
             {"10 1B=02 40=01", "expect-log \"byte40 0x01\"", {2}, {}, 0, 0},
             {"10 1B=02 40=02", "expect-log \"byte40 0x02\"", {}, {}, 0, 0},
             // 0x74 sends byte 4, at most 3, and leaves the stored level alone.
             {"74 1B=02 04=09", "expect-event ioctl 03 00 00 00", {3}, {}, 0, 0},
             {"10 1B=02 40=03", "expect-log \"byte40 0x03\"", {}, {}, 0, 0},
             // Level 5 is stored as 3, so it never matches: every record sends 3 again.
             {"10 1B=05 40=04", "expect-log \"byte40 0x04\"", {3}, {}, 0, 0},
             {"10 1B=05 40=05", "expect-log \"byte40 0x05\"", {3}, {}, 0, 0},
             {"10 1B=00 40=06", "expect-log \"byte40 0x06\"", {0}, {}, 0, 0},
         }},
        {"panel video on rising edges",
         kDefaultFlags,
         kSettingFront,
         {
             {"10 17=08 40=01", "expect-log \"byte40 0x01\"", {}, {0}, 0, 0},
             {"10 17=08 40=02", "expect-log \"byte40 0x02\"", {}, {}, 0, 0},
             {"10 17=18 40=03", "expect-log \"byte40 0x03\"", {}, {1}, 0, 0},
             {"10 17=08 40=04", "expect-log \"byte40 0x04\"", {}, {}, 0, 0},
             {"10 17=00 40=05", "expect-log \"byte40 0x05\"", {}, {}, 0, 0},
             {"10 17=08 40=06", "expect-log \"byte40 0x06\"", {}, {0}, 0, 0},
             // Mode 0x51 leaves the panel alone, whatever its bytes.
             {"51 07=18 08=03 17=18", "expect-log \"[Standin BlueTooth] switch 0x351\"", {}, {}, 0, 0},
             {"10 17=18 40=07", "expect-log \"[Standin Setting] switch 0x110\"", {}, {1}, 0, 0},
         }},
        {"SPI receive re-arms on Mode 0x12",
         kDefaultFlags,
         kSettingFront,
         {
             {"12 40=01", "expect-log \"[Standin Tuner] switch 0x212\"", {}, {}, 1, 0},
             {"12 40=01", "expect-log \"[Standin Tuner] status mode 0x12\"", {}, {}, 0, 0},
             {"12 40=02", "expect-log \"byte40 0x02\"", {}, {}, 1, 0},
             {"12 40=05", "expect-log \"byte40 0x05\"", {}, {}, 0, 0},
             {"12 40=03", "expect-log \"byte40 0x03\"", {}, {}, 1, 0},
             // Byte 0x1A bit 2 with payload 3 drops the arm: the next record arms again.
             {"12 40=03 1A=04", "expect-log \"byte40 0x03\"", {}, {}, 0, 0},
             {"12 40=03", "expect-log \"byte40 0x03\"", {}, {}, 1, 0},
         }},
        {"navigation auto start once per run",
         kDefaultFlags | kNaviRunning,
         // A first record of Length 0x5A, before the launcher looks at it; the start-up's last
         // line says it has (the first program may be shown before the start-up ends).
         "mode 10 00=5A\n"
         "expect-log \"[Kestrun] SYSCFG00=\" within 10000\n",
         {
             // The board logs a command when it has read it from the port, which may be after
             // the launcher has gone on: wait for the command itself.
             {"13 40=02", "expect-cmd 08 0B\nexpect-log \"[Standin BlueTooth] device 0x\"", {}, {}, 0, 1},
             {"13 40=02", "expect-log \"[Standin BlueTooth] device 0x\"", {}, {}, 0, 0},
             {"10 40=01", "expect-log \"byte40 0x01\"", {}, {}, 0, 0},
             {"13 40=02", "expect-log \"[Standin BlueTooth] device 0x\"", {}, {}, 0, 0},
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LauncherUnit u;
        u.WriteFlash("VirodeDuzo/SysData.dat", SysData(c.sysFlags, 0));
        std::string script = c.prelude;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            script += "mark step " + std::to_string(i) + "\n";
            script += std::string("mode ") + c.steps[i].record + "\n";
            script += std::string(c.steps[i].sync) + "\n";
        }
        script += "mark step " + std::to_string(c.steps.size()) + "\nend\n";
        const int code = u.Run(script);
        ASSERT_EQ(0, code) << u.output();
        const std::vector<Seen> seen = SeenPerStep(u.events(), c.steps.size());
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& want = c.steps[i];
            const Seen& got = seen[i];
            SCOPED_TRACE(std::string("step ") + std::to_string(i) + ": mode " + want.record);
            EXPECT_EQ(Values(want.escapes), Values(got.escapes)) << "escape 6511 values";
            EXPECT_EQ(Values(want.video), Values(got.video)) << "LcdVidOnOff calls";
            EXPECT_EQ(want.spiArms, got.spiArms) << "SPI receive starts";
            EXPECT_EQ(want.naviAuto, got.naviAuto) << "08 0B commands";
        }
    }
}

}  // namespace
}  // namespace ltsys
