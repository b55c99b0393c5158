// The full control overlay of the disc, USB and SD source: top bar with the clock and the status
// or media line, the row of mode buttons, the bottom bar of the medium and page, and the progress
// bar or a level slider. Everything comes from the last media record.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "osd.h"

namespace {

// Paints the overlay by copying rectangles of one sheet image over each other, so later pieces
// cover earlier ones and held images come after the normal ones. DrawMediaControlOsd is the entry:
// it clears the window, hands over to the DVD menu if that is flagged, and otherwise works from
// the top bar down. MediaLine builds the text for the playing item, while DrawBottomBar picks its
// images from a table by media kind and page. The slider and the progress bar occupy the same
// strip, so one excludes the other. Drag state is shared with the input side through DragActive,
// DragX and DragSeconds.
const BYTE* M() { return MediaStatusRecord; }
// High byte first: bytes 0x01 and 0x2C give 300. The byte at at + 1 is read too, so the offset
// must not be the last one of the record.
DWORD Word16(DWORD at) { return (static_cast<DWORD>(MediaStatusRecord[at]) << 8) | MediaStatusRecord[at + 1]; }

// Option 1 shows the sign unconditionally, option 2 only with bit 0x02 set in the option bits;
// other options hide it.
bool SignShown(const BYTE* record) {
    const BYTE option = record[MS_PLAY_OPTION];
    return option == 1 || (option == 2 && (record[MS_OPTION_BITS] & 0x02));
}

// Hours are not wrapped at 24 and simply grow: 3725 seconds give 01:02:05.
void Times(OsdLine& line, DWORD seconds) {
    line.Format("%02d:%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds % 3600 / 60),
                static_cast<int>(seconds % 60));
}

// ---- DVD menu -------------------------------------------------------------------------------------

void DrawDvdMenu(DWORD held) {
    SheetShow(192, 96, 12, 13, 52, 50);
    SheetShow(252, 96, 724, 416, 52, 50);
    const bool sign = SignShown(M());
    if (sign) SheetShow(60, 3359, 572, 12, 52, 52);
    // Held images go to the same window places as the normal ones, so they must be drawn after
    // them.
    if (held == 1) SheetShow(376, 96, 12, 13, 52, 50);
    if (held == 2) SheetShow(312, 96, 724, 416, 52, 50);
    if (held == 3 && sign) SheetShow(0, 3359, 572, 12, 52, 52);
    // The menu presents itself here because DrawMediaControlOsd returns straight after this call.
    g_OsdOps.Show();
}

// ---- Media line -----------------------------------------------------------------------------------

// Appends a name from the media (8-bit, in the code page the system set); its length in characters.
std::size_t Convert(const char* name, WCHAR* out) {
    // A name may fill all 32 bytes without a terminator; the 33rd byte stays zero and ends the
    // string for the conversion.
    char bounded[33] = {};
    for (int i = 0; i < 32 && name[i] != 0; ++i) bounded[i] = name[i];
    MByteToWChar(bounded, out, 30);
    // Forces an end for the counting loop even when the conversion used all 30 characters, so out
    // must have room for 31.
    out[30] = 0;
    std::size_t n = 0;
    while (out[n] != 0) ++n;
    return n;
}

// Kinds 2 and 3 are written at once from the counters. Kinds 6 and 7 choose a pair, prefix for a
// line with names and numbered as the fallback without them. Any other source or kind leaves
// prefix null and adds nothing.
void MediaLine(OsdLine& line) {
    const bool narrow = m_AppComInfo.LanguageId == 3 || m_AppComInfo.LanguageId == 4;
    // Limits in characters, not pixels: languages 3 and 4 get shorter lines and folder names than
    // the rest.
    const std::size_t lineWidth = narrow ? 20 : 26, folderWidth = narrow ? 6 : 8;
    const BYTE source = M()[MS_MEDIA_SOURCE], kind = M()[MS_MEDIA_KIND];
    const int current = static_cast<int>(Word16(MS_ITEM_CURRENT)), total = static_cast<int>(Word16(MS_ITEM_TOTAL));
    const char* prefix = nullptr;
    const char* numbered = nullptr;
    if (source == 1) {
        if (kind == 2) {
            line.Format("VCD|Track %d/%d", current, total);
            return;
        }
        if (kind == 3) {
            line.Format("DVD|T:%d/%d    C:%d/%d", M()[MS_TITLE_CURRENT], M()[MS_TITLE_TOTAL], current, total);
            return;
        }
        if (kind == 6) prefix = "DISC|JPEG|", numbered = "DISC|JPEG %d/%d";
        if (kind == 7) prefix = "DISC|", numbered = "DISC| %d/%d";
    } else if (source == 2 || source == 3) {
        const bool usb = source == 2;
        if (kind == 2) {
            line.Format(usb ? "USB| %d/%d" : "SD| %d/%d", current, total);
            return;
        }
        if (kind == 6 || kind == 7) prefix = usb ? "USB|" : "SD|", numbered = usb ? "USB| %d/%d" : "SD| %d/%d";
    }
    if (prefix == nullptr) return;
    char folder[32] = {}, file[32] = {};
    // A result of 0 means no names are to be had, so the line falls back to the item counters.
    if (g_PlayerIo.PlayItemName(folder, file) == 0) {
        line.Format(numbered, current, total);
        return;
    }
    line.AppendAscii(prefix);
    std::size_t used = 0;
    const bool disc = source == 1;
    const unsigned char first = static_cast<unsigned char>(folder[0]);
    // On a disc the folder counts only if its first byte is 0x21 to 0x7F and it is not just "-",
    // which also drops an empty name. On USB and SD only "C:" is dropped here; an empty name
    // passes but converts to length 0 and adds nothing. strnlen keeps the comparison inside the 32
    // bytes.
    const bool folderUsed =
        disc ? (std::string_view(folder, strnlen(folder, 32)) != "-" && first >= 0x21 && first <= 0x7F)
             : std::string_view(folder, strnlen(folder, 32)) != "C:";
    WCHAR wide[31];
    if (folderUsed) {
        // A folder of exactly folderWidth characters is shown whole; a longer one is cut there and
        // marked with "~".
        const std::size_t n = Convert(folder, wide);
        if (n > 0 && n <= folderWidth) {
            line.Append(wide);
            line.AppendAscii("|");
            used = n;
        } else if (n > folderWidth) {
            line.Append(wide, folderWidth);
            line.AppendAscii("~|");
            used = folderWidth;
        }
    }
    const std::size_t n = Convert(file, wide);
    if (n == 0) return;
    // Only the folder's characters are charged to the line, not the "|" or "~". With a width of
    // 26, "HOLIDAY2024" becomes "HOLIDAY2~|", used is 8 and the file gets 18; a file name of 25
    // characters is cut to 18 plus "~".
    const std::size_t room = lineWidth - used;
    if (n < room) {
        line.Append(wide);
    } else {
        line.Append(wide, room);
        line.AppendAscii("~");
    }
}

// ---- Bottom bar -----------------------------------------------------------------------------

struct BottomBar {
    // Sheet row of the whole 800 by 80 strip, which already contains the unpressed look of the
    // buttons.
    int barY;
    // Counted from 1 like held, so its icon is page[toggle - 1].
    DWORD toggle;       // the toggle button
    int toggleY;        // its image
    bool imageInState;  // the image shows in the state (else outside it)
    // The toggle's own number is left out of each mask in the table, because DrawBottomBar tests
    // the mask first and would never reach the toggle's pressed images.
    DWORD pressedMask;  // bit n: button n has a pressed image at pressedY
    int pressedY;
    // Sheet rows of the toggle's pressed image, the first when the state holds and the second when
    // it does not.
    int togglePressedInState, togglePressedOtherwise;
};
// Bits({5, 6}) gives 0x60. Numbers must stay within 0 to 31, the width of the mask.
constexpr DWORD Bits(std::initializer_list<int> buttons) {
    DWORD m = 0;
    for (int b : buttons) m |= 1u << b;
    return m;
}
// By MediaKind 2, 3, 6, 7 and page (first, second). The state is MainToggle 3 on the first page
// and AltToggle 4 on the second.
const BottomBar kBars[4][2] = {
    {{811, 10, 973, false, Bits({5, 6, 7, 8, 9, 11}), 892, 892, 1054},
     {1459, 8, 1135, true, Bits({5, 6, 7, 9, 10, 11}), 1540, 1216, 1540}},
    {{649, 11, 324, false, Bits({5, 6, 7, 8, 9, 10, 12}), 730, 730, 405},
     {1297, 8, 1135, true, Bits({5, 7, 9, 10, 11}), 1378, 1216, 1378}},
    {{162, 11, 324, false, Bits({5, 6, 7, 8, 9, 10, 12}), 243, 243, 405},
     {1135, 8, 1297, false, Bits({5, 9, 10, 11}), 1378, 1216, 1378}},
    {{487, 11, 324, false, Bits({5, 6, 7, 8, 9, 10, 12}), 568, 568, 405},
     {1297, 8, 1135, true, Bits({5, 7, 9, 10, 11}), 1378, 1216, 1378}},
};

void DrawBottomBar(BYTE kind, bool secondPage, const SkinIcon* page, DWORD held) {
    // Kinds without a row get -1 and leave before the table is indexed; no bar is drawn for them.
    const int row = kind == 2 ? 0 : kind == 3 ? 1 : kind == 6 ? 2 : kind == 7 ? 3 : -1;
    if (row < 0) return;
    const BottomBar& b = kBars[row][secondPage ? 1 : 0];
    SheetShow(0, b.barY, 0, OsdIcons[1].y, 800, 80);
    const bool state = secondPage ? M()[MS_ALT_TOGGLE] == 4 : M()[MS_MAIN_TOGGLE] == 3;
    const SkinIcon& toggle = page[b.toggle - 1];
    // When the condition fails, the toggle picture in the strip itself stays visible. For kind 3
    // on the first page, the image from row 324 is laid over it while MainToggle is not 3.
    if (state == b.imageInState) SheetAt(toggle.x, b.toggleY, toggle);
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined.
    if (held >= 1 && held < 32 && (b.pressedMask & (1u << held))) {
        SheetAt(page[held - 1].x, b.pressedY, page[held - 1]);
    } else if (held == b.toggle) {
        SheetAt(toggle.x, state ? b.togglePressedInState : b.togglePressedOtherwise, toggle);
    }
}

// ---- Level slider ------------------------------------------------------------------------------------

void DrawSlider(DWORD held) {
    SheetShow(0, 2010, 0, OsdIcons[2].y, 800, 81);
    if (held == 20) SheetShow(0, 1928, OsdAltButtons[17].x, OsdAltButtons[17].y, 100, 80);
    const DWORD kind = SliderKind;
    // The caller enters only with a nonzero SliderKind, so whatever is neither 1 nor 2 takes the
    // third level.
    const DWORD at = kind == 1 ? MS_SLIDER_LEVEL1 : kind == 2 ? MS_SLIDER_LEVEL2 : MS_SLIDER_LEVEL3;
    const int level = std::min<int>(M()[at], 12);  // the track holds 12 steps
    const SkinIcon& t = OsdIcons[9];
    const SkinIcon& k = OsdIcons[10];
    const int half = k.width / 2;
    int knobX, fill;
    // While dragging, the knob follows the finger; otherwise it follows the reported level. Both
    // ways agree: with a track 480 wide, k.x 160 and a knob 40 wide, DragX 400 and level 6 both
    // give knobX 380 and fill 236.
    if (DragActive) {
        const int x = std::max<int>(DragX, k.x);  // no jump left of the fill's start
        knobX = std::min(x - half, t.width - half + k.x);
        fill = std::min(static_cast<int>(DragX) - k.x - 4, t.width - half);
    } else {
        const int p = level * t.width / 12;
        knobX = p - half + k.x;
        fill = p - 4;
    }
    // Level 0 gives a fill of -4, and a drag left of the start gives a negative one too; both draw
    // no fill.
    if (fill > 0) {
        SheetShowX(184, 1962, k.x, t.y, 4, 12);
        // Rounded down to a multiple of 4, of which the first 4 pixels are the cap from the sheet.
        // A fill of 239 becomes 236, leaving 232 for the brush; below 8 the cap stands alone.
        const int fill4 = fill & ~3;
        if (fill4 > 4) g_OsdOps.BrushRect(k.x + 4, t.y, fill4 - 4, t.height, static_cast<int>(OsdThemeColour.load()));
    }
    const int knobSheetX = kind == 1 ? 466 : kind == 2 ? 316 : 388;
    SheetShowX(knobSheetX, 1943, knobX & ~3, k.y, k.width, k.height);
}

void DrawDragTip(const BYTE* record, DWORD held) {
    const SkinIcon& track = OsdIcons[3];
    const SkinIcon& tip = OsdIcons[5];
    const int half = tip.width / 2;
    const int dragX = DragX;
    // The tip is centred on the finger but its centre stays within the track. With the track at
    // 100, 600 wide, and a tip 80 wide, DragX 50 gives x 60 and DragX 750 gives 660.
    int x = dragX - half;
    if (dragX <= track.x)
        x = track.x - half;
    else if (dragX > track.x + track.width)
        x = track.x - half + track.width;
    x &= ~3;
    SheetShow(412, 1786, x, tip.y, tip.width, tip.height);
    WCHAR text[16];
    OsdLine line(text, 16);
    // Read once, so the time shown and the time compared below are the same even if a drag moves
    // on meanwhile.
    const DWORD seconds = DragSeconds;
    Times(line, seconds);
    CreateTextTextureEx(&OsdTexts[4], text, 0, 5);
    g_OsdOps.DrawTexture(x + 4, tip.y + 15, 5);
    // After release the tip stays until playback has reached the chosen time; only then does the
    // drag end, with effect from the next paint.
    if (SecondsOf(record + MS_ELAPSED_TIME) >= seconds && held == 0) DragActive = false;
}

}  // namespace

