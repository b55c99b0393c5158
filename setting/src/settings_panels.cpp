// The general settings page's two list sub-panels (the choice of item 1 and the language panel)
// and its two dialogs (factory reset, language change).
#include "settings_page.h"

#include "lumavex/lumavex.h"
#include "setting_ui.h"

namespace {

// Paints two list panels and two message dialogs over the page, one step per paint. A new panel
// first builds its text textures, then the list behind it is moved into place (PanelState 0), then
// the frame grows upwards and downwards (1), and from then on the panel is drawn whole (2).
// PanelSlide carries the step from one paint to the next, and each opening paint sets g_bRedraw to
// get its successor. Pressed looks come from m_Set_Betton, which the touch code sets and the
// painters clear once the pen is up.
constexpr int kFirstPhase[5] = {60, 100, 128, 146, 160};
// Half the travel of kFirstPhase, for a list that has 80 pixels to move and not 160.
constexpr int kHalfPhase[5] = {40, 60, 70, 75, 80};
// Ends on 159, the value of OPEN_SLIDE, so the panel does not jump when PanelState goes from 1 to
// 2.
constexpr int kSecondPhase[5] = {60, 96, 120, 140, 159};
constexpr int OPEN_SLIDE = 159;
constexpr WORD WHITE = 0xFFFF;
constexpr WORD BLACK = 0x0000;

// The next value of an opening sequence; true once its last value has been drawn.
bool AdvanceSlide(const int* seq) {
    // PanelSlide holds the step just drawn, so its place in the sequence gives the next one: with
    // kFirstPhase, 100 is followed by 128.
    int i = 0;
    while (i < 5 && seq[i] != PanelSlide) ++i;
    // At the last value PanelSlide stays where it is and the phase ends. A value that is not in
    // the sequence leaves i at 5 and starts again from the first step.
    if (i >= 4) {
        PanelSlide = i == 4 ? seq[4] : seq[0];
        return i == 4;
    }
    PanelSlide = seq[i + 1];
    return false;
}

const SkinIcon& Top() { return g_S2Icon[3]; }
const SkinIcon& Bottom() { return g_S2Icon[4]; }

// The list as it stands while a panel opens over it: `rows` backgrounds from `firstY`, the
// selection bar at BUTTON1 `barButton` moved by `barDy`, and the labels of items 1..5 moved by
// `labelDy`.
void DrawLoweredList(WORD* buffer, int firstY, int rows, DWORD barButton, int barDy, DWORD firstItem, int labelDy) {
    DrawRowBackgrounds(buffer, firstY, rows, 85);
    // The image is that of button 9 whatever barButton is; the difference between the two places
    // carries it there.
    DrawS2Button(buffer, 9, g_S2Button1[barButton].x - g_S2Button1[9].x,
                 g_S2Button1[barButton].y - g_S2Button1[9].y + barDy);
    DrawListLabels(buffer, firstItem, labelDy);
}

// Rows of a list panel at slide S: texts, tick boxes and separators as far as the opening reaches.
void DrawPanelRows(WORD* buffer, int slide, DWORD rows, int textDy, int textHeight, int tickDy, int tickedRow,
                   bool all) {
    const SkinIcon& top = Top();
    const int limit = Bottom().y + slide;
    for (DWORD k = 0; k < rows; ++k) {
        const int rowTop = PanelRowTop(slide, static_cast<int>(k));
        const int t = rowTop + textDy;
        // While the panel grows, a row appears only when 80 pixels fit between its text top and
        // the bottom edge. `all` lifts this test once the panel is open.
        if (!all && t + 80 > limit) break;
        if (k > 0) DrawImage(buffer, g_S2Icon[15].Name, top.x + 2, rowTop - 6);
        const RECT r = {top.x + 20, t, top.x + 250, t + textHeight};
        DD_DrawTexture(buffer, &r, 0, SLOT_PANEL + static_cast<int>(k));
        const SkinFlag& tick = g_S2Flag[2];
        // A tickedRow of -1 equals no k, so every row then gets Name0.
        DrawImage(buffer, static_cast<int>(k) == tickedRow ? tick.Name1 : tick.Name0, top.x + 160, t + tickDy);
    }
}

void DrawPressedPanelRow(WORD* buffer) {
    if (m_Set_Betton >= 15 && m_Set_Betton <= 20) {
        const SkinIcon& top = Top();
        // 164 is the open slide of 159 plus 5, so the pressed image starts 5 pixels above
        // PanelRowTop of the same row. Ids 15..20 stand for rows 0..5.
        DrawImage(buffer, g_S2Icon[17].Name, top.x + 2, top.y + static_cast<int>(m_Set_Betton - 15) * 400 / 6 - 164);
    }
    // Cleared after the drawing, so a paint that finds the pen up can still show the pressed row,
    // and the one after it does not.
    if (!g_bPenDown) m_Set_Betton = 0;
}

void DrawPanelEdges(WORD* buffer, int slide) {
    DrawImage(buffer, Top().Name, Top().x, Top().y - slide);
    DrawImage(buffer, Bottom().Name, Bottom().x, Bottom().y + slide);
}

// Looks the status value up in row order: 4 gives row 2. A value without a row, such as 0 or 6,
// gives -1 and no tick.
int TickedChoiceRow() {
    for (int k = 0; k < 6; ++k)
        if (CHOICE_ROW_VALUE[k] == Status(12)) return k;
    return -1;
}

void BuildChoiceRows() {
    static const int kRecords[4] = {40, 41, 42, 43};
    for (int k = 0; k < 4; ++k) {
        DD_ReleaseTexture(SLOT_PANEL + k);
        CreateTextTexture(&g_S2Text[kRecords[k]], nullptr, TEXT_COLOUR1, SLOT_PANEL + k);
    }
    WCHAR text[SKIN_TEXT_MAX];
    // The last two rows take their text from language entries, with "_" shown as a blank, and
    // share the style of record 42.
    const DWORD entries[2] = {179, 197};
    for (int k = 0; k < 2; ++k) {
        EntryText(entries[k], true, text);
        DD_ReleaseTexture(SLOT_PANEL + 4 + k);
        CreateTextTexture(&g_S2Text[42], text, TEXT_COLOUR1, SLOT_PANEL + 4 + k);
    }
}

// The eleven language names, slot by LanguageId (7 has none).
void BuildLanguageNames() {
    // Ids 0..11 fill slots SLOT_PANEL + 2 to SLOT_PANEL + 13, which is 43, the last one before
    // SLOT_PICKER. A twelfth id would overwrite the picker's first texture.
    for (DWORD id = 0; id < 12; ++id) {
        if (id == 7) continue;
        DD_ReleaseTexture(SLOT_PANEL + 2 + static_cast<int>(id));
        CreateTextTexture(&g_S2Text[id <= 5 ? 40 : 59], LanguageName(id), TEXT_COLOUR1,
                          SLOT_PANEL + 2 + static_cast<int>(id));
    }
}

// Row 0 "English", row 1 the local language: slots SLOT_PANEL and SLOT_PANEL + 1.
void BuildLanguageRows() {
    DD_ReleaseTexture(SLOT_PANEL);
    DD_ReleaseTexture(SLOT_PANEL + 1);
    CreateTextTexture(&g_S2Text[40], LanguageName(0), TEXT_COLOUR1, SLOT_PANEL);
    const BYTE local = LocalLanguageId(LocalLanguageCode);
    // An id of 0 is shown under the name of id 1, since LanguageName(0) would repeat the text of
    // row 0.
    CreateTextTexture(&g_S2Text[local <= 5 ? 40 : 59], LanguageName(local == 0 ? 1 : local), TEXT_COLOUR1,
                      SLOT_PANEL + 1);
}

void DrawChoicePanel(WORD* buffer) {
    const SkinIcon& row = g_S2Icon[1];
    // The texts are built once per opening. The flag is dropped here, or every paint would start
    // the opening again.
    if (g_bPanelNew) {
        BuildChoiceRows();
        PanelSlide = kFirstPhase[0];
        PanelState = 0;
        g_bPanelNew = FALSE;
    }
    // The opening asks for its steps and for the paint that shows the panel open; an open panel
    // is painted again only when a touch or a record asks.
    if (PanelState != 2) g_bRedraw = TRUE;
    if (PanelState == 0) {
        const int s = PanelSlide;
        // The list moves down by s: at 60 the backgrounds start 20 pixels above row.y, at 160 they
        // start 80 below it.
        DrawLoweredList(buffer, row.y + s - 80, 3, 9, s, ListTop, s);
        // The last step has been drawn when the phase ends. The slide of 0 tells the next paint to
        // begin the second sequence.
        if (AdvanceSlide(kFirstPhase)) {
            PanelState = 1;
            PanelSlide = 0;
        }
        return;
    }
    // Backgrounds at +80 and labels at +160 are where the first phase left them at s = 160, so the
    // list stands still while the panel grows.
    DrawLoweredList(buffer, row.y + 80, 3, 11, 0, ListTop, 160);
    const int s = PanelState == 1 ? (PanelSlide == 0 ? kSecondPhase[0] : PanelSlide) : OPEN_SLIDE;
    PanelSlide = s;
    // The body begins 51 pixels below the place of the top image, which DrawPanelEdges draws at
    // Top().y - s.
    DrawPanelFrame(buffer, Top().y - s + 51, Bottom().y + s);
    DrawPanelEdges(buffer, s);
    DrawPanelRows(buffer, s, 6, 12, 66, -3, TickedChoiceRow(), PanelState == 2);
    if (PanelState == 1) {
        // This paint asked for another one on entry, when PanelState was still 1; that next paint
        // draws all the rows.
        if (AdvanceSlide(kSecondPhase)) PanelState = 2;
    } else {
        DrawPressedPanelRow(buffer);
    }
}

void DrawLanguagePanel(WORD* buffer) {
    const SkinIcon& row = g_S2Icon[1];
    if (g_bPanelNew) {
        BuildLanguageNames();
        BuildLanguageRows();
        PanelState = 0;
        PanelSlide = 0;
        g_bPanelNew = FALSE;
    }
    if (const DWORD language = ComLanguageId(); LoadedLanguageId.load() != language) {
        // A language confirmed while the panel is open: every text in the new language.
        DD_ReleaseAllTexture();
        // Every texture has just been released, so the clock, the group's texts and the panel's
        // own must be built again before anything below draws them.
        BuildTitleClock(false);
        RebuildGroupTexts();
        BuildLanguageNames();
        BuildLanguageRows();
        // Stores the id read at the start, not a fresh one, so a change that comes during the
        // rebuild is still noticed at the next paint.
        LoadedLanguageId = language;
    }
    if (PanelState != 2) g_bRedraw = TRUE;  // as the choice panel
    if (PanelState == 0) {
        // The list already starts at item 1 and has nothing to move, so this same paint goes on to
        // the second phase.
        if (ListTop <= 1) {
            PanelState = 1;
        } else {
            // The list has to come down one row of 80 pixels when ListTop is 2, and two rows
            // otherwise.
            const int* seq = ListTop == 2 ? kHalfPhase : kFirstPhase;
            const int full = ListTop == 2 ? 80 : 160;
            if (PanelSlide == 0) PanelSlide = seq[0];
            const int s = PanelSlide;
            // Labels are drawn from item 1 but start shifted up by what is left to travel: with
            // full = 160 and s = 60 they are 100 pixels high, and at s = 160 in place.
            DrawLoweredList(buffer, row.y - (full - s), 5, ListTop == 2 ? 10 : 9, -(full - s), 1, -(full - s));
            if (AdvanceSlide(seq)) {
                PanelState = 1;
                PanelSlide = 0;
                // Changed only now, because the choice of sequence and distance above depends on
                // the old ListTop at every step.
                ListTop = 1;
            }
            return;
        }
    }
    DrawLoweredList(buffer, row.y, 4, 11, 0, 1, 0);
    const int s = PanelState == 1 ? (PanelSlide == 0 ? kSecondPhase[0] : PanelSlide) : OPEN_SLIDE;
    PanelSlide = s;
    DrawPanelFrame(buffer, Top().y - s + 51, Bottom().y + s);
    DrawPanelEdges(buffer, s);
    // Only two rows exist, so any language other than 0 puts the tick on row 1.
    DrawPanelRows(buffer, s, 2, 8, 80, 4, ComLanguageId() == 0 ? 0 : 1, PanelState == 2);
    if (PanelState == 1) {
        if (AdvanceSlide(kSecondPhase)) PanelState = 2;
    } else {
        DrawPressedPanelRow(buffer);
    }
}

void DrawDialogBox(WORD* buffer, DWORD firstId) {
    const SkinFlash& box = g_S2Flash[2];
    const int fx = box.x, fy = box.y;
    DrawImage(buffer, box.Name0, fx, fy);
    DrawImage(buffer, box.Name1, fx + 11, fy + 220);
    DrawImage(buffer, box.Name1, fx + 195, fy + 220);
    // The two buttons have consecutive ids: 71 and 72 for the reset dialog, 50 and 51 for the
    // language one.
    if (m_Set_Betton == firstId) DrawImage(buffer, g_S2Flag[3].Name1, fx + 11, fy + 220);
    if (m_Set_Betton == firstId + 1) DrawImage(buffer, g_S2Flag[3].Name1, fx + 195, fy + 220);
    if (!g_bPenDown) m_Set_Betton = 0;
}

// The message's x ranges relative to the box, by LanguageId: entries 138..142 (left, right; an
// empty range is not drawn).
struct MessageLayout {
    int Range[5][2];
};
// Ranges may start left of the box or end beyond it. Row 7 keeps only the first two entries and
// also serves ids of 12 and above.
const MessageLayout kMessage[12] = {
    {{{8, 400}, {8, 400}, {-20, 346}, {70, 426}, {135, 506}}},
    {{{8, 400}, {8, 400}, {0, 0}, {4, 310}, {90, 396}}},
    {{{8, 410}, {8, 400}, {-40, 326}, {42, 348}, {138, 444}}},
    {{{8, 400}, {8, 400}, {0, 366}, {62, 418}, {110, 481}}},
    {{{8, 400}, {8, 400}, {0, 366}, {70, 426}, {116, 487}}},
    {{{8, 400}, {8, 400}, {0, 366}, {-8, 348}, {116, 487}}},
    {{{-8, 424}, {8, 400}, {0, 366}, {50, 336}, {0, 0}}},
    {{{8, 400}, {8, 400}, {0, 0}, {0, 0}, {0, 0}}},
    {{{-18, 422}, {8, 400}, {-20, 346}, {70, 426}, {135, 506}}},
    {{{-24, 436}, {8, 400}, {0, 0}, {44, 400}, {82, 453}}},
    {{{-34, 426}, {8, 400}, {-10, 356}, {102, 458}, {0, 0}}},
    {{{-30, 430}, {-18, 422}, {-56, 310}, {24, 380}, {132, 503}}},
};

// The percentage an entry's texture is narrowed to; 100 leaves it as it is. For language 11 this
// is 85 for entry 138, 90 for 139 and 85 for the rest.
int MessageWidth(DWORD entry, DWORD lang) {
    if (entry == 138) {
        if (lang == 2) return 70;
        if (lang == 8) return 95;
        if (lang >= 9 && lang <= 11) return 85;
    }
    if (entry == 139 && lang == 11) return 90;
    if (entry >= 140 && lang == 11) return 85;
    return 100;
}

}  // namespace

