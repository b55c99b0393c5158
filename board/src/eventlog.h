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

class EventLogReader {
public:
    explicit EventLogReader(std::string path) : path_(std::move(path)) {}
    // Reads the lines completed since the last call (a line still being written waits for its
    // newline); lines that do not parse are skipped.
    std::vector<LogEntry> Poll();
    // Skips everything written so far.
    void SkipToEnd();
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::uint64_t offset_ = 0;
    std::string partial_;
};

}  // namespace board
