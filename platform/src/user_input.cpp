// Input and the board's view: touches, key events, device-change broadcasts, the window list.
#include "platform/user_board.h"
#include "user_shared.h"

using namespace plat::user;

namespace plat {

namespace {

LPARAM PointParam(int x, int y) {
    // The 16-bit steps keep negative coordinates intact: -5 is packed as 0xFFFB and reads back as
    // -5 when taken as signed.
    return MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(x)), static_cast<WORD>(static_cast<std::int16_t>(y)));
}

// The right and bottom edges lie outside, so two windows that share an edge never both claim a
// point on it.
bool Contains(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

int WindowAt(Shared& s, int x, int y) {
    // Goes from the top of the order down, so the uppermost match wins. Hidden and disabled
    // windows are passed over, and the touch falls through to what lies beneath.
    for (std::uint32_t i = 0; i < s.zcount; ++i) {
        const Window& w = s.windows[s.z[i]];
        if (w.visible && w.enabled && Contains(w.rect, x, y)) return s.z[i];
    }
    return -1;
}

}  // namespace

bool PostTouch(UINT msg, int x, int y) {
    if (msg != WM_LBUTTONDOWN && msg != WM_MOUSEMOVE && msg != WM_LBUTTONUP) return false;
    Shared* s = user::Segment();
    if (!s) return false;
    Txn t(*s);
    ReapDead(t);
    int slot;
    if (msg == WM_LBUTTONDOWN) {
        slot = WindowAt(*s, x, y);
        // The press captures its window: later moves and the release go there even when the finger
        // has left its rectangle. A press on nothing clears the target, so what follows it is
        // dropped.
        s->touchTarget = slot < 0 ? 0 : s->windows[slot].hwnd;
        if (slot >= 0 && CanActivate(s->windows[slot]) && s->foreground != s->windows[slot].hwnd) {
            // Raise, then activate, as for a shown window. A window that already has the
            // foreground is not raised again.
            ZPlaceTop(*s, slot);
            SetForegroundLocked(t, s->windows[slot].hwnd, WA_CLICKACTIVE);
        }
    } else {
        // Resolved before the release clears the target, otherwise the release itself would have
        // nowhere to go.
        slot = SlotOf(*s, s->touchTarget);
        if (msg == WM_LBUTTONUP) s->touchTarget = 0;
    }
    if (slot < 0) return false;
    const Window& w = s->windows[slot];
    // A disabled window gets no touches; WindowAt has checked this for a press, but a move or
    // release arrives through the stored target.
    if (!w.enabled) return false;
    Posted p =
        MakePosted(w.hwnd, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, PointParam(x - w.rect.left, y - w.rect.top));
    // The message also keeps the untranslated position next to the window-relative one.
    p.x = x;
    p.y = y;
    return PostLocked(t, w.queue, p);
}

int BroadcastDeviceChange(WPARAM event, DWORD deviceType) {
    Shared* s = user::Segment();
    if (!s) return 0;
    Txn t(*s);
    ReapDead(t);
    int reached = 0;
    for (std::uint32_t i = 0; i < s->zcount; ++i) {
        const Window& w = s->windows[s->z[i]];
        Posted p = MakePosted(w.hwnd, WM_DEVICECHANGE, event, 0);
        p.hasVolume = 1;
        // The volume record travels by value inside the message, since a pointer into this process
        // would mean nothing in another one.
        p.volume = DEV_BROADCAST_VOLUME{};
        p.volume.dbcv_size = sizeof(DEV_BROADCAST_VOLUME);
        p.volume.dbcv_devicetype = deviceType;
        // Counts the windows whose queue took the message, not the windows that exist.
        if (PostLocked(t, w.queue, p)) ++reached;
    }
    return reached;
}

std::u16string ForegroundTitle() {
    HWND fg = GetForegroundWindow();
    WCHAR buf[kNameLen];
    return fg && GetWindowTextW(fg, buf, kNameLen) >= 0 ? std::u16string(buf, BoundedLen(buf, kNameLen))
                                                        : std::u16string();
}

