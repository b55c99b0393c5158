// Window classes, creation and destruction, and the read-only questions about windows.
#include <map>
#include <mutex>
#include <unordered_map>

#include "user_shared.h"

using namespace plat::user;

namespace plat::user {
namespace {

// Joins two stores: a per-process table of classes and window procedures, and the window records
// in the shared segment. CreateWindowExW finds the class procedure here, fills a shared slot under
// the segment lock, and then stores the procedure under the new handle. Window procedures and
// enumeration callbacks run after that lock is released, so they can call back into these
// functions. DestroyWindow collects the window and its children, sends them WM_DESTROY and then
// drops the records. Single-window queries mostly run a small lambda through WithWindow, while
// searches and enumeration walk the z-order.
struct LocalTables {
    std::mutex lock;
    std::map<std::u16string, WNDPROC> classes;  // upper-cased name
    // Keyed by handle value. The procedure is copied here at creation, so a window does not depend
    // on its class entry afterwards.
    std::unordered_map<std::uint32_t, WNDPROC> procs;
    ATOM nextAtom = 0xC000;
};

LocalTables& Local() {
    static LocalTables* t = new LocalTables;  // used by thread-exit code, so never destroyed
    return *t;
}

// Returns FALSE so that a caller can set the error and leave in one statement; RegisterClassW
// casts it to the zero atom.
BOOL Fail(DWORD err) {
    SetLastError(err);
    return FALSE;
}

HWND FailWnd(DWORD err) {
    SetLastError(err);
    return nullptr;
}

}  // namespace

WNDPROC LocalProc(std::uint32_t hwnd) {
    auto& t = Local();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.procs.find(hwnd);
    return it == t.procs.end() ? nullptr : it->second;
}

void SetLocalProc(std::uint32_t hwnd, WNDPROC proc) {
    auto& t = Local();
    std::lock_guard<std::mutex> g(t.lock);
    t.procs[hwnd] = proc;
}

void ForgetLocalProc(std::uint32_t hwnd) {
    auto& t = Local();
    std::lock_guard<std::mutex> g(t.lock);
    t.procs.erase(hwnd);
}

// LocalProc releases the table lock before the call, so the procedure may register classes or
// create windows itself. A handle with no procedure in this process yields 0.
LRESULT CallProc(std::uint32_t hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    WNDPROC proc = LocalProc(hwnd);
    return proc ? proc(ToHwnd(hwnd), msg, wp, lp) : 0;
}

}  // namespace plat::user

ATOM RegisterClassW(const WNDCLASSW* cls) {
    if (!cls || !cls->lpszClassName || !cls->lpfnWndProc || !*cls->lpszClassName)
        return static_cast<ATOM>(Fail(ERROR_INVALID_PARAMETER));
    // The name has to fit Window::cls with its terminator, so 63 units is the longest accepted.
    if (BoundedLen(cls->lpszClassName, kNameLen) >= static_cast<std::size_t>(kNameLen))
        return static_cast<ATOM>(Fail(ERROR_INVALID_PARAMETER));
    auto& t = Local();
    std::lock_guard<std::mutex> g(t.lock);
    // emplace leaves an existing entry alone: a second registration under the same name, ASCII
    // case ignored, fails and the first procedure stays.
    auto [it, added] = t.classes.emplace(plat::AsciiUppercase(cls->lpszClassName), cls->lpfnWndProc);
    if (!added) return static_cast<ATOM>(Fail(ERROR_CLASS_ALREADY_EXISTS));
    // The counter stops at 0xFFFF instead of wrapping to 0, which callers would read as failure.
    // Registrations after that point get 0xFFFE.
    return t.nextAtom == 0xFFFF ? 0xFFFE : t.nextAtom++;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    if (!className) return Fail(ERROR_INVALID_PARAMETER);
    auto& t = Local();
    std::lock_guard<std::mutex> g(t.lock);
    // Windows made from the class keep their procedure.
    return t.classes.erase(plat::AsciiUppercase(View(className, kNameLen))) ? TRUE : Fail(ERROR_CLASS_DOES_NOT_EXIST);
}