// Multiplying before dividing spreads the rounding: the rows lie at 0, 66, 133, 200, 266 and 333.
// ChoiceCellRect uses the same steps, so change both together.
int PanelRowTop(int slide, int k) { return g_S2Icon[3].y - slide + k * 400 / 6; }

void DrawPanelFrame(WORD* buffer, int top, int bottom) {
    const int x3 = g_S2Icon[3].x, x4 = g_S2Icon[4].x;
    const RECT left = {x3, top, x3 + 2, bottom};
    const RECT fill = {x3 + 2, top, x3 + 228, bottom};
    const RECT right = {x4 + 228, top, x4 + 230, bottom};
    // The black fill hides the list behind the panel, so it has to come before the edge images and
    // the rows.
    DD_BrushRect(buffer, &fill, BLACK);
    DD_BrushRect(buffer, &left, WHITE);
    DD_BrushRect(buffer, &right, WHITE);
}

BYTE LocalLanguageId(BYTE code) {
    switch (code) {
        case 2: return 3;
        case 3: return 1;
        case 4: return 2;
        case 5: return 5;
        case 6: return 6;
        case 7: return 4;
        case 9: return 8;
        case 10: return 9;
        case 11: return 10;
        case 12: return 11;
        default: return 0;
    }
}

const WCHAR* LanguageName(DWORD id) {
    static const DWORD kEntry[12] = {0, 97, 126, 132, 133, 137, 173, 0, 183, 184, 185, 182};
    // The range test must come first, as it guards the table index. An entry of 0 marks an id
    // without a name of its own.
    if (id >= 12 || kEntry[id] == 0) return u"English";
    return LanguageEntryText(kEntry[id]);
}

