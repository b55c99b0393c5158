// kvr-board: the simulated head unit. Creates the unit, boots the system, presents the panel in a
// desktop window or headless, runs a script, and removes the unit at the end.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app_board.h"
#include "panel_window.h"
#include "script.h"
#include "script_run.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr unsigned kDefaultScriptTimeoutSec = 120;

// Set by the handler, read by the supervisor thread: a lock-free atomic is both signal-safe and
// seen by the other thread.
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);
// The supervisor sleeps on this pipe: a signal, and the end of the run, write a byte into it.
int g_wakePipe[2] = {-1, -1};
void WakeSupervisor() {
    if (g_wakePipe[1] < 0) return;
    const int saved = errno;
    ssize_t w = write(g_wakePipe[1], "", 1);
    (void)w;
    errno = saved;
}
void OnSignal(int sig) {
    g_signal.store(sig, std::memory_order_relaxed);
    WakeSupervisor();
}

// Sleeps until the wake pipe has a byte or `ms` pass (-1: no limit), and empties it.
void SleepOnWakePipe(int ms) {
    pollfd p{g_wakePipe[0], POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return;
    char buf[64];
    while (read(g_wakePipe[0], buf, sizeof buf) > 0) {
    }
}

bool ReadFile(const std::string& path, std::string* out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    *out = s.str();
    return true;
}

struct Display {
    bool window = false;
    board::PanelWindow presenter;
};

// Window when asked, or by default when a desktop is there and SDL opens one; headless otherwise.
bool ChooseDisplay(board::BoardOptions::Display want, const std::string& unit, Display* d) {
    using D = board::BoardOptions::Display;
    if (want == D::Headless) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if (want == D::Auto && !(x && *x) && !(wl && *wl)) {
        std::fprintf(stderr, "kvr-board: no desktop (DISPLAY is not set): running headless\n");
        return true;
    }
    std::string error;
    if (d->presenter.Open("KVR head unit - " + unit, &error)) {
        d->window = true;
        return true;
    }
    if (want == D::Window) {
        std::fprintf(stderr, "kvr-board: cannot open the panel window: %s\n", error.c_str());
        return false;
    }
    std::fprintf(stderr, "kvr-board: cannot open the panel window (%s): running headless\n", error.c_str());
    return true;
}

}  // namespace

// Read by LeakSanitizer in sanitized builds: D-Bus, which SDL's video opens, keeps a buffer it
// never frees for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
    board::BoardOptions options;
    bool help = false;
    std::string error;
    if (!board::ParseBoardOptions(argc, argv, &options, &help, &error)) {
        std::fprintf(stderr, "kvr-board: %s\n%s", error.c_str(), board::BoardUsage());
        return kExitUsage;
    }
    if (help) {
        std::fputs(board::BoardUsage(), stdout);
        return 0;
    }

    // The whole script is checked before the unit exists, so a bad line changes nothing.
    std::vector<board::ScriptCommand> commands;
    std::string scriptDir;
    if (!options.script.empty()) {
        std::string text;
        if (!ReadFile(options.script, &text)) {
            std::fprintf(stderr, "kvr-board: cannot read the script %s\n", options.script.c_str());
            return kExitFailed;
        }
        board::ScriptError se;
        if (!board::ParseScript(text, &commands, &se)) {
            std::fprintf(stderr, "kvr-board: script %s line %d: %s\n", options.script.c_str(), se.line,
                         se.message.c_str());
            return kExitFailed;
        }
        scriptDir = std::filesystem::absolute(options.script).parent_path().string();
    }
    const bool scripted = !options.script.empty();
    const unsigned limitSec = options.timeoutSec.value_or(scripted ? kDefaultScriptTimeoutSec : 0);

    Display display;
    if (!ChooseDisplay(options.display, options.unit, &display)) return kExitUsage;

    if (pipe2(g_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("kvr-board: pipe");
        return kExitUsage;
    }
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);  // a program that dies mid-write must not take the board with it

    board::Board unit;
    if (!unit.Create(options, &error)) {
        std::fprintf(stderr, "kvr-board: %s\n", error.c_str());
        unit.Teardown();
        return kExitUsage;
    }
    std::unique_ptr<board::ScriptRunner> runner;
    if (scripted) runner = std::make_unique<board::ScriptRunner>(unit, std::move(commands), scriptDir);
    unit.Boot();

    board::ScriptOutcome outcome;
    std::atomic<bool> scriptDone{false};
    std::thread scriptThread;
    if (runner) {
        scriptThread = std::thread([&] {
            outcome = runner->Run();
            scriptDone.store(true);
            // A script that ends in a window leaves the unit to the person in front of it.
            if (!outcome.ok)
                unit.RequestStop(kExitFailed);
            else if (outcome.ended || !display.window)
                unit.RequestStop(0);
        });
    }

    // Signals and the overall limit end the run from here, whichever thread presents.
    std::string limitMessage;
    std::thread supervisor([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSec);
        for (;;) {
            int sleepMs = -1;
            if (limitSec) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                sleepMs = static_cast<int>(std::clamp<long long>(left.count(), 0, 1 << 30));
            }
            SleepOnWakePipe(sleepMs);
            if (unit.Stopping()) break;
            if (g_signal.load(std::memory_order_relaxed)) {
                unit.RequestStop(0);
                break;
            }
            if (limitSec && std::chrono::steady_clock::now() >= deadline) {
                limitMessage = "the run's limit of " + std::to_string(limitSec) + " s was reached";
                if (runner && !scriptDone.load())
                    limitMessage +=
                        " during script line " + std::to_string(runner->CurrentLine()) + ": " + runner->CurrentSource();
                unit.RequestStop(kExitFailed);
                break;
            }
        }
    });

    if (display.window) {
        unit.panel().SetFrameListener([&] { display.presenter.Wake(); });
        unit.SetStopListener([&] { display.presenter.Wake(); });
        display.presenter.Run(
            unit.panel(), unit.StopFlag(), [&](board::TouchKind k, int x, int y) { unit.Touch(k, x, y); },
            [&] { unit.RequestStop(0); });
        unit.panel().SetFrameListener({});
        unit.SetStopListener({});
        display.presenter.Close();
    } else {
        unit.WaitStop();
    }
    WakeSupervisor();

    if (scriptThread.joinable()) scriptThread.join();
    supervisor.join();
    unit.Teardown();

    if (!limitMessage.empty()) {
        std::fprintf(stderr, "kvr-board: FAILED: %s\n", limitMessage.c_str());
    } else if (runner && !outcome.ok) {
        std::fprintf(stderr, "kvr-board: FAILED: %s\n", outcome.message.c_str());
    } else if (runner && scriptDone.load()) {
        std::fprintf(stderr, "kvr-board: script %s passed\n", options.script.c_str());
    }
    return unit.ExitCode();
}
