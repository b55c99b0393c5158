// The MCU link's status records in "CommMapFile", its event, and the model's answers.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <future>
#include <sstream>

#include "devices.h"
#include "devices_test_unit.h"
#include "mcu_record.h"
#include "platform/win.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// What a program of the unit sees: the mapping by name and the event through the BSP area.
class McuLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(link_.Open());
        mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, u"CommMapFile");
        ASSERT_NE(mapping_, nullptr);
        view_ = static_cast<std::uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, 4096));
        ASSERT_NE(view_, nullptr);
        bsp_ = VirtualAlloc(nullptr, BSP_ARGS_SIZE, MEM_RESERVE, PAGE_NOACCESS);
        ASSERT_NE(bsp_, nullptr);
        ASSERT_TRUE(VirtualCopy(bsp_, reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(BSP_ARGS_PHYS)),
                                BSP_ARGS_SIZE, PAGE_READWRITE | PAGE_NOCACHE));
        DWORD word;
        std::memcpy(&word, static_cast<std::uint8_t*>(bsp_) + BSP_MCU_EVENT_OFFSET, sizeof word);
        event_ = HandleFromWord(word);
    }
    void TearDown() override {
        if (view_) UnmapViewOfFile(view_);
        if (mapping_) CloseHandle(mapping_);
        if (bsp_) VirtualFree(bsp_, 0, MEM_RELEASE);
    }

    board::McuLink link_;
    HANDLE mapping_ = nullptr;
    std::uint8_t* view_ = nullptr;
    void* bsp_ = nullptr;
    HANDLE event_ = nullptr;
};

TEST_F(McuLinkTest, WritesLengthPlusOneBytesAndWakesTheWaiter) {
    std::memset(view_, 0xEE, 16);
    auto waiter = std::async(std::launch::async, [this] { return WaitForSingleObject(event_, 3000); });
    const Bytes record = {0x04, 0x20, 0x11, 0x22, 0x33, 0x99, 0x98};  // Length 4: five bytes count
    ASSERT_TRUE(link_.SendStatus(record));
    EXPECT_EQ(waiter.get(), WAIT_OBJECT_0);
    EXPECT_EQ(Bytes(view_, view_ + 5), Bytes(record.begin(), record.begin() + 5));
    EXPECT_EQ(view_[5], 0xEE);
    EXPECT_EQ(link_.LastStatus(), Bytes(record.begin(), record.begin() + 5));
    EXPECT_TRUE(LogHas("\"kind\":\"status\",\"bytes\":\"04 20 11 22 33\""));
}

// The status lines of the event log written since `from` bytes, each as the text after
// "kind":"status", (its fields).
std::vector<std::string> StatusFieldsSince(std::size_t from) {
    std::vector<std::string> out;
    std::istringstream in(EventLog().substr(from));
    const std::string kind = "\"kind\":\"status\",";
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find(kind);
        if (at != std::string::npos) out.push_back(line.substr(at + kind.size(), line.size() - at - kind.size() - 1));
    }
    return out;
}

// A record is logged whole at first, when its Length changes, when most of it changed and after
// enough changes; else as the bytes that changed.
// Sets KVR_LOG_ALL (a script's board has it) for the scope, or clears it.
class LogEveryLineScope {
public:
    explicit LogEveryLineScope(bool all) {
        if (all)
            setenv("KVR_LOG_ALL", "1", 1);
        else
            unsetenv("KVR_LOG_ALL");
    }
    ~LogEveryLineScope() { unsetenv("KVR_LOG_ALL"); }
};

TEST_F(McuLinkTest, RepeatedRecordsAreLoggedAsWhatChanged) {
    const LogEveryLineScope all(true);
    const std::size_t from = EventLog().size();
    struct Step {
        Bytes record;
        const char* logged;
    };
    const Step kSteps[] = {
        {{0x04, 0x10, 0x07, 0x1E, 0x00}, R"("bytes":"04 10 07 1E 00")"},
        {{0x04, 0x10, 0x07, 0x1E, 0x01}, R"("changed":"04=01")"},
        {{0x04, 0x10, 0x07, 0x1E, 0x01}, R"("changed":"")"},
        {{0x04, 0x10, 0x08, 0x1E, 0x02}, R"("changed":"02=08 04=02")"},
        {{0x03, 0x10, 0x08, 0x1E}, R"("bytes":"03 10 08 1E")"},
        {{0x03, 0x20, 0x09, 0x1F}, R"("bytes":"03 20 09 1F")"},
    };
    for (const Step& st : kSteps) ASSERT_TRUE(link_.SendStatus(st.record));
    std::vector<std::string> want;
    for (const Step& st : kSteps) want.push_back(st.logged);
    EXPECT_EQ(want, StatusFieldsSince(from));

    // A ticking clock: changes, and a whole record again once a minute of them went by.
    const std::size_t ticksFrom = EventLog().size();
    Bytes r = {0x03, 0x10, 0x00, 0x00};
    for (int s = 0; s < 61; ++s) {
        r[3] = static_cast<std::uint8_t>(s);
        ASSERT_TRUE(link_.SendStatus(r));
    }
    const std::vector<std::string> ticks = StatusFieldsSince(ticksFrom);
    ASSERT_EQ(61u, ticks.size());
    for (int s = 0; s < 61; ++s) {
        char changed[32];
        std::snprintf(changed, sizeof changed, R"("changed":"03=%02X")", s);
        const bool whole = s == 0 || s == 60;  // Mode 10 after 20, and the 60th change
        char bytes[40];
        std::snprintf(bytes, sizeof bytes, R"("bytes":"03 10 00 %02X")", s);
        EXPECT_EQ(whole ? bytes : changed, ticks[static_cast<std::size_t>(s)]) << s;
    }
}

