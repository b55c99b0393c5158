// The subwoofer page (on and off, crossover, level) and the sound option page (one of three
// choices), the second and third of the sound pages.
#include "sound_pages.h"

#include "command_tables.h"
#include "home_state.h"
#include "lumavex/lumavex.h"
#include "settings_page.h"
#include "setting_ui.h"

namespace {

// Paints two pages and turns their touches into command words. Both painters start from StartPage
// at entry, draw the shared frame, slide their own controls in with SoundSlideOffset and finish
// with the title. Touch-down records the id of the rectangle hit, which is the rectangle's index
// plus one, and the release sends a word when the id is the same. Nothing here changes the shown
// setting: the highlights follow the status bytes at a later paint.
constexpr BYTE SUBWOOFER_ON_BIT = 0x20;  // SystemStatus[9]
constexpr BYTE LEVEL_PICTURES = 17;      // levels 0..16 have a picture
// SettingCodeTable2 entries by word.
constexpr DWORD SET2_C0_38 = 4, SET2_C0_39 = 5, SET2_C0_3A = 6, SET2_C0_3B = 7, SET2_C0_3C = 8, SET2_C0_3D = 9,
                SET2_C0_3E = 10, SET2_C0_4B = 19, SET2_C0_4C = 20, SET2_C0_4D = 21;

// The level the text in slot 7 was built from; the painter compares it to rebuild the text only on
// a change.
BYTE LevelShown;

bool SubwooferOn() { return (Status(9) & SUBWOOFER_ON_BIT) != 0; }

// Both pages read these bytes: the first is the level on the subwoofer page and the choice on the
// sound option page, the second is the crossover.
void LevelBytes(BYTE& level, BYTE& second) {
    std::lock_guard<std::mutex> lock(g_StoreLock);
    level = SoundLevelStatus[0];
    second = SoundLevelStatus[1];
}

void BuildLevelText(BYTE level) {
    WCHAR label[SKIN_TEXT_MAX], text[SKIN_TEXT_MAX + 16];
    const WCHAR* from = LanguageEntryText(82);
    DWORD n = 0;
    for (; from[n] != 0 && n + 1 < SKIN_TEXT_MAX; ++n) label[n] = from[n] == u'_' ? u' ' : from[n];
    label[n] = 0;
    // The level is shown as it is, without the shift by 16 the sound field readouts have: 5 gives
    // "5 dB". The 16 extra characters hold the colon, the digits, the unit and the terminator.
    wsprintfW(text, u"%s: %d dB", label, static_cast<int>(level));
    DD_ReleaseTexture(7);
    CreateTextTexture(&g_S4Text[5], text, TEXT_COLOUR1, 7);
    LevelShown = level;
}

const WCHAR* LevelPicture(BYTE level) {
    // Keeps the index inside the table; the caller draws no picture for null.
    if (level >= LEVEL_PICTURES) return nullptr;
    const SkinFlash& f2 = g_S4Flash[2];
    const SkinFlash& f3 = g_S4Flash[3];
    const SkinFlash& f4 = g_S4Flash[4];
    const SkinFlash& f7 = g_S4Flash[7];
    // The pictures are spread over four records and start at Name3 of record 2, because
    // Name0..Name2 there are frames of the sound field marker. Level 10 is Name1 of record 4, and
    // level 11 goes on with Name0 of record 7.
    const WCHAR* names[LEVEL_PICTURES] = {f2.Name3, f2.Name4, f2.Name5, f3.Name0, f3.Name1, f3.Name2,
                                          f3.Name3, f3.Name4, f3.Name5, f4.Name0, f4.Name1, f7.Name0,
                                          f7.Name1, f7.Name2, f7.Name3, f7.Name4, f7.Name5};
    return names[level];
}

// The button-4 look of the second and third pages: the position variant has its own.
const WCHAR* SecondPageButton4() { return g_bSoundField66.load() != 0 ? g_S4Flag[6].Name0 : nullptr; }

// Call this before creating a page's textures, since it releases all of them. Clearing
// g_bBackdropSaved makes the subwoofer page go through its frame-only paints again.
void StartPage() {
    SlideStep = 0;
    g_bSlideDone = FALSE;
    m_Set_Betton = 0;
    g_bBackdropSaved = FALSE;
    DD_ReleaseAllTexture();
    BuildTitleClock(false);
}

// The first rectangle that holds the touch wins. Without a hit the ids stay as the caller set
// them.
void PressFirst(DWORD first, DWORD last) {
    for (DWORD i = first; i <= last; ++i)
        if (PointInTouchRect(g_RectS4[i], g_ptTouch)) {
            PressedButton = m_Set_Betton = i + 1;
            return;
        }
}

DWORD TitleAndTabs() {
    const DWORD id = HitTestRects(g_RectS4, 5, g_ptTouch);
    // Id 3 has no action on these pages, so it counts as no hit.
    return id == 3 ? 0 : id;
}

}  // namespace

