// Waiting for one of several objects: every object has a futex word in the unit's table; a waiter
// looks at the objects under the lock, notes their words and sleeps on all of them at once.
#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "kernel_table.h"

using namespace plat::kern;

namespace {

constexpr DWORD kNotYet = 0xFFFFFFFE;
// Owners and processes can die without telling anybody; waiters look at them this often.
constexpr std::uint64_t kLivenessPollUs = 50000;

// Microseconds of the monotonic clock: a time-out never ends early by a rounded millisecond.
std::uint64_t NowUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000u;
}

bool Waitable(Type type) {
    switch (type) {
        case Type::Event:
        case Type::Mutex:
        case Type::Process:
        case Type::Thread: return true;
        case Type::Free:
        case Type::Mapping: return false;
    }
    return false;
}

void TakeMutex(Object* o) {
    o->ownerPid = getpid();
    o->ownerTid = ThisTid();
    o->recursion = 1;
    Changed(o);
}

// Under the lock: takes the object when it is signalled. `lookAtOwners` allows the (slower) look
// at whether a mutex owner or a process still runs.
DWORD TryTake(Table* t, Object* o, std::uint32_t pulseBase, DWORD index, bool lookAtOwners) {
    switch (o->type) {
        case Type::Event:
            if (o->signalled) {
                if (!o->manualReset) o->signalled = 0;
                return WAIT_OBJECT_0 + index;
            }
            if (o->pulses == pulseBase) return kNotYet;
            if (o->manualReset) return WAIT_OBJECT_0 + index;
            if (o->pulseTicket && static_cast<std::int32_t>(o->ticketPulse - pulseBase) > 0) {
                o->pulseTicket = 0;
                return WAIT_OBJECT_0 + index;
            }
            return kNotYet;
        case Type::Mutex:
            if (o->recursion == 0) {
                TakeMutex(o);
                return WAIT_OBJECT_0 + index;
            }
            if (o->ownerPid == getpid() && o->ownerTid == ThisTid()) {
                ++o->recursion;
                return WAIT_OBJECT_0 + index;
            }
            if (lookAtOwners && plat::ThreadGone(o->ownerPid, o->ownerTid)) {
                TakeMutex(o);
                return WAIT_ABANDONED + index;
            }
            return kNotYet;
        case Type::Process:
        case Type::Thread:
            if (o->exited || (lookAtOwners && CheckEnded(t, o))) return WAIT_OBJECT_0 + index;
            return kNotYet;
        case Type::Free:
        case Type::Mapping: return kNotYet;
    }
    return kNotYet;
}

bool NeedsPolling(const Object* o) {
    return (o->type == Type::Mutex && o->recursion != 0) || o->type == Type::Process || o->type == Type::Thread;
}

// Sleeps until one of the words changes or `wakeAtUs` (monotonic; 0 = no limit) passes.
void SleepOnWords(std::array<futex_waitv, MAXIMUM_WAIT_OBJECTS>& words, DWORD count, std::uint64_t wakeAtUs) {
    timespec ts{};
    timespec* tsp = nullptr;
    if (wakeAtUs) {
        ts.tv_sec = static_cast<time_t>(wakeAtUs / 1000000);
        ts.tv_nsec = static_cast<long>((wakeAtUs % 1000000) * 1000);
        tsp = &ts;
    }
    long r = syscall(SYS_futex_waitv, words.data(), count, 0, tsp, CLOCK_MONOTONIC);
    if (r < 0 && errno == ENOSYS) usleep(1000);  // kernels before 5.16: look again shortly
}

