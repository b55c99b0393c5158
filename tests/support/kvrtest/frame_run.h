// A headless board that boots kvr-frameprog, and a way for a test to act inside the unit: a forked
// process that joins the unit (as the launcher would be in it), carries out its steps and reports
// what went wrong. The fork keeps the test process itself out of the unit, whose end terminates
// every process in it.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "kvrtest/board_run.h"

namespace systest {

inline constexpr const char* kFrameProgUnitPath = "\\VirodeDuzo\\KVR\\FrameProg.exe";

// The frame program installed in a fresh unit's flash store, booted by a headless board.
class FrameBoard {
public:
    FrameBoard() { fs::copy_file(KVR_FRAMEPROG_EXE, board_.flash() / "VirodeDuzo" / "KVR" / "FrameProg.exe"); }

    bool Start(const std::string& script, const std::vector<std::string>& more = {}) {
        std::vector<std::string> extra = {"--headless", "--boot", kFrameProgUnitPath};
        extra.insert(extra.end(), more.begin(), more.end());
        return board_.Start(script, extra);
    }
    // Waits for the board's end; its exit code (-1 after the time-out).
    int Wait() { return board_.child().Wait(std::chrono::seconds(60)); }
    // Ends a board whose script waits for ever; its exit code.
    int Stop() {
        board_.child().Signal(SIGTERM);
        return Wait();
    }
    fs::path events() const { return board_.run() / "events.jsonl"; }
    // Waits until the unit's event log holds `text` (as it stands in the JSON line); false after the
    // time-out or once the board has ended without it.
    bool WaitForLog(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
        return WaitForText(events(), text, timeout);
    }
    bool WaitForText(const fs::path& file, const std::string& text, std::chrono::milliseconds timeout) {
        return WaitUntil([&] { return ReadAll(file).find(text) != std::string::npos; }, timeout,
                         [&] { return board_.child().Running(); });
    }
    std::string output() const { return board_.output(); }
    BoardRun& board() { return board_; }

private:
    BoardRun board_;
};

// What a step inside the unit found wrong; the forked process ends with 1 when anything was.
class UnitReport {
public:
    explicit UnitReport(std::FILE* out) : out_(out) {}
    bool Check(bool ok, const std::string& what) {
        if (!ok) {
            std::fprintf(out_, "FAILED: %s\n", what.c_str());
            std::fflush(out_);
            failed_ = true;
        }
        return ok;
    }
    bool failed() const { return failed_; }

private:
    std::FILE* out_;
    bool failed_ = false;
};

// Runs `steps` in a forked process that joins the board's unit; returns "" when every check held,
// else what failed. The process must be done well before the board ends.
inline std::string RunInUnit(FrameBoard& fb, const std::function<void(UnitReport&)>& steps,
                             std::chrono::seconds timeout = std::chrono::seconds(30)) {
    const fs::path reportPath = fb.board().base() / "unit-steps.txt";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        std::FILE* out = std::fopen(reportPath.c_str(), "w");
        if (out == nullptr) _exit(2);
        setenv("KVR_UNIT", fb.board().unit().c_str(), 1);
        setenv("KVR_FLASH", fb.board().flash().c_str(), 1);
        setenv("KVR_RUN", fb.board().run().c_str(), 1);
        UnitReport report(out);
        steps(report);
        std::fclose(out);
        _exit(report.failed() ? 1 : 0);
    }
    int status = 0;
    if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeout)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return "the steps in the unit did not end in time\n" + ReadAll(reportPath);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    return "the steps in the unit failed (status " + std::to_string(status) + ")\n" + ReadAll(reportPath);
}

}  // namespace systest
