/*
 * Tests the program frame from its small helpers up to whole WinMain runs. The hooks defined here
 * write their calls into g_calls, and the Frame fixture points g_pAppFrame at its own hook table,
 * which a test switches to another program with Use. Many tests call AppWndProc directly with a
 * null window; the later ones create real events, mappings and windows. The fixture resets only
 * the recorded calls, the counter, the busy flag, the last point and the hook pointer, so a test
 * must put back whatever else it changes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "framework/app_frame.h"
#include "framework/records.h"

namespace {

// Filled without a lock, so only hooks on the test's own thread may record; CommThreadHook signals
// an event instead.
std::vector<std::string> g_calls;
DWORD g_counter = 0;
DWORD g_busy = 0;
POINT g_lastPoint = {-1, -1};
WPARAM g_lastKeys = 0;
LPARAM g_lastTimerParam = 0;

void Record(const std::string& what) { g_calls.push_back(what); }
// The name carries the counter's value at the call, which shows whether the frame counted the pass
// before or after UiMain: "UiMain@1" means before, starting from 0.
void UiMainHook() { Record("UiMain@" + std::to_string(g_counter)); }
void PendingHook() { Record("RunPendingAction"); }
void TouchHook(const char* name, WPARAM keys, POINT* pt) {
    Record(name);
    g_lastKeys = keys;
    g_lastPoint = *pt;
    pt->x = -5;  // the hook gets a copy: the frame's point stays
}
void DownHook(WPARAM k, POINT* p) { TouchHook("down", k, p); }
void UpHook(WPARAM k, POINT* p) { TouchHook("up", k, p); }
void MoveHook(WPARAM k, POINT* p) { TouchHook("move", k, p); }
void TimerHook(WPARAM id, LPARAM param) {
    Record("timer" + std::to_string(id));
    g_lastTimerParam = param;
}
void DestroyHook() { Record("destroy"); }

// The same hooks are filled in for every program, so when one is not called it is the frame's
// choice and not a null pointer. PlaformInit, AppCommThread and RedrawFlag stay null until a test
// sets them.
AppFrameHooks Hooks(BYTE appIndex) {
    AppFrameHooks h{};
    h.AppIndex = appIndex;
    h.UiMain = UiMainHook;
    h.OnTouchDown = DownHook;
    h.OnTouchUp = UpHook;
    h.OnTouchMove = MoveHook;
    h.OnTimer = TimerHook;
    h.RunPendingAction = PendingHook;
    h.OnDestroy = DestroyHook;
    h.LoopCounter = &g_counter;
    h.BusyFlag = &g_busy;
    return h;
}

class Frame : public ::testing::Test {
protected:
    void Use(BYTE appIndex) {
        m_hooks = Hooks(appIndex);
        // The frame now points into this fixture object, so TearDown has to point it back to the
        // constant table before the object goes away.
        g_pAppFrame = &m_hooks;
    }
    void SetUp() override {
        g_calls.clear();
        g_counter = 0;
        g_busy = 0;
        g_lastPoint = {-1, -1};
        Use(APP_SETTING);
    }
    void TearDown() override { g_pAppFrame = &g_AppFrameHooks; }
    AppFrameHooks m_hooks{};
};

}  // namespace

// The program under test: the frame needs one, as every program supplies.
const AppFrameHooks g_AppFrameHooks = Hooks(APP_SETTING);

namespace {

// Leading blanks and a "0x" are skipped and reading stops at the first character that is no
// hexadecimal digit, so "12 34" gives 0x12. Seventeen digits do not fit 64 bits and give 0,
// neither a wrapped value nor the largest one.
TEST(FrameCommandLine, ImageAddressIsOneHexadecimalNumber) {
    struct Case {
        const char16_t* line;
        std::uintptr_t addr;
    };
    const Case cases[] = {
        {nullptr, 0},
        {u"", 0},
        {u"7e8000000000", 0x7e8000000000},
        {u"7E8000400000", 0x7e8000400000},
        {u"  1A2b", 0x1a2b},
        {u"0x10", 0x10},
        {u"0xg", 0},
        {u"zz", 0},
        {u"12 34", 0x12},
        {u"7e8000000000\r\n", 0x7e8000000000},
        {u"ffffffffffffffff", UINTPTR_MAX},
        {u"1ffffffffffffffff", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.addr, ParseImgMapFileAddr(c.line)) << (c.line ? std::string(c.line, c.line + 1) : "null");
    }
}

TEST(FrameProfiles, OneRowPerScreenProgram) {
    struct Case {
        BYTE index;
        const char16_t* name;
        DWORD flags;
        InitOkSetter initOk;
    };
    const Case cases[] = {
        {APP_SETTING, u"Setting", FRAME_CARD_EVENTS | FRAME_CARD_SEARCH_AT_START, INITOK_BY_PLAFORMINIT},
        {APP_TUNER, u"Tuner", FRAME_COUNT_PASSES, INITOK_BY_PLAFORMINIT},
        {APP_BLUETOOTH, u"Bluetooth", FRAME_INITOK_ON_ACTIVATE | FRAME_TIMER_THEN_DEFAULT | FRAME_MODULE_LINK,
         INITOK_BY_ACTIVATION},
        {APP_VISTREL, u"Vistrel", FRAME_PLAYER_LOOP | FRAME_TIMER_RESULT0 | FRAME_NAV_EVENTS, INITOK_BY_PLAFORMINIT},
        {APP_DEMO, u"Demo", FRAME_CARD_EVENTS | FRAME_INITOK_IN_APPCOMM | FRAME_DESTROY_HOOK, INITOK_BY_APPCOMM},
    };
    // Checking the count as well makes a new row fail here until it is added to the cases.
    EXPECT_EQ(5u, g_AppFrameProfileCount);
    for (const auto& c : cases) {
        const AppFrameProfile* p = FindAppFrameProfile(c.index);
        ASSERT_NE(nullptr, p) << int(c.index);
        EXPECT_EQ(std::u16string(c.name), std::u16string(p->Name));
        EXPECT_EQ(c.flags, p->Flags) << int(c.index);
        EXPECT_EQ(c.initOk, p->InitOkBy) << int(c.index);
        EXPECT_EQ(c.index == APP_VISTREL ? 2u : 0u, p->PassSleepMs) << int(c.index);
    }
    EXPECT_EQ(nullptr, FindAppFrameProfile(APP_NAVI));
    EXPECT_EQ(nullptr, FindAppFrameProfile(APP_NONE));
}

// A pass that waited on the frame tick (a show) goes straight on; one that drew nothing waits
// for a message for the rest of about a frame.
TEST(FrameLoop, AnIdlePassWaitsOnlyForWhatIsLeftOfAFrame) {
    // Each pair is the time a pass took and the wait expected after it. Times beyond the limit
    // must give 0, not an unsigned number that wrapped below zero.
    const DWORD cases[][2] = {
        {0, FRAME_IDLE_WAIT_MS}, {5, FRAME_IDLE_WAIT_MS - 5}, {FRAME_IDLE_WAIT_MS, 0}, {17, 0}, {400, 0}};
    for (const auto& c : cases) EXPECT_EQ(c[1], FrameIdleWaitMs(c[0])) << c[0] << " ms";
}

TEST_F(Frame, PassOfEachProgram) {
    struct Case {
        BYTE app;
        DWORD busy;
        std::vector<std::string> calls;
        DWORD counter;
    };
    // RunPendingAction is set in every hook table, yet only the Vistrel pass calls it, and after
    // UiMain.
    const Case cases[] = {
        {APP_SETTING, 0, {"UiMain@0"}, 0}, {APP_TUNER, 0, {"UiMain@1"}, 1},  // counted before UiMain
        {APP_DEMO, 0, {"UiMain@0"}, 0},    {APP_VISTREL, 0, {"UiMain@1", "RunPendingAction"}, 1},
        {APP_VISTREL, 1, {}, 0},  // busy: nothing runs and the pass is not counted
    };
    for (const auto& c : cases) {
        Use(c.app);
        g_calls.clear();
        // The counter would otherwise carry over from the case before and change the recorded
        // names.
        g_counter = 0;
        g_busy = c.busy;
        RunFramePass(FindAppFrameProfile(c.app), &m_hooks);
        EXPECT_EQ(c.calls, g_calls) << int(c.app);
        EXPECT_EQ(c.counter, g_counter) << int(c.app);
    }
}

TEST_F(Frame, ActivationWords) {
    struct Case {
        WPARAM word;
        BOOL active;
    };
    // The word 3 follows an active one, so the case shows that an unknown word clears the state
    // and does not just leave it as it was.
    const Case cases[] = {{WA_ACTIVE, 1}, {WA_INACTIVE, 0}, {WA_CLICKACTIVE, 1}, {3, 0}, {WA_ACTIVE, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(0, AppWndProc(nullptr, WM_ACTIVATE, c.word, 0));
        EXPECT_EQ(c.active, g_bAppActive.load()) << c.word;
    }
    // The fixture does not reset this global, so the test leaves it inactive for the next one.
    g_bAppActive = 0;
}

TEST_F(Frame, TouchesReachTheHooksWithTheirPoint) {
    struct Case {
        UINT msg;
        LPARAM lp;
        const char* hook;
        POINT pt;
    };
    // Read as signed numbers, the last point would be -1 and -32768. TouchHook also overwrites its
    // point with -5, so the checks on g_ptTouch prove that the frame handed out a copy.
    const Case cases[] = {
        {WM_LBUTTONDOWN, MAKELPARAM(700, 300), "down", {700, 300}},
        {WM_MOUSEMOVE, MAKELPARAM(701, 301), "move", {701, 301}},
        {WM_LBUTTONUP, MAKELPARAM(702, 302), "up", {702, 302}},
        {WM_LBUTTONDOWN, MAKELPARAM(0xFFFF, 0x8000), "down", {65535, 32768}},  // both taken unsigned
    };
    for (const auto& c : cases) {
        g_calls.clear();
        EXPECT_EQ(0, AppWndProc(nullptr, c.msg, MK_LBUTTON, c.lp));
        ASSERT_EQ(std::vector<std::string>{c.hook}, g_calls);
        EXPECT_EQ(c.pt.x, g_lastPoint.x);
        EXPECT_EQ(c.pt.y, g_lastPoint.y);
        EXPECT_EQ(MK_LBUTTON, g_lastKeys);
        EXPECT_EQ(c.pt.x, g_ptTouch.x);
        EXPECT_EQ(c.pt.y, g_ptTouch.y);
    }
    // Down and up points are kept apart: the last press moved the first to 65535, while the second
    // still holds the release at 702.
    EXPECT_EQ(65535, g_ptTouchDown.x);
    EXPECT_EQ(702, g_ptTouchUp.x);
}

// For both messages 1 tells Windows that the work is done, so it neither sets a cursor nor treats
// the background as still to be erased.
TEST_F(Frame, CursorAndBackgroundMessages) {
    EXPECT_EQ(1, AppWndProc(nullptr, WM_SETCURSOR, 0, 0));
    EXPECT_EQ(1, AppWndProc(nullptr, WM_ERASEBKGND, 0, 0));
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(Frame, TimerGoesToTheProgramsThatTakeIt) {
    struct Case {
        BYTE app;
        bool hooked;
    };
    // The hook table has OnTimer for all five, so the program's profile must decide who gets the
    // message.
    const Case cases[] = {
        {APP_SETTING, false}, {APP_TUNER, false}, {APP_DEMO, false}, {APP_BLUETOOTH, true}, {APP_VISTREL, true}};
    for (const auto& c : cases) {
        Use(c.app);
        g_calls.clear();
        LRESULT r = AppWndProc(nullptr, WM_TIMER, 7, 99);
        EXPECT_EQ(c.hooked ? std::vector<std::string>{"timer7"} : std::vector<std::string>{}, g_calls) << int(c.app);
        if (c.app == APP_VISTREL) {
            EXPECT_EQ(0, r);
            EXPECT_EQ(99, g_lastTimerParam);
        }
    }
}

TEST_F(Frame, CardRemovalOfAVolumeClearsTheCount) {
    struct Case {
        BYTE app;
        WPARAM event;
        DWORD type;
        DWORD count;
    };
    const Case cases[] = {
        {APP_SETTING, DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_VOLUME, 0},
        {APP_DEMO, DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_VOLUME, 0},
        {APP_SETTING, DBT_DEVICEREMOVECOMPLETE, 2, 5},                // not a volume
        {APP_TUNER, DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_VOLUME, 5},  // Tuner takes no card messages
        {APP_SETTING, DBT_DEVICEARRIVAL, 2, 5},                       // not a volume: no search
    };
    for (const auto& c : cases) {
        Use(c.app);
        // Starting from 5 makes a cleared count differ from an untouched one.
        g_dwExeTotFile = 5;
        DEV_BROADCAST_VOLUME v{};
        v.dbcv_size = sizeof(v);
        v.dbcv_devicetype = c.type;
        AppWndProc(nullptr, WM_DEVICECHANGE, c.event, reinterpret_cast<LPARAM>(&v));
        EXPECT_EQ(c.count, g_dwExeTotFile.load()) << int(c.app) << " " << c.type;
    }
    // The last case left APP_SETTING in use, a program that does take card messages, so this call
    // reaches the handling of a null record.
    AppWndProc(nullptr, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0);  // no record: ignored
    EXPECT_EQ(5u, g_dwExeTotFile.load());
}

TEST_F(Frame, DestroyPostsTheQuitMessage) {
    Use(APP_DEMO);
    AppWndProc(nullptr, WM_DESTROY, 0, 0);
    EXPECT_EQ(std::vector<std::string>{"destroy"}, g_calls);
    MSG msg{};
    // PM_REMOVE also takes the quit message off this thread's queue, where it would end the loop
    // of a later WinMain test at once.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(WM_QUIT, msg.message);
    EXPECT_EQ(0u, msg.wParam);

    Use(APP_TUNER);
    g_calls.clear();
    AppWndProc(nullptr, WM_DESTROY, 0, 0);
    EXPECT_TRUE(g_calls.empty()) << "only the Demo has a destroy hook";
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(WM_QUIT, msg.message);
}

// The event resets itself when a wait succeeds. The second wait uses up the signal, so the timeout
// of the third proves that the later activation did not set it again. The first shows that an
// inactive word neither sets the event nor uses up the arming.
TEST_F(Frame, BluetoothReportsReadyAtItsFirstActivationOnly) {
    HANDLE initOk = CreateEventW(nullptr, FALSE, FALSE, INIT_OK_EVENT_NAME);
    ASSERT_NE(nullptr, initOk);
    Use(APP_BLUETOOTH);
    ArmInitOkOnActivation();
    AppWndProc(nullptr, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(initOk, 0)) << "an inactive word does not count";
    AppWndProc(nullptr, WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(initOk, 2000));
    AppWndProc(nullptr, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(initOk, 0)) << "set once per run";
    g_bAppActive = 0;
    CloseHandle(initOk);
}

}  // namespace

#include <filesystem>
#include <fstream>

#include "platform/unit.h"
#include "test_unit.h"

namespace {

// Global because the thread function ignores its parameter and has no other way to reach the
// event.
HANDLE g_threadRan = nullptr;
DWORD CommThreadHook(LPVOID) {
    SetEvent(g_threadRan);
    return 0;
}

TEST_F(Frame, LauncherLinkWithoutTheCommandChannel) {
    struct Case {
        BYTE app;
        const char16_t* event;
        bool initOk;
        bool navEvents;
    };
    const Case cases[] = {
        {APP_DEMO, u"Demo", true, false}, {APP_VISTREL, u"Vistrel", false, true}, {APP_TUNER, u"Tuner", false, false}};
    HANDLE initOk = CreateEventW(nullptr, FALSE, FALSE, INIT_OK_EVENT_NAME);
    g_threadRan = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(nullptr, initOk);
    for (const auto& c : cases) {
        Use(c.app);
        m_hooks.AppCommThread = CommThreadHook;
        // Cleared for each case, so that handles made for Vistrel cannot make Tuner appear to have
        // them.
        g_hNavSdcardInsertEvent = g_hNaviVoiceStartEvent = nullptr;
        ASSERT_EQ(1, InitAppComm()) << int(c.app);  // no board here: "IRC1:" is missing
        EXPECT_EQ(INVALID_HANDLE_VALUE, g_hIrcom);
        ASSERT_NE(nullptr, g_pCommMap);
        g_pCommMap[COMM_MAP_SIZE - 1] = 0x5A;  // the whole block is mapped for writing
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(g_threadRan, 5000)) << "AppCommThread runs";
        HANDLE own = OpenEventW(EVENT_ALL_ACCESS, FALSE, c.event);
        EXPECT_NE(nullptr, own) << "IRCOM_EVENT is named after the program";
        if (own != nullptr) CloseHandle(own);
        // A program that should report gets up to two seconds; for the others the state is only
        // looked at, without waiting.
        EXPECT_EQ(c.initOk ? WAIT_OBJECT_0 : WAIT_TIMEOUT, WaitForSingleObject(initOk, c.initOk ? 2000 : 0));
        EXPECT_EQ(c.navEvents, g_hNavSdcardInsertEvent != nullptr && g_hNaviVoiceStartEvent != nullptr);
        // Each case releases its mapping and event, so the next InitAppComm starts without them.
        UnmapViewOfFile(g_pCommMap);
        CloseHandle(g_hCommMap);
        CloseHandle(g_hIrcomEvent);
    }
    CloseHandle(g_threadRan);
    CloseHandle(initOk);
}

// Two files count: the search goes into the subfolder "tools", takes ".EXE" as well as ".exe" and
// leaves out the text file. The thread function is called directly, so the count is final when it
// returns.
TEST_F(Frame, CardSearchCountsTheExecutablesOfTheCard) {
    namespace fs = std::filesystem;
    const fs::path card = fs::path(fwtest::FlashRoot()).parent_path() / "card";
    fs::create_directories(card / "tools");
    std::ofstream(card / "Nav.exe") << "x";
    std::ofstream(card / "tools" / "Map.EXE") << "x";
    std::ofstream(card / "readme.txt") << "x";
    ASSERT_TRUE(plat::SetCardDir(card.string()));
    EXPECT_TRUE(FileExists(u"\\Storage Card\\*.exe"));
    EXPECT_FALSE(FileExists(u"\\Storage Card\\*.bin"));
    g_dwExeTotFile = 0;
    EXPECT_EQ(0u, CardExeSearchThread(nullptr));
    EXPECT_EQ(2u, g_dwExeTotFile.load());
    plat::SetCardDir("");
}

}  // namespace

namespace {

HWND g_foundWindow = nullptr;
int g_uiPasses = 0;
int PlaformInitHook() {
    // Looking the window up by class and title from inside the hook proves that it exists before
    // PlaformInit runs.
    g_foundWindow = FindWindowW(APP_CLASS_NAME, u"Demo");
    // SendMessageW returns only after the message is handled, so the program is already active
    // when the hook ends.
    SendMessageW(g_hAppWnd, WM_ACTIVATE, WA_ACTIVE, 0);  // as the launcher's bringing to front does
    return 1;
}
void QuittingUiMain() {
    // The number posted here is the exit code that WinMain must return, and 3 is the number of
    // passes the test expects.
    if (++g_uiPasses == 3) PostQuitMessage(9);
}

TEST_F(Frame, WinMainRunsTheProgramUntilItsQuitMessage) {
    Use(APP_DEMO);
    m_hooks.PlaformInit = PlaformInitHook;
    m_hooks.UiMain = QuittingUiMain;
    HANDLE initOk = CreateEventW(nullptr, FALSE, FALSE, INIT_OK_EVENT_NAME);
    RegisterAppStrings(FindAppFrameProfile(APP_DEMO));
    // An array and not a literal, because WinMain takes a writable command line.
    WCHAR line[] = u"7e8000000000";
    EXPECT_EQ(9, WinMain(nullptr, nullptr, line, SW_SHOW));
    EXPECT_EQ(0x7e8000000000u, ImgMapFileAddr);
    ASSERT_NE(nullptr, g_hAppWnd);
    EXPECT_EQ(g_hAppWnd, g_foundWindow) << "the window is up, with its class and title, before PlaformInit";
    EXPECT_EQ(3, g_uiPasses) << "UiMain runs on every pass while active";
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(initOk, 0)) << "the Demo reports ready from InitAppComm";
    DestroyWindow(g_hAppWnd);
    MSG msg;
    // Destroying the window makes the frame post another quit message. The queue is emptied so
    // that it does not reach the next test's loop.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    g_bAppActive = 0;
    UnmapViewOfFile(g_pCommMap);
    CloseHandle(g_hCommMap);
    CloseHandle(g_hIrcomEvent);
    CloseHandle(initOk);
}

}  // namespace

namespace {

// Atomic because the waker thread sets it while the UI thread reads and clears it.
std::atomic<BOOL> g_redraw{0};
std::vector<BOOL> g_askedAtPass;  // whether a paint was asked for at each UiMain
std::thread g_waker;

// A program that paints only on request: its message thread asks for the second paint, after a
// message that asked for none was handled, and the second paint ends the program.
void RequestedUiMain() {
    // Reading and clearing are one step, so a request made between the two cannot be lost.
    g_askedAtPass.push_back(g_redraw.exchange(FALSE));
    if (g_askedAtPass.size() == 1) {
        // The handle is copied first, so the new thread does not read the global.
        HWND wnd = g_hAppWnd;
        g_waker = std::thread([wnd] {
            // The call returns only when the message has been handled, so the request below comes
            // strictly after it.
            SendMessageW(wnd, WM_APP, 0, 0);  // handled by the UI thread's wait, asks for no paint
            // The flag is set before the wake, so that the woken loop finds the request.
            g_redraw = TRUE;
            WakeFrameLoop();
        });
    } else {
        PostQuitMessage(4);
    }
}

TEST_F(Frame, ALoopWithARedrawRequestPaintsOnlyWhenAskedAndWakesForIt) {
    Use(APP_DEMO);
    m_hooks.PlaformInit = PlaformInitHook;
    m_hooks.UiMain = RequestedUiMain;
    m_hooks.RedrawFlag = &g_redraw;
    g_redraw = TRUE;  // the first paint, as PlaformInit asks for it
    RegisterAppStrings(FindAppFrameProfile(APP_DEMO));
    WCHAR line[] = u"0";
    EXPECT_EQ(4, WinMain(nullptr, nullptr, line, SW_SHOW));
    // A thread object that is still joinable ends the process when destroyed. Joining here also
    // lets the waker finish before its window is destroyed; if UiMain never ran there is no thread
    // to join.
    if (g_waker.joinable()) g_waker.join();
    // A pass caused by the plain message would find the flag clear and end the program as the
    // second one, giving TRUE, FALSE.
    EXPECT_EQ((std::vector<BOOL>{TRUE, TRUE}), g_askedAtPass)
        << "no pass without a request: the message between the two paints made none";
    DestroyWindow(g_hAppWnd);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    g_bAppActive = 0;
    UnmapViewOfFile(g_pCommMap);
    CloseHandle(g_hCommMap);
    CloseHandle(g_hIrcomEvent);
}

}  // namespace
