// The first-use language setup: the language list opens by itself (English and the language the
// MCU offers), then the second list of six values; the main view shows both choices and its
// confirm button sends them to the MCU and stores the settings record.
#include <cstring>

#include "command_tables.h"
#include "home_state.h"
#include "lumavex/lumavex.h"
#include "settings_page.h"
#include "setting_ui.h"
#include "sound_pages.h"

// Runs the language setup as a small state machine shared by painting and touch. LanguageListMode
// is 0 for the main view, 1 for the language list, 2 for the second list and 3 for the single
// paint between them. A tapped row sets LanguagePanelStep to an odd number; the next paint of the
// open list makes it even, which starts the closing run and decides what follows. PanelState is 0
// while a panel moves, then 3 for the open language list or 2 for the open second list. The
// language changes at once on a tap, but LeaveLanguageSetup puts StoredLanguageId back unless the
// confirm button has replaced it.
BYTE LanguageListMode;
DWORD LanguagePanelStep;
BOOL g_bSecondListChosen;
BYTE ChosenLanguageItem;
BYTE SecondListChoice;
DWORD PanelPauseUntil;
std::atomic<DWORD> StoredLanguageId;
BOOL g_bLanguageVisit;

namespace {

constexpr int PANEL_OPEN = 320;
constexpr int kOpening[] = {0, 120, 200, 260, 300, 320};
// The heights must differ from one another, since StepPanel finds its place by looking up the
// current height.
constexpr int kClosing[] = {320, 300, 260, 200, 120, 10, 0};
constexpr DWORD PANEL_PAUSE_MS = 1000;
constexpr RECT kConfirm = {550, 398, 800, 480};
constexpr DWORD SECOND_ROWS = 6;
// Text entries of the rows, in the same order as CHOICE_ROW_VALUE: row r shows entry r here and
// stands for value r there.
constexpr DWORD kSecondEntries[SECOND_ROWS] = {55, 56, 57, 58, 179, 197};
// LanguageId of the language list's rows 12..21 (row 11 is English).
constexpr BYTE kListLanguages[10] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11};

// Right and bottom edges are outside, so areas that share an edge do not both claim a point.
bool PointIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

RECT RowArea(DWORD r) {
    // Multiplying before dividing keeps the rounding from adding up: the rows start at 80, 146,
    // 213, 280, 346 and 413.
    const int top = 80 + 400 * static_cast<int>(r) / 6;
    return {516, top, 746, top + 66};
}

// Changes the id in memory and the loaded texts, but not the textures. Unless the caller also sets
// LoadedLanguageId, the next paint sees the two ids differ and rebuilds them.
void SetLanguage(DWORD id) {
    {
        std::lock_guard<std::mutex> lock(g_StoreLock);
        m_AppComInfo.LanguageId = id;
    }
    LoadLanguageTexts(id, g_LangTexts);
}

// The language the MCU's offered code stands for; a code without one offers the language its row
// shows (LanguageId 3), so that the row chosen is the row seen.
BYTE OfferedLanguage() {
    const BYTE id = LocalLanguageId(LocalLanguageCode);
    return id != 0 ? id : 3;
}

// LanguageId 8 stands at index 6 and so has slot 18. An id not in the table falls back to slot 14,
// which holds LanguageId 3, the same fallback as in OfferedLanguage.
int ListSlotOf(BYTE languageId) {
    for (int i = 0; i < 10; ++i)
        if (kListLanguages[i] == languageId) return 12 + i;
    return 14;
}

void TextureOf(const WCHAR* text, int slot, const SkinText& style) {
    WCHAR out[SKIN_TEXT_MAX];
    DWORD n = 0;
    // Underscores become spaces, and a text too long for the buffer is cut so that the ending zero
    // still fits.
    for (; text[n] != 0 && n + 1 < SKIN_TEXT_MAX; ++n) out[n] = text[n] == u'_' ? u' ' : text[n];
    out[n] = 0;
    DD_ReleaseTexture(slot);
    CreateTextTexture(&style, out, TEXT_COLOUR1, slot);
}

