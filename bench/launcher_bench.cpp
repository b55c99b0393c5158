// Launcher timings on a headless board with the stand-in programs: boot (the board's power-on to
// the first frame of the first program in front) and program switch (a status record written to the
// first frame of the new program), with and without a skin group to unpack. Median and 99th
// percentile over repeated runs, beside the board's frame period.
#include <algorithm>
#include <cstdio>
#include <sstream>

#include "kvrtest/launcher_unit.h"

namespace {

struct Event {
    long long t = 0;
    std::string kind, client, command;
    long long frame = -1;
};

std::string Field(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    std::size_t p = line.find(key);
    if (p == std::string::npos) return {};
    p += key.size();
    if (line[p] == '"') {
        std::string out;
        for (++p; p < line.size() && line[p] != '"'; ++p) {
            if (line[p] == '\\' && p + 1 < line.size()) ++p;
            out.push_back(line[p]);
        }
        return out;
    }
    const std::size_t e = line.find_first_of(",}", p);
    return line.substr(p, e - p);
}

std::vector<Event> Parse(const std::string& log) {
    std::vector<Event> out;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        Event e;
        e.kind = Field(line, "kind");
        const std::string t = Field(line, "t");
        if (t.empty()) continue;
        e.t = std::stoll(t);
        e.client = Field(line, "client");
        e.command = Field(line, "command");
        const std::string f = Field(line, "frame");
        if (!f.empty() && e.kind == "frame") e.frame = std::stoll(f);
        out.push_back(e);
    }
    return out;
}

// The script line that waits until the program has shown its first frame since the line before.
std::string Shown(const std::string& client) {
    return "expect-event frame \"\\\"client\\\":\\\"" + client + "\\\"\"\n";
}

long long FirstFrameAfter(const std::vector<Event>& ev, long long t0, const std::string& client) {
    for (const Event& e : ev)
        if (e.kind == "frame" && e.t >= t0 && e.client == client) return e.t - t0;
    return -1;
}

void Print(const char* what, std::vector<double> ms, double period) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) {
        std::printf("%-40s no samples\n", what);
        return;
    }
    const double median = ms[ms.size() / 2];
    const double p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    std::printf("%-40s n=%3zu  median %7.1f ms (%4.1f frames)  p99 %7.1f ms (%4.1f frames)\n", what, ms.size(), median,
                median / period, p99, p99 / period);
}

}  // namespace

int main() {
    constexpr int kBoots = 8;
    constexpr int kSwitchPairs = 10;
    std::vector<double> boot, stay, unpack;
    double periodSum = 0;
    int periodRuns = 0;
    const char* kNames[5] = {"SET", "TUN", "BT", "VIS", "DYN"};
    const char* kFiles[5] = {"Setting_Red.dat", "Tuner_Red.dat", "BlueTooth_Red.dat", "Vistrel_Red.dat",
                             "Dynamic_Red.dat"};
    for (int run = 0; run < kBoots; ++run) {
        ltsys::LauncherUnit u;
        // Packs of a realistic size: 6 MB unpacked each.
        for (int i = 0; i < 5; ++i) u.WriteTheme(kFiles[i], kNames[i], 6u << 20);
        // Each switch starts once the program in front has shown its first frame.
        std::string script = "expect-log \"[Standin Setting] switch 0x110\" within 10000\n" + Shown("Setting");
        for (int i = 0; i < kSwitchPairs; ++i) {
            // Tuner and Demo share the skin group in front; Tuner and Bluetooth do not.
            script += "mode 20\nexpect-log \"[Standin Tuner] switch 0x220\"\n" + Shown("Tuner");
            script += "mode 19\nexpect-log \"[Standin Demo] switch 0x619\"\n" + Shown("Demo");
            script += "mode 50\nexpect-log \"[Standin BlueTooth] switch 0x350\"\n" + Shown("BlueTooth");
        }
        script += "end\n";
        const int code = u.Run(script);
        const std::vector<Event> ev = Parse(u.events());
        if (u.Count("does not fit") + u.Count("refused") != 0)
            std::fprintf(stderr, "run %d: a skin file was refused\n", run);
        if (code != 0) {
            std::fprintf(stderr, "run %d failed:\n%s\n", run, u.output().c_str());
            continue;
        }
        long long bootT = -1;
        for (const Event& e : ev)
            if (e.kind == "boot" && bootT < 0) bootT = e.t;
        if (bootT >= 0) {
            const long long d = FirstFrameAfter(ev, bootT, "Setting");
            if (d >= 0) boot.push_back(static_cast<double>(d));
        }
        for (const Event& e : ev) {
            if (e.kind != "script" || e.command.rfind("mode ", 0) != 0) continue;
            const std::string mode = e.command.substr(5, 2);
            const std::string client = mode == "20" ? "Tuner" : mode == "19" ? "Demo" : "BlueTooth";
            const long long d = FirstFrameAfter(ev, e.t, client);
            // Into the Demo the group stays (its Mode has none); to the Tuner or Bluetooth one is
            // unpacked, as the group in front is always the other one's by then.
            const bool groupStays = client == "Demo";
            if (d >= 0) (groupStays ? stay : unpack).push_back(static_cast<double>(d));
        }
        long long firstT = -1, firstF = -1, lastT = -1, lastF = -1;
        for (const Event& e : ev) {
            if (e.kind != "frame" || e.frame < 0) continue;
            if (firstT < 0) {
                firstT = e.t;
                firstF = e.frame;
            }
            lastT = e.t;
            lastF = e.frame;
        }
        if (lastF > firstF) {
            periodSum += static_cast<double>(lastT - firstT) / static_cast<double>(lastF - firstF);
            ++periodRuns;
        }
    }
    const double period = periodRuns > 0 ? periodSum / periodRuns : 1000.0 / 60.0;
    std::printf("board frame period %.2f ms\n", period);
    Print("boot to first frame (goal < 1000 ms)", boot, period);
    Print("switch, skin group stays (goal 2 frames)", stay, period);
    Print("switch, group unpacked (goal 4 frames)", unpack, period);
    return boot.empty() ? 1 : 0;
}
