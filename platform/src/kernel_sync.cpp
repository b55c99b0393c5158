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

}  // namespace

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
        o->ownerPid = 0;
        o->ownerTid = 0;
        Changed(o);
        if (o->waiters) woken = o;
    }
    if (woken) Wake(woken);
    return TRUE;
}
