// The common frame of the three sound pages and the sound field page: a pad on which a touch
// places the listening point, with its animated marker and the two readouts, or the picture of
// the listening position with its six cells.
#include "sound_pages.h"

#include "command_tables.h"
#include "home_state.h"
#include "lumavex/lumavex.h"
#include "settings_page.h"
#include "setting_ui.h"

// Shows and handles one of two views, picked at each paint and touch by g_bSoundField66: a pad
// whose marker follows two status bytes, or a picture with six cells. A paint copies the bytes
// under the store lock, rebuilds the text textures whose cached value differs, then draws frame,
// view and title. A touch-down stores an id in PressedButton and the release sends a command word
// if it lands on the same id, while the pad sends its record at touch-down. The slide, frame and
// button helpers also serve the subwoofer and sound option pages.
BYTE MarkerFrame;

namespace {

constexpr int kSlideOffsets[5] = {204, 120, 50, 20, 0};
// Marks a cached text as not built yet. It lies outside the pad's places 0..32, so the first
// comparison with such a byte finds a difference and builds the text.
constexpr BYTE CACHE_UNSET = 0x7F;
constexpr BYTE MCU_PAD_RECORD = 0x3F;
constexpr BYTE PAD_PLACE_MAX = 32;  // the pad's places run 0..32 on both axes
constexpr DWORD ID_PAD_RESET = 48;
constexpr DWORD ID_CELL_FIRST = 20;
constexpr RECT kCells = {269, 102, 650, 466};
constexpr int CELL_W = 127, CELL_H = 121;

// SettingCodeTable2 entries by word.
constexpr DWORD SET2_C0_34 = 0, SET2_C0_35 = 1, SET2_C0_36 = 2, SET2_C0_37 = 3, SET2_C0_40 = 11, SET2_C0_41 = 12,
                SET2_C0_42 = 13, SET2_C0_46 = 17, SET2_C0_4A = 18, SET2_C0_D8 = 30;
constexpr DWORD SET_C0_32 = 22, SET_C0_33 = 23;  // SettingCodeTable

BYTE ShownVariant;
// The values in the readout textures: [0] is the vertical one (slot 2), [1] the horizontal one
// (slot 3). SoundFieldStatus holds the two the other way round.
BYTE ReadoutShown[2];
BYTE ColourTextBuilt;

bool PointIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Copies both bytes under one lock, so that a paint never mixes the horizontal byte of one update
// with the vertical byte of another.
void SoundFieldBytes(BYTE& horizontal, BYTE& vertical) {
    std::lock_guard<std::mutex> lock(g_StoreLock);
    horizontal = SoundFieldStatus[0];
    vertical = SoundFieldStatus[1];
}

// ShownVariant records which title slot 1 holds, so the painter rebuilds it only when the variant
// changes while the page is shown.
void BuildTitle(bool variant66) {
    DD_ReleaseTexture(1);
    CreateTextTexture(&g_S4Text[variant66 ? 11 : 7], nullptr, TEXT_COLOUR1, 1);
    ShownVariant = variant66 ? 1 : 0;
}

void BuildReadout(int slot, DWORD entry, BYTE value) {
    WCHAR label[SKIN_TEXT_MAX], text[SKIN_TEXT_MAX + 8];
    const WCHAR* from = LanguageEntryText(entry);
    DWORD n = 0;
    // Language entries carry underscores where the screen shows spaces. The bound leaves room for
    // the terminator, so a longer entry is cut.
    for (; from[n] != 0 && n + 1 < SKIN_TEXT_MAX; ++n) label[n] = from[n] == u'_' ? u' ' : from[n];
    label[n] = 0;
    // The middle place 16 reads 0, place 0 reads -16 and place 32 reads 16. The 8 extra characters
    // of the buffer hold the space, the sign, the digits and the terminator.
    wsprintfW(text, u"%s %d", label, static_cast<int>(value) - 16);
    DD_ReleaseTexture(slot);
    CreateTextTexture(&g_S4Text[0], text, TEXT_COLOUR1, slot);
}

void BuildColourText() {
    static const int kColourRecords[6] = {14, 17, 19, 21, 23, 25};
    DWORD colour;
    {
        std::lock_guard<std::mutex> lock(g_StoreLock);
        colour = m_AppComInfo.SkinColour;
    }
    DD_ReleaseTexture(5);
    // A colour above 5 has no record and leaves slot 5 released. The text still counts as built,
    // so it is not tried again at every paint; a new colour is read at the next page entry.
    if (colour <= 5) CreateTextTexture(&g_S4Text[kColourRecords[colour]], nullptr, TEXT_COLOUR1, 5);
    ColourTextBuilt = 1;
}

// The eight frames run across two records: frames 0..4 are Name1..Name5 of record 1 and frames
// 5..7 are Name0..Name2 of record 2. Name0 of record 1 is left out because DrawPad draws it as a
// fixed picture under the marker.
const WCHAR* MarkerImage(BYTE frame) {
    const SkinFlash& a = g_S4Flash[1];
    const SkinFlash& b = g_S4Flash[2];
    const WCHAR* names[8] = {a.Name1, a.Name2, a.Name3, a.Name4, a.Name5, b.Name0, b.Name1, b.Name2};
    return names[frame & 7];
}

// Positions 5 and 6 take Name5 and Name4, not in running order, and 7 comes from another record.
// Any other byte gives null, which DrawAt skips.
const WCHAR* PositionPicture(BYTE position) {
    const SkinFlash& f = g_S4Flash[5];
    switch (position) {
        case 1: return f.Name0;
        case 2: return f.Name1;
        case 3: return f.Name2;
        case 4: return f.Name3;
        case 5: return f.Name5;
        case 6: return f.Name4;
        case 7: return g_S4Flash[4].Name5;
        default: return nullptr;
    }
}

void DrawAt(WORD* buffer, const WCHAR* name, int x, int y) {
    if (name != nullptr) DrawImage(buffer, name, x, y);
}

// Draws back to front, so the marker lies over the pad pictures. Everything is shifted by the
// slide offset o, which keeps the group together while it moves in.
void DrawPad(WORD* buffer, int o, BYTE horizontal, BYTE vertical) {
    for (int k = 3; k <= 5; ++k) DrawImage(buffer, g_S4Flag[k].Name1, g_S4Flag[k].x + o, g_S4Flag[k].y);
    for (int k = 1; k <= 4; ++k) DrawImage(buffer, g_S4Icon[k].Name, g_S4Icon[k].x + o, g_S4Icon[k].y);
    DrawImage(buffer, g_S4Flash[1].Name0, g_S4Flash[1].x + o, g_S4Flash[1].y);
    const WCHAR* pressed[4] = {g_S4Flash[0].Name0, g_S4Flash[0].Name0, g_S4Flash[0].Name1, g_S4Flash[0].Name1};
    for (int i = 0; i < 4; ++i) {
        const SkinIcon& b = g_S4Button1[5 + i];
        DrawImage(buffer, m_Set_Betton == static_cast<DWORD>(6 + i) ? pressed[i] : b.Name, b.x + o, b.y);
    }
    const SkinIcon& reset = g_S4Button1[28];
    // The reverse of the other buttons: here the record's own image is the pressed look, and the
    // resting look comes from section 3.
    DrawImage(buffer, m_Set_Betton == ID_PAD_RESET ? reset.Name : g_S3Flag[2].Name1, reset.x + o, reset.y);
    const RECT colourBox = {o + 110, 194, o + 296, 274};
    DD_DrawTexture(buffer, &colourBox, 1, 5);
    const POINT marker = SoundFieldMarkerPlace(horizontal, vertical, o);
    DrawImage(buffer, MarkerImage(MarkerFrame), marker.x, marker.y);
    // Moves on one frame per paint, not per time unit, so the animation runs at the pace of the
    // repaints the page asks for.
    MarkerFrame = static_cast<BYTE>((MarkerFrame + 1) & 7);
    const SkinText& a = g_S4Text[2];
    const RECT r2 = {a.x + o - 50, a.y - 12, a.x + o + 150, a.y + 16 + a.FontSize};
    DD_DrawTexture(buffer, &r2, 1, 2);
    const SkinText& b = g_S4Text[3];
    const RECT r3 = {b.x + o, b.y - 6, b.x + o + 200, b.y + 2 + b.FontSize};
    DD_DrawTexture(buffer, &r3, 0, 3);
}

}  // namespace

