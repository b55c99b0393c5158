// Peer of the window manager tests: owns one window in its own process and reports what reaches it
// to the test's window. Arguments: class, title, report window (hex), extended style (hex).
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "children/user_peer_protocol.h"
#include "platform/unit.h"
#include "platform/win.h"

namespace {

// Opens one popup window and serves its messages until a quit message ends the loop. Proc carries
// out the commands that reach the window, and Note posts what it observes to g_report, so a report
// never waits for the test. g_report has to be set before the window is created, because Proc may
// run from then on. The exit status is the quit code, or 2, 3 or 4 when startup fails.
HWND g_report = nullptr;
HWND g_self = nullptr;

void Note(WPARAM kind, LPARAM value) { PostMessageW(g_report, peer::kNote, kind, value); }

LRESULT Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
        case WM_ACTIVATE: Note(peer::kActivate, static_cast<LPARAM>(wp)); return 0;
        case WM_TIMER: Note(peer::kTimer, static_cast<LPARAM>(wp)); return 0;
        case WM_DEVICECHANGE: {
            Note(peer::kDevice, static_cast<LPARAM>(wp));
            // An event without data has a zero lParam; then the event code is the only note.
            if (lp) {
                const auto* v = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(lp);
                Note(peer::kDeviceType, v->dbcv_devicetype);
                Note(peer::kDeviceSize, v->dbcv_size);
            }
            return 0;
        }
        // For example wParam 5 and lParam 2 give 17.
        case peer::kAsk: return static_cast<LRESULT>(wp * 3) + lp;
        case peer::kShow: ShowWindow(h, static_cast<int>(wp)); return 0;
        case peer::kForeground: SetForegroundWindow(h); return 0;
        case peer::kHang:
            Note(peer::kHanging, 0);
            // pause() returns after a handled signal, so the loop is what keeps the thread from
            // taking messages again.
            for (;;) pause();
        case peer::kQuit: PostQuitMessage(static_cast<int>(wp)); return 0;
        // Blocks until the report window answers, so that window must handle kAsk even while its
        // own send to this peer is waiting.
        case peer::kAskBack: return SendMessageW(g_report, peer::kAsk, wp, 1) + 1000;
        case peer::kTimerOn: SetTimer(h, wp, static_cast<UINT>(lp), nullptr); return 0;
        default:
            // Registered window messages have ids from 0xC000 to 0xFFFF; they are noted and still
            // get default handling.
            if (m >= 0xC000 && m <= 0xFFFF) Note(peer::kGot, m);
            return DefWindowProcW(h, m, wp, lp);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    std::u16string cls = plat::ToUtf16(argv[1]);
    std::u16string title = plat::ToUtf16(argv[2]);
    g_report = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoul(argv[3], nullptr, 16)));
    DWORD ex = static_cast<DWORD>(std::strtoul(argv[4], nullptr, 16));
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = cls.c_str();
    if (!RegisterClassW(&wc)) return 3;
    g_self =
        CreateWindowExW(ex, cls.c_str(), title.c_str(), WS_POPUP, 0, 0, 800, 480, nullptr, nullptr, nullptr, nullptr);
    if (!g_self) return 4;
    // Posted ahead of kReady, so a test that has seen kReady already has the id in its queue.
    Note(peer::kRegisteredId, RegisterWindowMessageW(peer::kNaviForeground));
    // The pid takes the upper 32 bits and the window the lower: pid 5 and window 0x12 give
    // 0x500000012.
    Note(peer::kReady,
         (static_cast<LPARAM>(getpid()) << 32) | static_cast<LPARAM>(reinterpret_cast<std::uintptr_t>(g_self)));
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return static_cast<int>(m.wParam);
}
