// Threads: start (optionally suspended), resume, priority, exit codes and termination.
//
// TerminateThread cancels the thread (pthread_cancel): it ends at its next cancellation point (a
// sleep, a blocking read, or the next wake-up or time-out of a kernel wait), unwinding its stack.
#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>

#include "kernel_table.h"

using namespace plat::kern;

namespace {

constexpr int kPriorityErrorReturn = 0x7FFFFFFF;

struct Start {
    LPTHREAD_START_ROUTINE routine;
    LPVOID param;
    DWORD word;
};

// Threads this process started, for TerminateThread. An entry leaves before its thread ends.
std::mutex g_threadsLock;
std::map<DWORD, pthread_t> g_threads;

// Priority of a thread this layer knows nothing of (neither started here nor the main thread).
thread_local int t_foreignPriority = THREAD_PRIORITY_NORMAL;

// Marks the thread ended however it leaves: return, ExitThread or cancellation.
class ThreadEnd {
public:
    explicit ThreadEnd(DWORD word) : word_(word) {}
    ~ThreadEnd() {
        {
            std::lock_guard<std::mutex> g(g_threadsLock);
            g_threads.erase(word_);
        }
        Table* t = Current();
        Locked l(t);
        if (Object* th = Find(t, HandleFromWord(word_), Type::Thread)) MarkThreadExited(t, th, code);
    }
    ThreadEnd(const ThreadEnd&) = delete;
    ThreadEnd& operator=(const ThreadEnd&) = delete;
    DWORD code = 0;

private:
    DWORD word_;
};

void* RunThread(void* arg) {
    std::unique_ptr<Start> s(static_cast<Start*>(arg));
    Table* t = Current();
    SetThreadSelf(s->word);
    Object* gate = nullptr;
    {
        Locked l(t);
        Object* th = Find(t, HandleFromWord(s->word), Type::Thread);
        if (th) {
            th->tid = ThisTid();
            Changed(th);
            Wake(th);  // CreateThread may wait for the id
            if (th->suspendCount > 0) gate = th;
        }
    }
    ThreadEnd end(s->word);
    if (gate) WaitAtGate(t, gate);
    end.code = s->routine(s->param);
    return nullptr;
}

// Waits until the new thread has told its id (only when the caller asked for it).
DWORD WaitForThreadId(Table* t, DWORD word) {
    for (;;) {
        std::uint32_t seen;
        Object* th;
        {
            Locked l(t);
            th = Find(t, HandleFromWord(word), Type::Thread);
            if (!th) return 0;
            if (th->tid) return static_cast<DWORD>(th->tid);
            seen = th->word.load(std::memory_order_acquire);
        }
        plat::FutexWait(&th->word, seen, 100);
    }
}

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, std::size_t stack, LPTHREAD_START_ROUTINE start, LPVOID param, DWORD flags,
                    LPDWORD threadId) {
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Table* t = Get();
    if (!t) return nullptr;
    DWORD word = 0;
    {
        Locked l(t);
        Object* th = Allocate(t, Type::Thread, {});
        if (!th) return nullptr;
        th->refs = 2;  // the handle returned and the running thread's own
        th->selfRef = 1;
        th->pid = getpid();
        th->priority = THREAD_PRIORITY_NORMAL;
        th->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
        th->process = SelfProcessWord();
        word = WordOf(t, th);
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    const std::size_t least = PTHREAD_STACK_MIN;
    if (stack) pthread_attr_setstacksize(&attr, stack < least ? least : stack);
    auto s = std::make_unique<Start>(Start{start, param, word});
    int err;
    {
        // Held across the start so that the entry exists before the thread can end and erase it.
        std::lock_guard<std::mutex> g(g_threadsLock);
        pthread_t pt{};
        err = pthread_create(&pt, &attr, RunThread, s.get());
        if (err == 0) {
            g_threads[word] = pt;
            s.release();  // the thread owns it now
        }
    }
    pthread_attr_destroy(&attr);
    if (err != 0) {
        Locked l(t);
        if (Object* th = Find(t, HandleFromWord(word), Type::Thread)) {
            th->selfRef = 0;
            th->refs = 1;
            Release(t, th);
        }
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (threadId) *threadId = WaitForThreadId(t, word);
    SetLastError(ERROR_SUCCESS);
    return HandleFromWord(word);
}

DWORD ResumeThread(HANDLE thread) {
    Table* t = Get();
    if (!t) return 0xFFFFFFFF;
    Object* woken = nullptr;
    DWORD previous = 0;
    {
        Locked l(t);
        Object* th = Find(t, thread, Type::Thread);
        if (!th) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0xFFFFFFFF;
        }
        previous = th->suspendCount;
        if (previous > 0 && --th->suspendCount == 0) {
            Changed(th);
            woken = th;
        }
    }
    if (woken) Wake(woken);
    return previous;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
    // The figure is kept for GetThreadPriority; scheduling on the host is left as it is.
    if (priority < THREAD_PRIORITY_TIME_CRITICAL || priority > THREAD_PRIORITY_IDLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Table* t = Get();
    if (!t) return FALSE;
    Locked l(t);
    Object* th = Find(t, thread, Type::Thread);
    if (!th && thread == GetCurrentThread()) {
        t_foreignPriority = priority;
        return TRUE;
    }
    if (!th) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    th->priority = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE thread) {
    Table* t = Get();
    if (!t) return kPriorityErrorReturn;
    Locked l(t);
    Object* th = Find(t, thread, Type::Thread);
    if (!th && thread == GetCurrentThread()) return t_foreignPriority;
    if (!th) {
        SetLastError(ERROR_INVALID_HANDLE);
        return kPriorityErrorReturn;
    }
    return th->priority;
}

BOOL TerminateThread(HANDLE thread, DWORD exitCode) {
    Table* t = Get();
    if (!t) return FALSE;
    DWORD word = 0;
    bool self = false;
    {
        Locked l(t);
        Object* th = Find(t, thread, Type::Thread);
        if (!th) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (th->exited) return TRUE;
        if (th->pid != getpid()) {  // threads of other processes are out of reach
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        word = WordOf(t, th);
        self = th->tid == ThisTid();
    }
    if (self) ExitThread(exitCode);
    std::lock_guard<std::mutex> g(g_threadsLock);
    auto it = g_threads.find(word);
    if (it == g_threads.end()) {  // the main thread, or one that is ending right now
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    {
        Locked l(t);
        if (Object* th = Find(t, HandleFromWord(word), Type::Thread); th && !th->codeKnown) {
            th->exitCode = exitCode;
            th->codeKnown = 1;
        }
    }
    pthread_cancel(it->second);
    Locked l(t);
    if (Object* th = Find(t, HandleFromWord(word), Type::Thread)) {
        Changed(th);  // a thread parked at its start gate wakes to see the cancellation
        Wake(th);
    }
    return TRUE;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) { return ExitCodeOf(thread, Type::Thread, exitCode); }

void ExitThread(DWORD exitCode) {
    if (Table* t = Get()) {
        Locked l(t);
        if (Object* th = SelfThread(t)) {
            if (!th->codeKnown) {
                th->exitCode = exitCode;
                th->codeKnown = 1;
            }
            // The main thread has no end marker of its own; the others mark themselves as they unwind.
            if (th->tid == getpid()) MarkThreadExited(t, th, exitCode);
        }
    }
    pthread_exit(nullptr);
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(ThisTid()); }

HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2)); }