namespace {

WNDPROC ClassProc(LPCWSTR className) {
    auto& t = Local();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.classes.find(plat::AsciiUppercase(View(className, kNameLen)));
    return it == t.classes.end() ? nullptr : it->second;
}

// Searches in a ring from nextWindow, which puts off reuse of a slot just freed. With nextWindow
// at 255 and slot 255 taken, the next try is (255 + 1) % 256 = 0. The slot is not marked here, so
// the caller must set `used` before it gives up the lock.
int AllocWindowSlot(Shared& s) {
    for (int n = 0; n < kMaxWindows; ++n) {
        int i = static_cast<int>((s.nextWindow + static_cast<std::uint32_t>(n)) % kMaxWindows);
        if (s.windows[i].used) continue;
        s.nextWindow = static_cast<std::uint32_t>(i + 1) % kMaxWindows;
        return i;
    }
    return -1;
}

}  // namespace

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width, int height,
                     HWND parent, HMENU, HINSTANCE, LPVOID) {
    if (!className) return FailWnd(ERROR_INVALID_PARAMETER);
    WNDPROC proc = ClassProc(className);
    if (!proc) return FailWnd(ERROR_CLASS_DOES_NOT_EXIST);
    Shared* s = Segment();
    if (!s) return FailWnd(ERROR_NOT_ENOUGH_MEMORY);
    std::uint32_t hwnd = 0;
    {
        Txn t(*s);
        std::uint32_t parentValue = HwndValue(parent);
        if (parentValue && FindWindowSlot(t, parentValue) < 0) return FailWnd(ERROR_INVALID_WINDOW_HANDLE);
        int qi = MyQueue(t, true);
        int slot = qi < 0 ? -1 : AllocWindowSlot(*s);
        // A full table may still hold windows of threads that ended. Reaping frees their slots,
        // and the search runs once more.
        if (slot < 0) {
            ReapDead(t);
            slot = qi < 0 ? -1 : AllocWindowSlot(*s);
        }
        if (slot < 0) return FailWnd(ERROR_NOT_ENOUGH_MEMORY);
        Window& w = s->windows[slot];
        // Read the old generation before the record is cleared, or the new handle could equal a
        // stale one. It wraps from 0x3FFFF to 0, which becomes 1. Slot 3 with generation 1 gives
        // 0x10000000 + 0x200 + 6 = 0x10000206.
        std::uint32_t gen = (w.gen + 1) & kGenMask;
        w = Window{};
        w.gen = gen ? gen : 1;
        w.hwnd = EncodeHwnd(slot, w.gen);
        w.used = 1;
        w.queue = qi;
        w.pid = ThisPid();
        w.tid = ThisTid();
        w.parent = parentValue;
        w.style = style;
        w.exStyle = exStyle;
        // A parent without WS_CHILD makes this a top-level window whose `parent` is its owner,
        // which is what GW_OWNER reports.
        w.child = parentValue && (style & WS_CHILD) ? 1 : 0;
        // Starts hidden even with WS_VISIBLE; ShowWindow is called below, once WM_CREATE has
        // succeeded.
        w.visible = 0;
        w.enabled = (style & WS_DISABLED) ? 0 : 1;
        w.topmost = !w.child && (exStyle & WS_EX_TOPMOST) ? 1 : 0;
        w.rect = RECT{x, y, x + width, y + height};
        CopyName(w.cls, kNameLen, className);
        CopyName(w.title, kNameLen, title);
        // Needs `topmost` set already, because that decides the band the window is placed in.
        // Children are not in the z-order.
        if (!w.child) ZPlaceTop(*s, slot);
        hwnd = w.hwnd;
    }
    // Must come before WM_CREATE: if that fails, DestroyWindow finds the procedure through
    // CallProc to deliver WM_DESTROY.
    SetLocalProc(hwnd, proc);
    if (proc(ToHwnd(hwnd), WM_CREATE, 0, 0) == -1) {
        DestroyWindow(ToHwnd(hwnd));
        return FailWnd(ERROR_GEN_FAILURE);
    }
    if (style & WS_VISIBLE) ShowWindow(ToHwnd(hwnd), SW_SHOW);
    return ToHwnd(hwnd);
}

