// The unit's window manager state, shared by every process of the unit in one segment
// ("<unit>-user"): the window table with its z-order, the foreground window, one message queue per
// UI thread, the registered window messages and the named point-to-point message queues.
//
// Everything in here is plain data guarded by one robust mutex; futex words carry the wake-ups.
// Window procedures, timer procedures and class registrations are process-local and live in the
// files that use them.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ascii_case.h"
#include "proc_liveness.h"
#include "platform/shm.h"
#include "platform/win.h"

namespace plat::user {

constexpr int kMaxWindows = 256;
constexpr int kMaxQueues = 64;
constexpr int kPostedCap = 256;
constexpr int kSentSlots = 32;
constexpr int kTimersPerQueue = 32;
constexpr int kMaxRegistered = 256;
constexpr int kNameLen = 64;     // class names and titles, terminator included
constexpr int kRegNameLen = 96;  // registered message names, terminator included
constexpr UINT kFirstRegistered = 0xC000;

constexpr int kMaxMsgQueues = 16;
constexpr int kMsgQueueDepth = 64;
constexpr int kMsgQueueItem = 256;
constexpr int kMsgQueueOpeners = 16;

// Window handles: even values below 2^31 that carry a slot index and the slot's generation, so a
// handle of a destroyed window never names the window that took its slot later. Bit 0 is clear,
// bits 1-8 the slot, the generation above them, all on top of kHwndBase.
constexpr std::uint32_t kHwndBase = 0x10000000;
constexpr std::uint32_t kGenMask = 0x3FFFF;
constexpr unsigned kHwndSlotBits = 8;
static_assert(kMaxWindows <= (1 << kHwndSlotBits), "every slot has its own handle bits");
static_assert(kHwndBase + (kGenMask << (kHwndSlotBits + 1)) + ((kMaxWindows - 1u) << 1) < 0x80000000u,
              "every handle stays below 2^31");

constexpr std::uint32_t EncodeHwnd(int slot, std::uint32_t gen) {
    return kHwndBase + ((gen & kGenMask) << (kHwndSlotBits + 1)) + (static_cast<std::uint32_t>(slot) << 1);
}
struct HwndParts {
    int slot;
    std::uint32_t gen;
};
// The slot and generation a handle names; slot -1 for a value that is no window handle.
constexpr HwndParts DecodeHwnd(std::uint32_t hwnd) {
    if (hwnd < kHwndBase || (hwnd & 1)) return {-1, 0};
    const std::uint32_t slot = (hwnd >> 1) & ((1u << kHwndSlotBits) - 1);
    if (slot >= static_cast<std::uint32_t>(kMaxWindows)) return {-1, 0};
    return {static_cast<int>(slot), (hwnd - kHwndBase) >> (kHwndSlotBits + 1)};
}

struct Posted {
    std::uint32_t hwnd;
    std::uint32_t message;
    std::uint64_t wParam;
    std::int64_t lParam;
    std::uint32_t time;
    std::int32_t x, y;
    std::uint32_t hasVolume;  // lParam pointed at a DEV_BROADCAST_VOLUME, carried by value
    DEV_BROADCAST_VOLUME volume;
};

enum SentState : std::uint32_t { kSentFree = 0, kSentPending, kSentTaken, kSentDone, kSentAbandoned };

struct Sent {
    std::atomic<std::uint32_t> state;  // futex word of the sender
    std::uint32_t senderPid, senderTid;
    std::int32_t senderQueue;  // -1 when the sender has no queue
    std::uint32_t order;       // taken oldest first
    std::uint32_t serial;      // tells a sender whether the slot is still its own
    std::uint32_t hwnd, message;
    std::uint64_t wParam;
    std::int64_t lParam;
    std::int64_t result;
    std::uint32_t hasVolume;
    DEV_BROADCAST_VOLUME volume;
};

struct Timer {
    std::uint32_t used;
    std::uint32_t hwnd;
    std::uint64_t id;
    std::uint32_t period;
    std::uint64_t due;
    std::uint64_t proc;  // TIMERPROC of the owner process, 0 for none
};

struct Queue {
    std::uint32_t used;
    std::uint32_t pid, tid;
    std::atomic<std::uint32_t> seq;  // bumped on every change a waiting owner must see
    std::uint32_t head, count;
    Posted ring[kPostedCap];
    std::uint32_t quitPending;  // a quit that found the ring full
    std::int32_t quitCode;
    std::uint32_t focus;
    std::uint32_t sentOrder;
    Sent sent[kSentSlots];
    Timer timers[kTimersPerQueue];
    std::uint64_t nextThreadTimer;
    // Set while the owner waits for a message with no time limit and no timer due: nothing but
    // a new message wakes it (what the board's `expect-rest` looks for).
    std::atomic<std::uint32_t> resting;
};

struct Window {
    std::uint32_t used, gen;
    std::uint32_t hwnd;
    std::int32_t queue;
    std::uint32_t pid, tid;
    std::uint32_t parent;
    std::uint32_t style, exStyle;
    std::uint8_t visible, enabled, topmost, child;
    RECT rect;  // top-level: screen; child: relative to the parent
    char16_t cls[kNameLen];
    char16_t title[kNameLen];
};

struct Registered {
    std::uint32_t used;
    char16_t name[kRegNameLen];
};

struct MsgQueueOpener {
    std::uint32_t pid;
    std::uint32_t readers, writers;
};

struct MsgQueue {
    std::uint32_t used, gen;
    std::uint32_t named;
    char16_t name[kNameLen];
    std::uint32_t flags, maxMessages, maxSize;
    std::uint32_t head, count;
    std::uint32_t sizes[kMsgQueueDepth];
    std::uint8_t data[kMsgQueueDepth][kMsgQueueItem];
    MsgQueueOpener openers[kMsgQueueOpeners];
    std::atomic<std::uint32_t> seq;
};

struct Shared {
    RobustMutex lock;
    // Every wake of a queue's owner, a sender or a message queue's reader (as the kernel table's).
    std::atomic<std::uint32_t> wakes;
    std::uint32_t foreground;
    std::uint32_t touchTarget;
    std::uint32_t nextWindow;
    std::uint32_t zcount;
    std::uint16_t z[kMaxWindows];  // top-level windows, top first; top-most ones form the prefix
    Window windows[kMaxWindows];
    Queue queues[kMaxQueues];
    Registered registered[kMaxRegistered];
    std::uint32_t nextMsgQueueGen;
    MsgQueue msgQueues[kMaxMsgQueues];
};

// The segment of the current unit, opened on first use; nullptr when it cannot be made.
Shared* Segment();
std::string SegmentName();

// Holds the segment lock; log lines queued meanwhile are written after the lock is released.
class Txn {
public:
    explicit Txn(Shared& s) : s_(s) { s_.lock.lock(); }
    Txn(const Txn&) = delete;
    Txn& operator=(const Txn&) = delete;
    ~Txn();
    Shared& s() { return s_; }
    void Log(std::string kind, std::string fields) { logs_.emplace_back(std::move(kind), std::move(fields)); }

private:
    Shared& s_;
    std::vector<std::pair<std::string, std::string>> logs_;
};

// Handles.
inline std::uint32_t HwndValue(HWND h) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(h)); }
inline HWND ToHwnd(std::uint32_t v) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(v)); }
inline bool IsBroadcast(HWND h) { return h == HWND_BROADCAST; }
// Slot of a live window (its owner thread is checked and reaped when dead), or -1.
int FindWindowSlot(Txn& t, std::uint32_t hwnd);
// Slot without the liveness check (for calls made by the owner itself), or -1.
int SlotOf(const Shared& s, std::uint32_t hwnd);

