/*
 * Puts the program's globals back to known values, opens an empty file as the command channel, and
 * turns touches into calls of the touch handlers. The program writes its words through g_hIrcom,
 * and a read offset in the fixture makes a take return just the bytes added since the one before.
 */
#include "setting_test_unit.h"

#include <algorithm>
#include <cstring>

namespace settingtest {
namespace {

constexpr char kIrcFile[] = "irc_words.bin";

}  // namespace

void SettingTest::SetUp() {
    for (auto& b : SystemStatus) b = 0;
    UiMode = 0;
    g_bRedraw = FALSE;
    HomeState = 0;
    PaintedUiMode = 0;
    g_bSettingsAltPage = FALSE;
    g_byMode = 0;
    g_dwSysFlags = 0;
    std::memset(&m_AppComInfo, 0, sizeof(m_AppComInfo));
    std::memset(StatusTexts, 0, sizeof(StatusTexts));
    RemoveFlashFile("VirodeDuzo/Home_ID.inf");
    ResetProgramState();
    g_bDwell = FALSE;
    g_bSwapAnim = FALSE;
    BounceSlot = 0;
    m_Set_Betton = 0;
    for (DWORD k = 0; k < RECTS_S1A; ++k) {
        const LONG x = static_cast<LONG>(100 * k);
        g_RectS1a[k] = {x, 380, x + 90, 470};
    }
    for (DWORD k = 0; k < RECTS_S1B; ++k) {
        const LONG x = static_cast<LONG>(100 * (k % 6)), y = static_cast<LONG>(100 * (k / 6));
        g_RectS1b[k] = {x, y, x + 90, y + 90};
    }
    g_RectS2[0] = {0, 0, 80, 80};
    g_RectS2[1] = {720, 0, 800, 80};
    g_RectS2[2] = {640, 0, 720, 80};
    RemoveFlashFile(kIrcFile);
    std::string unitPath = std::string("\\") + kIrcFile;
    std::u16string wide(unitPath.begin(), unitPath.end());
    g_hIrcom = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(g_hIrcom, INVALID_HANDLE_VALUE);
    m_read = 0;
}

void SettingTest::TearDown() {
    // The framework calls TearDown even when the ASSERT in SetUp has failed, so the handle may be
    // invalid here.
    if (g_hIrcom != INVALID_HANDLE_VALUE) CloseHandle(g_hIrcom);
    g_hIrcom = INVALID_HANDLE_VALUE;
}

std::vector<BYTE> SettingTest::TakeWords() {
    const std::string all = ReadFlashBytes(kIrcFile);
    // The offset is clamped to the file size, so a shorter file gives an empty result instead of
    // an iterator past the end.
    std::vector<BYTE> out(all.begin() + static_cast<std::ptrdiff_t>(std::min(m_read, all.size())), all.end());
    m_read = all.size();
    return out;
}

void SettingTest::Tap(POINT down, POINT up) {
    // g_ptTouch is set before the handlers run, so it agrees with the point passed to them.
    g_ptTouch = down;
    OnTouchDown(0, &down);
    g_ptTouch = up;
    OnTouchMove(0, &up);
    OnTouchUp(0, &up);
}

void SettingTest::SetOptions(BYTE optionBits) {
    SystemStatus[21] = optionBits;
    LastHomeOptions = optionBits;
}

}  // namespace settingtest
