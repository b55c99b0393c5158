// The factory option page: nine options the MCU keeps in a list the finger scrolls, two-valued
// ones flipped by a tap, the DVD region and the language chosen in pop-up lists. Every change
// goes out as one FactoryOptionRecord; the list shows what the MCU last reported.
#include <cstring>

#include "command_tables.h"
#include "factory_page.h"
#include "home_state.h"
#include "list_scroller.h"
#include "lumavex/lumavex.h"
#include "settings_page.h"
#include "setting_ui.h"

// Paints a scrolling option list and turns taps into records for the MCU. Each paint rebuilds the
// shared record from FactoryStatus, so a change made by a touch lasts on the screen only if the
// stored status takes it up. Touch-down notes an id in PressedButton, and touch-up acts only when
// it finds the same id. SubPanel names the open pop-up, 1 for regions and 2 for languages, while
// PanelState leads it from 0, preparing the list behind, through 1, the frame opening, to 2, where
// its rows scroll and take touches. The pop-ups share texture slots, so the order of building
// matters.
FactoryOptionRecord g_FactoryRecord;
// Pixels the open pop-up's rows stand away from rest; the scroll step moves it and DrawBareList
// sets it back to 0.
int PopupOffset;
BYTE g_bPopupDrag;
BYTE RegionTop = 1;
BYTE LanguageTop = 1;
BYTE LanguageChoice = 1;
BYTE LanguageChoiceStep;
// Set while the language pop-up paints, because its ten names in slots 12 to 21 replace the digits
// 0 to 5 in slots 16 to 21. The first paint without a pop-up rebuilds the digits and clears it.
BOOL g_bDigitsReused;

