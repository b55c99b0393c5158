// Program entry, window and message loop of the screen programs.
#include "framework/app_frame.h"

std::uintptr_t ImgMapFileAddr = 0;
HINSTANCE g_hInst = nullptr;
HWND g_hAppWnd = nullptr;
std::atomic<BOOL> g_bAppActive{0};
POINT g_ptTouch = {0, 0};
POINT g_ptTouchDown = {0, 0};
POINT g_ptTouchUp = {0, 0};
HANDLE g_hIrcom = INVALID_HANDLE_VALUE;
HANDLE g_hCommMap = nullptr;
BYTE* g_pCommMap = nullptr;
HANDLE g_hIrcomEvent = nullptr;
HANDLE g_hNavSdcardInsertEvent = nullptr;
HANDLE g_hNaviVoiceStartEvent = nullptr;
std::atomic<DWORD> g_dwExeTotFile{0};

const AppFrameHooks* g_pAppFrame = &g_AppFrameHooks;

namespace {

// Armed before the window exists by a program that reports ready at its first activation.
std::atomic<BOOL> g_bFirstActivation{0};

const AppFrameProfile* Profile() { return FindAppFrameProfile(g_pAppFrame->AppIndex); }

DWORD ProfileFlags() {
    const AppFrameProfile* p = Profile();
    return p != nullptr ? p->Flags : 0;
}

// A pen message's point: x from the low and y from the high 16 bits, both unsigned.
POINT TouchPoint(LPARAM lp) {
    POINT pt;
    pt.x = LOWORD(static_cast<std::uintptr_t>(lp));
    pt.y = HIWORD(static_cast<std::uintptr_t>(lp));
    return pt;
}

void Touch(void (*hook)(WPARAM, POINT*), WPARAM wp, LPARAM lp, POINT* kept) {
    g_ptTouch = TouchPoint(lp);
    if (kept != nullptr) *kept = g_ptTouch;
    POINT copy = g_ptTouch;
    if (hook != nullptr) hook(wp, &copy);
}

void StartCardSearch() {
    HANDLE thread = CreateThread(nullptr, 0, CardExeSearchThread, nullptr, 0, nullptr);
    if (thread == nullptr) return;
    SetThreadPriority(thread, THREAD_PRIORITY_NORMAL);
    CloseHandle(thread);
}

void OnDeviceChange(WPARAM event, LPARAM lp) {
    const auto* hdr = reinterpret_cast<const DEV_BROADCAST_HDR*>(lp);
    if (hdr == nullptr || hdr->dbch_devicetype != DBT_DEVTYP_VOLUME) return;
    if (event == DBT_DEVICEARRIVAL) StartCardSearch();
    if (event == DBT_DEVICEREMOVECOMPLETE) g_dwExeTotFile = 0;
}

// The player's busy flag: while it is set a pass neither paints nor runs the pending action. It is
// cleared by the player's own timer or touch, or by its message thread together with a paint
// request and a wake-up.
bool PassHeldBack(const AppFrameProfile* profile, const AppFrameHooks* hooks) {
    if (profile == nullptr || !(profile->Flags & FRAME_PLAYER_LOOP) || hooks->BusyFlag == nullptr) return false;
    return std::atomic_ref<DWORD>(*const_cast<DWORD*>(hooks->BusyFlag)).load(std::memory_order_acquire) != 0;
}

int RunMessageLoop(const AppFrameProfile* profile) {
    for (;;) {
        MSG msg;
        bool handled = false;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            handled = true;
            if (msg.message == WM_QUIT) {
                OutputDebugStringW(u"APP exit\r\n");
                return static_cast<int>(msg.wParam);
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (!g_bAppActive) {
            // Nothing to paint: sleep until a message (activation among them) arrives. Should the
            // queue be unusable, the wait returns at once; pace the loop rather than spin.
            if (!WaitMessageTimeout(INFINITE)) Sleep(FRAME_IDLE_WAIT_MS);
            continue;
        }
        const std::atomic<BOOL>* redraw = g_pAppFrame->RedrawFlag;
        if ((redraw != nullptr && !redraw->load()) || PassHeldBack(profile, g_pAppFrame)) {
            // Nothing asked for a paint, or the player holds its passes back, so the pass would do
            // nothing: sleep until a touch, an activation, a timer or the message thread's wake-up
            // (WakeFrameLoop) comes.
            if (!WaitMessageTimeout(INFINITE)) Sleep(FRAME_IDLE_WAIT_MS);
            continue;
        }
        const DWORD passStart = GetTickCount();
        RunFramePass(profile, g_pAppFrame);
        if (!handled) {
            const DWORD wait = FrameIdleWaitMs(GetTickCount() - passStart);
            if (wait != 0) WaitMessageTimeout(wait);
        } else if (profile != nullptr && profile->PassSleepMs != 0) {
            Sleep(profile->PassSleepMs);
        }
    }
}

}  // namespace

DWORD FrameIdleWaitMs(DWORD passMs) { return passMs < FRAME_IDLE_WAIT_MS ? FRAME_IDLE_WAIT_MS - passMs : 0; }

void WakeFrameLoop() {
    if (g_hAppWnd != nullptr) PostMessageW(g_hAppWnd, WM_NULL, 0, 0);
}

void ArmInitOkOnActivation() { g_bFirstActivation = 1; }

void RunFramePass(const AppFrameProfile* profile, const AppFrameHooks* hooks) {
    if (hooks == nullptr) return;
    const DWORD flags = profile != nullptr ? profile->Flags : 0;
    if (flags & FRAME_PLAYER_LOOP) {
        if (PassHeldBack(profile, hooks)) return;  // not counted either
        if (hooks->LoopCounter != nullptr) std::atomic_ref<DWORD>(*hooks->LoopCounter).fetch_add(1);
        if (hooks->UiMain != nullptr) hooks->UiMain();
        if (hooks->RunPendingAction != nullptr) hooks->RunPendingAction();
        return;
    }
    if ((flags & FRAME_COUNT_PASSES) && hooks->LoopCounter != nullptr)
        std::atomic_ref<DWORD>(*hooks->LoopCounter).fetch_add(1);
    if (hooks->UiMain != nullptr) hooks->UiMain();
}

LRESULT AppWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    const AppFrameHooks* h = g_pAppFrame;
    const DWORD flags = ProfileFlags();
    switch (msg) {
        case WM_DESTROY:
            if ((flags & FRAME_DESTROY_HOOK) && h->OnDestroy != nullptr) h->OnDestroy();
            PostQuitMessage(0);
            break;
        case WM_ACTIVATE:
            g_bAppActive = (wp == WA_ACTIVE || wp == WA_CLICKACTIVE) ? 1 : 0;
            if (g_bAppActive && (flags & FRAME_INITOK_ON_ACTIVATE) && g_bFirstActivation.exchange(0) != 0)
                SignalInitOK();
            return 0;
        case WM_SETCURSOR: SetCursor(nullptr); return 1;
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN: Touch(h->OnTouchDown, wp, lp, &g_ptTouchDown); return 0;
        case WM_MOUSEMOVE: Touch(h->OnTouchMove, wp, lp, nullptr); return 0;
        case WM_LBUTTONUP: Touch(h->OnTouchUp, wp, lp, &g_ptTouchUp); return 0;
        case WM_TIMER:
            if ((flags & FRAME_TIMER_RESULT0) && h->OnTimer != nullptr) {
                h->OnTimer(wp, lp);
                return 0;
            }
            if ((flags & FRAME_TIMER_THEN_DEFAULT) && h->OnTimer != nullptr) h->OnTimer(wp, lp);
            break;
        case WM_DEVICECHANGE:
            if (flags & FRAME_CARD_EVENTS) OnDeviceChange(wp, lp);
            break;
        default: break;
    }
    return DefWindowProcW(wnd, msg, wp, lp);
}