void DrawSubPanel(WORD* buffer) {
    switch (SubPanel) {
        case SUB_PANEL_CHOICE: DrawChoicePanel(buffer); break;
        case SUB_PANEL_LANGUAGE: DrawLanguagePanel(buffer); break;
        case SUB_PANEL_DATE:
        case SUB_PANEL_TIME:
            if (g_bPanelNew) OpenPicker(SubPanel);
            // Read after OpenPicker, so a newly opened picker is drawn by the state it has just
            // been given.
            if (PanelState < 2)
                DrawPickerOpening(buffer);
            else
                DrawPicker(buffer);
            break;
        default: break;
    }
}

void DrawResetDialog(WORD* buffer) {
    const SkinFlash& box = g_S2Flash[2];
    const int fx = box.x, fy = box.y;
    // Built once per opening. The language dialog writes to the same slots, so the flag must be
    // set each time this dialog is opened.
    if (g_bResetTexts) {
        DD_ReleaseTexture(SLOT_DIALOG);
        CreateTextTexture(&g_S2Text[58], nullptr, TEXT_COLOUR1, SLOT_DIALOG);
        MakeEntryTexture(51, 121, false, SLOT_DIALOG + 1, 100);
        MakeEntryTexture(51, 122, false, SLOT_DIALOG + 2, 100);
        MakeEntryTexture(58, 131, true, SLOT_DIALOG + 3, 100);
        g_bResetTexts = 0;
    }
    DrawDialogBox(buffer, 71);
    // Reaches 100 pixels left of the box, yet its middle, fx + 193, is also the middle of the
    // button pair. The second line uses the same range 36 pixels lower.
    DrawTextCentred(buffer, fx - 100, fy, fx + 486, fy + 180, SLOT_DIALOG);
    DrawTextCentred(buffer, fx - 100, fy + 36, fx + 486, fy + 216, SLOT_DIALOG + 3);
    DrawTextCentred(buffer, fx + 11, fy + 220, fx + 191, fy + 278, SLOT_DIALOG + 1);
    DrawTextCentred(buffer, fx + 195, fy + 220, fx + 375, fy + 278, SLOT_DIALOG + 2);
}

