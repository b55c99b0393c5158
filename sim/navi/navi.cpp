// kvr-navi: a stand-in for the navigation program that the launcher starts from the memory card.
// It is not part of the head unit's system. It shows a map-like screen (a few roads and a position
// marker), answers the launcher's two broadcast messages, logs the keys it gets, and can be told to
// misbehave so that the
// launcher's watch over it can be tried:
//   nowindow        show no window (the launcher gives up after its search)
//   exit-after=MS   end by itself after MS milliseconds
//   alloc-mb=N      allocate and touch N MB of memory
//   lowmem=BYTES    then report that little physical memory available to the unit, until it ends
// Options come from the command line and from "navi.ini" next to the executable (one or more
// options separated by blanks or lines).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/unit_contract.h"
#include "lumavex/lumavex.h"
#include "platform/unit.h"
#include "platform/win.h"

namespace {

struct Options {
    bool noWindow = false;
    DWORD exitAfterMs = 0;
    DWORD allocMb = 0;
    DWORD lowMem = 0;
};

UINT g_MsgForeground = 0;
UINT g_MsgBackground = 0;
HWND g_Wnd = nullptr;
bool g_Redraw = true;
int g_Step = 0;

void Log(const std::string& s) { OutputDebugStringW(plat::ToUtf16("[Navi] " + s + "\r\n").c_str()); }

// Ends at once after saying so, so that whoever reads the line finds the process gone right after
// (a sanitized build would otherwise spend a while in its exit checks).
[[noreturn]] void EndNow() {
    Log("ends by itself");
    std::_Exit(0);
}

void Apply(Options& o, const std::string& opt) {
    if (opt == "nowindow") o.noWindow = true;
    if (opt.rfind("exit-after=", 0) == 0)
        o.exitAfterMs = static_cast<DWORD>(std::strtoul(opt.c_str() + 11, nullptr, 10));
    if (opt.rfind("alloc-mb=", 0) == 0) o.allocMb = static_cast<DWORD>(std::strtoul(opt.c_str() + 9, nullptr, 10));
    if (opt.rfind("lowmem=", 0) == 0) o.lowMem = static_cast<DWORD>(std::strtoul(opt.c_str() + 7, nullptr, 10));
}

Options ReadOptions(int argc, char** argv) {
    Options o;
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n > 0) {
        std::string dir(self, static_cast<std::size_t>(n));
        dir = dir.substr(0, dir.rfind('/') + 1);
        std::ifstream f(dir + "navi.ini");
        std::string word;
        while (f >> word) Apply(o, word);
    }
    for (int i = 1; i < argc; ++i) {
        std::istringstream words(argv[i]);
        std::string word;
        while (words >> word) Apply(o, word);
    }
    return o;
}

void Paint() {
    WORD* buffer = DD_GetBufferAddr();
    if (buffer == nullptr) return;
    const RECT all = {0, 0, LUMAVEX_WIDTH, LUMAVEX_HEIGHT};
    DD_BrushRect(buffer, &all, 0xE71C);  // pale ground
    const RECT roads[] = {
        {0, 220, 800, 244}, {380, 0, 404, 480}, {0, 60, 800, 72}, {600, 0, 612, 480}, {120, 300, 620, 310}};
    for (const RECT& r : roads) DD_BrushRect(buffer, &r, 0xFFFF);
    const int x = 392 + (g_Step % 5) * 8;
    const RECT marker = {x - 10, 222, x + 10, 242};
    DD_BrushRect(buffer, &marker, 0xF800);
    DD_Show();
}

LRESULT NaviWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != 0 && msg == g_MsgForeground) {
        Log("prepare foreground");
        SetEvent(CreateEventW(nullptr, FALSE, FALSE, NAVI_FG_EVENT));
        g_Redraw = true;
        return 0;
    }
    if (msg != 0 && msg == g_MsgBackground) {
        Log("prepare background");
        SetEvent(CreateEventW(nullptr, FALSE, FALSE, NAVI_BG_EVENT));
        return 0;
    }
    switch (msg) {
        case WM_TIMER:
            if (wp == 1) EndNow();
            return 0;
        case WM_ACTIVATE:
            if (wp == WA_ACTIVE || wp == WA_CLICKACTIVE) g_Redraw = true;
            return 0;
        case WM_KEYDOWN:
        case WM_KEYUP: {
            char text[48];
            std::snprintf(text, sizeof text, "key 0x%02X %s", static_cast<unsigned>(wp),
                          msg == WM_KEYDOWN ? "down" : "up");
            Log(text);
            return 0;
        }
        case WM_LBUTTONDOWN:
            ++g_Step;
            g_Redraw = true;
            return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(wnd, msg, wp, lp);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options opt = ReadOptions(argc, argv);
    Log("started");
    std::vector<std::unique_ptr<char[]>> held;
    for (DWORD i = 0; i < opt.allocMb; ++i) {
        held.push_back(std::make_unique<char[]>(1 << 20));
        std::memset(held.back().get(), static_cast<int>(i + 1), 1 << 20);
    }
    if (opt.allocMb != 0) Log("holds " + std::to_string(opt.allocMb) + " MB");
    if (opt.lowMem != 0) plat::SetAvailableMemory(opt.lowMem);

    g_MsgForeground = RegisterWindowMessageW(NAVI_FG_MESSAGE);
    g_MsgBackground = RegisterWindowMessageW(NAVI_BG_MESSAGE);
    if (!opt.noWindow) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = NaviWndProc;
        wc.lpszClassName = u"KVRNAVI";
        RegisterClassW(&wc);
        g_Wnd = CreateWindowExW(0, u"KVRNAVI", u"Navi", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
        if (g_Wnd == nullptr) {
            Log("no window");
            return 1;
        }
        ShowWindow(g_Wnd, SW_SHOW);
        DD_Init(g_Wnd);
        Log("window shown");
    }
    if (opt.exitAfterMs != 0) {
        if (g_Wnd != nullptr) {
            SetTimer(g_Wnd, 1, opt.exitAfterMs, nullptr);
        } else {
            Sleep(opt.exitAfterMs);
            EndNow();
        }
    }
    if (g_Wnd == nullptr) {
        Sleep(INFINITE);  // a program that never shows itself; the launcher ends it
    }
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return 0;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (g_Redraw && GetForegroundWindow() == g_Wnd) {
            g_Redraw = false;
            Paint();
        }
        // A touch, the launcher's messages and the window coming to the front (WM_ACTIVATE) are all
        // messages: nothing else asks for a paint.
        if (!WaitMessageTimeout(INFINITE)) Sleep(50);
    }
}