// Without every line asked for, a record that changed only in its clock is left out 59 times in a
// row; any other change is logged at once, against the record logged before.
TEST_F(McuLinkTest, ClockTicksAreLoggedOnceAMinuteUnlessEveryLineIsAskedFor) {
    const LogEveryLineScope compact(false);
    Bytes r(0x0F, 0);
    r[0] = 0x0E;
    r[1] = 0x10;
    ASSERT_TRUE(link_.SendStatus(r));
    const std::size_t from = EventLog().size();
    for (int s = 1; s <= 120; ++s) {
        r[0x0D] = static_cast<std::uint8_t>(s % 60);
        r[0x08] = static_cast<std::uint8_t>(s / 60);
        ASSERT_TRUE(link_.SendStatus(r));
    }
    EXPECT_EQ(StatusFieldsSince(from), (std::vector<std::string>{R"("changed":"08=01")", R"("changed":"08=02")"}))
        << "the 60th and the 120th tick";
    r[0x09] = 0x45;  // the volume
    ASSERT_TRUE(link_.SendStatus(r));
    r[0x0D] = 0x01;
    ASSERT_TRUE(link_.SendStatus(r));
    EXPECT_EQ(StatusFieldsSince(from).size(), 3u) << "the volume's change, not the tick after it";
    EXPECT_EQ(StatusFieldsSince(from).back(), R"("changed":"09=45")");
}

