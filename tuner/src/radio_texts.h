// The radio screen's texts and its tuning scale: what each text says (pure functions, so the
// rules can be followed case by case) and the scale's glyphs around a frequency.
#pragma once

#include "platform/win_types.h"

constexpr DWORD RADIO_TEXT_MAX = 64;

// The frequency as the big text shows it: AM in kHz; FM with one decimal where it has only one
// in decimal styles 1 and 2 (87.5), else with two (87.50, 65.03).
void FrequencyText(DWORD f, BYTE band, BYTE decimalStyle, WCHAR* out);
// A preset's frequency as its button shows it: like FrequencyText, with two integer digits.
void PresetText(DWORD p, BYTE band, BYTE decimalStyle, WCHAR* out);
// The text entry a programme type names (32..62 for types 1..31); 0 for a type outside the
// table, which shows "NONE".
DWORD PtyEntry(BYTE pty);
// The entry of the source line's kind text for a radio state, 0 for a state with none.
DWORD KindEntry(BYTE state);
// The frequency the opening animation shows while the side buttons slide: below the tuned one,
// never outside the band.
DWORD DialOpeningFrequency(DWORD f, BYTE band, BYTE region);

// One glyph of the tuning scale: a digit image at x, or the "--" text from x to x + 100.
struct ScaleGlyph {
    int Digit;  // 0..9, or -1 for "--"
    int X;
};
constexpr int SCALE_GLYPHS_MAX = 32;
struct ScaleGeometry {
    int OriginX;    // x of the scale's origin (the frame's digit strip)
    int Advance;    // digit advance
    int AmSpacing;  // spacing of the AM "--" marks
};
// The glyphs of the scale's seven labels around frequency g: 90 pixels per MHz (FM) or per
// 100 kHz (AM), shifted by the part of g below the label. Returns how many were written.
int ScaleGlyphs(BYTE band, DWORD g, const ScaleGeometry& at, ScaleGlyph* out);

// A rectangle (x, y, width, height) cut to the 800 x 480 panel; width or height 0 when nothing
// of it is on the panel.
RECT ClipStrip(int x, int y, int width, int height);

// Radio painter services.
void BuildRadioTexts(DWORD frequency, BYTE band);
void DrawRadioTexts(WORD* buffer, BYTE band, DWORD frequency);
// Remakes one text slot of the main view (0 clock, 1 source line, 2 frequency or name, 3 and 4
// band, 5..10 presets, 11 "--").
void MakeRadioSlot(int slot, DWORD frequency, BYTE band);
// The preset value k (0..5) of a band from the kept tables; 0 for bands without a table.
DWORD PresetValue(BYTE band, int k);
