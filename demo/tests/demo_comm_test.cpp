// The message thread's wake-up: switch notices, the release command, other programs' codes, the
// Mode step, and a release that comes while a paint sleeps in its pause.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "demo.h"
#include "demo_unit.h"
#include "lumavex/lumavex.h"
#include "platform/kernel_board.h"

namespace {

// True once `n` threads wait for the drawing mutex (at most 10 s).
bool MutexWaitersReach(std::uint32_t n) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (plat::WaitingThreads(g_hDrawMutex) < n) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class DemoWakeUp : public ::testing::Test {
protected:
    void SetUp() override {
        demotest::ResetDemo();
        std::memset(m_map, 0, sizeof m_map);
        Record(0x20);
    }
    // A status record of this Mode at the start of the mapping.
    void Record(BYTE mode) {
        m_map[0] = 0x10;
        m_map[1] = mode;
    }
    void Message(DWORD state, DWORD code, DWORD language = 0, DWORD colour = 0) {
        AppComInfo info{};
        info.AppDataState = state;
        info.AppHandleId = code;
        info.LanguageId = language;
        info.SkinColour = colour;
        std::memcpy(m_map + COMM_MESSAGE_SLOT, &info, sizeof info);
    }
    BYTE SlotState() const { return m_map[COMM_MESSAGE_SLOT]; }
    bool SynEventSet() const { return WaitForSingleObject(g_hSynEvent, 0) == WAIT_OBJECT_0; }
    // The animation in the middle of a pass with the panel up and a button pressed.
    void Midway() {
        g_nDemoFrame = 200;
        g_nDemoLoopStage = 2;
        g_bDemoPanel = 1;
        g_nDemoPressed = 2;
        g_nDemoHighlight = 2;
    }

    alignas(8) BYTE m_map[COMM_MAP_SIZE];
};

TEST_F(DemoWakeUp, ASwitchNoticeShowsTheDemoInItsLanguageFromFrameZero) {
    Midway();
    UiMode = 4;
    Message(APPCOM_SWITCH, 0x619, 5, 3);
    HandleDemoWakeUp(m_map);
    EXPECT_EQ(0, SlotState() & APPCOM_PENDING);
    EXPECT_NE(0, DD_GetInitState());
    EXPECT_EQ(0x619u, g_AppComInfo.AppHandleId);
    EXPECT_EQ(5u, g_AppComInfo.LanguageId);
    EXPECT_EQ(3u, g_AppComInfo.SkinColour);
    EXPECT_EQ(std::u16string(u"Выйти"), FindLanguageText(g_DemoLangTexts, DEMO_LANG_COUNT, u"DemoExit1")->Text);
    EXPECT_EQ(0, g_nDemoFrame);
    EXPECT_EQ(0, g_nDemoLoopStage);
    EXPECT_EQ(1, g_bFirstPause);
    EXPECT_EQ(0, g_bDemoPanel);
    EXPECT_EQ(0, g_nDemoPressed);
    EXPECT_EQ(0, g_nDemoHighlight);
    EXPECT_EQ(0, UiMode);
    EXPECT_NE(0, g_bRedraw);

    // A second notice, the same code: the texts again and the animation from the start again.
    Midway();
    Message(APPCOM_SWITCH, 0x619, 7);
    HandleDemoWakeUp(m_map);
    EXPECT_EQ(std::u16string(u"Exit"), FindLanguageText(g_DemoLangTexts, DEMO_LANG_COUNT, u"DemoExit1")->Text)
        << "language 7 reads the English file";
    EXPECT_EQ(0, g_nDemoFrame);
    EXPECT_EQ(0, g_bDemoPanel);
}

TEST_F(DemoWakeUp, AReleaseStopsPaintingAndAModeThatCameWithItIsNotActedOn) {
    g_bRedraw = 1;
    Record(0x10);
    Message(APPCOM_MESSAGE, APP_RELEASE_DEMO);
    HandleDemoWakeUp(m_map);
    EXPECT_EQ(0, SlotState() & APPCOM_PENDING);
    EXPECT_EQ(0, g_bRedraw);
    EXPECT_TRUE(SynEventSet());
    EXPECT_EQ(0, UiMode) << "the Mode step did not run";

    // The next wake-up with Mode 0x10 and no message does run it.
    HandleDemoWakeUp(m_map);
    EXPECT_EQ(UI_MODE_DEMO_HOME, UiMode);
    EXPECT_NE(0, g_bRedraw);
    EXPECT_FALSE(SynEventSet());
}

TEST_F(DemoWakeUp, OtherProgramsCodesAreClearedAndIgnored) {
    static const DWORD kCodes[] = {APP_RELEASE_TUNER, 0x219, 0x700, 0xFFA50601};
    for (DWORD code : kCodes) {
        g_bRedraw = 1;
        Midway();
        Message(APPCOM_MESSAGE, code, 5);
        HandleDemoWakeUp(m_map);
        EXPECT_EQ(0, SlotState() & APPCOM_PENDING) << std::hex << code;
        EXPECT_NE(0, g_bRedraw) << std::hex << code;
        EXPECT_FALSE(SynEventSet()) << std::hex << code;
        EXPECT_EQ(200, g_nDemoFrame) << std::hex << code;
        EXPECT_EQ(0u, g_AppComInfo.LanguageId) << std::hex << code;
    }
    // Without the pending bit even the Demo's own codes are left alone.
    Message(APPCOM_SWITCH & ~APPCOM_PENDING, 0x619, 5);
    HandleDemoWakeUp(m_map);
    EXPECT_EQ(200, g_nDemoFrame);
    Message(APPCOM_MESSAGE & ~APPCOM_PENDING, APP_RELEASE_DEMO);
    HandleDemoWakeUp(m_map);
    EXPECT_NE(0, g_bRedraw);
}

TEST_F(DemoWakeUp, TheStatusRecordIsCopiedToItsLength) {
    for (int i = 0; i < 0x40; ++i) m_map[i] = static_cast<BYTE>(0xA0 + i);
    m_map[0] = 0x05;
    std::memset(McuRecordCopy, 0, sizeof McuRecordCopy);
    HandleDemoWakeUp(m_map);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(m_map[i], McuRecordCopy[i]) << i;
    EXPECT_EQ(0, McuRecordCopy[6]);
}

// The UI thread paints as soon as the display is bound, so binding it before the notice holds the
// mutex would let a frame (and its pause, mutex held) come before the restart, which would then
// close a panel opened meanwhile.
TEST_F(DemoWakeUp, TheFirstNoticeBindsTheDisplayOnlyOnceItHoldsTheDrawingMutex) {
    if (DD_GetInitState() != 0) GTEST_SKIP() << "an earlier test in this process bound the display";
    g_bRedraw = 1;
    Midway();
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(g_hDrawMutex, INFINITE));  // a paint in its pause
    Message(APPCOM_SWITCH, 0x619);
    std::thread comm([this] { HandleDemoWakeUp(m_map); });
    ASSERT_TRUE(MutexWaitersReach(1)) << "the notice waits for the mutex";
    EXPECT_EQ(0, DD_GetInitState()) << "a paint could come before the restart";
    ReleaseMutex(g_hDrawMutex);
    comm.join();
    EXPECT_NE(0, DD_GetInitState());
    EXPECT_EQ(0, g_nDemoFrame);
    EXPECT_EQ(0, g_bDemoPanel);
}

