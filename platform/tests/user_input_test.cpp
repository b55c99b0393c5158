// Touches, key events and device-change broadcasts.
#include "user_test_env.h"

using namespace usertest;

namespace {

using InputTest = UserTest;

// Dispatches everything that is queued, then picks the messages from first to last, both included,
// out of the whole record. The record is not emptied, so a later call returns earlier matches
// again unless the caller clears g_seen in between.
std::vector<Seen> Taken(UINT first, UINT last) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    std::vector<Seen> out;
    for (const Seen& s : SeenCopy())
        if (s.msg >= first && s.msg <= last) out.push_back(s);
    return out;
}

}  // namespace

// Each case sets the visibility and enabled state of both windows anew, so no case depends on the
// one before. The top window covers x 100 to 300 and y 100 to 200: the point 150, 150 lies inside
// it, and 50, 50 hits only the window below.
TEST_F(InputTest, TouchGoesToTheTopVisibleEnabledWindow) {
    HWND bottom = MakeWindow(u"bottom");
    HWND top = MakeWindow(u"top", WS_EX_TOPMOST, RECT{100, 100, 300, 200});
    ASSERT_TRUE(bottom && top);
    ShowWindow(bottom, SW_SHOW);
    ShowWindow(top, SW_SHOW);
    struct Case {
        bool topVisible, topEnabled, bottomVisible;
        int x, y;
        HWND want;
        const char* what;
    };
    const Case cases[] = {
        {true, true, true, 150, 150, top, "the top window under the point"},
        {true, true, true, 50, 50, bottom, "outside the top window"},
        {false, true, true, 150, 150, bottom, "a hidden window gets no touch"},
        {true, false, true, 150, 150, bottom, "a disabled window gets no touch"},
        {false, true, false, 150, 150, nullptr, "nothing visible"},
    };
    for (const auto& c : cases) {
        // SW_SHOWNA makes the window visible without activating it, so setting up a case does not
        // move the foreground.
        ShowWindow(top, c.topVisible ? SW_SHOWNA : SW_HIDE);
        EnableWindow(top, c.topEnabled);
        ShowWindow(bottom, c.bottomVisible ? SW_SHOWNA : SW_HIDE);
        {
            std::lock_guard<std::mutex> g(g_seenLock);
            g_seen.clear();
        }
        // The return value tells whether some window took the touch. It is checked apart from the
        // delivered message, which names the window.
        EXPECT_EQ(c.want != nullptr, plat::PostTouch(WM_LBUTTONDOWN, c.x, c.y)) << c.what;
        // Ends the press, so that the next case starts with a fresh down and not in the middle of
        // this one.
        plat::PostTouch(WM_LBUTTONUP, c.x, c.y);
        auto got = Taken(WM_LBUTTONDOWN, WM_LBUTTONDOWN);
        if (!c.want) {
            EXPECT_TRUE(got.empty()) << c.what;
            // Nothing was delivered, so there is no first entry to look at.
            continue;
        }
        ASSERT_EQ(1u, got.size()) << c.what;
        EXPECT_EQ(c.want, got[0].hwnd) << c.what;
    }
}

// Once a window has taken the down, the move and the up go to it as well, even where the point
// lies over the other window. The up ends the press, so a second up has no receiver.
TEST_F(InputTest, MoveAndUpFollowTheDownWithWindowPoints) {
    HWND left = MakeWindow(u"left", 0, RECT{0, 0, 400, 480});
    HWND right = MakeWindow(u"right", 0, RECT{400, 0, 800, 480});
    ShowWindow(left, SW_SHOW);
    ShowWindow(right, SW_SHOW);
    EXPECT_FALSE(plat::PostTouch(WM_MOUSEMOVE, 10, 10)) << "a move without a down goes nowhere";
    ASSERT_TRUE(plat::PostTouch(WM_LBUTTONDOWN, 700, 300));
    ASSERT_TRUE(plat::PostTouch(WM_MOUSEMOVE, 350, 310));
    ASSERT_TRUE(plat::PostTouch(WM_LBUTTONUP, 10, 320));
    EXPECT_FALSE(plat::PostTouch(WM_LBUTTONUP, 10, 320));
    auto got = Taken(WM_MOUSEMOVE, WM_LBUTTONUP);
    ASSERT_EQ(3u, got.size());
    const UINT msgs[] = {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP};
    const WPARAM keys[] = {MK_LBUTTON, MK_LBUTTON, 0};
    // Points are relative to the window that took the down, whose left edge is at x = 400: 700
    // becomes 300, 350 becomes -50 and 10 becomes -390. Its top edge is at 0, so y does not
    // change.
    const int xs[] = {300, -50, -390}, ys[] = {300, 310, 320};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(right, got[i].hwnd) << i;
        EXPECT_EQ(msgs[i], got[i].msg) << i;
        EXPECT_EQ(keys[i], got[i].wp) << i;
        // The coordinate is a signed 16-bit half of lParam. Without the cast, -50 would read as
        // 65486.
        EXPECT_EQ(xs[i], static_cast<std::int16_t>(LOWORD(got[i].lp))) << i;
        EXPECT_EQ(ys[i], static_cast<std::int16_t>(HIWORD(got[i].lp))) << i;
    }
    EXPECT_EQ(right, GetForegroundWindow()) << "the touched window is activated";
}

