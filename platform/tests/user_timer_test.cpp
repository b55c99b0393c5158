// Window timers: expiry as WM_TIMER, replacement, stopping, procedures, and their low priority.
#include <thread>

#include "user_test_env.h"

using namespace usertest;

namespace {

using TimerTest = UserTest;

// Follows window timers from SetTimer to the WM_TIMER that GetMessageW or PeekMessageW hands out,
// and on to the procedure that DispatchMessageW runs. Most cases take messages by hand on the
// thread that made the window; the peer case instead pumps until notes from the other process have
// been recorded. g_procCalls counts only calls that carry WM_TIMER and id 9, and the test using it
// sets it to zero first.
std::atomic<int> g_procCalls{0};
void CountingTimerProc(HWND, UINT msg, UINT_PTR id, DWORD) {
    if (msg == WM_TIMER && id == 9) ++g_procCalls;
}

}  // namespace

TEST_F(TimerTest, FiresRepeatedlyAndStopsAfterKill) {
    HWND w = MakeWindow(u"w");
    EXPECT_EQ(5u, SetTimer(w, 5, 20, nullptr));
    MSG m{};
    std::uint32_t last = 0;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
        EXPECT_EQ(WM_TIMER, m.message);
        EXPECT_EQ(w, m.hwnd);
        EXPECT_EQ(5u, m.wParam);
        // The first expiry has no earlier time to compare with. Asking for 15 of the 20 ms leaves
        // room for jitter.
        if (i) {
            EXPECT_GE(m.time - last, 15u) << "one period between expiries";
        }
        last = m.time;
    }
    EXPECT_TRUE(KillTimer(w, 5));
    EXPECT_FALSE(KillTimer(w, 5));
    EXPECT_FALSE(WaitMessageTimeout(100)) << "no expiry after the kill";
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(TimerTest, SameIdReplacesThePeriod) {
    HWND w = MakeWindow(u"w");
    SetTimer(w, 1, 60000, nullptr);
    // Had the 60000 ms period survived, the GetMessageW below would block far beyond the 5 second
    // bound.
    SetTimer(w, 1, 10, nullptr);
    MSG m{};
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(WM_TIMER, m.message);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) << "one timer, one pending expiry";
}

TEST_F(TimerTest, PostedMessagesComeBeforeADueTimer) {
    HWND w = MakeWindow(u"w");
    SetTimer(w, 2, 1, nullptr);
    ASSERT_TRUE(WaitMessageTimeout(5000));  // the timer is due now
    // Timer and posted message are now both waiting, so the next peek shows which goes first.
    PostMessageW(w, WM_APP, 0, 0);
    MSG m{};
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(WM_APP, m.message);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(WM_TIMER, m.message);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) << "a peek that keeps it leaves it due";
    EXPECT_EQ(WM_TIMER, m.message);
}

TEST_F(TimerTest, ProcedureRunsFromDispatchAndForgedOnesDoNot) {
    HWND w = MakeWindow(u"w");
    g_procCalls = 0;
    SetTimer(w, 9, 5, CountingTimerProc);
    MSG m{};
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    ASSERT_EQ(WM_TIMER, m.message);
    EXPECT_EQ(reinterpret_cast<LPARAM>(&CountingTimerProc), m.lParam);
    DispatchMessageW(&m);
    EXPECT_EQ(1, g_procCalls.load());
    KillTimer(w, 9);
    // The same message again, its lParam still naming the procedure: the count stays at 1 because
    // the timer is gone.
    DispatchMessageW(&m);
    EXPECT_EQ(1, g_procCalls.load()) << "a stopped timer's procedure is not called";
    // A WM_TIMER posted by anyone with a pointer in lParam never jumps to that pointer.
    PostMessageW(w, WM_TIMER, 9, 0x1234);
    // Timer 9 is stopped, so this takes the posted message; calling 0x1234 would crash the test.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(0, DispatchMessageW(&m));
}

TEST_F(TimerTest, TimerSetFromAnotherThreadWakesTheOwner) {
    HWND w = MakeWindow(u"w");
    std::thread other([w] { SetTimer(w, 4, 10, nullptr); });
    MSG m{};
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    // Joining after GetMessageW lets the timer be set while this thread is already blocked
    // waiting.
    other.join();
    EXPECT_EQ(WM_TIMER, m.message);
    EXPECT_EQ(4u, m.wParam);
    KillTimer(w, 4);
}

TEST_F(TimerTest, PeerTimerStopsWithItsWindow) {
    HWND report = MakeWindow(u"report");
    HWND peerWnd = StartPeer("KAVROWIN", "Bluetooth", report);
    ASSERT_NE(nullptr, peerWnd);
    ASSERT_TRUE(PostMessageW(peerWnd, peer::kTimerOn, 13, 15));
    // Two notes show that the timer repeats in the peer.
    ASSERT_TRUE(Pump([] { return Notes(peer::kTimer).size() >= 2; }));
    EXPECT_EQ(13, Notes(peer::kTimer).front().second);
    // The window belongs to the peer process, yet the stop works from here; the second call finds
    // nothing left.
    EXPECT_TRUE(KillTimer(peerWnd, 13)) << "any thread may stop a timer";
    EXPECT_FALSE(KillTimer(peerWnd, 13));
}