namespace {

// Pixels the list has moved down at each paint before the region pop-up opens; the last value,
// 160, is the one DrawRegionPopup tests for.
constexpr int kRegionSlide[] = {0, 60, 100, 128, 146, 160};
constexpr int kOpening[] = {0, 60, 96, 120, 140, 159};
// Must equal the last entry of kOpening, since reaching it is what ends the opening.
constexpr int POPUP_OPEN = 159;
constexpr BYTE REGION_MAX = 6;
constexpr DWORD FACTORY_ITEMS = 9;
const char16_t* const kLabels[FACTORY_ITEMS] = {u"DVD Region", u"RDS Clock",      u"Tuner TA",
                                                u"Blue tooth", u"Parking",        u"DAB",
                                                u"ISDB-TV",    u"GPS Auto start", u"Language"};
// Record byte of each item (1..9).
constexpr int kRecordByte[FACTORY_ITEMS] = {1, 11, 2, 3, 4, 5, 6, 7, 8};
// Language values of the pop-up's items 1..10 and the entries that name them.
constexpr BYTE kLanguageValue[10] = {3, 4, 2, 7, 5, 6, 9, 10, 11, 12};
// Runs parallel to kLanguageValue: index 0 is item 1, with value 3 and text entry 97. Both tables
// must change together.
constexpr DWORD kLanguageEntry[10] = {97, 126, 132, 133, 137, 173, 183, 184, 185, 182};

// Returns the entry after the current one, so 60 in kOpening gives 96. The last entry, or a value
// not in the table, gives the last entry, so a slide cannot get stuck.
int NextStep(const int* steps, int now) {
    for (int i = 0; i < 5; ++i)
        if (steps[i] == now) return steps[i + 1];
    return steps[5];
}

void TextureOf(const SkinText& style, const WCHAR* text, int slot) {
    DD_ReleaseTexture(slot);
    CreateTextTexture(&style, text, TEXT_COLOUR1, slot);
}

// Region v goes to slot 16 + v, so digits 0 to 6 fill slots 16 to 22; FactoryValueSlot and the
// pop-up rows rely on this.
void BuildDigits() {
    for (int v = 0; v <= REGION_MAX; ++v) {
        WCHAR digit[4];
        wsprintfW(digit, u"%d", v);
        TextureOf(g_S2Text[1], digit, 16 + v);
    }
}

// The name of a language value as the list shows it ("_" kept).
void BuildCurrentName(BYTE value) {
    // An unlisted value also comes back as item 1, so the table is checked again: value 3 really
    // is item 1, while value 1 gives item 1 but finds 3 there and shows English.
    const int item = FactoryLanguageItem(value);
    const WCHAR* name =
        (item >= 1 && kLanguageValue[item - 1] == value) ? LanguageEntryText(kLanguageEntry[item - 1]) : u"English";
    TextureOf(ComLanguageId() != 0 ? g_S2Text[60] : g_S2Text[0], name, 25);
}

// Item n lands in slot 11 + n. Slots 16 to 21 held region digits before, so those must be rebuilt
// once the pop-up is gone.
void BuildLanguageNames() {
    for (int slot = 11; slot <= 21; ++slot) DD_ReleaseTexture(slot);
    for (int i = 0; i < 10; ++i) {
        WCHAR text[SKIN_TEXT_MAX];
        const WCHAR* from = LanguageEntryText(kLanguageEntry[i]);
        DWORD n = 0;
        // Underscores become blanks except in the third name, which keeps them; the copy stops one
        // unit short of the buffer to leave room for the ending zero.
        for (; from[n] != 0 && n + 1 < SKIN_TEXT_MAX; ++n) text[n] = (i != 2 && from[n] == u'_') ? u' ' : from[n];
        text[n] = 0;
        CreateTextTexture(&g_S2Text[60], text, TEXT_COLOUR1, 12 + i);
    }
}

void Draw(WORD* buffer, int slot, RECT r, int align) { DD_DrawTexture(buffer, &r, align, slot); }

void DrawLabel(WORD* buffer, int row, int slot, int dy) {
    const SkinText& t = g_S2Text[7 + row];
    Draw(buffer, slot, {t.x, t.y + dy - 6, t.x + 300, t.y + dy + 22 + t.FontSize}, 0);
}

// Draws the list with no pop-up open. Rows are 80 pixels apart and all move by ListOffset, while
// ListTop is the item in the first row.
void DrawBareList(WORD* buffer) {
    const SkinIcon& divider = g_S2Icon[1];
    for (int r = 0; r < 4; ++r) {
        if (m_Set_Betton == static_cast<DWORD>(10 + r)) {
            const SkinIcon& row = g_S2Button1[9 + r];
            DrawImage(buffer, g_S2Button1[9].Name, row.x, row.y + ListOffset);
            // The highlight is drawn before it is cleared, so even a short tap shows for one
            // paint.
            if (!g_bPenDown) m_Set_Betton = 0;
        }
        const int y = divider.y + ListOffset + 80 * r;
        if (y > 85 && y < SCREEN_HEIGHT) DrawImage(buffer, divider.Name, divider.x, y);
    }
    const SkinText& t7 = g_S2Text[7];
    for (int r = 0; r < 5; ++r) {
        const DWORD item = ListTop + static_cast<DWORD>(r);
        // Rows beyond either end of the list stay empty, as when ListTop is 6 and the fifth row
        // would be item 10.
        if (item < 1 || item > FACTORY_ITEMS) continue;
        // The labels sit in slots 2 to 10, one above the item number.
        DrawLabel(buffer, r, static_cast<int>(item) + 1, ListOffset);
        const int t = t7.y + 80 * r + ListOffset - 6;
        const int slot = FactoryValueSlot(item, g_FactoryRecord);
        if (slot >= 0) Draw(buffer, slot, {t7.x + 386, t, t7.x + 586, t + t7.FontSize + 28}, 1);
    }
    PopupOffset = 0;
}

// The list is drawn from fixed items because each pop-up opens from one scroll position only: the
// region row is touched with ListTop 1, the language row with ListTop 5. State 0 is the preparing
// picture, any other the final one, and s is the region's slide in pixels.
void DrawListBehind(WORD* buffer, bool region, int state, int s) {
    const SkinIcon& divider = g_S2Icon[1];
    if (region && state == 0) {
        for (int k = 0; k < 3; ++k) DrawImage(buffer, divider.Name, divider.x, divider.y + s - 80 + 80 * k);
        DrawImage(buffer, g_S2Button1[9].Name, g_S2Button1[9].x, g_S2Button1[9].y + s);
    } else if (region) {
        for (int k = 1; k <= 3; ++k) DrawImage(buffer, divider.Name, divider.x, divider.y + 80 * k);
        DrawImage(buffer, g_S2Button1[9].Name, g_S2Button1[11].x, g_S2Button1[11].y);
    } else {
        const int last = state == 0 ? 2 : 3, shift = state == 0 ? -80 : 0;
        for (int k = 0; k <= last; ++k) DrawImage(buffer, divider.Name, divider.x, divider.y + shift + 80 * k);
        DrawImage(buffer, g_S2Button1[9].Name, g_S2Button1[13].x, g_S2Button1[13].y);
    }
    const int dy = region ? (state == 0 ? s : 160) : 0;
    // Slot 2 is the label of item 1 and slot 6 that of item 5, so the rows show items 1 to 5 or 5
    // to 9.
    for (int r = 0; r < 5; ++r) DrawLabel(buffer, r, (region ? 2 : 6) + r, dy);
}

// The top edge rises and the bottom edge sinks by s, so the frame grows both ways from its middle;
// the sides and the filling are stretched between them, starting 51 pixels below the top edge.
void DrawPopupFrame(WORD* buffer, int s) {
    const SkinIcon& top = g_S2Icon[3];
    const SkinIcon& bottom = g_S2Icon[4];
    DrawImage(buffer, top.Name, top.x, top.y - s);
    DrawImage(buffer, bottom.Name, bottom.x, bottom.y + s);
    const RECT left = {top.x, top.y - s + 51, top.x + 2, bottom.y + s};
    const RECT fill = {top.x + 2, top.y - s + 51, top.x + 228, bottom.y + s};
    const RECT right = {bottom.x + 228, top.y - s + 51, bottom.x + 230, bottom.y + s};
    DD_BrushRect(buffer, &left, 0xFFFF);
    DD_BrushRect(buffer, &fill, 0);
    DD_BrushRect(buffer, &right, 0xFFFF);
}

// The result counts from 0 for a region and from 1 for a language, which is why callers compare it
// with k or value - 1 in one case and k + 1 or value in the other.
int ChosenRow(bool region) {
    if (region) return g_FactoryRecord.Option[0];  // the region value; rows show values from 0
    return FactoryLanguageItem(g_FactoryRecord.Option[7]);
}

void DrawMark(WORD* buffer, bool chosen, int boxTop) {
    const SkinFlag& mark = g_S2Flag[2];
    DrawImage(buffer, chosen ? mark.Name1 : mark.Name0, g_S2Icon[3].x + 160, boxTop - 3);
}

// Draws the rows while the frame grows, counting from the first value because OpenPopup has put
// both tops at 1. With s at 159 the first box starts at top.y - 137, where DrawOpenRows puts it,
// so nothing jumps at the change.
void DrawOpeningRows(WORD* buffer, bool region, int s) {
    const SkinIcon& top = g_S2Icon[3];
    const int limit = g_S2Icon[4].y + s;
    for (int k = 0; k < 4; ++k) {
        const int y = top.y - s + 74 + 80 * k;
        if (y < limit) DrawImage(buffer, g_S2Icon[15].Name, top.x + 2, y);
    }
    for (int k = 0; k < 5; ++k) {
        const int boxTop = top.y - s + 22 + 80 * k;
        // A row appears only when its whole 80 pixel box fits above the lower edge.
        if (boxTop + 80 > limit) continue;
        Draw(buffer, region ? 16 + k : 12 + k, {top.x + 20, boxTop, top.x + 250, boxTop + 80}, 0);
        DrawMark(buffer, region ? ChosenRow(true) == k : ChosenRow(false) == k + 1, boxTop);
    }
}

void DrawOpenRows(WORD* buffer, bool region) {
    const SkinIcon& top = g_S2Icon[3];
    const int P = PopupOffset;
    if (m_Set_Betton >= 15 && m_Set_Betton <= 19) {
        // Button 15 gives 1200 - 1364, that is 164 above top.y, and each further button is 80
        // lower. The highlight does not follow PopupOffset.
        DrawImage(buffer, g_S2Button1[15].Name, top.x + 2, top.y + 80 * static_cast<int>(m_Set_Betton) - 1364);
        if (!g_bPenDown) m_Set_Betton = 0;
    }
    for (int k = 0; k < 4; ++k) DrawImage(buffer, g_S2Icon[15].Name, top.x + 2, top.y + P - 85 + 80 * k);
    // A list pulled down uncovers a gap above the first divider, one pushed up a gap below the
    // last, so one more divider is added on that side.
    if (P > 0) DrawImage(buffer, g_S2Icon[15].Name, top.x + 2, top.y + P - 165);
    if (P < 0) DrawImage(buffer, g_S2Icon[15].Name, top.x + 2, top.y + P + 235);
    const int t = region ? RegionTop : LanguageTop;
    for (int k = 0; k < 5; ++k) {
        const int boxTop = top.y + P - 137 + 80 * k;
        const int value = t + k;  // region t + k - 1, language item t + k
        // The last rows show the ranges: RegionTop 3 with k 4 gives slot 22, digit 6, and
        // LanguageTop 6 with k 4 gives slot 21, item 10.
        const int slot = region ? value + 15 : value + 11;
        Draw(buffer, slot, {top.x + 20, boxTop, top.x + 250, boxTop + 80}, 0);
        DrawMark(buffer, region ? ChosenRow(true) == value - 1 : ChosenRow(false) == value, boxTop);
    }
}

BYTE ScrollPopup(BYTE maxTop, BYTE top) {
    DWORD t = top;
    // Five rows are visible, so the item count is maxTop + 4: 7 regions or 10 languages. The top
    // goes through a DWORD copy because the scroller works on that type.
    KineticScrollStep(SCROLL_FREE, PopupOffset, t, maxTop + 4u, g_bPopupDrag, GetTickCount());
    return static_cast<BYTE>(t);
}

// Both pop-ups once their list is behind them: the frame opens step by step, then the open rows
// scroll within 1..maxTop.
void DrawPopupOpening(WORD* buffer, bool region, BYTE maxTop, BYTE& top) {
    DrawListBehind(buffer, region, 1, 0);
    // Each paint takes one step of kOpening. The paint that finds 159 already reached still draws
    // the opening rows, and scrolling starts at the next one.
    if (PanelState == 1) {
        if (PanelSlide == POPUP_OPEN)
            PanelState = 2;
        else
            PanelSlide = NextStep(kOpening, PanelSlide);
        DrawPopupFrame(buffer, PanelSlide);
        DrawOpeningRows(buffer, region, PanelSlide);
        return;
    }
    DrawPopupFrame(buffer, POPUP_OPEN);
    top = ScrollPopup(maxTop, top);
    DrawOpenRows(buffer, region);
}

void DrawRegionPopup(WORD* buffer) {
    // The list slides down for five paints, 60 to 160, before the frame starts to open. The digits
    // are made here too, since the language names may have taken their slots.
    if (PanelState == 0) {
        BuildDigits();
        PanelSlide = NextStep(kRegionSlide, PanelSlide);
        if (PanelSlide == 160) PanelState = 1;
        DrawListBehind(buffer, true, 0, PanelSlide);
        // PanelSlide serves both movements, so it goes back to 0 for the frame, but only after the
        // list has been drawn at 160.
        if (PanelState == 1) PanelSlide = 0;
        return;
    }
    DrawPopupOpening(buffer, true, 3, RegionTop);
}

void DrawLanguagePopup(WORD* buffer) {
    g_bDigitsReused = TRUE;
    // A choice closes the pop-up over two paints: the first puts the new name in slot 25 without
    // waiting for the MCU's report, the second clears SubPanel, and the plain list follows at the
    // next paint.
    if (LanguageChoiceStep == 1) {
        const WCHAR* name = LanguageChoice >= 1 && LanguageChoice <= 10
                                ? LanguageEntryText(kLanguageEntry[LanguageChoice - 1])
                                : u"English";
        TextureOf(ComLanguageId() != 0 ? g_S2Text[60] : g_S2Text[0], name, 25);
        LanguageChoiceStep = 2;
    } else if (LanguageChoiceStep == 2) {
        PanelState = 0;
        SubPanel = 0;
        LanguageChoiceStep = 0;
    }
    if (PanelState == 0) {
        // OpenPopup leaves PanelSlide at 0, so the names are built on opening. On the closing pass
        // it is still 159 and the building is skipped.
        if (PanelSlide == 0) BuildLanguageNames();
        PanelSlide = 0;
        PanelState = 1;
        DrawListBehind(buffer, false, 0, 0);
        return;
    }
    DrawPopupOpening(buffer, false, 6, LanguageTop);
}

// Puts scrolling, presses and pop-ups at rest, since some of this state could still hold what was
// left from before the page was entered.
void EnterFactoryPage() {
    ListTop = 1;
    ListCount = FACTORY_ITEMS;
    ListStepMs = LIST_STEP_MS_AT_ENTRY;
    RegionTop = 1;
    LanguageTop = 1;
    ListOffset = ListDragDelta = ListVelocity = 0;
    ListSettle = 0;
    g_bListDrag = 0;
    g_bSpeedSample = FALSE;
    SpeedSampleTick = SpeedEndTick = 0;
    m_Set_Betton = 0;
    SubPanel = 0;
    PanelState = 0;
    PanelSlide = 0;
    g_bPopupDrag = 0;
    LanguageChoiceStep = 0;
    // Forces a new backdrop; otherwise the page would restore a screen image saved earlier.
    g_bBackdropSaved = FALSE;
}

void SendRecord() { SendMcuRecord(&g_FactoryRecord, sizeof(g_FactoryRecord)); }

// PanelState and PanelSlide must both be 0 here: the first starts the preparing stage, the second
// makes the language names get built.
void OpenPopup(BYTE which) {
    PanelState = 0;
    PanelSlide = 0;
    SubPanel = which;
    if (which == 1)
        RegionTop = 1;
    else {
        LanguageChoiceStep = 0;
        LanguageTop = 1;
    }
    SendTableWord(CommonCodeTable, COMMON_IDLE);
}

// GPS auto start: the flag the launcher keeps follows the new record byte, so the two agree.
void SendGpsFlag(bool on) {
    LauncherRequest request;
    std::memset(&request, 0, sizeof(request));
    request.RequestCode = REQ_OPTION_BIT9;
    request.Value1 = on ? 1 : 0;
    {
        std::lock_guard<std::mutex> lock(g_StoreLock);
        if (on)
            m_AppComInfo.SysFlags |= SYSF_BIT9;
        else
            m_AppComInfo.SysFlags &= ~SYSF_BIT9;
        // Both copies of the flags change under the same lock, which is released before the
        // request is sent and the save event set.
        g_dwSysFlags = m_AppComInfo.SysFlags;
    }
    DD_AppSendToKSR(&request);
    SetEvent(g_hSysSaveEvent);
}

bool InAny(const RECT* rects, DWORD first, DWORD last, POINT p) {
    for (DWORD i = first; i <= last; ++i)
        if (PointInTouchRect(rects[i], p)) return true;
    return false;
}

}  // namespace