// Five calls in a row return 204, 120, 50, 20 and 0. Each of them asks for another paint, even the
// last, so one more paint follows at rest. Every call uses up a step: a painter must call it once
// per paint and use that one result for all it draws.
int SoundSlideOffset() {
    if (g_bSlideDone) return 0;
    const int offset = kSlideOffsets[SlideStep < 5 ? SlideStep : 4];
    g_bRedraw = TRUE;
    if (++SlideStep >= 5) {
        SlideStep = 0;
        g_bSlideDone = TRUE;
    }
    return offset;
}

void DrawSoundFrame(WORD* buffer, const WCHAR* button4, const WCHAR* button5) {
    Bg_DrawUiObject(buffer, g_hBgImage);
    DrawImage(buffer, g_S4Icon[0].Name, g_S4Icon[0].x, g_S4Icon[0].y);
    DrawImage(buffer, g_S2Icon[0].Name, 0, 0);
    const WCHAR* own[4] = {g_S4Button1[0].Name, g_S4Button1[1].Name, button4, button5};
    // Record 2 is left out, so the position in this list is not the button's id: entries 2 and 3
    // are buttons 4 and 5.
    const int records[4] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i) {
        const SkinIcon& b = g_S4Button1[records[i]];
        DrawImage(buffer, own[i] != nullptr ? own[i] : b.Name, b.x, b.y);
    }
    // The third tab too, so that it can be seen from the other two pages; its own page draws
    // it highlighted over this.
    DrawImage(buffer, g_S4Button1[16].Name, g_S4Button1[16].x, g_S4Button1[16].y);
    if (m_Set_Betton >= 1 && m_Set_Betton <= 3) {
        const SkinFlash& f = g_S2Flash[0];
        const WCHAR* names[3] = {f.Name0, f.Name1, f.Name2};
        const SkinIcon& at = g_S2Button1[m_Set_Betton - 1];
        DrawImage(buffer, names[m_Set_Betton - 1], at.x, at.y);
    }
}

