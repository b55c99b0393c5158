// Threads, and the time and memory figures of the unit.
#include <gtest/gtest.h>

#include <atomic>

#include "kernel_table.h"
#include "test_unit.h"

namespace {

using kvrtest::WaitUntil;

// Checks how threads start, end and keep their priority, then the clock and memory figures.
// Suspended threads are first polled until they stand at their start gate, and the shared counter
// g_ran then tells whether the entry function has run. An exit code comes from the entry
// function's return value, ExitThread or TerminateThread, and is read with GetExitCodeThread once
// the thread handle has signalled. The time and memory tests compare a figure before and after a
// call, or after another process has ended.
std::atomic<int> g_ran{0};

// Returns its pointer argument as the exit code, so the creator picks the code: 77 passed as a
// pointer comes back as 77, and nullptr gives 0.
DWORD Count(LPVOID p) {
    g_ran.fetch_add(1);
    return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(p));
}

TEST(KernelThreads, ASuspendedThreadStartsOnResumeAndReportsItsCode) {
    // The counter is shared by the tests, so a test that checks it clears it first.
    g_ran = 0;
    DWORD id = 0;
    HANDLE th = CreateThread(nullptr, 64 * 1024, Count, reinterpret_cast<LPVOID>(77), CREATE_SUSPENDED, &id);
    ASSERT_NE(th, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    // Without this wait the check of g_ran would prove little, since a thread that has not got
    // going yet leaves it at 0 as well.
    ASSERT_TRUE(WaitUntil([&] { return plat::kern::AtStartGate(th); }));
    EXPECT_EQ(g_ran, 0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(th, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // The return value is the suspend count before the call: 1 for the parked thread, and 0 for
    // the finished one further down.
    EXPECT_EQ(ResumeThread(th), 1u);
    ASSERT_EQ(WaitForSingleObject(th, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(g_ran, 1);
    EXPECT_TRUE(GetExitCodeThread(th, &code));
    EXPECT_EQ(code, 77u);
    EXPECT_EQ(ResumeThread(th), 0u);  // not suspended any more
    EXPECT_TRUE(CloseHandle(th));
    // Cleared so that the error checked below must come from the CreateThread call without an
    // entry function.
    SetLastError(0);
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(KernelThreads, ExitThreadAndTerminateThreadSetTheCode) {
    HANDLE quitter = CreateThread(
        nullptr, 0, [](LPVOID) -> DWORD { ExitThread(12); }, nullptr, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(quitter, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(quitter, &code);
    EXPECT_EQ(code, 12u);

    HANDLE sleeper = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            for (;;) Sleep(5);
        },
        nullptr, 0, nullptr);
    // The time-out shows that the thread is still in its loop. It has no way out of its own, so
    // the signalled handle below is the work of TerminateThread.
    EXPECT_EQ(WaitForSingleObject(sleeper, 20), WAIT_TIMEOUT);
    EXPECT_TRUE(TerminateThread(sleeper, 31));
    ASSERT_EQ(WaitForSingleObject(sleeper, 10000), WAIT_OBJECT_0);
    GetExitCodeThread(sleeper, &code);
    EXPECT_EQ(code, 31u);

    // Never resumed: it ends without having run.
    g_ran = 0;
    HANDLE parked = CreateThread(nullptr, 0, Count, nullptr, CREATE_SUSPENDED, nullptr);
    // Terminating at the gate is the case under test: the thread must end with code 32 while g_ran
    // stays 0.
    ASSERT_TRUE(WaitUntil([&] { return plat::kern::AtStartGate(parked); }));
    EXPECT_TRUE(TerminateThread(parked, 32));
    ASSERT_EQ(WaitForSingleObject(parked, 10000), WAIT_OBJECT_0);
    GetExitCodeThread(parked, &code);
    EXPECT_EQ(code, 32u);
    EXPECT_EQ(g_ran, 0);
    for (HANDLE h : {quitter, sleeper, parked}) CloseHandle(h);
}

TEST(KernelThreads, PrioritiesAreKeptPerThread) {
    HANDLE th = CreateThread(nullptr, 0, Count, nullptr, CREATE_SUSPENDED, nullptr);
    EXPECT_EQ(GetThreadPriority(th), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(th, THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(th), THREAD_PRIORITY_HIGHEST);
    // Raising the other thread must leave the caller's own priority alone.
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_ABOVE_NORMAL);
    EXPECT_FALSE(SetThreadPriority(th, 8));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(SetThreadPriority(nullptr, THREAD_PRIORITY_NORMAL));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // The thread is still suspended from its creation, so it must be resumed before the wait for
    // its end can succeed.
    ResumeThread(th);
    WaitForSingleObject(th, 10000);
    CloseHandle(th);
}

TEST(KernelTime, TickCountFollowsTheMonotonicClock) {
    const DWORD a = GetTickCount();
    const std::uint64_t m = plat::MonotonicMs();
    Sleep(20);
    const DWORD b = GetTickCount();
    // Unsigned subtraction stays right when the 32-bit count wraps between the readings:
    // 0xFFFFFFF0 to 0x00000010 gives 32.
    EXPECT_GE(b - a, 20u);
    EXPECT_LT(b - a, 2000u);
    // m was read just after a, so a small difference is normal. Were m behind a, the subtraction
    // would wrap to a huge number and fail.
    EXPECT_LE(static_cast<DWORD>(m) - a, 5u);  // the low 32 bits of the same clock
}

TEST(KernelTime, SetLocalTimeChecksItsInput) {
    SYSTEMTIME st{2030, 2, 0, 29, 12, 0, 0, 0};  // 2030 is no leap year
    struct Case {
        const char* what;
        SYSTEMTIME st;
        bool ok;
    };
    const Case cases[] = {
        {"no 29 February", st, false},
        {"month 13", {2030, 13, 0, 1, 0, 0, 0, 0}, false},
        {"hour 24", {2030, 1, 0, 1, 24, 0, 0, 0}, false},
        {"leap day", {2032, 2, 0, 29, 23, 59, 59, 999}, true},
    };
    // The one valid case stands last, so the clock read after the loop must show its date and none
    // of the refused ones.
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(SetLocalTime(&c.st) != FALSE, c.ok) << c.what;
        if (!c.ok) {
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.what;
        }
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // The accepted time is one millisecond before midnight, so the clock may have moved on to 1
    // March by now; either day passes, with Sunday as 0 and Monday as 1.
    EXPECT_TRUE((now.wYear == 2032 && now.wMonth == 2 && now.wDay == 29) || (now.wYear == 2032 && now.wMonth == 3))
        << now.wYear << "-" << now.wMonth << "-" << now.wDay;
    EXPECT_EQ(now.wDayOfWeek, now.wMonth == 2 ? 0 : 1);  // 29 February 2032 is a Sunday
    EXPECT_FALSE(SetLocalTime(nullptr));
}

TEST(KernelMemory, TheAvailableFigureCanBeLoweredAndRestored) {
    MEMORYSTATUS ms{};
    GlobalMemoryStatus(&ms);
    EXPECT_EQ(ms.dwLength, sizeof ms);
    EXPECT_GT(ms.dwTotalPhys, 0u);
    EXPECT_GT(ms.dwAvailPhys, 0u);
    EXPECT_LE(ms.dwAvailPhys, ms.dwTotalPhys);
    plat::SetAvailableMemory(0x100000);
    GlobalMemoryStatus(&ms);
    EXPECT_EQ(ms.dwAvailPhys, 0x100000u);
    // Zero withdraws the set figure instead of reporting no memory. The real figure is unknown
    // here, so the test checks just that the old one is gone.
    plat::SetAvailableMemory(0);
    GlobalMemoryStatus(&ms);
    EXPECT_NE(ms.dwAvailPhys, 0x100000u);
    // A figure another process set lapses once that process has ended.
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(kvrtest::StartProcess(kvrtest::ChildProgram("kernel_peer"), "lowmem 2097152", false, &pi));
    // The child must have ended before the figure is read again, since its end is what makes the
    // value lapse.
    ASSERT_EQ(0u, kvrtest::FinishProcess(pi));
    GlobalMemoryStatus(&ms);
    EXPECT_NE(ms.dwAvailPhys, 2097152u);
}

}  // namespace
