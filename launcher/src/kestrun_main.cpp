// Kestrun's entry: its string resources, the hidden window that owns the message loop, and the loop
// that also starts the navigation program when the dispatcher asks for it (and wakes it).
#include "framework/app_frame.h"
#include "kestrun.h"

namespace {

std::atomic<BOOL> g_bKestrunActive{0};
POINT g_ptKestrunTouch = {0, 0};

const StringResource kStrings[] = {
    {IDS_APP_TITLE, KESTRUN_TITLE},
    {IDS_APP_CLASS, APP_CLASS_NAME},
};

LRESULT KestrunWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_DESTROY: PostQuitMessage(0); break;
        case WM_ACTIVATE: g_bKestrunActive = (wp == WA_ACTIVE || wp == WA_CLICKACTIVE) ? 1 : 0; return 0;
        case WM_ERASEBKGND: return 1;
        case WM_SETCURSOR: SetCursor(nullptr); return 1;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE:
            g_ptKestrunTouch.x = LOWORD(static_cast<std::uintptr_t>(lp));
            g_ptKestrunTouch.y = HIWORD(static_cast<std::uintptr_t>(lp));
            return 0;
        default: break;
    }
    return DefWindowProcW(wnd, msg, wp, lp);
}

BOOL KestrunInitInstance(HINSTANCE instance, int showCommand) {
    g_hKestrunInst = instance;
    WCHAR className[100] = {};
    WCHAR title[100] = {};
    LoadStringW(instance, IDS_APP_CLASS, className, 100);
    RegisterAppClass(instance, className, KestrunWndProc);
    LoadStringW(instance, IDS_APP_TITLE, title, 100);
    if (FindWindowW(className, title) != nullptr) return 0;  // one Kestrun only
    g_nScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    g_nScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    HWND wnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, className, title, WS_POPUP, 0, 0, g_nScreenWidth,
                               g_nScreenHeight, nullptr, nullptr, instance, nullptr);
    if (wnd == nullptr) return 0;
    g_hKestrunWnd = wnd;
    ShowCursor(FALSE);
    ShowWindow(wnd, showCommand);
    UpdateWindow(wnd);
    SetFocus(wnd);
    ShowWindow(wnd, SW_HIDE);
    return CKestrunDlg::OnInitDialog();
}

int KestrunWinMain(HINSTANCE instance, int showCommand) {
    if (!KestrunInitInstance(instance, showCommand)) return 0;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                OutputDebugStringW(u"APP exit\r\n");
                return static_cast<int>(msg.wParam);
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (g_bKestrunActive) OutputDebugStringW(u"UI Main LOOP \r\n");
        if (g_State.NaviStartRequest) RunNaviStart();
        // Sleep until the next message rather than pausing and looking again: the dispatcher posts
        // one when it sets the navigation request, so the start is not later than before. Should
        // the queue be unusable, the wait returns at once: pace the loop as before.
        if (!g_State.NaviStartRequest && !WaitMessageTimeout(INFINITE)) Sleep(2);
    }
}

}  // namespace

int main() {
    RegisterStringResources(kStrings, sizeof(kStrings) / sizeof(kStrings[0]));
    return KestrunWinMain(nullptr, SW_SHOW);
}