// Both boxes take their place from text records 0 and 1, whichever record the page built its title
// from, so the title stays put from page to page.
void DrawSoundTitle(WORD* buffer) {
    const SkinText& c = g_S4Text[0];
    const RECT clock = {c.x, c.y - 6, c.x + 100, c.y + 22 + c.FontSize};
    DD_DrawTexture(buffer, &clock, 0, 0);
    const SkinText& t = g_S4Text[1];
    const RECT title = {t.x, t.y - 6, t.x + 300, t.y + 22 + t.FontSize};
    DD_DrawTexture(buffer, &title, 0, 1);
}

bool SoundPageButton(DWORD id) {
    switch (id) {
        case 1: SendTableWord(CommonCodeTable, COMMON_HOME); return true;
        case 2: SendTableWord(CommonCodeTable, COMMON_BACK); return true;
        case 4:
            SendTableWord(SettingCodeTable, SET_C0_32);
            // Lets the slide-in run again. SlideStep is back at 0 after a finished slide, so the
            // next paint starts from 204.
            g_bSlideDone = FALSE;
            return true;
        case 5: SendTableWord(SettingCodeTable, SET_C0_33); return true;
        case 17: SendTableWord(SettingCodeTable2, SET2_C0_4A); return true;
        default: return false;
    }
}

