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

#include "png_picture.h"
#include "unit_fixture.h"

namespace settingsys {

using systest::fs::path;

// The command records the Setting program wrote, as the log spells them ("34 01"), in order.
inline std::vector<std::string> SettingCommands(const std::string& log, const std::string& afterMark = "") {
    std::vector<std::string> out;
    bool on = afterMark.empty();
    std::size_t start = 0;
    while (start < log.size()) {
        const std::size_t end = log.find('\n', start);
        if (end == std::string::npos) break;
        const std::string line = log.substr(start, end - start);
        start = end + 1;
        if (!on) {
            on = line.find("\"kind\":\"mark\"") != std::string::npos &&
                 line.find("\"text\":\"" + afterMark + "\"") != std::string::npos;
            continue;
        }
        if (line.find("\"kind\":\"mark\"") != std::string::npos) break;  // up to the next mark
        if (line.find("\"kind\":\"cmd\"") == std::string::npos || line.find("\"from\":\"Setting\"") == std::string::npos)
            continue;
        const std::size_t at = line.find("\"bytes\":\"");
        if (at == std::string::npos) continue;
        const std::size_t b = at + 9;
        out.push_back(line.substr(b, line.find('"', b) - b));
    }
    return out;
}

// Pictures the Setting program showed after the first log line holding `text`: its frames past
// the highest picture counter (`seq`) seen before that line, leaving out the frame ticks of the
// first 40 ms, which may still present a picture shown before the line.
inline long long NumberOf(const std::string& line, const std::string& key) {
    const std::size_t at = line.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::stoll(line.substr(at + key.size() + 3));
}
inline int SettingFramesAfter(const std::string& log, const std::string& text) {
    const std::size_t from = log.find(text);
    if (from == std::string::npos) return -1;
    const std::size_t lineStart = log.rfind('\n', from);
    const long long t0 = NumberOf(log.substr(lineStart == std::string::npos ? 0 : lineStart + 1), "t");
    long long before = -1;
    int n = 0;
    std::size_t start = 0;
    while (start < log.size()) {
        const std::size_t end = log.find('\n', start);
        if (end == std::string::npos) break;
        const std::string line = log.substr(start, end - start);
        const bool after = start > from;
        start = end + 1;
        if (line.find("\"kind\":\"frame\"") == std::string::npos || line.find("\"client\":\"Setting\"") == std::string::npos)
            continue;
        const long long seq = NumberOf(line, "seq");
        if (!after || NumberOf(line, "t") < t0 + 40) before = std::max(before, seq);
        else if (seq > before) ++n;
    }
    return n;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    bool Bright(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return rgb[i] > 200 && rgb[i + 1] > 200 && rgb[i + 2] > 200;
    }
    // Leftmost column of the rectangle holding a bright pixel, -1 for none.
    int BrightLeft(int left, int top, int right, int bottom) const {
        for (int x = left; x < right; ++x)
            for (int y = top; y < bottom; ++y)
                if (Bright(x, y)) return x;
        return -1;
    }
};

inline std::optional<Picture> ReadPng(const path& file) { return systest::ReadPngAs<Picture>(file); }

// A 420-byte settings record with this language and the two versions the version page shows
// (UTF-16 at 0x11C and 0x15C), the rest as a first boot has it.
inline std::string SettingsRecord(std::uint32_t language) {
    std::string rec(420, '\0');
    auto put = [&](std::size_t offset, std::uint32_t v) { std::memcpy(&rec[offset], &v, 4); };
    auto text = [&](std::size_t offset, const char* t) {
        for (std::size_t i = 0; t[i]; ++i) rec[offset + 2 * i] = t[i];
    };
    put(0x008, language);
    put(0x10C, 0x04000000);
    text(0x11C, "BT-5.0");
    text(0x15C, "ARM-2.0");
    put(0x19C, 3);
    return rec;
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