// The pause sleeps with the drawing mutex held; a release that comes meanwhile ends it, so the
// release completes long before the pause would have, and the paint that was about to follow
// never happens.
TEST_F(DemoWakeUp, AReleaseDuringAPauseEndsItAndCompletes) {
    DD_Init(nullptr);
    g_bRedraw = 1;
    g_nDemoFrame = 0;
    g_bFirstPause = 1;  // frame 0 after a notice is followed by 3 s
    std::thread ui([] { UiMain(); });
    const auto start = std::chrono::steady_clock::now();
    while (g_nDemoFrame == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::yield();
    ASSERT_EQ(1, g_nDemoFrame);
    // The pause begins after the frame number moved on, so an uncut one ends 3 s after this.
    const auto shown = std::chrono::steady_clock::now();
    Message(APPCOM_MESSAGE, APP_RELEASE_DEMO);
    HandleDemoWakeUp(m_map);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - shown);
    ui.join();
    EXPECT_LT(took.count(), 3000) << "the release ended the pause";
    EXPECT_TRUE(SynEventSet());
    UiMain();
    EXPECT_EQ(1, g_nDemoFrame) << "nothing is painted after the release";
}

// The next switch notice lets the pauses run whole again.
TEST_F(DemoWakeUp, ASwitchNoticeAfterAReleaseRestoresTheWholePause) {
    DD_Init(nullptr);
    Message(APPCOM_MESSAGE, APP_RELEASE_DEMO);
    HandleDemoWakeUp(m_map);
    Message(APPCOM_SWITCH, 0x619);
    HandleDemoWakeUp(m_map);
    ASSERT_NE(0, g_bRedraw);
    g_nDemoFrame = 1;  // frame 1 is followed by 800 ms
    const auto start = std::chrono::steady_clock::now();
    UiMain();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(2, g_nDemoFrame);
    EXPECT_GE(took.count(), 790) << "the pause after frame 1";
}

// A paint that was already waiting for the mutex when the release came must not draw: the
// release has taken the display objects and the next program may own the screen.
TEST_F(DemoWakeUp, APaintWaitingForTheMutexDoesNotDrawAfterARelease) {
    DD_Init(nullptr);
    g_bRedraw = 1;
    g_nDemoFrame = 10;
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(g_hDrawMutex, INFINITE));  // a paint of another program
    std::thread ui([] { UiMain(); });
    // The UI pass is past its first look at g_bRedraw and in the wait, ahead of the release.
    ASSERT_TRUE(MutexWaitersReach(1));
    Message(APPCOM_MESSAGE, APP_RELEASE_DEMO);
    std::thread comm([this] { HandleDemoWakeUp(m_map); });
    ASSERT_TRUE(MutexWaitersReach(2));
    ReleaseMutex(g_hDrawMutex);  // to the UI pass first: it waited longest
    ui.join();
    comm.join();
    EXPECT_EQ(10, g_nDemoFrame) << "no frame was drawn";
    EXPECT_TRUE(SynEventSet());
}

}  // namespace
