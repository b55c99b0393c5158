// The rear-view rule on the AV input: from the status record that enters Mode 0xE3 to the first
// composed frame that shows the camera picture, on a whole unit (the real launcher, Setting and
// Vistrel on a headless board with its camera's test pattern). The player's own waits on that road
// are the sub-mode pause (200 ms) and the signal's confirming read (150 ms); the bound is those
// plus two frames of the 60 Hz panel. Each entry comes from the home page after a stay on the
// media source, so every one starts from a video input that is not settling.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kvrtest/unit_run.h"

namespace {

constexpr int kEntries = 12;
constexpr double kPlayerWaitsMs = 200.0 + 150.0;
constexpr double kFrameMs = 1000.0 / 60.0;

std::vector<double> ShownMs(const std::string& log) {
    std::vector<double> out;
    for (std::size_t at = log.find("\"camera-shown\""); at != std::string::npos;
         at = log.find("\"camera-shown\"", at + 1)) {
        const std::size_t ms = log.find("\"ms\":", at);
        if (ms != std::string::npos) out.push_back(std::strtod(log.c_str() + ms + 5, nullptr));
    }
    return out;
}

}  // namespace

int main() {
    systest::UnitRun u;
    if (u.Make() != 0) {
        std::fprintf(stderr, "bench_camera_latency: cannot make the unit:\n%s\n", u.MakeOutput().c_str());
        return 1;
    }
    std::ofstream(u.flash() / "VirodeDuzo" / "desktop.ini") << "[calibrated]\n";
    std::string script = "expect-foreground \"Setting\" within 20000\nexpect-log \"mode=0x10\" within 20000\n";
    for (int i = 0; i < kEntries; ++i) {
        script +=
            "mode E0\nexpect-foreground \"Vistrel\" within 5000\nmode 10\nexpect-foreground \"Setting\" within 5000\n"
            "mode E3\nprobe 50 100 #FFFFFF within 3000\nmode 10\nexpect-foreground \"Setting\" within 5000\n";
    }
    script += "end\n";
    const int code = u.Run(script, {"--headless", "--timeout", "300"});
    std::vector<double> ms = ShownMs(u.Events());
    if (code != 0 || ms.empty()) {
        std::fprintf(stderr, "bench_camera_latency: the run failed (%d):\n%s\n", code, u.Output().c_str());
        return 1;
    }
    std::sort(ms.begin(), ms.end());
    const double bound = kPlayerWaitsMs + 2 * kFrameMs;
    const double median = ms[ms.size() / 2];
    const double worst = ms.back();
    std::printf("AV input record -> first camera frame, %zu of %d entries measured\n", ms.size(), kEntries);
    std::printf("  best %.1f ms, median %.1f ms, worst %.1f ms\n", ms.front(), median, worst);
    std::printf("  bound: the player's waits %.0f ms + two frames %.1f ms = %.1f ms: %s\n", kPlayerWaitsMs,
                2 * kFrameMs, bound, worst <= bound ? "met" : "NOT met");
    std::printf("  rear-view rule 2000 ms: %s\n", worst < 2000.0 ? "met" : "NOT met");
    return 0;
}