// FactoryStatus holds nine bytes for this page: the first eight are the options in record order
// and the ninth is the RDS clock, which lies apart at the record's end.
void BuildFactoryRecord(FactoryOptionRecord& r) {
    std::lock_guard<std::mutex> lock(g_StoreLock);
    r.Kind = 0xF5;
    std::memcpy(r.Option, FactoryStatus, 8);
    r.Zero[0] = r.Zero[1] = 0;
    r.RdsClock = FactoryStatus[8];
}

// Indexes the packed record directly, with no range check, so the caller must pass 0 to 11.
BYTE& FactoryRecordByte(FactoryOptionRecord& r, int recordByte) { return reinterpret_cast<BYTE*>(&r)[recordByte]; }

// Slots 23 and 24 hold the two value texts, and the items fall into two groups: a 1 shows slot 23
// for items 2, 4 and 5 but slot 24 for items 3, 6, 7 and 8.
int FactoryValueSlot(DWORD item, const FactoryOptionRecord& r) {
    if (item < 1 || item > FACTORY_ITEMS) return -1;
    const BYTE v = reinterpret_cast<const BYTE*>(&r)[kRecordByte[item - 1]];
    switch (item) {
        case 1: return v <= REGION_MAX ? 16 + v : -1;  // a region past the digits shows none
        case 9: return 25;
        case 2:
        case 4:
        case 5: return v != 0 ? 23 : 24;
        default: return v == 1 ? 24 : 23;
    }
}

