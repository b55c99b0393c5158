// The group C6 page: a switch, a choice among three values in a drop-down list that opens in two
// animated stages, and a second switch. Every value comes from the status; every touch writes a
// word and the MCU answers with a new record.
#include "command_tables.h"
#include "group_pages.h"
#include "lumavex/lumavex.h"
#include "settings_page.h"
#include "setting_ui.h"

// Paints the page and turns touches into command words around a small state machine: SubPanel says
// whether the list is wanted, PanelState which stage (0, 1 or 2) is painted, PanelSlide how far
// that stage has moved. The touch handlers change this state and ask for a redraw; the painter
// moves it on one step a paint, and a paint with the list open requests the next. Touch-down
// stores the button and touch-up acts when it finds the same one, apart from a tap beside the open
// list, which closes it. g_bC6Notice is set while painting, so the touch code goes by the last
// paint.
BOOL g_bC6Notice;

namespace {

// Pixel offsets with shrinking steps, so both movements slow down towards their end. NextStep
// looks the current offset up by value, so the entries of a table must differ. The ends are tested
// elsewhere: 80 in DrawStage0 and LIST_OPEN in DrawStage1 must stay equal to the last entries.
constexpr int kStage0[] = {0, 40, 60, 70, 75, 80};
constexpr int kStage1[] = {0, 60, 96, 120, 140, 159};
constexpr int LIST_OPEN = 159;
constexpr DWORD C6_C6_01 = 0, C6_C6_21 = 11, C6_C6_22 = 12, C6_C6_23 = 13, C6_C6_30 = 15;

bool RowZeroOn() { return Status(18) != 0; }
bool SecondText() { return (Status(10) & 0x01) != 0; }

// The last step, and a value that is not in the table, both give the last step, so a slide cannot
// run past its end or get stuck. With kStage0, 60 gives 70, while 80 and 33 both give 80.
int NextStep(const int* steps, int count, int now) {
    for (int i = 0; i + 1 < count; ++i)
        if (steps[i] == now) return steps[i + 1];
    return steps[count - 1];
}

void Draw(WORD* buffer, int slot, RECT r, int align) { DD_DrawTexture(buffer, &r, align, slot); }

RECT Label(const SkinText& t, int dy) { return {t.x, t.y + dy - 6, t.x + 300, t.y + dy + 22 + t.FontSize}; }

// Rows 0 and 2 share the x of record 7, which keeps their values in one column; row 1 goes by its
// own record. The y comes from the row's own record in each case.
RECT Value(int row, int dy) {
    const SkinText& t = row == 0 ? g_S2Text[7] : (row == 1 ? g_S2Text[8] : g_S2Text[9]);
    const int x = row == 1 ? g_S2Text[8].x : g_S2Text[7].x;
    return {x + 386, t.y + dy - 6, x + 586, t.y + dy + 22 + t.FontSize};
}

// A set bit k picks the colour 0 copy of the choice's text. For the third choice the flag wins
// over the second text: with bit 2 set the slot is 16 whatever SecondText() says, otherwise it is
// 22 or 8.
int ChoiceSlot(int k) {
    const BYTE flags = Status(16);
    if (flags & (1u << k)) return 14 + k;
    if (k == 2) return SecondText() ? 22 : 8;
    return 6 + k;
}

// `other13` decides only the values not listed here: a status of 4 gives slot 13 in the closed
// view, which passes true, and 19 while the list opens. 0xFF gives 19 in both.
int RowOneValueSlot(bool other13) {
    switch (Status(20)) {
        case 1: return 6;
        case 2: return 7;
        case 3: return SecondText() ? 22 : 8;
        case 0xFF: return 19;
        default: return other13 ? 13 : 19;
    }
}

void BuildTextures() {
    const DWORD language = ComLanguageId();
    DD_ReleaseAllTexture();
    BuildTitleClock(false);
    for (int n = 1; n <= 13; ++n) CreateTextTexture(&g_S7Text[n - 1], nullptr, TEXT_COLOUR1, n);
    // Slots 14 to 16 repeat the texts of slots 6 to 8 in colour 0, and slot 17 below does the same
    // for slot 3. The painters change a text's look by choosing the other slot, so both copies
    // must come from the same record.
    for (int k = 0; k < 3; ++k) CreateTextTexture(&g_S7Text[5 + k], nullptr, 0, 14 + k);
    CreateTextTexture(&g_S7Text[2], nullptr, 0, 17);
    CreateTextTexture(&g_S7Text[13], nullptr, TEXT_COLOUR1, 19);
    CreateTextTexture(&g_S2Text[46], nullptr, TEXT_COLOUR1, 20);
    CreateTextTexture(&g_S2Text[47], nullptr, TEXT_COLOUR1, 21);
    CreateTextTexture(&g_S7Text[10], nullptr, TEXT_COLOUR1, 22);
    const SkinText& style = g_S7Text[10];
    WCHAR text[SKIN_TEXT_MAX];
    // All calls share one buffer, so a result holds only until the next call and has to be used at
    // once. Underscores become spaces, and a long entry is cut to SKIN_TEXT_MAX - 1 characters to
    // leave room for the closing zero.
    auto entry = [&](DWORD n) {
        const WCHAR* from = LanguageEntryText(n);
        DWORD i = 0;
        for (; from[i] != 0 && i + 1 < SKIN_TEXT_MAX; ++i) text[i] = from[i] == u'_' ? u' ' : from[i];
        text[i] = 0;
        return text;
    };
    CreateTextTexture(&style, entry(176), TEXT_COLOUR1, 24);
    if (language == 1 || language == 5)
        CreateTextTextureWidth(&style, entry(177), TEXT_COLOUR1, 25, 85);
    else
        CreateTextTexture(&style, entry(177), TEXT_COLOUR1, 25);
    CreateTextTexture(&style, entry(178), TEXT_COLOUR1, 26);
    CreateTextTexture(&style, entry(176), 0, 27);
}

void DrawDividers(WORD* buffer, int dy) {
    const SkinIcon& d = g_S2Icon[1];
    for (int k = 0; k < 4; ++k) DrawImage(buffer, d.Name, d.x, d.y + dy + 80 * k);
}

// Slots 24 and 27 hold the same entry in two colours; 27 is taken while touch-down refuses row 1
// because of the notice or because row 0 is off.
int RowTwoLabel() { return RowZeroOn() && !g_bC6Notice ? 24 : 27; }

void DrawClosed(WORD* buffer) {
    DrawDividers(buffer, 0);
    Draw(buffer, 2, Label(g_S2Text[7], 0), 0);
    Draw(buffer, RowZeroOn() ? 3 : 17, Label(g_S2Text[8], 0), 0);
    Draw(buffer, RowTwoLabel(), Label(g_S2Text[9], 0), 0);
    Draw(buffer, RowZeroOn() ? 21 : 20, Value(0, 0), 1);
    // With row 0 off, the other two rows show their labels without values.
    if (RowZeroOn()) {
        Draw(buffer, (Status(17) & 0x04) ? 21 : 20, Value(2, 0), 1);
        Draw(buffer, g_bC6Notice ? 13 : RowOneValueSlot(true), Value(1, 0), 1);
    }
    if (g_bC6Notice) {
        const SkinFlash& box = g_S2Flash[2];
        DrawImage(buffer, box.Name0, box.x, box.y);
        Draw(buffer, 25, {box.x - 8, box.y, box.x + 392, box.y + 260}, 1);
        Draw(buffer, 26, {box.x, box.y + 36, box.x + 400, box.y + 296}, 1);
    }
    // Rewinding here lets the next opening start from its first step, however the list was closed;
    // CloseList itself leaves both values alone.
    PanelSlide = 0;
    PanelState = 0;
}

// The top picture moves up and the bottom one down by the same `s`, so the list grows from its
// middle. The sides and the fill start 51 below the top picture's y and reach the bottom picture's
// y, which closes the gap at every step.
void DrawListFrame(WORD* buffer, int s) {
    const int x3 = g_S2Icon[3].x, y3 = g_S2Icon[3].y, x4 = g_S2Icon[4].x, y4 = g_S2Icon[4].y;
    DrawImage(buffer, g_S2Icon[3].Name, x3, y3 - s);
    DrawImage(buffer, g_S2Icon[4].Name, x4, y4 + s);
    const RECT left = {x3, y3 - s + 51, x3 + 2, y4 + s};
    const RECT fill = {x3 + 2, y3 - s + 51, x3 + 228, y4 + s};
    const RECT right = {x4 + 228, y3 - s + 51, x4 + 230, y4 + s};
    DD_BrushRect(buffer, &left, 0xFFFF);
    DD_BrushRect(buffer, &fill, 0);
    DD_BrushRect(buffer, &right, 0xFFFF);
}

void DrawChoice(WORD* buffer, int k, int top) {
    const int x3 = g_S2Icon[3].x;
    Draw(buffer, ChoiceSlot(k), {x3 + 20, top, x3 + 250, top + 80}, 0);
    const SkinFlag& mark = g_S2Flag[2];
    // Status(20) counts the choices from 1 while k counts from 0, so status 2 marks k = 1.
    DrawImage(buffer, Status(20) == k + 1 ? mark.Name1 : mark.Name0, x3 + 160, top - 3);
}

void DrawOpenLabels(WORD* buffer, int dy) {
    Draw(buffer, 2, Label(g_S2Text[7], dy), 0);
    Draw(buffer, 3, Label(g_S2Text[8], dy), 0);
}

// First stage: the rows move down by 80 in five paints, at 40, 60, 70, 75 and 80. The step is
// taken before drawing, so the position 0 of the closed view is not painted twice.
void DrawStage0(WORD* buffer) {
    PanelSlide = NextStep(kStage0, 6, PanelSlide);
    const int s = PanelSlide;
    if (s == 80) PanelState = 1;
    // The lines are 80 apart, so a shift from -80 to 0 looks like the whole set moving down one
    // row while a new line enters at the top. At s = 80 they stand where the closed view has them.
    DrawDividers(buffer, s - 80);
    const SkinIcon& opening = g_S2Button1[10];
    DrawImage(buffer, opening.Name, opening.x, opening.y + s);
    DrawOpenLabels(buffer, s);
    Draw(buffer, RowTwoLabel(), Label(g_S2Text[9], s), 0);
    Draw(buffer, RowZeroOn() ? 21 : 20, Value(0, s), 1);
    Draw(buffer, (Status(17) & 0x04) ? 21 : 20, Value(2, s), 1);
    Draw(buffer, RowOneValueSlot(false), Value(1, s), 1);
    // Stage 1 reads PanelSlide with its own table, so it has to start again from 0. This waits
    // until the last step is drawn with `s`.
    if (PanelState == 1) PanelSlide = 0;
    g_bRedraw = TRUE;
}

void DrawStage1(WORD* buffer) {
    const int x3 = g_S2Icon[3].x, y3 = g_S2Icon[3].y, y4 = g_S2Icon[4].y;
    DrawDividers(buffer, 0);
    DrawImage(buffer, g_S2Button1[9].Name, g_S2Button1[11].x, g_S2Button1[11].y);
    DrawOpenLabels(buffer, 80);
    Draw(buffer, 24, Label(g_S2Text[9], 80), 0);
    Draw(buffer, RowZeroOn() ? 21 : 20, Value(0, 80), 1);
    Draw(buffer, RowOneValueSlot(false), Value(1, 80), 1);
    Draw(buffer, (Status(17) & 0x04) ? 21 : 20, Value(2, PanelSlide), 1);
    // The end position is painted twice: the paint that arrives at 159 leaves PanelState at 1, and
    // the next one finds 159 and hands over to stage 2.
    if (PanelSlide == LIST_OPEN)
        PanelState = 2;
    else
        PanelSlide = NextStep(kStage1, 6, PanelSlide);
    const int s = PanelSlide;
    DrawListFrame(buffer, s);
    for (int d = 0; d <= 240; d += 80)
        if (y3 - s + d < y4 + s) DrawImage(buffer, g_S2Icon[15].Name, x3 + 2, y3 - s + d + 74);
    for (int k = 0; k < 3; ++k) {
        const int top = y3 - s + 80 * k + 22;
        // A choice appears once its full height of 80 fits above the bottom picture's y, so the
        // texts come in one after another as the list grows.
        if (top + 80 <= y4 + s) DrawChoice(buffer, k, top);
    }
    g_bRedraw = TRUE;
}

// The resting list. Its fixed offsets are those of stage 1 at s = 159, for example 51 - 159 = -108
// for the sides and 22 - 159 = -137 for the first choice, so a change in one stage needs the same
// change in the other or the list jumps.
void DrawStage2(WORD* buffer) {
    const int x3 = g_S2Icon[3].x, y3 = g_S2Icon[3].y, x4 = g_S2Icon[4].x, y4 = g_S2Icon[4].y;
    DrawDividers(buffer, 0);
    DrawImage(buffer, g_S2Button1[9].Name, g_S2Button1[11].x, g_S2Button1[11].y);
    DrawOpenLabels(buffer, 80);
    Draw(buffer, 24, Label(g_S2Text[9], 80), 0);
    DrawImage(buffer, g_S2Icon[3].Name, x3, y3 - LIST_OPEN);
    DrawImage(buffer, g_S2Icon[4].Name, x4, y4 + LIST_OPEN);
    const RECT left = {x3, y3 - 108, x3 + 2, y4 + LIST_OPEN};
    const RECT fill = {x3 + 2, y3 - 108, x3 + 228, y4 + LIST_OPEN};
    const RECT right = {x4 + 228, y3 - 108, x4 + 230, y4 + LIST_OPEN};
    const RECT edge = {x4 + 224, 94, x4 + 228, 451};
    DD_BrushRect(buffer, &left, 0xFFFF);
    DD_BrushRect(buffer, &fill, 0);
    DD_BrushRect(buffer, &right, 0xFFFF);
    DD_BrushRect(buffer, &edge, 0);
    // The last two numbers act as width and height, since 4 could not be a lower edge below 476.
    // Both strips are saved before the highlight, lines and choices are drawn and put back
    // afterwards, which removes whatever those paint into them.
    const RECT top = {x3, 0, 230, 85}, bottom = {x3, 476, 230, 4};
    DD_SaveBackupImg(buffer, &top, 0);
    DD_SaveBackupImg(buffer, &bottom, 1);
    // Buttons 8 to 10 are the three choices: 8 gives y3 - 164, 9 gives y3 - 84 and 10 gives y3 -
    // 4, each 27 above its choice's text box.
    if (m_Set_Betton >= 8 && m_Set_Betton <= 10)
        DrawImage(buffer, g_S2Button1[15].Name, x3 + 2, y3 + 80 * static_cast<int>(m_Set_Betton) - 804);
    for (int d : {-159, -79, 1, 81}) DrawImage(buffer, g_S2Icon[15].Name, x3 + 2, y3 + d + 74);
    for (int k = 0; k < 3; ++k) DrawChoice(buffer, k, y3 + 80 * k - 137);
    DD_DrawBackupImg(buffer, 0);
    DD_DrawBackupImg(buffer, 1);
    g_bRedraw = TRUE;
}

void CloseList() {
    SubPanel = 0;
    SendTableWord(CommonCodeTable, COMMON_IDLE);
}

}  // namespace

