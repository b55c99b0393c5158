// Runs a kvr-board for a whole-unit test: a fresh unit name, flash, card and runtime folders, the
// test program installed in the flash store, a script, and the board's exit code and output.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kvrtest/wait_until.h"

namespace systest {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// A child process with its output in a file; killed when dropped.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Kill(SIGKILL); }

    // Standard output and error go to `output`; standard output alone to `stdoutOnly` when given.
    bool Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               const fs::path& output, const fs::path& stdoutOnly = {}) {
        std::vector<std::string> envs;
        for (char** e = environ; *e; ++e) {
            std::string kv = *e;
            if (!env.count(kv.substr(0, kv.find('=')))) envs.push_back(kv);
        }
        for (const auto& [k, v] : env) envs.push_back(k + "=" + v);
        std::vector<char*> a, e;
        for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        for (const auto& s : envs) e.push_back(const_cast<char*>(s.c_str()));
        e.push_back(nullptr);
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            setpgid(0, 0);  // the board and the unit's programs, so that a kill reaches them all
            int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
            }
            if (!stdoutOnly.empty()) {
                int out = open(stdoutOnly.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (out >= 0) dup2(out, 1);
            }
            execve(a[0], a.data(), e.data());
            _exit(127);
        }
        return true;
    }
    // Exit code, or -1 after the time-out (the child is then killed), or 128+signal.
    int Wait(std::chrono::milliseconds timeout) {
        if (!WaitUntil([this] { return !Running(); }, timeout)) {
            Kill(SIGKILL);
            return -1;
        }
        return exitCode_;
    }
    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
        pid_ = -1;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    void Signal(int sig) {
        if (pid_ > 0) kill(pid_, sig);
    }
    void Kill(int sig) {
        if (pid_ <= 0) return;
        kill(-pid_, sig);
        kill(pid_, sig);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
};

// A fresh unit name and a temporary folder of its own for a board that runs with a script; the
// folder and whatever the unit left in /dev/shm go with the object, the board first.
class BoardUnit {
public:
    BoardUnit(const BoardUnit&) = delete;
    BoardUnit& operator=(const BoardUnit&) = delete;

    fs::path base() const { return base_; }
    fs::path run() const { return base_ / "run"; }
    const std::string& unit() const { return unit_; }
    std::string output() const { return ReadAll(base_ / "board.out"); }
    // The event log: the file set aside last (when the log grew past its size), then the current.
    std::string events() const {
        // Read again should the log be set aside between the two reads.
        const std::string old = (run() / "events.1.jsonl").string();
        for (;;) {
            struct stat before {
            }, after{};
            const bool was = stat(old.c_str(), &before) == 0;
            std::string text = ReadAll(old) + ReadAll(run() / "events.jsonl");
            const bool is = stat(old.c_str(), &after) == 0;
            if (was == is && (!was || before.st_ino == after.st_ino)) return text;
        }
    }
    Child& child() { return child_; }

protected:
    // `tag` tells the kinds of fixture apart in the unit's name ("t<pid><tag><n>") and `folder`
    // in the temporary folder's ("<folder><pid><tag><n>").
    BoardUnit(const std::string& tag, const std::string& folder) {
        static int counter = 0;
        const std::string id = std::to_string(getpid()) + tag + std::to_string(++counter);
        unit_ = "t" + id;
        base_ = fs::temp_directory_path() / (folder + id);
        fs::remove_all(base_);
        fs::create_directories(base_);
    }
    ~BoardUnit() {
        child_.Kill(SIGKILL);
        KeepWhenFailed();
        fs::remove_all(base_);
        // Whatever a crashed board left of its unit.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/dev/shm", ec))
            if (e.path().filename().string().rfind(unit_ + "-", 0) == 0 ||
                e.path().filename() == "kvr-board-lock." + unit_)
                fs::remove(e.path(), ec);
    }

    // The board's arguments: the unit, its flash store and runtime folder, the script (saved in
    // the unit's folder), `options`, a 60 s time-out, then `extra`, whose words come last.
    std::vector<std::string> BoardArgs(const fs::path& flash, const std::string& script,
                                       const std::vector<std::string>& options,
                                       const std::vector<std::string>& extra) const {
        const fs::path scriptPath = base_ / "script.txt";
        std::ofstream(scriptPath) << script;
        std::vector<std::string> a = {KVR_BOARD_EXE, "--unit",       unit_,      "--flash",          flash.string(),
                                      "--run",       run().string(), "--script", scriptPath.string()};
        a.insert(a.end(), options.begin(), options.end());
        a.insert(a.end(), {"--timeout", "60"});
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    bool StartBoard(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
        return child_.Start(args, env, base_ / "board.out");
    }
    // Runs the board to its end (at most 90 s); its exit code, -1 when it did not start or ran out
    // of time.
    int RunBoard(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
        if (!StartBoard(args, env)) return -1;
        return child_.Wait(std::chrono::seconds(90));
    }

private:
    // A failed test's unit leaves its event log and the board's output in
    // <build>/test-failures/<suite>.<test>/<unit>/, where the test's report points.
    void KeepWhenFailed() const {
#ifdef KVR_TEST_FAILURE_DIR
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        if (!info || !::testing::Test::HasFailure()) return;
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        const fs::path keep = fs::path(KVR_TEST_FAILURE_DIR) / name / unit_;
        std::error_code ec;
        fs::remove_all(keep, ec);
        fs::create_directories(keep, ec);
        for (const fs::path& p :
             {run() / "events.1.jsonl", run() / "events.jsonl", base_ / "board.out", base_ / "script.txt"})
            if (fs::exists(p, ec)) fs::copy_file(p, keep / p.filename(), ec);
        std::fprintf(stderr, "the unit's event log and output are kept in %s\n", keep.c_str());
#endif
    }

    std::string unit_;
    fs::path base_;
    Child child_;
};

// The test program installed in a fresh flash store and booted by the board.
class BoardRun : public BoardUnit {
public:
    BoardRun() : BoardUnit("x", "kvr-sys-") {
        fs::create_directories(flash() / "VirodeDuzo" / "KVR");
        fs::create_directories(card());
        // A copy, not a link: the layer refuses links that lead out of the unit's folders.
        fs::copy_file(KVR_TESTPROG_EXE, flash() / "VirodeDuzo" / "KVR" / "TestProg.exe");
    }

    fs::path flash() const { return base() / "flash"; }
    fs::path card() const { return base() / "card"; }

    std::vector<std::string> Args(const std::string& script, const std::vector<std::string>& extra) const {
        return BoardArgs(flash(), script, {"--boot", "\\VirodeDuzo\\KVR\\TestProg.exe"}, extra);
    }
    bool Start(const std::string& script, std::vector<std::string> extra = {"--headless"},
               std::map<std::string, std::string> env = {}) {
        return StartBoard(Args(script, extra), env);
    }
    // Runs a headless board to its end; its exit code.
    int Run(const std::string& script, std::vector<std::string> extra = {"--headless"},
            std::map<std::string, std::string> env = {}) {
        return RunBoard(Args(script, extra), env);
    }
};

}  // namespace systest