int FactoryLanguageItem(BYTE value) {
    for (int i = 0; i < 10; ++i)
        if (kLanguageValue[i] == value) return i + 1;
    return 1;
}

// Item 10 stores value 12; an item outside 1 to 10 stores 1, which is not in the table and so
// reads as English.
void SetOptionItemValue(BYTE item) {
    g_FactoryRecord.Option[7] = item >= 1 && item <= 10 ? kLanguageValue[item - 1] : 1;
    LanguageChoice = item;
}

void DrawFactoryOptionPage(HDC) {
    if (PaintedUiMode.load() != UI_MODE_FACTORY) PanelState = 0;
    PageFrame frame = BeginPageFrame(UI_MODE_FACTORY);
    // Done at every paint, so the values and marks follow the stored status rather than the last
    // tap.
    BuildFactoryRecord(g_FactoryRecord);
    if (frame.First) {
        EnterFactoryPage();
        DD_ReleaseAllTexture();
        DD_SetTextureBgColor(0x4208);
        for (DWORD i = 0; i < FACTORY_ITEMS; ++i) TextureOf(g_S2Text[1], kLabels[i], static_cast<int>(i) + 2);
        BuildDigits();
        CreateTextTexture(&g_S2Text[46], nullptr, TEXT_COLOUR1, 23);
        CreateTextTexture(&g_S2Text[47], nullptr, TEXT_COLOUR1, 24);
        // Slot 25 is made on entry and after a choice in the language pop-up, not at every paint.
        BuildCurrentName(g_FactoryRecord.Option[7]);
    }
    WORD* buffer = PageFrameBuffer(frame);
    if (buffer == nullptr) return;
    if (g_bDigitsReused && SubPanel == 0) {
        BuildDigits();
        g_bDigitsReused = FALSE;
    }
    // The fixed parts are saved at the first paint after the entry paint and restored from then
    // on. The save comes before any row is drawn, so no list content gets into it.
    if (g_bBackdropSaved) {
        DD_RestoreScreenImage(buffer);
    } else {
        Bg_DrawUiObject(buffer, g_hBgImage);
        DrawImage(buffer, g_S2Icon[0].Name, 0, 0);
        DrawImage(buffer, g_S2Icon[2].Name, g_S2Icon[2].x, g_S2Icon[2].y);
        DrawImage(buffer, g_S2Button1[0].Name, g_S2Button1[0].x, g_S2Button1[0].y);
        DrawImage(buffer, g_S2Button1[1].Name, g_S2Button1[1].x, g_S2Button1[1].y);
        DrawImage(buffer, g_S2Icon[10].Name, g_S2Icon[10].x, g_S2Icon[10].y);
        if (!frame.First) {
            DD_SaveScreenImage(buffer);
            g_bBackdropSaved = TRUE;
        }
    }
    KineticScrollStep(SCROLL_FREE, ListOffset, ListTop, ListCount, g_bListDrag, GetTickCount());
    // Rows scrolled upward are painted over the title area. This strip is saved before the list
    // and put back after it, which cuts the rows off at y 85; the title button highlight must
    // therefore come later.
    const RECT band = {g_S2Icon[1].x, 0, SCREEN_WIDTH - g_S2Icon[1].x, 85};
    DD_SaveBackupImg(buffer, &band, 0);
    if (SubPanel == 1)
        DrawRegionPopup(buffer);
    else if (SubPanel == 2)
        DrawLanguagePopup(buffer);
    else
        DrawBareList(buffer);
    DD_DrawBackupImg(buffer, 0);
    if (m_Set_Betton == 1 || m_Set_Betton == 2) {
        const SkinIcon& at = g_S2Button1[m_Set_Betton - 1];
        DrawImage(buffer, m_Set_Betton == 1 ? g_S2Flash[0].Name0 : g_S2Flash[0].Name1, at.x, at.y);
        if (!g_bPenDown) m_Set_Betton = 0;
    }
    const SkinIcon& track = g_S2Icon[10];
    const SkinIcon& thumb = g_S2Icon[11];
    const DWORD top = ListTop >= 1 ? ListTop - 1 : 0;
    // The thumb travels 300 pixels over the four scroll steps of nine items: ListTop 3 gives 2 *
    // 300 / 4 = 150. ListCount must stay above 5 or the division fails.
    DrawImage(buffer, thumb.Name, track.x + thumb.x, track.y + thumb.y + static_cast<int>(top * 300 / (ListCount - 5)));
    if (frame.First) {
        FadeInPage(buffer);
    } else {
        DD_ReleaseBuffer();
        DD_Show();
    }
    g_bPageReady = TRUE;
    // Every finished paint asks for the next, which keeps the slides and the scrolling running.
    g_bRedraw = TRUE;
}