bool C6NoticeState() { return (Status(16) & 0x07) == 0x07 && !SecondText(); }

void SendGroupC6Command(int choice) {
    SubPanel = 0;
    // The words do not follow the choices' order: the second choice sends C6_C6_23 and the third
    // C6_C6_22. A choice outside 1 to 3 closes the list and sends nothing.
    static const DWORD kWords[3] = {C6_C6_21, C6_C6_23, C6_C6_22};
    if (choice >= 1 && choice <= 3) SendTableWord(C6CodeTable, kWords[choice - 1]);
}

void DrawGroupC6Page(HDC) {
    PageFrame frame = BeginPageFrame(UI_MODE_GROUP_C6);
    if (frame.First) {
        PanelState = 0;
        SubPanel = 0;
        PanelSlide = 0;
        BuildTextures();
    } else {
        RefreshTitleClock();
    }
    g_bC6Notice = C6NoticeState() ? TRUE : FALSE;
    // The notice takes the list's place, so a list that is open when the status turns to it is
    // closed before anything is drawn.
    if (g_bC6Notice) SubPanel = 0;
    WORD* buffer = PageFrameBuffer(frame);
    if (buffer == nullptr) return;
    Bg_DrawUiObject(buffer, g_hBgImage);
    if (SubPanel == 0 && m_Set_Betton >= 3 && m_Set_Betton <= 5) {
        const SkinIcon& row = g_S2Button1[9 + m_Set_Betton - 3];
        DrawImage(buffer, g_S2Button1[9].Name, row.x, row.y);
    }
    DrawTitleBar(buffer);
    DrawImage(buffer, g_S7Icon[0].Name, g_S7Icon[0].x, g_S7Icon[0].y);
    const SkinText& t = g_S7Text[0];
    Draw(buffer, 1, {t.x, t.y - 6, t.x + 300, t.y + 22 + t.FontSize}, 0);
    if (SubPanel == 0)
        DrawClosed(buffer);
    else if (PanelState == 0)
        DrawStage0(buffer);
    else if (PanelState == 1)
        DrawStage1(buffer);
    else
        DrawStage2(buffer);
    DrawTitleClock(buffer);
    // Cleared after drawing, so even a tap that ended before this paint still gets its pressed
    // look once.
    if (!g_bPenDown) m_Set_Betton = 0;
    EndPageFrame(frame, true);
}

