// Showing, placing, enabling and activating windows: the window order and the foreground window.
#include "user_shared.h"

#include <cstring>

#include "platform/unit.h"

namespace plat::user {

// Z-order ---------------------------------------------------------------------------------------

int ZIndex(const Shared& s, int slot) {
    // Index 0 is the top of the order; a slot that is not in it gives -1.
    for (std::uint32_t i = 0; i < s.zcount; ++i)
        if (s.z[i] == slot) return static_cast<int>(i);
    return -1;
}

void ZRemove(Shared& s, int slot) {
    int at = ZIndex(s, slot);
    if (at < 0) return;
    // Closes the gap by moving the entries below it up: with zcount 5 and at 1, three entries
    // move.
    std::memmove(&s.z[at], &s.z[at + 1], (s.zcount - static_cast<std::uint32_t>(at) - 1) * sizeof s.z[0]);
    --s.zcount;
}

namespace {

// The slot must not be in the order already, which is why the callers run ZRemove first; at may
// equal zcount, which appends. A full order is left as it is.
void ZInsertAt(Shared& s, int slot, std::uint32_t at) {
    if (s.zcount >= static_cast<std::uint32_t>(kMaxWindows)) return;
    std::memmove(&s.z[at + 1], &s.z[at], (s.zcount - at) * sizeof s.z[0]);
    s.z[at] = static_cast<std::uint16_t>(slot);
    ++s.zcount;
}

// Counts the leading run of top-most windows, which is also the index where the ordinary band
// starts. This relies on top-most windows staying together at the front.
std::uint32_t TopmostCount(const Shared& s) {
    std::uint32_t n = 0;
    while (n < s.zcount && s.windows[s.z[n]].topmost) ++n;
    return n;
}

}  // namespace

void ZPlaceTop(Shared& s, int slot) {
    ZRemove(s, slot);
    // The band comes from the window's topmost flag, so a caller that changes the flag must do so
    // before this call. With two top-most windows, an ordinary one goes to index 2.
    ZInsertAt(s, slot, s.windows[slot].topmost ? 0 : TopmostCount(s));
}

void ZPlaceBottom(Shared& s, int slot) {
    ZRemove(s, slot);
    // A top-most window sinks just to the end of its own band, an ordinary one to the end of the
    // order. The count is taken after ZRemove, so the window itself is not in it.
    ZInsertAt(s, slot, s.windows[slot].topmost ? TopmostCount(s) : s.zcount);
}

// Activation ------------------------------------------------------------------------------------

bool CanActivate(const Window& w) {
    return w.used && !w.child && w.visible && w.enabled && !(w.exStyle & WS_EX_NOACTIVATE);
}

// Runs inside the caller's transaction and leaves the Z-order alone; raising the window is up to
// the caller.
void SetForegroundLocked(Txn& t, std::uint32_t hwnd, WPARAM how) {
    Shared& s = t.s();
    std::uint32_t old = s.foreground;
    if (old == hwnd) return;
    int oldSlot = SlotOf(s, old);
    int newSlot = SlotOf(s, hwnd);
    // A handle that names no window clears the foreground. The new value is stored before posting
    // because the WA_INACTIVE message carries it as its lParam.
    s.foreground = newSlot >= 0 ? hwnd : 0;
    if (oldSlot >= 0)
        PostLocked(t, s.windows[oldSlot].queue,
                   MakePosted(old, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(s.foreground)));
    if (newSlot >= 0) {
        const Window& w = s.windows[newSlot];
        PostLocked(t, w.queue, MakePosted(hwnd, WM_ACTIVATE, how, static_cast<LPARAM>(old)));
        t.Log("foreground", "\"title\":" + JsonString(ToUtf8(View(w.title, kNameLen))) +
                                ",\"owner\":" + std::to_string(w.pid) + ",\"hwnd\":" + std::to_string(hwnd));
    } else {
        t.Log("foreground", "\"title\":\"\",\"owner\":0,\"hwnd\":0");
    }
}

void PassForegroundOn(Txn& t, int slot) {
    Shared& s = t.s();
    // Hiding a window that is not in the foreground must not move the foreground.
    if (s.foreground != s.windows[slot].hwnd) return;
    // Walks from the top, so the highest window that can be activated takes over. The slot itself
    // is skipped even if it would still qualify; with no candidate the foreground becomes 0.
    for (std::uint32_t i = 0; i < s.zcount; ++i) {
        int c = s.z[i];
        if (c != slot && CanActivate(s.windows[c])) {
            SetForegroundLocked(t, s.windows[c].hwnd);
            return;
        }
    }
    SetForegroundLocked(t, 0);
}

}  // namespace plat::user

using namespace plat::user;

