// Processes of the unit: registration at start, suspended starts, exit codes, termination.
//
// A process made by CreateProcessW finds the entry its creator prepared through KVR_PROC (removed
// from the environment at once, so its own children do not inherit it) and, when created
// suspended, waits at the gate of its first thread before any code of the program runs: the wait
// happens in this library's start-up, which runs before the program's own initialisers.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kernel_table.h"
#include "proc_liveness.h"
#include "platform/unit.h"

extern char** environ;

using namespace plat::kern;

namespace {

constexpr const char* kProcEnv = "KVR_PROC";
constexpr const char* kBoardEnv = "KVR_BOARD";  // process id of the unit's board
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;

void SetExeName(Object* o, std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::u16string name = plat::ToUtf16(slash == std::string_view::npos ? path : path.substr(slash + 1));
    const std::size_t n = name.size() < kExeNameMax ? name.size() : kExeNameMax;
    std::memcpy(o->exeName, name.data(), n * sizeof(WCHAR));
    o->exeName[n] = 0;
}

std::string SelfExePath() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string("?");
}

void RecordExit(int status, void*) {
    Table* t = Current();
    if (!t) return;
    Locked l(t);
    Object* proc = SelfProcess(t);
    if (proc && !proc->codeKnown) {
        proc->exitCode = static_cast<std::uint32_t>(status);
        proc->codeKnown = 1;
    }
}

// Fills in a new process entry and its first thread (under the lock).
void Pair(Table* t, Object* proc, Object* thread) {
    proc->selfRef = 1;
    proc->priority = THREAD_PRIORITY_NORMAL;
    proc->mainThread = WordOf(t, thread);
    thread->selfRef = 1;
    thread->priority = THREAD_PRIORITY_NORMAL;
    thread->process = WordOf(t, proc);
}

// Takes the entry prepared by the creator; returns the first thread when the process must wait.
bool TakePreparedEntry(Table* t, DWORD* procWord, DWORD* threadWord, Object** gate) {
    const char* v = std::getenv(kProcEnv);
    if (!v) return false;
    unsigned p = 0, th = 0;
    const bool parsed = std::sscanf(v, "%x:%x", &p, &th) == 2;
    unsetenv(kProcEnv);
    if (!parsed) return false;
    const pid_t pid = getpid();
    Locked l(t);
    Object* proc = Find(t, HandleFromWord(p), Type::Process);
    Object* thread = Find(t, HandleFromWord(th), Type::Thread);
    if (!proc || !thread || proc->exited || (proc->pid != 0 && proc->pid != pid)) return false;
    proc->pid = pid;
    thread->pid = pid;
    thread->tid = pid;
    *procWord = p;
    *threadWord = th;
    *gate = thread->suspendCount > 0 ? thread : nullptr;
    return true;
}

// --- The reaper: collects the exit codes of the processes this one created. ---

struct Reaper {
    std::mutex lock;
    std::vector<std::pair<int, DWORD>> added;  // pidfd, process entry
    int wake = -1;
};

Reaper& TheReaper() {
    static Reaper r;
    return r;
}

std::uint32_t CodeOf(const siginfo_t& si) {
    if (si.si_code == CLD_EXITED) return static_cast<std::uint32_t>(si.si_status);
    return 128u + static_cast<std::uint32_t>(si.si_status);  // killed by a signal, as a shell reports it
}

void Collect(int pidfd, DWORD procWord) {
    siginfo_t si{};
    // Look without reaping first: the pid stays taken until the entry says the process ended,
    // so nobody else mistakes an unreaped end for a lost one.
    const bool seen = waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd), &si, WEXITED | WNOWAIT) == 0;
    const std::uint32_t code = seen ? CodeOf(si) : 1u;
    if (Table* t = Current()) {
        std::u16string name;
        pid_t pid = 0;
        std::uint32_t told = code;  // a code the program or its terminator handed over wins
        {
            Locked l(t);
            if (Object* proc = Find(t, HandleFromWord(procWord), Type::Process)) {
                name.assign(proc->exeName);
                pid = proc->pid;
                if (proc->codeKnown) told = proc->exitCode;
            }
        }
        // Logged before the end is marked, so whoever has seen the end finds the line.
        if (pid != 0)
            plat::LogEvent("process-end", "\"name\":" + plat::JsonString(plat::ToUtf8(name)) + ",\"child\":" +
                                              std::to_string(pid) + ",\"code\":" + std::to_string(told));
        Locked l(t);
        if (Object* proc = Find(t, HandleFromWord(procWord), Type::Process)) MarkProcessExited(t, proc, code);
    }
    waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd), &si, WEXITED);
    close(pidfd);
}

