// The radio screen's texts (clock, source line, frequency or station name, band, presets) in
// their texture slots, and the tuning scale drawn from digit images around the frequency.
#include "radio_texts.h"

#include <cmath>

#include "lumavex/lumavex.h"
#include "radio_screen.h"
#include "tuner_state.h"
#include "tuning.h"

namespace {

// Slots 5 to 10 belong to the six presets. BuildRadioTexts walks from 0 to SLOT_DASH, so the
// numbers have to stay without a gap and the dash slot has to stay last.
constexpr int SLOT_CLOCK = 0, SLOT_SOURCE = 1, SLOT_FREQUENCY = 2, SLOT_BAND = 3, SLOT_UNIT = 4, SLOT_PRESET = 5,
              SLOT_DASH = 11;
constexpr DWORD ENTRY_SOURCE = 3, ENTRY_MHZ = 93, ENTRY_KHZ = 94;
constexpr BYTE STATE_NAME = 6, STATE_PTY = 15, STATE_PTY_SEEK = 11;
constexpr int PANEL_W = 800, PANEL_H = 480;

bool DecimalStyle(BYTE style) { return style == 1 || style == 2; }

// FM text with `whole` formatted by `wholeFormat`: one decimal when the hundredths are 0.
void FmText(DWORD v, const WCHAR* oneDecimal, const WCHAR* twoDecimals, BYTE style, WCHAR* out) {
    // In styles 1 and 2 the value 8750 splits into 87 and 50 and gives "87.5", while 8755 keeps
    // both decimals. The other styles show two decimals in either case.
    const DWORD whole = v / 100, part = v % 100;
    if (DecimalStyle(style) && part % 10 == 0)
        wsprintfW(out, oneDecimal, static_cast<int>(whole), static_cast<int>(part / 10));
    else
        wsprintfW(out, twoDecimals, static_cast<int>(whole), static_cast<int>(part));
}

// max is the size of the whole buffer and must be at least 1. Text that does not fit is cut, the
// result is terminated in either case, and a null text adds nothing.
void Append(WCHAR* out, const WCHAR* text, DWORD max) {
    DWORD n = 0;
    while (n + 1 < max && out[n] != 0) ++n;
    for (DWORD i = 0; text != nullptr && text[i] != 0 && n + 1 < max; ++i) out[n++] = text[i];
    out[n] = 0;
}

void Spaces(WCHAR* text) {
    for (; *text != 0; ++text)
        if (*text == u'_') *text = u' ';
}

void MakeText(const SkinText& style, const WCHAR* text, int slot) {
    DD_ReleaseTexture(slot);
    CreateTextTexture(&style, text, TEXT_COLOUR1, slot);
}

void Draw(WORD* buffer, int slot, const RECT& r, int align) { DD_DrawTexture(buffer, &r, align, slot); }
// An ordinary rectangle with right and bottom edges, unlike the result of ClipStrip, which holds a
// width and a height there.
RECT Box(const SkinText& t, int dy, int width) { return {t.x, t.y + dy, t.x + width, t.y + dy + t.FontSize}; }

bool DynamicHidden() { return (g_dwSysFlags.load() & SYSF_DYNAMIC_BG) != 0 && RecentTouch.load() != 1; }

void DrawDigit(WORD* buffer, int d, int x, int y) {
    const SkinFlash& low = g_S1Flash[4];
    const SkinFlash& high = g_S1Flash[5];
    const WCHAR* names[10] = {low.Name0, low.Name1,  low.Name2,  low.Name3,  low.Name4,
                              low.Name5, high.Name0, high.Name1, high.Name2, high.Name3};
    if (d >= 0 && d <= 9) DrawImage(buffer, names[d], x, y, LUMAVEX_DRAW_ALPHA);
}

// A full array drops the glyph and leaves the count as it is, so callers can go on without
// checking.
int Push(ScaleGlyph* out, int n, int digit, int x) {
    if (n < SCALE_GLYPHS_MAX) out[n++] = {digit, x};
    return n;
}

// Two- or three-digit FM label u (MHz) at X.
int FmLabel(ScaleGlyph* out, int n, int u, int X, int a) {
    // The leading digit is fixed at 1, which is enough because the scale ends at 108. Label 104
    // becomes 1, 0 and 4, placed a apart from X - 34.
    if (u >= 100) {
        n = Push(out, n, 1, X - 34);
        n = Push(out, n, (u / 10) % 10, X + a - 34);
        return Push(out, n, u % 10, X + 2 * a - 34);
    }
    n = Push(out, n, u / 10, X - 26);
    return Push(out, n, u % 10, X + a - 20);
}

// Three- or four-digit AM label u (kHz, a multiple of 100 away from nothing in particular) at X.
int AmLabel(ScaleGlyph* out, int n, int u, int X, int a) {
    // The last two digits are drawn as 0 whatever u holds, so 954 shows as 900 and 1254 as 1200.
    // ScaleGlyphs accounts for the rest by shifting the label to the left.
    if (u >= 1000) {
        n = Push(out, n, 1, X - a - 34);
        n = Push(out, n, (u / 100) % 10, X - 34);
        n = Push(out, n, 0, X + a - 34);
        return Push(out, n, 0, X + 2 * a - 34);
    }
    n = Push(out, n, (u / 100) % 10, X - 26);
    n = Push(out, n, 0, X + a - 26);
    return Push(out, n, 0, X + 2 * a - 26);
}

}  // namespace

