// What the MCU's common status bytes ask to be drawn over a finished screen: the volume bar with
// its number or the mute sign, the display-level pop-up, the notice banner and the indicator.
#include "status_overlay.h"

#include "lumavex/lumavex.h"
#include "tuner_state.h"

// Paints up to four separate marks over a finished screen, each switched on by bits of the status
// bytes as they stand at the call. DrawVolumeOverlay runs them in a fixed order, so a later one
// covers an earlier one where they meet. The banner is the one part that moves: its notice and
// slide value are kept between calls, and NoticeBannerStep works out each frame from them without
// drawing.
BYTE NoticeShown;
DWORD NoticeSlide;

namespace {

constexpr int SLOT_VOLUME = 19;
constexpr int SLOT_NOTICE = 32;
constexpr int SLOT_LEVEL = 34;
constexpr int SLOT_VOLUME_LABEL = 35;
constexpr DWORD TEXT_OVERLAY = 68;
constexpr DWORD TEXT_VOLUME_LABEL = 74;
constexpr DWORD TEXT_NOTICE_FIRST = 53;
constexpr DWORD TEXT_NOTICE_OTHER = 61;
constexpr DWORD BUTTON_PHONE_LINK = 90;

// Slide values: sliding in 40, 20, 10, 5, 2 (2 fully down); sliding out 10, 30, 55.
DWORD SlideIn(DWORD s) {
    // The slide value is the whole state: each call looks up what follows it, from 0 at the start
    // to 2, which maps to itself and holds the banner in place.
    switch (s) {
        case 0: return 40;
        case 40: return 20;
        case 20: return 10;
        case 10: return 5;
        case 5: return 2;
        case 30: return 20;  // a notice that comes back while the banner leaves
        case 55: return 40;
        default: return s;
    }
}
DWORD SlideOut(DWORD s) {
    switch (s) {
        case 2: return 10;
        case 10: return 30;
        case 30: return 55;
        case 5: return 10;  // a notice that ends while the banner comes in
        case 20: return 30;
        case 40: return 55;
        default: return s;
    }
}

// The text is made anew on every call, so the slot's previous texture is released first.
void DrawText(WORD* buffer, const SkinText& style, const WCHAR* text, int slot, const RECT& r, int align) {
    DD_ReleaseTexture(slot);
    CreateTextTexture(&style, text, TEXT_COLOUR1, slot);
    DD_DrawTexture(buffer, &r, align, slot);
}

RECT TextRect(const SkinText& t) { return {t.x, t.y - 6, t.x + 100, t.y + t.FontSize + 4}; }

void DrawVolume(WORD* buffer, BYTE volumeByte) {
    // Bit 0x40 wins over the mute bit 0x80 when both are set. The low six bits are the level,
    // 0..63.
    if (volumeByte & 0x40) {
        const int level = volumeByte & 0x3F;
        WCHAR text[8];
        wsprintfW(text, u"%02d", level);
        const SkinIcon& frame = g_S1Icon[1];
        const SkinIcon& segment = g_S1Icon[2];
        DrawImage(buffer, frame.Name, frame.x, frame.y, LUMAVEX_DRAW_ALPHA);
        // Integer division rounds down: level 30 gives 1680 / 100 = 16 segments, and the highest
        // level, 63, gives 35.
        const int segments = level * 56 / 100;
        for (int k = 0; k < segments; ++k)
            DrawImage(buffer, segment.Name, segment.x + frame.x + 6 * k, segment.y + frame.y, 0);
        DrawText(buffer, g_S1Text[TEXT_OVERLAY], text, SLOT_VOLUME, TextRect(g_S1Text[TEXT_OVERLAY]), 0);
        if (Kept(0x20) == 2) {
            const SkinText& label = g_S1Text[TEXT_VOLUME_LABEL];
            DrawText(buffer, label, nullptr, SLOT_VOLUME_LABEL, TextRect(label), 0);
        }
    } else if (volumeByte & 0x80) {
        DrawImage(buffer, g_S1Icon[3].Name, g_S1Icon[3].x, g_S1Icon[3].y, LUMAVEX_DRAW_ALPHA);
    }
}

void DrawDisplayLevel(WORD* buffer) {
    const BYTE display = Kept(MCUREC_DISPLAY_CONTROL);
    if ((display & 0x10) == 0) return;
    const SkinIcon& popup = g_S1Icon[16];
    DrawImage(buffer, popup.Name, popup.x, popup.y, LUMAVEX_DRAW_ALPHA);
    const DWORD level = display & 0x0F;
    // Every level other than 1 and 2 is shown as 3, including 0.
    const WCHAR* text = level == 1 ? u" 1" : level == 2 ? u" 2" : u" 3";
    DrawText(buffer, g_S1Text[TEXT_OVERLAY], text, SLOT_LEVEL, {popup.x, popup.y + 142, popup.x + 198, popup.y + 198},
             1);
}

const WCHAR* NoticeIcon(BYTE code) {
    const SkinFlash& icons = g_S2Flash[4];
    switch (code) {
        case 0: return icons.Name0;
        case 1: return icons.Name1;
        case 2: return icons.Name2;
        case 3: return icons.Name3;
        case 4:
        case 5: return icons.Name5;
        case 6: return g_S2Flash[3].Name5;
        case 7: return icons.Name4;
        default: return nullptr;
    }
}

void DrawBanner(WORD* buffer) {
    // Kept so that the step's effect can be seen: a changed value means the banner is still moving
    // and needs another frame.
    const DWORD slide = NoticeSlide;
    const BannerFrame f = NoticeBannerStep(Kept(0x16), &NoticeShown, &NoticeSlide);
    if (!f.Drawn) return;
    // The banner's next frame while it slides; one that stands still waits for the next record.
    if (NoticeSlide != slide) RedrawRequest = 1;
    // Codes 0..7 have their own texts 53..60 and the rest share 61. Among those, 9 uses the
    // style's text and the others pass four blanks.
    const SkinText& style = f.Code <= 7 ? g_S1Text[TEXT_NOTICE_FIRST + f.Code] : g_S1Text[TEXT_NOTICE_OTHER];
    const WCHAR* text = f.Code <= 7 || f.Code == 9 ? nullptr : u"    ";
    // The bar's image is drawn again, shifted by the same offset as the icon and text, so the
    // banner moves as one piece.
    DrawImage(buffer, g_S1Icon[0].Name, 0, -f.Offset, 0);
    DrawImage(buffer, NoticeIcon(f.Code), g_S2Flash[4].x, g_S2Flash[4].y - f.Offset - 10, LUMAVEX_DRAW_ALPHA);
    DrawText(buffer, style, text, SLOT_NOTICE, {410, 18 - f.Offset, 610, 78 - f.Offset}, 0);
}

void DrawIndicator(WORD* buffer) {
    const BYTE indicator = Kept(0x20);
    // A value of 1 is enough alone; 2 also needs bit 0x02 of byte 0x1E.
    if (!(indicator == 1 || (indicator == 2 && (Kept(0x1E) & 0x02)))) return;
    const DWORD screen = PaintedScreen.load();
    if (screen != UI_MODE_RADIO && screen != UI_MODE_PLAYBACK && screen != UI_MODE_MEDIA_STATUS &&
        screen != UI_MODE_BROWSER)
        return;
    const bool pressed = PressedButton.load() == BUTTON_PHONE_LINK;
    const SkinFlag& image = g_S1Flag[15];
    DrawImage(buffer, pressed ? image.Name1 : image.Name0, g_S1Flag[14].x, g_S1Flag[14].y, LUMAVEX_DRAW_ALPHA);
    // The pressed look lasts until the frame after the release.
    if (pressed && TouchDown.load() == 0) PressedButton = 0;
}

}  // namespace

// On the way in the offset is the slide less 2, so the resting value 2 gives 0; on the way out it
// is the slide itself. With no notice kept or a slide of 0 there is nothing to take away and no
// banner is drawn.
BannerFrame NoticeBannerStep(BYTE notice, BYTE* shown, DWORD* slide) {
    if (notice != NOTICE_NONE) {
        *shown = notice;
        *slide = SlideIn(*slide);
        return {true, notice, static_cast<int>(*slide) - 2};
    }
    if (*shown == NOTICE_NONE || *slide == 0) return {false, NOTICE_NONE, 0};
    *slide = SlideOut(*slide);
    const BannerFrame f = {true, *shown, static_cast<int>(*slide)};
    // Drawn once at 55, then set to 0: that ends the banner, and a later notice starts again from
    // 40.
    if (*slide == 55) *slide = 0;
    return f;
}

void DrawVolumeOverlay(WORD* buffer, BYTE volumeByte) {
    DrawVolume(buffer, volumeByte);
    DrawDisplayLevel(buffer);
    DrawBanner(buffer);
    DrawIndicator(buffer);
}
