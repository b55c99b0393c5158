// Reader of the unit's event log ("<run>/events.jsonl"): follows the file as processes append to
// it and parses the few fields the board's script looks at.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace board {

struct LogEntry {
    std::uint64_t t = 0;
    std::uint32_t pid = 0;
    std::string proc;
    std::string kind;
    // Every top-level field: strings unescaped, numbers and literals as written, nested values as
    // their JSON text.
    std::map<std::string, std::string> fields;
    std::string line;

    std::string Field(const std::string& name) const {
        auto it = fields.find(name);
        return it == fields.end() ? std::string() : it->second;
    }
};

// Parses one JSON object line; nothing for a line that is not one.
std::optional<LogEntry> ParseLogLine(std::string_view line);

// The status records the MCU link logged, each whole again: a "status" entry holds the record
// ("bytes": "10 10 07 ...") or the bytes that changed since the one before ("changed":
// "0D=1F 08=2A", offsets and values in hex; empty for the same record again). Give it the entries
// in the order of the log.
class StatusRecordLog {
public:
    // The record `e` reports; nothing for an entry of another kind, a change with no whole record
    // before it, or a malformed one (the records after it wait for the next whole one).
    std::optional<std::vector<std::uint8_t>> Take(const LogEntry& e);

private:
    std::vector<std::uint8_t> last_;
};

// Follows the log across the files it is set aside into: keeps the file it reads open, and once
// another file has the log's name it reads the rest of the old one, then goes on in the file that
// came after it (the one set aside next, when the reader fell a whole file behind, then the one
// under the name). A reader more than a whole file behind loses what was set aside meanwhile.
class EventLogReader {
public:
    explicit EventLogReader(std::string path);
    ~EventLogReader();
    EventLogReader(const EventLogReader&) = delete;
    EventLogReader& operator=(const EventLogReader&) = delete;

    // Reads the lines completed since the last call (a line still being written waits for its
    // newline); lines that do not parse are skipped.
    std::vector<LogEntry> Poll();
    // Skips everything written so far.
    void SkipToEnd();
    const std::string& path() const { return path_; }

private:
    struct FileId {
        std::uint64_t dev = 0, ino = 0;
        bool operator==(const FileId&) const = default;
    };
    bool OpenNext();
    bool OpenFile(const std::string& path);
    void Close();
    void DropFinished();
    void ReadRest(std::vector<LogEntry>* out);

    std::string path_;
    std::string oldPath_;
    int fd_ = -1;
    FileId id_;
    std::uint64_t offset_ = 0;
    std::string partial_;
    // The file last read to its end after it lost the log's name, kept open until the next one is
    // found: whether it is gone and when it was last written tell which file follows it.
    int finishedFd_ = -1;
    FileId finishedId_;
};

}  // namespace board