TEST_F(InputTest, ATouchActivatesByClickAndAHiddenWindowLosesItsPress) {
    HWND left = MakeWindow(u"left", 0, RECT{0, 0, 400, 480});
    HWND right = MakeWindow(u"right", 0, RECT{400, 0, 800, 480});
    ShowWindow(left, SW_SHOW);
    ShowWindow(right, SW_SHOW);
    // Called only to dispatch the activations caused by the two shows; the result is not needed.
    // After that the record can be cleared and holds nothing but what the touch causes.
    Taken(WM_ACTIVATE, WM_ACTIVATE);
    {
        std::lock_guard<std::mutex> g(g_seenLock);
        g_seen.clear();
    }
    ASSERT_TRUE(plat::PostTouch(WM_LBUTTONDOWN, 100, 100));
    auto activations = Taken(WM_ACTIVATE, WM_ACTIVATE);
    // The right window was shown last and held the foreground, so touching the left one gives two
    // messages, first the deactivation and then the activation. WA_CLICKACTIVE sets it apart from
    // an activation by ShowWindow, which carries WA_ACTIVE.
    ASSERT_EQ(2u, activations.size());
    EXPECT_EQ(right, activations[0].hwnd);
    EXPECT_EQ(WPARAM{WA_INACTIVE}, activations[0].wp);
    EXPECT_EQ(left, activations[1].hwnd);
    EXPECT_EQ(WPARAM{WA_CLICKACTIVE}, activations[1].wp);
    // Hiding the window in the middle of a press drops the press, so the move and the up that
    // follow have nowhere to go.
    ShowWindow(left, SW_HIDE);
    EXPECT_FALSE(plat::PostTouch(WM_MOUSEMOVE, 120, 100));
    EXPECT_FALSE(plat::PostTouch(WM_LBUTTONUP, 120, 100));
}

TEST_F(InputTest, KeysGoToTheFocusWindowOfTheForegroundThread) {
    HWND a = MakeWindow(u"a");
    HWND b = MakeWindow(u"b");
    ShowWindow(a, SW_SHOW);
    ShowWindow(b, SW_SHOW);
    // The second window holds the foreground because it was shown last, while the focus goes to
    // the first. The two differ on purpose, so the receiver of a key shows which of them was
    // followed.
    SetFocus(a);
    EXPECT_EQ(a, GetFocus());
    keybd_event(VK_ESCAPE, 0, 0, 0);
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    SetFocus(nullptr);
    keybd_event(VK_RETURN, 0, 0, 0);
    auto got = Taken(WM_KEYDOWN, WM_KEYUP);
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(a, got[0].hwnd);
    EXPECT_EQ(WM_KEYDOWN, got[0].msg);
    EXPECT_EQ(VK_ESCAPE, got[0].wp);
    EXPECT_EQ(WM_KEYUP, got[1].msg);
    EXPECT_EQ(b, got[2].hwnd) << "without a focus window the foreground window takes the key";
    ShowWindow(a, SW_HIDE);
    ShowWindow(b, SW_HIDE);
    keybd_event(VK_RETURN, 0, 0, 0);
    // The record was not cleared, so it still holds the three earlier key messages. An unchanged
    // count means the last key reached no window.
    EXPECT_TRUE(Taken(WM_KEYDOWN, WM_KEYUP).size() == 3u) << "no foreground window, no key";
}

