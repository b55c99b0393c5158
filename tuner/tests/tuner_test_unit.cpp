/*
 * Puts the program's globals back to fixed values before a test and captures what the program
 * writes to its command handle. SetUp clears the globals, opens an empty file as g_hIrcom and
 * inserts an empty card folder. A test then drives the hooks against those globals, and TakeWords
 * returns what reached the file since it last looked. The globals outlive the fixture object, so a
 * value that SetUp does not reset carries over to the next test in the same process.
 */
#include "tuner_test_unit.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "platform/unit.h"
#include "radio_screen.h"

namespace tunertest {
namespace {

constexpr char kIrcFile[] = "irc_words.bin";

}  // namespace

void TunerTest::SetUp() {
    for (auto& b : KeptStatus) b = 0;
    for (auto& b : MediaSourceStatus) b = 0;
    CurrentMode = 255;
    UiMode = 0;
    PrevUiMode = 0;
    AnimationRunning = 0;
    ScreenBuilt = ScreenSaved = 0;
    BrowserPlayFlag = 0;
    TuneHoldState = 0;
    ResetProgramState();
    ActionButton = 0;
    PressedButton = 0;
    GestureTouch = TapZoneTouch = TuneTouch = 0;
    LongPressArmed = LongPressFired = 0;
    SeekDrag = SeekPos = SwipeActive = 0;
    HoldArmed = HoldStart = 0;
    BrowserDragActive = BrowserBarTouch = 0;
    ListScroll = {};
    StylePanelOpen = 0;
    StyleTab = 0;
    SideMenuOpen = 0;
    SubPanelState = 0;
    ColourDrag = 0;
    ThemeShown = 0;
    RecentTouch = 0;
    PaintedScreen = 0;
    Kinetic = {};
    DialState = SlideStep = 0;
    ThemeSavePending = 0;
    StyleTabShown = 0;
    OverlayBuild = 0;
    BrowserState = {};
    UpgradeMenuState = 0;
    UpgradeFiles = 0;
    g_dwSysFlags = 0;
    g_dwSkinColour = 0;
    NoticeShown = 0;
    NoticeSlide = 0;
    UpgradeTotal = 0;
    std::memset(&m_AppComInfo, 0, sizeof(m_AppComInfo));
    std::fill(std::begin(g_RadioRects), std::end(g_RadioRects), RECT{});
    std::fill(std::begin(g_PlaybackRects), std::end(g_PlaybackRects), RECT{});
    std::fill(std::begin(g_ListRects), std::end(g_ListRects), RECT{});
    std::fill(std::begin(g_StylePanelRects), std::end(g_StylePanelRects), RECT{});
    std::fill(std::begin(g_S1Text), std::end(g_S1Text), SkinText{});
    std::fill(std::begin(g_S1Icon), std::end(g_S1Icon), SkinIcon{});
    std::fill(std::begin(g_S1Flash), std::end(g_S1Flash), SkinFlash{});
    std::fill(std::begin(g_S2Icon), std::end(g_S2Icon), SkinIcon{});
    std::fill(std::begin(g_S2Flash), std::end(g_S2Flash), SkinFlash{});
    std::fill(std::begin(g_S3Icon), std::end(g_S3Icon), SkinIcon{});
    // Created once and kept for later tests; TearDown does not close it.
    if (g_hDrawMutex == nullptr) g_hDrawMutex = CreateMutexW(nullptr, FALSE, nullptr);
    // The file must start empty to match read_ = 0, or the first TakeWords would return an earlier
    // test's bytes.
    kvrtest::RemoveFlashFile(kIrcFile);
    const std::string unitPath = std::string("\\") + kIrcFile;
    const std::u16string wide(unitPath.begin(), unitPath.end());
    g_hIrcom = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(g_hIrcom, INVALID_HANDLE_VALUE);
    read_ = 0;
    card_ = kvrtest::UnitRoot() + "/card";
    std::filesystem::remove_all(card_);
    std::filesystem::create_directories(card_);
    ASSERT_TRUE(plat::SetCardDir(card_));
}

// GoogleTest also calls this after a failed ASSERT in SetUp, so the handle may be invalid here.
void TunerTest::TearDown() {
    if (g_hIrcom != INVALID_HANDLE_VALUE) CloseHandle(g_hIrcom);
    g_hIrcom = INVALID_HANDLE_VALUE;
    plat::SetCardDir("");
}

std::vector<BYTE> TunerTest::TakeWords() {
    const std::string all = kvrtest::ReadFlashBytes(kIrcFile);
    // The min keeps the start inside the data: a file shorter than read_ gives an empty result
    // instead of an iterator past the end.
    std::vector<BYTE> out(all.begin() + static_cast<std::ptrdiff_t>(std::min(read_, all.size())), all.end());
    read_ = all.size();
    return out;
}

Record TunerTest::MakeRecord(BYTE mode, std::initializer_list<std::pair<DWORD, BYTE>> bytes) {
    Record r(MCU_RECORD_MAX, 0);
    r[0] = 0xFF;
    r[1] = mode;
    // The pairs go in last, so they can replace bytes 0 and 1 too. Offsets are not checked and
    // must stay below MCU_RECORD_MAX.
    for (const auto& [at, value] : bytes) r[at] = value;
    return r;
}

void TunerTest::Down(POINT p) {
    // Set before the hook runs, so the global and the hook's argument name the same point.
    g_ptTouch = p;
    OnTouchDown(0, &p);
}

}  // namespace tunertest
