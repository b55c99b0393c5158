// The window manager's shared segment: opening it, threads and their queues, posting, and the
// reaping of windows whose thread ended.
#include "user_shared.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/unit.h"

namespace plat::user {
namespace {

void InitShared(void* base, std::size_t) {
    auto* s = new (base) Shared;  // zero-filled memory; the placement only starts the lifetimes
    s->lock.Init();
    s->nextMsgQueueGen = 1;
}

// Keeps the unit's name with its mapping so that Segment can notice a change of unit.
struct OpenSegment {
    std::string unit;
    SharedSegment segment;
};

std::mutex g_openLock;
OpenSegment* g_open = nullptr;  // never freed: other threads may still hold the old mapping

// Ends the calling thread's queue when the thread ends, as its windows end with it.
struct QueueOwner {
    ~QueueOwner();
};
// Constructed in a thread only once that thread uses it, which MyQueue does when it creates a
// queue.
thread_local QueueOwner t_owner;
// A hint, not proof of ownership: MyQueueNoLock compares the queue's pid and tid before it is
// used.
thread_local int t_queue = -1;

}  // namespace

std::string SegmentName() { return UnitName() + "-user"; }

// Gives the mapping for the unit named in the environment, or for the default name when that is
// unset or empty. Returns null when it cannot be opened.
Shared* Segment() {
    // A test process may move to a fresh unit between tests; programs keep theirs for life.
    const char* env = std::getenv("KVR_UNIT");
    std::string_view unit = env && *env ? env : "kvr";
    std::lock_guard<std::mutex> g(g_openLock);
    if (g_open && g_open->unit == unit) return static_cast<Shared*>(g_open->segment.data());
    auto* next = new (std::nothrow) OpenSegment;
    if (!next) return nullptr;
    next->unit = std::string(unit);
    if (!next->segment.Open(SegmentName(), sizeof(Shared), InitShared)) {
        delete next;
        return nullptr;
    }
    // Replaced only after a successful open, so a failure leaves the earlier mapping in place.
    g_open = next;
    return static_cast<Shared*>(g_open->segment.data());
}

// Events gathered during the transaction are logged after the unlock, so that other threads do not
// wait for the logging.
Txn::~Txn() {
    s_.lock.unlock();
    for (auto& [kind, fields] : logs_) LogEvent(kind, fields);
}

std::uint32_t ThisPid() { return static_cast<std::uint32_t>(getpid()); }
std::uint32_t ThisTid() { return static_cast<std::uint32_t>(gettid()); }

namespace {

// Needs the lock. Drops the queue's windows, releases waiting senders, then clears the slot for a
// new owner.
void FreeQueueLocked(Txn& t, int qi) {
    Shared& s = t.s();
    for (int i = 0; i < kMaxWindows; ++i) {
        Window& w = s.windows[i];
        if (w.used && w.queue == qi && !w.child) DropWindowLocked(t, i);
    }
    // Top-level windows took their children with them. This second pass gets child windows of this
    // queue whose parent belongs to another one.
    for (int i = 0; i < kMaxWindows; ++i) {
        Window& w = s.windows[i];
        if (w.used && w.queue == qi) DropWindowLocked(t, i);
    }
    Queue& q = s.queues[qi];
    // Senders still waiting on this queue see their slot dropped and return.
    for (auto& slot : q.sent) {
        if (slot.state.load() != kSentFree) {
            // The serial stays the same, so the sender finds its own send marked free and returns
            // 0.
            slot.state.store(kSentFree);
            WakeWord(s, &slot.state);
            if (slot.senderQueue >= 0 && slot.senderQueue < kMaxQueues) WakeQueue(s, s.queues[slot.senderQueue]);
        }
    }
    q.used = 0;
    q.pid = q.tid = 0;
    q.head = q.count = 0;
    q.quitPending = 0;
    q.focus = 0;
    q.resting.store(0);
    for (auto& tm : q.timers) tm.used = 0;
    // The word is moved on, not reset, so whoever still waits on it wakes and looks again.
    WakeQueue(s, q);
}

}  // namespace

QueueOwner::~QueueOwner() {
    if (t_queue < 0) return;
    Shared* s = Segment();
    if (!s) return;
    Txn t(*s);
    Queue& q = s->queues[t_queue];
    // The queue may already have been reaped and claimed by another thread; then it must be left
    // alone.
    if (q.used && q.tid == ThisTid() && q.pid == ThisPid()) FreeQueueLocked(t, t_queue);
    t_queue = -1;
}

// Usable without the lock, since a queue that carries this thread's pid and tid was claimed by
// this thread. The same test rejects an index left over from another segment.
int MyQueueNoLock(Shared& s) {
    int qi = t_queue;
    if (qi < 0 || qi >= kMaxQueues) return -1;
    const Queue& q = s.queues[qi];
    return q.used && q.tid == ThisTid() && q.pid == ThisPid() ? qi : -1;
}

// With create false it only looks the queue up. With create true it claims the first unused slot,
// and returns -1 if none is free even after reaping.
int MyQueue(Txn& t, bool create) {
    Shared& s = t.s();
    int qi = MyQueueNoLock(s);
    if (qi >= 0 || !create) return qi;
    (void)&t_owner;  // makes sure the owner's destructor runs at thread exit
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < kMaxQueues; ++i) {
            Queue& q = s.queues[i];
            if (q.used) continue;
            q.used = 1;
            q.pid = ThisPid();
            q.tid = ThisTid();
            q.head = q.count = 0;
            q.quitPending = 0;
            q.focus = 0;
            q.resting.store(0);
            q.nextThreadTimer = 1;
            t_queue = i;
            return i;
        }
        // Queues of ended threads may be all that fills the table, so they are freed before the
        // second try.
        ReapDead(t);
    }
    return -1;
}

