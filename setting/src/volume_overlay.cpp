// The volume bar, the mute sign and the display-level pop-up every page draws over itself.
#include "lumavex/lumavex.h"
#include "setting_state.h"
#include "setting_ui.h"

namespace {

// Two status bytes decide what is painted into the caller's buffer: volumeByte gives the bar or
// the mute sign, and status byte 14 the pop-up, which can appear with either. Text textures are
// released and rebuilt in their own slots on each draw, so nothing has to survive from an earlier
// paint.
constexpr int SLOT_EXTRA = 33;
constexpr int SLOT_POPUP = 34;
constexpr int SLOT_LEVEL = 35;
constexpr DWORD DISPLAY_LEVEL_ENTRY = 129;

}  // namespace

void DrawVolumeOverlay(WORD* buffer, BYTE volumeByte) {
    const SkinText& font = g_S1Text[15];
    // Bit 0x40 is tested first, so a byte with both 0x40 and 0x80 set shows the bar and not the
    // mute sign.
    if (volumeByte & 0x40) {
        const int level = volumeByte & 0x3F;
        WCHAR text[8];
        wsprintfW(text, u"%02d", level);
        DD_ReleaseTexture(SLOT_LEVEL);
        CreateTextTexture(&font, text, TEXT_COLOUR1, SLOT_LEVEL);
        const SkinIcon& frame = g_S1Icon[5];
        const SkinIcon& segment = g_S1Icon[6];
        DrawImage(buffer, frame.Name, frame.x, frame.y);
        // Level 50 gives 56 segments; the division rounds down, so level 30 gives 33 (1680 / 50).
        const int segments = level * 56 / 50;
        for (int i = 0; i < segments; ++i)
            DD_DrawUiObject(buffer, 0, segment.Name, frame.x + segment.x + 6 * i, frame.y + segment.y, 0);
        const RECT r = {font.x, font.y - 6, font.x + 100, font.y - 6 + font.FontSize + 10};
        DD_DrawTexture(buffer, &r, 0, SLOT_LEVEL);
        if (Status(18) == 2) {
            const SkinText& extra = g_S7Text[14];
            DD_ReleaseTexture(SLOT_EXTRA);
            CreateTextTexture(&extra, nullptr, TEXT_COLOUR1, SLOT_EXTRA);
            const RECT e = {extra.x, extra.y - 6, extra.x + 100, extra.y + 34};
            DD_DrawTexture(buffer, &e, 0, SLOT_EXTRA);
        }
    } else if (volumeByte & 0x80) {
        DrawImage(buffer, g_S1Icon[7].Name, g_S1Icon[7].x, g_S1Icon[7].y);
    }
    const BYTE display = Status(14);
    if (display & 0x10) {
        const SkinIcon& popup = g_S1Icon[11];
        DrawImage(buffer, popup.Name, popup.x, popup.y);
        const DWORD level = display & 0x0F;
        // A level other than 1 or 2 is shown as 3, 0 included: 0x12 gives " 2" and 0x10 gives "
        // 3".
        const WCHAR* suffix = level == 1 ? u" 1" : level == 2 ? u" 2" : u" 3";
        WCHAR text[SKIN_TEXT_MAX + 4];
        _snwprintf(text, sizeof(text) / sizeof(text[0]), u"%s%s", LanguageEntryText(DISPLAY_LEVEL_ENTRY), suffix);
        for (WCHAR* p = text; *p; ++p)
            if (*p == u'_') *p = u' ';
        DD_ReleaseTexture(SLOT_POPUP);
        CreateTextTexture(&font, text, TEXT_COLOUR1, SLOT_POPUP);
        const RECT r = {popup.x, popup.y + 142, popup.x + 198, popup.y + 198};
        DD_DrawTexture(buffer, &r, 1, SLOT_POPUP);
    }
}
