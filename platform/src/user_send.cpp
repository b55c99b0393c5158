// Sent messages. A send to a window of the calling thread calls its procedure at once; any other
// send waits in the receiver's queue until the receiver takes messages, and the sender waits for
// the reply, handling messages sent to itself meanwhile (so two threads sending to each other do
// not lock up) and giving up when the receiver ends.
#include <vector>

#include "user_shared.h"

using namespace plat::user;

namespace plat::user {

// Runs the sends waiting for the calling thread, oldest first, until none is pending, and tells
// whether it ran one. Must be called without the lock held, as it takes the lock itself and calls
// window procedures.
bool ProcessSentMessages(Shared& s, int qi) {
    bool any = false;
    Queue& q = s.queues[qi];
    for (;;) {
        int k = -1;
        std::uint32_t serial = 0, hwnd = 0, message = 0;
        WPARAM wp = 0;
        LPARAM lp = 0;
        {
            Txn t(s);
            // Checked again each round, because the procedure called below runs unlocked and the
            // queue may have changed since.
            if (!q.used || q.tid != ThisTid() || q.pid != ThisPid()) return any;
            for (int i = 0; i < kSentSlots; ++i) {
                if (q.sent[i].state.load() != kSentPending) continue;
                // The signed difference keeps the order right when the counter wraps: 0xFFFFFFFE
                // minus 2 is -4, so the send numbered 0xFFFFFFFE counts as older.
                if (k < 0 || static_cast<std::int32_t>(q.sent[i].order - q.sent[k].order) < 0) k = i;
            }
            if (k < 0) return any;
            Sent& e = q.sent[k];
            // Keeps a nested call, made while the procedure runs, from picking up the same send
            // again.
            e.state.store(kSentTaken);
            serial = e.serial;
            hwnd = e.hwnd;
            message = e.message;
            wp = static_cast<WPARAM>(e.wParam);
            lp = e.hasVolume ? VolumeCopy(e.volume) : static_cast<LPARAM>(e.lParam);
        }
        LRESULT r = CallProc(hwnd, message, wp, lp);
        any = true;
        Txn t(s);
        Sent& e = q.sent[k];
        // Another serial means the slot was given to a new send in the meantime, so this result
        // must not be stored in it.
        if (e.serial != serial) continue;
        // The sender gave up while the procedure ran and left the slot to be freed here.
        if (e.state.load() == kSentAbandoned) {
            e.state.store(kSentFree);
            continue;
        }
        if (e.state.load() != kSentTaken) continue;
        e.result = r;
        e.state.store(kSentDone, std::memory_order_release);
        WakeWord(s, &e.state);
        int sq = e.senderQueue;
        // A sender with a queue sleeps on that queue's word, not on the slot. The thread id is
        // compared because the queue may have passed to another thread.
        if (sq >= 0 && sq < kMaxQueues && s.queues[sq].tid == e.senderTid) WakeQueue(s, s.queues[sq]);
    }
}

}  // namespace plat::user

namespace {

constexpr long kBroadcastSendMs = 2000;
// A receiver that dies wakes nobody, so a waiting sender gets up this often to check that it is
// alive.
constexpr long kLivenessSliceMs = 100;

struct Pending {
    int queue = -1, slot = -1;
    // Tells this send from a later one that reuses the same slot.
    std::uint32_t serial = 0;
    std::uint32_t pid = 0, tid = 0;
    int myQueue = -1;
};

enum class Route { kNone, kDirect, kQueued };

Route Enqueue(Shared& s, std::uint32_t hwnd, UINT msg, WPARAM wp, LPARAM lp, Pending* out) {
    Txn t(s);
    int slot = FindWindowSlot(t, hwnd);
    if (slot < 0) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return Route::kNone;
    }
    const Window& w = s.windows[slot];
    // Only reported here, so that SendOne calls the procedure after the lock is released.
    if (w.pid == ThisPid() && w.tid == ThisTid()) return Route::kDirect;
    Queue& q = s.queues[w.queue];
    int k = -1;
    for (int pass = 0; pass < 2 && k < 0; ++pass) {
        for (int i = 0; i < kSentSlots; ++i) {
            if (q.sent[i].state.load() == kSentFree) {
                k = i;
                break;
            }
        }
        // Slots left by dead senders may become free, so the search is made once more.
        if (k < 0) ReapDead(t);
    }
    // ReapDead may have freed the receiver's queue itself, hence the second test.
    if (k < 0 || !q.used) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return Route::kNone;
    }
    Sent& e = q.sent[k];
    e.serial += 1;
    e.senderPid = ThisPid();
    e.senderTid = ThisTid();
    e.senderQueue = MyQueue(t, false);
    e.order = ++q.sentOrder;
    e.hwnd = hwnd;
    e.message = msg;
    e.wParam = wp;
    e.lParam = lp;
    e.result = 0;
    e.hasVolume = msg == WM_DEVICECHANGE && ReadVolume(lp, &e.volume) ? 1 : 0;
    if (e.hasVolume) e.lParam = 0;
    // Written last, once the other fields are filled, since this state offers the slot to the
    // receiver.
    e.state.store(kSentPending, std::memory_order_release);
    WakeQueue(s, q);
    *out = Pending{w.queue, k, e.serial, w.pid, w.tid, e.senderQueue};
    return Route::kQueued;
}

