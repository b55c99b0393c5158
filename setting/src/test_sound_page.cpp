// The test sound page: three choices the MCU reports one of, a level 0..10 with its bar, two step
// buttons; each choice and step plays the unit's test sound so the user hears what changed.
#include "sound_pages.h"

#include "command_tables.h"
#include "lumavex/lumavex.h"
#include "settings_page.h"
#include "setting_ui.h"

// The level that texture 9 was last built for; the draw compares it with the reported level to
// decide whether to rebuild the text.
BYTE TestLevelShown;
const LPCWSTR TEST_SOUND_PATH = u"\\VirodeDuzo\\KVR\\Skin\\test.wav";

namespace {

// The bar's touch area and the span its level is read over.
constexpr RECT kBarArea = {711, 234, 767, 395};
// The span is 378 - 242 = 136. kBarArea reaches 8 pixels above it and 17 below, so a finger
// slightly past an end still sets that end's level.
constexpr int BAR_TOP = 242, BAR_BOTTOM = 378, BAR_SPAN = 136;
constexpr DWORD S5_NO_BUTTON = 5;  // rectangle 5 is the bar's place, no button
constexpr BYTE TEST_LEVEL_MAX = 10;
constexpr BYTE MCU_TEST_LEVEL = 0x10;

// TestSoundCodeTable entries by word.
constexpr DWORD TEST_C2_01 = 0, TEST_C2_02 = 1, TEST_C2_07 = 2, TEST_C2_05 = 4, TEST_C2_06 = 5;

BYTE CurrentChoice() { return SettingsByte(2); }

BYTE CurrentLevel() { return SettingsByte(3); }

bool PointIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The text is the level less 5: level 0 reads "-5", 5 reads "00" and 10 reads "05". There is one
// text record per skin colour, 8 to 13, so a colour above 5 leaves slot 9 empty.
void BuildLevelText(BYTE level) {
    DD_ReleaseTexture(9);
    DWORD colour;
    {
        // The lock covers just the copy of the colour, so it is not held while the texture is
        // made.
        std::lock_guard<std::mutex> lock(g_StoreLock);
        colour = m_AppComInfo.SkinColour;
    }
    if (colour > 5) return;
    WCHAR text[8];
    wsprintfW(text, u"%02d", static_cast<int>(level) - 5);
    CreateTextTexture(&g_S5Text[8 + colour], text, TEXT_COLOUR1, 9);
    TestLevelShown = level;
}

void BuildTextures(BYTE level) {
    DD_ReleaseAllTexture();
    BuildTitleClock(false);
    // Pairs of text record and texture slot; the draw below uses the same slot numbers.
    const int own[4][2] = {{0, 1}, {2, 3}, {3, 4}, {7, 8}};
    for (const auto& t : own) CreateTextTexture(&g_S5Text[t[0]], nullptr, TEXT_COLOUR1, t[1]);
    WCHAR note[SKIN_TEXT_MAX];
    const WCHAR* from = LanguageEntryText(187);
    DWORD n = 0;
    // Underscores in the language entry become spaces, and the copy stops one short of
    // SKIN_TEXT_MAX to leave room for the terminator.
    for (; from[n] != 0 && n + 1 < SKIN_TEXT_MAX; ++n) note[n] = from[n] == u'_' ? u' ' : from[n];
    note[n] = 0;
    CreateTextTexture(&g_S5Text[5], note, TEXT_COLOUR1, 6);
    TestLevelShown = level;
    BuildLevelText(level);
}

void DrawLeft(WORD* buffer, const SkinText& t, int width, int height, int slot) {
    const RECT r = {t.x, t.y, t.x + width, t.y + height};
    DD_DrawTexture(buffer, &r, 0, slot);
}

void PlayTestSound() { sndPlaySoundW(TEST_SOUND_PATH, SND_ASYNC); }

}  // namespace

// Division truncates toward zero, so a level covers the pixels below its mark: y 242 to 255 gives
// 10, 256 gives 9, 310 gives 10 - 680 / 136 = 5, and 377 still gives 1. Zero needs y at 378 or
// lower on the screen.
BYTE TestBarLevel(int y) {
    if (y < BAR_TOP) return TEST_LEVEL_MAX;
    if (y >= BAR_BOTTOM) return 0;
    return static_cast<BYTE>(TEST_LEVEL_MAX + ((BAR_TOP - y) * 10) / BAR_SPAN);
}

// Maps the reported choice to its place in g_S5Flag; the order differs from the MCU's numbering.
// The -1 matches no place, so an unknown choice lights nothing.
int TestLitChoice(BYTE choice) {
    switch (choice) {
        case 2: return 0;
        case 1: return 1;
        case 5: return 2;
        default: return -1;
    }
}