void DrawSubwooferPage(HDC) {
    PageFrame frame = BeginPageFrame(UI_MODE_SUBWOOFER);
    BYTE level, crossover;
    LevelBytes(level, crossover);
    const bool on = SubwooferOn();
    if (frame.First) {
        StartPage();
        // Slot 1 is the title and slots 2 to 6 are the labels of buttons 10 to 14 in order, which
        // the drawing loop relies on. Slot 7 is the level text.
        CreateTextTexture(&g_S4Text[8], nullptr, TEXT_COLOUR1, 1);
        CreateTextTexture(&g_S4Text[4], nullptr, TEXT_COLOUR1, 2);
        CreateTextTexture(&g_S4Text[5], nullptr, TEXT_COLOUR1, 3);
        CreateTextTexture(&g_S4Text[5], u"80 Hz", TEXT_COLOUR1, 4);
        CreateTextTexture(&g_S4Text[5], u"120 Hz", TEXT_COLOUR1, 5);
        CreateTextTexture(&g_S4Text[5], u"160 Hz", TEXT_COLOUR1, 6);
        BuildLevelText(level);
    }
    const int o = frame.First ? 0 : SoundSlideOffset();
    if (frame.First) g_bRedraw = TRUE;  // the slide-in starts at the next paint
    if (!frame.First) {
        RefreshTitleClock();
        if (level != LevelShown) BuildLevelText(level);
    }
    WORD* buffer = PageFrameBuffer(frame);
    if (buffer == nullptr) return;
    DrawSoundFrame(buffer, g_bSoundField66.load() != 0 ? g_S4Flag[6].Name0 : g_S4Button1[3].Name, g_S4Flag[1].Name1);
    // Holds the controls back until the frame has been saved, so that the saved picture has none
    // of them in it. The second paint has by then used the offset 204, so they first appear at
    // 120.
    if (g_bBackdropSaved) {
        for (int k = 3; k <= 5; ++k) {
            const SkinFlag& f = g_S4Flag[k];
            DrawImage(buffer, on ? f.Name1 : f.Name0, f.x + o, f.y - 24);
        }
        DrawImage(buffer, g_S4Icon[5].Name, g_S4Icon[5].x + o, g_S4Icon[5].y);
        if (on) {
            const WCHAR* picture = LevelPicture(level);
            if (picture != nullptr) DrawImage(buffer, picture, g_S4Flash[3].x + o, g_S4Flash[3].y);
        }
        for (int i = 0; i < 7; ++i) {
            const SkinIcon& b = g_S4Button1[9 + i];
            const DWORD id = 10 + static_cast<DWORD>(i);
            const WCHAR* name = b.Name;
            // The pressed look depends on the id: 10 to 14 share one image, 15 and 16 have one
            // each.
            if (m_Set_Betton == id)
                name = id <= 14 ? g_S4Flash[0].Name2 : (id == 15 ? g_S4Flash[0].Name0 : g_S4Flash[0].Name1);
            DrawImage(buffer, name, b.x + o, b.y);
        }
        // Two marks, as indexes from button 10: the on or the off button, and the chosen
        // crossover. Crossover 2 gives index 3, the 120 Hz button. The range check below drops a
        // crossover byte that has no button.
        const int marks[2] = {on ? 0 : 1, crossover + 1};
        for (int j : marks)
            if (j >= 0 && j <= 4) DrawImage(buffer, g_S4Flash[0].Name2, g_S4Button1[9 + j].x + o, g_S4Button1[9 + j].y);
        // Drawn after the marks, which would otherwise cover the labels.
        for (int i = 0; i < 5; ++i) {
            const RECT& r = g_RectS4[9 + i];
            const RECT box = {r.left + o + 6, r.top + 6, r.right + o + 12, r.bottom};
            DD_DrawTexture(buffer, &box, 1, 2 + i);
        }
        if (on) {
            // One box across both level buttons, from the left edge of the first to the right edge
            // of the second.
            const RECT box = {g_RectS4[14].left + o + 6, g_RectS4[14].top + 6, g_RectS4[15].right + o + 12,
                              g_RectS4[15].bottom + 12};
            DD_DrawTexture(buffer, &box, 1, 7);
        }
    }
    if (!g_bPenDown) m_Set_Betton = 0;
    DrawSoundTitle(buffer);
    // The second paint keeps the frame; the lower group comes from the third paint on.
    if (!frame.First && !g_bBackdropSaved) {
        DD_SaveScreenImage(buffer);
        // Set once per entry, after the title is drawn, so the saved frame includes it. The next
        // paint, which SoundSlideOffset has already asked for, brings the controls.
        g_bBackdropSaved = TRUE;
    }
    EndPageFrame(frame, true);
    NKDbgPrintfW(u"++UI UI_MODE_Setting  %d \r\n", static_cast<int>(GetTickCount() - frame.EntryTick));
}

