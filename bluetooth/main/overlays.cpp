// The two layers that close an update paint: the overlay menu (in the panel's place while it is
// open) and the status overlay with the volume bar or mute sign, the notice and the popups.
#include <cstdio>

#include "bt_link.h"
#include "lumavex/lumavex.h"
#include "main_state.h"

namespace {

// Turns the link and status state into text textures and pictures on the paint buffer.
// DrawOverlayMenu makes its row labels anew on a call and draws them straight away, while
// DrawStatusOverlay runs volume, notice and popup in that order, so a popup lands on top of the
// other two. Those three share text slot 23, which works because each makes its own text before
// drawing the slot. Their input is the BtStatus bytes, which nothing here writes.
constexpr int SLOT_MENU_MUSIC = 12;
constexpr int SLOT_MENU_SEARCH = 13;
constexpr int SLOT_MENU_PAIRED = 14;
constexpr int SLOT_STATUS_TEXT = 23;
constexpr DWORD LANG_MENU_SEARCH = 15;
constexpr DWORD LANG_MENU_PAIRED = 16;
constexpr DWORD LANG_MENU_MUSIC = 61;
constexpr DWORD LANG_NOTICE_FIRST = 47;
constexpr DWORD LANG_POPUP_FIRST = 57;
constexpr DWORD BTS_VOLUME = 9;
constexpr DWORD BTS_NOTICE = 0x16;
constexpr DWORD BTS_POPUP = 0x1B;

void LanguageInSlot(int slot, const SkinText& style, DWORD entry) {
    WCHAR text[SKIN_TEXT_MAX];
    LanguageEntryText(entry, text, SKIN_TEXT_MAX);
    MakeSlot(slot, style, text);
}

// Bit 0x40 means a level in the low six bits (0 to 63) and wins over bit 0x80, which gives the
// mute sign; with neither bit nothing is drawn. 0x59 holds level 25.
void Volume(WORD* buffer) {
    const BYTE volume = BtStatus[BTS_VOLUME];
    if (volume & 0x40) {
        const int level = volume & 0x3F;
        char digits[8];
        std::snprintf(digits, sizeof digits, "%02d", level);
        const WCHAR text[3] = {static_cast<WCHAR>(digits[0]), static_cast<WCHAR>(digits[1]), 0};
        MakeSlot(SLOT_STATUS_TEXT, g_S0Text[17], text);
        const SkinIcon& frame = g_S0Icon[25];
        const SkinIcon& segment = g_S0Icon[26];
        DrawIcon(buffer, frame);
        // The division rounds down: level 25 gives 25 * 56 / 100 = 14 segments, 6 pixels apart,
        // and the highest level, 63, gives 35.
        const int segments = level * 56 / 100;
        for (int k = 0; k < segments; ++k)
            DrawImageAt(buffer, segment.Name, segment.x + frame.x + 6 * k, segment.y + frame.y, 0);
        const SkinText& t = g_S0Text[17];
        DrawSlot(buffer, RECT{t.x, t.y, t.x + 100, static_cast<LONG>(t.y + 1.4 * t.FontSize + 10)}, 0,
                 SLOT_STATUS_TEXT);
    } else if (volume & 0x80) {
        DrawIcon(buffer, g_S0Icon[27]);
    }
}

void Notice(WORD* buffer) {
    if (!NoticeShown()) return;
    const BYTE c = BtStatus[BTS_NOTICE];
    DrawImageAt(buffer, g_S0Icon[0].Name, g_S0Icon[0].x, g_S0Icon[0].y, 0);
    const int kind = c & 15;
    // The low four bits pick language entries 47 to 56. Kind 9 has a text but no icon, and kinds
    // 10 to 15 leave just the background picture.
    if (kind <= 9) {
        LanguageInSlot(SLOT_STATUS_TEXT, g_S0Text[2], LANG_NOTICE_FIRST + static_cast<DWORD>(kind));
        const SkinText& t = g_S0Text[18];
        const double top = t.y - 8;
        DrawSlot(buffer, RECT{t.x, t.y - 8, t.x + 200, static_cast<LONG>(top + 1.4 * t.FontSize + 8)}, 0,
                 SLOT_STATUS_TEXT);
    }
    // Indexed by kind 0 to 8, so the test below must follow this table's length.
    static constexpr int ICONS[] = {29, 30, 31, 32, 33, 33, 34, 35, 35};
    if (kind <= 8) DrawIcon(buffer, g_S0Icon[ICONS[kind]]);
}

void Popup(WORD* buffer) {
    const BYTE p = BtStatus[BTS_POPUP];
    // The values 241 to 243 map to language entries 57 to 59, so 242 shows entry 58.
    if (p < 241 || p > 243) return;
    const SkinIcon& box = g_S0Icon[28];
    DrawIcon(buffer, box);
    LanguageInSlot(SLOT_STATUS_TEXT, g_S0Text[1], LANG_POPUP_FIRST + (p - 241u));
    DrawSlot(buffer, RECT{box.x + 5, box.y + 140, box.x + 203, box.y + 198}, 1, SLOT_STATUS_TEXT);
}

}  // namespace

// Before the first record the notice byte is not the MCU's yet; a clock at 00:00 after one is.
bool NoticeShown() { return BtStatus[BTS_NOTICE] != 0xFF && ClockKnown != 0; }

void DrawOverlayMenu(WORD* buffer) {
    const SkinIcon& back = g_S0Icon[9];
    const SkinIcon& row = g_S0Icon[10];
    DrawIcon(buffer, back);
    for (int k = 0; k < 3; ++k) DrawImageAt(buffer, row.Name, row.x, row.y + 80 * k);
    // Governs the third row's highlight and text together; the row's background is drawn in either
    // case.
    const bool musicRow = BtTab == 1 && MusicLink.LinkState == 1;
    if (PenDown) {
        if (HighlightId == 31)
            DrawIcon(buffer, g_S0Button1[30]);
        else if (HighlightId == 32)
            DrawIcon(buffer, g_S0Button1[31]);
        else if (HighlightId == 48 && musicRow)
            DrawIcon(buffer, g_S0Button1[47]);
    }
    const SkinText& style = g_S0Text[16];
    const int x = back.x + 20;
    const int y = row.y;
    LanguageInSlot(SLOT_MENU_SEARCH, style, LANG_MENU_SEARCH);
    // The labels keep the 80 pixel step of the row pictures: y - 60 here, y + 20 for the next.
    DrawSlot(buffer, RECT{x, y - 60, x + 300, y + 1}, 0, SLOT_MENU_SEARCH);
    LanguageInSlot(SLOT_MENU_PAIRED, style, LANG_MENU_PAIRED);
    DrawSlot(buffer, RECT{x, y + 20, x + 300, y + 99}, 0, SLOT_MENU_PAIRED);
    if (musicRow) {
        const int y3 = g_S0Button1[47].y;
        LanguageInSlot(SLOT_MENU_MUSIC, style, LANG_MENU_MUSIC);
        DrawSlot(buffer, RECT{x, y3 + 20, x + 300, y3 + 99}, 0, SLOT_MENU_MUSIC);
        // Slot 12 is a device name's slot too: it is freed at once, so no two texts share it.
        DD_ReleaseTexture(SLOT_MENU_MUSIC);
        // The phonebook panel takes TextState as the set of texts already built and rebuilds when
        // it differs from its own. Here the value 20 alone is reset to 0; others stay.
        TextState = TextState == 20 ? 0 : TextState;
    }
    EndHighlightIfReleased();
}

void DrawStatusOverlay(WORD* buffer) {
    Volume(buffer);
    Notice(buffer);
    Popup(buffer);
}
