// Mutex hand-over: a release passes the mutex to the thread that has waited longest, so an owner
// that lets go and takes it again at once never starves a waiter, in this process or another.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "kernel_table.h"
#include "mutex_taker.h"
#include "test_unit.h"

namespace {

using kvrtest::ChildProgram;
using kvrtest::FinishProcess;
using kvrtest::StartProcess;
using kvrtest::WaitUntil;

const std::string kPeer = ChildProgram("kernel_peer");

struct ThreadTaker {
    std::u16string mutex;
    std::u16string took;
    std::u16string after;  // empty: nobody queued before it
    bool beside;
    int code = 0;
};

DWORD TakerThread(LPVOID p) {
    auto* w = static_cast<ThreadTaker*>(p);
    w->code = kvrtest::TakeMutexAndSignal(w->mutex.c_str(), w->took.c_str(),
                                          w->after.empty() ? nullptr : w->after.c_str(), w->beside);
    return 0;
}

// A waiter, as a thread of this process or as a child process.
struct Taker {
    ThreadTaker thread;
    HANDLE threadHandle = nullptr;
    PROCESS_INFORMATION process{};
    HANDLE took = nullptr;
};

struct Case {
    const char* what;
    bool processes;
    bool beside;     // each waiter also waits for an event that is never set
    int waiters;     // queued one after the other
    bool firstEnds;  // the first waiter is killed (process) or cancelled (thread) while queued
};

const Case kCases[] = {
    {"one thread", false, false, 1, false},
    {"one thread waiting for an event too", false, true, 1, false},
    {"three threads, served in arrival order", false, false, 3, false},
    {"a cancelled thread passes its turn on", false, false, 2, true},
    {"one process", true, false, 1, false},
    {"one process waiting for an event too", true, true, 1, false},
    {"three processes, served in arrival order", true, false, 3, false},
    {"a killed process is passed over", true, false, 2, true},
};

TEST(KernelMutexHandOff, AnOwnerThatTakesTheMutexAgainAtOnceLetsTheLongestWaiterFirst) {
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::u16string name = u"HandOff" + plat::ToUtf16(std::to_string(n++));
        HANDLE m = CreateMutexW(nullptr, TRUE, name.c_str());
        ASSERT_NE(m, nullptr);
        std::vector<Taker> takers(static_cast<std::size_t>(c.waiters));
        const std::size_t first = c.firstEnds ? 1 : 0;  // the first waiter that stays
        std::u16string previous;
        for (std::size_t k = 0; k < takers.size(); ++k) {
            Taker& t = takers[k];
            const std::u16string took = name + u"Took" + plat::ToUtf16(std::to_string(k));
            const std::u16string after = k > first ? previous : u"";
            previous = took;
            t.took = CreateEventW(nullptr, TRUE, FALSE, took.c_str());
            if (c.processes) {
                const std::string args = "take-mutex " + plat::ToUtf8(name) + " " + plat::ToUtf8(took) + " " +
                                         (after.empty() ? "-" : plat::ToUtf8(after)) + " " + (c.beside ? "1" : "0");
                ASSERT_TRUE(StartProcess(kPeer, args, false, &t.process));
            } else {
                t.thread = ThreadTaker{name, took, after, c.beside};
                t.threadHandle = CreateThread(nullptr, 0, TakerThread, &t.thread, 0, nullptr);
            }
            // Queued one after the other: the order of arrival is known.
            ASSERT_TRUE(WaitUntil([&] { return plat::kern::WaiterCount(m) >= k + 1; }));
        }
        if (c.firstEnds) {
            if (c.processes) {
                ASSERT_EQ(kill(static_cast<pid_t>(takers[0].process.dwProcessId), SIGKILL), 0);
                FinishProcess(takers[0].process);
            } else {
                ASSERT_TRUE(TerminateThread(takers[0].threadHandle, 9));
            }
        }

        // The owner lets go and asks again at once: it queues behind everyone who waited, so
        // when it has the mutex back, every waiter has had it, each in its turn (a waiter checks
        // that the one before it was served first).
        ASSERT_TRUE(ReleaseMutex(m));
        ASSERT_EQ(WaitForSingleObject(m, 10000), WAIT_OBJECT_0);
        for (std::size_t k = first; k < takers.size(); ++k) {
            EXPECT_EQ(WaitForSingleObject(takers[k].took, 0), WAIT_OBJECT_0) << "waiter " << k;
        }
        ASSERT_TRUE(ReleaseMutex(m));
        for (std::size_t k = 0; k < takers.size(); ++k) {
            Taker& t = takers[k];
            if (c.processes) {
                if (k >= first) {
                    EXPECT_EQ(FinishProcess(t.process), 1u) << "waiter " << k;
                }
            } else {
                ASSERT_EQ(WaitForSingleObject(t.threadHandle, 10000), WAIT_OBJECT_0);
                if (k >= first) {
                    EXPECT_EQ(t.thread.code, 1) << "waiter " << k;
                }
                CloseHandle(t.threadHandle);
            }
            CloseHandle(t.took);
        }
        // Nobody owns it now and nobody waits.
        EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
        EXPECT_TRUE(ReleaseMutex(m));
        CloseHandle(m);
    }
}

// A wait that runs out of time while the owner is busy leaves the queue: the next release does not
// hand the mutex to a thread that has given up.
TEST(KernelMutexHandOff, AWaiterThatTimedOutIsNotHandedTheMutex) {
    HANDLE m = CreateMutexW(nullptr, TRUE, nullptr);
    struct Try {
        HANDLE m;
        DWORD result = 0xDEAD;
    } late{m};
    HANDLE th = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* t = static_cast<Try*>(p);
            t->result = WaitForSingleObject(t->m, 50);
            return 0;
        },
        &late, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(th, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(late.result, WAIT_TIMEOUT);
    CloseHandle(th);
    ASSERT_TRUE(ReleaseMutex(m));
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // free, not owned by the thread that left
    EXPECT_TRUE(ReleaseMutex(m));
    CloseHandle(m);
}

}  // namespace