bool SubwooferTouchDown() {
    const DWORD id = TitleAndTabs();
    if (id != 0) PressedButton = m_Set_Betton = id;
    // The search ends at the first rectangle hit, even when the press is ignored because the
    // subwoofer is off. The release does not look at the on bit, so this is where the crossover
    // and level buttons are held back.
    for (DWORD i = 9; i <= 15; ++i) {
        if (!PointInTouchRect(g_RectS4[i], g_ptTouch)) continue;
        // With the subwoofer off only its on and off buttons act.
        if (i <= 10 || SubwooferOn()) PressedButton = m_Set_Betton = i + 1;
        break;
    }
    if (PointInTouchRect(g_RectS4[16], g_ptTouch)) {
        PressedButton = m_Set_Betton = 17;
        return false;
    }
    return true;
}

void SubwooferTouchUp() {
    DWORD id = HitTestRects(g_RectS4, 5, g_ptTouch);
    if (PointInTouchRect(g_RectS4[16], g_ptTouch)) id = 17;
    for (DWORD i = 9; i <= 19; ++i)
        if (PointInTouchRect(g_RectS4[i], g_ptTouch)) {
            id = i + 1;
            break;
        }
    if (id != PressedButton || id == 0) return;
    if (SoundPageButton(id)) return;
    // Indexed by id - 10 and not in running order: the crossover buttons 12 to 14 take 3C to 3E,
    // while the level buttons 15 and 16 take 3B and 3A.
    static const DWORD kWords[7] = {SET2_C0_38, SET2_C0_39, SET2_C0_3C, SET2_C0_3D, SET2_C0_3E, SET2_C0_3B, SET2_C0_3A};
    // Ids 18 to 20 can come out of the loop above too; the range keeps them from indexing past the
    // table.
    if (id >= 10 && id <= 16) SendTableWord(SettingCodeTable2, kWords[id - 10]);
}