void DrawTestSoundPage(HDC) {
    // Another mode was painted last, so the page is being entered and panel state left by that
    // mode is dropped.
    if (PaintedUiMode.load() != UI_MODE_TEST_SOUND) {
        SubPanel = 0;
        PanelState = 0;
    }
    PageFrame frame = BeginPageFrame(UI_MODE_TEST_SOUND);
    const BYTE choice = CurrentChoice();
    const BYTE level = CurrentLevel();
    if (frame.First) {
        BuildTextures(level);
    } else {
        RefreshTitleClock();
        if (level != TestLevelShown) BuildLevelText(level);
    }
    WORD* buffer = PageFrameBuffer(frame);
    if (buffer == nullptr) return;
    Bg_DrawUiObject(buffer, g_hBgImage);
    DrawTitleBar(buffer);
    DrawImage(buffer, g_S5Icon[0].Name, g_S5Icon[0].x, g_S5Icon[0].y);
    DrawImage(buffer, g_S5Icon[1].Name, g_S5Icon[1].x, g_S5Icon[1].y);
    // A level beyond the bar's scale stays at its nearer end.
    const int shown = level > TEST_LEVEL_MAX ? TEST_LEVEL_MAX : level;
    // The picture slides down as the level falls: 10 draws it at the record's y, 5 at y + 68 and 0
    // at y + 136.
    DrawImage(buffer, g_S5Icon[2].Name, g_S5Icon[2].x, g_S5Icon[2].y - shown * BAR_SPAN / 10 + BAR_SPAN);
    const int lit = TestLitChoice(choice);
    for (int i = 0; i < 3; ++i) {
        const SkinFlag& f = g_S5Flag[i];
        // Touch ids 3 to 5 are the three choices, so a pressed one lights before the MCU has
        // reported it.
        const bool on = lit == i || m_Set_Betton == static_cast<DWORD>(i + 3);
        DrawImage(buffer, on ? f.Name1 : f.Name0, f.x, f.y);
    }
    const WCHAR* pressedStep[2] = {g_S5Flag[4].Name0, g_S5Flag[4].Name1};
    for (int i = 0; i < 2; ++i) {
        const SkinIcon& b = g_S5Button1[6 + i];
        DrawImage(buffer, m_Set_Betton == static_cast<DWORD>(i + 7) ? pressedStep[i] : b.Name, b.x, b.y);
    }
    // Cleared after the buttons are drawn, so a tap already released by now is still shown pressed
    // for one frame.
    if (!g_bPenDown) m_Set_Betton = 0;
    DrawTitleClock(buffer);
    const SkinText& title = g_S2Text[1];
    const RECT t = {title.x, title.y - 6, title.x + 300, title.y + 22 + title.FontSize};
    DD_DrawTexture(buffer, &t, 0, 1);
    DrawLeft(buffer, g_S5Text[2], 86, 44, 3);
    DrawLeft(buffer, g_S5Text[3], 86, 44, 4);
    DrawLeft(buffer, g_S5Text[4], 300, 44, 6);
    const SkinText& third = g_S5Text[7];
    const RECT c = {third.x - 20, third.y, third.x + 158, third.y + 44};
    DD_DrawTexture(buffer, &c, 1, 8);
    const SkinText& value = g_S5Text[9];
    const RECT v = {value.x, value.y, value.x + 86, value.y + 60};
    DD_DrawTexture(buffer, &v, 1, 9);
    EndPageFrame(frame, true);
}

void TestSoundTouchDown() {
    const DWORD id = HitTestRects(g_RectS5, RECTS_S5, g_ptTouch);
    // Only this touch's own hit counts: a button still drawn pressed from the last release (no
    // paint since) must not swallow a tap on the bar.
    m_Set_Betton = 0;
    // Ids are the rectangle's index plus one, with 0 for a miss; id 6, the bar's place, falls
    // through to the bar test.
    if (id != 0 && id - 1 != S5_NO_BUTTON) {
        m_Set_Betton = id;
        PressedButton = id;
        return;
    }
    if (PointIn(kBarArea, g_ptTouch)) {
        // The level is sent but not stored here; the bar moves once the settings byte reports it.
        const BYTE record[3] = {MCU_GRP_C2, MCU_TEST_LEVEL, TestBarLevel(g_ptTouch.y)};
        SendMcuRecord(record, sizeof(record));
    }
}

void TestSoundTouchUp() {
    const DWORD id = HitTestRects(g_RectS5, RECTS_S5, g_ptTouch);
    // A release counts when it lands on the button the touch began on; sliding off cancels it.
    if (id != PressedButton || id == 0) return;
    // Indexed by id - 1. The zeros for ids 1, 2 and 6 are fillers, not TEST_C2_01, and the switch
    // keeps them from being sent.
    static const DWORD kWords[8] = {0, 0, TEST_C2_02, TEST_C2_01, TEST_C2_07, 0, TEST_C2_05, TEST_C2_06};
    switch (id) {
        case 1:
            SendTableWord(CommonCodeTable, COMMON_HOME);
            g_bSettingsAltPage = FALSE;
            return;
        case 2:
            SendTableWord(CommonCodeTable, COMMON_BACK);
            g_bSettingsAltPage = FALSE;
            return;
        case 3:
        case 4:
        case 5:
        case 7:
        case 8:
            SendTableWord(TestSoundCodeTable, kWords[id - 1]);
            PlayTestSound();
            return;
        default: return;
    }
}
