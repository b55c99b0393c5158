// The platform's one liveness check, as the kernel table and the window tables both use it.
#include "proc_liveness.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(ProcLiveness, ThisProcessAndThreadAreAliveAndZeroNamesNoTask) {
    EXPECT_TRUE(plat::ProcessAlive(static_cast<std::uint32_t>(getpid())));
    EXPECT_TRUE(plat::ThreadAlive(static_cast<std::uint32_t>(getpid()), static_cast<std::uint32_t>(gettid())));
    EXPECT_FALSE(plat::ProcessGone(0));
    EXPECT_FALSE(plat::ThreadGone(getpid(), 0));
    EXPECT_FALSE(plat::ProcessAlive(0));
    EXPECT_FALSE(plat::ThreadAlive(0, static_cast<std::uint32_t>(gettid())));
}

TEST(ProcLiveness, AnExitedChildIsGoneBeforeAndAfterItIsCollected) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    siginfo_t info{};
    ASSERT_EQ(0, waitid(P_PID, child, &info, WEXITED | WNOWAIT));  // ended, left a zombie
    EXPECT_TRUE(plat::ProcessGone(child)) << "a zombie has ended";
    EXPECT_FALSE(plat::ProcessAlive(static_cast<std::uint32_t>(child)));
    ASSERT_EQ(child, waitpid(child, nullptr, 0));
    EXPECT_TRUE(plat::ProcessGone(child));
}

TEST(ProcLiveness, AThreadIsAliveWhileItRunsAndGoneOnceJoined) {
    std::atomic<pid_t> tid{0};
    std::atomic<bool> release{false};
    std::thread t([&] {
        tid = gettid();
        tid.notify_all();
        release.wait(false);
    });
    tid.wait(0);
    EXPECT_FALSE(plat::ThreadGone(getpid(), tid));
    release = true;
    release.notify_all();
    t.join();
    // join returns once the thread's id is cleared, which the kernel does a little before the
    // task itself is gone: wait for it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!plat::ThreadGone(getpid(), tid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(plat::ThreadGone(getpid(), tid));
}

}  // namespace