void DrawSoundOptionPage(HDC) {
    PageFrame frame = BeginPageFrame(UI_MODE_SOUND_OPTION);
    BYTE choice, unused;
    LevelBytes(choice, unused);
    if (frame.First) {
        StartPage();
        CreateTextTexture(&g_S4Text[9], nullptr, TEXT_COLOUR1, 1);
        // Slot 2 is the group's label, slots 3 to 5 are the digits on the three buttons.
        CreateTextTexture(&g_S4Text[10], nullptr, TEXT_COLOUR1, 2);
        CreateTextTexture(&g_S4Text[10], u"1", TEXT_COLOUR1, 3);
        CreateTextTexture(&g_S4Text[10], u"2", TEXT_COLOUR1, 4);
        CreateTextTexture(&g_S4Text[10], u"3", TEXT_COLOUR1, 5);
    }
    const int o = frame.First ? 0 : SoundSlideOffset();
    if (frame.First)
        g_bRedraw = TRUE;  // the slide-in starts at the next paint
    else
        RefreshTitleClock();
    WORD* buffer = PageFrameBuffer(frame);
    if (buffer == nullptr) return;
    DrawSoundFrame(buffer, SecondPageButton4(), nullptr);
    DrawImage(buffer, g_S4Flag[7].Name1, g_S4Button1[16].x, g_S4Button1[16].y);
    if (!frame.First) {
        // The same picture records as the sound field pad, drawn 80 pixels further left.
        for (int k = 1; k <= 4; ++k) DrawImage(buffer, g_S4Icon[k].Name, g_S4Icon[k].x + o - 80, g_S4Icon[k].y);
        const SkinFlash& base = g_S4Flash[1];
        DrawImage(buffer, base.Name0, base.x + o - 80, base.y);
        const SkinFlash& pics = g_S4Flash[6];
        const WCHAR* names[3] = {pics.Name0, pics.Name1, pics.Name2};
        // The choice pictures' coordinates count from the base picture, so both are added. A
        // choice outside 1..3 draws no picture and highlights no button.
        if (choice >= 1 && choice <= 3) DrawImage(buffer, names[choice - 1], pics.x + base.x + o - 80, pics.y + base.y);
        for (int i = 0; i < 3; ++i) {
            const SkinIcon& b = g_S4Button1[17 + i];
            const bool chosen = choice == i + 1;
            DrawImage(buffer, chosen ? g_S4Flash[0].Name2 : b.Name, b.x + o, b.y);
            const RECT label = {b.x + o + 9, b.y + 2, b.x + o + 97, b.y + 58};
            DD_DrawTexture(buffer, &label, 1, 3 + i);
        }
        const SkinText& t = g_S4Text[10];
        const RECT r = {t.x + o + 5, t.y, t.x + o + 93, t.y + 56};
        DD_DrawTexture(buffer, &r, 1, 2);
    }
    // Cleared after the buttons are drawn, so a short tap still gets one paint with its pressed
    // look.
    if (!g_bPenDown) m_Set_Betton = 0;
    DrawSoundTitle(buffer);
    EndPageFrame(frame, false);
}

void SoundOptionTouchDown() {
    const DWORD id = TitleAndTabs();
    if (id != 0) PressedButton = m_Set_Betton = id;
    // Covers the third tab (id 17) and the three choices (ids 18 to 20); a hit here replaces an id
    // from the tabs above.
    PressFirst(16, 19);
}

void SoundOptionTouchUp() {
    DWORD id = TitleAndTabs();
    for (DWORD i = 16; i <= 19; ++i)
        if (PointInTouchRect(g_RectS4[i], g_ptTouch)) {
            id = i + 1;
            break;
        }
    if (id != PressedButton || id == 0) return;
    if (SoundPageButton(id)) return;
    static const DWORD kWords[3] = {SET2_C0_4B, SET2_C0_4C, SET2_C0_4D};
    // Id 18 sends the word for choice 1 and id 20 the one for choice 3. Id 17 has already been
    // handled by SoundPageButton.
    if (id >= 18 && id <= 20) SendTableWord(SettingCodeTable2, kWords[id - 18]);
}