void DrawLanguageDialog(WORD* buffer) {
    const SkinFlash& box = g_S2Flash[2];
    const int fx = box.x, fy = box.y;
    SW_Mem_AlphaBlend(buffer, nullptr, SCREEN_WIDTH, SCREEN_HEIGHT, 16, 0);
    DrawDialogBox(buffer, 50);
    const DWORD lang = ComLanguageId();
    // Made anew at every paint, with no flag to set, unlike the reset dialog's texts.
    MakeEntryTexture(51, 121, false, SLOT_DIALOG + 1, 100);
    MakeEntryTexture(51, 122, false, SLOT_DIALOG + 2, 100);
    DrawTextCentred(buffer, fx + 11, fy + 220, fx + 191, fy + 278, SLOT_DIALOG + 1);
    DrawTextCentred(buffer, fx + 195, fy + 220, fx + 375, fy + 278, SLOT_DIALOG + 2);
    const MessageLayout& layout = kMessage[lang < 12 ? lang : 7];
    const int height = g_S2Text[51].FontSize + 28;
    for (DWORD i = 0; i < 5; ++i) {
        const int left = layout.Range[i][0], right = layout.Range[i][1];
        if (left == 0 && right == 0) continue;
        const DWORD entry = 138 + i;
        int record = entry == 141 ? 61 : 51;
        if (entry == 138 && lang == 6) record = 50;
        const int slot = SLOT_DIALOG + 3 + static_cast<int>(i);
        MakeEntryTexture(record, entry, true, slot, MessageWidth(entry, lang));
        // Entries 138 and 139 get lines of their own at fy + 34 and fy + 66. The other three share
        // the line at fy + 98 and are set apart by their x ranges.
        int top = fy + 34 + (i < 2 ? 32 * static_cast<int>(i) : 64);
        // In language 6 entry 141 goes to a fourth line, 32 pixels below the shared one.
        if (entry == 141 && lang == 6) top = fy + 130;
        DrawTextCentred(buffer, fx + left, top, fx + right, top + height, slot);
    }
}
