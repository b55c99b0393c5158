// Window timers. A timer belongs to the queue of its window's thread, whichever thread set it, and
// its WM_TIMER is made by that thread's peek or get when it is due: never queued, so there is at
// most one per timer, and only when nothing else waits.
#include <climits>

#include "user_shared.h"

using namespace plat::user;

namespace plat::user {

std::uint64_t NextTimerDue(const Queue& q) {
    std::uint64_t due = UINT64_MAX;
    for (const Timer& tm : q.timers)
        if (tm.used && tm.due < due) due = tm.due;
    return due;
}

void KillTimersOf(Shared& s, std::uint32_t hwnd) {
    for (Queue& q : s.queues)
        for (Timer& tm : q.timers)
            if (tm.used && tm.hwnd == hwnd) tm.used = 0;
}

bool TakeDueTimer(Queue& q, std::uint32_t hwndFilter, bool threadOnly, bool remove, MSG* out) {
    const std::uint64_t now = MonotonicMs();
    Timer* best = nullptr;
    for (Timer& tm : q.timers) {
        if (!tm.used || tm.due > now) continue;
        if (threadOnly ? tm.hwnd != 0 : (hwndFilter && tm.hwnd != hwndFilter)) continue;
        if (!best || tm.due < best->due) best = &tm;
    }
    if (!best) return false;
    *out = MSG{};
    out->hwnd = ToHwnd(best->hwnd);
    out->message = WM_TIMER;
    out->wParam = static_cast<WPARAM>(best->id);
    out->lParam = static_cast<LPARAM>(best->proc);
    out->time = static_cast<DWORD>(now);
    if (remove) best->due = now + best->period;
    return true;
}

TIMERPROC TimerProcFor(std::uint32_t hwnd, UINT_PTR id, LPARAM proc) {
    Shared* s = Segment();
    if (!s) return nullptr;
    Txn t(*s);
    int qi = MyQueue(t, false);
    if (qi < 0) return nullptr;
    for (const Timer& tm : s->queues[qi].timers)
        if (tm.used && tm.hwnd == hwnd && tm.id == id && tm.proc == static_cast<std::uint64_t>(proc))
            return reinterpret_cast<TIMERPROC>(static_cast<std::uintptr_t>(tm.proc));
    return nullptr;
}

}  // namespace plat::user

namespace {

Timer* FindTimer(Queue& q, std::uint32_t hwnd, std::uint64_t id) {
    for (Timer& tm : q.timers)
        if (tm.used && tm.hwnd == hwnd && tm.id == id) return &tm;
    return nullptr;
}

// The queue a timer of `wnd` belongs to (the calling thread's for a thread timer), or -1.
int TimerQueue(Txn& t, HWND wnd, bool create) {
    if (!wnd) return MyQueue(t, create);
    int slot = FindWindowSlot(t, HwndValue(wnd));
    return slot < 0 ? -1 : t.s().windows[slot].queue;
}

}  // namespace

UINT_PTR SetTimer(HWND wnd, UINT_PTR id, UINT milliseconds, TIMERPROC proc) {
    Shared* s = Segment();
    if (!s) return 0;
    Txn t(*s);
    int qi = TimerQueue(t, wnd, true);
    if (qi < 0) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    Queue& q = s->queues[qi];
    if (proc && q.pid != ThisPid()) {  // a procedure address means nothing in another process
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    std::uint32_t hwnd = HwndValue(wnd);
    Timer* tm = FindTimer(q, hwnd, id);
    if (!tm && !wnd) {
        // A thread timer that does not exist yet gets a fresh id.
        id = q.nextThreadTimer ? q.nextThreadTimer : 1;
        q.nextThreadTimer = id + 1;
    }
    for (int i = 0; !tm && i < kTimersPerQueue; ++i)
        if (!q.timers[i].used) tm = &q.timers[i];
    if (!tm) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    tm->used = 1;
    tm->hwnd = hwnd;
    tm->id = id;
    tm->period = milliseconds ? milliseconds : 1;
    tm->due = plat::MonotonicMs() + tm->period;
    tm->proc = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(proc));
    WakeQueue(*s, q);  // the owner recomputes how long it may sleep
    return id ? id : 1;
}

BOOL KillTimer(HWND wnd, UINT_PTR id) {
    Shared* s = Segment();
    if (!s) return FALSE;
    Txn t(*s);
    int qi = TimerQueue(t, wnd, false);
    Timer* tm = qi < 0 ? nullptr : FindTimer(s->queues[qi], HwndValue(wnd), id);
    if (!tm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    tm->used = 0;
    return TRUE;
}
