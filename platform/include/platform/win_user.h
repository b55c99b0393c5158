// Windows, messages, timers, keys and the display and audio driver calls.
//
// The unit has one window table: class, title, owner process and thread, visibility, enabled state,
// top-most flag and z-order, and one foreground window. Each thread that creates a window owns a
// message queue; messages posted or sent to a window of another process go through the unit's shared
// segment. Touches from the board go to the top visible, enabled window as left-button messages.
#pragma once

#include "platform/win_types.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};
using WNDCLASS = WNDCLASSW;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

// Messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_FONTCHANGE = 0x001D;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_DEVICECHANGE = 0x0219;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;
constexpr WPARAM MK_LBUTTON = 0x0001;

// Device-change broadcasts for a memory-card volume.
constexpr WPARAM DBT_DEVICEARRIVAL = 0x8000;
constexpr WPARAM DBT_DEVICEREMOVECOMPLETE = 0x8004;
constexpr DWORD DBT_DEVTYP_VOLUME = 0x00000003;
struct DEV_BROADCAST_HDR {
    DWORD dbch_size;
    DWORD dbch_devicetype;
    DWORD dbch_reserved;
};
struct DEV_BROADCAST_VOLUME {
    DWORD dbcv_size;
    DWORD dbcv_devicetype;
    DWORD dbcv_reserved;
    DWORD dbcv_unitmask;
    WORD dbcv_flags;
};

// Styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;
constexpr DWORD WS_EX_NODRAG = 0x40000000;

// ShowWindow, SetWindowPos, GetWindow.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
inline HWND const HWND_TOP = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0));
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(static_cast<std::intptr_t>(1));
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2));
inline HWND const HWND_BROADCAST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0xFFFF));
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int BLACK_BRUSH = 4;

// Keys.
constexpr BYTE VK_ESCAPE = 0x1B;
constexpr BYTE VK_RETURN = 0x0D;
constexpr DWORD KEYEVENTF_KEYUP = 0x0002;

ATOM RegisterClassW(const WNDCLASSW* cls);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width, int height,
                     HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND wnd);
BOOL IsWindow(HWND wnd);
BOOL ShowWindow(HWND wnd, int cmd);
BOOL UpdateWindow(HWND wnd);
HWND SetFocus(HWND wnd);
HWND GetFocus();
BOOL EnableWindow(HWND wnd, BOOL enable);
BOOL IsWindowEnabled(HWND wnd);
BOOL IsWindowVisible(HWND wnd);
BOOL SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND wnd, RECT* rect);
HWND FindWindowW(LPCWSTR className, LPCWSTR title);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param);
HWND GetWindow(HWND wnd, UINT cmd);
HWND GetParent(HWND wnd);
int GetWindowTextW(HWND wnd, LPWSTR buffer, int max);
int GetClassNameW(HWND wnd, LPWSTR buffer, int max);
DWORD GetWindowThreadProcessId(HWND wnd, LPDWORD processId);
// Bringing a window forward sends WM_ACTIVATE (WA_INACTIVE to the old foreground window, WA_ACTIVE to
// the new one). A handle with its low bit set brings every window of its process forward.
BOOL SetForegroundWindow(HWND wnd);
HWND GetForegroundWindow();
HWND GetActiveWindow();

BOOL PostMessageW(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT SendMessageW(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wp, LPARAM lp);
void PostQuitMessage(int exitCode);
BOOL PeekMessageW(LPMSG msg, HWND wnd, UINT first, UINT last, UINT remove);
BOOL GetMessageW(LPMSG msg, HWND wnd, UINT first, UINT last);
// Waits until the calling thread's queue has a message or the time-out passes; TRUE for a message.
BOOL WaitMessageTimeout(DWORD milliseconds);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
LRESULT DefWindowProcW(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
UINT RegisterWindowMessageW(LPCWSTR name);

UINT_PTR SetTimer(HWND wnd, UINT_PTR id, UINT milliseconds, TIMERPROC proc);
BOOL KillTimer(HWND wnd, UINT_PTR id);

void keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR extra);

int ShowCursor(BOOL show);
HCURSOR SetCursor(HCURSOR cursor);
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
HGDIOBJ GetStockObject(int object);
int GetSystemMetrics(int index);
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))

