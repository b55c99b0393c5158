/*
 * Runs a separate program as a child of the board and exchanges text lines with it. Start gives
 * the child the port's master descriptor and one end of a socket pair, Send writes a line to the
 * other end and waits for a one-line answer, and Stop closes that end, gives the child time to
 * exit, then kills it if needed. Board::OpenModulePort picks the program and starts it from the
 * port's open callback, where the master descriptor is handed over. pid_ and control_ link the
 * calls: both are -1 before a start and after Stop.
 */
#include "app_btmodule.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <vector>

namespace board {

namespace {

constexpr int kChildPortFd = 3;
constexpr int kChildControlFd = 4;
constexpr int kReplyWaitMs = 5000;  // generous: a loaded machine may be slow to schedule the module
constexpr int kExitWaitMs = 2000;

}  // namespace

std::string DefaultBtModulePath() {
    char self[PATH_MAX];
    // readlink adds no terminating zero, so the path is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    const std::filesystem::path exe =
        std::filesystem::path(std::string(self, static_cast<std::size_t>(n))).parent_path() / "kvr-btmodule";
    std::error_code ec;
    return std::filesystem::exists(exe, ec) ? exe.string() : std::string();
}

// True means that the fork worked, not that the program runs: a failed exec ends the child with
// 127, and Send then finds the socket closed.
bool BtModuleSim::Start(const std::string& exe, int masterFd, const std::string& scenario, std::string* error) {
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
        *error = "no control socket for the Bluetooth module";
        return false;
    }
    std::vector<std::string> args = {exe, "--port-fd", std::to_string(kChildPortFd), "--control-fd",
                                     std::to_string(kChildControlFd)};
    if (!scenario.empty()) {
        args.push_back("--scenario");
        args.push_back(scenario);
    }
    // Built before the fork because the child must not allocate. The pointers lead into args,
    // which must not change after this.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(sv[0]);
        close(sv[1]);
        *error = "cannot start the Bluetooth module";
        return false;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here: the board has other threads.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the board died before prctl took effect, no death signal would come; the changed
        // parent pid reveals that case.
        if (getppid() != parent) _exit(127);
        // Both go to 10 or higher first. If the socket were already descriptor 3, dup2 of the port
        // onto 3 would close it before it was copied to 4. The copies also lack close-on-exec, so
        // they survive execv.
        const int port = fcntl(masterFd, F_DUPFD, 10);
        const int control = fcntl(sv[1], F_DUPFD, 10);
        if (port < 0 || control < 0 || dup2(port, kChildPortFd) < 0 || dup2(control, kChildControlFd) < 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // With the parent's copy closed, the child's exit shows up as end of file in Send.
    close(sv[1]);
    pid_ = pid;
    control_ = sv[0];
    return true;
}

bool BtModuleSim::Send(const std::string& directive, std::string* failure) {
    std::lock_guard lock(mutex_);
    if (control_ < 0) {
        *failure = "no Bluetooth module runs";
        return false;
    }
    const std::string line = directive + "\n";
    if (send(control_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
        *failure = "the Bluetooth module is gone";
        return false;
    }
    std::string reply;
    // One deadline covers the whole answer, so pieces that trickle in do not extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyWaitMs);
    while (reply.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{control_, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            *failure = "the Bluetooth module did not answer";
            return false;
        }
        char buf[512];
        const ssize_t n = read(control_, buf, sizeof buf);
        if (n <= 0) {
            *failure = "the Bluetooth module is gone";
            return false;
        }
        reply.append(buf, static_cast<std::size_t>(n));
    }
    reply.erase(reply.find('\n'));
    if (reply == "ok") return true;
    *failure = reply;
    return false;
}

void BtModuleSim::Stop() {
    if (control_ >= 0) close(control_);  // the module ends when its control socket closes
    control_ = -1;
    if (pid_ <= 0) return;
    // A pidfd turns readable when the process exits, which gives a wait with a time limit; waitpid
    // has none. Without a pidfd the wait is skipped.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        poll(&p, 1, kExitWaitMs);
        close(pidfd);
    }
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace board

#include "app_board.h"

namespace board {

// No program ("none", or no default found) and a port that does not open both return true; only a
// failed start of the module returns false.
bool Board::OpenModulePort(std::string* error) {
    modulePort_ = std::make_unique<ModulePort>();
    const std::string exe = options_.btModule.empty()     ? DefaultBtModulePath()
                            : options_.btModule == "none" ? std::string()
                                                          : options_.btModule;
    if (exe.empty()) {
        if (!modulePort_->Open()) modulePort_.reset();
        return true;
    }
    bool started = false;
    const bool open =
        modulePort_->Open([&](int master) { started = btModule_.Start(exe, master, options_.btScenario, error); });
    if (!open) {
        modulePort_.reset();
        return true;
    }
    if (!started) *error = "cannot start the Bluetooth module " + exe + ": " + *error;
    return started;
}

}  // namespace board