void FrequencyText(DWORD f, BYTE band, BYTE style, WCHAR* out) {
    if (!IsFmBand(band)) {
        wsprintfW(out, u"%d", static_cast<int>(f));
        return;
    }
    FmText(f, u"%d.%d", DecimalStyle(style) ? u"%d.%02d" : u"%02d.%02d", style, out);
}

void PresetText(DWORD p, BYTE band, BYTE style, WCHAR* out) {
    if (!IsFmBand(band)) {
        wsprintfW(out, u"%d", static_cast<int>(p));
        return;
    }
    FmText(p, u"%02d.%d", u"%02d.%02d", style, out);
}

// Types 1 to 31 map to language entries 32 to 62. A result of 0 means that there is no such type,
// and callers test for it.
DWORD PtyEntry(BYTE pty) { return pty >= 1 && pty <= 31 ? 31u + pty : 0u; }

DWORD KindEntry(BYTE state) {
    struct Row {
        BYTE State;
        DWORD Entry;
    };
    static constexpr Row kRows[] = {{2, 118},  {3, 123},  {4, 122},  {9, 120},  {11, 119}, {12, 124},
                                    {13, 125}, {14, 121}, {32, 127}, {33, 128}, {34, 129}, {35, 130}};
    for (const Row& r : kRows)
        if (r.State == state) return r.Entry;
    return 0;
}

DWORD DialOpeningFrequency(DWORD f, BYTE band, BYTE region) {
    if (!IsFmBand(band)) return f;
    // From 9250 up the start lies 500 below the target, so 9870 gives 9370. Below that the value
    // is mirrored within 8750 to 10800, whose sum is 19550, so 8900 gives 10650. The result is
    // then held within the limits of the band and region.
    const int v = f >= 8750 + 500 ? static_cast<int>(f) - 500 : 19550 - static_cast<int>(f);
    const BandLimits l = TuningLimits({band, region, f});
    return static_cast<DWORD>(v < l.Lowest ? l.Lowest : v > l.Highest ? l.Highest : v);
}

int ScaleGlyphs(BYTE band, DWORD g, const ScaleGeometry& at, ScaleGlyph* out) {
    const int fx = at.OriginX, a = at.Advance;
    // Labels are 90 pixels apart for 100 units, so the remainder counts 0.9 pixels per unit. At
    // 9870 it is 63: label 98 (k = 3) stands at fx + 207, and 98.70 itself falls at fx + 270. That
    // point stays fixed while the labels move past it.
    const int l = static_cast<int>(g % 100) * 9 / 10;
    int n = 0;
    if (IsFmBand(band)) {
        const bool oirt = band == 3 && g >= 6500 && g <= 7400;
        const int lo = oirt ? 65 : 87, hi = oirt ? 74 : 108;
        for (int k = 0; k <= 6; ++k) {
            const int u = static_cast<int>(g / 100) + k - 3;
            const int X = fx + 90 * k - l;
            if (u < lo || u > hi) {
                n = Push(out, n, -1, X);
                continue;
            }
            if (k == 6 && u >= 100 && X - 34 > 689) {
                // The last label would run past the scale: the next one shows at the left end.
                const int next = static_cast<int>(g / 100) + 4;
                // From 105 on the next label would be 109 or more, which is past the end of the
                // band at 108, so a dash is shown instead.
                if (static_cast<int>(g / 100) >= 105)
                    n = Push(out, n, -1, fx - l - 26);
                else
                    n = FmLabel(out, n, next, fx - 90 - l, a);
                continue;
            }
            n = FmLabel(out, n, u, X, a);
        }
        return n;
    }
    for (int k = 0; k <= 6; ++k) {
        // u keeps the tens and units of g, and AmLabel shows just the hundreds: g = 954 gives 900
        // for k = 3, shifted 48 pixels to the left by l.
        const int u = 100 * k + static_cast<int>(g) - 300;
        const int X = fx + 90 * k - l;
        if (u < 500 || u > 1800) {
            n = Push(out, n, -1, fx + k * at.AmSpacing - l - 26);
            continue;
        }
        if (k == 6 && u >= 1000 && X - a - 34 > 689) {
            if (static_cast<int>(g) + 400 > 1720)
                n = Push(out, n, -1, fx - l - 116);
            else
                n = AmLabel(out, n, static_cast<int>(g) + 400, fx - 90 - l, a);
            continue;
        }
        n = AmLabel(out, n, u, X, a);
    }
    return n;
}