void NameTexture(DWORD languageId, int slot) {
    // Ids 0, 7 and those from 12 on are shown as English, the same ids for which McuLanguageCode
    // gives 1.
    if (languageId == 0 || languageId == 7 || languageId >= 12)
        TextureOf(u"English", slot, g_S2Text[0]);
    else
        TextureOf(LanguageName(languageId), slot, g_S2Text[60]);
}

void SecondNameTexture(BYTE value, int slot) {
    for (DWORD r = 0; r < SECOND_ROWS; ++r)
        if (CHOICE_ROW_VALUE[r] == value) {
            TextureOf(LanguageEntryText(kSecondEntries[r]), slot, g_S2Text[0]);
            return;
        }
    // A value that belongs to no row leaves the slot without a texture rather than with the
    // previous name.
    DD_ReleaseTexture(slot);
}

void BuildListSlots() {
    // Both lists share slots 11 to 21, but the second fills only 11 to 16, so the names of the
    // other list are released first. LanguageListMode must be set before the call, as it picks the
    // list.
    for (int slot = 11; slot <= 21; ++slot) DD_ReleaseTexture(slot);
    if (LanguageListMode == 2) {
        for (DWORD r = 0; r < SECOND_ROWS; ++r)
            TextureOf(LanguageEntryText(kSecondEntries[r]), 11 + static_cast<int>(r), g_S2Text[0]);
        return;
    }
    NameTexture(0, 11);
    for (int i = 0; i < 10; ++i) NameTexture(kListLanguages[i], 12 + i);
}

void BuildMainSlots(BYTE secondValue) {
    BuildTitleClock(false);
    TextureOf(LanguageEntryText(92), 1, g_S2Text[0]);
    TextureOf(LanguageEntryText(93), 2, g_S2Text[0]);
    TextureOf(LanguageEntryText(94), 3, g_S2Text[0]);
    NameTexture(ComLanguageId(), 4);
    SecondNameTexture(secondValue, 5);
    TextureOf(LanguageEntryText(95), 6, g_S2Text[0]);
}

const WCHAR* LanguagePicture(DWORD id) {
    const SkinFlash& a = g_S2Flash[9];
    const SkinFlash& b = g_S2Flash[16];
    switch (id) {
        case 1:
        case 2: return a.Name0;
        case 3:
        case 4: return a.Name1;
        case 5: return a.Name2;
        case 6: return a.Name3;
        case 9: return b.Name1;
        case 10: return b.Name2;
        case 11: return b.Name3;
        default: return g_S2Icon[14].Name;
    }
}

void DrawText(WORD* buffer, int slot, int left, int top, int right, int bottom, int align) {
    const RECT r = {left, top, right, bottom};
    DD_DrawTexture(buffer, &r, align, slot);
}

// The list panel at height h with `rows` rows; `marked` says which row carries the chosen mark.
void DrawListPanel(WORD* buffer, int h, DWORD rows, bool secondList, bool open, int markedRow, int rowOneSlot) {
    const int x3 = g_S2Icon[3].x, x4 = g_S2Icon[4].x, y3 = g_S2Icon[3].y, y4 = g_S2Icon[4].y;
    // Of the heights in the tables only 10 and 0 are this small, so the second list moves down by
    // 80 at the very end of its closing run.
    const int drop = (secondList && !open && h <= 99) ? 80 : 0;
    DrawImage(buffer, g_S2Icon[3].Name, x3 + 20, 84 + drop);
    DrawImage(buffer, g_S2Icon[4].Name, x4 + 20, h + 131 + drop);
    const RECT left = {x3 + 20, 131 + drop, x3 + 22, h + 133 + drop};
    const RECT fill = {x3 + 22, 131 + drop, x3 + 248, h + 133 + drop};
    const RECT right = {x4 + 248, 131 + drop, x4 + 250, h + 133 + drop};
    DD_BrushRect(buffer, &left, 0xFFFF);
    DD_BrushRect(buffer, &fill, 0);
    DD_BrushRect(buffer, &right, 0xFFFF);
    for (int k = 1; k <= 5; ++k) {
        const int step = secondList ? 66 * (k - 1) : 400 * (k - 1) / 6;
        if (open || step - h + y3 < y4 + h) DrawImage(buffer, g_S2Icon[15].Name, x3 + 22, 80 + 400 * k / 6);
    }
    for (DWORD r = 0; r < rows; ++r) {
        const int base = 400 * static_cast<int>(r) / 6;
        const int bottom = (secondList && open ? 172 : 158) + base;
        // While the panel moves, a row appears only once it fits. Row 1 ends at 158 + 66 = 224 and
        // needs a height of 144, so it is missing at 120 and shown at 200.
        if (!open && bottom > h + 80) continue;
        // Row 1 of the language list takes the slot of the offered language, which can be any of
        // 12 to 21; the other rows count on from 11.
        const int slot = r == 1 && !secondList ? rowOneSlot : 11 + static_cast<int>(r);
        DrawText(buffer, slot, x3 + 40, 92 + base, x3 + 270, bottom, 0);
        const SkinFlag& mark = g_S2Flag[2];
        // The second list is marked by value, so a SecondListChoice that matches no row marks
        // none; the language list is marked by row number, with -1 for none.
        const bool on = secondList ? CHOICE_ROW_VALUE[r] == SecondListChoice : static_cast<int>(r) == markedRow;
        DrawImage(buffer, on ? mark.Name1 : mark.Name0, x3 + 180, (secondList ? 92 : 96) + base);
    }
}