BOOL DestroyWindow(HWND wnd) {
    Shared* s = Segment();
    if (!s) return Fail(ERROR_INVALID_WINDOW_HANDLE);
    std::uint32_t hwnd = HwndValue(wnd);
    std::vector<std::uint32_t> doomed;  // the window, then its children
    {
        Txn t(*s);
        int slot = FindWindowSlot(t, hwnd);
        if (slot < 0) return Fail(ERROR_INVALID_WINDOW_HANDLE);
        // Only the creating thread may destroy a window; the process is compared as well as the
        // thread id.
        if (s->windows[slot].tid != ThisTid() || s->windows[slot].pid != ThisPid()) return Fail(ERROR_ACCESS_DENIED);
        doomed.push_back(hwnd);
        // The list grows while it is walked, so grandchildren are found too: A, its child B, then
        // B's child C. An index is used because push_back may move the elements. Owned top-level
        // windows are not collected.
        for (std::size_t k = 0; k < doomed.size(); ++k)
            for (const Window& c : s->windows)
                if (c.used && c.child && c.parent == doomed[k]) doomed.push_back(c.hwnd);
    }
    // Runs unlocked and parent first, with the records still in the table, so the procedures can
    // still query these windows.
    for (std::uint32_t h : doomed) CallProc(h, WM_DESTROY, 0, 0);
    Txn t(*s);
    // Looked up again because a WM_DESTROY handler may have changed the table since the lock was
    // released.
    int slot = SlotOf(*s, hwnd);
    if (slot >= 0) DropWindowLocked(t, slot);
    return TRUE;
}

namespace {

// Runs `fn` on the live window's record under the lock; `fallback` when there is none.
template <class Fn, class R>
R WithWindow(HWND wnd, R fallback, Fn fn) {
    Shared* s = Segment();
    if (!s) return fallback;
    Txn t(*s);
    int slot = FindWindowSlot(t, HwndValue(wnd));
    if (slot < 0) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return fallback;
    }
    // The lock stays held while `fn` runs, so the record cannot change under it.
    return fn(t, s->windows[slot]);
}

// Returns the units copied without the terminator. With max 5, "Window" is cut to "Wind" and the
// result is 4.
int CopyText(const char16_t* src, LPWSTR buffer, int max) {
    if (!buffer || max <= 0) return 0;
    std::size_t n = BoundedLen(src, kNameLen);
    if (n > static_cast<std::size_t>(max - 1)) n = static_cast<std::size_t>(max - 1);
    std::copy(src, src + n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}

}  // namespace

BOOL IsWindow(HWND wnd) {
    return WithWindow(wnd, FALSE, [](Txn&, Window&) { return TRUE; });
}

BOOL IsWindowEnabled(HWND wnd) {
    return WithWindow(wnd, FALSE, [](Txn&, Window& w) { return w.enabled ? TRUE : FALSE; });
}

BOOL IsWindowVisible(HWND wnd) {
    return WithWindow(wnd, FALSE, [](Txn& t, Window& w) {
        // A child shows only while every window above it does.
        const Window* c = &w;
        while (c && c->visible) {
            if (!c->child) return TRUE;
            // A parent that is gone ends the walk, and the child counts as hidden.
            int p = SlotOf(t.s(), c->parent);
            c = p < 0 ? nullptr : &t.s().windows[p];
        }
        return FALSE;
    });
}

BOOL UpdateWindow(HWND wnd) { return IsWindow(wnd); }

BOOL GetWindowRect(HWND wnd, RECT* rect) {
    if (!rect) return Fail(ERROR_INVALID_PARAMETER);
    return WithWindow(wnd, FALSE, [rect](Txn& t, Window& w) {
        RECT r = w.rect;
        const Window* c = &w;
        // Adds each ancestor's origin: a child at (10,20)-(110,70) in a parent at (100,200) gives
        // (110,220)-(210,270). The depth limit ends the walk even if the parent links formed a
        // loop.
        for (int depth = 0; c->child && depth < kMaxWindows; ++depth) {
            int p = SlotOf(t.s(), c->parent);
            if (p < 0) break;
            c = &t.s().windows[p];
            r.left += c->rect.left;
            r.right += c->rect.left;
            r.top += c->rect.top;
            r.bottom += c->rect.top;
        }
        *rect = r;
        return TRUE;
    });
}