namespace {

BOOL Fail(DWORD err) {
    SetLastError(err);
    return FALSE;
}

// Activation raises the window to the top of its band, as a click or a show does.
void Activate(Txn& t, int slot) {
    ZPlaceTop(t.s(), slot);
    SetForegroundLocked(t, t.s().windows[slot].hwnd);
}

void HideLocked(Txn& t, int slot) {
    Window& w = t.s().windows[slot];
    w.visible = 0;
    // A press on a window that goes away ends there: its move and up would land on nothing shown.
    if (t.s().touchTarget == w.hwnd) t.s().touchTarget = 0;
    if (!w.child) PassForegroundOn(t, slot);
}

// Shows the window; a top-level window that may be activated becomes the foreground window.
void ShowLocked(Txn& t, int slot, bool activate) {
    Window& w = t.s().windows[slot];
    w.visible = 1;
    if (activate && !w.child && !(w.exStyle & WS_EX_NOACTIVATE)) Activate(t, slot);
}

}  // namespace

BOOL ShowWindow(HWND wnd, int cmd) {
    Shared* s = Segment();
    if (!s) return FALSE;
    Txn t(*s);
    int slot = FindWindowSlot(t, HwndValue(wnd));
    if (slot < 0) return Fail(ERROR_INVALID_WINDOW_HANDLE);
    // Taken before the switch changes it, since the return value is the former visibility and not
    // a success flag.
    BOOL wasVisible = s->windows[slot].visible ? TRUE : FALSE;
    switch (cmd) {
        case SW_HIDE:
        case SW_MINIMIZE:  // the unit has no task bar to minimise to
            HideLocked(t, slot);
            break;
        case SW_SHOWNA: ShowLocked(t, slot, false); break;
        default: ShowLocked(t, slot, true); break;
    }
    return wasVisible;
}

BOOL SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Shared* s = Segment();
    if (!s) return FALSE;
    Txn t(*s);
    int slot = FindWindowSlot(t, HwndValue(wnd));
    if (slot < 0) return Fail(ERROR_INVALID_WINDOW_HANDLE);
    Window& w = s->windows[slot];
    if (!(flags & SWP_NOMOVE)) {
        // A move keeps the size: a window at (10, 10) to (110, 60) moved to (0, 0) ends at (100,
        // 50).
        LONG width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
        w.rect = RECT{x, y, x + width, y + height};
    }
    if (!(flags & SWP_NOSIZE)) {
        // Measured from the corner the move may just have set, so the move has to come first when
        // both are asked for.
        w.rect.right = w.rect.left + cx;
        w.rect.bottom = w.rect.top + cy;
    }
    if (!(flags & SWP_NOZORDER) && !w.child) {
        if (insertAfter == HWND_TOPMOST) {
            // The flag goes first because ZPlaceTop picks the band from it; WS_EX_TOPMOST is kept
            // in step with it.
            w.topmost = 1;
            w.exStyle |= WS_EX_TOPMOST;
            ZPlaceTop(*s, slot);
        } else if (insertAfter == HWND_NOTOPMOST) {
            // A window that is not top-most keeps its place; one that was drops to the top of the
            // ordinary band.
            if (w.topmost) {
                w.topmost = 0;
                w.exStyle &= ~WS_EX_TOPMOST;
                ZPlaceTop(*s, slot);
            }
        } else if (insertAfter == HWND_BOTTOM) {
            // The bottom of the order is below every top-most window too.
            w.topmost = 0;
            w.exStyle &= ~WS_EX_TOPMOST;
            ZPlaceBottom(*s, slot);
        } else if (insertAfter == HWND_TOP) {
            ZPlaceTop(*s, slot);
        } else {
            int after = SlotOf(*s, HwndValue(insertAfter));
            // A window placed after itself, or after one that is not in the order, gives -1 and
            // leaves the order unchanged.
            int at = after >= 0 && after != slot ? ZIndex(*s, after) : -1;
            // Placing across bands would break the leading run that TopmostCount counts, so such a
            // request does not reorder anything.
            if (at >= 0 && s->windows[after].topmost == w.topmost) {
                ZRemove(*s, slot);
                // Taking the slot out can shift the reference window up by one, so its index is
                // looked up again. With A, B, C and A going after C, C moves from 2 to 1, A lands
                // at 2 and the order is B, C, A.
                at = ZIndex(*s, after);
                std::uint32_t pos = static_cast<std::uint32_t>(at) + 1;
                for (std::uint32_t k = s->zcount; k > pos; --k) s->z[k] = s->z[k - 1];
                s->z[pos] = static_cast<std::uint16_t>(slot);
                ++s->zcount;
            }
        }
    }
    if (flags & SWP_HIDEWINDOW) {
        HideLocked(t, slot);
    } else if (flags & SWP_SHOWWINDOW) {
        // Only making a hidden window visible activates it; a placement alone never does.
        bool wasHidden = !w.visible;
        ShowLocked(t, slot, wasHidden && !(flags & SWP_NOACTIVATE));
    }
    return TRUE;
}

