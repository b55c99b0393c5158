// The media status screen (UI mode 8, Mode 0x12): what the medium is doing, as a title with the
// source's name, a state text and a spinner or an icon; for one state a page of iPod keys.
#include "media_status_screen.h"

#include "lumavex/lumavex.h"
#include "radio_screen.h"
#include "receive/mirelo.h"

namespace {

constexpr int DRAW = LUMAVEX_DRAW_ALPHA;
constexpr int SLOT_CLOCK = 0, SLOT_TITLE = 1, SLOT_STATE = 2;
constexpr UINT kCodePages[] = {936, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

// The code whose texts are in the title and state slots; a repaint remakes them only when the code
// differs.
BYTE LastStateCode;
DWORD SpinFrame;

void Image(WORD* b, const WCHAR* name, int x, int y) { DrawImage(b, name, x, y, DRAW); }
// An index outside 0 to 5 gives null; the calls here stay within it.
const WCHAR* FlashName(const SkinFlash& f, int k) {
    const WCHAR* names[6] = {f.Name0, f.Name1, f.Name2, f.Name3, f.Name4, f.Name5};
    return k >= 0 && k < 6 ? names[k] : nullptr;
}

// `out` must already be terminated and hold SKIN_TEXT_MAX characters. Text that does not fit is
// cut off, and a null `text` adds nothing.
void Append(WCHAR* out, const WCHAR* text, bool bars) {
    DWORD n = 0;
    while (out[n] != 0) ++n;
    for (DWORD i = 0; text != nullptr && text[i] != 0 && n + 1 < SKIN_TEXT_MAX; ++i) {
        WCHAR c = text[i];
        if (c == u'_' || (bars && c == u'|')) c = u' ';
        out[n++] = c;
    }
    out[n] = 0;
}

void Make(const SkinText& style, const WCHAR* text, int slot, int width = 100) {
    DD_ReleaseTexture(slot);
    if (width == 100)
        CreateTextTexture(&style, text, TEXT_COLOUR1, slot);
    else
        CreateTextTextureWidth(&style, text, TEXT_COLOUR1, slot, width);
}

void MakeClock() {
    // The values drawn are remembered, so a repaint remakes the texture only when one of them
    // changes.
    ClockShown[0] = Kept(7) & 0x1F;
    ClockShown[1] = Kept(8);
    WCHAR t[16];
    wsprintfW(t, u"%02d : %02d", ClockShown[0], ClockShown[1]);
    Make(g_S2Text[0], t, SLOT_CLOCK);
}

// Slots 1 and 2 (and 3..5 of code 20 when the screen is built with it) for state code `code`.
void MakeStateTexts(BYTE code, bool built) {
    // Both slots are emptied first, so a code outside the groups below, such as 0 or 10, leaves no
    // text of the former state behind.
    DD_ReleaseTexture(SLOT_TITLE);
    DD_ReleaseTexture(SLOT_STATE);
    WCHAR title[SKIN_TEXT_MAX] = {};
    const bool bars = code != 20;
    const WCHAR* source = MediaSourceName(Kept(0x19), Kept(11));
    if (code >= 1 && code <= 3) {
        // Indexed by code: 1 takes entry 7 in style 1, 2 takes entry 9 in style 3, and 3 takes
        // entry 8 in style 2.
        static constexpr DWORD kEntry[] = {0, 7, 9, 8};
        static constexpr int kStyle[] = {0, 1, 3, 2};
        Append(title, EntryText(kEntry[code]), bars);
        Make(g_S2Text[kStyle[code]], title, SLOT_TITLE);
        Make(g_S2Text[5], EntryText(17), SLOT_STATE);
        return;
    }
    if ((code >= 4 && code <= 9) || (code >= 16 && code <= 19)) {
        const WCHAR* name = source;
        // A change on a standing screen names the source of codes 4 and 5 by fixed entries,
        // whereas a fresh build takes the name from the record.
        if (code == 4 && !built) name = EntryText(7);
        if (code == 5 && !built) name = EntryText(9);
        if (code == 7 && built) name = EntryText(31);
        Append(title, name, bars);
        Make(g_S2Text[2], title, SLOT_TITLE);
        static constexpr int kState[] = {19, 21, 20, 22, 23, 24};
        // Codes 4 to 9 look their style up, and 16 to 19 follow on as 25 to 28. The outer
        // condition keeps the index within the table.
        const int style = code <= 9 ? kState[code - 4] : 25 + (code - 16);
        Make(g_S2Text[style], nullptr, SLOT_STATE);
        return;
    }
    if (code == 20) {
        // The bar setting is false for this code, so a bar in either entry stays in the joined
        // title.
        Append(title, source, false);
        Append(title, EntryText(73), false);
        Make(g_S2Text[2], title, SLOT_TITLE);
        Make(g_S1Text[6], EntryText(108), SLOT_STATE);
        if (built) {
            const DWORD language = m_AppComInfo.LanguageId;
            Make(g_S1Text[6], EntryText(109), 3, language == 9 ? 85 : 100);
            // Only this language has four lines of text; DrawTexts makes the same test to place
            // them.
            if (language == 11) {
                Make(g_S1Text[6], EntryText(132), 4);
                Make(g_S1Text[6], EntryText(133), 5);
            }
        }
    }
}

// These codes turn the spinner, move the state text under it and keep the repaints coming.
bool Spinner(BYTE code) { return code <= 3 || code == 18 || code == 19; }

void DrawTexts(WORD* buffer, BYTE code) {
    const SkinText& c = g_S1Text[0];
    const RECT clock = {c.x, c.y - 6, c.x + 100, c.y - 6 + c.FontSize};
    DD_DrawTexture(buffer, &clock, 0, SLOT_CLOCK);
    const SkinText& t = g_S2Text[1];
    const RECT title = {t.x, t.y - 6, t.x + 220, t.y - 6 + t.FontSize};
    DD_DrawTexture(buffer, &title, 0, SLOT_TITLE);
    const SkinFlash& box = g_S2Flash[9];
    const int fx = box.x, fy = box.y;
    if (code == 20) {
        // The lines lie 36 pixels apart in the slot order 2, 4, 3, 5. The boxes are equally tall
        // and overlap, so their tops alone set the pitch.
        if (m_AppComInfo.LanguageId == 11) {
            const RECT r2 = {fx, fy - 36, fx + 386, fy + 204}, r4 = {fx, fy, fx + 386, fy + 240},
                       r3 = {fx, fy + 36, fx + 386, fy + 276}, r5 = {fx, fy + 72, fx + 386, fy + 312};
            DD_DrawTexture(buffer, &r2, 1, 2);
            DD_DrawTexture(buffer, &r4, 1, 4);
            DD_DrawTexture(buffer, &r3, 1, 3);
            DD_DrawTexture(buffer, &r5, 1, 5);
        } else {
            const RECT r2 = {fx, fy, fx + 386, fy + 240}, r3 = {fx, fy + 36, fx + 386, fy + 276};
            DD_DrawTexture(buffer, &r2, 1, 2);
            DD_DrawTexture(buffer, &r3, 1, 3);
        }
        return;
    }
    const SkinIcon& icon = g_S2Icon[10];
    // A spinning state puts its text in a box 204 by 90 within the icon's area; the others use the
    // wide box at the flash picture.
    const RECT r =
        Spinner(code) ? RECT{icon.x + 4, icon.y + 128, icon.x + 208, icon.y + 218} : RECT{fx, fy, fx + 386, fy + 286};
    DD_DrawTexture(buffer, &r, 1, SLOT_STATE);
}

void IpodPage(WORD* buffer) {
    // The keys appear only for source kind 3 with bit 0 of its flags set, and only while the
    // control status is 1.
    if (Kept(0x19) != 3 || (Kept(11) & 0x01) == 0 || GetIPODControlStatus() != 1) return;
    const DWORD pressed = PressedButton.load();
    Image(buffer, g_S2Icon[1].Name, g_S2Icon[1].x, g_S2Icon[1].y);
    Image(buffer, FlashName(g_S2Flash[8], pressed == 20 ? 3 : 2), g_S2Button1[15].x, g_S2Button1[15].y);
    if (Kept(0x24) != 5) {
        const SkinFlag& f11 = g_S2Flag[11];
        Image(buffer, pressed == 21 ? f11.Name1 : f11.Name0, f11.x, f11.y);
    }
    const SkinFlash& play = g_S2Flash[1];
    // The pictures come in pairs, released then pressed: 2 and 3 when the record holds 3,
    // otherwise 0 and 1.
    const int k = Kept(0x24) == 3 ? (pressed == 22 ? 3 : 2) : (pressed == 22 ? 1 : 0);
    Image(buffer, FlashName(play, k), play.x, play.y);
    const SkinFlag& f12 = g_S2Flag[12];
    Image(buffer, pressed == 23 ? f12.Name1 : f12.Name0, f12.x, f12.y);
    // Cleared after all four keys are drawn, so a tap released before this paint is still seen
    // once.
    if (pressed >= 20 && pressed <= 23 && TouchDown.load() == 0) PressedButton = 0;
}

void Frame(WORD* buffer) {
    Bg_DrawUiObject(buffer, g_hBgImage);
    Image(buffer, g_S1Icon[0].Name, 0, 0);
    Image(buffer, g_S1Flag[0].Name0, g_S1Flag[0].x, g_S1Flag[0].y);
    Image(buffer, g_S1Flag[1].Name0, g_S1Flag[1].x, g_S1Flag[1].y);
}

}  // namespace

// Never returns a null of its own making: an unknown kind gives three spaces, which leaves the
// title blank.
const WCHAR* MediaSourceName(BYTE kind, BYTE flags9) {
    switch (kind) {
        case 1: return EntryText(7);
        case 2: return EntryText(9);
        case 3: return EntryText((flags9 & 0x01) != 0 ? 31 : 8);
        default: return u"   ";
    }
}

void DrawMediaStatusScreen(HDC) {
    // Read once, so the texts, the layout and the repaint request of one paint agree even if the
    // state changes meanwhile.
    const BYTE code = MediaStateCode.load();
    // Must be worked out before the lines below change PaintedScreen. Clearing ScreenBuilt is
    // enough to force a full build on the same screen.
    const bool first = PaintedScreen.load() != UI_MODE_MEDIA_STATUS || ScreenBuilt.load() == 0;
    if (PaintedScreen.load() != UI_MODE_MEDIA_STATUS) {
        PaintedScreen = UI_MODE_MEDIA_STATUS;
        ScreenBuilt = 0;
    }
    WORD* buffer = nullptr;
    if (first) {
        SpinFrame = 0;
        ScreenSaved = 0;
        DD_ReleaseAllTexture();
        MakeClock();
        LastStateCode = code;
        const BYTE page = Kept(0x1F);
        // The code page is set before the state texts are made. An index past the eleven entries
        // leaves the setting as it was.
        if (m_AppComInfo.LanguageId == 0 && page < sizeof(kCodePages) / sizeof(kCodePages[0]))
            CodePageSetting(kCodePages[page]);
        MakeStateTexts(code, true);
        DD_SaveScreenImage(nullptr);
        buffer = DD_GetGuiBuffer();
        // ScreenBuilt is still 0 here, so the next paint tries the whole build again.
        if (buffer == nullptr) return;
        PressedButton = 0;
        Frame(buffer);
        DrawTexts(buffer, code);
        DrawVolumeOverlay(buffer, Kept(MCUREC_VOLUME));
        // Fades from the saved screen to the finished picture in four steps. The old image is
        // restored before each one, so the blends do not pile up. The spinner is not part of this
        // picture and first appears on the next paint.
        for (int level : {11, 18, 25, 32}) {
            WORD* fb = DD_GetBufferAddr();
            DD_RestoreScreenImage(fb);
            SW_Mem_AlphaBlend(fb, buffer, 800, 480, level, 0);
            DD_ReleaseBufferAndShow();
        }
    } else {
        if ((Kept(7) & 0x1F) != ClockShown[0] || Kept(8) != ClockShown[1]) MakeClock();
        if (code != LastStateCode) {
            MakeStateTexts(code, false);
            LastStateCode = code;
        }
        buffer = DD_GetBufferAddr();
        if (buffer == nullptr) return;
        Frame(buffer);
        const SkinIcon& icon = g_S2Icon[10];
        Image(buffer, icon.Name, icon.x, icon.y);
        if (Spinner(code)) {
            // Sixteen frames are spread over three records of up to six names: frame 14 is record
            // 5 + 2 = 7, name 2.
            SpinFrame = (SpinFrame + 1) % 16;
            Image(buffer, FlashName(g_S2Flash[5 + SpinFrame / 6], static_cast<int>(SpinFrame % 6)),
                  icon.x + g_S2Flash[5].x, icon.y + g_S2Flash[5].y);
        } else {
            Image(buffer, g_S2Flash[9].Name0, g_S2Flash[9].x, g_S2Flash[9].y);
        }
        const DWORD pressed = PressedButton.load();
        const bool up = TouchDown.load() == 0;
        if (pressed == 1 || pressed == 2) {
            Image(buffer, g_S2Flag[pressed - 1].Name1, g_S2Flag[pressed - 1].x, g_S2Flag[pressed - 1].y);
            if (up) PressedButton = 0;
        } else if (pressed == 3) {
            // Without this bit the press lights nothing, but it is still cleared on release.
            if (Kept(0x23) & 0x01)
                Image(buffer, (Kept(10) & 0x10) ? g_S2Flash[10].Name4 : g_S2Flag[2].Name1, g_S2Flag[2].x,
                      g_S2Flag[2].y);
            if (up) PressedButton = 0;
        } else if (pressed == 4) {
            PressedButton = 0;
        }
        if (code == 20) IpodPage(buffer);
        DrawTexts(buffer, code);
        DrawVolumeOverlay(buffer, Kept(MCUREC_VOLUME));
        DD_ReleaseBuffer();
        DD_Show();
    }
    ScreenBuilt = 1;
    ScreenSaved = 1;
    // The spinner turns a step a paint; a still state waits for its next record or touch.
    if (Spinner(code)) RedrawRequest = 1;
}
