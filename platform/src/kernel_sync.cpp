// Events and mutexes of the unit.
#include <unistd.h>

#include "kernel_table.h"

using namespace plat::kern;

namespace {

// Creates a named object or opens the one that has the name; `init` fills a new one in.
template <class Init>
HANDLE CreateObject(Type type, LPCWSTR name, Init init) {
    Table* t = Get();
    if (!t) return nullptr;
    Locked l(t);
    Object* o = nullptr;
    Opened r = CreateOrOpen(t, type, name, &o);
    if (r == Opened::Failed) return nullptr;
    if (r == Opened::Created) init(o);
    return HandleOf(t, o);
}

bool Mine(const MutexWaiter& w) { return w.mutex != 0 && w.pid == getpid() && w.tid == ThisTid(); }

void Clear(MutexWaiter& w) { w = MutexWaiter{}; }

}  // namespace

namespace plat::kern {

void QueueForMutex(Table* t, Object* mutex) {
    const DWORD word = WordOf(t, mutex);
    MutexWaiter* free = nullptr;
    for (MutexWaiter& w : t->mutexWaiters) {
        if (Mine(w) && w.mutex == word) return;  // keeps its place
        if (!free && w.mutex == 0) free = &w;
    }
    if (!free) {
        // Full: entries of threads that died while they waited make room.
        for (MutexWaiter& w : t->mutexWaiters) {
            if (plat::ThreadGone(w.pid, w.tid)) {
                Clear(w);
                if (!free) free = &w;
            }
        }
        if (!free) return;  // this waiter takes the mutex when it finds it free
    }
    free->pid = getpid();
    free->tid = ThisTid();
    free->mutex = word;
    free->ticket = t->nextTicket++;
    free->granted = 0;
}

DWORD TakeGrantedMutex(Table* t) {
    for (MutexWaiter& w : t->mutexWaiters) {
        if (Mine(w) && w.granted) {
            const DWORD word = w.mutex;
            Clear(w);
            return word;
        }
    }
    return 0;
}

void LeaveMutexQueues(Table* t) {
    for (MutexWaiter& w : t->mutexWaiters) {
        if (!Mine(w)) continue;
        const bool granted = w.granted;
        const DWORD word = w.mutex;
        Clear(w);
        if (!granted) continue;
        // Handed over while this thread was on its way out of the wait (cancelled): the next
        // waiter gets it instead.
        Object* m = Find(t, HandleFromWord(word), Type::Mutex);
        if (!m || m->ownerPid != getpid() || m->ownerTid != ThisTid()) continue;
        if (!HandOffMutex(t, m)) {
            m->ownerPid = 0;
            m->ownerTid = 0;
            m->recursion = 0;
        }
        Changed(m);
        Wake(m);
    }
}

bool HandOffMutex(Table* t, Object* mutex) {
    const DWORD word = WordOf(t, mutex);
    for (;;) {
        MutexWaiter* oldest = nullptr;
        for (MutexWaiter& w : t->mutexWaiters) {
            if (w.mutex != word || w.granted) continue;
            if (!oldest || static_cast<std::int32_t>(w.ticket - oldest->ticket) < 0) oldest = &w;
        }
        if (!oldest) return false;
        if (plat::ThreadGone(oldest->pid, oldest->tid)) {  // killed while it waited
            Clear(*oldest);
            continue;
        }
        mutex->ownerPid = oldest->pid;
        mutex->ownerTid = oldest->tid;
        mutex->recursion = 1;
        oldest->granted = 1;
        // A wait returns one object: the thread's places in other queues are given up.
        for (MutexWaiter& w : t->mutexWaiters) {
            if (&w != oldest && w.mutex != 0 && w.pid == oldest->pid && w.tid == oldest->tid) Clear(w);
        }
        return true;
    }
}

}  // namespace plat::kern

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
    return CreateObject(Type::Event, name, [&](Object* o) {
        o->manualReset = manualReset ? 1 : 0;
        o->signalled = initialState ? 1 : 0;
    });
}

HANDLE OpenEventW(DWORD, BOOL, LPCWSTR name) {
    std::u16string_view n;
    if (!ReadName(name, n)) return nullptr;
    if (n.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Table* t = Get();
    if (!t) return nullptr;
    Locked l(t);
    Object* o = FindNamed(t, n);
    if (!o) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if (o->type != Type::Event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++o->refs;
    return HandleOf(t, o);
}

BOOL EventModify(HANDLE event, DWORD func) {
    if (func != EVENT_SET && func != EVENT_RESET && func != EVENT_PULSE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Table* t = Get();
    if (!t) return FALSE;
    Object* woken = nullptr;
    {
        Locked l(t);
        Object* o = Find(t, event, Type::Event);
        if (!o) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (func == EVENT_RESET) {
            o->signalled = 0;
            return TRUE;
        }
        if (func == EVENT_SET) {
            o->signalled = 1;
        } else {
            // A pulse releases the threads waiting right now (one of them for an auto-reset
            // event) and leaves the event reset. Waiters that are between two looks at the table
            // still count; a thread that starts waiting after the pulse does not see it.
            o->signalled = 0;
            ++o->pulses;
            if (!o->manualReset) {
                o->pulseTicket = 1;
                o->ticketPulse = o->pulses;
            }
        }
        Changed(o);
        if (o->waiters) woken = o;
    }
    if (woken) Wake(woken);  // after the lock, so the woken do not queue on it at once
    return TRUE;
}

BOOL SetEvent(HANDLE event) { return EventModify(event, EVENT_SET); }
BOOL ResetEvent(HANDLE event) { return EventModify(event, EVENT_RESET); }
BOOL PulseEvent(HANDLE event) { return EventModify(event, EVENT_PULSE); }

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
    // An existing mutex is only opened: the initial-owner wish applies to a new one.
    return CreateObject(Type::Mutex, name, [&](Object* o) {
        if (!initialOwner) return;
        o->ownerPid = getpid();
        o->ownerTid = ThisTid();
        o->recursion = 1;
    });
}

BOOL ReleaseMutex(HANDLE mutex) {
    Table* t = Get();
    if (!t) return FALSE;
    Object* woken = nullptr;
    {
        Locked l(t);
        Object* o = Find(t, mutex, Type::Mutex);
        if (!o) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (o->recursion == 0 || o->ownerPid != getpid() || o->ownerTid != ThisTid()) {
            SetLastError(ERROR_NOT_OWNER);
            return FALSE;
        }
        if (--o->recursion > 0) return TRUE;
        if (!HandOffMutex(t, o)) {
            o->ownerPid = 0;
            o->ownerTid = 0;
        }
        Changed(o);
        if (o->waiters) woken = o;
    }
    if (woken) Wake(woken);
    return TRUE;
}
