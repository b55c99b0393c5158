// A whole unit booted with the real launcher for the Demo's scenarios: the board's MCU enters
// Mode 0x19 right after the start-done word, so Kestrun starts the Demo and brings it to front.
// Helpers read the unit's event log (frames, command records, script lines, foreground changes)
// and the screenshots the script saves.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "png_picture.h"
#include "unit_fixture.h"

namespace demosys {

using systest::fs::path;

// One line of the event log, with the fields the scenarios look at.
struct Event {
    long long t = 0;
    std::string proc, kind, client, bytes, from, title, text, command;
    long long seq = -1;
};

inline std::string Field(const std::string& line, const std::string& key) {
    const std::string k = "\"" + key + "\":";
    const std::size_t at = line.find(k);
    if (at == std::string::npos) return {};
    std::size_t p = at + k.size();
    if (p < line.size() && line[p] == '"') {
        std::string out;
        for (++p; p < line.size() && line[p] != '"'; ++p) {
            if (line[p] == '\\' && p + 1 < line.size()) ++p;
            out += line[p];
        }
        return out;
    }
    std::size_t e = p;
    while (e < line.size() && line[e] != ',' && line[e] != '}') ++e;
    return line.substr(p, e - p);
}

inline std::vector<Event> ParseEvents(const std::string& log) {
    std::vector<Event> out;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        if (end == std::string::npos) break;  // a line still being written
        const std::string line = log.substr(start, end - start);
        start = end + 1;
        Event e;
        const std::string t = Field(line, "t");
        if (t.empty()) continue;
        e.t = std::stoll(t);
        e.proc = Field(line, "proc");
        e.kind = Field(line, "kind");
        e.client = Field(line, "client");
        e.bytes = Field(line, "bytes");
        e.from = Field(line, "from");
        e.title = Field(line, "title");
        e.text = Field(line, "text");
        e.command = Field(line, "command");
        const std::string seq = Field(line, "seq");
        if (!seq.empty()) e.seq = std::stoll(seq);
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

// A 420-byte settings record with this language and colour theme, the rest as a first boot has it.
inline std::string SettingsRecord(std::uint32_t language, std::uint32_t colour) {
    std::string rec(420, '\0');
    auto put = [&](std::size_t offset, std::uint32_t v) { std::memcpy(&rec[offset], &v, 4); };
    put(0x008, language);
    put(0x10C, 0x04000000);  // the Bluetooth option every fresh unit has
    put(0x110, colour);
    put(0x19C, 3);           // display level
    return rec;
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

// A screenshot as 8-bit RGB rows.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    struct Px {
        int r, g, b;
    };
    Px At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    bool Bright(int x, int y) const {
        const Px p = At(x, y);
        return p.r > 200 && p.g > 200 && p.b > 160;
    }
    // Columns and rows in the rectangle that hold bright pixels, as {left, top, right, bottom}, or
    // all -1 when there are none; `count` gets the number of bright pixels.
    std::vector<int> BrightBox(int left, int top, int right, int bottom, int* count = nullptr) const {
        std::vector<int> box = {-1, -1, -1, -1};
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                if (!Bright(x, y)) continue;
                ++n;
                if (box[0] < 0 || x < box[0]) box[0] = x;
                if (box[1] < 0) box[1] = y;
                if (x > box[2]) box[2] = x;
                box[3] = y;
            }
        if (count) *count = n;
        return box;
    }
};

inline std::optional<Picture> ReadPng(const path& file) { return systest::ReadPngAs<Picture>(file); }

}  // namespace demosys
