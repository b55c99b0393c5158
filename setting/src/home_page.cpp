// The home menu's painter: the date, the digital and analog clocks, the closed row of icons and
// the sliding panel; the open panel lives in home_panel.cpp.
#include <cstdlib>

#include "home_state.h"
#include "lumavex/lumavex.h"
#include "setting_ui.h"

// Paints the home screen while its panel is closed or sliding, and hands over to DrawHomePanel
// once HomeState is 2. The state runs 0 closed, 1 opening, 2 open, 3 closing; a sliding paint
// moves PanelOffset one step and changes the state on reaching the end. While g_bBackdropSaved is
// false a paint counts as the first: it rebuilds all textures and resets the slide and the swap.
// Later paints renew only the date texture, when the date changes. Textures come before drawing,
// the background before clock, date and icons, and the volume overlay last.
int PanelOffset = PANEL_CLOSED_OFFSET;
// Keeps the closed row from marking the active source; a first paint clears it.
BOOL g_bSourceHighlightOff;
BOOL g_bBackdropSaved;

namespace {

constexpr DWORD WEEKDAY_ENTRY = 102;
constexpr DWORD MONTH_ENTRY = 108;

struct ShownDate {
    DWORD Year;
    BYTE Month;
    BYTE Day;
};
// The date that texture 0 shows, compared with the status at each paint to tell when the texture
// is out of date.
ShownDate DateShown;
DWORD DateTextLength;

// Home label slots 1..14 come from TEXT 2-13, 16 and 14.
constexpr DWORD kLabelText[14] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 14};

// Needs len < cap on entry. Text that does not fit is cut, and the result is zero-terminated in
// every case, so calls can follow one another without a check.
void AppendText(WCHAR* out, DWORD& len, DWORD cap, const WCHAR* text) {
    for (DWORD i = 0; text[i] != 0 && len + 1 < cap; ++i) out[len++] = text[i];
    out[len] = 0;
}

// A digit image: 0-5 are FLASH 1's names, 6-9 FLASH 2's first four.
const WCHAR* DigitImage(DWORD d) {
    const SkinFlash& a = g_S1Flash[1];
    const SkinFlash& b = g_S1Flash[2];
    const WCHAR* names[10] = {a.Name0, a.Name1, a.Name2, a.Name3, a.Name4, a.Name5, b.Name0, b.Name1, b.Name2, b.Name3};
    return d < 10 ? names[d] : nullptr;
}

void DrawClock(WORD* buffer) {
    const int h = Status(5) & 0x1F;
    const int m = Status(6);
    const int s = Status(8);
    const SkinFlash& hands = g_S1Flash[3];
    // Angles are in degrees. The hour hand turns 30 an hour and half a degree a minute: 15:30
    // gives 90 + 15 = 105. Hours before 12 give a negative angle, as 9:00 gives -90.
    DD_DrawUiObjectRotate(buffer, hands.Name0, hands.x, hands.y, (h - 12) * 30 + m / 2, 0);
    // The seconds push the minute hand on by one degree in ten, so 30 minutes 30 seconds gives
    // 183.
    DD_DrawUiObjectRotate(buffer, hands.Name1, hands.x, hands.y, s / 10 + 6 * m, 0);
    DD_DrawUiObjectRotate(buffer, hands.Name2, hands.x, hands.y, 6 * s, 0);
    DrawImage(buffer, g_S1Icon[4].Name, g_S1Icon[4].x, g_S1Icon[4].y);
    // Bit 0x40 hides the sign, and bit 0x20 chooses between its two pictures; the hour itself is
    // only the low five bits.
    if (!(Status(5) & 0x40)) {
        const SkinFlag& sign = g_S1Flag[0];
        DrawImage(buffer, (Status(5) & 0x20) ? sign.Name1 : sign.Name0, sign.x, sign.y);
    }
    // The digits' images hold 0..9 only; a tens digit outside its range is left out.
    const SkinFlash& hd = g_S1Flash[1];
    if (h / 10 <= 2) DrawImage(buffer, DigitImage(static_cast<DWORD>(h / 10)), hd.x, hd.y);
    DrawImage(buffer, DigitImage(static_cast<DWORD>(h % 10)), hd.x + 75, hd.y);
    DrawImage(buffer, g_S1Icon[3].Name, g_S1Icon[3].x, g_S1Icon[3].y);
    const SkinFlash& md = g_S1Flash[2];
    if (m / 10 <= 5) DrawImage(buffer, DigitImage(static_cast<DWORD>(m / 10)), md.x, md.y);
    DrawImage(buffer, DigitImage(static_cast<DWORD>(m % 10)), md.x + 75, md.y);
}