// One paint of a closing or opening panel; returns true when the height reached its end.
bool StepPanel(bool closing, DWORD now) {
    // During the pause the height stays as it is and the caller keeps painting, so the chosen row
    // remains visible.
    if (now < PanelPauseUntil) return false;
    if (closing) {
        // Looks up the present height and takes the next: 260 is followed by 200. A height not in
        // the table closes the panel at once.
        int i = 0;
        while (i < 6 && kClosing[i] != PanelSlide) ++i;
        PanelSlide = i < 6 ? kClosing[i + 1] : 0;
        if (PanelSlide == 300) PanelPauseUntil = now + PANEL_PAUSE_MS;  // the choice stays marked a second
        return PanelSlide == 0;
    }
    // The same lookup upwards: 120 is followed by 200, and an unknown height opens the panel
    // fully.
    int i = 0;
    while (i < 5 && kOpening[i] != PanelSlide) ++i;
    PanelSlide = i < 5 ? kOpening[i + 1] : PANEL_OPEN;
    return PanelSlide == PANEL_OPEN;
}

void DrawLanguageList(WORD* buffer, DWORD now) {
    const int rowOne = ListSlotOf(OfferedLanguage());
    // ChosenLanguageItem is 0 for no choice yet, otherwise the LanguageId plus 1. English is
    // therefore 1 and marks row 0; LanguageId 3 is 4 and marks row 1.
    const int marked = ChosenLanguageItem == 1 ? 0 : (ChosenLanguageItem >= 2 ? 1 : -1);
    const SkinIcon& button = g_S2Button1[9];
    // This paint only builds the names and resets the panel; the opening run starts with the next
    // one.
    if (g_bPanelNew) {
        BuildListSlots();
        g_bPanelNew = FALSE;
        PanelState = 0;
        PanelSlide = 0;
        g_bRedraw = TRUE;
        return;
    }
    if (PanelState == 0) {
        DrawImage(buffer, button.Name, button.x, button.y);
        const bool closing = LanguagePanelStep == 2 || LanguagePanelStep == 4;
        if (StepPanel(closing, now)) {
            if (closing) {
                // Step 2 belongs to the first pass and goes on to the second list. Step 4 means
                // that list was already answered, so the main view follows.
                if (LanguagePanelStep == 2) {
                    LanguageListMode = 3;
                    g_bPanelNew = TRUE;
                } else {
                    LanguageListMode = 0;
                }
                LanguagePanelStep = 0;
            } else {
                PanelState = 3;
            }
        }
        DrawListPanel(buffer, PanelSlide, 2, false, false, marked, rowOne);
        g_bRedraw = TRUE;
        return;
    }
    DrawImage(buffer, button.Name, button.x, button.y);
    DrawListPanel(buffer, PANEL_OPEN, 2, false, true, marked, rowOne);
    // Keeps slot 4 in line with the choice, so the main view shows the new name as soon as the
    // list is gone.
    NameTexture(ChosenLanguageItem >= 1 ? ChosenLanguageItem - 1u : 0u, 4);
    // Moved on after the open list has been drawn, so the new mark is seen at full height before
    // the panel starts to close.
    if (LanguagePanelStep == 1 || LanguagePanelStep == 3) {
        ++LanguagePanelStep;
        PanelSlide = PANEL_OPEN;
        PanelState = 0;
        g_bRedraw = TRUE;
    }
}

