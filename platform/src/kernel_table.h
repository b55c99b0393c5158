// The unit's kernel-object table: one shared segment "<unit>-kern" that every process of the unit
// maps. Everything but the futex words is read and written under the table's robust lock; the
// futex word of an object changes (under the lock) whenever its state does, so a waiter that read
// the word under the lock never misses a change that happens after it let go.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string_view>

#include "proc_liveness.h"
#include "platform/shm.h"
#include "platform/win_kernel.h"

namespace plat::kern {

enum class Type : std::uint16_t { Free = 0, Event, Mutex, Mapping, Process, Thread };

constexpr std::uint32_t kMaxObjects = 2048;
constexpr std::size_t kNameMax = 63;  // UTF-16 units, without the terminator
constexpr std::size_t kExeNameMax = 63;
constexpr std::size_t kCardDirMax = 4095;  // bytes of a host path

// Unit-wide addresses of shared mappings are handed out from this window, 2 MiB apart.
constexpr std::uint64_t kMapWindowFirst = 0x7e8000000000ull;
constexpr std::uint64_t kMapWindowEnd = kMapWindowFirst + 0x1000000000ull;  // 64 GiB
constexpr std::uint64_t kMapAlign = 2ull << 20;
// Threads of the unit that can queue for mutexes at one time; past that a waiter takes its chance.
constexpr std::uint32_t kMaxMutexWaiters = 256;

struct Object {
    std::atomic<std::uint32_t> word;  // futex: bumped on every change of state
    Type type;
    std::uint16_t generation;  // bumped when the slot is freed, so stale handles are refused
    std::uint32_t refs;
    std::uint32_t seq;      // creation order within the unit
    std::uint32_t waiters;  // threads inside a wait on this object (a killed waiter leaves it high)
    WCHAR name[kNameMax + 1];

    // Event.
    std::uint8_t manualReset;
    std::uint8_t signalled;
    std::uint8_t pulseTicket;  // an auto-reset pulse not yet taken by a waiter
    std::uint8_t pad0;
    std::uint32_t pulses;       // pulses so far; a waiter compares it with the count at its start
    std::uint32_t ticketPulse;  // the pulse the ticket belongs to

    // Mutex (owner thread, recursion depth).
    pid_t ownerPid;
    pid_t ownerTid;
    std::uint32_t recursion;

    // Mapping.
    std::uint64_t mapSize;
    std::uint64_t mapAddress;
    std::uint32_t mapNumber;  // "<unit>-map-<n>"

