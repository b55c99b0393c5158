// A whole unit booted with the real launcher for the Demo's scenarios: the board's MCU enters
// Mode 0x19 right after the start-done word, so Kestrun starts the Demo and brings it to front.
// Helpers, on the test-support library, read the unit's event log (frames, command records, script
// lines, foreground changes) and the screenshots the script saves.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "kvrtest/event_log.h"
#include "kvrtest/picture.h"
#include "kvrtest/settings_record.h"
#include "kvrtest/unit_run.h"

namespace demosys {

using systest::fs::path;

// One line of the event log, with the fields the scenarios look at, as the board's reader parses it.
struct Event {
    long long t = 0;
    std::string proc, kind, client, bytes, from, title, text, command;
    long long seq = -1;
};

inline std::vector<Event> ParseEvents(const std::string& log) {
    std::vector<Event> out;
    for (const systest::LogEntry& l : systest::ParseEventLog(log)) {
        Event e;
        e.t = static_cast<long long>(l.t);
        e.proc = l.proc;
        e.kind = l.kind;
        e.client = l.Field("client");
        e.bytes = l.Field("bytes");
        e.from = l.Field("from");
        e.title = l.Field("title");
        e.text = l.Field("text");
        e.command = l.Field("command");
        e.seq = systest::NumberField(l, "seq");
        out.push_back(e);
    }
    return out;
}

// The Demo's shown pictures: time and the panel's picture counter.
inline std::vector<Event> DemoFrames(const std::vector<Event>& events, long long after = 0) {
    std::vector<Event> out;
    for (const Event& e : events)
        if (e.kind == "frame" && e.client == "Demo" && e.t >= after) out.push_back(e);
    return out;
}

inline std::vector<std::string> DemoCommands(const std::vector<Event>& events) {
    std::vector<std::string> out;
    for (const Event& e : events)
        if (e.kind == "cmd" && e.from == "Demo") out.push_back(e.bytes);
    return out;
}

// The time the script line starting with `command` began, or -1.
inline long long ScriptLineTime(const std::vector<Event>& events, const std::string& command) {
    for (const Event& e : events)
        if (e.kind == "script" && e.command.rfind(command, 0) == 0) return e.t;
    return -1;
}

// "SysData.dat" with this language and colour theme, the rest as a first boot has it.
inline std::string SettingsRecord(std::uint32_t language, std::uint32_t colour) {
    AppComInfo r = systest::FirstBootRecord();
    r.LanguageId = language;
    r.SkinColour = colour;
    return systest::RecordBytes(r);
}

class DemoUnit : public systest::UnitRun {
public:
    // Assembles the unit with the touch panel calibrated and these settings; false when it failed.
    bool Prepare(std::uint32_t language = 0, std::uint32_t colour = 0) {
        if (Make() != 0) return false;
        std::ofstream(flash() / "VirodeDuzo" / "desktop.ini") << "[calibrated]\n";
        std::ofstream(flash() / "VirodeDuzo" / "SysData.dat", std::ios::binary) << SettingsRecord(language, colour);
        return true;
    }
    std::vector<std::string> BoardArgs(int timeoutSec = 60) const {
        return {"--headless", "--start-mode", "19", "--timeout", std::to_string(timeoutSec)};
    }
    int RunDemo(const std::string& script) { return Run(script, BoardArgs()); }
    std::vector<Event> Log() const { return ParseEvents(Events()); }
};

// A screenshot; bright is the Demo's white and pale yellow.
struct Picture : systest::Picture {
    static constexpr Px kBright = {200, 200, 160};
    bool Bright(int x, int y) const { return Above(x, y, kBright); }
    std::vector<int> BrightBox(int left, int top, int right, int bottom, int* count = nullptr) const {
        return BoxAbove(left, top, right, bottom, kBright, count);
    }
};

inline std::optional<Picture> ReadPng(const path& file) { return systest::ReadPngAs<Picture>(file); }

}  // namespace demosys