void DrawProgress(const BYTE* record) {
    SheetShow(0, 2092, 0, OsdIcons[2].y, 800, 81);
    const DWORD elapsed = SecondsOf(record + MS_ELAPSED_TIME), total = SecondsOf(record + MS_TOTAL_TIME);
    WCHAR text[16];
    // Both times share one buffer, so the elapsed time must go to TextAt before the total is
    // formatted.
    OsdLine e(text, 16);
    Times(e, elapsed);
    TextAt(OsdTexts[2], text, 2);
    OsdLine t(text, 16);
    Times(t, total);
    TextAt(OsdTexts[3], text, 3);
    // Also keeps the division below from a zero total. Without a valid position only the bar and
    // the two times appear.
    if (elapsed == 0 || total == 0 || total <= elapsed) return;
    const SkinIcon& track = OsdIcons[3];
    const SkinIcon& knob = OsdIcons[4];
    // 64 bits, because the product with the elapsed seconds is formed before the division. A track
    // of 600 and a knob of 18 give a span of 591; 900 of 3600 seconds then put pos at 147.
    const long long span = std::max(0, track.width - knob.width / 2);
    const int pos = static_cast<int>(span * elapsed / total);
    // The fill begins with a cap 9 pixels wide, so up to there the brush would have no width left;
    // the knob rests at the start instead.
    if (pos <= 9) {
        SheetShowX(510, 1869, knob.x, knob.y, 18, 18);
        return;
    }
    SheetShowX(52, 1872, track.x, track.y, 9, 12);
    g_OsdOps.BrushRect(track.x + 9, track.y, pos - 9, track.height, static_cast<int>(OsdThemeColour.load()));
    SheetShowX(450, 1869, knob.x + pos, knob.y, 18, 18);
}

