// Posted messages: post, broadcast post, thread messages, quit, and taking messages from the
// calling thread's queue (peek, get, wait, dispatch).
#include <climits>
#include <cstring>

#include "user_shared.h"

using namespace plat::user;

namespace plat::user {

// The returned pointer stays good until eight more calls on the same thread: the ninth call writes
// over the first copy.
LPARAM VolumeCopy(const DEV_BROADCAST_VOLUME& v) {
    // A receiver may peek a few device changes before it dispatches the first.
    thread_local DEV_BROADCAST_VOLUME copies[8];
    thread_local unsigned next = 0;
    DEV_BROADCAST_VOLUME& c = copies[next++ % 8];
    c = v;
    return reinterpret_cast<LPARAM>(&c);
}

// Copies a volume record whose length is known only from its own header, so the header is read
// first. Null, or a size smaller than the header, gives false and leaves the output untouched.
bool ReadVolume(LPARAM lp, DEV_BROADCAST_VOLUME* out) {
    if (!lp) return false;
    DEV_BROADCAST_HDR hdr;
    std::memcpy(&hdr, reinterpret_cast<const void*>(lp), sizeof hdr);
    if (hdr.dbch_size < sizeof hdr) return false;
    *out = DEV_BROADCAST_VOLUME{};
    // A short record fills just the front of the zeroed output, and an oversized one is cut to the
    // struct, so neither side is overrun.
    std::size_t n = hdr.dbch_size < sizeof *out ? hdr.dbch_size : sizeof *out;
    std::memcpy(out, reinterpret_cast<const void*>(lp), n);
    return true;
}

}  // namespace plat::user

namespace {

BOOL Fail(DWORD err) {
    SetLastError(err);
    return FALSE;
}

constexpr DWORD kErrorInvalidThreadId = 1444;

// A pointer means nothing in the receiver's process, so the volume data of a device change travels
// inside the record and lParam is cleared. FillMsg makes a pointer again on the receiving side.
// Any other lParam is passed on as it stands.
Posted Build(std::uint32_t hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Posted p = MakePosted(hwnd, msg, wp, lp);
    if (msg == WM_DEVICECHANGE && ReadVolume(lp, &p.volume)) {
        p.hasVolume = 1;
        p.lParam = 0;
    }
    return p;
}

// Both bounds are inclusive. The pair 0, 0 means no filter, while 0, 5 is a real range that takes
// messages 0 to 5.
bool InRange(UINT m, UINT first, UINT last) { return (first == 0 && last == 0) || (m >= first && m <= last); }

// Window filter of peek and get: 0 takes everything, -1 only thread messages.
bool PassesWindow(std::uint32_t hwnd, HWND filter) {
    if (!filter) return true;
    if (filter == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1))) return hwnd == 0;
    // The handle must match exactly, so messages for a child of the filtered window do not pass.
    return hwnd == HwndValue(filter);
}

void FillMsg(const Posted& p, MSG* m) {
    m->hwnd = ToHwnd(p.hwnd);
    m->message = p.message;
    m->wParam = static_cast<WPARAM>(p.wParam);
    // Each call takes a fresh slot from VolumeCopy, also when a peek leaves the message queued.
    m->lParam = p.hasVolume ? VolumeCopy(p.volume) : static_cast<LPARAM>(p.lParam);
    m->time = p.time;
    m->pt = POINT{p.x, p.y};
}

// Needs i below q.count. Taking the front just advances the head; taking from the middle closes
// the gap so the order stays. With five messages and i = 2, entries 3 and 4 move to 2 and 3.
void RemoveAt(Queue& q, std::uint32_t i) {
    if (i == 0) {
        q.head = (q.head + 1) % kPostedCap;
    } else {
        for (std::uint32_t j = i; j + 1 < q.count; ++j)
            q.ring[(q.head + j) % kPostedCap] = q.ring[(q.head + j + 1) % kPostedCap];
    }
    --q.count;
}

// One look at the queue: posted messages in order (WM_QUIT among them), then due timers.
bool TakeLocked(Queue& q, MSG* m, HWND filter, UINT first, UINT last, bool remove) {
    for (std::uint32_t i = 0; i < q.count; ++i) {
        const Posted& p = q.ring[(q.head + i) % kPostedCap];
        bool quit = p.message == WM_QUIT && p.hwnd == 0;  // a quit passes every filter
        if (!quit && (!PassesWindow(p.hwnd, filter) || !InRange(p.message, first, last))) continue;
        // Must come before RemoveAt, which may overwrite the ring entry that p refers to.
        FillMsg(p, m);
        if (remove) RemoveAt(q, i);
        return true;
    }
    // Set when the ring had no room for the quit. It is looked at after the ring, so queued
    // messages that pass the filter come first, and it ignores the filter just as a queued quit
    // does.
    if (q.quitPending) {
        *m = MSG{};
        m->message = WM_QUIT;
        m->wParam = static_cast<WPARAM>(q.quitCode);
        if (remove) q.quitPending = 0;
        return true;
    }
    if (!InRange(WM_TIMER, first, last)) return false;
    // The -1 filter is no window handle, so it becomes a flag and a zero handle for the timer
    // lookup.
    bool threadOnly = filter == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
    return TakeDueTimer(q, threadOnly ? 0 : HwndValue(filter), threadOnly, remove, m);
}