void DrawDate(WORD* buffer) {
    const SkinText& t = g_S1Text[0];
    const int f = t.FontSize;
    // Keeps the date roughly centred by moving it left two fifths of the font size for each
    // character over 13: at size 20, 18 characters move it 40 left and 10 move it 24 right. The
    // cast matters, since an unsigned length below 13 would wrap.
    const int k = (static_cast<int>(DateTextLength) - 13) * 2 * f / 5;
    const RECT r = {t.x - k + 20, t.y, t.x - k + 280, t.y + f};
    DD_DrawTexture(buffer, &r, 0, 0);
}

void BuildDateTexture(DWORD y, DWORD m, DWORD d, bool release) {
    WCHAR text[64];
    DateTextLength = BuildHomeDateText(y, m, d, LoadedLanguageId.load(), text);
    // A first paint passes false, because it has just released all textures; a later one must free
    // slot 0 before filling it again.
    if (release) DD_ReleaseTexture(0);
    CreateTextTexture(&g_S1Text[0], text, TEXT_COLOUR1, 0);
    DateShown = {y, static_cast<BYTE>(m), static_cast<BYTE>(d)};
}

}  // namespace

// Returns 0 for Sunday to 6 for Saturday. Leap years are simply every fourth year, so the result
// holds from March 1900 to February 2100. `s` stands for the days of the earlier months, reduced
// by multiples of 7 and shifted by a constant that the last line takes out.
DWORD HomeWeekday(DWORD year, DWORD month, DWORD day) {
    const int m = static_cast<int>(month);
    int s;
    if (m >= 3 && m <= 8)
        s = 3 * (m - 2) - (m - 3) / 2;
    else if (m >= 9)
        s = (m - 9) / 2 + 2 * (m - 9) + 19;
    else if (year % 4 == 0)
        s = 3 * m - 4;
    else
        s = 3 * (m - 1);
    // For January of a leap year `s` is -1; the unsigned sum wraps back to the right value, as
    // year and day add more than 1. For 1 January 2024 it is -1 + 506 + 1 + 2024 = 2530, remainder
    // 3, and the result is 1, a Monday.
    const DWORD t = static_cast<DWORD>(s) + year / 4 + day + year;
    return ((t % 7) + 5) % 7;
}

// `out` must have room for 64 characters. The returned length is what DrawDate uses to place the
// text, so it has to match the finished string.
DWORD BuildHomeDateText(DWORD year, DWORD month, DWORD day, DWORD language, WCHAR* out) {
    constexpr DWORD CAP = 64;
    const WCHAR* weekday = LanguageEntryText(WEEKDAY_ENTRY + HomeWeekday(year, month, day));
    // Months count from 1, so their names are entries 109 to 120. Month 0 would land on 108, the
    // last weekday, which is why a month out of range gives an empty text.
    const WCHAR* monthName = (month >= 1 && month <= 12) ? LanguageEntryText(MONTH_ENTRY + month) : u"";
    WCHAR dd[8];
    wsprintfW(dd, u"%02d", static_cast<int>(day));
    DWORD len = 0;
    out[0] = 0;
    if (language == 3 || language == 4) {
        AppendText(out, len, CAP, monthName);
        AppendText(out, len, CAP, dd);
        AppendText(out, len, CAP, weekday);
    } else {
        AppendText(out, len, CAP, weekday);
        AppendText(out, len, CAP, dd);
        AppendText(out, len, CAP, u" ");
        AppendText(out, len, CAP, monthName);
    }
    // The entries carry underscores where spaces should show; the exchange is one for one and
    // leaves the length right.
    for (DWORD i = 0; i < len; ++i)
        if (out[i] == u'_') out[i] = u' ';
    return len;
}

void DrawHomeIcon(WORD* buffer, BYTE icon, int x, int y) {
    // An empty slot holds id 0, which has no record, so callers can pass every slot without
    // testing it.
    const int record = HomeIconImageRecord(icon);
    if (record >= 0) DrawImage(buffer, g_S1Button1[record].Name, x, y);
}