void DrawMediaControlOsd(HDC, DWORD held) {
    WCHAR text[128];
    OsdLine line(text, 128);
    g_OsdOps.Clear();
    const BYTE* m = M();
    if (m[MS_MEDIA_FLAGS] & 0x04) {
        DrawDvdMenu(held);
        return;
    }
    const BYTE kind = m[MS_MEDIA_KIND], option = m[MS_PLAY_OPTION];
    // Kind 2 uses the second button set on both of its pages.
    const bool secondPage = kind == 2 || AltPage;
    const SkinIcon* page = secondPage ? OsdAltButtons : OsdButtons;
    const bool phone = (m_AppComInfo.SysFlags & SYSF_BT_PHONE_LINK) != 0;
    const bool sign = SignShown(m);
    // Top bar.
    SheetShow(0, 0, 0, 0, 800, 80);
    if (!(m[MS_BUTTON_OPTIONS] & 0x01))
        SheetShow(160, 0, 650, 0, 60, 80);
    else if (phone)
        SheetShow(590, 81, 650, 0, 60, 80);
    if (sign) SheetShow(540, 3347, 572, 0, 52, 80);
    SheetAt(160, 0, OsdButtons[1]);
    // A copy, since position and font size are adjusted below and the shared table must keep its
    // values.
    SkinText label = OsdTexts[41];
    if (option == 2) {
        SheetAt(380, 3429, OsdButtons[17]);
        label.x -= 12;
        const DWORD language = LanguageIndex;
        if (language != 0 && language != 3 && language != 4) label.FontSize -= 2;
        TextAt(label, nullptr, 6);
    }
    // Clock.
    line.Format("%02d:%02d", m[MS_CLOCK_HOUR] & 0x1F, m[MS_CLOCK_MINUTE]);
    TextAt(OsdTexts[0], text, 0);
    // Status or media line.
    const BYTE info = m[MS_INFO_CODE];
    // Starts a new line in the clock's buffer, so the clock must have been drawn by now.
    OsdLine media(text, 128);
    if (info == 0 || info == 9)
        MediaLine(media);
    else if (info <= 13)
        FormatStatusLine(ControlNames, text, 128);
    // Codes above 13 have no wording, so the text is left out altogether.
    if (info <= 13) TextAt(OsdTexts[1], text, 1);
    // Held top-bar buttons.
    if (held == 1) SheetAt(OsdButtons[0].x, 81, OsdButtons[0]);
    if (held == 3 && sign) SheetShow(480, 3347, 572, 0, 52, 80);
    if (held == 4) SheetShow(phone ? 530 : 650, 81, 650, 0, 60, 80);
    if (held == 18 && option == 2 && !AltPage) {
        SheetAt(560, 3429, OsdButtons[17]);
        // The held image has covered the label, so its texture, still in slot 6, is drawn again on
        // top.
        DrawSlotAt(label, 6);
    }
    // Row of mode buttons.
    if (kind != 6 && option != 2) {
        const DWORD firstRow = secondPage ? 12 : 13;
        // Turns the button number into a place 1 to 5 in the row, or 0 for none: on the first
        // button set, held 14 gives 2.
        const DWORD heldRow = held >= firstRow && held < firstRow + 5 ? held - firstRow + 1 : 0;
        DrawModeRow(m, page + (firstRow - 1), heldRow, true);
    }
    // Gets AltPage, not secondPage: kind 2 still has two different bars, although both take their
    // button positions from OsdAltButtons.
    DrawBottomBar(kind, AltPage, page, held);
    if (SliderKind != 0) {
        DrawSlider(held);
        ShowAndRelease();
        return;
    }
    if (kind != 6) {
        DrawProgress(m);
        if (DragActive) DrawDragTip(m, held);
    }
    ShowAndRelease();
}
