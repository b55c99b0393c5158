// Whole-unit run with an event log set aside every few kilobytes: the script's expectations see
// the lines they wait for across the files, and the test reads the log's last two files whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "kvrtest/event_log.h"
#include "kvrtest/launcher_unit.h"

namespace ltsys {
namespace {

TEST(LauncherEventLog, ExpectationsAndStatusRecordsHoldAcrossTheLogSetAside) {
    constexpr int kLimit = 8192;
    constexpr int kRecords = 80;
    LauncherUnit u;
    std::string script =
        "expect-log \"[Standin Setting] switch 0x110\" within 10000\n"
        "mode 21\nexpect-log \"[Standin Tuner] switch 0x221\"\n";
    for (int i = 0; i < kRecords; ++i) {
        char step[96];
        std::snprintf(step, sizeof step, "mode 21 40=%02X\nexpect-log \"byte40 0x%02X\"\n", 0x20 + i, 0x20 + i);
        script += step;
    }
    script += "mark done\nend\n";
    const int code = u.Run(script, {}, {{"KVR_LOG_BYTES", std::to_string(kLimit)}});
    EXPECT_EQ(0, code) << u.output();

    ASSERT_TRUE(fs::exists(u.run() / "events.1.jsonl")) << "the log was never set aside";
    for (const char* name : {"events.1.jsonl", "events.jsonl"})
        EXPECT_LE(fs::file_size(u.run() / name), static_cast<std::uintmax_t>(kLimit)) << name;
    const std::vector<systest::LogEntry> log = systest::ParseEventLog(u.events());
    // The newest lines are there, and every status record of the two files is whole again: the
    // first one of each file stands alone.
    ASSERT_FALSE(systest::EntriesOf(log, "mark", "text", "done").empty());
    const auto records = systest::StatusRecords(log);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(systest::EntriesOf(log, "status").size(), records.size());
    ASSERT_GT(records.back().size(), 0x40u);
    EXPECT_EQ(0x21, records.back()[1]);
    EXPECT_EQ(0x20 + kRecords - 1, records.back()[0x40]);
    // Each record the Tuner saw in these files, in the order sent.
    int last = -1;
    for (const auto& r : records) {
        if (r[1] != 0x21) continue;
        EXPECT_EQ(last < 0 ? r[0x40] : last + 1, r[0x40]);
        last = r[0x40];
    }
}

}  // namespace
}  // namespace ltsys
