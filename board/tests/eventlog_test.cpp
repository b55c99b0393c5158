// The event-log reader: the flat JSON lines every process appends, and following a growing file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "eventlog.h"

namespace board {
namespace {

TEST(EventLogParse, FieldsOfALine) {
    auto e = ParseLogLine(
        R"({"t":1234,"pid":42,"proc":"TestProg","kind":"debug","text":"[TestProg] a \"q\" \\ \u00e9\ud83d\ude00\r\n","n":-3,"o":{"a":[1,"}"]},"b":true})");
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(1234u, e->t);
    EXPECT_EQ(42u, e->pid);
    EXPECT_EQ("TestProg", e->proc);
    EXPECT_EQ("debug", e->kind);
    EXPECT_EQ("[TestProg] a \"q\" \\ \xC3\xA9\xF0\x9F\x98\x80\r\n", e->Field("text"));
    EXPECT_EQ("-3", e->Field("n"));
    EXPECT_EQ(R"({"a":[1,"}"]})", e->Field("o"));
    EXPECT_EQ("true", e->Field("b"));
    EXPECT_EQ("", e->Field("missing"));
}

TEST(EventLogParse, NotALine) {
    for (const char* line : {"", "{", "[1]", "{\"a\"}", "{\"a\":}", "{\"a\":\"x}", "{\"a\":1,}", "{\"a\":1} x",
                             "{\"a\":\"\\q\"}", "{\"a\":\"\\u12\"}", "{\"a\":[1}"}) {
        EXPECT_FALSE(ParseLogLine(line).has_value()) << line;
    }
    EXPECT_TRUE(ParseLogLine("{}").has_value());
    EXPECT_TRUE(ParseLogLine(" { \"a\" : 1 } ").has_value());
}

class EventLogFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("kvr-eventlog-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "events.jsonl").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void Append(const std::string& s) {
        std::ofstream f(path_, std::ios::app | std::ios::binary);
        f << s;
    }
    std::filesystem::path dir_;
    std::string path_;
};

TEST_F(EventLogFile, FollowsTheFileAndWaitsForWholeLines) {
    EventLogReader r(path_);
    EXPECT_TRUE(r.Poll().empty());  // no file yet
    Append("{\"kind\":\"a\"}\n{\"kind\":\"b\"");
    auto first = r.Poll();
    ASSERT_EQ(1u, first.size());
    EXPECT_EQ("a", first[0].kind);
    Append(",\"x\":1}\nnot json\n{\"kind\":\"c\"}\n");
    auto second = r.Poll();
    ASSERT_EQ(2u, second.size());
    EXPECT_EQ("b", second[0].kind);
    EXPECT_EQ("1", second[0].Field("x"));
    EXPECT_EQ("c", second[1].kind);
    EXPECT_TRUE(r.Poll().empty());
}

TEST_F(EventLogFile, SkipToEndIgnoresEarlierLinesAndARestartedLogIsReadAgain) {
    Append("{\"kind\":\"old\"}\n");
    EventLogReader r(path_);
    r.SkipToEnd();
    Append("{\"kind\":\"new\"}\n");
    auto got = r.Poll();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ("new", got[0].kind);

    std::filesystem::remove(path_);
    Append("{\"kind\":\"x\"}\n");
    got = r.Poll();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ("x", got[0].kind);
}

}  // namespace
}  // namespace board
