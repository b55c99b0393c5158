// Posted and sent messages within a process and across processes, broadcasts, registered
// messages, quit, and the filters of peek.
#include <thread>

#include "user_shared.h"
#include "user_test_env.h"

using namespace usertest;

namespace {

using MessageTest = UserTest;

// True while a sent message waits in (or is being handled by) some queue of the unit.
bool AnySendInFlight() {
    // Looks at the sent slots of every queue in the shared segment, so it also sees sends that
    // wait in another process. It takes no lock and the answer may be out of date at once, which
    // is enough for polling. Pending is tested before taken, so an entry that moves on between the
    // two loads is still counted.
    plat::user::Shared* s = plat::user::Segment();
    for (const auto& q : s->queues)
        for (const auto& e : q.sent)
            if (e.state.load() == plat::user::kSentPending || e.state.load() == plat::user::kSentTaken) return true;
    return false;
}

}  // namespace

TEST_F(MessageTest, SendAndPostReachAnotherProcess) {
    HWND report = MakeWindow(u"report");
    HWND peerWnd = StartPeer("KAVROWIN", "Tuner", report);
    ASSERT_NE(nullptr, peerWnd);
    // The peer answers with three times wParam plus lParam, here 26. The next call gives -2, which
    // checks that a negative wParam and a negative result keep their sign on the way.
    EXPECT_EQ(3 * 7 + 5, SendMessageW(peerWnd, peer::kAsk, 7, 5));
    EXPECT_EQ(-3 + 1, SendMessageW(peerWnd, peer::kAsk, static_cast<WPARAM>(-1), 1));
    // The peer sends back to us while we wait for its answer.
    EXPECT_EQ(9 + 1 + 1000, SendMessageW(peerWnd, peer::kAskBack, 9, 0));
    ASSERT_TRUE(PostMessageW(peerWnd, peer::kShow, SW_SHOW, 0));
    EXPECT_TRUE(Pump([&] { return IsWindowVisible(peerWnd) != FALSE; }));
}

TEST_F(MessageTest, SendToWindowOfThisThreadCallsItsProcedureAtOnce) {
    HWND w = MakeWindow(u"w");
    // The procedure in this process adds the two parameters, 10 + 2 = 12. The peer's formula would
    // give 32, so the result also shows which procedure answered.
    EXPECT_EQ(12, SendMessageW(w, peer::kAsk, 10, 2));
    // The value is even, so it has the form of a plain handle, but it names no window. The send
    // returns 0 and leaves the reason in the last error.
    EXPECT_EQ(0, SendMessageW(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x17FFFE00)), peer::kAsk, 1, 1));
    EXPECT_EQ(ERROR_INVALID_WINDOW_HANDLE, GetLastError());
}

TEST_F(MessageTest, SendFromAnotherThreadIsHandledByTheOwnerThread) {
    HWND w = MakeWindow(u"w");
    std::atomic<LRESULT> got{-1};
    // The sender blocks until the thread that owns the window handles the message. That thread
    // therefore has to pump before it joins; joining first would never end. The starting value -1
    // cannot be mistaken for the answer 42.
    std::thread sender([&] { got = SendMessageW(w, peer::kAsk, 40, 2); });
    EXPECT_TRUE(Pump([&] { return got.load() != -1; }));
    sender.join();
    EXPECT_EQ(42, got.load());
}