class WaiterMark {
public:
    WaiterMark(Table* t, const std::array<DWORD, MAXIMUM_WAIT_OBJECTS>& words, DWORD count)
        : t_(t), words_(words), count_(count) {}
    // Also the way out of a cancelled wait (TerminateThread), which leaves every mutex queue.
    ~WaiterMark() {
        if (!marked_) return;
        Locked l(t_);
        Adjust(-1);
        LeaveMutexQueues(t_);
    }
    // Under the lock.
    void Mark() {
        if (marked_) return;
        marked_ = true;
        Adjust(+1);
    }
    // Under the lock, on the way out.
    void Unmark() {
        if (!marked_) return;
        marked_ = false;
        Adjust(-1);
        LeaveMutexQueues(t_);
    }

private:
    void Adjust(int d) {
        for (DWORD i = 0; i < count_; ++i) {
            Object* o = Find(t_, HandleFromWord(words_[i]));
            if (!o) continue;
            if (d > 0)
                ++o->waiters;
            else if (o->waiters)
                --o->waiters;
        }
    }
    Table* t_;
    const std::array<DWORD, MAXIMUM_WAIT_OBJECTS>& words_;
    DWORD count_;
    bool marked_ = false;
};

DWORD WaitAny(DWORD count, const HANDLE* handles, DWORD ms) {
    Table* t = Get();
    if (!t) return WAIT_FAILED;
    std::array<DWORD, MAXIMUM_WAIT_OBJECTS> objs{};
    std::array<std::uint32_t, MAXIMUM_WAIT_OBJECTS> pulseBase{};
    std::array<futex_waitv, MAXIMUM_WAIT_OBJECTS> words{};
    {
        // Pseudo handles are resolved once, so every later look finds the same objects.
        Locked l(t);
        for (DWORD i = 0; i < count; ++i) {
            Object* o = Find(t, handles[i]);
            if (!o || !Waitable(o->type)) {
                SetLastError(ERROR_INVALID_HANDLE);
                return WAIT_FAILED;
            }
            objs[i] = WordOf(t, o);
            pulseBase[i] = o->pulses;
        }
    }
    const std::uint64_t deadline = ms == INFINITE ? 0 : NowUs() + std::uint64_t{ms} * 1000;
    WaiterMark mark(t, objs, count);
    std::uint64_t nextLook = 0;  // the first pass looks at owners at once
    for (;;) {
        bool poll = false;
        const bool lookAtOwners = NowUs() >= nextLook;
        if (lookAtOwners) nextLook = NowUs() + kLivenessPollUs;
        {
            Locked l(t);
            if (const DWORD granted = TakeGrantedMutex(t)) {
                // A release handed a mutex of this wait over: it is owned already.
                for (DWORD i = 0; i < count; ++i) {
                    if (objs[i] == granted) {
                        mark.Unmark();
                        return WAIT_OBJECT_0 + i;
                    }
                }
            }
            for (DWORD i = 0; i < count; ++i) {
                Object* o = Find(t, HandleFromWord(objs[i]));
                if (!o) {  // closed while we waited
                    mark.Unmark();
                    SetLastError(ERROR_INVALID_HANDLE);
                    return WAIT_FAILED;
                }
                DWORD r = TryTake(t, o, pulseBase[i], i, lookAtOwners);
                if (r != kNotYet) {
                    mark.Unmark();
                    return r;
                }
            }
            // The time-out is decided under the lock, so no hand-over can slip in after it.
            if (ms == 0 || (deadline && NowUs() >= deadline)) {
                mark.Unmark();
                return WAIT_TIMEOUT;
            }
            for (DWORD i = 0; i < count; ++i) {
                Object* o = Find(t, HandleFromWord(objs[i]));
                words[i].val = o->word.load(std::memory_order_acquire);
                words[i].uaddr = reinterpret_cast<std::uintptr_t>(&o->word);
                words[i].flags = FUTEX_32;
                words[i].__reserved = 0;
                poll = poll || NeedsPolling(o);
                if (o->type == Type::Mutex) QueueForMutex(t, o);
            }
            mark.Mark();
        }
        std::uint64_t wakeAt = deadline;
        if (poll && (!wakeAt || nextLook < wakeAt)) wakeAt = nextLook;
        SleepOnWords(words, count, wakeAt);
        pthread_testcancel();  // TerminateThread of a waiting thread takes effect here
    }
}

}  // namespace

DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds) { return WaitAny(1, &h, milliseconds); }

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    // Waiting for all objects at once is not offered: nothing in the unit needs it.
    if (!handles || count == 0 || count > MAXIMUM_WAIT_OBJECTS || waitAll) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return WaitAny(count, handles, milliseconds);
}
