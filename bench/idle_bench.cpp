// What an idle unit costs: boots a unit headless (the real programs, the live clock), waits for the
// home page, and measures the CPU time of every process of the unit over 20 s from /proc/PID/stat;
// then the same while the Demo plays; then the boot to the home page's first frame with an empty
// media folder and with one of 20 000 MP3 files, side by side. Prints the figures against the goals.
//
// Not part of the test command: it takes about three minutes and its figures depend on the machine.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "eventlog.h"
#include "platform/shm.h"
#include "platform/unit.h"
#include "kvrtest/unit_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMeasureSeconds = 20;
constexpr unsigned kSettleSeconds = 10;  // after the first frame, before the measurement
constexpr int kMediaFiles = 20000;
constexpr int kFilesPerFolder = 100;
constexpr int kBootsEach = 5;
constexpr double kIdleGoal = 1.0;         // % of one core
constexpr double kDemoGoal = 2.0;         // % of one core
constexpr double kBootSlowdownGoal = 10;  // % over the boot without media

struct ProcStat {
    std::string name;
    pid_t ppid = 0;
    unsigned long long ticks = 0;  // user + system
};

bool ReadStat(pid_t pid, ProcStat* out) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(f, line)) return false;
    // The name is in parentheses and may hold blanks: the fields after it start at the last ')'.
    const std::size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    out->name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    long long ppid = 0;
    rest >> state >> ppid;
    std::string skip;
    for (int field = 5; field < 14; ++field) rest >> skip;  // pgrp .. cmajflt
    unsigned long long utime = 0, stime = 0;
    rest >> utime >> stime;
    if (!rest) return false;
    out->ppid = static_cast<pid_t>(ppid);
    out->ticks = utime + stime;
    return true;
}

// The board and every process below it, with their CPU ticks so far.
std::map<pid_t, ProcStat> UnitProcesses(pid_t board) {
    std::map<pid_t, ProcStat> all;
    if (DIR* d = opendir("/proc")) {
        while (dirent* e = readdir(d)) {
            char* end = nullptr;
            const long pid = std::strtol(e->d_name, &end, 10);
            if (pid <= 0 || *end != '\0') continue;
            ProcStat s;
            if (ReadStat(static_cast<pid_t>(pid), &s)) all[static_cast<pid_t>(pid)] = s;
        }
        closedir(d);
    }
    std::map<pid_t, ProcStat> unit;
    if (all.count(board)) unit[board] = all[board];
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, s] : all)
            if (!unit.count(pid) && unit.count(s.ppid)) {
                unit[pid] = s;
                grew = true;
            }
    }
    return unit;
}

// A unit made by tools/make-unit.sh, calibrated, with a board started on it and its event log read.
class IdleUnit : public systest::UnitRun {
public:
    bool Boot(const std::vector<std::string>& extra) {
        if (!made_) {
            if (Make() != 0) {
                std::fprintf(stderr, "bench_idle: make-unit failed:\n%s\n", MakeOutput().c_str());
                return false;
            }
            std::ofstream(flash() / "VirodeDuzo" / "desktop.ini").flush();  // no calibration asked
            made_ = true;
        }
        fs::remove_all(run());
        fs::create_directories(run());
        std::vector<std::string> args = {KVR_BOARD_EXE,    "--unit",     unit(),          "--flash",
                                         flash().string(), "--card",     card().string(), "--run",
                                         run().string(),   "--headless", "--live-clock"};
        args.insert(args.end(), extra.begin(), extra.end());
        reader_ = std::make_unique<board::EventLogReader>((run() / "events.jsonl").string());
        startMs_ = plat::MonotonicMs();
        return child().Start(args, {}, base() / "board.out");
    }
    // Waits for the first frame `client` shows; its time after the board's start, or -1.
    long long WaitFirstFrame(const std::string& client, int withinMs = 60000) {
        const std::uint64_t deadline = plat::MonotonicMs() + static_cast<std::uint64_t>(withinMs);
        while (plat::MonotonicMs() < deadline && child().Running()) {
            for (const board::LogEntry& e : reader_->Poll())
                if (e.kind == "frame" && e.Field("client") == client) return static_cast<long long>(e.t - startMs_);
            usleep(5000);
        }
        return -1;
    }
    // Each process's share of one core (%) over `seconds`, by name.
    std::vector<std::pair<std::string, double>> Measure(int seconds) {
        const long tick = sysconf(_SC_CLK_TCK);
        const pid_t board = BoardPid();
        const std::map<pid_t, ProcStat> before = UnitProcesses(board);
        const std::uint64_t t0 = plat::MonotonicMs();
        sleep(static_cast<unsigned>(seconds));
        const std::map<pid_t, ProcStat> after = UnitProcesses(board);
        const double wall = static_cast<double>(plat::MonotonicMs() - t0) / 1000.0;
        std::vector<std::pair<std::string, double>> out;
        for (const auto& [pid, s] : after) {
            auto it = before.find(pid);
            const unsigned long long was = it == before.end() ? 0 : it->second.ticks;
            out.emplace_back(s.name + " (" + std::to_string(pid) + ")",
                             100.0 * static_cast<double>(s.ticks - was) / static_cast<double>(tick) / wall);
        }
        return out;
    }
    void Stop() {
        child().Signal(SIGINT);
        if (child().Wait(std::chrono::seconds(20)) < 0)
            std::fprintf(stderr, "bench_idle: the board had to be killed\n");
    }
    // Bytes in the event log's files (the current one and the one set aside).
    std::uintmax_t LogBytes() const {
        std::uintmax_t n = 0;
        std::error_code ec;
        for (const char* name : {plat::kEventLogName, plat::kOldEventLogName}) {
            const std::uintmax_t size = fs::file_size(run() / name, ec);
            if (!ec) n += size;
        }
        return n;
    }
    pid_t BoardPid() {
        // The child's pid is its process group's: the fixture made it the group leader.
        for (const auto& [pid, s] : UnitProcesses(getpid()))
            if (s.name == "kvr-board") return pid;
        return -1;
    }

private:
    bool made_ = false;
    std::uint64_t startMs_ = 0;
    std::unique_ptr<board::EventLogReader> reader_;
};