void ReaperLoop() {
    Reaper& r = TheReaper();
    std::vector<std::pair<int, DWORD>> watched;
    std::vector<pollfd> fds;
    for (;;) {
        fds.assign(1, pollfd{r.wake, POLLIN, 0});
        for (auto& [fd, proc] : watched) fds.push_back(pollfd{fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[0].revents & POLLIN) {
            std::uint64_t n = 0;
            ssize_t got = read(r.wake, &n, sizeof n);
            (void)got;
            std::lock_guard<std::mutex> g(r.lock);
            watched.insert(watched.end(), r.added.begin(), r.added.end());
            r.added.clear();
        }
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Collect(fds[i].fd, watched[i - 1].second);
            watched[i - 1].first = -1;
        }
        std::erase_if(watched, [](const auto& w) { return w.first < 0; });
    }
}

bool Watch(pid_t pid, DWORD procWord) {
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) return false;
    Reaper& r = TheReaper();
    std::lock_guard<std::mutex> g(r.lock);
    if (r.wake < 0) {
        r.wake = eventfd(0, EFD_CLOEXEC);
        if (r.wake < 0) {
            close(pidfd);
            return false;
        }
        std::thread(ReaperLoop).detach();
    }
    r.added.emplace_back(pidfd, procWord);
    const std::uint64_t one = 1;
    ssize_t put = write(r.wake, &one, sizeof one);
    (void)put;
    return true;
}

// --- Starting a program. ---

std::atomic<bool> g_hostPrograms{false};

// The host file of a unit path; an absolute host path that names an executable is taken as it is
// where this process allows it (programs outside the flash folder, such as the test children).
bool ResolveProgram(LPCWSTR appName, std::string* host) {
    const std::u16string_view app(appName);
    if (auto p = plat::HostPath(app); p && access(p->c_str(), X_OK) == 0) {
        *host = *p;
        return true;
    }
    std::string utf8 = plat::ToUtf8(app);
    if (g_hostPrograms.load() && !utf8.empty() && utf8[0] == '/' && access(utf8.c_str(), X_OK) == 0) {
        *host = utf8;
        return true;
    }
    return false;
}

std::vector<std::string> ChildEnvironment(DWORD procWord, DWORD threadWord) {
    static const char* const kOwn[] = {"KVR_UNIT=", "KVR_FLASH=", "KVR_RUN=", "KVR_PROC="};
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        bool own = false;
        for (const char* k : kOwn) own = own || std::strncmp(*e, k, std::strlen(k)) == 0;
        if (!own) env.emplace_back(*e);
    }
    env.push_back("KVR_UNIT=" + plat::UnitName());
    env.push_back("KVR_FLASH=" + plat::FlashDir());
    env.push_back("KVR_RUN=" + plat::RuntimeDir());
    char proc[64];
    std::snprintf(proc, sizeof proc, "%s=%x:%x", kProcEnv, procWord, threadWord);
    env.emplace_back(proc);
    return env;
}

DWORD ErrorOfSpawn(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR: return ERROR_FILE_NOT_FOUND;
        case EACCES:
        case EPERM: return ERROR_ACCESS_DENIED;
        case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
        default: return ERROR_NOT_ENOUGH_MEMORY;
    }
}

pid_t Spawn(const std::string& host, const std::string& cmdLine, const std::vector<std::string>& env,
            const std::string& dir, int* err) {
    std::vector<char*> argv{const_cast<char*>(host.c_str()), const_cast<char*>(cmdLine.c_str()), nullptr};
    std::vector<char*> envp;
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);  // the child starts with no signal blocked
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    *err = posix_spawn(&pid, host.c_str(), &fa, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    return *err == 0 ? pid : 0;
}

}  // namespace

