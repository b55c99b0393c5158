// The unit's event log ("<run>/events.jsonl") as a test reads it: through the board's own reader
// (board/src/eventlog.h), so the tests and the board's script agree on every line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "eventlog.h"

namespace systest {

using board::LogEntry;
using board::StatusRecordLog;

// Every complete line of a log text (a line still being written is left out).
inline std::vector<LogEntry> ParseEventLog(std::string_view log) {
    std::vector<LogEntry> out;
    std::size_t start = 0;
    while (start < log.size()) {
        const std::size_t end = log.find('\n', start);
        if (end == std::string_view::npos) break;
        if (auto e = board::ParseLogLine(log.substr(start, end - start))) out.push_back(std::move(*e));
        start = end + 1;
    }
    return out;
}

// The entries of one kind whose field `key` is `value` (every entry of the kind when `key` is
// empty).
inline std::vector<LogEntry> EntriesOf(const std::vector<LogEntry>& log, const std::string& kind,
                                       const std::string& key = {}, const std::string& value = {}) {
    std::vector<LogEntry> out;
    for (const LogEntry& e : log)
        if (e.kind == kind && (key.empty() || e.Field(key) == value)) out.push_back(e);
    return out;
}

// Every status record the MCU link sent, whole, in the order of the log (the log writes most of
// them as the bytes that changed).
inline std::vector<std::vector<std::uint8_t>> StatusRecords(const std::vector<LogEntry>& log) {
    std::vector<std::vector<std::uint8_t>> out;
    board::StatusRecordLog records;
    for (const LogEntry& e : log)
        if (auto r = records.Take(e)) out.push_back(std::move(*r));
    return out;
}

// A numeric field, or `fallback` when the entry has none.
inline long long NumberField(const LogEntry& e, const std::string& key, long long fallback = -1) {
    const std::string v = e.Field(key);
    if (v.empty()) return fallback;
    char* end = nullptr;
    const long long n = std::strtoll(v.c_str(), &end, 10);
    return end && *end == '\0' ? n : fallback;
}

}  // namespace systest
