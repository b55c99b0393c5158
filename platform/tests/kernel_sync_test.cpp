// Events, mutexes and waits, within one process and across processes.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <string>

#include "kernel_table.h"
#include "test_unit.h"

namespace {

using kvrtest::ChildProgram;
using kvrtest::FinishProcess;
using kvrtest::StartProcess;
using kvrtest::WaitUntil;

// Puts events, mutexes and waits under real contention: helper threads or kernel_peer child
// processes block on a handle, and the test polls the handle's waiter count until they are queued
// before it sets, pulses or kills anything. Threads hand their wait result back through an atomic,
// which the test reads once the thread handle has signalled; children report through their exit
// code. Named objects link a test to its children, and the test creates them before it starts a
// child. Waits for helper threads are bounded, so a lost wake-up shows up as a failed check and
// not as a hang.
const std::string kPeer = ChildProgram("kernel_peer");

// Started threads wait on this handle and report what their wait returned.
struct Waiter {
    HANDLE on;
    DWORD ms;
    // Starts at a value that no test expects from a wait. WAIT_OBJECT_0 is 0, so a zero start
    // would let a thread that stored nothing pass for one that was released.
    std::atomic<DWORD> result{0xDEAD};
};

DWORD WaitThread(LPVOID p) {
    auto* w = static_cast<Waiter*>(p);
    w->result = WaitForSingleObject(w->on, w->ms);
    return 0;
}

// The thread works on the caller's Waiter through its address, so the Waiter has to outlive the
// thread; the tests wait for the thread handle before they read the result.
HANDLE StartWaiter(Waiter* w) { return CreateThread(nullptr, 0, WaitThread, w, 0, nullptr); }

// Polls instead of sleeping for a guessed time. The comparison is "at least", because entries of
// waiters that have died can still be counted.
bool WaitersReach(HANDLE h, std::uint32_t n) {
    return WaitUntil([&] { return plat::kern::WaiterCount(h) >= n; });
}

TEST(KernelEvents, ManualStaysSetAutoResetsAfterOneWait) {
    HANDLE manual = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    HANDLE autoEv = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_OBJECT_0);
    // The wait before this one consumed the signal of the auto-reset event, while the manual event
    // let two waits through and needs ResetEvent to block again.
    EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(EventModify(manual, EVENT_SET));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_FALSE(EventModify(manual, 77));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(manual);
    CloseHandle(autoEv);
}

TEST(KernelEvents, PulseReleasesCurrentWaitersAndLeavesTheEventReset) {
    for (BOOL manual : {TRUE, FALSE}) {
        HANDLE ev = CreateEventW(nullptr, manual, FALSE, nullptr);
        const DWORD ms = manual ? 10000 : 1000;  // the auto-reset loser waits out its time
        Waiter a{ev, ms}, b{ev, ms};
        HANDLE ta = StartWaiter(&a), tb = StartWaiter(&b);
        // A pulse is not remembered, so both threads must be queued before it is sent; a thread
        // arriving later would run into its time-out.
        ASSERT_TRUE(WaitersReach(ev, 2));
        EXPECT_TRUE(PulseEvent(ev));
        ASSERT_EQ(WaitForSingleObject(ta, 10000), WAIT_OBJECT_0);
        ASSERT_EQ(WaitForSingleObject(tb, 10000), WAIT_OBJECT_0);
        if (manual) {
            EXPECT_EQ(a.result, WAIT_OBJECT_0);
            EXPECT_EQ(b.result, WAIT_OBJECT_0);
        } else {  // one waiter is released; the other runs into its time-out
            // Either thread may be the one released, so the two comparisons are added: 1 + 0 and 0
            // + 1 pass, 0 + 0 and 1 + 1 fail.
            EXPECT_EQ((a.result == WAIT_OBJECT_0) + (b.result == WAIT_OBJECT_0), 1);
        }
        // Nobody waits now: the event is reset and a later wait is not released by the old pulse.
        EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT) << "manual " << manual;
        for (HANDLE h : {ta, tb, ev}) CloseHandle(h);
    }
}