std::vector<WindowInfo> ListWindows() {
    std::vector<WindowInfo> out;
    Shared* s = user::Segment();
    if (!s) return out;
    Txn t(*s);
    // Windows of dead processes are cleared out first so that they do not show up in the list,
    // which runs from top to bottom.
    ReapDead(t);
    for (std::uint32_t i = 0; i < s->zcount; ++i) {
        const Window& w = s->windows[s->z[i]];
        out.push_back(WindowInfo{ToHwnd(w.hwnd), std::u16string(View(w.title, kNameLen)),
                                 std::u16string(View(w.cls, kNameLen)), w.pid, w.tid, w.visible != 0, w.enabled != 0,
                                 w.topmost != 0, s->foreground == w.hwnd, w.rect});
    }
    return out;
}

// Removes the name alone: processes that have the segment mapped keep using it, while the next
// create under that name starts a new one.
bool RemoveUserSegment() { return SharedSegment::Unlink(user::SegmentName()); }

}  // namespace plat

void keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR) {
    Shared* s = Segment();
    if (!s) return;
    Txn t(*s);
    int fg = FindWindowSlot(t, s->foreground);
    if (fg < 0) return;
    const Window& w = s->windows[fg];
    // The focus window of the foreground thread takes keys; the foreground window when it has none.
    std::uint32_t target = w.hwnd;
    if (w.queue >= 0 && w.queue < kMaxQueues) {
        std::uint32_t focus = s->queues[w.queue].focus;
        // The focus is honoured if it still names a window on the same queue; a stale value falls
        // back to the foreground window.
        int f = SlotOf(*s, focus);
        if (f >= 0 && s->windows[f].queue == w.queue) target = focus;
    }
    bool up = flags & KEYEVENTF_KEYUP;
    // Repeat count 1 in the low word and the scan code from bit 16: scan 0x1C gives 0x001C0001 on
    // press. A release adds bits 30 and 31 (previously down, now going up), giving 0xC01C0001.
    LPARAM lp = 1 | (static_cast<LPARAM>(scan) << 16);
    if (up) lp |= static_cast<LPARAM>(0xC0000000u);
    PostLocked(t, w.queue, MakePosted(target, up ? WM_KEYUP : WM_KEYDOWN, vk, lp));
}

// Screen, cursor and drawing handles. The unit has one 800 x 480 panel and no mouse cursor; the
// handles below are tokens that nothing draws with.
int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN: return 800;
        case SM_CYSCREEN: return 480;
        default: return 0;
    }
}

namespace {
std::atomic<int> g_cursorCount{0};
std::atomic<std::uintptr_t> g_cursor{0};
}  // namespace

// Returns the new count, which starts at 0, so a first ShowCursor(FALSE) gives -1.
int ShowCursor(BOOL show) { return show ? ++g_cursorCount : --g_cursorCount; }

HCURSOR SetCursor(HCURSOR cursor) {
    return reinterpret_cast<HCURSOR>(g_cursor.exchange(reinterpret_cast<std::uintptr_t>(cursor)));
}

HICON LoadIconW(HINSTANCE, LPCWSTR name) {
    // Each resource id gets its own token; a named icon gets one token.
    auto id = reinterpret_cast<std::uintptr_t>(name);
    // Values up to 0xFFFF are resource ids and larger ones are pointers to names, which all fold
    // to 0xFFFF. Id 5 gives 0x00500014.
    return reinterpret_cast<HICON>(0x00500000 + ((id <= 0xFFFF ? id : 0xFFFF) << 2));
}

HGDIOBJ GetStockObject(int object) {
    // Outside 0 to 31 there is no token; object 5 gives 0x00600014.
    if (object < 0 || object > 31) return nullptr;
    return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(0x00600000 + (object << 2)));
}

HDC GetDC(HWND wnd) {
    // One device context per window (and one for the screen), usable with the display escapes.
    if (wnd && !IsWindow(wnd)) return nullptr;
    return reinterpret_cast<HDC>(static_cast<std::uintptr_t>(0x00700000 + (HwndValue(wnd) & 0x0FFFFFFF)));
}

int ReleaseDC(HWND, HDC dc) { return dc ? 1 : 0; }