// The lock is released on return, so callers can go on to ProcessSentMessages, which takes it
// itself.
int OwnQueue(Shared& s) {
    Txn t(s);
    return MyQueue(t, true);
}

}  // namespace

BOOL PostMessageW(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (!wnd) return PostThreadMessageW(plat::user::ThisTid(), msg, wp, lp);
    Shared* s = Segment();
    if (!s) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    Txn t(*s);
    if (IsBroadcast(wnd)) {
        ReapDead(t);
        // Each window gets its own record. TRUE here says that the broadcast ran, not that every
        // queue had room.
        for (std::uint32_t i = 0; i < s->zcount; ++i) {
            const Window& w = s->windows[s->z[i]];
            PostLocked(t, w.queue, Build(w.hwnd, msg, wp, lp));
        }
        return TRUE;
    }
    int slot = FindWindowSlot(t, HwndValue(wnd));
    if (slot < 0) return Fail(ERROR_INVALID_WINDOW_HANDLE);
    const Window& w = s->windows[slot];
    return PostLocked(t, w.queue, Build(w.hwnd, msg, wp, lp)) ? TRUE : Fail(ERROR_NOT_ENOUGH_MEMORY);
}

BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wp, LPARAM lp) {
    Shared* s = Segment();
    if (!s) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    Txn t(*s);
    // The calling thread gets a queue on demand; another thread must already have one, or the post
    // fails.
    int qi = threadId == ThisTid() ? MyQueue(t, true) : QueueOfThread(t, threadId);
    if (qi < 0) return Fail(kErrorInvalidThreadId);
    return PostLocked(t, qi, Build(0, msg, wp, lp)) ? TRUE : Fail(ERROR_NOT_ENOUGH_MEMORY);
}

void PostQuitMessage(int exitCode) {
    Shared* s = Segment();
    if (!s) return;
    Txn t(*s);
    int qi = MyQueue(t, true);
    if (qi < 0) return;
    // Goes through the ring first so that messages posted earlier are still taken before the quit.
    if (PostLocked(t, qi, MakePosted(0, WM_QUIT, static_cast<WPARAM>(exitCode), 0))) return;
    Queue& q = s->queues[qi];  // a full ring must not lose the quit
    q.quitPending = 1;
    q.quitCode = exitCode;
    WakeQueue(*s, q);
}

namespace {

// The programs' loops peek without pause while they run; a queue found empty stays empty, without
// a look under the unit's lock, until its word moves or its next timer falls due.
struct EmptyMemo {
    Shared* segment = nullptr;
    int queue = -1;
    // Value of the queue's word before the look that found it empty.
    std::uint32_t seq = 0;
    // Time at which the next timer falls due. The initial 0 is never ahead of the clock, so a
    // fresh memo matches nothing.
    std::uint64_t until = 0;
};
thread_local EmptyMemo t_empty;

}  // namespace

BOOL PeekMessageW(LPMSG msg, HWND wnd, UINT first, UINT last, UINT remove) {
    if (!msg) return Fail(ERROR_INVALID_PARAMETER);
    Shared* s = Segment();
    if (!s) return FALSE;
    // A filtered look that finds nothing does not prove the queue empty, so only unfiltered peeks
    // use or write the memo.
    const bool unfiltered = !wnd && first == 0 && last == 0;
    int qi = MyQueueNoLock(*s);
    if (unfiltered && qi >= 0 && t_empty.segment == s && t_empty.queue == qi &&
        s->queues[qi].seq.load(std::memory_order_acquire) == t_empty.seq && plat::MonotonicMs() < t_empty.until)
        return FALSE;
    if (qi < 0) qi = OwnQueue(*s);
    if (qi < 0) return FALSE;
    Queue& q = s->queues[qi];
    // Read before looking. If the word is 7 here and a post makes it 8 during the look, the memo
    // keeps 7 and the next peek looks again; read afterwards, it could hide that message.
    std::uint32_t seq = q.seq.load(std::memory_order_acquire);
    ProcessSentMessages(*s, qi);
    Txn t(*s);
    if (TakeLocked(q, msg, wnd, first, last, (remove & PM_REMOVE) != 0)) return TRUE;
    if (unfiltered) t_empty = EmptyMemo{s, qi, seq, NextTimerDue(q)};
    return FALSE;
}

