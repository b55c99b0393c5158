// Touch latency of the unit: the board presses, the test program writes a command record from its
// touch-down handler, the board receives it. Printed beside the board's own loopback: a client of
// the device server in the board's process writing one record to "IRC1:".
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "app_board.h"
#include "platform/unit.h"
#include "platform/user_board.h"
#include "platform/win.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTouches = 1000;
// The longest wait for one record. A record that misses it ends its loop, which leaves fewer than
// kTouches samples and so a failing exit code.
constexpr auto kRecordWait = std::chrono::milliseconds(2000);

struct Stats {
    double median = 0, p99 = 0;
};

// An empty list gives zeros, since either loop below can end before its first sample. With all
// 1000 samples the median is element 500 and the 99th percentile element 990.
Stats Summarise(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    if (us.empty()) return {};
    return {us[us.size() / 2], us[std::min(us.size() - 1, us.size() * 99 / 100)]};
}

// Polls every 5 ms against a steady clock, so a change of the wall time neither shortens nor
// stretches the wait.
bool WaitForeground(const std::u16string& title, std::chrono::seconds within) {
    const auto deadline = Clock::now() + within;
    while (Clock::now() < deadline) {
        if (plat::ForegroundTitle() == title) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    const std::string id = std::to_string(getpid());
    const fs::path base = fs::temp_directory_path() / ("kvr-bench-touch-" + id);
    fs::create_directories(base / "flash" / "VirodeDuzo" / "KVR");
    // The copy must land where options.boot points: that path is the same one, seen from the unit
    // with the flash folder's content at its root.
    fs::copy_file(KVR_TESTPROG_EXE, base / "flash" / "VirodeDuzo" / "KVR" / "TestProg.exe",
                  fs::copy_options::overwrite_existing);

    board::BoardOptions options;
    options.unit = "b" + id + "touch";
    options.flash = (base / "flash").string();
    options.run = (base / "run").string();
    options.boot = "\\VirodeDuzo\\KVR\\TestProg.exe";
    // Stays 1 unless both loops complete, so the path where the unit does not come up needs no
    // assignment of its own.
    int status = 1;
    {
        // The inner block ends the board's life before its folders are removed below.
        board::Board unit;
        std::string error;
        if (!unit.Create(options, &error) || !unit.Boot() || !WaitForeground(u"TestProg", std::chrono::seconds(20))) {
            std::fprintf(stderr, "touch_latency: the unit did not come up: %s\n", error.c_str());
        } else {
            std::vector<double> touch, loop;
            for (int i = 0; i < kTouches; ++i) {
                // Walks the panel in steps of 4 pixels, left to right and then 4 down, wrapping at
                // both edges. On a panel 800 wide, touch 201 gives 804, so x = 4 and y = 4. Steps
                // of 4 make the division by 4 in the expected record exact, and neighbouring
                // touches expect different records.
                const int x = (i * 4) % board::kPanelWidth, y = (i * 4 / board::kPanelWidth * 4) % board::kPanelHeight;
                const board::CommandLog::Record want = {0x08, 0x01, static_cast<std::uint8_t>(x / 4),
                                                        static_cast<std::uint8_t>(y / 4)};
                // Read before the press, so that the search starts at records still to come: an
                // older equal one cannot match, and a fast answer is not missed.
                const std::size_t from = unit.commands().Size();
                const auto t0 = Clock::now();
                unit.Touch(board::TouchKind::Down, x, y);
                const long at = unit.commands().WaitFor(want, from, kRecordWait, {});
                const auto t1 = Clock::now();
                // Sent after the clock is read but before the result is checked, so the release
                // stays out of the figure and a touch without an answer is still released.
                unit.Touch(board::TouchKind::Up, x, y);
                if (at < 0) {
                    std::fprintf(stderr, "touch_latency: no record for touch %d at (%d,%d)\n", i, x, y);
                    break;
                }
                touch.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            }
            HANDLE irc = CreateFileW(u"IRC1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
            // A failed open gives INVALID_HANDLE_VALUE, not null. The loop is then skipped, no
            // loopback samples exist and the status stays 1.
            for (int i = 0; irc != INVALID_HANDLE_VALUE && i < kTouches; ++i) {
                // The counter is split into low and high byte, so each record in this loop is
                // different: 999 = 0x3E7 gives 0xE7 and 0x03. The 0x7F sets them apart from the
                // touch records, which carry 0x01 there.
                const board::CommandLog::Record rec = {0x08, 0x7F, static_cast<std::uint8_t>(i),
                                                       static_cast<std::uint8_t>(i >> 8)};
                const std::size_t from = unit.commands().Size();
                DWORD written = 0;
                const auto t0 = Clock::now();
                WriteFile(irc, rec.data(), static_cast<DWORD>(rec.size()), &written, nullptr);
                const long at = unit.commands().WaitFor(rec, from, kRecordWait, {});
                const auto t1 = Clock::now();
                if (at < 0) break;
                loop.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            }
            if (irc != INVALID_HANDLE_VALUE) CloseHandle(irc);
            const Stats t = Summarise(touch), l = Summarise(loop);
            std::printf("touch down -> program's record at the board: median %8.1f us, p99 %8.1f us (%zu touches)\n",
                        t.median, t.p99, touch.size());
            std::printf("loopback IRC1: record -> board (same process): median %8.1f us, p99 %8.1f us (%zu records)\n",
                        l.median, l.p99, loop.size());
            // Only complete runs count as success; the latencies themselves do not affect the exit
            // code.
            status = touch.size() == kTouches && loop.size() == kTouches ? 0 : 1;
        }
        // Reached on both branches, so a unit that came up only partly is taken down as well.
        unit.RequestStop(0);
        unit.Teardown();
    }
    std::error_code ec;
    fs::remove_all(base, ec);
    return status;
}
