// Liveness of processes and threads, from a signal probe and the task's /proc state.
#include "proc_liveness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plat {
namespace {

enum class StatState { Missing, Unreadable, Running, Ended };

// The state letter of a /proc stat file: Z (zombie) and X (dead) mean the task has ended.
StatState ReadState(const char* path) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ESRCH ? StatState::Missing : StatState::Unreadable;
    char buf[512];
    ssize_t n = read(fd, buf, sizeof buf - 1);
    const int readErr = n < 0 ? errno : 0;
    close(fd);
    if (n < 0) return readErr == ESRCH ? StatState::Missing : StatState::Unreadable;
    if (n == 0) return StatState::Unreadable;
    buf[n] = 0;
    const char* paren = std::strrchr(buf, ')');  // the command name may hold spaces and parens
    if (!paren || paren[1] != ' ') return StatState::Unreadable;
    return paren[2] == 'Z' || paren[2] == 'X' ? StatState::Ended : StatState::Running;
}

bool Gone(const char* statPath) {
    switch (ReadState(statPath)) {
        case StatState::Missing:
        case StatState::Ended: return true;
        case StatState::Unreadable: return access(statPath, F_OK) != 0 && errno == ENOENT;
        case StatState::Running: return false;
    }
    return false;
}

}  // namespace

bool ProcessGone(pid_t pid) {
    if (pid <= 0) return false;
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    char path[48];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    return Gone(path);
}

bool ThreadGone(pid_t pid, pid_t tid) {
    if (pid <= 0 || tid <= 0) return false;
    if (syscall(SYS_tgkill, pid, tid, 0) != 0 && errno == ESRCH) return true;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/task/%d/stat", static_cast<int>(pid), static_cast<int>(tid));
    return Gone(path);
}

}  // namespace plat