BOOL EnableWindow(HWND wnd, BOOL enable) {
    Shared* s = Segment();
    if (!s) return FALSE;
    Txn t(*s);
    int slot = FindWindowSlot(t, HwndValue(wnd));
    if (slot < 0) return Fail(ERROR_INVALID_WINDOW_HANDLE);
    Window& w = s->windows[slot];
    // The return value tells whether the window was disabled before the call.
    BOOL wasDisabled = w.enabled ? FALSE : TRUE;
    w.enabled = enable ? 1 : 0;
    // Disabling a window in the middle of a press ends the press, so later moves and the release
    // find no target.
    if (!enable && s->touchTarget == w.hwnd) s->touchTarget = 0;
    return wasDisabled;
}

HWND SetFocus(HWND wnd) {
    Shared* s = Segment();
    if (!s) return nullptr;
    Txn t(*s);
    int qi = MyQueue(t, true);
    if (qi < 0) return nullptr;
    Queue& q = s->queues[qi];
    // The stored focus may name a window that is gone; it is then reported as no previous focus.
    std::uint32_t old = SlotOf(*s, q.focus) >= 0 ? q.focus : 0;
    if (!wnd) {
        q.focus = 0;
        return ToHwnd(old);
    }
    int slot = FindWindowSlot(t, HwndValue(wnd));
    if (slot < 0) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const Window& w = s->windows[slot];
    if (w.queue != qi) {  // the keyboard focus belongs to a window of the calling thread
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    q.focus = w.hwnd;
    return ToHwnd(old);
}

HWND GetFocus() {
    Shared* s = Segment();
    if (!s) return nullptr;
    Txn t(*s);
    int qi = MyQueue(t, false);
    if (qi < 0) return nullptr;
    std::uint32_t f = s->queues[qi].focus;
    return SlotOf(*s, f) >= 0 ? ToHwnd(f) : nullptr;
}

BOOL SetForegroundWindow(HWND wnd) {
    Shared* s = Segment();
    if (!s) return FALSE;
    std::uint32_t value = HwndValue(wnd);
    // The lowest bit of the handle value asks for all windows of the owning process to come
    // forward; it is masked off before the lookup.
    bool wholeProcess = value & 1;
    Txn t(*s);
    int slot = FindWindowSlot(t, value & ~1u);
    if (slot < 0) return Fail(ERROR_INVALID_WINDOW_HANDLE);
    // Activation goes to the top-level window that holds the given one.
    for (int depth = 0; s->windows[slot].child && depth < kMaxWindows; ++depth) {
        int p = SlotOf(*s, s->windows[slot].parent);
        if (p < 0) break;
        slot = p;
    }
    if (!wholeProcess) {
        Activate(t, slot);
        return TRUE;
    }
    // The process's windows come forward in their present order; its top one (a visible one when
    // it has any) becomes the foreground window.
    const std::uint32_t pid = s->windows[slot].pid;
    // Collected into a list first, because ZPlaceTop rewrites the order being walked.
    std::vector<int> mine;
    for (std::uint32_t i = 0; i < s->zcount; ++i)
        if (s->windows[s->z[i]].pid == pid) mine.push_back(s->z[i]);
    // Raised from the lowest up, so that the highest is placed last and ends on top. With X, A, B,
    // Y and A and B ours, B goes first (B, X, A, Y), then A (A, B, X, Y).
    for (auto it = mine.rbegin(); it != mine.rend(); ++it) ZPlaceTop(*s, *it);
    int target = -1;
    for (int c : mine) {
        if (s->windows[c].visible) {
            target = c;
            break;
        }
    }
    if (target < 0) target = mine.empty() ? slot : mine.front();
    SetForegroundLocked(t, s->windows[target].hwnd);
    return TRUE;
}

HWND GetForegroundWindow() {
    Shared* s = Segment();
    if (!s) return nullptr;
    Txn t(*s);
    // A dead owner found here is reaped, which hands the foreground on.
    for (int n = 0; n < kMaxQueues && s->foreground && FindWindowSlot(t, s->foreground) < 0; ++n) {
    }
    int slot = SlotOf(*s, s->foreground);
    return slot < 0 ? nullptr : ToHwnd(s->windows[slot].hwnd);
}

HWND GetActiveWindow() {
    Shared* s = Segment();
    if (!s) return nullptr;
    Txn t(*s);
    int slot = FindWindowSlot(t, s->foreground);
    if (slot < 0) return nullptr;
    const Window& w = s->windows[slot];
    // The foreground window counts as active just for the thread that owns it; other callers get
    // null.
    return w.pid == ThisPid() && w.tid == ThisTid() ? ToHwnd(w.hwnd) : nullptr;
}
