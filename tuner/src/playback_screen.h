// The media playback screen and the rules it shows its texts and picture by (pure functions, so
// they can be followed case by case).
#pragma once

#include "tuner_state.h"

// Names and tags come from the receive library as at most 30 bytes, unterminated.
constexpr DWORD MIRELO_NAME_BYTES = 30;
constexpr DWORD MIRELO_TAG_BYTES = 30;
// Texts the layout gives 100-pixel boxes are drawn in boxes wide enough for a title line and a
// tag: the display library cuts a text at its box.
constexpr int TITLE_WIDTH = 430;
constexpr int TAG_WIDTH = 470;

// The item's elapsed and total times in seconds (record bytes 0x45..0x47 and 0x42..0x44).
DWORD ElapsedSeconds();
DWORD TotalSeconds();
// "%02d : %02d" below an hour, "%d : %02d : %02d" from an hour on.
void FormatMediaTime(DWORD seconds, WCHAR* out);
// Folder 0's name says it is the root: "-", "C:" or a first byte below 0x20.
bool IsRootName(const char* name);
// The folder and file part of the title line: the folder (null for the root, shown as `rootText`)
// followed by " | " and cut to 8 characters and "~" (6 for the Chinese layouts), then the file
// cut so that both keep 24 (17) characters.
void TitleParts(const WCHAR* folder, const WCHAR* rootText, const WCHAR* file, bool chinese, WCHAR* out);
// A tag as text: UTF-16 when it starts FF FE (14 units from its third byte), else 8-bit text in
// the program's code page; `size` units of `out`, always terminated.
void TagText(const BYTE* tag, DWORD bytes, WCHAR* out, DWORD size);
// Copies the iPod's picture (RGB565, `w` x `h` at mapping address `pixels`) into the buffer at
// (x, y), cut at the screen's edges; false (nothing drawn) for a size of 0 or above 293, or pixels
// outside the mapping.
bool CopyPicture(WORD* buffer, int x, int y, DWORD w, DWORD h, DWORD pixels);

extern DWORD SeekTime;
extern DWORD SlideStart;
extern DWORD ItemChangeTick;
extern bool HomeSentThisPress;
void DrawPlaybackScreen(HDC dc);
