// Activation: showing and hiding windows, the foreground window and its WM_ACTIVATE messages, and
// the launcher's way of bringing a program to front and sending it back.
#include <fstream>

#include "user_test_env.h"

using namespace usertest;

namespace {

using ActivateTest = UserTest;

// WM_ACTIVATE messages taken so far, as (window, wParam).
std::vector<std::pair<HWND, WPARAM>> Activations() {
    // Only messages the window procedures have already taken are listed, in the order they came,
    // so callers run Drain first. The list is built from a copy of the record and can be compared
    // as a whole.
    std::vector<std::pair<HWND, WPARAM>> out;
    for (const Seen& s : SeenCopy())
        if (s.msg == WM_ACTIVATE) out.emplace_back(s.hwnd, s.wp);
    return out;
}

// Empties this thread's queue without waiting. The null window and the 0, 0 range mean no filter,
// and dispatching runs the window procedures, which is how queued activations get into the record
// that Activations reads.
void Drain() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

}  // namespace

// Follows one chain of foreground changes and then checks the messages it left. A change from one
// window to another gives a pair, WA_INACTIVE for the old and WA_ACTIVE for the new. The first
// show has no old window and the last hide has no new one, so the list holds 1 + 2 + 2 + 1 = 6
// entries.
TEST_F(ActivateTest, ShowActivatesAndHidingPassesTheForegroundOn) {
    HWND a = MakeWindow(u"a");
    HWND b = MakeWindow(u"b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(nullptr, GetForegroundWindow()) << "windows start hidden";
    ShowWindow(a, SW_SHOW);
    EXPECT_EQ(a, GetForegroundWindow());
    ShowWindow(b, SW_SHOWNORMAL);
    EXPECT_EQ(b, GetForegroundWindow());
    EXPECT_EQ(std::u16string(u"b"), plat::ForegroundTitle());
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(a, GetForegroundWindow()) << "the top visible window left takes over";
    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(nullptr, GetForegroundWindow());
    EXPECT_EQ(std::u16string(), plat::ForegroundTitle());
    // The foreground calls above are answered at once, but the WM_ACTIVATE messages may still wait
    // in the queue, so they are dispatched before the list is compared.
    Drain();
    const std::vector<std::pair<HWND, WPARAM>> want = {{a, WA_ACTIVE},   {a, WA_INACTIVE}, {b, WA_ACTIVE},
                                                       {b, WA_INACTIVE}, {a, WA_ACTIVE},   {a, WA_INACTIVE}};
    EXPECT_EQ(want, Activations());
}

// Keeps three windows in play to separate being visible, being on top and being activated. The
// steps build on each other: each one relies on the visibility and stacking left by the one
// before.
TEST_F(ActivateTest, SomeShowsDoNotActivate) {
    HWND a = MakeWindow(u"a");
    HWND quiet = MakeWindow(u"quiet", WS_EX_NOACTIVATE | WS_EX_TOPMOST);
    HWND na = MakeWindow(u"na");
    ASSERT_TRUE(a && quiet && na);
    ShowWindow(a, SW_SHOW);
    ShowWindow(quiet, SW_SHOW);
    EXPECT_EQ(a, GetForegroundWindow()) << "a window that is never activated";
    ShowWindow(na, SW_SHOWNA);
    EXPECT_EQ(a, GetForegroundWindow()) << "show without activation";
    EXPECT_TRUE(IsWindowVisible(na));
    SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The SW_SHOWNA above already made this window visible, so SWP_SHOWWINDOW changes nothing here
    // and the foreground stays. The last step of the test makes the same kind of call on a hidden
    // window and expects the opposite.
    SetWindowPos(na, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    EXPECT_EQ(a, GetForegroundWindow()) << "placing a visible window does not activate it";
    SetWindowPos(quiet, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The next check means something only if the window that refuses activation really is first in
    // the stacking order. Were it lower down, hiding the foreground window would pass it over
    // anyway.
    ASSERT_EQ(quiet, plat::ListWindows().front().hwnd);
    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(na, GetForegroundWindow()) << "the foreground skips the window that cannot be activated";
    ShowWindow(na, SW_HIDE);
    // The WS_EX_NOACTIVATE window is still visible at this point, so an empty foreground shows
    // that it is not used even as a last resort.
    EXPECT_EQ(nullptr, GetForegroundWindow());
    SetWindowPos(na, HWND_TOPMOST, 0, 0, 800, 480, SWP_SHOWWINDOW);
    EXPECT_EQ(na, GetForegroundWindow()) << "showing a hidden window through its placement activates it";
}

// Two processes share the foreground here, so the order of events can be seen only in one queue.
// The peer reports its own activation by a note to the report window, whose queue also gets the
// deactivation, and the positions of the two are compared.
TEST_F(ActivateTest, OldWindowIsDeactivatedBeforeTheNewOneIsActivatedAcrossProcesses) {
    HWND report = MakeWindow(u"report");
    ShowWindow(report, SW_SHOW);
    ASSERT_EQ(report, GetForegroundWindow());
    pid_t pid = 0;
    HWND peerWnd = StartPeer("KAVROWIN", "Tuner", report, &pid);
    ASSERT_NE(nullptr, peerWnd);
    Drain();
    {
        // Showing the report window and starting the peer may have left records behind. They are
        // dropped after Drain, under the lock that guards the list, so that the first matches
        // found below belong to the peer's change.
        std::lock_guard<std::mutex> g(g_seenLock);
        g_seen.clear();
    }
    // The peer takes the foreground itself; its note on WA_ACTIVE lands in our queue behind our own
    // WA_INACTIVE only if that was posted first.
    ASSERT_TRUE(PostMessageW(peerWnd, peer::kForeground, 0, 0));
    ASSERT_TRUE(Pump([] { return !Notes(peer::kActivate).empty(); }));
    // Both positions must come from one copy, since indices taken from two copies could not be
    // compared.
    auto seen = SeenCopy();
    // -1 stands for not found. Each index is set once, so it keeps the first match, and the checks
    // after the loop stop the test before a missing one is used as an index.
    int inactive = -1, active = -1;
    for (int i = 0; i < static_cast<int>(seen.size()); ++i) {
        if (seen[i].msg == WM_ACTIVATE && seen[i].hwnd == report && seen[i].wp == WA_INACTIVE && inactive < 0)
            inactive = i;
        if (seen[i].msg == peer::kNote && seen[i].wp == peer::kActivate && seen[i].lp == WA_ACTIVE && active < 0)
            active = i;
    }
    ASSERT_GE(inactive, 0);
    ASSERT_GE(active, 0);
    EXPECT_LT(inactive, active);
    EXPECT_EQ(peerWnd, GetForegroundWindow());
    EXPECT_EQ(static_cast<LPARAM>(Value(peerWnd)), seen[inactive].lp) << "lParam names the other window";

    // The event log names the new foreground window.
    std::ifstream log(plat::RuntimeDir() + "/events.jsonl");
    std::string line, last;
    // Showing the report window was a foreground change too, so each matching line replaces the
    // one before and the latest is kept. If no line matches, the text stays empty and the three
    // searches below fail.
    while (std::getline(log, line))
        if (line.find("\"kind\":\"foreground\"") != std::string::npos) last = line;
    EXPECT_NE(std::string::npos, last.find("\"title\":\"Tuner\"")) << last;
    EXPECT_NE(std::string::npos, last.find("\"owner\":" + std::to_string(pid))) << last;
    EXPECT_NE(std::string::npos, last.find("\"hwnd\":" + std::to_string(Value(peerWnd)))) << last;

    // The report window was never hidden, so it is there to take over once the peer is gone.
    KillPeer(pid);
    EXPECT_EQ(report, GetForegroundWindow()) << "a dead program's foreground passes on";
}

// Plays the launcher's calls from this process on windows that belong to two others. The report
// window is never shown and serves only to receive the peers' notes, which is why no window can
// take a touch after the start-up loop.
TEST_F(ActivateTest, LauncherBringsProgramsToFrontAndSendsThemBack) {
    HWND report = MakeWindow(u"report");
    HWND tuner = StartPeer("KAVROWIN", "Tuner", report, nullptr, WS_EX_TOPMOST | WS_EX_NODRAG);
    HWND setting = StartPeer("KAVROWIN", "Setting", report, nullptr, WS_EX_TOPMOST | WS_EX_NODRAG);
    ASSERT_TRUE(tuner && setting);
    // Start-up: each program's window goes to the bottom, hidden and disabled.
    for (HWND h : {tuner, setting}) {
        SetWindowPos(h, HWND_BOTTOM, 0, 0, 800, 480, SWP_HIDEWINDOW);
        ShowWindow(h, SW_HIDE);
        EnableWindow(h, FALSE);
    }
    EXPECT_FALSE(plat::PostTouch(WM_LBUTTONDOWN, 100, 100)) << "nothing visible takes a touch";
    auto bringToFront = [](HWND h, bool foreground) {
        // The lowest bit of the handle asks for the process form of the call, which real handles
        // leave clear. The request comes first, while the window may still be hidden, and the
        // calls after it make the window visible, topmost and enabled.
        if (foreground) SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(h) | 1));
        SetWindowPos(h, HWND_TOPMOST, 0, 0, 800, 480, SWP_SHOWWINDOW);
        ShowWindow(h, SW_SHOW);
        EnableWindow(h, TRUE);
    };
    // Takes the window out of the topmost group but leaves it visible and enabled, with its size
    // and position as they were.
    auto demote = [](HWND h) { SetWindowPos(h, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); };
    bringToFront(tuner, true);
    EXPECT_EQ(tuner, GetForegroundWindow());
    EXPECT_EQ(tuner, plat::ListWindows().front().hwnd);
    demote(tuner);
    // No foreground request is made this time. The window was hidden, so showing it through its
    // placement is enough to activate it.
    bringToFront(setting, false);
    EXPECT_EQ(setting, GetForegroundWindow());
    auto list = plat::ListWindows();
    EXPECT_EQ(setting, list[0].hwnd);
    EXPECT_TRUE(list[0].topmost);
    // A touch is taken only by an enabled window, so this also checks that EnableWindow undid the
    // start-up state. The release follows so that no press is left open.
    EXPECT_TRUE(plat::PostTouch(WM_LBUTTONDOWN, 100, 100));
    EXPECT_TRUE(plat::PostTouch(WM_LBUTTONUP, 100, 100));
    // The program in front is brought forward again after another window took the foreground.
    SetForegroundWindow(tuner);
    EXPECT_EQ(tuner, GetForegroundWindow());
    bringToFront(setting, true);
    EXPECT_EQ(setting, GetForegroundWindow());
    // The notes come from other processes some time after the calls return, so the test pumps its
    // queue until enough have arrived instead of looking once.
    ASSERT_TRUE(Pump([] {
        int tunerOff = 0;
        for (auto& n : Notes(peer::kActivate)) tunerOff += n.second == WA_INACTIVE;
        return tunerOff >= 2;
    }));
}

// A handle with its lowest bit set stands for the program that owns the window. The Navi window is
// first brought up by its own process and then covered, so the call has to raise a window that is
// visible but not in front.
TEST_F(ActivateTest, ProcessFormBringsTheProcessTopWindowForward) {
    HWND report = MakeWindow(u"report");
    HWND other = MakeWindow(u"other");
    ShowWindow(report, SW_SHOW);
    ShowWindow(other, SW_SHOW);
    pid_t pid = 0;
    HWND navi = StartPeer("NaviClass", "Navi", report, &pid);
    ASSERT_NE(nullptr, navi);
    ASSERT_TRUE(PostMessageW(navi, peer::kShow, SW_SHOW, 0));
    // The peer handles the posted request in its own time, so the foreground is polled rather than
    // read straight after the post.
    ASSERT_TRUE(Pump([&] { return GetForegroundWindow() == navi; }));
    SetForegroundWindow(other);
    EXPECT_EQ(other, GetForegroundWindow());
    EXPECT_TRUE(SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(navi) | 1)));
    EXPECT_EQ(navi, GetForegroundWindow());
    EXPECT_EQ(navi, plat::ListWindows().front().hwnd);
    // The value is odd, so it is read as the process form too, but it belongs to no program's
    // window and the call must report failure.
    EXPECT_FALSE(SetForegroundWindow(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x12345679))));
}