bool SoundFieldPadRecord(POINT p, BYTE record[4]) {
    // The pad has no rectangle of its own: its edges come from the touch rectangles of buttons 6
    // to 9 around it.
    const int L = g_RectS4[5].left, R = g_RectS4[8].left, T = g_RectS4[7].top, B = g_RectS4[6].top;
    if (!(p.x > L + 56 && p.x < R && p.y > T + 56 && p.y < B)) return false;
    const int d = p.y - T - 50;
    record[0] = MCU_GRP_SETTING;
    record[1] = MCU_PAD_RECORD;
    // Seven pixels make one place. The first accepted column, L + 57, gives 15 / 7 = 2.
    record[2] = static_cast<BYTE>((p.x - L - 42) / 7);
    // Six pixels make one place, counted upwards. The first accepted row, T + 57, has d = 7 and
    // gives 31; d = 197 gives 0. From 198 on d / 6 is 33 or more, and the negative result would
    // wrap to a large byte.
    record[3] = static_cast<BYTE>(d >= 198 ? 0 : 32 - d / 6);
    return true;
}

POINT SoundFieldMarkerPlace(BYTE horizontal, BYTE vertical, int offset) {
    // A byte past the pad's places would put the marker off the pad, or above the screen.
    const int h = horizontal > PAD_PLACE_MAX ? PAD_PLACE_MAX : horizontal;
    const int v = vertical > PAD_PLACE_MAX ? PAD_PLACE_MAX : vertical;
    // Uses the same 7 and 6 pixel steps as SoundFieldPadRecord, but from a fixed origin, so the
    // two must be kept in step if the touch rectangles move. Place 16, 16 without offset is at
    // (412, 228); vertical 32 is at y 132 and vertical 0 at y 324.
    return {300 + 7 * h + offset, 6 * (54 - v)};
}

void DrawSoundFieldPage(HDC) {
    PageFrame frame = BeginPageFrame(UI_MODE_SOUND_FIELD);
    const bool variant66 = g_bSoundField66.load() != 0;
    BYTE horizontal, vertical;
    SoundFieldBytes(horizontal, vertical);
    if (frame.First) {
        SlideStep = 0;
        g_bSlideDone = FALSE;
        m_Set_Betton = 0;
        MarkerFrame = 0;
        ReadoutShown[0] = ReadoutShown[1] = ColourTextBuilt = CACHE_UNSET;
        // Has to come before the clock and title are built, or it would release them again.
        DD_ReleaseAllTexture();
        BuildTitleClock(false);
        BuildTitle(variant66);
    }
    // The first paint takes no slide step, so the slide begins with the second paint, which is
    // also the first to draw the pad.
    const int o = frame.First ? 0 : SoundSlideOffset();
    if (!frame.First) {
        RefreshTitleClock();
        if ((variant66 ? 1 : 0) != ShownVariant) BuildTitle(variant66);
    }
    WORD* buffer = PageFrameBuffer(frame);
    // Leaves before the texts below are built, so their caches still ask for them at the next
    // paint.
    if (buffer == nullptr) return;
    if (!variant66) {
        if (ColourTextBuilt == CACHE_UNSET) BuildColourText();
        if (vertical != ReadoutShown[0]) {
            BuildReadout(2, 78, vertical);
            ReadoutShown[0] = vertical;
        }
        if (horizontal != ReadoutShown[1]) {
            BuildReadout(3, 79, horizontal);
            ReadoutShown[1] = horizontal;
        }
        DrawSoundFrame(buffer, g_S4Flag[0].Name1, nullptr);
        if (!frame.First) DrawPad(buffer, o, horizontal, vertical);
    } else {
        DrawSoundFrame(buffer, g_S4Flag[6].Name1, nullptr);
        const SkinFlash& at = g_S4Flash[5];
        // In this variant the first status byte is the listening position, not a horizontal place.
        DrawAt(buffer, PositionPicture(horizontal), at.x + o, at.y);
    }
    // Read before the clearing below, so a paint that still showed a pressed look asks for one
    // more to remove it. Clearing after the buttons are drawn lets a tap that ended before this
    // paint be seen once.
    const bool pressedShown = m_Set_Betton != 0;
    if (!g_bPenDown) m_Set_Betton = 0;
    DrawSoundTitle(buffer);
    EndPageFrame(frame, false);
    // The pad's marker keeps cycling while the page is shown. The position picture has nothing of
    // its own that moves: it asks for the slide-in's first step (the others ask for theirs), and
    // for paints while a finger is on the page and once more to take a pressed look off.
    if (!variant66 || frame.First || g_bPenDown || pressedShown) g_bRedraw = TRUE;
}