void DrawSecondList(WORD* buffer, DWORD now) {
    const SkinIcon& button = g_S2Button1[10];
    if (g_bPanelNew) {
        BuildListSlots();
        g_bPanelNew = FALSE;
        PanelState = 0;
        PanelSlide = 0;
        DrawImage(buffer, button.Name, button.x, button.y);
        g_bRedraw = TRUE;
        return;
    }
    DrawImage(buffer, button.Name, button.x, button.y);
    if (PanelState == 0) {
        const bool closing = LanguagePanelStep == 12 || LanguagePanelStep == 14;
        if (StepPanel(closing, now)) {
            if (closing) {
                if (LanguagePanelStep == 12) g_bPanelNew = TRUE;
                // Steps 12 and 14 both end in the main view; the second list has no other list
                // after it.
                LanguageListMode = 0;
                LanguagePanelStep = 0;
            } else {
                // The open second list is state 2, where the language list uses 3.
                // LanguageSetupTouchDown checks state and mode together before it takes a row.
                PanelState = 2;
            }
        }
        DrawListPanel(buffer, PanelSlide, SECOND_ROWS, true, false, -1, 0);
        g_bRedraw = TRUE;
        return;
    }
    DrawListPanel(buffer, PANEL_OPEN, SECOND_ROWS, true, true, -1, 0);
    if (LanguagePanelStep == 11 || LanguagePanelStep == 13) {
        ++LanguagePanelStep;
        PanelSlide = PANEL_OPEN;
        PanelState = 0;
    }
    g_bRedraw = TRUE;
    SecondNameTexture(SecondListChoice, 5);
}

void EnterLanguageSetup() {
    PanelSlide = 0;
    PanelState = 0;
    ChosenLanguageItem = 0;
    g_bSecondListChosen = FALSE;
    g_bPanelNew = FALSE;
    SecondListChoice = 0;
    LanguagePanelStep = 0;
    PanelPauseUntil = 0;
    g_bBackdropSaved = FALSE;
    LanguageListMode = 1;
    // Code 1 is what McuLanguageCode gives for English, which already has row 0, so code 2 is
    // offered in its place.
    LocalLanguageCode = Status(22) == 1 ? 2 : Status(22);
    // The page shows English from the start, but the stored language stays until the confirm:
    // leaving the page without confirming keeps what the user had.
    if (!g_bLanguageVisit) StoredLanguageId = ComLanguageId();
    // Set after the test above: entering again during the same visit would otherwise record the
    // English shown here as the user's language.
    g_bLanguageVisit = TRUE;
    DD_ReleaseAllTexture();
    SetLanguage(0);
    // Matches the id just set, so the next paint does not build the same textures again.
    LoadedLanguageId = 0;
    BuildMainSlots(Status(12));
    BuildListSlots();
}

}  // namespace

BYTE McuLanguageCode(DWORD languageId) {
    // Indexed by LanguageId: 3 gives 2, 8 gives 9. Ids from 12 on get the code of English.
    static const BYTE kCodes[12] = {1, 3, 4, 2, 7, 5, 6, 1, 9, 10, 11, 12};
    return languageId < 12 ? kCodes[languageId] : 1;
}

void LeaveLanguageSetup() {
    if (!g_bLanguageVisit) return;
    g_bLanguageVisit = FALSE;
    const DWORD stored = StoredLanguageId;
    // Equal ids mean that the choice was confirmed or ends where it began, so there is nothing to
    // put back.
    if (ComLanguageId() == stored) return;
    // The draw mutex is held until texts and LoadedLanguageId agree, so that code drawing under it
    // does not meet a half-changed language.
    WaitForSingleObject(g_hDrawMutex, INFINITE);
    SetLanguage(stored);
    LoadedLanguageId = stored;
    ReleaseMutex(g_hDrawMutex);
}

