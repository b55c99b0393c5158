// The player's on-screen display: the 256-colour window over the video, its palettes, the text
// textures, the screen painters of the UI modes and the overlay drawers they call.
#pragma once

#include <atomic>
#include <cstddef>

#include "lumavex/lumavex.h"
#include "player_state.h"

// ---- Drawing on the OSD window, replaceable by tests (a journal of the draw calls) -------------
struct OsdOps {
    BOOL (*Init)(const DWORD* palette, LPCWSTR sheet, int keyIndex);
    BOOL (*UiObjectShow)(DWORD xWord, DWORD yWord, int width, int height);
    BOOL (*UiObjectShowX)(DWORD xWord, DWORD yWord, int width, int height);
    BOOL (*BrushRect)(int x, int y, int width, int height, int colourIndex);
    void (*Clear)();
    BOOL (*Show)();
    void (*ReleaseAllTexture)();
    // The font's height and width are passed as well, so a journal can name them.
    BOOL (*CreateTexture)(LPCWSTR text, const LOGFONTW* font, int height, DWORD colour, int slot);
    BOOL (*DrawTexture)(int x, int y, int slot);
    void (*Close)();
    void (*ShowLayer)(int layer, int on);
};
extern const OsdOps g_LumavexOsdOps;
extern OsdOps g_OsdOps;

constexpr int LAYER_VIDEO = 0;
constexpr int LAYER_OSD = 1;
constexpr int OSD_WIDTH = 800;
constexpr int OSD_HEIGHT = 480;

// ---- Window and palettes -----------------------------------------------------------------------
constexpr DWORD OSD_THEMES = 6;
extern const DWORD OsdPalettes[OSD_THEMES][256];
struct OsdThemeIndices {
    DWORD Key;    // fills whole pages
    DWORD Theme;  // fills the bars
};
extern const OsdThemeIndices OsdThemeTable[OSD_THEMES];
extern std::atomic<DWORD> OsdKeyColour;
extern std::atomic<DWORD> OsdThemeColour;
// The sheet's name in the attached pack.
inline constexpr const WCHAR* OSD_SHEET_NAME = u"osd24_1_256";
void OpenOsdWindow(DWORD skinColour);

// ---- Text textures -------------------------------------------------------------------------------
constexpr DWORD OSD_TEXT_COLOUR1 = 1;
void BuildOsdFont(const SkinText* rec, const WCHAR* face, LOGFONTW* font);
int CreateTextTextureEx(const SkinText* rec, const WCHAR* callerText, DWORD flags, int slot);

// ---- Shared pieces of the painters ----------------------------------------------------------------
// A sheet rectangle to a window position (the packed words of the draw call made here).
void SheetShow(int sheetX, int sheetY, int x, int y, int width, int height);
void SheetShowX(int sheetX, int sheetY, int x, int y, int width, int height);
// A sheet rectangle of the record's size at the record's place.
void SheetAt(int sheetX, int sheetY, const SkinIcon& at);
void SheetAtX(int sheetX, int sheetY, const SkinIcon& at);
// The texture of a text record (made in `slot`) drawn at the record's place.
void TextAt(const SkinText& rec, const WCHAR* callerText, int slot);
void DrawSlotAt(const SkinText& rec, int slot);
void FillWindow(DWORD colourIndex);
// The end of a paint that made textures.
void ShowAndRelease();
// Bounded UTF-16 text building.
struct OsdLine {
    WCHAR* text;
    std::size_t capacity;  // units, the terminator included
    std::size_t length = 0;
    OsdLine(WCHAR* buffer, std::size_t cap) : text(buffer), capacity(cap) {
        if (capacity) text[0] = 0;
    }
    void Append(const WCHAR* s, std::size_t max = static_cast<std::size_t>(-1));
    void AppendAscii(const char* s);
    void Format(const char* format, ...);  // %d, %02d and %s (UTF-16 arguments) only
};

