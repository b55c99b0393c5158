// Cross-process event round trip: A sets an event, B wakes and sets another, A wakes. Measured
// beside a pipe ping-pong between two processes in the same run, since both depend on how the
// machine wakes a sleeping processor.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel_board.h"
#include "platform/unit.h"
#include "platform/win.h"

namespace {

// Both sides run kRounds + kWarmUp = 10500 exchanges, and the first 500 go untimed into no sample.
// The peer and the pipe child count the same total, so neither side is left waiting for a partner
// that has finished.
constexpr int kRounds = 10000;
constexpr int kWarmUp = 500;
constexpr const char16_t* kThere = u"BenchThere";
constexpr const char16_t* kBack = u"BenchBack";

using Clock = std::chrono::steady_clock;

struct Figures {
    double median;
    double p99;
};

// Takes its samples by value because it sorts them. With 10000 samples the median is element 5000
// and the 99th percentile element 9900. The list must not be empty; main calls it only after both
// runs succeeded.
Figures Summarise(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us[us.size() * 99 / 100]};
}

int Peer(int rounds) {
    // Auto-reset events, unsignalled at first: each SetEvent releases one wait and no reset is
    // needed. A set made before this process is up stays pending until its first wait.
    HANDLE there = CreateEventW(nullptr, FALSE, FALSE, kThere);
    HANDLE back = CreateEventW(nullptr, FALSE, FALSE, kBack);
    for (int i = 0; i < rounds; ++i) {
        if (WaitForSingleObject(there, 10000) != WAIT_OBJECT_0) return 1;
        SetEvent(back);
    }
    return 0;
}

bool EventRoundTrips(std::vector<double>* us) {
    HANDLE there = CreateEventW(nullptr, FALSE, FALSE, kThere);
    HANDLE back = CreateEventW(nullptr, FALSE, FALSE, kBack);
    char self[4096];
    // readlink writes no terminator, so one byte is held back for the zero added below.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0 || !there || !back) return false;
    self[n] = 0;
    std::u16string app = plat::ToUtf16(self);
    // CreateProcessW takes a writable command line, hence the named string and cmd.data().
    std::u16string cmd = plat::ToUtf16("--peer " + std::to_string(kRounds + kWarmUp));
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    plat::AllowHostPrograms(true);  // the peer is this benchmark itself
    if (!CreateProcessW(app.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    for (int i = 0; i < kRounds + kWarmUp; ++i) {
        auto t0 = Clock::now();
        SetEvent(there);
        if (WaitForSingleObject(back, 10000) != WAIT_OBJECT_0) return false;
        auto t1 = Clock::now();
        // The first round also covers the peer's start-up, which the warm-up keeps out of the
        // figures.
        if (i >= kWarmUp) us->push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    // Lets the peer exit before main destroys the unit they share.
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

bool PipeRoundTrips(std::vector<double>* us) {
    int there[2], back[2];
    if (pipe(there) != 0 || pipe(back) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) return false;
    char c = 0;
    if (pid == 0) {
        for (int i = 0; i < kRounds + kWarmUp; ++i) {
            if (read(there[0], &c, 1) != 1 || write(back[1], &c, 1) != 1) _exit(1);
        }
        // _exit skips the exit handlers and stdio buffers that fork copied from the parent, so
        // buffered output is not written twice.
        _exit(0);
    }
    for (int i = 0; i < kRounds + kWarmUp; ++i) {
        auto t0 = Clock::now();
        if (write(there[1], &c, 1) != 1 || read(back[0], &c, 1) != 1) return false;
        auto t1 = Clock::now();
        if (i >= kWarmUp) us->push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    for (int fd : {there[0], there[1], back[0], back[1]}) close(fd);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The whole command line arrives as one argument: "--peer 10500" matches up to the blank and
    // atoi reads 10500 from index 7. This comes before the set-up below, since a peer that went on
    // would name a unit after its own pid.
    if (argc > 1 && std::strncmp(argv[1], "--peer ", 7) == 0) return Peer(std::atoi(argv[1] + 7));

    // A unit of its own, removed again at the end.
    const std::string unit = "bench" + std::to_string(getpid());
    const std::string root = "/tmp/kvr-" + unit;
    std::filesystem::create_directories(root + "/flash");
    // Set before the first event is created, so that the peer inherits the same unit.
    setenv("KVR_UNIT", unit.c_str(), 1);
    setenv("KVR_FLASH", (root + "/flash").c_str(), 1);
    setenv("KVR_RUN", (root + "/run").c_str(), 1);

    std::vector<double> ev, pp;
    const bool okEvents = EventRoundTrips(&ev);
    const bool okPipe = PipeRoundTrips(&pp);
    // Clean-up comes before the results are checked, so a failed run is cleared away too.
    plat::DestroyUnit();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    if (!okEvents || !okPipe) {
        std::fprintf(stderr, "event_roundtrip: a round trip failed\n");
        return 1;
    }
    const Figures e = Summarise(ev), p = Summarise(pp);
    std::printf("cross-process round trip over %d rounds (microseconds)\n", kRounds);
    std::printf("  events : median %8.2f   p99 %8.2f\n", e.median, e.p99);
    std::printf("  pipe   : median %8.2f   p99 %8.2f\n", p.median, p.p99);
    std::printf("  events / pipe median: %.2fx (goal: median within 3x the pipe's)\n", e.median / p.median);
    return 0;
}