void DrawLanguageSetupPage(HDC) {
    PageFrame frame = BeginPageFrame(UI_MODE_LANGUAGE);
    const DWORD now = GetTickCount();
    if (frame.First) {
        EnterLanguageSetup();
    } else if (LoadedLanguageId.load() != ComLanguageId()) {
        // Reached after a tap has changed the language: the textures still carry the old texts, so
        // both sets are built anew before drawing.
        DD_ReleaseAllTexture();
        BuildMainSlots(SecondListChoice);
        BuildListSlots();
        LoadedLanguageId = ComLanguageId();
    }
    WORD* buffer = PageFrameBuffer(frame);
    if (buffer == nullptr) return;
    Bg_DrawUiObject(buffer, g_hBgImage);
    DrawImage(buffer, g_S4Icon[0].Name, g_S4Icon[0].x, g_S4Icon[0].y);
    DrawImage(buffer, g_S2Icon[0].Name, 0, 0);
    DrawImage(buffer, g_S2Flash[0].Name3, g_S2Button1[3].x, g_S2Button1[3].y);
    DrawImage(buffer, g_S2Icon[12].Name, g_S2Icon[12].x, g_S2Icon[12].y);
    const SkinIcon& confirm = g_S2Icon[13];
    DrawImage(buffer, m_Set_Betton == 1 ? g_S2Flag[3].Name1 : confirm.Name, confirm.x, confirm.y);
    if (!g_bPenDown && m_Set_Betton == 1) m_Set_Betton = 0;
    DrawImage(buffer, LanguagePicture(ComLanguageId()), g_S2Icon[14].x, g_S2Icon[14].y);
    const SkinIcon& divider = g_S2Icon[1];
    for (int k = 0; k < 3; ++k) DrawImage(buffer, divider.Name, divider.x, divider.y + 80 * k);
    // The confirm label is left out while a list stands fully open.
    if (LanguageListMode == 0 || PanelState < 2)
        DrawText(buffer, 6, confirm.x + 6, confirm.y + 6, confirm.x + 182, confirm.y + 62, 1);

    const RECT strip = {g_S2Icon[1].x, 0, SCREEN_WIDTH - g_S2Icon[1].x, 85};
    if (LanguageListMode == 1) {
        // The strip is saved before the list is drawn and put back after it, so the list does not
        // stay over the top of the page.
        DD_SaveBackupImg(buffer, &strip, 0);
        DrawLanguageList(buffer, now);
        DD_DrawBackupImg(buffer, 0);
        if (g_bPenDown) g_bRedraw = TRUE;
    } else if (LanguageListMode == 3) {
        DrawImage(buffer, g_S2Button1[10].Name, g_S2Button1[10].x, g_S2Button1[10].y);
        // Mode 3 lasts one paint, which shows the second list's button before that list starts to
        // open.
        LanguageListMode = 2;
        g_bRedraw = TRUE;
    } else if (LanguageListMode == 2) {
        DrawSecondList(buffer, now);
    }
    const SkinText& a = g_S2Text[7];
    const SkinText& b = g_S2Text[8];
    DrawText(buffer, 2, a.x, a.y - 6, a.x + 300, a.y + 22 + a.FontSize, 0);
    DrawText(buffer, 3, b.x, b.y - 6, b.x + 300, b.y + 22 + b.FontSize, 0);
    if (LanguageListMode == 0) {
        DrawText(buffer, 4, a.x + 376, a.y - 6, a.x + 576, a.y + 22 + a.FontSize, 0);
        DrawText(buffer, 5, b.x + 376, b.y - 6, b.x + 576, b.y + 22 + b.FontSize, 0);
    }
    const SkinText& t = g_S4Text[1];
    DrawText(buffer, 1, 126, t.y - 6, 426, t.y + 22 + t.FontSize, 0);
    EndPageFrame(frame, false);
}

