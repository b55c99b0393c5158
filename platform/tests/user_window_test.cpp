// Window table: creation and destruction, finding windows across processes, the window order.
#include <algorithm>

#include "user_test_env.h"

using namespace usertest;

namespace {

// Checks the window table from creation to destruction, along with lookup across processes,
// stacking order and placement. Enumerated and ByGetWindow read the top-level order from top to
// bottom by two separate routes, so the order test can hold both against one expected list. The
// two window procedures below share the call counters, which each test sets to zero before
// creating its window. Exact comparisons of the order rely on the fixture destroying its windows
// after each test.
std::vector<HWND> Enumerated() {
    std::vector<HWND> out;
    EnumWindows(
        [](HWND h, LPARAM p) {
            // The LPARAM carries the address of the vector, and returning TRUE keeps the
            // enumeration going.
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

std::vector<HWND> ByGetWindow(HWND any) {
    std::vector<HWND> out;
    // Starting from the first sibling makes the result the same whichever top-level window is
    // given. The cap of 300 ends the walk even if the links form a loop.
    for (HWND h = GetWindow(any, GW_HWNDFIRST); h && out.size() < 300; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
    return out;
}

using WindowTest = UserTest;

int g_createCalls = 0, g_destroyCalls = 0;
LRESULT RefusingProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    // The comma operator counts the call and then returns -1, the answer to WM_CREATE that makes
    // CreateWindowExW fail.
    if (m == WM_CREATE) return ++g_createCalls, -1;
    return DefWindowProcW(h, m, wp, lp);
}
LRESULT CountingProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_CREATE) ++g_createCalls;
    if (m == WM_DESTROY) ++g_destroyCalls;
    return DefWindowProcW(h, m, wp, lp);
}

}  // namespace

TEST_F(WindowTest, CreationSendsCreateAndDestructionSendsDestroy) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = u"Counting";
    ASSERT_NE(0, RegisterClassW(&wc));
    EXPECT_EQ(0, RegisterClassW(&wc));
    EXPECT_EQ(ERROR_CLASS_ALREADY_EXISTS, GetLastError());
    g_createCalls = g_destroyCalls = 0;
    // Registered as "Counting" and found as "COUNTING": class names match without regard to case.
    HWND h = CreateWindowExW(0, u"COUNTING", u"c", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(1, g_createCalls);
    auto v = Value(h);
    EXPECT_EQ(0u, v & 1) << "window handles are even";
    EXPECT_LT(v, 0x80000000u);
    EXPECT_TRUE(DestroyWindow(h));
    EXPECT_EQ(1, g_destroyCalls);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(DestroyWindow(h));
    // A new window never takes the old handle, though it may take the old slot.
    HWND again = MakeWindow(u"again");
    EXPECT_NE(h, again);
    EXPECT_FALSE(IsWindow(h));
    // Works because the only window of this class is already destroyed; the window made just above
    // has the fixture's class.
    EXPECT_TRUE(UnregisterClassW(u"counting", nullptr));
    EXPECT_EQ(nullptr, CreateWindowExW(0, u"Counting", u"c", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(ERROR_CLASS_DOES_NOT_EXIST, GetLastError());
}

TEST_F(WindowTest, CreateFailsWhenTheProcedureRefuses) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RefusingProc;
    wc.lpszClassName = u"Refusing";
    ASSERT_NE(0, RegisterClassW(&wc));
    g_createCalls = 0;
    EXPECT_EQ(nullptr, CreateWindowExW(0, u"Refusing", u"r", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(1, g_createCalls);
    // The refused window must leave no entry behind that a search could find.
    EXPECT_EQ(nullptr, FindWindowW(u"Refusing", nullptr));
}

TEST_F(WindowTest, PropertiesAndTextsAreReadBackBounded) {
    HWND h = MakeWindow(u"Setting", 0, RECT{10, 20, 110, 70});
    ASSERT_NE(nullptr, h);
    WCHAR buf[16];
    EXPECT_EQ(7, GetWindowTextW(h, buf, 16));
    EXPECT_EQ(std::u16string(u"Setting"), buf);
    // Room for 4 units means three letters and the terminator, and the result counts only the
    // letters.
    EXPECT_EQ(3, GetWindowTextW(h, buf, 4)) << "truncated to the buffer with its terminator";
    EXPECT_EQ(std::u16string(u"Set"), buf);
    EXPECT_EQ(14, GetClassNameW(h, buf, 16));
    RECT r{};
    EXPECT_TRUE(GetWindowRect(h, &r));
    EXPECT_EQ(10, r.left);
    // MakeWindow turns the RECT into a size of 100 by 50, so the bottom edge comes back as 20 + 50
    // = 70.
    EXPECT_EQ(70, r.bottom);
    DWORD pid = 0;
    // Windows belong to a thread, identified here by its kernel thread id, with the process id
    // returned separately.
    EXPECT_EQ(static_cast<DWORD>(gettid()), GetWindowThreadProcessId(h, &pid));
    EXPECT_EQ(static_cast<DWORD>(getpid()), pid);
    EXPECT_TRUE(IsWindowEnabled(h));
    EXPECT_FALSE(IsWindowVisible(h));
    HWND child = CreateWindowExW(0, u"UserTestReport", u"kid", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, h, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(h, GetParent(child));
    EXPECT_EQ(child, GetWindow(h, GW_CHILD));
    EXPECT_FALSE(IsWindowVisible(child)) << "its parent is hidden";
    EXPECT_TRUE(GetWindowRect(child, &r));
    // A child is placed relative to its parent but reported in screen coordinates: 10 + 5 = 15
    // across and 20 + 5 = 25 down.
    EXPECT_EQ(15, r.left);
    EXPECT_EQ(25, r.top);
    EXPECT_EQ((std::vector<HWND>{h}), Enumerated()) << "only top-level windows are enumerated";
    // The fixture still lists this window and destroys it again at the end, which merely returns
    // FALSE.
    DestroyWindow(h);
    EXPECT_FALSE(IsWindow(child)) << "children go with their parent";
}

TEST_F(WindowTest, FindsWindowsOfAnotherProcessByClassAndTitle) {
    // The peer announces its window by a message to this one, so it has to exist before StartPeer.
    HWND report = MakeWindow(u"report");
    pid_t pid = 0;
    HWND tuner = StartPeer("KAVROWIN", "Tuner", report, &pid);
    ASSERT_NE(nullptr, tuner);
    struct Case {
        const char16_t* cls;
        const char16_t* title;
        HWND want;
    };
    // A null class or title matches anything, case is ignored, and when both are given both must
    // match.
    const Case cases[] = {
        {u"KAVROWIN", u"Tuner", tuner}, {u"kavrowin", u"TUNER", tuner},     {nullptr, u"Tuner", tuner},
        {u"KAVROWIN", nullptr, tuner},  {u"KAVROWIN", u"Setting", nullptr}, {u"Other", u"Tuner", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.want, FindWindowW(c.cls, c.title))
            << (c.cls ? plat::ToUtf8(c.cls) : "-") << " / " << (c.title ? plat::ToUtf8(c.title) : "-");
    DWORD owner = 0;
    GetWindowThreadProcessId(tuner, &owner);
    EXPECT_EQ(static_cast<DWORD>(pid), owner);
    auto listed = Enumerated();
    EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(), tuner));

    // SIGKILL gives the peer no chance to destroy its window, and KillPeer waits for its end. The
    // lookups after it therefore show that the table itself drops the windows of a dead process.
    KillPeer(pid);
    EXPECT_EQ(nullptr, FindWindowW(u"KAVROWIN", u"Tuner")) << "a dead process's window is gone";
    listed = Enumerated();
    EXPECT_EQ(listed.end(), std::find(listed.begin(), listed.end(), tuner));
    EXPECT_FALSE(IsWindow(tuner));
}

TEST_F(WindowTest, TopMostWindowsStayAboveTheOthers) {
    HWND a = MakeWindow(u"a");
    HWND b = MakeWindow(u"b", WS_EX_TOPMOST);
    HWND c = MakeWindow(u"c");
    ASSERT_TRUE(a && b && c);
    // Created in the order a, b, c: b is top-most and leads, and c goes above a, the older plain
    // window.
    EXPECT_EQ((std::vector<HWND>{b, c, a}), Enumerated()) << "a new plain window goes below the top-most one";
    struct Step {
        HWND wnd;
        HWND after;
        std::vector<HWND> order;
        const char* what;
    };
    // Each step starts from the order the previous one left, so steps cannot be moved or dropped
    // alone. For example b, c, a becomes c, a, b when b goes to the bottom; b loses top-most
    // there, which is why HWND_TOP then lifts it as a plain window.
    const Step steps[] = {
        {a, HWND_TOPMOST, {a, b, c}, "a becomes top-most"},
        {a, HWND_NOTOPMOST, {b, a, c}, "a goes to the top of the plain windows"},
        {c, HWND_NOTOPMOST, {b, a, c}, "a plain window is not moved by not-top-most"},
        {c, HWND_TOP, {b, c, a}, "top of its band"},
        {b, HWND_BOTTOM, {c, a, b}, "the bottom loses top-most"},
        {b, HWND_TOP, {b, c, a}, "b is plain now: top of all, as no window is top-most"},
        {c, a, {b, a, c}, "after a window"},
    };
    for (const auto& s : steps) {
        // The zero position and size are ignored because of the two flags; only the order changes.
        EXPECT_TRUE(SetWindowPos(s.wnd, s.after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE)) << s.what;
        EXPECT_EQ(s.order, Enumerated()) << s.what;
        EXPECT_EQ(s.order, ByGetWindow(a)) << s.what;
    }
    auto list = plat::ListWindows();
    ASSERT_EQ(3u, list.size());
    // The front window is b, which has been plain since it was sent to the bottom.
    EXPECT_FALSE(list[0].topmost);
    SetWindowPos(c, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    list = plat::ListWindows();
    EXPECT_EQ(c, list[0].hwnd);
    EXPECT_TRUE(list[0].topmost);
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(c, Enumerated().front()) << "a plain window raised stays below the top-most one";
}

TEST_F(WindowTest, PlacementMovesAndSizesUnlessTold) {
    HWND a = MakeWindow(u"a", 0, RECT{0, 0, 100, 50});
    ASSERT_NE(nullptr, a);
    RECT r{};
    // In Win32 a null second argument is HWND_TOP, so SWP_NOZORDER is what leaves the order alone.
    // The zero size is ignored too: 10 + 100 = 110 and 20 + 50 = 70.
    SetWindowPos(a, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(a, &r);
    EXPECT_EQ((std::vector<LONG>{10, 20, 110, 70}), (std::vector<LONG>{r.left, r.top, r.right, r.bottom}));
    // Now the 99, 99 is ignored and the size counts: 10 + 800 = 810 and 20 + 480 = 500.
    SetWindowPos(a, nullptr, 99, 99, 800, 480, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(a, &r);
    EXPECT_EQ((std::vector<LONG>{10, 20, 810, 500}), (std::vector<LONG>{r.left, r.top, r.right, r.bottom}));
}
