// The OSD window: opened once in the colour theme's palette, and the small drawing steps every
// painter shares (sheet rectangles, text records, whole-window fills, the end of a paint).
#include <cstdarg>
#include <cstdio>

#include "osd.h"

namespace {

// The font lives only for this call: it is made from the LOGFONTW, used for the texture and
// deleted before returning.
BOOL LumavexCreateTexture(LPCWSTR text, const LOGFONTW* font, int height, DWORD colour, int slot) {
    HFONT f = CreateFontIndirectW(font);
    const BOOL made = OSD_CreateTexture(text, f, height, colour, slot);
    DeleteObject(f);
    return made;
}

// Packs a sheet and a window coordinate into one argument, sheet in the high half: 5 and 100 give
// 0x00050064. The masks keep a negative window value from spilling into the sheet half.
DWORD Word(int sheet, int window) {
    return (static_cast<DWORD>(sheet & 0xFFFF) << 16) | static_cast<DWORD>(window & 0xFFFF);
}

}  // namespace

const OsdOps g_LumavexOsdOps = {OSDWin_init,     OSDWin_UiObjectShow, OSDWin_UiObjectShowX,     OSDWin_BrushRect,
                                OSDWin_Clear,    OSDWin_Show,         OSDWin_ReleaseAllTexture, LumavexCreateTexture,
                                OSD_DrawTexture, OSD_Close,           SetShowHardwareWin};
// A writable copy of the table; the helpers below draw through it, so replacing an entry redirects
// them all.
OsdOps g_OsdOps = g_LumavexOsdOps;

std::atomic<DWORD> OsdKeyColour{11};
std::atomic<DWORD> OsdThemeColour{241};

// Does nothing while OsdOpen is set, so a new colour takes effect only after the window was closed
// and the flag cleared. An index outside the themes falls back to theme 0, and palette, key and
// theme colour come from that same index.
void OpenOsdWindow(DWORD skinColour) {
    if (OsdOpen) return;
    OsdOpen = true;
    const DWORD theme = skinColour < OSD_THEMES ? skinColour : 0;
    // The sheet's transparent index is 0, black in every palette.
    g_OsdOps.Init(OsdPalettes[theme], OSD_SHEET_NAME, 0);
    OsdKeyColour = OsdThemeTable[theme].Key;
    OsdThemeColour = OsdThemeTable[theme].Theme;
}

void SheetShow(int sheetX, int sheetY, int x, int y, int width, int height) {
    g_OsdOps.UiObjectShow(Word(sheetX, x), Word(sheetY, y), width, height);
}

void SheetShowX(int sheetX, int sheetY, int x, int y, int width, int height) {
    g_OsdOps.UiObjectShowX(Word(sheetX, x), Word(sheetY, y), width, height);
}

void SheetAt(int sheetX, int sheetY, const SkinIcon& at) { SheetShow(sheetX, sheetY, at.x, at.y, at.width, at.height); }

void SheetAtX(int sheetX, int sheetY, const SkinIcon& at) {
    SheetShowX(sheetX, sheetY, at.x, at.y, at.width, at.height);
}

// Builds the texture in the slot and draws it at the record's position; flags 0 selects
// TextColor0.
void TextAt(const SkinText& rec, const WCHAR* callerText, int slot) {
    CreateTextTextureEx(&rec, callerText, 0, slot);
    g_OsdOps.DrawTexture(rec.x, rec.y, slot);
}

// Draws what the slot already holds, so the texture must have been created before ShowAndRelease
// runs.
void DrawSlotAt(const SkinText& rec, int slot) { g_OsdOps.DrawTexture(rec.x, rec.y, slot); }

void FillWindow(DWORD colourIndex) { g_OsdOps.BrushRect(0, 0, OSD_WIDTH, OSD_HEIGHT, static_cast<int>(colourIndex)); }

void ShowAndRelease() {
    g_OsdOps.Show();
    g_OsdOps.ReleaseAllTexture();
}

// ---- OsdLine ---------------------------------------------------------------------------------------

void OsdLine::Append(const WCHAR* s, std::size_t max) {
    if (s == nullptr || capacity == 0) return;
    // One place is kept for the terminator: a capacity of 4 takes three characters, and the rest
    // is dropped silently.
    for (std::size_t i = 0; i < max && s[i] != 0 && length + 1 < capacity; ++i) text[length++] = s[i];
    text[length] = 0;
}

void OsdLine::AppendAscii(const char* s) {
    if (s == nullptr || capacity == 0) return;
    // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9 instead of sign-extending
    // it.
    for (; *s != 0 && length + 1 < capacity; ++s) text[length++] = static_cast<unsigned char>(*s);
    text[length] = 0;
}

// Knows only %s, %d, %02d and %%, and here %s takes a WCHAR string, not a char one. At any other
// form the rest of the format is dropped; a lone % at the end stops there too, before the loop
// could step past the terminator.
void OsdLine::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    for (const char* p = format; *p != 0; ++p) {
        if (*p != '%') {
            const char one[2] = {*p, 0};
            AppendAscii(one);
            continue;
        }
        ++p;
        if (*p == 's') {
            Append(va_arg(args, const WCHAR*));
        } else if (*p == 'd') {
            char b[16];
            std::snprintf(b, sizeof b, "%d", va_arg(args, int));
            AppendAscii(b);
        } else if (p[0] == '0' && p[1] == '2' && p[2] == 'd') {
            char b[16];
            std::snprintf(b, sizeof b, "%02d", va_arg(args, int));
            AppendAscii(b);
            // Leaves p on the 'd', which the loop's own step then passes.
            p += 2;
        } else if (*p == '%') {
            AppendAscii("%");
        } else {
            break;  // not a form the painters use
        }
    }
    va_end(args);
}