void LanguageSetupTouchDown() {
    const POINT p = g_ptTouch;
    if (LanguageListMode == 0) {
        if (PointIn(kConfirm, p)) PressedButton = m_Set_Betton = 1;
        for (DWORD i = 9; i <= 12; ++i)
            if (PointInTouchRect(g_RectS2[i], p)) {
                PressedButton = i + 1;
                break;
            }
        return;
    }
    bool onRow = false;
    for (DWORD r = 0; r < SECOND_ROWS; ++r) onRow = onRow || PointIn(RowArea(r), p);
    // A tap beside the rows closes a list only after the second choice has been made. The main
    // view, and with it the confirm button, thus cannot be reached with SecondListChoice still
    // unset.
    if (!onRow && g_bSecondListChosen) {
        PanelState = 0;
        LanguageListMode = 0;
        SendTableWord(CommonCodeTable, COMMON_NOTICE);
        g_bRedraw = TRUE;
        return;
    }
    // Rows take a touch only when the list is fully open and no earlier choice is waiting to close
    // it.
    if (PanelState == 3 && LanguageListMode == 1 && LanguagePanelStep == 0) {
        for (DWORD r = 0; r < 2; ++r)
            if (PointIn(RowArea(r), p)) {
                PressedButton = m_Set_Betton = 15 + r;
                break;
            }
    } else if (PanelState == 2 && LanguageListMode == 2) {
        for (DWORD r = 0; r < SECOND_ROWS; ++r)
            if (PointIn(RowArea(r), p)) {
                PressedButton = 15 + r;
                break;
            }
    }
}

void LanguageSetupTouchUp() {
    const POINT p = g_ptTouch;
    // The press must have started on the button and the finger must lift on it; sliding off
    // cancels the confirm.
    if (LanguageListMode == 0 && PointIn(kConfirm, p) && PressedButton == 1) {
        const DWORD language = ComLanguageId();
        // The record is stored before the MCU hears of the setup: its answer switches the page,
        // and the launcher's notice for the next page must carry the new language.
        {
            std::lock_guard<std::mutex> lock(g_StoreLock);
            DD_SaveSystemConfig(&m_AppComInfo);
        }
        SetEvent(g_hSysSaveEvent);
        StoredLanguageId = language;  // confirmed: leaving the page keeps it
        Sleep(50);
        // With LanguageId 3 the record is F0, 02 and the value of the chosen second row.
        const BYTE record[3] = {0xF0, McuLanguageCode(language), SecondListChoice};
        SendMcuRecord(record, sizeof(record));
    }
    DWORD id = 0;
    for (DWORD i = 9; i <= 13; ++i)
        if (PointInTouchRect(g_RectS2[i], p)) {
            id = i + 1;
            break;
        }
    const DWORD rows = LanguageListMode == 1 ? 2 : (LanguageListMode == 2 ? SECOND_ROWS : 0);
    // Rows are looked up after the buttons, so a row under the finger overrides a button in the
    // same place.
    for (DWORD r = 0; r < rows; ++r)
        if (PointIn(RowArea(r), p)) {
            id = 15 + r;
            break;
        }
    // An item counts only when the finger lifts on the one it went down on; 0 means it lifted on
    // nothing.
    if (id != PressedButton || id == 0) return;
    switch (id) {
        case 10:
        case 11:
            LanguageListMode = id == 10 ? 1 : 2;
            LanguagePanelStep = 0;
            g_bPanelNew = TRUE;
            PanelState = 0;
            break;
        default:
            if (LanguageListMode == 1 && id <= 16) {
                if (id == 15) {
                    // English needs no reload when it is already the chosen item, but the list
                    // still closes.
                    if (ChosenLanguageItem != 1) SetLanguage(0);
                    ChosenLanguageItem = 1;
                } else {
                    SetLanguage(OfferedLanguage());
                    ChosenLanguageItem = static_cast<BYTE>(OfferedLanguage() + 1);
                }
                LanguagePanelStep = g_bSecondListChosen ? 3 : 1;
            } else if (LanguageListMode == 2) {
                // Row ids start at 15, so id 17 takes the value of row 2.
                SecondListChoice = CHOICE_ROW_VALUE[id - 15];
                // Read before the flag is set on the next line, so 11 marks the first answer and
                // 13 a later change.
                LanguagePanelStep = g_bSecondListChosen ? 13 : 11;
                g_bSecondListChosen = TRUE;
            } else {
                return;
            }
            break;
    }
    SendTableWord(CommonCodeTable, COMMON_NOTICE);
    g_bRedraw = TRUE;
}