namespace plat::kern {

// Exit bookkeeping: the exit codes of processes and threads, and the end of one nobody reported.

namespace {

// An externally killed process nobody collected has no exit code to report; this stands in.
constexpr std::uint32_t kLostExitCode = 1;

}  // namespace

void MarkThreadExited(Table* t, Object* th, std::uint32_t code) {
    if (th->exited) return;
    th->exited = 1;
    if (!th->codeKnown) {
        th->exitCode = code;
        th->codeKnown = 1;
    }
    Changed(th);
    Wake(th);
    if (th->selfRef) {
        th->selfRef = 0;
        Release(t, th);
    }
}

void MarkProcessExited(Table* t, Object* proc, std::uint32_t code) {
    if (proc->exited) return;
    proc->exited = 1;
    if (!proc->codeKnown) {
        proc->exitCode = code;
        proc->codeKnown = 1;
    }
    const DWORD word = WordOf(t, proc);
    for (auto& o : t->objects) {
        if (o.type == Type::Thread && o.process == word) MarkThreadExited(t, &o, proc->exitCode);
    }
    Changed(proc);
    Wake(proc);
    if (proc->selfRef) {
        proc->selfRef = 0;
        Release(t, proc);
    }
}

bool CheckEnded(Table* t, Object* o) {
    if (o->exited) return true;
    if (o->type == Type::Process) {
        if (o->pid == 0) return false;
        // A live creator's reaper collects the exit code; marking it here first would lose it.
        if (o->creatorPid != 0 && !ProcessGone(o->creatorPid)) return false;
        if (!ProcessGone(o->pid)) return false;
        MarkProcessExited(t, o, o->codeKnown ? o->exitCode : kLostExitCode);
        return true;
    }
    if (o->type != Type::Thread || o->tid == 0) return false;
    Object* proc = Find(t, HandleFromWord(o->process), Type::Process);
    if (proc && (proc->mainThread == WordOf(t, o) || ProcessGone(o->pid))) {
        CheckEnded(t, proc);
        return o->exited != 0;
    }
    if (!ThreadGone(o->pid, o->tid)) return false;
    MarkThreadExited(t, o, o->codeKnown ? o->exitCode : kLostExitCode);
    return true;
}

BOOL ExitCodeOf(HANDLE h, Type type, LPDWORD exitCode) {
    if (!exitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Table* t = Get();
    if (!t) return FALSE;
    Locked l(t);
    Object* o = Find(t, h, type);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *exitCode = CheckEnded(t, o) ? o->exitCode : STILL_ACTIVE;
    return TRUE;
}

void RegisterThisProcess(Table* t) {
    DWORD procWord = 0, threadWord = 0;
    Object* gate = nullptr;
    const pid_t pid = getpid();
    if (!TakePreparedEntry(t, &procWord, &threadWord, &gate)) {
        Locked l(t);
        Object* proc = Allocate(t, Type::Process, {});
        Object* thread = proc ? Allocate(t, Type::Thread, {}) : nullptr;
        if (!thread) {
            if (proc) Release(t, proc);
            return;
        }
        Pair(t, proc, thread);  // no handle names them: only their own references keep them
        proc->pid = thread->pid = thread->tid = pid;
        proc->parentPid = getppid();
        SetExeName(proc, SelfExePath());
        procWord = WordOf(t, proc);
        threadWord = WordOf(t, thread);
    }
    SetSelf(procWord, threadWord, pid);
    on_exit(RecordExit, nullptr);
    if (gate) WaitAtGate(t, gate);
}

}  // namespace plat::kern

void plat::AllowHostPrograms(bool allow) { g_hostPrograms.store(allow); }

// A process the layer started for a unit (it carries its prepared entry) joins the unit's list as it
// starts, and a suspended one waits at its gate here. Any other process touches nothing until its
// first call: a test binary listing its tests, or a board started from a shell that set KVR_UNIT,
// which must not attach to the unit it is about to remove and create again.
//
// Every process of a unit ends with its board, however the board ended (one killed outright runs
// no teardown, and a parent-death signal would follow the thread that started a process, not its
// process): a thread of the layer waits for the board's process and then ends this one as a kill
// does. It starts before the gate, so that a suspended process goes with the board too.
static void EndWithTheBoard() {
    const char* v = std::getenv(kBoardEnv);
    const long board = v ? std::strtol(v, nullptr, 10) : 0;
    if (board <= 0 || board == getpid()) return;
    // The boot program leads a process group of the unit's own, which its programs join: a signal
    // for the board's group (Ctrl-C in its terminal) reaches the board alone, which then ends the
    // unit in order, instead of killing the launcher under it (which the board would take for a
    // crash).
    if (getppid() == static_cast<pid_t>(board)) setpgid(0, 0);
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(board), 0));
    if (fd < 0) {
        if (errno == ESRCH) kill(getpid(), SIGKILL);  // the board is gone already
        return;
    }
    std::thread([fd] {
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
        kill(getpid(), SIGKILL);
    }).detach();
}