bool SoundFieldTouchDown() {
    const bool variant66 = g_bSoundField66.load() != 0;
    const DWORD id = HitTestRects(g_RectS4, 9, g_ptTouch);
    if (id != 0 && id != 3) PressedButton = m_Set_Betton = id;
    if (!variant66) {
        if (PointInTouchRect(g_RectS4[28], g_ptTouch)) {
            PressedButton = m_Set_Betton = ID_PAD_RESET;
            return false;
        }
        BYTE record[4];
        // The marker is not moved here; it follows when SoundFieldStatus changes.
        if (SoundFieldPadRecord(g_ptTouch, record)) SendMcuRecord(record, sizeof(record));
    }
    if (PointInTouchRect(g_RectS4[16], g_ptTouch)) PressedButton = m_Set_Betton = 17;
    // The box is taller than the two rows of cells, which end at y 344, so the loop still decides.
    // The point (400, 230) is in column 1 of row 1: i = 4, id 24.
    if (variant66 && PointIn(kCells, g_ptTouch)) {
        for (int i = 0; i < 6; ++i) {
            const RECT cell = {269 + CELL_W * (i % 3), 102 + CELL_H * (i / 3), 269 + CELL_W * (i % 3) + CELL_W,
                               102 + CELL_H * (i / 3) + CELL_H};
            if (PointIn(cell, g_ptTouch)) {
                PressedButton = m_Set_Betton = ID_CELL_FIRST + static_cast<DWORD>(i);
                break;
            }
        }
    }
    return true;
}

void SoundFieldTouchUp() {
    const bool variant66 = g_bSoundField66.load() != 0;
    DWORD id = HitTestRects(g_RectS4, 9, g_ptTouch);
    if (PointInTouchRect(g_RectS4[16], g_ptTouch)) id = 17;
    if (!variant66) {
        // Adding 20 keeps these ids at 40..48, clear of the cells' 20..25, and makes rectangle 28
        // ID_PAD_RESET. A press begun in one variant therefore cannot match a control of the other
        // if the variant changes before the release.
        for (DWORD i = 20; i <= 28; ++i)
            if (PointInTouchRect(g_RectS4[i], g_ptTouch)) {
                id = i + 20;
                break;
            }
    } else {
        for (int i = 0; i < 6; ++i) {
            const RECT cell = {269 + CELL_W * (i % 3), 102 + CELL_H * (i / 3), 269 + CELL_W * (i % 3) + CELL_W,
                               102 + CELL_H * (i / 3) + CELL_H};
            if (PointIn(cell, g_ptTouch)) {
                id = ID_CELL_FIRST + static_cast<DWORD>(i);
                break;
            }
        }
    }
    // A finger that slid to another control, or off all of them, sends nothing.
    if (id != PressedButton || id == 0) return;
    if (SoundPageButton(id)) return;
    switch (id) {
        case 6: SendTableWord(SettingCodeTable2, SET2_C0_37); return;
        case 7: SendTableWord(SettingCodeTable2, SET2_C0_35); return;
        case 8: SendTableWord(SettingCodeTable2, SET2_C0_34); return;
        case 9: SendTableWord(SettingCodeTable2, SET2_C0_36); return;
        case ID_PAD_RESET:
            if (!variant66) SendTableWord(SettingCodeTable2, SET2_C0_D8);
            return;
        case 20:
            if (variant66) SendTableWord(SettingCodeTable2, SET2_C0_40);
            return;
        case 21:
            if (variant66) SendTableWord(SettingCodeTable2, SET2_C0_42);
            return;
        case 22:
            if (variant66) SendTableWord(SettingCodeTable2, SET2_C0_41);
            return;
        // The three cells of the lower row share one word.
        case 23:
        case 24:
        case 25:
            if (variant66) SendTableWord(SettingCodeTable2, SET2_C0_46);
            return;
        default: return;
    }
}
