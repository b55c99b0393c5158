// A whole unit booted with the real launcher for the Tuner program's scenarios: the touch panel
// is calibrated and the settings record written before the boot; the MCU model shows the home
// page after the start-done word, and its radio icon brings the Tuner forward.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "kvrtest/settings_record.h"
#include "kvrtest/unit_run.h"

namespace tunersys {

// "SysData.dat": the language `language` (English unless given), the red theme, the system flags
// of a first boot plus `flags`.
inline std::string SettingsRecord(std::uint32_t flags = 0, std::uint32_t language = 0) {
    AppComInfo r = systest::FirstBootRecord();
    r.SysFlags |= flags;
    r.LanguageId = language;
    return systest::RecordBytes(r);
}

// The Tuner took every record and ended every animation, and the panel shows its last paint: a
// paint may show a record only half taken, and an idle screen paints no more after its last.
constexpr const char* kSettled = "expect-rest \"Tuner\" within 10000\n";

class TunerUnit : public systest::UnitRun {
public:
    bool Prepare(std::uint32_t flags = 0, std::uint32_t language = 0) {
        if (Make() != 0) return false;
        std::ofstream(flash() / "VirodeDuzo" / "desktop.ini") << "[calibrated]\n";
        std::ofstream(flash() / "VirodeDuzo" / "SysData.dat", std::ios::binary) << SettingsRecord(flags, language);
        return true;
    }
    // Boots, waits for the home page and taps its radio icon (closed row, slot 0), then runs `body`.
    int RunFromRadio(const std::string& body) {
        return Run(
            "expect-foreground \"Setting\" within 20000\n"
            "probe 175 399 #E53935 within 5000\n"
            "tap 61 427\n"
            "expect-cmd 34 01 within 3000\n"
            "expect-foreground \"Tuner\" within 10000\n" +
                body + "end\n",
            {"--headless", "--timeout", "60"});
    }
};

}  // namespace tunersys
