// The event-log reader: the flat JSON lines every process appends, following a growing file and
// the files it is set aside into, and the status records logged as changes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "eventlog.h"
#include "platform/unit.h"

extern char** environ;

namespace board {
namespace {

// Started again as a writer (KVR_TEST_LOG_WRITER=<id>, the unit's run folder and log size in the
// environment), this binary appends lines numbered from 0 to the unit's event log: for each byte
// N read from its input, N lines; it ends at the input's end. With KVR_TEST_LOG_SERIES set the
// lines are a series ("whole" 1 where it had to stand alone).
const bool g_writerDone = [] {
    const char* id = std::getenv("KVR_TEST_LOG_WRITER");
    if (id == nullptr) return false;
    const bool series = std::getenv("KVR_TEST_LOG_SERIES") != nullptr;
    std::uint64_t file = 0;
    unsigned long next = 0;
    unsigned char n = 0;
    while (read(0, &n, 1) == 1) {
        for (unsigned k = 0; k < n; ++k, ++next) {
            const std::string fields = std::string("\"w\":") + id + ",\"i\":" + std::to_string(1000000 + next);
            if (series)
                plat::LogEventSeries("n", fields + ",\"whole\":0", fields + ",\"whole\":1", &file);
            else
                plat::LogEvent("n", fields);
        }
    }
    std::_Exit(0);
}();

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

TEST(StatusRecordLog, WholeRecordsAndChangesGiveEachRecordWhole) {
    using Bytes = std::vector<std::uint8_t>;
    struct Row {
        const char* fields;  // the entry's fields after "kind":"status"
        std::optional<Bytes> want;
    };
    const Row kRows[] = {
        {R"("changed":"01=20")", std::nullopt},  // nothing whole before it
        {R"("bytes":"04 10 0A 0B 0C")", Bytes{0x04, 0x10, 0x0A, 0x0B, 0x0C}},
        {R"("changed":"")", Bytes{0x04, 0x10, 0x0A, 0x0B, 0x0C}},  // the same record again
        {R"("changed":"04=1F")", Bytes{0x04, 0x10, 0x0A, 0x0B, 0x1F}},
        {R"("changed":"01=20 02=ff")", Bytes{0x04, 0x20, 0xFF, 0x0B, 0x1F}},
        {R"("changed":"05=01")", std::nullopt},  // past the record's end
        {R"("changed":"01=30")", std::nullopt},  // waits for the next whole record
        {R"("bytes":"02 30 31")", Bytes{0x02, 0x30, 0x31}},
        {R"("changed":"01=3")", std::nullopt},
        {R"("bytes":"02 30 3")", std::nullopt},
        {R"("bytes":"02-30")", std::nullopt},
        {R"("changed":"01=32")", std::nullopt},  // after a malformed whole record
    };
    StatusRecordLog log;
    EXPECT_FALSE(log.Take(*ParseLogLine(R"({"kind":"debug","bytes":"01 02"})")).has_value());
    for (const Row& r : kRows) {
        const auto e = ParseLogLine(std::string(R"({"kind":"status",)") + r.fields + "}");
        ASSERT_TRUE(e.has_value()) << r.fields;
        EXPECT_EQ(r.want, log.Take(*e)) << r.fields;
    }
}

// Writers of the unit's event log (this binary started again) in a run folder of their own, and a
// reader following it. The log is set aside at `limit` bytes.
class EventLogWriters : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("kvr-logwriters-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        reader_ = std::make_unique<EventLogReader>((dir_ / plat::kEventLogName).string());
    }
    void TearDown() override {
        for (Writer& w : writers_) {
            if (w.input >= 0) close(w.input);
            int status = 0;
            waitpid(w.pid, &status, 0);
        }
        std::filesystem::remove_all(dir_);
    }
    void StartWriters(int count, std::uint64_t limit, bool series = false) {
        for (int k = 0; k < count; ++k) {
            const std::size_t id = writers_.size();
            int fds[2];
            ASSERT_EQ(0, pipe2(fds, O_CLOEXEC));  // the next writers must not hold this one's input
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
            std::vector<std::string> env;
            for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
            env.push_back("KVR_TEST_LOG_WRITER=" + std::to_string(id));
            env.push_back("KVR_RUN=" + dir_.string());
            env.push_back("KVR_LOG_BYTES=" + std::to_string(limit));
            if (series) env.push_back("KVR_TEST_LOG_SERIES=1");
            std::vector<char*> envp;
            for (std::string& e : env) envp.push_back(e.data());
            envp.push_back(nullptr);
            char self[] = "/proc/self/exe";
            char* argv[] = {self, nullptr};
            pid_t pid = -1;
            const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
            posix_spawn_file_actions_destroy(&actions);
            close(fds[0]);
            ASSERT_EQ(0, spawned);
            writers_.push_back({pid, fds[1]});
        }
    }
    // Has writer `id` append `lines` more lines.
    void Write(int id, int lines) {
        while (lines > 0) {
            const unsigned char n = static_cast<unsigned char>(std::min(lines, 255));
            ASSERT_EQ(1, write(writers_[static_cast<std::size_t>(id)].input, &n, 1));
            lines -= n;
        }
    }
    // Reads until `count` more writer lines came (at most 30 s); the lines read, by writer.
    std::map<int, std::vector<long>> ReadLines(std::size_t count) {
        std::map<int, std::vector<long>> got;
        std::size_t seen = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (seen < count && std::chrono::steady_clock::now() < deadline) {
            const auto lines = reader_->Poll();
            if (lines.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (const LogEntry& e : lines) {
                if (e.kind != "n") continue;
                got[std::stoi(e.Field("w"))].push_back(std::stol(e.Field("i")) - 1000000);
                lineBytes_ = e.line.size() + 1;
                ++seen;
            }
        }
        return got;
    }
    // Every line of the files now in the folder.
    std::size_t LinesOnDisk() {
        std::size_t n = 0;
        for (const auto& f : std::filesystem::directory_iterator(dir_)) {
            std::ifstream in(f.path());
            for (std::string line; std::getline(in, line);) ++n;
        }
        return n;
    }
    bool Exists(const char* name) const { return std::filesystem::exists(dir_ / name); }

    struct Writer {
        pid_t pid;
        int input;
    };
    std::filesystem::path dir_;
    std::unique_ptr<EventLogReader> reader_;
    std::vector<Writer> writers_;
    std::size_t lineBytes_ = 0;
};

std::vector<long> Numbers(long from, long to) {
    std::vector<long> v;
    for (long i = from; i < to; ++i) v.push_back(i);
    return v;
}

// The reader keeps the file it reads open: it gets every line when the log was set aside once or
// twice between two looks, and loses only the file in between after three times.
TEST_F(EventLogWriters, AReaderFollowsTheFilesSetAsideBetweenTwoLooks) {
    constexpr std::uint64_t kLimit = 4096;
    for (int rotations = 0; rotations <= 3; ++rotations) {
        SCOPED_TRACE("set aside " + std::to_string(rotations) + " times");
        TearDown();
        writers_.clear();
        SetUp();
        StartWriters(1, kLimit);
        Write(0, 4);
        ASSERT_EQ(Numbers(0, 4), ReadLines(4)[0]);
        // Every line is as long as the first (fixed-width numbers, one writer).
        const long perFile = static_cast<long>(kLimit / lineBytes_);
        ASSERT_GT(perFile, 8);
        const long total = rotations * perFile + perFile / 2;
        Write(0, static_cast<int>(total - 4));
        // Nothing is read until the writer is done: it ends at its input's end.
        close(writers_[0].input);
        writers_[0].input = -1;
        int status = 0;
        ASSERT_EQ(writers_[0].pid, waitpid(writers_[0].pid, &status, 0));
        writers_.clear();
        EXPECT_EQ(rotations > 0, Exists(plat::kOldEventLogName));
        const long lost = rotations == 3 ? perFile : 0;
        const auto got = ReadLines(static_cast<std::size_t>(total - 4 - lost));
        std::vector<long> want = Numbers(4, total);
        if (rotations == 3) {
            // The rest of the first file, then the third: the second was set aside and gone.
            want = Numbers(4, perFile);
            for (long i : Numbers(2 * perFile, total)) want.push_back(i);
        }
        EXPECT_EQ(want, got.count(0) ? got.at(0) : std::vector<long>());
        EXPECT_TRUE(reader_->Poll().empty());
    }
}

// Writers in several processes set the log aside between them: no line is lost, doubled or cut,
// each writer's lines come in order, and the two files stay within the size.
TEST_F(EventLogWriters, ConcurrentWritersSetTheLogAsideWithoutLosingALine) {
    constexpr std::uint64_t kLimit = 4096;
    constexpr int kWriters = 3, kBatches = 40, kLinesEach = 8;  // a batch is less than a file
    StartWriters(kWriters, kLimit);
    std::map<int, std::vector<long>> all;
    for (int b = 0; b < kBatches; ++b) {
        for (int id = 0; id < kWriters; ++id) Write(id, kLinesEach);
        for (auto& [id, lines] : ReadLines(kWriters * kLinesEach))
            all[id].insert(all[id].end(), lines.begin(), lines.end());
    }
    ASSERT_EQ(static_cast<std::size_t>(kWriters), all.size());
    for (const auto& [id, lines] : all) EXPECT_EQ(Numbers(0, kBatches * kLinesEach), lines) << "writer " << id;
    EXPECT_TRUE(reader_->Poll().empty());
    std::size_t files = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir_)) {
        ++files;
        EXPECT_LE(std::filesystem::file_size(f.path()), kLimit) << f.path();
    }
    EXPECT_EQ(2u, files);
    EXPECT_LT(LinesOnDisk(), static_cast<std::size_t>(kWriters * kBatches * kLinesEach)) << "the oldest lines are gone";
}

// A series (what changed, read against the line before) opens every file of the log with a line
// that stands alone, also where another process set the log aside.
TEST_F(EventLogWriters, EveryFileOpensASeriesWithALineThatStandsAlone) {
    constexpr std::uint64_t kLimit = 4096;
    StartWriters(1, kLimit, true);  // writer 0
    StartWriters(1, kLimit);        // writer 1, plain lines
    std::size_t seriesLines = 0;
    for (int b = 0; b < 30; ++b) {
        Write(0, 3);
        Write(1, 6);
        ReadLines(9);
    }
    // The files now on disk, each from its first line.
    for (const char* name : {plat::kOldEventLogName, plat::kEventLogName}) {
        std::ifstream in(dir_ / name);
        bool first = true;
        for (std::string line; std::getline(in, line);) {
            const auto e = ParseLogLine(line);
            ASSERT_TRUE(e.has_value()) << line;
            if (e->Field("whole").empty()) continue;
            ++seriesLines;
            EXPECT_EQ(first ? "1" : "0", e->Field("whole")) << name << ": " << line;
            first = false;
        }
    }
    EXPECT_GT(seriesLines, 2u);
}

}  // namespace
}  // namespace board