TEST_F(MessageTest, SendToAProcessThatDiesReturns) {
    HWND report = MakeWindow(u"report");
    pid_t pid = 0;
    HWND peerWnd = StartPeer("KAVROWIN", "Vistrel", report, &pid);
    ASSERT_NE(nullptr, peerWnd);
    ASSERT_TRUE(PostMessageW(peerWnd, peer::kHang, 0, 0));
    // Waits until the peer says that it hangs. From then on it answers no sends, so the send below
    // can end only through its death.
    ASSERT_TRUE(Pump([] { return !Notes(peer::kHanging).empty(); }));
    // The send below blocks this thread, so the kill has to come from another one. It polls for
    // about five seconds at most and then kills anyway, so that the test cannot hang here.
    std::thread killer([&] {
        // Kill only once the send below waits in the peer's queue.
        for (int i = 0; i < 5000 && !AnySendInFlight(); ++i) usleep(1000);
        kill(pid, SIGKILL);
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, SendMessageW(peerWnd, peer::kAsk, 1, 1));
    killer.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    KillPeer(pid);
    EXPECT_FALSE(IsWindow(peerWnd));
    start = std::chrono::steady_clock::now();
    // With the process gone the send must fail straight away. The limit of 500 ms shows that it
    // does not wait for an answer first.
    EXPECT_EQ(0, SendMessageW(peerWnd, peer::kAsk, 1, 1)) << "a window of a dead process answers nothing";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

// The id is shared by the whole unit: each peer registers the name itself and reports the id it
// got. The broadcast counts as delivered when both peers have reported it and the report window
// has seen it too.
TEST_F(MessageTest, RegisteredBroadcastReachesEveryTopLevelWindowWithTheSameId) {
    HWND report = MakeWindow(u"report");
    HWND one = StartPeer("KAVROWIN", "Setting", report);
    HWND two = StartPeer("NaviClass", "Navi", report);
    ASSERT_TRUE(one && two);
    // Spelled in mixed case on purpose: names are matched without regard to case, so this must
    // give the same id as the constant below. Registered ids start at 0xC000.
    UINT id = RegisterWindowMessageW(u"kvr_navi_prepare_set_FOREGROUND");
    EXPECT_GE(id, 0xC000u);
    EXPECT_EQ(id, RegisterWindowMessageW(peer::kNaviForeground));
    EXPECT_NE(id, RegisterWindowMessageW(u"KVR_NAVI_PREPARE_SET_BACKGROUND"));
    for (auto& n : Notes(peer::kRegisteredId))
        EXPECT_EQ(static_cast<LPARAM>(id), n.second) << "same id in every process";
    ASSERT_TRUE(PostMessageW(HWND_BROADCAST, id, 0, 0));
    ASSERT_TRUE(Pump([&] {
        int peers = 0;
        for (auto& n : Notes(peer::kGot)) peers += n.second == static_cast<LPARAM>(id);
        bool mine = false;
        for (const Seen& s : SeenCopy()) mine = mine || (s.msg == id && s.hwnd == report);
        return peers == 2 && mine;
    }));
}

TEST_F(MessageTest, BroadcastSendIsNotStoppedByAProgramThatHangs) {
    HWND report = MakeWindow(u"report");
    pid_t hung = 0;
    HWND stuck = StartPeer("KAVROWIN", "Stuck", report, &hung);
    HWND fine = StartPeer("KAVROWIN", "Fine", report);
    ASSERT_TRUE(stuck && fine);
    ASSERT_TRUE(PostMessageW(stuck, peer::kHang, 0, 0));
    ASSERT_TRUE(Pump([] { return !Notes(peer::kHanging).empty(); }));
    UINT id = RegisterWindowMessageW(u"KVR_TEST_FONTS");
    auto start = std::chrono::steady_clock::now();
    SendMessageW(HWND_BROADCAST, id, 0, 0);
    auto took = std::chrono::steady_clock::now() - start;
    // The lower bound shows that the send did wait for the stuck program for about two seconds,
    // and the upper one that it then gave up.
    EXPECT_GE(took, std::chrono::milliseconds(1900));
    EXPECT_LT(took, std::chrono::milliseconds(4500));
    // The other peer must still get the message, whether the broadcast reaches it before or after
    // the stuck one. Its note arrives through the queue, so it is pumped for.
    ASSERT_TRUE(Pump([&] {
        for (auto& n : Notes(peer::kGot))
            if (n.second == static_cast<LPARAM>(id)) return true;
        return false;
    }));
}

// The quit request is made between the second and the third post. The first two messages come out
// before it, and the third does not get ahead of it.
TEST_F(MessageTest, QuitEndsGetMessageAfterTheMessagesBeforeIt) {
    HWND w = MakeWindow(u"w");
    PostMessageW(w, WM_APP + 1, 1, 0);
    PostMessageW(w, WM_APP + 2, 2, 0);
    PostQuitMessage(7);
    PostMessageW(w, WM_APP + 3, 3, 0);
    MSG m{};
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(WM_APP + 1, m.message);
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(WM_APP + 2, m.message);
    // GetMessageW returns FALSE for WM_QUIT but still fills in the message, and the exit code is
    // read from its wParam.
    EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(WM_QUIT, m.message);
    EXPECT_EQ(7u, m.wParam);
}

TEST_F(MessageTest, PeerProgramEndsWithTheQuitCode) {
    HWND report = MakeWindow(u"report");
    pid_t pid = 0;
    HWND peerWnd = StartPeer("KAVROWIN", "Demo", report, &pid);
    ASSERT_NE(nullptr, peerWnd);
    ASSERT_TRUE(PostMessageW(peerWnd, peer::kQuit, 42, 0));
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    // waitpid has already collected this child, and its pid may be used again, so it must not stay
    // in the fixture's list.
    std::erase(children_, pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(42, WEXITSTATUS(status));
    EXPECT_EQ(nullptr, FindWindowW(u"KAVROWIN", u"Demo"));
}

// All cases work on one queue, so their order matters. Four messages go in: the first case only
// looks, and the later ones take the second window's message, the WM_USER one, the thread message
// and the remaining one, until the last case finds nothing.
TEST_F(MessageTest, PeekFiltersAndKeeps) {
    HWND a = MakeWindow(u"a");
    HWND b = MakeWindow(u"b");
    PostMessageW(a, WM_APP + 1, 0, 0);
    PostMessageW(b, WM_APP + 2, 0, 0);
    PostMessageW(a, WM_USER + 5, 0, 0);
    PostThreadMessageW(static_cast<DWORD>(gettid()), WM_APP + 9, 0, 0);
    struct Case {
        HWND filter;
        UINT first, last, remove;
        UINT want;  // 0: nothing
        const char* what;
    };
    // A range of 0, 0 means every message. A window filter of -1 matches only messages posted to
    // the thread, which have no window.
    const Case cases[] = {
        {b, 0, 0, PM_NOREMOVE, WM_APP + 2, "by window, kept"},
        {b, 0, 0, PM_REMOVE, WM_APP + 2, "by window, taken"},
        {b, 0, 0, PM_REMOVE, 0, "b has nothing more"},
        {nullptr, WM_USER, WM_USER + 10, PM_REMOVE, WM_USER + 5, "by range, out of order"},
        {reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)), 0, 0, PM_REMOVE, WM_APP + 9, "thread messages only"},
        {nullptr, 0, 0, PM_REMOVE, WM_APP + 1, "the rest"},
        {nullptr, 0, 0, PM_REMOVE, 0, "empty"},
    };
    for (const auto& c : cases) {
        MSG m{};
        BOOL got = PeekMessageW(&m, c.filter, c.first, c.last, c.remove);
        EXPECT_EQ(c.want != 0, got != FALSE) << c.what;
        if (got) {
            EXPECT_EQ(c.want, m.message) << c.what;
        }
    }
}

TEST_F(MessageTest, FullQueueRefusesPostsAndWaitReportsTimeOut) {
    HWND w = MakeWindow(u"w");
    int posted = 0;
    while (posted < 1000 && PostMessageW(w, WM_APP, 0, 0)) ++posted;
    // The loop would stop at 1000 by itself, so reaching exactly the capacity shows that the queue
    // refused the next post.
    EXPECT_EQ(plat::user::kPostedCap, posted);
    EXPECT_EQ(ERROR_NOT_ENOUGH_MEMORY, GetLastError());
    PostQuitMessage(3);  // still delivered once the queue drains
    EXPECT_TRUE(WaitMessageTimeout(0));
    MSG m;
    // GetMessageW ends the loop at WM_QUIT, which is not counted. The message variable keeps it,
    // so the exit code can be checked below.
    int taken = 0;
    while (GetMessageW(&m, nullptr, 0, 0)) ++taken;
    EXPECT_EQ(posted, taken);
    EXPECT_EQ(3u, m.wParam);
    // The queue is empty by now, so the wait runs its full 30 ms and reports that nothing came.
    EXPECT_FALSE(WaitMessageTimeout(30));
    EXPECT_FALSE(PostThreadMessageW(0x7FFFFFF0, WM_APP, 0, 0));
}

TEST_F(MessageTest, WaitWakesForAPostFromAnotherThread) {
    HWND w = MakeWindow(u"w");
    std::thread poster([w] { PostMessageW(w, WM_APP + 4, 0, 0); });
    // The post may come before the wait begins or during it, and the wait must return true either
    // way. The time-out is there only to end a failing run.
    EXPECT_TRUE(WaitMessageTimeout(5000));
    poster.join();
    MSG m;
    EXPECT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(WM_APP + 4, m.message);
}

TEST_F(MessageTest, CloseDestroysThroughTheDefaultProcedure) {
    HWND w = MakeWindow(u"w");
    // The window belongs to this thread, so the send returns only after its procedure has run, and
    // the window can be checked right away.
    SendMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(MessageTest, PeekAfterAnEmptyPeekSeesNewMessagesAndDueTimers) {
    HWND w = MakeWindow(u"w");
    MSG m{};
    // This peek finds the queue empty. The ones after it must look again and not rely on that
    // result, both for a post from another thread and for a timer that falls due without any post.
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    // The thread is joined before the next peek, so the message is certain to be queued by then.
    std::thread([w] { PostMessageW(w, WM_APP + 7, 0, 0); }).join();
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(WM_APP + 7, m.message);
    SetTimer(w, 3, 20, nullptr);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) << "not due yet";
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool fired = false;
    // The message is looked at only after a peek that returned one. The loop polls without
    // sleeping until the 20 ms timer is due and gives up after five seconds.
    while (!fired && std::chrono::steady_clock::now() < end)
        fired = PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE) && m.message == WM_TIMER;
    EXPECT_TRUE(fired);
}