double PrintShares(const char* what, const std::vector<std::pair<std::string, double>>& shares, double goal) {
    double total = 0;
    std::printf("%s, %d s:\n", what, kMeasureSeconds);
    for (const auto& [name, share] : shares) {
        std::printf("  %-28s %6.2f %% of a core\n", name.c_str(), share);
        total += share;
    }
    std::printf("  %-28s %6.2f %% of a core   goal < %.0f %%: %s\n", "total", total, goal,
                total < goal ? "met" : "NOT MET");
    return total;
}

bool MeasureRun(const char* what, const std::vector<std::string>& extra, const std::string& client, double goal) {
    IdleUnit u;
    if (!u.Boot(extra)) return false;
    const long long first = u.WaitFirstFrame(client);
    if (first < 0) {
        std::fprintf(stderr, "bench_idle: %s: no frame of %s came\n%s\n", what, client.c_str(), u.Output().c_str());
        u.Stop();
        return false;
    }
    sleep(kSettleSeconds);  // past the start-up's own work (the first paints, the skin, the programs started after)
    const std::uintmax_t logBefore = u.LogBytes();
    const double total = PrintShares(what, u.Measure(kMeasureSeconds), goal);
    const double perMinute = static_cast<double>(u.LogBytes() - logBefore) * 60.0 / kMeasureSeconds;
    std::printf("  event log: %.1f KB a minute, %.1f MB a day (the log keeps at most 2 x %.0f MB)\n", perMinute / 1024,
                perMinute * 60 * 24 / (1024 * 1024), static_cast<double>(plat::kDefaultEventLogBytes) / (1024 * 1024));
    u.Stop();
    return total < goal;
}

fs::path WriteMediaFolder() {
    const fs::path dir = fs::temp_directory_path() / ("kvr-bench-media-" + std::to_string(getpid()));
    fs::remove_all(dir);
    std::ifstream in(fs::path(KVR_MEDIA_FIXTURE_DIR) / "intro.mp3", std::ios::binary);
    const std::string mp3((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int i = 0; i < kMediaFiles; ++i) {
        const fs::path folder = dir / ("Album " + std::to_string(i / kFilesPerFolder));
        if (i % kFilesPerFolder == 0) fs::create_directories(folder);
        std::ofstream(folder / ("Track " + std::to_string(i % kFilesPerFolder) + ".mp3"), std::ios::binary) << mp3;
    }
    return dir;
}

double Median(std::vector<long long> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return static_cast<double>(v[v.size() / 2]);
}

bool BootTimes() {
    const fs::path empty = fs::temp_directory_path() / ("kvr-bench-empty-" + std::to_string(getpid()));
    fs::create_directories(empty);
    const fs::path full = WriteMediaFolder();
    std::vector<long long> without, with;
    IdleUnit u;  // one unit folder for every boot, as a car boots the same unit every day
    for (int i = 0; i < kBootsEach; ++i) {
        for (int media = 0; media < 2; ++media) {
            if (!u.Boot({"--media", "usb=" + (media ? full : empty).string()})) return false;
            const long long ms = u.WaitFirstFrame("Setting");
            u.Stop();
            if (ms < 0) {
                std::fprintf(stderr, "bench_idle: boot %d: no home page\n%s\n", i, u.Output().c_str());
                return false;
            }
            (media ? with : without).push_back(ms);
        }
    }
    fs::remove_all(full);
    fs::remove_all(empty);
    const double a = Median(without), b = Median(with);
    const double slower = a > 0 ? 100.0 * (b - a) / a : 0;
    std::printf("boot to the home page's first frame, median of %d boots each:\n", kBootsEach);
    std::printf("  %-28s %7.0f ms\n", "no media files", a);
    std::printf("  %-28s %7.0f ms   %+.1f %%   goal within %.0f %%: %s\n",
                (std::to_string(kMediaFiles) + " MP3 files").c_str(), b, slower, kBootSlowdownGoal,
                slower <= kBootSlowdownGoal ? "met" : "NOT MET");
    return slower <= kBootSlowdownGoal;
}

}  // namespace

int main() {
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("machine load average: %.2f %.2f %.2f (%ld cores)\n", load[0], load[1], load[2],
                    sysconf(_SC_NPROCESSORS_ONLN));
    bool ok = MeasureRun("idle on the home page", {}, "Setting", kIdleGoal);
    ok = MeasureRun("the Demo playing", {"--start-mode", "19"}, "Demo", kDemoGoal) && ok;
    ok = BootTimes() && ok;
    if (getloadavg(load, 3) == 3)
        std::printf("machine load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    return ok ? 0 : 1;
}
