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

#include "kvrtest/board_run.h"

namespace systest {

class UnitRun : public BoardUnit {
public:
    UnitRun() : BoardUnit("u", "kvr-unit-") {}

    fs::path dir() const { return base() / "unit"; }
    fs::path flash() const { return dir() / "flash"; }
    fs::path card() const { return dir() / "card"; }

    // Runs tools/make-unit.sh on the unit folder (with --fresh unless `fresh` is false); its exit
    // code. Its output is in MakeOutput().
    int Make(bool fresh = true, const std::string& build = KVR_BUILD_DIR) {
        std::string cmd = "KVR_BUILD='" + build + "' bash '" KVR_MAKE_UNIT_SCRIPT "' ";
        if (fresh) cmd += "--fresh ";
        cmd += "'" + dir().string() + "' >'" + (base() / "make.out").string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string MakeOutput() const { return ReadAll(base() / "make.out"); }

    // The board's arguments for a script; `extra` goes last (e.g. "--boot", "none").
    std::vector<std::string> Args(const std::string& script, const std::vector<std::string>& extra) {
        // Made before the board starts, so the board leaves it (and the event log) in place at exit.
        fs::create_directories(run());
        return BoardArgs(flash(), script, {}, extra);
    }
    bool Start(const std::string& script, const std::vector<std::string>& extra = {"--headless"},
               const std::map<std::string, std::string>& env = {}) {
        return StartBoard(Args(script, extra), env);
    }
    // Runs the board to its end (at most 90 s); its exit code, -1 after the time-out.
    int Run(const std::string& script, const std::vector<std::string>& extra = {"--headless"},
            const std::map<std::string, std::string>& env = {}) {
        return RunBoard(Args(script, extra), env);
    }
    std::string Output() const { return output(); }
    std::string Events() const { return events(); }
};

}  // namespace systest
