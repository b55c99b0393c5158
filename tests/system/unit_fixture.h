// A whole unit for a test, made as a person makes one: tools/make-unit.sh assembles a fresh unit
// folder from the build's staged flash store (the real programs, skin, fonts and libraries), and a
// kvr-board runs on it with a script. The test gets the board's exit code, its output and the
// unit's event log; the unit's folders and shared objects are removed when the fixture goes.
//
//   UnitRun u;                                   // fresh unit name and folders, nothing made yet
//   ASSERT_EQ(0, u.Make());                      // make-unit.sh --fresh <base>/unit
//   int code = u.Run("expect-foreground \"Setting\"\nend\n");   // boots Kestrun, headless
//   u.Events();                                  // <base>/run/events.jsonl
//
// Needs KVR_BOARD_EXE, KVR_MAKE_UNIT_SCRIPT and KVR_BUILD_DIR (the build whose stage is used).
#pragma once

#include <sys/wait.h>

#include <string>
#include <vector>

#include "board_run.h"

namespace systest {

class UnitRun {
public:
    UnitRun() {
        static int counter = 0;
        const std::string id = std::to_string(getpid()) + "u" + std::to_string(++counter);
        unit_ = "t" + id;
        base_ = fs::temp_directory_path() / ("kvr-unit-" + id);
        fs::remove_all(base_);
        fs::create_directories(base_);
    }
    ~UnitRun() {
        child_.Kill(SIGKILL);
        fs::remove_all(base_);
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/dev/shm", ec))
            if (e.path().filename().string().rfind(unit_ + "-", 0) == 0 ||
                e.path().filename() == "kvr-board-lock." + unit_)
                fs::remove(e.path(), ec);
    }
    UnitRun(const UnitRun&) = delete;
    UnitRun& operator=(const UnitRun&) = delete;

    fs::path base() const { return base_; }
    fs::path dir() const { return base_ / "unit"; }
    fs::path flash() const { return dir() / "flash"; }
    fs::path card() const { return dir() / "card"; }
    // Made before the board starts, so the board leaves it (and the event log) in place at exit.
    fs::path run() const { return base_ / "run"; }
    const std::string& unit() const { return unit_; }

    // Runs tools/make-unit.sh on the unit folder (with --fresh unless `fresh` is false); its exit
    // code. Its output is in MakeOutput().
    int Make(bool fresh = true, const std::string& build = KVR_BUILD_DIR) {
        std::string cmd = "KVR_BUILD='" + build + "' bash '" KVR_MAKE_UNIT_SCRIPT "' ";
        if (fresh) cmd += "--fresh ";
        cmd += "'" + dir().string() + "' >'" + (base_ / "make.out").string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string MakeOutput() const { return ReadAll(base_ / "make.out"); }

    // The board's arguments for a script; `extra` goes last (e.g. "--boot", "none").
    std::vector<std::string> Args(const std::string& script, const std::vector<std::string>& extra) {
        const fs::path scriptPath = base_ / "script.txt";
        std::ofstream(scriptPath) << script;
        fs::create_directories(run());
        std::vector<std::string> a = {KVR_BOARD_EXE, "--unit", unit_, "--flash", flash().string(), "--run",
                                      run().string(), "--script", scriptPath.string(), "--timeout", "60"};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    bool Start(const std::string& script, const std::vector<std::string>& extra = {"--headless"},
               const std::map<std::string, std::string>& env = {}) {
        return child_.Start(Args(script, extra), env, base_ / "board.out");
    }
    // Runs the board to its end (at most 90 s); its exit code, -1 after the time-out.
    int Run(const std::string& script, const std::vector<std::string>& extra = {"--headless"},
            const std::map<std::string, std::string>& env = {}) {
        if (!Start(script, extra, env)) return -1;
        return child_.Wait(std::chrono::seconds(90));
    }
    std::string Output() const { return ReadAll(base_ / "board.out"); }
    std::string Events() const { return ReadAll(run() / "events.jsonl"); }
    Child& child() { return child_; }

private:
    std::string unit_;
    fs::path base_;
    Child child_;
};

}  // namespace systest
