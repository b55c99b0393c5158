// The MCU model's settings: the clock the date and time record sets (and the records it refuses),
// the page's switches, and the settings record's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "mcu_record.h"
#include "mcu_settings.h"

namespace board {
namespace {

std::vector<std::uint8_t> SettingsRecord(const McuSettings& s) {
    StatusFields f;
    f.mode = 0x60;
    s.Fill(f);
    return BuildStatusRecord(f);
}

TEST(McuSettings, DateAndTimeRecordSetsTheClock) {
    McuSettings s;
    // 2031-03-04 15:20 in 24-hour form.
    const std::uint8_t record[9] = {0xC1, 0x07, 0xEF, 3, 4, 15, 20, 1, 0};
    const McuSettings::Answer a = s.OnCommand(record, 0x60);
    EXPECT_TRUE(a.known);
    EXPECT_EQ(a.mode, 0x60);
    const std::tm now = s.Now();
    EXPECT_EQ(now.tm_year + 1900, 2031);
    EXPECT_EQ(now.tm_mon + 1, 3);
    EXPECT_EQ(now.tm_mday, 4);
    EXPECT_EQ(now.tm_hour, 15);
    EXPECT_TRUE(now.tm_min == 20 || now.tm_min == 21);
    // The records then carry it, in the form the record asked for.
    const std::uint8_t twelve[9] = {0xC1, 0x07, 0xEF, 3, 4, 3, 20, 0, 1};  // 3 PM, 12-hour
    s.OnCommand(twelve, 0x10);
    const std::vector<std::uint8_t> r = SettingsRecord(s);
    EXPECT_EQ(r[2] * 256 + r[3], 2031);
    EXPECT_EQ(r[7], 0x20 | 3);
}

TEST(McuSettings, RecordsThatNameNoRealTimeAreRefused) {
    const std::uint8_t bad[][9] = {
        {0xC1, 0x07, 0xE7, 2, 29, 10, 0, 1, 0},  // 29 February 2023
        {0xC1, 0x07, 0xE7, 4, 31, 10, 0, 1, 0}, {0xC1, 0x07, 0xE7, 13, 1, 10, 0, 1, 0},
        {0xC1, 0x07, 0xE7, 1, 1, 24, 0, 1, 0},  {0xC1, 0x07, 0xE7, 1, 1, 0, 0, 0, 0},  // hour 0 in 12-hour form
        {0xC1, 0x07, 0xE7, 1, 1, 10, 60, 1, 0},
    };
    for (const auto& r : bad) {
        McuSettings s;
        const int year = s.Now().tm_year;
        s.OnCommand(r, 0x60);
        EXPECT_EQ(s.Now().tm_year, year) << int(r[3]) << "-" << int(r[4]);
    }
    McuSettings s;
    const std::uint8_t leap[9] = {0xC1, 0x07, 0xE8, 2, 29, 10, 0, 1, 0};
    s.OnCommand(leap, 0x60);
    EXPECT_EQ(s.Now().tm_mday, 29);
}

TEST(McuSettings, PageWordsChangeTheRecordTheyAreAnsweredWith) {
    McuSettings s;
    const std::vector<std::uint8_t> before = SettingsRecord(s);
    ASSERT_GE(before.size(), 0xC4u);
    EXPECT_EQ(before[0], before.size() - 1);
    EXPECT_EQ(before[0x15], 1);
    EXPECT_EQ(std::memcmp(&before[0x86], "MCU-", 4), 0);
    struct Case {
        std::uint8_t Code;
        std::size_t Offset;
        std::uint8_t Value;
    };
    const Case cases[] = {{0x22, 0x15, 4}, {0x2D, 0x15, 7}, {0x12, 0x40, 0x01}, {0x26, 0x40, 0x03}};
    for (const Case& c : cases) {
        const std::uint8_t word[2] = {0xC0, c.Code};
        EXPECT_EQ(s.OnCommand(word, 0x60).mode, 0x60);
        EXPECT_EQ(SettingsRecord(s)[c.Offset], c.Value) << std::hex << int(c.Code);
    }
    const std::uint8_t hour[2] = {0xC0, 0x15};
    s.OnCommand(hour, 0x60);
    EXPECT_FALSE(s.Hour24());
    // Off the page a word changes the settings and sends nothing.
    const std::uint8_t beep[2] = {0xC0, 0x12};
    EXPECT_EQ(s.OnCommand(beep, 0x10).mode, 0);
    // The factory reset puts them back and leads home.
    const std::uint8_t reset[2] = {0xC0, 0x19};
    EXPECT_EQ(s.OnCommand(reset, 0x60).mode, 0x10);
    const std::vector<std::uint8_t> after = SettingsRecord(s);
    ASSERT_EQ(after.size(), before.size());
    // Past the clock bytes the record is the first one again; the clock is 24-hour again.
    EXPECT_TRUE(std::equal(after.begin() + 0x0E, after.end(), before.begin() + 0x0E));
    EXPECT_EQ(after[7] & 0x40, 0x40);
}

TEST(McuSettings, NoticesAreAnsweredOnlyOnThePagesWithAList) {
    McuSettings s;
    const std::uint8_t notice[2] = {0x08, 0xFF};
    EXPECT_EQ(s.OnCommand(notice, 0x63).mode, 0x63);
    EXPECT_EQ(s.OnCommand(notice, 0x60).mode, 0x60);
    EXPECT_FALSE(s.OnCommand(notice, 0x10).known);
}

}  // namespace
}  // namespace board