TEST_F(InputTest, DeviceChangeCarriesTheVolumeRecordAcrossProcesses) {
    HWND report = MakeWindow(u"report");
    HWND peerWnd = StartPeer("KAVROWIN", "Setting", report);
    ASSERT_NE(nullptr, peerWnd);
    // The result counts the windows reached, here the report window and the peer's.
    EXPECT_EQ(2, plat::BroadcastDeviceChange(DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME));
    // The device and type notes are read right after this wait, so it waits for the size note,
    // which must not arrive ahead of them.
    ASSERT_TRUE(Pump([] { return !Notes(peer::kDeviceSize).empty(); }));
    EXPECT_EQ(static_cast<LPARAM>(DBT_DEVICEARRIVAL), Notes(peer::kDevice).at(0).second);
    EXPECT_EQ(static_cast<LPARAM>(DBT_DEVTYP_VOLUME), Notes(peer::kDeviceType).at(0).second);
    EXPECT_EQ(static_cast<LPARAM>(sizeof(DEV_BROADCAST_VOLUME)), Notes(peer::kDeviceSize).at(0).second);

    // A post from a program's own record reaches the peer as a copy.
    DEV_BROADCAST_VOLUME v{};
    v.dbcv_size = sizeof v;
    // 7 is not DBT_DEVTYP_VOLUME, so when the peer reports it the value must have come from this
    // record and not from the broadcast before.
    v.dbcv_devicetype = 7;
    // The address of a local variable means nothing in another process, so the bytes of the record
    // have to travel with the message.
    ASSERT_TRUE(PostMessageW(peerWnd, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&v)));
    ASSERT_TRUE(Pump([] { return Notes(peer::kDeviceType).size() >= 2; }));
    EXPECT_EQ(7, Notes(peer::kDeviceType).at(1).second);
    EXPECT_EQ(static_cast<LPARAM>(DBT_DEVICEREMOVECOMPLETE), Notes(peer::kDevice).at(1).second);

    // Our own window got the broadcast too, pointing at a copy.
    bool ours = false;
    for (const Seen& s : SeenCopy())
        if (s.msg == WM_DEVICECHANGE && s.hwnd == report) ours = s.lp != 0;
    EXPECT_TRUE(ours);
}

// The record posted is only a header of 12 bytes, shorter than a volume record. The size field
// limits how much is copied, and the receiver still gets a block it can read as a full volume
// record, with the rest zero.
TEST_F(InputTest, ShortVolumeRecordIsCopiedOnlyAsFarAsItsSize) {
    HWND w = MakeWindow(u"w");
    DEV_BROADCAST_HDR hdr{sizeof(DEV_BROADCAST_HDR), DBT_DEVTYP_VOLUME, 0};
    ASSERT_TRUE(PostMessageW(w, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&hdr)));
    MSG m{};
    ASSERT_TRUE(PeekMessageW(&m, w, WM_DEVICECHANGE, WM_DEVICECHANGE, PM_REMOVE));
    ASSERT_NE(0, m.lParam);
    // A different address shows that the receiver was given a copy and not the sender's own
    // variable.
    EXPECT_NE(reinterpret_cast<LPARAM>(&hdr), m.lParam);
    const auto* got = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(m.lParam);
    EXPECT_EQ(sizeof(DEV_BROADCAST_HDR), got->dbcv_size);
    EXPECT_EQ(0u, got->dbcv_unitmask) << "nothing past the header was read";
}

TEST(UserMisc, ScreenMetricsAndTokens) {
    EXPECT_EQ(800, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(480, GetSystemMetrics(SM_CYSCREEN));
    // ShowCursor returns a running count, which FALSE lowers by one and TRUE raises by one.
    // Comparing with the first result avoids relying on the starting count.
    int base = ShowCursor(FALSE);
    EXPECT_EQ(base + 1, ShowCursor(TRUE));
    EXPECT_NE(nullptr, GetStockObject(BLACK_BRUSH));
    EXPECT_NE(nullptr, LoadIconW(nullptr, MAKEINTRESOURCE(101)));
}