// Names of the audio formats and channels: the control OSD's set and the info screen's.
struct OsdNameSet {
    const WCHAR* const* AudioFormats;  // 8
    const WCHAR* const* Channels;      // 6
};
extern const OsdNameSet ControlNames;
extern const OsdNameSet InfoNames;
void FormatStatusLine(const OsdNameSet& names, WCHAR* out, std::size_t capacity);
void DrawNoticeBox(BYTE code, int slot);

// ---- Record fields the painters read (MediaStatusRecord copy offsets) ----------------------------
constexpr DWORD MS_CLOCK_HOUR = 0x05;
constexpr DWORD MS_CLOCK_MINUTE = 0x06;
constexpr DWORD MS_ROW_FLAGS = 0x08;
constexpr DWORD MS_ROW_CHOICE = 0x17;
constexpr DWORD MS_ELAPSED_TIME = 0x20;
constexpr DWORD MS_ITEM_TOTAL = 0x26;
constexpr DWORD MS_ITEM_CURRENT = 0x28;
constexpr DWORD MS_TITLE_TOTAL = 0x2A;
constexpr DWORD MS_TITLE_CURRENT = 0x2B;
constexpr DWORD MS_INFO_SUB_CODE = 0x2D;
constexpr DWORD MS_SPEED_CODE = 0x2E;
constexpr DWORD MS_INFO_CODE = 0x31;
constexpr DWORD MS_ALT_TOGGLE = 0x33;
constexpr DWORD MS_SLOW_CODE = 0x34;
constexpr DWORD MS_INFO1_TOTAL = 0x37;
constexpr DWORD MS_INFO1_CURRENT = 0x38;
constexpr DWORD MS_INFO2_TOTAL = 0x39;
constexpr DWORD MS_INFO2_CURRENT = 0x3A;
constexpr DWORD MS_SLIDER_LEVEL1 = 0x3B;
constexpr DWORD MS_SLIDER_LEVEL2 = 0x3C;
constexpr DWORD MS_SLIDER_LEVEL3 = 0x3E;
constexpr DWORD MS_INFO1_STATE = 0x40;
constexpr DWORD MS_INFO1_LANGUAGE = 0x41;
constexpr DWORD MS_INFO2_LANGUAGE = 0x43;
constexpr DWORD MS_AUDIO_FORMAT = 0x44;
constexpr DWORD MS_AUDIO_CHANNELS = 0x45;
// AvInputStatus: the input's choice (record byte 0x40) sits where MediaSource does.
constexpr DWORD AV_INPUT_CHOICE = 0x1B;
inline DWORD SecondsOf(const BYTE* hms) { return hms[0] * 3600u + hms[1] * 60u + hms[2]; }

// The status-bar titles have records of their own (the notice texts keep theirs).
constexpr DWORD TEXT_STATUS_TITLE = 28;
constexpr DWORD TEXT_STATUS_TITLE2 = 37;

// ---- Overlay drawers -------------------------------------------------------------------------------
void DrawMediaControlOsd(HDC dc, DWORD held);
void DrawVolumeOverlay(HDC dc, DWORD held);
void DrawOsdStatusBar(HDC dc, DWORD held);
void DrawIpodOsd(HDC dc, DWORD held);
void DrawSideBarOsd(HDC dc, DWORD held);
// The top bar the status bar and the iPod OSD share, from their record copy; then the pressed
// images of a held button (`labelButton`: the input label's own button, pressed only when
// `labelAllowed`).
void DrawInputTopBar(const BYTE* record);
void DrawInputTopBarHeld(const BYTE* record, DWORD held, DWORD labelButton, bool labelAllowed);
// The no-signal sign with a text record under it (slot 2), shown from the eighth check.
void DrawNoSignalSign(const SkinText& text, bool languageShift);
// The row of small mode buttons of the control OSD and the status bar (buttons 1 to 5 of the row;
// `heldRow` 0 or the held one), from the record's row flags and choice.
void DrawModeRow(const BYTE* record, const SkinIcon* rowButtons, DWORD heldRow, bool video);
// The progress strip with its times and knob (the control OSD's and the iPod OSD's).
void DrawProgress(const BYTE* record);
// The code page of a language, or of the English texts' code-page byte; 0 leaves it as it is.
UINT MediaCodePage(DWORD language, BYTE codePageIndex);