void GroupC6TouchDown() {
    const POINT p = g_ptTouch;
    const DWORD id = HitTestRects(g_RectS7, 5, p);
    const bool ignored = (g_bC6Notice && id == 4) || (!RowZeroOn() && (id == 4 || id == 5));
    if (id != 0 && !ignored) PressedButton = m_Set_Betton = id;
    // The open list lies over the rows, so its choices are tested last and replace a row's id
    // found above. Rectangle i belongs to button i + 1.
    if (SubPanel != 0 && PanelState == 2) {
        for (DWORD i = 7; i <= 9; ++i)
            if (PointInTouchRect(g_RectS7[i], p)) {
                PressedButton = m_Set_Betton = i + 1;
                break;
            }
    }
}

void GroupC6TouchUp() {
    const POINT p = g_ptTouch;
    DWORD id = HitTestRects(g_RectS7, 7, p);
    if (SubPanel != 0 && PanelState == 2) {
        // Two rectangles more than touch-down tests. A release on ids 11 or 12 therefore does not
        // match a press stored there, and counts as a release elsewhere.
        for (DWORD i = 7; i <= 11; ++i)
            if (PointInTouchRect(g_RectS7[i], p)) {
                id = i + 1;
                break;
            }
    }
    // A release that matches no press closes the list when it falls in the area from the third
    // rectangle's left edge to the list's left edge. Nothing else is done for it, as the check
    // below then returns.
    if (SubPanel == 1 && PanelState == 2 && (id != PressedButton || id == 0)) {
        const RECT closing = {g_RectS7[2].left, g_RectS7[2].top, g_RectS7[7].left, g_RectS7[6].bottom};
        if (PointInTouchRect(closing, p)) CloseList();
    }
    g_bRedraw = TRUE;  // the list opens or closes on the next paint
    if (id != PressedButton || id == 0) return;
    const bool open = SubPanel != 0;
    switch (id) {
        case 1: SendTableWord(CommonCodeTable, COMMON_HOME); return;
        case 2: SendTableWord(CommonCodeTable, COMMON_BACK); return;
        case 3:
            if (open) {
                CloseList();
                return;
            }
            // Switching row 0 on also opens the list; switching it off does not. The same word
            // goes out both ways, so the status before the tap decides.
            if (!g_bC6Notice && !RowZeroOn()) {
                SubPanel = 1;
                PanelState = 0;
                PanelSlide = 0;
            }
            SendTableWord(C6CodeTable, C6_C6_01);
            return;
        case 4:
            if (open) {
                CloseList();
                return;
            }
            // Touch-down already refuses this button in the notice state or with row 0 off, so
            // neither is tested again.
            SubPanel = 1;
            PanelState = 0;
            PanelSlide = 0;
            SendTableWord(CommonCodeTable, COMMON_IDLE);
            return;
        case 5:
            if (open)
                CloseList();
            else
                SendTableWord(C6CodeTable, C6_C6_30);
            return;
        case 8:
        case 9:
        case 10: SendGroupC6Command(static_cast<int>(id) - 7); return;
        default: return;
    }
}