BOOL GetMessageW(LPMSG msg, HWND wnd, UINT first, UINT last) {
    if (!msg) return Fail(ERROR_INVALID_PARAMETER);
    Shared* s = Segment();
    if (!s) return -1;
    int qi = OwnQueue(*s);
    if (qi < 0) return -1;
    Queue& q = s->queues[qi];
    for (;;) {
        // Read before the look, so a message that arrives between the look and the sleep changes
        // the word and the futex wait returns at once.
        std::uint32_t seq = q.seq.load(std::memory_order_acquire);
        ProcessSentMessages(*s, qi);
        std::uint64_t due;
        {
            Txn t(*s);
            if (TakeLocked(q, msg, wnd, first, last, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
            due = NextTimerDue(q);
        }
        // A timer due at 1500 seen at 1200 gives a wait of 300 ms; one already due gives 0 and the
        // loop looks again without sleeping; no timer leaves -1, a wait without limit.
        long wait = -1;
        if (due != UINT64_MAX) {
            std::uint64_t now = plat::MonotonicMs();
            wait = due > now ? static_cast<long>(due - now) : 0;
        }
        // Marked only for a wait without limit: ProgramAtRest must not count a program with a
        // timer still to come as finished.
        if (wait < 0) q.resting.store(1);
        if (wait != 0) plat::FutexWait(&q.seq, seq, wait);
        q.resting.store(0);
    }
}

// Waits until there is something to take but takes nothing. Sent messages are handled during the
// wait and do not end it. With 0 ms it looks once and returns.
BOOL WaitMessageTimeout(DWORD milliseconds) {
    Shared* s = Segment();
    if (!s) return FALSE;
    int qi = OwnQueue(*s);
    if (qi < 0) return FALSE;
    Queue& q = s->queues[qi];
    const std::uint64_t deadline = milliseconds == INFINITE ? UINT64_MAX : plat::MonotonicMs() + milliseconds;
    for (;;) {
        std::uint32_t seq = q.seq.load(std::memory_order_acquire);
        ProcessSentMessages(*s, qi);
        std::uint64_t due;
        {
            Txn t(*s);
            if (q.count || q.quitPending) return TRUE;
            due = NextTimerDue(q);
        }
        std::uint64_t now = plat::MonotonicMs();
        // Tested before the deadline, so a timer due at the same moment still gives TRUE.
        if (due <= now) return TRUE;
        if (now >= deadline) return FALSE;
        // Sleeps to the nearer of the two. At 1200, with a timer due at 1500 and a deadline of
        // 1300, it waits 100 ms.
        std::uint64_t until = due < deadline ? due : deadline;
        std::uint64_t span = until == UINT64_MAX ? 0 : until - now;
        if (until == UINT64_MAX) q.resting.store(1);
        plat::FutexWait(&q.seq, seq, until == UINT64_MAX ? -1 : static_cast<long>(span > LONG_MAX ? LONG_MAX : span));
        q.resting.store(0);
    }
}

BOOL TranslateMessage(const MSG*) { return TRUE; }

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    std::uint32_t hwnd = HwndValue(msg->hwnd);
    if (msg->message == WM_TIMER && msg->lParam) {
        // The pointer in lParam is not called as it comes; only what TimerProcFor returns for it
        // is.
        TIMERPROC proc = TimerProcFor(hwnd, msg->wParam, msg->lParam);
        if (proc) proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    return CallProc(hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcW(HWND wnd, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_CLOSE) DestroyWindow(wnd);
    return 0;
}

// The number is the table index added to kFirstRegistered, so index 3 gives kFirstRegistered + 3.
// The table is in the shared segment, so programs using the same segment get the same number for
// the same name, ASCII case aside.
UINT RegisterWindowMessageW(LPCWSTR name) {
    if (!name || !*name) return static_cast<UINT>(Fail(ERROR_INVALID_PARAMETER));
    std::size_t len = BoundedLen(name, kRegNameLen);
    // BoundedLen gives the full limit when it meets no terminator, so the longest accepted name is
    // one character shorter.
    if (len >= static_cast<std::size_t>(kRegNameLen)) return static_cast<UINT>(Fail(ERROR_INVALID_PARAMETER));
    Shared* s = Segment();
    if (!s) return static_cast<UINT>(Fail(ERROR_NOT_ENOUGH_MEMORY));
    Txn t(*s);
    std::u16string_view want(name, len);
    int free = -1;
    for (int i = 0; i < kMaxRegistered; ++i) {
        Registered& r = s->registered[i];
        if (!r.used) {
            // Only remembered: the rest of the table must be searched before the name counts as
            // new.
            if (free < 0) free = i;
            continue;
        }
        if (plat::AsciiEqualNoCase(View(r.name, kRegNameLen), want)) return kFirstRegistered + static_cast<UINT>(i);
    }
    if (free < 0) return static_cast<UINT>(Fail(ERROR_NOT_ENOUGH_MEMORY));
    Registered& r = s->registered[free];
    CopyName(r.name, kRegNameLen, name);
    r.used = 1;
    return kFirstRegistered + static_cast<UINT>(free);
}