// Display driver: private escapes reach the board's panel.
HDC GetDC(HWND wnd);
int ReleaseDC(HWND wnd, HDC dc);
int ExtEscape(HDC dc, int escape, int inSize, LPCSTR in, int outSize, LPSTR out);

// Wave-audio driver message (the board logs it).
MMRESULT waveOutMessage(HWAVEOUT device, UINT msg, DWORD_PTR p1, DWORD_PTR p2);

// Plays a wave file, or stops the sound playing when `sound` is null. FALSE for a file that is
// missing or not a RIFF WAVE file. The simulated unit has no loudspeaker: each call is a "sound"
// event in the unit's log.
constexpr UINT SND_SYNC = 0x0000;
constexpr UINT SND_ASYNC = 0x0001;
constexpr UINT SND_NODEFAULT = 0x0002;
constexpr UINT SND_LOOP = 0x0008;
BOOL sndPlaySoundW(LPCWSTR sound, UINT flags);

// The platform's five-point touch calibration screen (drawn by the board); TRUE when the user
// completed it. The result is stored as the registry value HKLM\HARDWARE\DEVICEMAP\TOUCH
// "CalibrationData".
BOOL TouchCalibrate();

// Kernel controls: IOCTL_HAL_REBOOT asks the board to reboot the unit.
constexpr DWORD IOCTL_HAL_REBOOT = 0x0101003C;
BOOL KernelIoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned);

// Point-to-point message queues (the player opens one write end).
struct MSGQUEUEOPTIONS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwMaxMessages;
    DWORD cbMaxMessage;
    BOOL bReadAccess;
};
constexpr DWORD MSGQUEUE_NOPRECOMMIT = 0x00000001;
constexpr DWORD MSGQUEUE_ALLOW_BROKEN = 0x00000002;
HANDLE CreateMsgQueue(LPCWSTR name, MSGQUEUEOPTIONS* options);
BOOL WriteMsgQueue(HANDLE queue, LPVOID buffer, DWORD size, DWORD timeout, DWORD flags);
BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD size, LPDWORD read, DWORD timeout, DWORD* flags);
BOOL CloseMsgQueue(HANDLE queue);

inline ATOM RegisterClass(const WNDCLASSW* c) { return RegisterClassW(c); }
inline HWND CreateWindowEx(DWORD ex, LPCWSTR c, LPCWSTR t, DWORD s, int x, int y, int w, int h, HWND p, HMENU m,
                           HINSTANCE i, LPVOID pa) {
    return CreateWindowExW(ex, c, t, s, x, y, w, h, p, m, i, pa);
}
inline HWND FindWindow(LPCWSTR c, LPCWSTR t) { return FindWindowW(c, t); }
inline BOOL PostMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) { return PostMessageW(w, m, wp, lp); }
inline LRESULT SendMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) { return SendMessageW(w, m, wp, lp); }
inline BOOL PeekMessage(LPMSG m, HWND w, UINT f, UINT l, UINT r) { return PeekMessageW(m, w, f, l, r); }
inline BOOL GetMessage(LPMSG m, HWND w, UINT f, UINT l) { return GetMessageW(m, w, f, l); }
inline LRESULT DispatchMessage(const MSG* m) { return DispatchMessageW(m); }
inline LRESULT DefWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }
inline UINT RegisterWindowMessage(LPCWSTR n) { return RegisterWindowMessageW(n); }
inline int GetWindowText(HWND w, LPWSTR b, int n) { return GetWindowTextW(w, b, n); }
inline HICON LoadIcon(HINSTANCE i, LPCWSTR n) { return LoadIconW(i, n); }