void FactoryTouchDown() {
    const POINT p = g_ptTouch;
    const DWORD hit = HitTestRects(g_RectS2, 14, p);
    if (hit != 0) {
        const DWORD i = hit - 1;
        // With a pop-up open, a touch on the list area outside the pop-up's rows closes it, while
        // the two title buttons keep working.
        if (SubPanel != 0 && i >= 4) {
            if (!InAny(g_RectS2, 14, 18, p)) {
                SubPanel = 0;
                PanelSlide = 0;
                SendTableWord(CommonCodeTable, COMMON_NOTICE);
            }
        } else if (i <= 1 || (i >= 9 && i <= 13 && InAny(g_RectS2, 14, 18, p))) {
            // Index 0 or 1 is a title button. A list row takes the press only where the point also
            // lies in one of rectangles 14 to 18, but a drag may start anywhere in the list area.
            PressedButton = m_Set_Betton = i + 1;
        }
    }
    // Pop-up rows react only once fully open; they replace any id set above with 15 to 19.
    if (SubPanel != 0 && PanelState == 2) {
        for (DWORD j = 14; j <= 18; ++j)
            if (PointInTouchRect(g_RectS2[j], p)) {
                PressedButton = m_Set_Betton = j + 1;
                break;
            }
    }
    if (SubPanel != 0 && PanelState == 2) {
        const RECT area = {g_RectS2[14].left, g_RectS2[14].top, g_RectS2[18].right, g_RectS2[18].bottom};
        if (PointInTouchRect(area, p)) g_bPopupDrag = 1;
    } else if (SubPanel == 0) {
        const RECT area = {g_RectS2[9].left, g_RectS2[9].top, g_RectS2[13].right, g_RectS2[13].bottom};
        if (PointInTouchRect(area, p)) g_bListDrag = 1;
    }
}

