// A whole unit booted with the real launcher for the player's scenarios: the touch panel is
// calibrated, the home page is up before the script's first player Mode, and the board's camera
// shows its test pattern (or the pictures given).
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kvrtest/unit_run.h"

namespace playersys {

// The pattern's first and third colour bars (x 0-99 white, 200-299 cyan).
constexpr const char* kPatternProbe = "probe 50 100 #FFFFFF within 2000\nprobe 250 100 #00FFFF\n";

class PlayerUnit : public systest::UnitRun {
public:
    bool Prepare() {
        if (Make() != 0) return false;
        std::ofstream(flash() / "VirodeDuzo" / "desktop.ini") << "[calibrated]\n";
        return true;
    }
    // Boots, waits for the home page and runs `body`.
    int RunScript(const std::string& body, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--headless", "--timeout", "60"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(
            "expect-foreground \"Setting\" within 20000\nexpect-log \"mode=0x10\" within 20000\n" + body + "end\n",
            args);
    }
    // The "ms" of every camera-shown event of the log.
    std::vector<double> CameraShownMs() const {
        std::vector<double> out;
        const std::string log = Events();
        for (std::size_t at = log.find("\"camera-shown\""); at != std::string::npos;
             at = log.find("\"camera-shown\"", at + 1)) {
            const std::size_t ms = log.find("\"ms\":", at);
            if (ms != std::string::npos) out.push_back(std::strtod(log.c_str() + ms + 5, nullptr));
        }
        return out;
    }
};

}  // namespace playersys