void DrawHomeLabel(WORD* buffer, BYTE icon, int x, int y, bool clipToScreen) {
    const int slot = HomeIconLabelSlot(icon);
    if (slot < 0) return;
    const RECT r = {x - 18, y + 94, x + 132, y + 94 + g_S1Text[3].FontSize + 28};
    // While the panel slides, a label that would reach the screen's lower edge is left out whole,
    // not cut.
    if (clipToScreen && !(r.top < SCREEN_HEIGHT && r.bottom < SCREEN_HEIGHT)) return;
    DD_DrawTexture(buffer, &r, 1, slot);
}

// The icons of slots 0..17 on the panel, moved down by `offset`.
void DrawPanelIcons(WORD* buffer, int offset, bool clip) {
    for (DWORD slot = 0; slot < HOME_SLOTS; ++slot) {
        const SkinIcon& at = g_S1Button1[7 + slot];
        DrawHomeIcon(buffer, HomeOrder[slot], at.x, at.y + offset);
        if (slot >= 6) DrawHomeLabel(buffer, HomeOrder[slot], at.x, at.y + offset, clip);
    }
}

void DrawSourceHighlight(WORD* buffer, DWORD slots, bool closedView) {
    BYTE source = Status(13);
    DWORD limit = slots;
    // For source 10 the search in the panel covers 12 slots, whatever count the caller gave.
    if (!closedView && source == 10) limit = 12;
    const BYTE icon = ActiveSourceIcon(source, closedView);
    if (icon == 0) return;
    for (DWORD slot = 0; slot < limit; ++slot) {
        if (HomeOrder[slot] != icon) continue;
        const SkinIcon& at = g_S1Button1[closedView ? slot : 7 + slot];
        DrawImage(buffer, g_S1Icon[0].Name, at.x, at.y);
        return;
    }
}

void DrawHomeClosed(WORD* buffer) {
    // Taken once, because the slide below may change HomeState; the rest of this paint must still
    // draw the direction it began with.
    const DWORD state = HomeState.load();
    if (state == 0) {
        DrawImage(buffer, g_S1Icon[1].Name, g_S1Icon[1].x, g_S1Icon[1].y);
        const SkinIcon& open = g_S1Button1[6];
        DrawImage(buffer, open.Name, open.x, open.y);
        PanelOffset = PANEL_CLOSED_OFFSET;
        if (!g_bPenDown) PressedButton = 0;
        const int pressedSlot = SlotOfButton(PressedButton);
        const bool pressedIcon = PressedButton >= 1 && PressedButton <= 6 && IconInSlot(pressedSlot) != 0;
        // The source's mark gives way while the pen is down on a filled icon, so two icons are not
        // marked together. A press on an empty slot leaves it in place.
        if ((!g_bPenDown || PressedButton == 0 || !pressedIcon) && !g_bSourceHighlightOff)
            DrawSourceHighlight(buffer, HOME_CLOSED_SLOTS, true);
        // The pressed look lasts only while the pen stays inside the button. PressedButton is
        // checked against 1 first, since 0 would index before the array.
        if (g_bPenDown && !g_bDragging && PressedButton >= 1 && PressedButton <= HOME_ID_OPEN &&
            PointInTouchRect(g_RectS1a[PressedButton - 1], g_ptTouch)) {
            if (PressedButton == HOME_ID_OPEN)
                DrawImage(buffer, g_S1Flag[1].Name1, open.x, open.y);
            else if (pressedIcon) {
                const SkinIcon& at = g_S1Button1[pressedSlot];
                DrawImage(buffer, g_S1Icon[0].Name, at.x, at.y);
            }
        }
        for (DWORD slot = 0; slot < HOME_CLOSED_SLOTS; ++slot)
            DrawHomeIcon(buffer, HomeOrder[slot], g_S1Button1[slot].x, g_S1Button1[slot].y);
        DrawHomeMarker(buffer);
        return;
    }
    ClearHomeMarker();
    if (state == 1) {
        // Each step leaves about a fifth of the distance, less 5: an offset of 400 goes to 75,
        // then 9, then below 0. The constant 5 is what carries it past the end, where it is set to
        // 0 and the panel counts as open.
        PanelOffset = static_cast<int>(PanelOffset / 2 - (0.3 * PanelOffset + 5.0));
        if (PanelOffset < 0) {
            PanelOffset = 0;
            HomeState = 2;
        }
    } else {
        // The same movement in the other direction. With 400 left the step is 125 + 200 = 325, and
        // even with nothing left it is 5, so the limit is passed and the slide ends.
        const int d = PANEL_CLOSED_OFFSET - PanelOffset;
        PanelOffset += static_cast<int>(0.3 * d + 5.0) + d / 2;
        if (PanelOffset > PANEL_CLOSED_OFFSET) {
            PanelOffset = PANEL_CLOSED_OFFSET;
            HomeState = 0;
        }
    }
    DrawImage(buffer, g_S1Icon[1].Name, g_S1Icon[1].x, PanelOffset);
    DrawImage(buffer, g_S1Icon[2].Name, g_S1Icon[2].x, g_S1Icon[2].y + PanelOffset);
    const SkinIcon& close = g_S1Button1[25];
    if (state == 1) {
        // On the step that reaches the top, the picture is saved before the close button and the
        // icons are drawn, so the saved image holds neither.
        if (HomeState.load() == 2) DD_SaveScreenImage(buffer);  // the open panel's backdrop
        DrawImage(buffer, close.Name, close.x, close.y + PanelOffset);
    } else {
        DrawImage(buffer, g_S1Button1[6].Name, close.x, close.y + PanelOffset);
    }
    DrawPanelIcons(buffer, PanelOffset, true);
}