void FactoryTouchUp() {
    const POINT p = g_ptTouch;
    DWORD id = 0;
    // While the list stands off its rest position id stays 0, so the end of a scroll does not
    // count as a tap.
    if (ListOffset == 0) {
        id = HitTestRects(g_RectS2, 14, p);
        if (SubPanel != 0)
            for (DWORD j = 14; j <= 18; ++j)
                if (PointInTouchRect(g_RectS2[j], p)) {
                    id = j + 1;
                    // A pop-up row wins over the list row beneath it.
                    break;
                }
    }
    if (id != PressedButton || id == 0) return;
    if (id == 1)
        SendTableWord(CommonCodeTable, COMMON_HOME);
    else if (id == 2)
        SendTableWord(CommonCodeTable, COMMON_BACK);
    if (id >= 10 && id <= 14) {
        // Nine items in five rows allow tops 1 to 5, which keeps the item within 1 to 9.
        if (ListTop < 1 || ListTop > 5) return;
        const DWORD item = ListTop + (id - 10);
        if (item == 1) {
            OpenPopup(1);
        } else if (item == 9) {
            OpenPopup(2);
        } else if (item >= 2 && item <= 8) {
            BYTE& b = FactoryRecordByte(g_FactoryRecord, kRecordByte[item - 1]);
            // Any value other than 0 turns into 0. The change is made in the record only, and the
            // next paint overwrites it from FactoryStatus.
            b = b != 0 ? 0 : 1;
            if (item == 8) SendGpsFlag(b == 1);
            SendRecord();
        }
    } else if (id >= 15 && id <= 19) {
        const int r = static_cast<int>(id) - 15;
        if (SubPanel == 1) {
            // RegionTop 3 and the fifth row give 3 + 4 - 1 = 6, the highest region. This pop-up
            // stays open after the choice.
            g_FactoryRecord.Option[0] = static_cast<BYTE>(RegionTop + r - 1);
            SendRecord();
        } else if (SubPanel == 2) {
            SetOptionItemValue(static_cast<BYTE>(LanguageTop + r));
            SendRecord();
            // Starts the closing that DrawLanguagePopup carries out over its next paints.
            LanguageChoiceStep = 1;
        }
    }
}