TEST(KernelWaits, WaitAnyReturnsTheLowestSignalledIndexAndHonoursItsTimeOut) {
    HANDLE ev[4];
    for (auto& h : ev) h = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForMultipleObjects(4, ev, FALSE, 150), WAIT_TIMEOUT);
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    EXPECT_GE(waited.count(), 150);
    // The upper bound is loose on purpose: a busy machine may wake the thread late, but it must
    // not wake before the 150 ms are over.
    EXPECT_LT(waited.count(), 3000);

    SetEvent(ev[3]);
    SetEvent(ev[1]);
    // ev[3] was set first, yet index 1 is reported: the position in the array decides, not the
    // order of the SetEvent calls.
    EXPECT_EQ(WaitForMultipleObjects(4, ev, FALSE, 0), WAIT_OBJECT_0 + 1);
    ResetEvent(ev[1]);
    EXPECT_EQ(WaitForMultipleObjects(4, ev, FALSE, 0), WAIT_OBJECT_0 + 3);

    // A wait that is already sleeping wakes for the object set later.
    ResetEvent(ev[3]);
    struct Many {
        HANDLE* list;
        std::atomic<DWORD> result{0xDEAD};
    } many{ev};
    HANDLE th = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* m = static_cast<Many*>(p);
            m->result = WaitForMultipleObjects(4, m->list, FALSE, 10000);
            return 0;
        },
        &many, 0, nullptr);
    // The count is read on ev[2], the very object set next, so SetEvent is known to meet a queued
    // wait and not one that finds the event already set.
    ASSERT_TRUE(WaitersReach(ev[2], 1));
    SetEvent(ev[2]);
    ASSERT_EQ(WaitForSingleObject(th, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(many.result, WAIT_OBJECT_0 + 2);
    CloseHandle(th);
    for (HANDLE h : ev) CloseHandle(h);
}

TEST(KernelMutexes, RecursiveOwnershipAndReleaseByOthersRefused) {
    HANDLE m = CreateMutexW(nullptr, TRUE, nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // owner again: depth 2
    Waiter other{m, 0};
    HANDLE th = StartWaiter(&other);
    ASSERT_EQ(WaitForSingleObject(th, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(other.result, WAIT_TIMEOUT);
    CloseHandle(th);

    struct Release {
        HANDLE m;
        // Both fields start at the opposite of what is expected, so a thread that stored nothing
        // fails the checks.
        std::atomic<BOOL> ok{TRUE};
        std::atomic<DWORD> err{0};
    } rel{m};
    th = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* r = static_cast<Release*>(p);
            r->ok = ReleaseMutex(r->m);
            // The last error belongs to the calling thread, so it is fetched here and carried
            // back; the test's own thread would not see it.
            r->err = GetLastError();
            return 0;
        },
        &rel, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(th, 10000), WAIT_OBJECT_0);
    EXPECT_FALSE(rel.ok);
    EXPECT_EQ(rel.err, ERROR_NOT_OWNER);
    CloseHandle(th);

    // Two releases undo the ownership from creation and the repeated wait. The third finds the
    // mutex free and is refused.
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_FALSE(ReleaseMutex(m));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    Waiter taker{m, 0};
    th = StartWaiter(&taker);
    ASSERT_EQ(WaitForSingleObject(th, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(taker.result, WAIT_OBJECT_0);  // free now; the thread took it and ended
    CloseHandle(th);
    // A thread that ended owning the mutex abandons it.
    EXPECT_EQ(WaitForSingleObject(m, 10000), WAIT_ABANDONED);
    // An abandoned mutex still passes to the waiter, so this thread owns it now and its release
    // succeeds.
    EXPECT_TRUE(ReleaseMutex(m));
    CloseHandle(m);
}

TEST(KernelEventsAcrossProcesses, AnAutoResetEventWakesExactlyOneOfTwoWaiters) {
    HANDLE ev = CreateEventW(nullptr, FALSE, FALSE, u"OneOfTwo");
    PROCESS_INFORMATION a{}, b{};
    ASSERT_TRUE(StartProcess(kPeer, "wait-event OneOfTwo 1500", false, &a));
    ASSERT_TRUE(StartProcess(kPeer, "wait-event OneOfTwo 1500", false, &b));
    ASSERT_TRUE(WaitersReach(ev, 2));
    EXPECT_TRUE(SetEvent(ev));
    const DWORD ca = FinishProcess(a), cb = FinishProcess(b);
    // Exit code 1 stands for a wait that was released and 2 for one that timed out. Which child
    // wins is open, so each code must occur exactly once.
    EXPECT_EQ((ca == 1) + (cb == 1), 1) << ca << " " << cb;
    EXPECT_EQ((ca == 2) + (cb == 2), 1) << ca << " " << cb;
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);  // taken, not left set
    CloseHandle(ev);
}

TEST(KernelEventsAcrossProcesses, AWaiterKilledWhileWaitingBreaksNothing) {
    HANDLE ev = CreateEventW(nullptr, FALSE, FALSE, u"Survivor");
    PROCESS_INFORMATION doomed{};
    ASSERT_TRUE(StartProcess(kPeer, "wait-event Survivor 20000", false, &doomed));
    ASSERT_TRUE(WaitersReach(ev, 1));
    ASSERT_TRUE(TerminateProcess(doomed.hProcess, 9));
    EXPECT_EQ(FinishProcess(doomed), 9u);

    PROCESS_INFORMATION next{};
    ASSERT_TRUE(StartProcess(kPeer, "wait-event Survivor 10000", false, &next));
    ASSERT_TRUE(WaitersReach(ev, 2));  // the dead waiter still counts, the new one joins it
    // The dead waiter queued first. If the signal were spent on its entry, the live child would
    // time out and not exit with 1.
    EXPECT_TRUE(SetEvent(ev));
    EXPECT_EQ(FinishProcess(next), 1u);
    // No live waiter is left, so this signal has to stay until the wait below takes it; the dead
    // entry must not swallow it.
    EXPECT_TRUE(SetEvent(ev));
    EXPECT_EQ(WaitForSingleObject(ev, 1000), WAIT_OBJECT_0);
    CloseHandle(ev);
}

TEST(KernelMutexesAcrossProcesses, AMutexOfAKilledOwnerPassesOnAbandoned) {
    HANDLE m = CreateMutexW(nullptr, FALSE, u"HeldByTheDead");
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, u"HolderReady");
    HANDLE quiet = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    PROCESS_INFORMATION holder{};
    ASSERT_TRUE(StartProcess(kPeer, "hold-mutex HeldByTheDead HolderReady", false, &holder));
    ASSERT_EQ(WaitForSingleObject(ready, 10000), WAIT_OBJECT_0);
    // The event at index 0 is not set in this test, so a successful wait can come from the mutex
    // at index 1 alone.
    HANDLE both[] = {quiet, m};
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 100), WAIT_TIMEOUT);  // held by a live owner

    // Killed while this thread already waits: the wait notices the dead owner by itself.
    struct Many {
        HANDLE* list;
        std::atomic<DWORD> result{0xDEAD};
    } many{both};
    HANDLE th = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* w = static_cast<Many*>(p);
            w->result = WaitForMultipleObjects(2, w->list, FALSE, 10000);
            return 0;
        },
        &many, 0, nullptr);
    ASSERT_TRUE(WaitersReach(m, 1));
    // SIGKILL cannot be caught, so the holder gets no chance to release the mutex on its way out.
    ASSERT_EQ(kill(static_cast<pid_t>(holder.dwProcessId), SIGKILL), 0);
    ASSERT_EQ(WaitForSingleObject(th, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(many.result, WAIT_ABANDONED + 1);
    CloseHandle(th);
    // Comes after the wait has returned, so the waiting thread found the dead owner without help
    // from this call.
    FinishProcess(holder);
    for (HANDLE h : {m, ready, quiet}) CloseHandle(h);
}

}  // namespace