__attribute__((constructor)) static void JoinUnitAtStart() {
    if (!std::getenv(kProcEnv)) return;
    EndWithTheBoard();
    Get();
}

BOOL CreateProcessW(LPCWSTR appName, LPWSTR cmdLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD flags,
                    LPVOID, LPCWSTR curDir, STARTUPINFOW*, PROCESS_INFORMATION* pi) {
    if (pi) *pi = PROCESS_INFORMATION{};
    // The program is always named by appName; the command line is only what it receives.
    if (!appName || !*appName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string host;
    if (!ResolveProgram(appName, &host)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    std::string dir;
    if (curDir && *curDir) {
        auto d = plat::HostPath(std::u16string_view(curDir));
        dir = d ? *d : std::string();
    }
    Table* t = Get();
    if (!t) return FALSE;
    DWORD procWord = 0, threadWord = 0;
    {
        Locked l(t);
        Object* proc = Allocate(t, Type::Process, {});
        Object* thread = proc ? Allocate(t, Type::Thread, {}) : nullptr;
        if (!thread) {
            if (proc) Release(t, proc);
            return FALSE;
        }
        Pair(t, proc, thread);
        proc->refs = thread->refs = 2;  // the creator's handle and the running program's own
        proc->creatorPid = proc->parentPid = getpid();
        thread->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
        SetExeName(proc, plat::ToUtf8(appName));
        procWord = WordOf(t, proc);
        threadWord = WordOf(t, thread);
    }
    int err = 0;
    const pid_t pid =
        Spawn(host, cmdLine ? plat::ToUtf8(cmdLine) : std::string(), ChildEnvironment(procWord, threadWord), dir, &err);
    Locked l(t);
    Object* proc = Find(t, HandleFromWord(procWord), Type::Process);
    Object* thread = Find(t, HandleFromWord(threadWord), Type::Thread);
    if (!proc || !thread) {  // somebody closed handles that were never handed out
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!pid) {
        proc->selfRef = thread->selfRef = 0;
        proc->refs = thread->refs = 1;
        Release(t, thread);
        Release(t, proc);
        SetLastError(ErrorOfSpawn(err));
        return FALSE;
    }
    proc->pid = thread->pid = thread->tid = pid;
    if (!Watch(pid, procWord)) proc->creatorPid = 0;  // then its end is noticed by liveness looks
    plat::LogEvent("process-start", "\"path\":" + plat::JsonString(plat::ToUtf8(appName)) +
                                        ",\"child\":" + std::to_string(pid) +
                                        ",\"suspended\":" + ((flags & CREATE_SUSPENDED) ? "true" : "false"));
    if (pi) {
        pi->hProcess = HandleFromWord(procWord);
        pi->hThread = HandleFromWord(threadWord);
        pi->dwProcessId = static_cast<DWORD>(pid);
        pi->dwThreadId = static_cast<DWORD>(pid);
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
    Table* t = Get();
    if (!t) return FALSE;
    pid_t pid = 0;
    {
        Locked l(t);
        Object* proc = Find(t, process, Type::Process);
        if (!proc) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (proc->exited) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        proc->exitCode = exitCode;
        proc->codeKnown = 1;
        pid = proc->pid;
    }
    if (pid == getpid()) _exit(static_cast<int>(exitCode & 0xFF));
    if (pid > 0 && kill(pid, SIGKILL) != 0 && errno != ESRCH) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) { return ExitCodeOf(process, Type::Process, exitCode); }

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
    Table* t = processId ? Get() : nullptr;
    if (!t) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Locked l(t);
    // A running entry wins over ended ones that still have handles open.
    Object* best = nullptr;
    for (auto& o : t->objects) {
        if (o.type != Type::Process || o.pid != static_cast<pid_t>(processId)) continue;
        if (!best || (best->exited && !o.exited) || (best->exited == o.exited && o.seq > best->seq)) best = &o;
    }
    if (!best) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ++best->refs;
    return HandleOf(t, best);
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)); }

void ExitProcess(UINT exitCode) {
    if (Table* t = Get()) {
        Locked l(t);
        if (Object* proc = SelfProcess(t); proc && !proc->codeKnown) {
            proc->exitCode = exitCode;
            proc->codeKnown = 1;
        }
    }
    // The process ends as the original's does, its other threads with it: no static destructor
    // runs under a thread that is still drawing or waiting (std::exit would run them).
    std::fflush(nullptr);
    _exit(static_cast<int>(exitCode));
}