BOOL InitInstance(HINSTANCE instance, int showCommand) {
    const AppFrameHooks* h = g_pAppFrame;
    const DWORD flags = ProfileFlags();
    g_hInst = instance;
    WCHAR className[100] = {};
    WCHAR title[100] = {};
    LoadStringW(instance, IDS_APP_CLASS, className, 100);
    RegisterAppClass(instance, className, AppWndProc);
    LoadStringW(instance, IDS_APP_TITLE, title, 100);

    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    HWND wnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NODRAG, className, title, WS_POPUP, 0, 0, width, height, nullptr,
                               nullptr, instance, nullptr);
    if (wnd == nullptr) return FALSE;
    g_hAppWnd = wnd;
    if ((flags & FRAME_MODULE_LINK) && h->OnWindowCreated != nullptr) h->OnWindowCreated();
    ShowCursor(FALSE);
    ShowWindow(wnd, showCommand);
    UpdateWindow(wnd);
    SetFocus(wnd);

    if (h->PlaformInit != nullptr) h->PlaformInit();
    if (InitAppComm() == 0) return FALSE;
    if ((flags & FRAME_MODULE_LINK) && h->StartModuleLink != nullptr) return h->StartModuleLink() != 0;
    return TRUE;
}

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand) {
    ImgMapFileAddr = ParseImgMapFileAddr(commandLine);
    if (ProfileFlags() & FRAME_INITOK_ON_ACTIVATE) ArmInitOkOnActivation();
    if (!InitInstance(instance, showCommand)) return 0;
    return RunMessageLoop(Profile());
}