HWND GetParent(HWND wnd) {
    return WithWindow(wnd, HWND{},
                      [](Txn& t, Window& w) { return SlotOf(t.s(), w.parent) >= 0 ? ToHwnd(w.parent) : HWND{}; });
}

int GetWindowTextW(HWND wnd, LPWSTR buffer, int max) {
    return WithWindow(wnd, 0, [buffer, max](Txn&, Window& w) { return CopyText(w.title, buffer, max); });
}

int GetClassNameW(HWND wnd, LPWSTR buffer, int max) {
    return WithWindow(wnd, 0, [buffer, max](Txn&, Window& w) { return CopyText(w.cls, buffer, max); });
}

DWORD GetWindowThreadProcessId(HWND wnd, LPDWORD processId) {
    if (processId) *processId = 0;
    return WithWindow(wnd, DWORD{0}, [processId](Txn&, Window& w) {
        if (processId) *processId = w.pid;
        return static_cast<DWORD>(w.tid);
    });
}

HWND FindWindowW(LPCWSTR className, LPCWSTR title) {
    Shared* s = Segment();
    if (!s) return nullptr;
    Txn t(*s);
    // Reaping first keeps windows of ended threads out of the result. The walk then goes from the
    // top, so the highest match wins; a null class or title matches anything.
    ReapDead(t);
    for (std::uint32_t i = 0; i < s->zcount; ++i) {
        const Window& w = s->windows[s->z[i]];
        if (className && !plat::AsciiEqualNoCase(View(w.cls, kNameLen), View(className, kNameLen))) continue;
        if (title && !plat::AsciiEqualNoCase(View(w.title, kNameLen), View(title, kNameLen))) continue;
        return ToHwnd(w.hwnd);
    }
    return nullptr;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
    if (!proc) return Fail(ERROR_INVALID_PARAMETER);
    Shared* s = Segment();
    if (!s) return FALSE;
    // The handles are copied so that `proc` runs without the lock. A window destroyed by an
    // earlier callback is skipped by the IsWindow test.
    std::vector<std::uint32_t> order;
    {
        Txn t(*s);
        ReapDead(t);
        for (std::uint32_t i = 0; i < s->zcount; ++i) order.push_back(s->windows[s->z[i]].hwnd);
    }
    for (std::uint32_t h : order) {
        if (!IsWindow(ToHwnd(h))) continue;
        if (!proc(ToHwnd(h), param)) break;
    }
    return TRUE;
}

HWND GetWindow(HWND wnd, UINT cmd) {
    return WithWindow(wnd, HWND{}, [cmd](Txn& t, Window& w) -> HWND {
        Shared& s = t.s();
        int slot = SlotOf(s, w.hwnd);
        switch (cmd) {
            case GW_HWNDFIRST: return s.zcount ? ToHwnd(s.windows[s.z[0]].hwnd) : HWND{};
            case GW_HWNDLAST: return s.zcount ? ToHwnd(s.windows[s.z[s.zcount - 1]].hwnd) : HWND{};
            case GW_HWNDNEXT:
            case GW_HWNDPREV: {
                // Index 0 is the top, so GW_HWNDNEXT moves down. A child has no index and gets
                // null.
                int at = ZIndex(s, slot);
                if (at < 0) return HWND{};
                int to = cmd == GW_HWNDNEXT ? at + 1 : at - 1;
                return to >= 0 && to < static_cast<int>(s.zcount) ? ToHwnd(s.windows[s.z[to]].hwnd) : HWND{};
            }
            case GW_OWNER: return !w.child && SlotOf(s, w.parent) >= 0 ? ToHwnd(w.parent) : HWND{};
            case GW_CHILD:
                // Children have no z-order, so the one in the lowest slot is returned.
                for (const Window& c : s.windows)
                    if (c.used && c.child && c.parent == w.hwnd) return ToHwnd(c.hwnd);
                return HWND{};
            default: SetLastError(ERROR_INVALID_PARAMETER); return HWND{};
        }
    });
}