    // Process and thread.
    pid_t pid;
    pid_t tid;         // thread: its kernel thread id
    pid_t creatorPid;  // process: the process whose reaper collects it (0: nobody's child)
    pid_t parentPid;
    std::uint32_t exitCode;
    std::uint8_t exited;
    std::uint8_t codeKnown;
    std::uint8_t selfRef;      // the running process or thread holds one reference of its own
    std::uint8_t gateReached;  // a suspended thread has arrived at its start gate
    std::uint32_t suspendCount;
    std::int32_t priority;
    std::uint32_t mainThread;  // process: handle word of its first thread
    std::uint32_t process;     // thread: handle word of its process
    WCHAR exeName[kExeNameMax + 1];
};

// A thread inside a wait for a mutex, in arrival order: a release hands the mutex to the oldest
// one, so a thread that lets go and takes it again at once cannot starve the others.
struct MutexWaiter {
    pid_t pid;
    pid_t tid;
    std::uint32_t mutex;   // handle word of the mutex; 0: a free entry
    std::uint32_t ticket;  // arrival order within the unit
    std::uint8_t granted;  // the mutex is this thread's now; its wait returns it
    std::uint8_t pad[3];
};

struct Table {
    RobustMutex lock;
    std::uint32_t nextSeq;
    std::uint32_t nextSlot;
    std::uint64_t nextMapAddress;
    std::uint32_t nextMapNumber;
    std::uint32_t availMemOverride;  // 0: the machine's figure
    pid_t availMemSetter;            // the process that set it: the figure lapses when it ends
    std::int64_t clockOffsetMs;      // SetLocalTime moves the whole unit's clock by this much
    std::uint32_t nextTicket;
    MutexWaiter mutexWaiters[kMaxMutexWaiters];
    // Host folder of the inserted memory card ("" while none is): set by the board only, and kept
    // here rather than in a file, which another local user could rewrite.
    char cardDir[kCardDirMax + 1];
    // Every wake of a waiter on an object of the unit: a look at the unit that saw it change while
    // it looked knows that work moved from one thread to another meanwhile.
    std::atomic<std::uint32_t> wakes;
    Object objects[kMaxObjects];
};

// The table of this process's unit, opened (and this process registered in it) on first use.
// nullptr when the segment cannot be made; GetLastError is set then.
Table* Get();
// The table if this process has opened it already; never opens it.
Table* Current();

class Locked {
public:
    explicit Locked(Table* t) : t_(t) { t_->lock.lock(); }
    ~Locked() { t_->lock.unlock(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    Table* t_;
};

// Lookups, all under the lock. A pseudo handle (GetCurrentProcess, GetCurrentThread) resolves to
// the calling process or thread.
Object* Find(Table* t, HANDLE h);
Object* Find(Table* t, HANDLE h, Type type);
HANDLE HandleOf(const Table* t, const Object* o);
inline DWORD WordOf(const Table* t, const Object* o) { return WordFromHandle(HandleOf(t, o)); }
Object* FindNamed(Table* t, std::u16string_view name);
// A new object with one reference, or nullptr when the table is full (ERROR_NOT_ENOUGH_MEMORY set).
Object* Allocate(Table* t, Type type, std::u16string_view name);
// Drops one reference; the slot is freed at the last one.
void Release(Table* t, Object* o);
inline void Changed(Object* o) { o->word.fetch_add(1, std::memory_order_release); }
inline void Wake(Object* o) {
    if (Table* t = Current()) t->wakes.fetch_add(1, std::memory_order_acq_rel);
    FutexWake(&o->word);
}

// Reads an optional object name: true with `out` set (empty for none), or false with
// ERROR_FILENAME_EXCED_RANGE set when it is longer than the table holds.
bool ReadName(LPCWSTR name, std::u16string_view& out);

// Creates or opens a named event or mutex, the common part of their create calls.
enum class Opened { Failed, Created, Existing };
Opened CreateOrOpen(Table* t, Type type, LPCWSTR name, Object** out);

// This process and the calling thread (under the lock).
Object* SelfProcess(Table* t);
Object* SelfThread(Table* t);

// The mutex queue, all under the lock; the calling thread is the waiter. Queue keeps a thread's
// place when it is queued already.
void QueueForMutex(Table* t, Object* mutex);
// The handle word of the mutex a release handed to the calling thread (its entry is gone then),
// or 0.
DWORD TakeGrantedMutex(Table* t);
// Leaves every queue; a mutex handed over but never returned to the caller is passed on.
void LeaveMutexQueues(Table* t);
// On the last release: gives the mutex to its oldest live waiter; false when none waits.
bool HandOffMutex(Table* t, Object* mutex);

// Process and thread ends.
void MarkProcessExited(Table* t, Object* proc, std::uint32_t code);
void MarkThreadExited(Table* t, Object* thread, std::uint32_t code);
// Notices the end of a process or thread that nobody reported (a killed process whose creator
// is gone, a thread of a dead process); true when it has ended.
bool CheckEnded(Table* t, Object* o);
// GetExitCodeProcess and GetExitCodeThread: the exit code of the process or thread `h` (of kind
// `type`), STILL_ACTIVE while it runs.
BOOL ExitCodeOf(HANDLE h, Type type, LPDWORD exitCode);

// Parks the calling thread at its start gate until `thread` is resumed (suspended starts).
void WaitAtGate(Table* t, Object* thread);

// Process-local identity: this process's object and its first thread, and the calling thread's
// object when the layer started that thread.
void SetSelf(DWORD process, DWORD mainThread, pid_t mainTid);
void SetThreadSelf(DWORD thread);
DWORD SelfProcessWord();
// Registers this process in the table (or takes the entry its creator made for it); defined with
// the process calls and run once, right after the table is opened.
void RegisterThisProcess(Table* t);

// Test and diagnostic view: threads waiting on an object now.
std::uint32_t WaiterCount(HANDLE h);
// True when the thread behind `h` waits at its start gate.
bool AtStartGate(HANDLE h);

pid_t ThisTid();

}  // namespace plat::kern