RECT ClipStrip(int x, int y, int width, int height) {
    // The far edges are computed before x and y are moved, so a cut on the left or top also
    // shortens the strip. A strip 118 wide at 731 comes back 69 wide, and one wholly off the panel
    // gets a size of 0.
    int right = x + width, bottom = y + height;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (right > PANEL_W) right = PANEL_W;
    if (bottom > PANEL_H) bottom = PANEL_H;
    return {x, y, right > x ? right - x : 0, bottom > y ? bottom - y : 0};
}

DWORD PresetValue(BYTE band, int k) {
    // Each bank holds six values of two bytes, high byte first, so the banks lie 12 bytes apart.
    // Bands 1 and 4 share a bank, as do 2 and 5. For band 1, k = 2 reads 0x54 and 0x55.
    DWORD base = 0;
    switch (band) {
        case 1:
        case 4: base = 0x50; break;
        case 2:
        case 5: base = 0x5C; break;
        case 3: base = 0x68; break;
        default: return 0;
    }
    return static_cast<DWORD>(Kept(base + 2 * k) << 8 | Kept(base + 2 * k + 1));
}

// Makes the texture of one slot. For the clock, name, band and presets it also stores what the
// text was made from, which RefreshTexts compares to decide whether the slot is out of date.
void MakeRadioSlot(int slot, DWORD f, BYTE band) {
    WCHAR text[RADIO_TEXT_MAX] = {};
    const BYTE state = Kept(0x40);
    const BYTE style = Kept(0x15);
    switch (slot) {
        case SLOT_CLOCK:
            ClockShown[0] = Kept(7) & 0x1F;
            ClockShown[1] = Kept(8);
            wsprintfW(text, u"%02d : %02d", ClockShown[0], ClockShown[1]);
            MakeText(g_S1Text[0], text, SLOT_CLOCK);
            return;
        case SLOT_SOURCE: {
            const DWORD kind = KindEntry(state);
            if (kind == 0) {
                MakeText(g_S1Text[1], nullptr, SLOT_SOURCE);
                return;
            }
            Append(text, EntryText(ENTRY_SOURCE), RADIO_TEXT_MAX);
            Append(text, u" | ", RADIO_TEXT_MAX);
            Append(text, EntryText(kind), RADIO_TEXT_MAX);
            if (state == STATE_PTY_SEEK && PtyEntry(Kept(0x47)) != 0)
                Append(text, EntryText(PtyEntry(Kept(0x47))), RADIO_TEXT_MAX);
            // Runs on the assembled copy, so the language table itself keeps its underscores.
            Spaces(text);
            MakeText(g_S1Text[1], text, SLOT_SOURCE);
            return;
        }
        case SLOT_FREQUENCY: {
            // A drag takes the slot over from the station name or programme type, so the user sees
            // the frequency being chosen.
            const bool dragging = TuneTouch == 1 && TouchDown.load() == 1;
            if (!dragging && state == STATE_NAME) {
                char name[STATION_NAME_BYTES] = {};
                {
                    std::lock_guard lock(g_StoreLock);
                    // The last byte is left at 0, so the name is terminated for the conversion
                    // even if the stored one fills its space.
                    for (DWORD i = 0; i + 1 < STATION_NAME_BYTES; ++i) name[i] = StationName[i];
                }
                for (DWORD i = 0; i < STATION_NAME_BYTES; ++i) KeptPsName[i] = name[i];
                MByteToWChar(name, text, RADIO_TEXT_MAX);
                MakeText(g_S1Text[73], text, SLOT_FREQUENCY);
                return;
            }
            if (!dragging && state == STATE_PTY) {
                const DWORD e = PtyEntry(Kept(0x47));
                if (e == 0)
                    wsprintfW(text, u"NONE");
                else
                    Append(text, EntryText(e), RADIO_TEXT_MAX);
                Spaces(text);
                MakeText(g_S1Text[73], text, SLOT_FREQUENCY);
                return;
            }
            DWORD v = f;
            if (DialState == 1 && IsFmBand(band)) v = DialFrequency = DialOpeningFrequency(f, band, Kept(0x15));
            FrequencyText(v, band, style, text);
            LastFrequencyText = f;
            MakeText(g_S1Text[2], text, SLOT_FREQUENCY);
            return;
        }
        case SLOT_BAND:
            MakeText(g_S1Text[IsFmBand(band) ? 3 : 4], nullptr, SLOT_BAND);
            LastBand = band;
            return;
        case SLOT_UNIT: MakeText(g_S1Text[5], EntryText(IsFmBand(band) ? ENTRY_MHZ : ENTRY_KHZ), SLOT_UNIT); return;
        case SLOT_DASH: MakeText(g_S1Text[0], u"--", SLOT_DASH); return;
        default:
            if (slot >= SLOT_PRESET && slot < SLOT_PRESET + 6) {
                const int k = slot - SLOT_PRESET;
                ShownPresets[k] = PresetValue(band, k);
                PresetText(ShownPresets[k], band, style, text);
                MakeText(g_S1Text[6], text, slot);
            }
            return;
    }
}