// Threads and their queues.
std::uint32_t ThisPid();
std::uint32_t ThisTid();
// The calling thread's queue, made when `create`; -1 when there is none (or the table is full).
int MyQueue(Txn& t, bool create);
int MyQueueNoLock(Shared& s);
// Removes queues (and their windows) of threads that ended.
void ReapDead(Txn& t);
// Queue of a live thread with that id, or -1.
int QueueOfThread(Txn& t, std::uint32_t tid);

// Posting (lock held). False when the ring is full.
bool PostLocked(Txn& t, int queue, const Posted& p);
void WakeQueue(Shared& s, Queue& q);
// Counts a wake in the segment's `wakes`, then wakes the futex word's sleepers.
void WakeWord(Shared& s, std::atomic<std::uint32_t>* word);
Posted MakePosted(std::uint32_t hwnd, UINT msg, WPARAM wp, LPARAM lp);

// Window bookkeeping (lock held).
void ZRemove(Shared& s, int slot);
// Places a top-level window at the top (or bottom) of its band.
void ZPlaceTop(Shared& s, int slot);
void ZPlaceBottom(Shared& s, int slot);
int ZIndex(const Shared& s, int slot);
// Changes the foreground window, posting WM_ACTIVATE to the old one and then to the new one.
// `how` is what the new foreground window's WM_ACTIVATE says: WA_CLICKACTIVE when a touch did it.
void SetForegroundLocked(Txn& t, std::uint32_t hwnd, WPARAM how = WA_ACTIVE);
// After `slot` stopped being a candidate: the foreground moves to the top visible, enabled window.
void PassForegroundOn(Txn& t, int slot);
bool CanActivate(const Window& w);
// Removes a window and its children from the table (no messages to them).
void DropWindowLocked(Txn& t, int slot);

// Texts.
std::u16string_view View(const char16_t* fixed, std::size_t cap);
void CopyName(char16_t* dest, std::size_t cap, const char16_t* src);
std::size_t BoundedLen(const char16_t* s, std::size_t max);

// Process-local window procedures.
WNDPROC LocalProc(std::uint32_t hwnd);
void SetLocalProc(std::uint32_t hwnd, WNDPROC proc);
void ForgetLocalProc(std::uint32_t hwnd);
LRESULT CallProc(std::uint32_t hwnd, UINT msg, WPARAM wp, LPARAM lp);

// Handles sent messages waiting for the calling thread; true when any was handled.
bool ProcessSentMessages(Shared& s, int queue);
// Per-thread copy of a carried DEV_BROADCAST_VOLUME, valid until several more are taken.
LPARAM VolumeCopy(const DEV_BROADCAST_VOLUME& v);
// Copies the volume record behind an lParam of WM_DEVICECHANGE (size checked), false for none.
bool ReadVolume(LPARAM lp, DEV_BROADCAST_VOLUME* out);

// Timers (lock held): the earliest due time of a queue's timers, or UINT64_MAX.
std::uint64_t NextTimerDue(const Queue& q);
void KillTimersOf(Shared& s, std::uint32_t hwnd);
// Hands out the most overdue timer that passes the window filter as a WM_TIMER message; with
// `remove` the timer's next expiry is one period from now.
bool TakeDueTimer(Queue& q, std::uint32_t hwndFilter, bool threadOnly, bool remove, MSG* out);
// The procedure of the calling thread's timer that a WM_TIMER names, or nullptr (a posted
// WM_TIMER can carry any value; only a registered procedure is ever called).
TIMERPROC TimerProcFor(std::uint32_t hwnd, UINT_PTR id, LPARAM proc);

}  // namespace plat::user
