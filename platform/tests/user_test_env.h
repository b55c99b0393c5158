// Shared by the window manager tests: a report window that records what it receives, and peer
// processes (children/user_peer.cpp) that own windows of their own. The unit is the test
// process's own (test_unit.h).
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/unit.h"
#include "platform/user_board.h"
#include "platform/win.h"
#include "children/user_peer_protocol.h"
#include "test_unit.h"

extern char** environ;

namespace usertest {

struct Seen {
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

inline std::mutex g_seenLock;
inline std::vector<Seen> g_seen;

inline void Record(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    std::lock_guard<std::mutex> g(g_seenLock);
    g_seen.push_back({h, m, wp, lp});
}

inline std::vector<Seen> SeenCopy() {
    std::lock_guard<std::mutex> g(g_seenLock);
    return g_seen;
}

// Records every message it handles; answers kAsk with wp + lp.
inline LRESULT RecordProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == peer::kAsk) return static_cast<LRESULT>(wp + static_cast<WPARAM>(lp));
    Record(h, m, wp, lp);
    return m == WM_CLOSE ? DefWindowProcW(h, m, wp, lp) : 0;
}

class UserTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            std::lock_guard<std::mutex> g(g_seenLock);
            g_seen.clear();
        }
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecordProc;
        wc.lpszClassName = u"UserTestReport";
        RegisterClassW(&wc);  // registered once per process; later calls fail harmlessly
    }

    void TearDown() override {
        for (pid_t p : children_) {
            kill(p, SIGKILL);
            waitpid(p, nullptr, 0);
        }
        for (HWND h : own_) DestroyWindow(h);
    }

    HWND MakeWindow(const char16_t* title, DWORD exStyle = 0, RECT r = {0, 0, 800, 480}) {
        HWND h = CreateWindowExW(exStyle, u"UserTestReport", title, WS_POPUP, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        if (h) own_.push_back(h);
        return h;
    }

    // Starts a peer owning one window of `cls` / `title` that reports to `report`; returns its
    // window once the peer announced it.
    HWND StartPeer(const std::string& cls, const std::string& title, HWND report, pid_t* pidOut = nullptr,
                   DWORD exStyle = 0) {
        std::string exe = std::string(KVR_TEST_CHILDREN) + "/platform_child_user_peer";
        char rep[32], ex[32];
        std::snprintf(rep, sizeof rep, "%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(report)));
        std::snprintf(ex, sizeof ex, "%lx", static_cast<unsigned long>(exStyle));
        std::vector<std::string> args = {exe, cls, title, rep, ex};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return nullptr;
        children_.push_back(pid);
        if (pidOut) *pidOut = pid;
        HWND found = nullptr;
        Pump([&] {
            for (const Seen& s : SeenCopy())
                if (s.msg == peer::kNote && s.wp == peer::kReady && static_cast<pid_t>(s.lp >> 32) == pid)
                    found = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(s.lp & 0xFFFFFFFF));
            return found != nullptr;
        });
        return found;
    }

    void KillPeer(pid_t pid) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        std::erase(children_, pid);
    }

    // Takes and dispatches messages until `done` holds; false after the time-out.
    static bool Pump(const std::function<bool()>& done, int timeoutMs = 5000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= end) return false;
            WaitMessageTimeout(20);
        }
    }

    // Notes (kind, value) a peer reported, in arrival order.
    static std::vector<std::pair<WPARAM, LPARAM>> Notes(WPARAM kind) {
        std::vector<std::pair<WPARAM, LPARAM>> out;
        for (const Seen& s : SeenCopy())
            if (s.msg == peer::kNote && s.wp == kind) out.emplace_back(s.wp, s.lp);
        return out;
    }

    std::vector<pid_t> children_;
    std::vector<HWND> own_;
};

inline std::uint32_t Value(HWND h) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(h)); }

}  // namespace usertest