void DrawHomePage(HDC) {
    const DWORD entry = GetTickCount();
    const DWORD stateAtEntry = HomeState.load();
    // Comes before any drawing, since a change in the options can change which icons exist and so
    // the order to paint.
    if (Status(21) != LastHomeOptions.load()) CheckHomeOrder();
    if (PaintedUiMode.load() != UI_MODE_HOME) {
        PaintedUiMode = UI_MODE_HOME;
        g_bPageReady = FALSE;
        g_bBackdropSaved = FALSE;
    }
    if (HomeState.load() == 2) {
        DrawHomePanel(DD_GetBufferAddr());
        NKDbgPrintfW(u"++UI UI_MODE_Source  %d \r\n", static_cast<int>(GetTickCount() - entry));
        return;
    }

    DD_SetTextureBgColor(0x4208);
    // The year arrives as two bytes, high one first: 7 and 232 give 1792 + 232 = 2024.
    const DWORD y = Status(0) * 256u + Status(1);
    const DWORD m = Status(2);
    const DWORD d = Status(3);
    const bool first = !g_bBackdropSaved;
    if (first) {
        DD_ReleaseAllTexture();
        BuildDateTexture(y, m, d, false);
        for (DWORD i = 0; i < 14; ++i)
            CreateTextTexture(&g_S1Text[kLabelText[i]], nullptr, TEXT_COLOUR1, static_cast<int>(i + 1));
        g_bPageReady = FALSE;
        g_bSourceHighlightOff = FALSE;
    } else if (d != DateShown.Day || m != DateShown.Month || y != DateShown.Year) {
        BuildDateTexture(y, m, d, true);
    }

    // Only a first paint can fade in, and not when the last mode was 0xE0. It then draws into the
    // separate GUI buffer after saving the screen; all other paints go straight to the display
    // buffer.
    const bool direct = !first || DD_GetRegisterLastMode() == 0xE0;
    WORD* buffer = nullptr;
    if (first) {
        if (direct) {
            buffer = DD_GetBufferAddr();
        } else {
            DD_SaveScreenImage(nullptr);
            buffer = DD_GetGuiBuffer();
        }
        HomeState = 0;
        PanelOffset = PANEL_CLOSED_OFFSET;
        g_bSwapAnim = FALSE;
        SwapFromId = SwapToId = SwapStep = 0;
        DropPoint = {0, 0};
        DropStep = 0;
        ClearHomeMarker();
    } else {
        buffer = DD_GetBufferAddr();
    }
    // On a first paint this leaves g_bBackdropSaved false, so the next call starts over as a first
    // paint.
    if (buffer == nullptr) return;

    Bg_DrawUiObject(buffer, g_hBgImage);
    DrawClock(buffer);
    DrawDate(buffer);
    DrawHomeClosed(buffer);
    DrawVolumeOverlay(buffer, Status(7));
    if (first && !direct) {
        FadeInPage(buffer);
    } else {
        DD_ReleaseBuffer();
        DD_Show();
    }
    g_bBackdropSaved = TRUE;
    g_bSwapAnim = FALSE;
    SwapToId = SwapFromId = SwapStep = 0;
    // A paint that began sliding asks for the next one, also the one that ends the slide: the
    // open panel's own paint (highlight, pressed looks) follows at once.
    if (stateAtEntry == 1 || stateAtEntry == 3) g_bRedraw = TRUE;
    NKDbgPrintfW(u"++UI UI_MODE_RADIO  %d \r\n", static_cast<int>(GetTickCount() - entry));
}
