// Runs a kvr-board for a whole-unit test: a fresh unit name, flash, card and runtime folders, the
// test program installed in the flash store, a script, and the board's exit code and output.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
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
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (Running()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                Kill(SIGKILL);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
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

class BoardRun {
public:
    BoardRun() {
        static int counter = 0;
        const std::string id = std::to_string(getpid()) + "x" + std::to_string(++counter);
        unit_ = "t" + id;
        base_ = fs::temp_directory_path() / ("kvr-sys-" + id);
        fs::remove_all(base_);
        fs::create_directories(flash() / "VirodeDuzo" / "KVR");
        fs::create_directories(card());
        // A copy, not a link: the layer refuses links that lead out of the unit's folders.
        fs::copy_file(KVR_TESTPROG_EXE, flash() / "VirodeDuzo" / "KVR" / "TestProg.exe");
    }
    ~BoardRun() {
        child_.Kill(SIGKILL);
        fs::remove_all(base_);
        // Whatever a crashed board left of its unit.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/dev/shm", ec))
            if (e.path().filename().string().rfind(unit_ + "-", 0) == 0 ||
                e.path().filename() == "kvr-board-lock." + unit_)
                fs::remove(e.path(), ec);
    }

    fs::path flash() const { return base_ / "flash"; }
    fs::path card() const { return base_ / "card"; }
    fs::path run() const { return base_ / "run"; }
    fs::path base() const { return base_; }
    const std::string& unit() const { return unit_; }
    std::string output() const { return ReadAll(base_ / "board.out"); }

    std::vector<std::string> Args(const std::string& script, const std::vector<std::string>& extra) {
        const fs::path scriptPath = base_ / "script.txt";
        std::ofstream(scriptPath) << script;
        std::vector<std::string> a = {KVR_BOARD_EXE, "--unit", unit_, "--flash", flash().string(), "--run",
                                      run().string(), "--script", scriptPath.string(), "--boot",
                                      "\\VirodeDuzo\\KVR\\TestProg.exe", "--timeout", "60"};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    bool Start(const std::string& script, std::vector<std::string> extra = {"--headless"},
               std::map<std::string, std::string> env = {}) {
        return child_.Start(Args(script, extra), env, base_ / "board.out");
    }
    // Runs a headless board to its end; its exit code.
    int Run(const std::string& script, std::vector<std::string> extra = {"--headless"},
            std::map<std::string, std::string> env = {}) {
        if (!Start(script, std::move(extra), std::move(env))) return -1;
        return child_.Wait(std::chrono::seconds(90));
    }
    Child& child() { return child_; }

private:
    std::string unit_;
    fs::path base_;
    Child child_;
};

}  // namespace systest