void BuildRadioTexts(DWORD f, BYTE band) {
    ClearListSample();
    DD_ReleaseAllTexture();
    for (int slot = SLOT_CLOCK; slot <= SLOT_DASH; ++slot) MakeRadioSlot(slot, f, band);
    LastKind = Kept(0x40);
}

void DrawRadioTexts(WORD* buffer, BYTE band, DWORD g) {
    Draw(buffer, SLOT_CLOCK, Box(g_S1Text[0], -6, 100), 0);
    Draw(buffer, SLOT_SOURCE, Box(g_S1Text[1], -6, 100), 0);
    // The slots from 2 up may hold textures of the open panel, so just the clock and the source
    // line are drawn.
    if (SideMenuOpen.load() == 1 || StylePanelOpen.load() == 1) return;
    const BYTE state = Kept(0x40);
    const bool built = ScreenBuilt.load() != 0;
    if (built && DialState != 0) {
        const bool dragging = TuneTouch == 1 && TouchDown.load() == 1;
        if ((state == STATE_NAME || state == STATE_PTY) && !dragging) {
            const SkinText& t = g_S1Text[73];
            Draw(buffer, SLOT_FREQUENCY, {t.x, t.y, 800, t.y + 100}, 1);
        } else {
            Draw(buffer, SLOT_FREQUENCY, Box(g_S1Text[2], -23, 300), 0);
            Draw(buffer, SLOT_BAND, Box(g_S1Text[3], -6, 100), 0);
            const SkinText& u = g_S1Text[5];
            Draw(buffer, SLOT_UNIT, {g_S1Text[3].x, u.y, g_S1Text[3].x + 100, u.y + u.FontSize}, 0);
        }
    }
    if (!DynamicHidden()) {
        for (int k = 0; k < 6; ++k) {
            const RECT& r = g_RadioRects[12 + k];
            Draw(buffer, SLOT_PRESET + k, {r.left + 6, r.top, r.right + 12, r.bottom}, 1);
        }
    }
    if (!built || DialState == 0) return;
    const int s = static_cast<int>(SlideStep);
    // The strips cover the two sides of the scale and leave a gap in the middle. At step 5 they
    // overlap and hide it; at step 30 the gap runs from 410 to 430, at 252 from 188 to 652. In
    // state 2 it runs from 188 to 731.
    const RECT strip0 = DialState == 1 ? ClipStrip(400 + s, 307, 382 - s, 60) : ClipStrip(731, 307, 118, 60);
    const RECT strip1 = DialState == 1 ? ClipStrip(0, 307, 440 - s, 60) : ClipStrip(0, 307, 188, 60);
    if (strip0.right > 0) DD_SaveBackupImg(buffer, &strip0, 0);
    if (strip1.right > 0) DD_SaveBackupImg(buffer, &strip1, 1);
    // The state changes after the strips were computed, so this paint still uses the gap of the
    // last step and the next one the fixed gap.
    if (DialState == 1) {
        RedrawRequest = 1;
        if (SlideStep >= 252) {
            SlideStep = 0;
            DialState = 2;
        }
    }
    if (!DynamicHidden()) {
        const SkinFlash& origin = g_S1Flash[4];
        ScaleGlyph glyphs[SCALE_GLYPHS_MAX];
        // The x and y of the second digit entry are not a place here: they are passed on as
        // distances between glyphs.
        const int n = ScaleGlyphs(band, g, {origin.x, g_S1Flash[5].y, g_S1Flash[5].x}, glyphs);
        const SkinText& dash = g_S1Text[0];
        for (int i = 0; i < n; ++i) {
            if (glyphs[i].Digit < 0) {
                const RECT r = {glyphs[i].X, origin.y - 6, glyphs[i].X + 100, origin.y + dash.FontSize + 4};
                Draw(buffer, SLOT_DASH, r, 0);
            } else {
                DrawDigit(buffer, glyphs[i].Digit, glyphs[i].X, origin.y);
            }
        }
    }
    // The glyphs were drawn across the full width. Putting the saved strips back over them cuts
    // the scale off at the edges of the gap.
    if (strip0.right > 0) DD_DrawBackupImg(buffer, 0);
    if (strip1.right > 0) DD_DrawBackupImg(buffer, 1);
}