// Frees everything that belongs to ended threads. It can drop windows and change the z-order, so
// slots looked up earlier must not be relied on afterwards.
void ReapDead(Txn& t) {
    Shared& s = t.s();
    for (int i = 0; i < kMaxQueues; ++i) {
        Queue& q = s.queues[i];
        if (!q.used) continue;
        if (!ThreadAlive(q.pid, q.tid)) {
            FreeQueueLocked(t, i);
            continue;
        }
        // A sender that died leaves its finished slot behind.
        for (auto& slot : q.sent) {
            auto st = slot.state.load();
            // A send already taken is left alone, because its receiver is still working on it; it
            // becomes done first and is freed by a later pass.
            if ((st == kSentDone || st == kSentPending) && !ThreadAlive(slot.senderPid, slot.senderTid))
                slot.state.store(kSentFree);
        }
    }
}

int QueueOfThread(Txn& t, std::uint32_t tid) {
    Shared& s = t.s();
    for (int i = 0; i < kMaxQueues; ++i) {
        Queue& q = s.queues[i];
        if (!q.used || q.tid != tid) continue;
        if (ThreadAlive(q.pid, q.tid)) return i;
        FreeQueueLocked(t, i);
        return -1;
    }
    return -1;
}

// The generation and the full handle must both match, so an old handle does not reach a new window
// in the same slot.
int SlotOf(const Shared& s, std::uint32_t hwnd) {
    const HwndParts h = DecodeHwnd(hwnd);
    if (h.slot < 0) return -1;
    const Window& w = s.windows[h.slot];
    return w.used && w.gen == h.gen && w.hwnd == hwnd ? h.slot : -1;
}

int FindWindowSlot(Txn& t, std::uint32_t hwnd) {
    Shared& s = t.s();
    int slot = SlotOf(s, hwnd);
    if (slot < 0) return -1;
    const Window& w = s.windows[slot];
    // The liveness check is skipped for windows of the calling process.
    if (w.pid == ThisPid() || ThreadAlive(w.pid, w.tid)) return slot;
    FreeQueueLocked(t, w.queue);
    return -1;
}

void WakeWord(Shared& s, std::atomic<std::uint32_t>* word) {
    // ProgramAtRest compares this count before and after its look, so any wake in between makes it
    // answer no.
    s.wakes.fetch_add(1, std::memory_order_acq_rel);
    FutexWake(word);
}

void WakeQueue(Shared& s, Queue& q) {
    // Raised before the wake, so a thread just about to sleep on the old value does not sleep
    // through it.
    q.seq.fetch_add(1, std::memory_order_release);
    WakeWord(s, &q.seq);
}

Posted MakePosted(std::uint32_t hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Posted p{};
    p.hwnd = hwnd;
    p.message = msg;
    p.wParam = wp;
    p.lParam = lp;
    // Cut to 32 bits, so the time wraps after about 49.7 days.
    p.time = static_cast<std::uint32_t>(MonotonicMs());
    return p;
}

// Fails on a bad index, an unused queue or a full ring, and then wakes nobody.
bool PostLocked(Txn& t, int qi, const Posted& p) {
    if (qi < 0 || qi >= kMaxQueues) return false;
    Queue& q = t.s().queues[qi];
    if (!q.used || q.count >= static_cast<std::uint32_t>(kPostedCap)) return false;
    // The new entry goes just behind the last one and wraps round: with the head in the last slot
    // and two messages queued, it lands at index 1.
    q.ring[(q.head + q.count) % kPostedCap] = p;
    ++q.count;
    WakeQueue(t.s(), q);
    return true;
}

// Drops child windows first, by recursion, while the parent's handle is still in place to find
// them by. Needs the lock.
void DropWindowLocked(Txn& t, int slot) {
    Shared& s = t.s();
    Window& w = s.windows[slot];
    if (!w.used) return;
    std::uint32_t hwnd = w.hwnd;
    for (int i = 0; i < kMaxWindows; ++i)
        if (s.windows[i].used && s.windows[i].child && s.windows[i].parent == hwnd) DropWindowLocked(t, i);
    if (!w.child) {
        w.visible = 0;
        PassForegroundOn(t, slot);
        ZRemove(s, slot);
    }
    if (s.touchTarget == hwnd) s.touchTarget = 0;
    if (w.queue >= 0 && w.queue < kMaxQueues) {
        Queue& q = s.queues[w.queue];
        // Focus and touch target are cleared so that nothing goes on pointing at a handle that is
        // gone.
        if (q.focus == hwnd) q.focus = 0;
    }
    KillTimersOf(s, hwnd);
    // Only the calling process's own table can be reached, so windows of other processes skip
    // this.
    if (w.pid == ThisPid()) ForgetLocalProc(hwnd);
    w.used = 0;
    w.hwnd = 0;
}

// Texts -----------------------------------------------------------------------------------------

std::size_t BoundedLen(const char16_t* s, std::size_t max) {
    // The limit is tested before the character is read, so text without a terminator gives max and
    // nothing past it is touched.
    std::size_t n = 0;
    while (n < max && s[n]) ++n;
    return n;
}

// The view points into the caller's array and is good only as long as that array is unchanged.
std::u16string_view View(const char16_t* fixed, std::size_t cap) { return {fixed, BoundedLen(fixed, cap)}; }

// Needs cap of at least 1. Longer text is cut to leave room for the terminator: with cap 4,
// "abcdef" becomes "abc". Null gives an empty name.
void CopyName(char16_t* dest, std::size_t cap, const char16_t* src) {
    std::size_t n = src ? BoundedLen(src, cap - 1) : 0;
    if (n) std::memcpy(dest, src, n * sizeof(char16_t));
    dest[n] = 0;
}

}  // namespace plat::user