TEST_F(McuLinkTest, RecordShorterThanItsLengthIsRefused) {
    std::memset(view_, 0xEE, 16);
    EXPECT_FALSE(link_.SendStatus(Bytes{0x10, 0x10}));
    EXPECT_FALSE(link_.SendStatus(Bytes{}));
    EXPECT_EQ(view_[0], 0xEE);
    EXPECT_EQ(WaitForSingleObject(event_, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(link_.LastStatus().empty());
}

// The live clock sends the last record again with the new time, only for the Mode it ticks in,
// and keeps the record's 12- or 24-hour kind and every other byte.
TEST_F(McuLinkTest, RefreshClockSendsTheLastRecordWithTheNewTime) {
    std::tm t{};
    t.tm_year = 2027 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 15;
    t.tm_min = 7;
    t.tm_sec = 42;
    EXPECT_FALSE(link_.RefreshClock(0x10, t)) << "no record yet";

    struct Case {
        std::uint8_t mode, hourByte, wantHourByte;
        bool sent;
    };
    const Case kCases[] = {
        {0x10, 0x49, 0x4F, true},   // 24-hour: 15
        {0x10, 0x89, 0xA3, true},   // 12-hour: 3 after noon, bit 7 kept
        {0x20, 0x49, 0x49, false},  // another Mode keeps its record
    };
    for (const Case& c : kCases) {
        Bytes record(board::kModelRecordLength + 1u, 0);
        record[0] = board::kModelRecordLength;
        record[1] = c.mode;
        record[7] = c.hourByte;
        record[9] = 0x45;     // volume
        record[0x40] = 0x99;  // payload
        ASSERT_TRUE(link_.SendStatus(record));
        ASSERT_EQ(WaitForSingleObject(event_, 3000), WAIT_OBJECT_0);
        EXPECT_EQ(c.sent, link_.RefreshClock(0x10, t)) << int(c.hourByte);
        EXPECT_EQ(WaitForSingleObject(event_, 0), c.sent ? WAIT_OBJECT_0 : WAIT_TIMEOUT);
        const Bytes r = link_.LastStatus();
        EXPECT_EQ(Bytes(view_, view_ + r.size()), r);
        EXPECT_EQ(c.wantHourByte, r[7]);
        if (!c.sent) {
            EXPECT_EQ(record, r);
            continue;
        }
        Bytes want = record;
        want[2] = 2027 >> 8;
        want[3] = 2027 & 0xFF;
        want[4] = 1;
        want[5] = 2;
        want[7] = c.wantHourByte;
        want[8] = 7;
        want[0x0D] = 42;
        EXPECT_EQ(want, r);
        EXPECT_FALSE(link_.RefreshClock(0x10, t)) << "the same second again";
    }
}

TEST_F(McuLinkTest, StartDoneBringsTheStartMode) {
    board::McuModel model(link_);
    EXPECT_EQ(model.Mode(), 0);
    std::time_t before = std::time(nullptr);
    model.OnCommand(Bytes{0xF3, 0x00});
    ASSERT_EQ(WaitForSingleObject(event_, 3000), WAIT_OBJECT_0);
    Bytes r = link_.LastStatus();
    ASSERT_EQ(r.size(), board::kModelRecordLength + 1u);
    EXPECT_EQ(r[0], board::kModelRecordLength);
    EXPECT_EQ(r[1], 0x10);  // the home screen
    EXPECT_EQ(model.Mode(), 0x10);
    std::tm now{};
    localtime_r(&before, &now);
    EXPECT_EQ(r[2] * 256 + r[3], now.tm_year + 1900);
    EXPECT_EQ(r[4], now.tm_mon + 1);
    EXPECT_EQ(r[5], now.tm_mday);
    EXPECT_EQ(r[7] & 0x1F, now.tm_hour);
    EXPECT_TRUE(r[7] & 0x40);
    EXPECT_LE(std::abs(r[8] - now.tm_min), 1);
    EXPECT_EQ(r[0x1B] & 0x0F, board::kModelDisplayLevel);
    EXPECT_EQ(Bytes(view_, view_ + r.size()), r);

    model.SetStartMode(0x20);
    model.OnCommand(Bytes{0xF3, 0x00});
    EXPECT_EQ(model.Mode(), 0x20);
}

TEST_F(McuLinkTest, OtherWordsAreLoggedAndAnsweredWithNothing) {
    board::McuModel model(link_);
    struct Case {
        Bytes word;
        const char* logged;
    };
    const Case cases[] = {
        {{0x08, 0x10}, "\"word\":\"08 10\",\"name\":\"navigation start failed\",\"known\":true"},
        {{0x08, 0xFC}, "\"word\":\"08 FC\",\"name\":\"card removed during navigation\",\"known\":true"},
        {{0x08, 0x77}, "\"word\":\"08 77\",\"known\":false"},
        {{0xF3}, "\"word\":\"F3\",\"known\":false"},
    };
    for (const auto& c : cases) {
        model.OnCommand(c.word);
        EXPECT_TRUE(LogHas(c.logged)) << c.logged;
    }
    EXPECT_TRUE(link_.LastStatus().empty());
    EXPECT_EQ(WaitForSingleObject(event_, 0), WAIT_TIMEOUT);
}

TEST_F(McuLinkTest, HomeWordsSwitchToTheirSources) {
    board::McuModel model(link_);
    struct Case {
        Bytes word;
        std::uint8_t mode;
        std::uint8_t source;  // byte 0x40 of a media source's record
    };
    const Case cases[] = {{{0x34, 0x01}, 0x20, 0}, {{0x34, 0x02}, 0xE0, 1}, {{0x34, 0x04}, 0x30, 2},
                          {{0x34, 0x06}, 0x30, 3}, {{0x34, 0x11}, 0x30, 4}, {{0x34, 0x07}, 0x50, 0},
                          {{0x34, 0x10}, 0xFE, 0}, {{0x34, 0x13}, 0x60, 0}, {{0x08, 0x02}, 0x10, 0},
                          {{0x08, 0x16}, 0x10, 0}, {{0x08, 0x15}, 0x10, 0}, {{0x34, 0x0C}, 0x16, 0}};
    for (const auto& c : cases) {
        model.OnCommand(c.word);
        ASSERT_EQ(WaitForSingleObject(event_, 3000), WAIT_OBJECT_0);
        Bytes r = link_.LastStatus();
        ASSERT_GT(r.size(), 0x68u);
        EXPECT_EQ(r[1], c.mode) << int(c.word[1]);
        EXPECT_EQ(r[0x23] & 0x01, 0x01);  // nine home icons
        // The version page's record and the radio's carry their own fields there.
        if (c.mode != 0x16 && c.mode != 0x20) {
            EXPECT_EQ(r[0x40], c.source) << int(c.word[1]);
        }
    }
    // The version page's record carries the two version texts.
    Bytes r = link_.LastStatus();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[0x40])), "MCU-KVR-3.2.07");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[0x54])), "DVD-LX-1.18");
}

TEST(StatusRecordTest, ClockAndVolumeLieWhereReadersLook) {
    board::StatusFields f;
    f.mode = 0x62;
    f.clock.tm_year = 2024 - 1900;
    f.clock.tm_mon = 2;
    f.clock.tm_mday = 5;
    f.clock.tm_hour = 17;
    f.clock.tm_min = 45;
    f.volume = 70;  // only six bits are the level
    f.mute = true;
    Bytes r = board::BuildStatusRecord(f);
    ASSERT_EQ(r.size(), board::kModelRecordLength + 1u);
    EXPECT_EQ(Bytes(r.begin() + 1, r.begin() + 10), (Bytes{0x62, 0x07, 0xE8, 0x03, 0x05, 0x00, 0x51, 0x2D, 0x86}));
    for (std::size_t i = 0x40; i < r.size(); ++i) EXPECT_EQ(r[i], 0) << i;
}

}  // namespace