// Waits for the reply; 0 when the receiver ended or the time ran out (timeoutMs < 0: no limit).
LRESULT AwaitReply(Shared& s, const Pending& p, long timeoutMs) {
    Sent& e = s.queues[p.queue].sent[p.slot];
    const std::uint64_t deadline =
        timeoutMs < 0 ? UINT64_MAX : plat::MonotonicMs() + static_cast<std::uint64_t>(timeoutMs);
    std::atomic<std::uint32_t>* own = p.myQueue >= 0 ? &s.queues[p.myQueue].seq : nullptr;
    for (;;) {
        // Read before the state, so a reply stored after the check changes the word and cuts the
        // sleep short.
        std::uint32_t ownSeq = own ? own->load(std::memory_order_acquire) : 0;
        std::uint32_t state;
        {
            Txn t(s);
            if (e.serial != p.serial) return 0;  // the receiver's queue went away
            state = e.state.load(std::memory_order_acquire);
            if (state == kSentDone) {
                LRESULT r = static_cast<LRESULT>(e.result);
                e.state.store(kSentFree);
                return r;
            }
            if (state == kSentFree) return 0;
        }
        // Answers sends to this thread while it waits; without it, two threads sending to each
        // other would both wait for good.
        if (p.myQueue >= 0) ProcessSentMessages(s, p.myQueue);
        std::uint64_t now = plat::MonotonicMs();
        bool late = now >= deadline;
        bool gone = !late && !plat::ThreadAlive(p.pid, p.tid);
        if (late || gone) {
            Txn t(s);
            // The reply may have come since the last look, so the slot is examined again under the
            // lock before giving up.
            if (e.serial == p.serial) {
                std::uint32_t st = e.state.load();
                if (st == kSentDone) {
                    LRESULT r = static_cast<LRESULT>(e.result);
                    e.state.store(kSentFree);
                    return r;
                }
                // A receiver still busy with it frees the slot when it is done.
                e.state.store(st == kSentTaken && !gone ? kSentAbandoned : kSentFree);
            }
            if (gone) ReapDead(t);
            SetLastError(late ? ERROR_TIMEOUT : ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        long slice = kLivenessSliceMs;
        // With 30 ms left the sleep is 30 ms instead of the full slice.
        if (deadline != UINT64_MAX && static_cast<long>(deadline - now) < slice)
            slice = static_cast<long>(deadline - now);
        // The own queue's word moves both for the reply and for sends to this thread. A sender
        // without a queue can only watch the slot.
        if (own)
            plat::FutexWait(own, ownSeq, slice);
        else
            plat::FutexWait(&e.state, state, slice);
    }
}

// The time limit covers queued sends only; a direct call lasts as long as the procedure does.
LRESULT SendOne(Shared& s, std::uint32_t hwnd, UINT msg, WPARAM wp, LPARAM lp, long timeoutMs) {
    Pending p;
    switch (Enqueue(s, hwnd, msg, wp, lp, &p)) {
        case Route::kNone: return 0;
        case Route::kDirect: return CallProc(hwnd, msg, wp, lp);
        case Route::kQueued: return AwaitReply(s, p, timeoutMs);
    }
    return 0;
}

}  // namespace

LRESULT SendMessageW(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    Shared* s = Segment();
    if (!s) return 0;
    if (!IsBroadcast(wnd)) return SendOne(*s, HwndValue(wnd), msg, wp, lp, -1);
    // One program that stopped taking messages delays a broadcast, it does not stop it.
    std::vector<std::uint32_t> targets;
    {
        Txn t(*s);
        ReapDead(t);
        // Handles are copied because the sends below wait without the lock. A window destroyed
        // meanwhile just fails its own send.
        for (std::uint32_t i = 0; i < s->zcount; ++i) targets.push_back(s->windows[s->z[i]].hwnd);
    }
    // The limit is per window: three that never answer hold the caller for about 6 seconds.
    for (std::uint32_t h : targets) SendOne(*s, h, msg, wp, lp, kBroadcastSendMs);
    return 0;
}
