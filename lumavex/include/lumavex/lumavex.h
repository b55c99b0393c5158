// Lumavex, the display library of the head unit's screen programs and launcher.
//
// Buffers are 800 x 480 RGB565, row-major, 800 pixels per row. Colours of objects and fills are
// RGB565; colours of texts are colour words R | G << 8 | B << 16. Rectangles are RECT (left, top,
// right, bottom, right and bottom exclusive) unless a function says otherwise. Every drawing call
// clips to the 800 x 480 buffer; a missing image, slot or object draws nothing and is reported once
// on the debug output.
//
// Image names are the UTF-16 names of the skin layouts (at most 31 units are significant). The
// library keeps its own locks; callers still paint under their drawing mutex (G2D_CreateMutex), which
// also guards the image mapping while the launcher rewrites it.
#pragma once

#include "platform/win_types.h"

// ---- Fonts -------------------------------------------------------------------------------------
constexpr int LF_FACESIZE = 32;
struct LOGFONTW {
    LONG lfHeight;  // positive: cell height in pixels (ascent + descent); negative: character height
    LONG lfWidth;   // average character width in pixels; 0 keeps the face's own proportions
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;  // 400 normal, 700 bold
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
using LOGFONT = LOGFONTW;

constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FF_SWISS = 0x20;

// A font lives in the calling process only. DeleteObject frees fonts made here and ignores every
// other handle (it returns FALSE for them).
HFONT CreateFontIndirectW(const LOGFONTW* font);
BOOL DeleteObject(HGDIOBJ object);
inline HFONT CreateFontIndirect(const LOGFONTW* f) { return CreateFontIndirectW(f); }

// ---- Sync objects shared by every process of the unit --------------------------------------------
HANDLE G2D_CreateMutex();      // the drawing mutex
HANDLE DD_CreateSynEvent();    // set once a program's display objects are released (auto-reset)
HANDLE SysSave_CreateEvent();  // set after DD_SaveSystemConfig or DD_AppSendToKSR (auto-reset)

// ---- Binding ------------------------------------------------------------------------------------
BOOL DD_Init(HWND window);
int DD_GetInitState();  // 0 before DD_Init
// The appid in front: the program index of the last switch notice in "CommMapFile" times 0x100
// plus the current Mode; 0 while a release command stands in the message slot.
DWORD DD_GetRegisterAppId();
DWORD DD_GetRegisterLastMode();  // the Mode before the current one
void DD_ReleaseAllObjects();     // saved screen, backup images, Demo frame cache
void DD_ReleaseAllTexture();

// ---- Buffers ------------------------------------------------------------------------------------
constexpr int LUMAVEX_WIDTH = 800;
constexpr int LUMAVEX_HEIGHT = 480;
WORD* DD_GetBufferAddr();  // the frame buffer, the one the show calls put on the panel
WORD* DD_GetGuiBuffer();   // a second full-screen buffer for building a page (the fade source)
void DD_ReleaseBuffer();
// Copies the frame buffer to the panel and waits for the next frame tick (at most ~50 ms).
BOOL DD_Show();
BOOL DD_ReleaseBufferAndShow();
// Keeps one full-screen image: of `buffer`, or with nullptr of the screen as shown on the panel.
void DD_SaveScreenImage(const WORD* buffer);
void DD_RestoreScreenImage(WORD* buffer);
// Backup slots 0..3; the RECT holds x, y, width, height (not right and bottom).
void DD_SaveBackupImg(const WORD* buffer, const RECT* xywh, int slot);
void DD_DrawBackupImg(WORD* buffer, int slot);
// destination = destination * (32 - level) / 32 + source * level / 32, with a null source black.
void SW_Mem_AlphaBlend(WORD* destination, const WORD* source, int width, int height, int level, int reserved);

// ---- Images -------------------------------------------------------------------------------------
// Attaches the pack that the launcher unpacks at `address` (area 0: the image mapping's start,
// 12 MB; area 1: 12 MB above it, 8 MB). The pack is read afresh at every lookup, so a later unpack
// into the area is seen at once; until the launcher has unpacked, lookups find nothing. `packPath`
// (8-bit unit path) only names the pack in messages.
BOOL Mem_ImageResLoad(LPCSTR packPath, int area, void* address);
BOOL Mem_GetUiObjectInfo(LPCWSTR name, int* width, int* height, int reserved);
BOOL GetFileInfo(LPCSTR name, int reserved, int* width, int* height);  // 8-bit name
// Modes: 0 plain copy; bit 0 (1) skips pixels of the key colour LUMAVEX_KEY_COLOUR; bit 9 (512)
// blends with the image's own alpha (an image without alpha is copied). 513 combines both.
constexpr int LUMAVEX_DRAW_KEY = 1;
constexpr int LUMAVEX_DRAW_ALPHA = 512;
constexpr WORD LUMAVEX_KEY_COLOUR = 0xF81F;  // magenta
BOOL DD_DrawUiObject(WORD* buffer, int reserved, LPCWSTR name, int x, int y, int mode);
// Turns the image clockwise by `degrees` about its centre and puts that centre at (x, y); the
// image's alpha (or key colour) is honoured.
BOOL DD_DrawUiObjectRotate(WORD* buffer, LPCWSTR name, int x, int y, int degrees, int reserved);
BOOL DD_BrushRect(WORD* buffer, const RECT* rect, WORD colour);
// The RGB565 pixel at (x, y) of the image, 0 when there is no such image or pixel.
DWORD DD_GetUiObjectPixel(LPCWSTR name, int x, int y, int reserved);

// The Demo's own pack (8-bit unit path, an index) and its frame file, opened by the program with
// CreateFileW for reading and passed to every draw.
BOOL Demo_ImageResLoad(LPCSTR packPath);
BOOL Demo_DrawUiObject(WORD* buffer, LPCWSTR name, HANDLE frameFile, int x, int y, int reserved);
void Demo_ImageResUnLoad();

// ---- Background ---------------------------------------------------------------------------------
// One background picture shared by every process of the unit. Bg_ImageCreateBuffer gives its handle
// (the same object in every process); the launcher loads the index "bg.pak" once and hands pictures
// in from "bg.dat" (opened with CreateFileW) with Bg_ReleaseObject, whose image record starts with
// its WCHAR[32] name (a layout IMAGE record).
HANDLE Bg_ImageCreateBuffer();
BOOL Bg_ImageResLoad(LPCSTR packPath);
BOOL Bg_ReleaseObject(HANDLE background, const void* image, HANDLE dataFile);
BOOL Bg_DrawUiObject(WORD* buffer, HANDLE background);

// ---- Texts --------------------------------------------------------------------------------------
// Texture slots 0..63. The text is rendered during the call (the font may be deleted right after).
constexpr int LUMAVEX_TEXTURE_SLOTS = 64;
BOOL DD_CreateTexture(LPCWSTR text, HFONT font, int height, DWORD colour, int slot);
// Alignment 0 left, 1 centred, 2 right; vertically centred in the rectangle; clipped to it.
BOOL DD_DrawTexture(WORD* buffer, const RECT* rect, int align, int slot);
void DD_ReleaseTexture(int slot);
// Edge pixels of textures made after the call blend against this RGB565 colour instead of what lies
// below; LUMAVEX_NO_BG_COLOUR (the start value) blends against the buffer.
constexpr DWORD LUMAVEX_NO_BG_COLOUR = 0xFFFFFFFF;
void DD_SetTextureBgColor(DWORD colour);

// Code pages 936, 950, 1250-1258, 65001 (and any other that iconv names "CP<n>"). Returns the
// previous code page; an unknown one is refused (0) and the old one kept. The start value is 1252.
UINT CodePageSetting(UINT codePage);
// Converts the 8-bit text up to its zero byte, or at most `count` bytes when count > 0, and writes
// the result plus a zero unit; with count > 0 at most `count` characters are written (so the
// destination holds count + 1 units). Returns the number of units written before the zero.
int MByteToWChar(LPCSTR source, LPWSTR destination, int count);
// With count > 0 the destination holds `count` bytes including the zero byte; a character that does
// not fit is left out whole. Returns the number of bytes written before the zero.
int WCharToMByte(LPCWSTR source, LPSTR destination, int count);

// ---- On-screen display (256-colour plane over the video) ----------------------------------------
// `palette`: 256 colours 0x00RRGGBB; `sheet`: name of an 8-bit indexed image of an attached pack;
// `keyIndex`: the palette index that lets the layers below show through (OSDWin_Clear fills it).
BOOL OSDWin_init(const DWORD* palette, LPCWSTR sheet, int keyIndex);
// Each word: sheet coordinate in the high 16 bits, window coordinate in the low 16 bits.
BOOL OSDWin_UiObjectShow(DWORD xWord, DWORD yWord, int width, int height);
// The same, but sheet pixels of the key index leave the window unchanged.
BOOL OSDWin_UiObjectShowX(DWORD xWord, DWORD yWord, int width, int height);
BOOL OSDWin_BrushRect(int x, int y, int width, int height, int colourIndex);
void OSDWin_Clear();
BOOL OSDWin_Show();
void OSDWin_ReleaseAllTexture();
BOOL OSD_CreateTexture(LPCWSTR text, HFONT font, int height, DWORD colour, int slot);
BOOL OSD_DrawTexture(int x, int y, int slot);  // top-left corner at (x, y)
void OSD_Close();

// ---- Panel --------------------------------------------------------------------------------------
void LcdVidOnOff(int on);
// Layer 0 the video plane, layer 1 the OSD plane.
void SetShowHardwareWin(int layer, int on);

// ---- Launcher link ------------------------------------------------------------------------------
// Records as bytes: the 420-byte settings record and the 132-byte request.
constexpr DWORD LUMAVEX_CONFIG_SIZE = 420;
constexpr DWORD LUMAVEX_REQUEST_SIZE = 132;
BOOL DD_SaveSystemConfig(const void* appComInfo);
BOOL DD_GetSystemConfig(void* appComInfo);  // nonzero when a saved record was copied
BOOL DD_AppSendToKSR(const void* request);

// ---- Memory card --------------------------------------------------------------------------------
// Finds "*.exe" files in the folder and in its direct sub-folders (one level). Paths that would not
// fit a 64-unit field with its zero are left out.
void InitDirSearchExeFile();
DWORD DirSearchExeFile(LPCWSTR folder);  // count found so far
LPCWSTR GetExeFileItem(DWORD index);     // u"" for an index past the end
