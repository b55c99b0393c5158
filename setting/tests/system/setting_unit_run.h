// A whole unit booted with the real launcher for the Setting program's scenarios: the touch panel
// is calibrated and the settings record chosen before the boot; the MCU model shows the home Mode
// after the start-done word. Helpers read the command records of the event log and screenshots.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "kvrtest/event_log.h"
#include "kvrtest/picture.h"
#include "kvrtest/settings_record.h"
#include "kvrtest/unit_run.h"

namespace settingsys {

using systest::fs::path;

// The command records the Setting program wrote, as the log spells them ("34 01"), in order: all of
// them, or those between the mark `afterMark` and the next mark.
inline std::vector<std::string> SettingCommands(const std::string& log, const std::string& afterMark = "") {
    std::vector<std::string> out;
    bool on = afterMark.empty();
    for (const systest::LogEntry& e : systest::ParseEventLog(log)) {
        if (!on) {
            on = e.kind == "mark" && e.Field("text") == afterMark;
            continue;
        }
        if (e.kind == "mark") break;  // up to the next mark
        if (e.kind == "cmd" && e.Field("from") == "Setting" && e.fields.count("bytes")) out.push_back(e.Field("bytes"));
    }
    return out;
}

// Pictures the Setting program showed after its first debug line holding `text`: its frames past
// the highest picture counter (`seq`) seen before that line, leaving out the frame ticks of the
// first 40 ms, which may still present a picture shown before the line.
inline int SettingFramesAfter(const std::string& log, const std::string& text) {
    const std::vector<systest::LogEntry> entries = systest::ParseEventLog(log);
    std::size_t from = 0;
    // The program's own debug line: the board's echo of a script line naming the text comes earlier.
    auto said = [&](const systest::LogEntry& e) {
        return e.kind == "debug" && e.Field("text").find(text) != std::string::npos;
    };
    while (from < entries.size() && !said(entries[from])) ++from;
    if (from == entries.size()) return -1;
    const long long t0 = static_cast<long long>(entries[from].t);
    long long before = -1;
    int n = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const systest::LogEntry& e = entries[i];
        if (e.kind != "frame" || e.Field("client") != "Setting") continue;
        const long long seq = systest::NumberField(e, "seq");
        if (i < from || static_cast<long long>(e.t) < t0 + 40)
            before = std::max(before, seq);
        else if (seq > before)
            ++n;
    }
    return n;
}

// A screenshot; bright is the home page's white text.
struct Picture : systest::Picture {
    static constexpr Px kBright = {200, 200, 200};
    bool Bright(int x, int y) const { return Above(x, y, kBright); }
    // Leftmost column of the rectangle holding a bright pixel, -1 for none.
    int BrightLeft(int left, int top, int right, int bottom) const {
        return LeftmostAbove(left, top, right, bottom, kBright);
    }
};

inline std::optional<Picture> ReadPng(const path& file) { return systest::ReadPngAs<Picture>(file); }

// "SysData.dat" with this language and the two versions the version page shows, the rest as a
// first boot has it.
inline std::string SettingsRecord(std::uint32_t language) {
    AppComInfo r = systest::FirstBootRecord();
    r.LanguageId = language;
    systest::PutText(r.BtVersion, sizeof r.BtVersion, "BT-5.0");
    systest::PutText(r.ArmVersion, std::size(r.ArmVersion), "ARM-2.0");
    return systest::RecordBytes(r);
}

// Script lines that wait until a page that paints on every pass has made `paints` paints since
// this point: one new picture a frame the panel composes at most, and two frames more for the
// pictures made before the mark that the panel composes after it. For a list or pop-up that takes
// touches only once it stands open, its opening's paints counted from the touch that opened it.
inline std::string PaintsAfter(const std::string& mark, int paints) {
    std::string lines = "mark " + mark + "\nexpect-event mark " + mark + "\n";
    for (int i = 0; i < paints + 2; ++i) lines += "expect-event frame frame within 10000\n";
    return lines;
}

class SettingUnit : public systest::UnitRun {
public:
    bool Prepare(std::uint32_t language = 0) {
        if (Make() != 0) return false;
        std::ofstream(flash() / "VirodeDuzo" / "desktop.ini") << "[calibrated]\n";
        std::ofstream(flash() / "VirodeDuzo" / "SysData.dat", std::ios::binary) << SettingsRecord(language);
        return true;
    }
    void WriteHomeId(const std::string& bytes) {
        std::ofstream(flash() / "VirodeDuzo" / "Home_ID.inf", std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string HomeId() const { return systest::ReadAll(flash() / "VirodeDuzo" / "Home_ID.inf"); }
    int RunScript(const std::string& body) {
        return Run("expect-foreground \"Setting\" within 20000\n" + body + "end\n", {"--headless", "--timeout", "60"});
    }
};

}  // namespace settingsys
