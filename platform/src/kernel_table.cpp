// The unit's kernel-object table: opening the segment, handle values, names, references.
#include "kernel_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "local_handles.h"
#include "platform/kernel_board.h"
#include "platform/unit.h"

namespace plat::kern {
namespace {

// Handle values: slot index and generation packed into [kKernelHandleFirst, kKernelHandleLast].
constexpr std::uintptr_t kHandleCount = (kKernelHandleLast - kKernelHandleFirst) / 4 + 1;
// How many times the whole set of slots fits into the handle range. Generations wrap at this
// count, which keeps every value HandleOf builds at or below kKernelHandleLast.
constexpr std::uint32_t kGenerations = static_cast<std::uint32_t>(kHandleCount / kMaxObjects);
static_assert(kGenerations > 1000, "too few generations to notice a reused handle");

HANDLE const kPseudoProcess = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
HANDLE const kPseudoThread = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

// Null until Get has mapped the segment. The release store pairs with the acquire load in Current,
// so a thread that sees the pointer also sees the mapped table behind it.
std::atomic<Table*> g_table{nullptr};
std::mutex g_openLock;
// The segment stays mapped until the process ends (exit handlers and the reaper still use it):
// the union's member is never destroyed.
union SegmentKeeper {
    SharedSegment segment;
    SegmentKeeper() : segment() {}
    ~SegmentKeeper() {}
};
SegmentKeeper g_keeper;

// Handle words, not pointers, so each use goes through Find and its generation check. They stay 0
// until SetSelf runs.
std::atomic<DWORD> g_selfProcess{0};
std::atomic<DWORD> g_mainThread{0};
std::atomic<pid_t> g_mainTid{0};
// 0 in a thread for which SetThreadSelf was not called; SelfThread then falls back to comparing
// kernel thread ids.
thread_local DWORD t_thread = 0;

void InitTable(void* base, std::size_t) {
    auto* t = new (base) Table;  // the memory is zeroed: every slot starts Free
    t->lock.Init();
    t->nextSeq = 1;
    t->nextMapAddress = kMapWindowFirst;
    t->nextMapNumber = 1;
}

}  // namespace

pid_t ThisTid() { return static_cast<pid_t>(syscall(SYS_gettid)); }

Table* Current() { return g_table.load(std::memory_order_acquire); }

// Double-checked opening: the second test, under g_openLock, stops two threads that both saw null
// from opening the segment and registering the process twice.
Table* Get() {
    if (Table* t = Current()) return t;
    std::lock_guard<std::mutex> g(g_openLock);
    if (Table* t = Current()) return t;
    if (!g_keeper.segment.Open(UnitName() + "-kern", sizeof(Table), InitTable)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* t = static_cast<Table*>(g_keeper.segment.data());
    // Published before registration, so that a call to Get or Current made while registering finds
    // the table instead of locking g_openLock again, which is not recursive.
    g_table.store(t, std::memory_order_release);
    RegisterThisProcess(t);
    return t;
}

void SetSelf(DWORD process, DWORD mainThread, pid_t mainTid) {
    g_selfProcess.store(process);
    g_mainThread.store(mainThread);
    g_mainTid.store(mainTid);
}
void SetThreadSelf(DWORD thread) { t_thread = thread; }
DWORD SelfProcessWord() { return g_selfProcess.load(); }

Object* SelfProcess(Table* t) { return Find(t, HandleFromWord(g_selfProcess.load()), Type::Process); }

// Threads from CreateThread carry their word in t_thread, set by RunThread. The main thread does
// not pass through there, so it is recognised by its kernel thread id.
Object* SelfThread(Table* t) {
    if (t_thread) return Find(t, HandleFromWord(t_thread), Type::Thread);
    if (ThisTid() == g_mainTid.load()) return Find(t, HandleFromWord(g_mainThread.load()), Type::Thread);
    return nullptr;  // a thread this layer did not start and that is not the main thread
}

// Undoes HandleOf. A handle 8212 above kKernelHandleFirst gives n = 2053, hence generation 1 and
// slot 5 with 2048 slots. The pointer is good while the lock is held; code that lets go should
// keep the handle word and look it up again.
Object* Find(Table* t, HANDLE h) {
    if (h == kPseudoProcess) return SelfProcess(t);
    if (h == kPseudoThread) return SelfThread(t);
    auto v = reinterpret_cast<std::uintptr_t>(h);
    // Real handles lie 4 apart, so a value between two of them is refused rather than rounded to a
    // neighbour.
    if (v < kKernelHandleFirst || v > kKernelHandleLast || (v - kKernelHandleFirst) % 4) return nullptr;
    std::uintptr_t n = (v - kKernelHandleFirst) / 4;
    std::uintptr_t gen = n / kMaxObjects;
    Object* o = &t->objects[n % kMaxObjects];
    // A handle made in generation 1 stops matching once Release moves the slot to generation 2,
    // even if a new object lives there by then.
    if (o->type == Type::Free || o->generation != gen) return nullptr;
    return o;
}

Object* Find(Table* t, HANDLE h, Type type) {
    Object* o = Find(t, h);
    return o && o->type == type ? o : nullptr;
}

HANDLE HandleOf(const Table* t, const Object* o) {
    auto index = static_cast<std::uintptr_t>(o - t->objects);
    std::uintptr_t n = static_cast<std::uintptr_t>(o->generation) * kMaxObjects + index;
    return reinterpret_cast<HANDLE>(kKernelHandleFirst + n * 4);
}

// Unnamed objects store an empty name, so an empty search must fail here or it would match the
// first of them. All types share one set of names; checking the type is left to the caller.
Object* FindNamed(Table* t, std::u16string_view name) {
    if (name.empty()) return nullptr;
    for (auto& o : t->objects) {
        if (o.type != Type::Free && name == std::u16string_view(o.name)) return &o;
    }
    return nullptr;
}

Object* Allocate(Table* t, Type type, std::u16string_view name) {
    for (std::uint32_t i = 0; i < kMaxObjects; ++i) {
        // The search wraps: with nextSlot at 2047 it tries 2047, then 0, 1 and so on, visiting
        // each slot once.
        std::uint32_t slot = (t->nextSlot + i) % kMaxObjects;
        Object& o = t->objects[slot];
        if (o.type != Type::Free) continue;
        // Slots are taken round the table, so a freed slot (and its handle) rests a long while.
        t->nextSlot = (slot + 1) % kMaxObjects;
        // The futex word and the generation outlive the wipe below. A word reset to 0 could equal
        // a value that a late waiter on the old object still holds, and a generation reset to 0
        // would make old handles valid again.
        std::uint32_t word = o.word.load(std::memory_order_relaxed);
        std::uint16_t gen = o.generation;
        std::memset(static_cast<void*>(&o), 0, sizeof o);
        o.word.store(word + 1, std::memory_order_relaxed);
        o.generation = gen;
        o.type = type;
        o.refs = 1;
        o.seq = t->nextSeq++;
        // Cuts the name to 63 units; the last unit of the array stays zero from the wipe and ends
        // the string.
        std::size_t n = name.size() < kNameMax ? name.size() : kNameMax;
        if (n) std::memcpy(o.name, name.data(), n * sizeof(WCHAR));
        return &o;
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

void Release(Table*, Object* o) {
    if (o->refs > 1) {
        --o->refs;
        return;
    }
    o->refs = 0;
    o->type = Type::Free;
    o->name[0] = 0;
    // Wraps to 0 after kGenerations - 1, so the packed handle stays in range.
    o->generation = static_cast<std::uint16_t>((o->generation + 1u) % kGenerations);
    // A thread about to sleep on the old word now finds a different value, and its next Find
    // refuses the stale handle.
    Changed(o);
}

bool ReadName(LPCWSTR name, std::u16string_view& out) {
    out = {};
    if (!name) return true;
    std::size_t n = 0;
    while (name[n]) {
        // 63 units pass; the 64th non-zero unit fails at once, so an overlong string is not read
        // further. On success the view points into the caller's buffer and must not outlive it.
        if (++n > kNameMax) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return false;
        }
    }
    out = std::u16string_view(name, n);
    return true;
}

// The caller holds the lock across lookup and allocation, otherwise two processes could both miss
// a name and create it twice. A null or empty name matches nothing and yields a new object.
Opened CreateOrOpen(Table* t, Type type, LPCWSTR name, Object** out) {
    *out = nullptr;
    std::u16string_view n;
    if (!ReadName(name, n)) return Opened::Failed;
    if (Object* o = FindNamed(t, n)) {
        if (o->type != type) {
            SetLastError(ERROR_INVALID_HANDLE);
            return Opened::Failed;
        }
        // Each successful open owns a reference, to be dropped by its own CloseKernelHandle.
        ++o->refs;
        *out = o;
        SetLastError(ERROR_ALREADY_EXISTS);
        return Opened::Existing;
    }
    Object* o = Allocate(t, type, n);
    if (!o) return Opened::Failed;
    *out = o;
    // Clears an earlier ERROR_ALREADY_EXISTS, which a caller would otherwise take to mean this
    // object existed before.
    SetLastError(ERROR_SUCCESS);
    return Opened::Created;
}

void WaitAtGate(Table* t, Object* th) {
    const DWORD word = WordOf(t, th);
    for (;;) {
        std::uint32_t seen;
        {
            Locked l(t);
            // Looked up afresh on each round by handle word, so a slot freed and reused meanwhile
            // is not mistaken for this thread.
            Object* o = Find(t, HandleFromWord(word), Type::Thread);
            if (!o || o->suspendCount == 0) {
                if (o) o->gateReached = 0;
                return;
            }
            o->gateReached = 1;
            // Read under the lock, before sleeping. If ResumeThread moves the word from 7 to 8
            // after the lock is let go, the wait compares 7 with 8 and returns at once instead of
            // missing the wake.
            seen = o->word.load(std::memory_order_acquire);
        }
        FutexWait(&th->word, seen, -1);
        pthread_testcancel();  // TerminateThread of a thread that was never resumed
    }
}

std::uint32_t WaiterCount(HANDLE h) {
    Table* t = Get();
    if (!t) return 0;
    Locked l(t);
    Object* o = Find(t, h);
    return o ? o->waiters : 0;
}

}  // namespace plat::kern

std::uint32_t plat::WaitingThreads(HANDLE h) { return kern::WaiterCount(h); }

namespace plat::kern {

bool AtStartGate(HANDLE h) {
    Table* t = Get();
    if (!t) return false;
    Locked l(t);
    Object* o = Find(t, h, Type::Thread);
    // Both tests are needed: ResumeThread brings the count to 0 before the woken thread gets to
    // clear gateReached.
    return o && o->gateReached && o->suspendCount > 0;
}

}  // namespace plat::kern

namespace plat {

bool CloseKernelHandle(HANDLE h) {
    kern::Table* t = kern::Get();
    if (!t) return false;
    kern::Locked l(t);
    // Find turns a pseudo handle into the caller's real object, so the sign test below keeps
    // Release from dropping a reference that this handle does not own.
    kern::Object* o = kern::Find(t, h);
    // Pseudo handles name the caller and are never closed.
    if (!o || reinterpret_cast<std::intptr_t>(h) < 0) return false;
    kern::Release(t, o);
    return true;
}

bool DestroyUnit() {
    const std::string prefix = UnitName() + "-";
    DIR* d = opendir("/dev/shm");
    if (!d) return false;
    bool ok = true;
    while (dirent* e = readdir(d)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        // A name already gone counts as success, since another process may have removed it first.
        // Other failures are remembered while the loop goes on with the remaining segments.
        if (!SharedSegment::Unlink(e->d_name) && errno != ENOENT) ok = false;
    }
    closedir(d);
    return ok;
}

}  // namespace plat
