// The radio screen (UI mode 4): the frequency panel that opens with a dropping needle and sliding
// side buttons, the state keys and band buttons, the presets, the programme-type list view of
// radio state 7, the panels over it, and the fade-in of its first paint. It paints when asked (a
// record, a touch, the next frame of one of its animations); texts are remade only when what they
// show changed.
#include "radio_screen.h"

#include <cstdlib>

#include "kinetic_list.h"
#include "lumavex/lumavex.h"
#include "radio_texts.h"
#include "tuning.h"

DWORD ShownFrequency;
int DragDelta;
// SlideStep has two meanings. In DialState 0 it is how far the needle has dropped, up to 71
// pixels; in state 1 it is how far the scale has opened, up to 252. It goes back to 0 when the
// state changes.
DWORD DialState, SlideStep, DialFrequency;
BYTE ClockShown[2];
char KeptPsName[STATION_NAME_BYTES];
BYTE LastKind, LastBand;
DWORD LastFrequencyText;
DWORD ShownPresets[6];
DWORD PaintedOnce;
DWORD BgSaved;
BYTE OverlayTextures;
BYTE OverlayBuild;
DWORD PanelMade;
DWORD SideMenuClosing;
KineticList Kinetic;

namespace {

constexpr BYTE STATE_LIST = 7;
constexpr int DRAW = LUMAVEX_DRAW_ALPHA;
constexpr int LIST_ENTRIES = 31, LIST_ROWS = 5, LIST_TOP_MAX = 27;
// The ring holds the five visible rows plus one above and one below, which come into sight during
// a scroll. Title slot 1 and ring slots 2 to 8 are also used by the radio texts, so the two views
// cannot keep their textures at the same time.
constexpr int LIST_RING = 7, LIST_SLOT_TITLE = 1, LIST_SLOT_RING = 2;

RadioTuning g_RadioTuning;
DWORD OverlayReady;   // the list view or the style panel made its own textures
DWORD ListTextState;  // 2 once the list view made its ring
int ListRingBase;     // ring slot of the entry above the first row
int ListRingTop;      // ScrollTop the ring was made for
BYTE ShownStationState;
DWORD ShownRadioFrequency;

bool PanelOpen() { return SideMenuOpen.load() == 1 || StylePanelOpen.load() == 1; }
bool Dynamic() { return (g_dwSysFlags.load() & SYSF_DYNAMIC_BG) != 0; }
bool ControlsVisible() { return !Dynamic() || RecentTouch.load() == 1; }
BYTE Band() { return Kept(0x42); }
// Two record bytes, high byte first: 0x22 and 0x2E give 0x222E = 8750, which is 87.50 MHz on an FM
// band.
DWORD RadioFrequency() { return static_cast<DWORD>(Kept(0x43) << 8 | Kept(0x44)); }

void Image(WORD* b, const WCHAR* name, int x, int y) { DrawImage(b, name, x, y, DRAW); }
void FlagAt(WORD* b, const SkinFlag& f, bool on, const SkinFlag& at) { Image(b, on ? f.Name1 : f.Name0, at.x, at.y); }
void Flag(WORD* b, const SkinFlag& f, bool on) { FlagAt(b, f, on, f); }
const WCHAR* FlashName(const SkinFlash& f, int k) {
    const WCHAR* names[6] = {f.Name0, f.Name1, f.Name2, f.Name3, f.Name4, f.Name5};
    return k >= 0 && k < 6 ? names[k] : nullptr;
}

void FirstPaint() {
    PaintedScreen = UI_MODE_RADIO;
    PaintedOnce = 0;
    BgSaved = 0;
    OverlayTextures = 0;
    OverlayReady = 0;
    ListTextState = 0;
    OverlayBuild = 0;
    PanelMade = 0;
    SideMenuClosing = 0;
    DialState = 0;
    SlideStep = 0;
    SubPanelState = 0;
    TuneTouch = 0;
    TuneHoldState = 0;
    ColourDrag = 0;
    SideMenuOpen = 0;
    StylePanelOpen = 0;
    RecentTouch = 0;
    DragDelta = 0;
    ListScroll = {0, 0, 7};
    Kinetic = {};
    Kinetic.FirstRow = 1;
    LastBand = Band();
    LastKind = Kept(0x40);
    ShownStationState = LastKind;
    ShownRadioFrequency = RadioFrequency();
    DialFrequency = LastFrequencyText = RadioFrequency();
    NoticeShown = Kept(0x16);
    NoticeSlide = 0;
    LastTouchTick = GetTickCount();
    DD_SetTextureBgColor(0x4208);
    StartGlide(&g_RadioTuning, CurrentRadio());
    ShownFrequency = static_cast<DWORD>(g_RadioTuning.Shown);
    BuildRadioTexts(static_cast<DWORD>(g_RadioTuning.GlideFrequency), Band());
}

// Moves the shown frequency on by one step of the glide or the finger drag. The globals are loaded
// into the tuning record first and written back at the end, because StepGlide and DragStep work on
// the record while the texts read the globals.
void TuneStep() {
    RadioTuning& t = g_RadioTuning;
    t.Shown = static_cast<int>(ShownFrequency);
    t.Anchor = DragPoint.x;
    const RadioInput in = CurrentRadio();
    // The finger is up: the tune word goes out once, also for a tap without movement.
    if (TuneTouch != 0 && TouchDown.load() == 0 && Kinetic.Velocity == 0) {
        TuneTouch = 0;
        if (TuneHoldState.load() == 1) {
            // The frequency goes out high byte first: a release at 9870 = 0x268E sends 0x12, 0x26,
            // 0x8E. State 2 then marks the word as sent.
            const BYTE word[3] = {0x12, static_cast<BYTE>(t.Shown >> 8), static_cast<BYTE>(t.Shown & 0xFF)};
            WriteMcu(word, 3);
            TuneHoldState = 2;
        }
    }
    // In state 0 the screen follows the frequency in the records. In states 1 and 2 the user's
    // value is kept here, or it would jump back to the record's value.
    if (TuneHoldState.load() == 0) t.Shown = static_cast<int>(in.Frequency);
    if (StepGlide(&t, in)) RedrawRequest = 1;
    const bool dragging = TuneTouch != 0 && TouchDown.load() != 0;
    if (DragStep(&t, in, dragging, g_ptTouch.x)) RedrawRequest = 1;
    DragDelta = t.Delta;
    DragPoint.x = t.Anchor;
    ShownFrequency = static_cast<DWORD>(t.Shown);
}

// Remakes the slots whose source changed since they were made.
void RefreshTexts() {
    const BYTE band = Band();
    // An overlay or the fade-in has replaced or released the slots, so comparing the sources would
    // not help and the whole set is made again. Clearing ListTextState makes the list view build
    // its own set when it next opens.
    if (OverlayTextures == 2) {
        BuildRadioTexts(ShownFrequency, band);
        OverlayTextures = 0;
        ListTextState = 0;
        ShownStationState = Kept(0x40);
        ShownRadioFrequency = RadioFrequency();
        return;
    }
    char name[STATION_NAME_BYTES] = {};
    {
        // MakeRadioSlot takes the same lock itself for a station name, so this block ends before
        // any slot is made.
        std::lock_guard lock(g_StoreLock);
        for (DWORD i = 0; i < STATION_NAME_BYTES; ++i) name[i] = StationName[i];
    }
    bool nameChanged = false;
    for (DWORD i = 0; i < STATION_NAME_BYTES; ++i) nameChanged |= name[i] != KeptPsName[i];
    const BYTE state = Kept(0x40);
    if (state != ShownStationState || nameChanged || RadioFrequency() != ShownRadioFrequency) {
        MakeRadioSlot(2, ShownFrequency, band);
        MakeRadioSlot(1, ShownFrequency, band);
        ShownStationState = state;
        ShownRadioFrequency = RadioFrequency();
        ListTextState = 0;
    }
    // A band change remakes all six presets even where the numbers match. This has to run before
    // slot 3 is made, because that stores the new band in LastBand and the band test here would
    // then see no change.
    for (int k = 0; k < 6; ++k)
        if (PresetValue(band, k) != ShownPresets[k] || band != LastBand) MakeRadioSlot(5 + k, ShownFrequency, band);
    if ((Kept(7) & 0x1F) != ClockShown[0] || Kept(8) != ClockShown[1]) MakeRadioSlot(0, ShownFrequency, band);
    if (ShownFrequency != LastFrequencyText || DialState == 1) MakeRadioSlot(2, ShownFrequency, band);
    if (band != LastBand) {
        MakeRadioSlot(3, ShownFrequency, band);
        MakeRadioSlot(4, ShownFrequency, band);
    }
}

// The background is saved before any object is drawn on it, so later paints can start from the
// bare picture. A dynamic background is neither saved nor restored.
void DrawMainBackground(WORD* buffer) {
    if (BgSaved == 1 && !Dynamic()) {
        DD_RestoreScreenImage(buffer);
        return;
    }
    DrawScreenBackground(buffer);
    // A paint that fades in keeps the saved image as the picture it fades from.
    if (!Dynamic() && PaintedOnce == 1) {
        DD_SaveScreenImage(buffer);
        BgSaved = 1;
    }
}

// The side buttons' x while the panel opens; false while they are not drawn.
bool SideButtonPlace(int* left, int* right) {
    if (DialState == 0) return false;
    // The two buttons move apart as the scale opens: step 5 puts them at 335 and 405, step 252 at
    // 88 and 652. After that the places from the skin apply.
    if (DialState == 1) {
        *left = 340 - static_cast<int>(SlideStep);
        *right = 400 + static_cast<int>(SlideStep);
    } else {
        *left = g_S1Flag[10].x;
        *right = g_S1Flag[11].x;
    }
    return true;
}

void DrawMainObjects(WORD* buffer) {
    const BYTE f8 = Kept(10), f9 = Kept(11), options = Kept(0x23);
    const bool panel = PanelOpen();
    const bool phone = (g_dwSysFlags.load() & SYSF_BT_PHONE_LINK) != 0;
    if (options & 0x01) Image(buffer, phone ? g_S2Flash[10].Name3 : g_S1Flag[2].Name0, g_S1Flag[2].x, g_S1Flag[2].y);
    if (!panel) {
        if (f9 & 0x02) {
            Flag(buffer, g_S1Flag[4], (f9 & 0x04) != 0);
            if (options & 0x10) Flag(buffer, g_S1Flag[5], (f9 & 0x08) != 0);
        }
        if (f9 & 0x80) Image(buffer, g_S1Icon[21].Name, g_S1Icon[21].x, g_S1Icon[21].y);
        if (f9 & 0x20) Image(buffer, g_S1Icon[22].Name, g_S1Icon[22].x, g_S1Icon[22].y);
        Flag(buffer, g_S1Flag[6], (f8 & 0x04) != 0);
        FlagAt(buffer, g_S1Flag[8], (f8 & 0x08) != 0, g_S1Flag[7]);
        FlagAt(buffer, g_S1Flag[9], (f8 & 0x80) != 0, g_S1Flag[8]);
        if (PressedButton.load() != 19) FlagAt(buffer, g_S1Flag[12], false, g_S1Flag[9]);
    }
    const bool controls = ControlsVisible();
    int left = 0, right = 0;
    if (SideMenuOpen.load() == 0 && controls && SideButtonPlace(&left, &right)) {
        Image(buffer, g_S1Flag[10].Name0, left, g_S1Flag[10].y);
        Image(buffer, g_S1Flag[11].Name0, right, g_S1Flag[11].y);
    }
    if (!controls) return;
    for (int k = 0; k < 6; ++k) Image(buffer, FlashName(g_S1Flash[3], k), g_S1Button1[12 + k].x, g_S1Button1[12 + k].y);
    const BYTE preset = Kept(0x45);
    if (preset >= 1 && preset <= 6) {
        const SkinIcon& b = g_S1Button1[11 + preset];
        Image(buffer, b.Name, b.x, b.y);
    }
    const BYTE band = Band(), memory = Kept(0x41);
    const SkinFlash& fm = g_S1Flash[1];
    const SkinFlash& am = g_S1Flash[2];
    // Odd pictures mark the current band, even ones the band that record 0x41 names for the other
    // kind. FM band 2 gives picture 3. With band 4 and 0x41 = 0x60, AM shows picture 1, and bits 4
    // and 5, value 2, give FM picture 2; a value of 0 there draws no FM picture.
    if (band < 4) {
        Image(buffer, FlashName(fm, band >= 1 && band <= 3 ? 2 * band - 1 : 0), fm.x, fm.y);
        const int amShown = memory >> 6;
        if (amShown == 1 || amShown == 2) Image(buffer, FlashName(am, amShown == 1 ? 0 : 2), am.x, am.y);
    } else {
        Image(buffer, FlashName(am, band == 4 ? 1 : band == 5 ? 3 : 0), am.x, am.y);
        const int fmShown = (memory >> 4) & 0x03;
        if (fmShown >= 1) Image(buffer, FlashName(fm, 2 * (fmShown - 1)), fm.x, fm.y);
    }
}

void DrawHighlight(WORD* buffer) {
    const DWORD id = PressedButton.load();
    const bool panel = PanelOpen();
    // Over an open panel other ids return before the reset at the end, so the id is still there
    // when the panel is drawn.
    if (panel && (id < 1 || id > 6)) return;
    const bool phone = (g_dwSysFlags.load() & SYSF_BT_PHONE_LINK) != 0;
    switch (id) {
        case 1: Flag(buffer, g_S1Flag[0], true); break;
        case 2: Flag(buffer, g_S1Flag[1], true); break;
        case 4: Flag(buffer, g_S1Flag[3], true); break;
        case 3:
            if (Kept(0x23) & 0x01)
                Image(buffer, phone ? g_S2Flash[10].Name4 : g_S1Flag[2].Name1, g_S1Flag[2].x, g_S1Flag[2].y);
            break;
        case 5:
        case 6:
            if (ControlsVisible()) Flag(buffer, g_S1Flag[id == 5 ? 10 : 11], true);
            break;
        case 7:
            if (Kept(11) & 0x02) Flag(buffer, g_S1Flag[4], true);
            break;
        case 8:
            if ((Kept(11) & 0x02) && (Kept(0x23) & 0x10)) Flag(buffer, g_S1Flag[5], true);
            break;
        case 9: Flag(buffer, g_S1Flag[6], true); break;
        case 10: FlagAt(buffer, g_S1Flag[8], true, g_S1Flag[7]); break;
        case 11: FlagAt(buffer, g_S1Flag[9], true, g_S1Flag[8]); break;
        case 12: FlagAt(buffer, g_S1Flag[12], true, g_S1Flag[9]); break;
        case 19: Flag(buffer, g_S1Flag[12], true); break;
        default: break;
    }
    // The id is cleared after its pressed look was drawn, so even a short tap shows for one paint.
    // DrawRadioScreen notices the change and asks for the paint that removes the look.
    if (TouchDown.load() == 0) PressedButton = 0;
}

// The needle drops in, then the side buttons slide out and the scale opens.
void AdvanceOpening() {
    if (DialState == 0) {
        // From 0 the drop goes to 35, then to 35 * 3 / 4 + 35 = 61, then to 80, which is cut to
        // 71. That makes three paints with shrinking steps.
        SlideStep = SlideStep * 3 / 4 + 35;
        if (SlideStep > 71) SlideStep = 71;
    } else if (DialState == 1) {
        // The step moves to the next larger value in the table and stays at 252, where
        // DrawRadioTexts ends the opening.
        static constexpr DWORD kSteps[] = {5, 30, 90, 160, 252};
        DWORD next = 252;
        for (DWORD s : kSteps)
            if (s > SlideStep) {
                next = s;
                break;
            }
        SlideStep = SlideStep == 0 ? 5 : next;
    }
}

// While it drops, the needle is drawn too high by what is left of the 71 pixels, 36 at step 35.
// The strip above y, saved beforehand, is then put back over it, so the needle seems to come out
// from under the edge at y.
void DrawNeedle(WORD* buffer) {
    const SkinIcon& n = g_S1Icon[6];
    const int y = g_S1Icon[5].y + n.y;
    if (DialState == 0) {
        // ClipStrip returns a width and a height in right and bottom, so right > 0 means that part
        // of the strip's width lies on the screen.
        const RECT strip = ClipStrip(n.x, y - 71, 6, 71);
        if (strip.right > 0) DD_SaveBackupImg(buffer, &strip, 0);
        Image(buffer, n.Name, n.x, y - (71 - static_cast<int>(SlideStep)));
        if (strip.right > 0) DD_DrawBackupImg(buffer, 0);
        if (SlideStep >= 71) {
            DialState = 1;
            SlideStep = 0;
        }
        RedrawRequest = 1;
        return;
    }
    Image(buffer, n.Name, n.x, y);
}

// ---- List view (radio state 7): the 31 programme types ----------------------------------------
int RingSlot(int entry) {
    // The distance from the entry above the first row, 0 to 6 for what the ring holds. With
    // ListRingTop 10 and base 3, entry 14 gives d = 5 and (3 + 5) % 7 = 1, which is slot 3. Adding
    // LIST_RING before the second % keeps a negative remainder out of the slot number.
    const int d = entry - (ListRingTop - 1);
    return LIST_SLOT_RING + ((ListRingBase + d) % LIST_RING + LIST_RING) % LIST_RING;
}

// At the ends of the list the ring reaches entries below 1 or above 31. They get entry 1's text as
// a filler, but their slot is computed from the real number so that the ring stays in step;
// drawRow skips them.
void MakeRingEntry(int entry) {
    const int e = entry >= 1 && entry <= LIST_ENTRIES ? entry : 1;
    const int slot = RingSlot(entry);
    DD_ReleaseTexture(slot);
    CreateTextTexture(&g_S1Text[19 + e], nullptr, TEXT_COLOUR1, slot);
}

void ListSetUp() {
    BrowserState.ListTop = 1;
    ListChosen = 0;
    ListScroll.Offset = 0;
    Kinetic = {};
    Kinetic.FirstRow = 1;
    StylePanelOpen = 0;
    SideMenuOpen = 0;
    OverlayReady = 1;
    DD_ReleaseAllTexture();
    WCHAR clock[16];
    wsprintfW(clock, u"%02d : %02d", Kept(7) & 0x1F, Kept(8));
    CreateTextTexture(&g_S1Text[0], clock, TEXT_COLOUR1, 0);
    if (m_AppComInfo.LanguageId == 8)
        CreateTextTextureWidth(&g_S1Text[19], nullptr, TEXT_COLOUR1, LIST_SLOT_TITLE, 80);
    else
        CreateTextTexture(&g_S1Text[19], nullptr, TEXT_COLOUR1, LIST_SLOT_TITLE);
    // RingSlot reads both values, so they must be set before the first MakeRingEntry. Entry 0 then
    // lands in slot 2 and entry 6 in slot 8.
    ListRingBase = 0;
    ListRingTop = 1;
    for (int i = 0; i < LIST_RING; ++i) MakeRingEntry(i);  // entries 0..6: 0 shows entry 1's text
    ListTextState = 2;
}

// Follows the first row one entry at a time; a step remakes one texture, in the slot of the entry
// that dropped out. Going from top 1 to 2, the base becomes 1 and the new entry 7 gets (1 + 6) % 7
// = 0, slot 2, which held entry 0.
void TurnRing() {
    const int top = static_cast<int>(BrowserState.ListTop);
    while (ListRingTop != top) {
        const int step = top > ListRingTop ? 1 : -1;
        ListRingTop += step;
        ListRingBase = ((ListRingBase + step) % LIST_RING + LIST_RING) % LIST_RING;
        MakeRingEntry(step > 0 ? ListRingTop + 5 : ListRingTop - 1);
    }
}

void DrawListView(WORD* buffer) {
    if (OverlayReady == 0 || ListTextState == 0) ListSetUp();
    int top = static_cast<int>(BrowserState.ListTop);
    // The first row goes into Kinetic, may be moved by KineticStep and comes back. TurnRing has to
    // follow before the rows are drawn, or RingSlot would still work from the old position.
    Kinetic.FirstRow = top;
    const KineticInput in{TouchDown.load() == 1, g_ptTouch.y, GetTickCount(), TouchDownTime};
    if (KineticStep(&Kinetic, &ListScroll, LIST_TOP_MAX, in, &TouchDownPoint.y, &TouchUpTime)) RedrawRequest = 1;
    top = Kinetic.FirstRow;
    BrowserState.ListTop = static_cast<DWORD>(top);
    TurnRing();
    const int o = ListScroll.Offset;
    Bg_DrawUiObject(buffer, g_hBgImage);
    Image(buffer, g_S3Icon[1].Name, g_S3Icon[1].x, g_S3Icon[1].y);
    Image(buffer, g_S1Icon[0].Name, 0, 0);
    Image(buffer, g_S1Flag[0].Name0, g_S1Flag[0].x, g_S1Flag[0].y);
    Image(buffer, g_S1Flag[1].Name0, g_S1Flag[1].x, g_S1Flag[1].y);
    Image(buffer, g_S1Icon[7].Name, g_S1Icon[7].x, g_S1Icon[7].y);
    for (int i = 0; i < 2; ++i) {
        const SkinText& t = g_S1Text[i];
        const RECT r = {t.x, t.y - 6, t.x + 100, t.y - 6 + t.FontSize};
        DD_DrawTexture(buffer, &r, 0, i);
    }
    // The finished header is saved here and put back after the rows, so rows that scroll up above
    // y = 85 disappear under it.
    const RECT head = {0, 0, 800, 85};
    DD_SaveBackupImg(buffer, &head, 0);
    const SkinIcon& sep = g_S3Icon[2];
    for (int j = 0; j < (o != 0 ? 5 : 4); ++j) Image(buffer, sep.Name, sep.x, sep.y + j * g_S3Icon[1].y + o);
    if (ListChosen != 0) {
        const SkinIcon& b = g_S3Button1[6];
        Image(buffer, b.Name, b.x, b.y + (static_cast<int>(ListChosen) - top) * 80 + o);
    }
    const SkinText& row = g_S3Text[4];
    auto drawRow = [&](int i) {
        const int entry = top + i;
        if (entry < 1 || entry > LIST_ENTRIES) return;
        const int y = 102 + i * row.y + o;
        const RECT r = {row.x, y, row.x + 200, y + row.FontSize};
        DD_DrawTexture(buffer, &r, 0, RingSlot(entry));
    };
    for (int i = 0; i < LIST_ROWS; ++i) drawRow(i);
    // A positive offset pushes the rows down and uncovers the entry above them; a negative one
    // uncovers the entry below. The ring keeps both ready.
    if (o > 0) drawRow(-1);
    if (o < 0) drawRow(LIST_ROWS);
    DD_DrawBackupImg(buffer, 0);
    const DWORD pressed = PressedButton.load();
    if (pressed == 1 || pressed == 2) Flag(buffer, g_S1Flag[pressed - 1], true);
    if (TouchDown.load() == 0 && pressed <= 2) PressedButton = 0;
    const SkinIcon& bar = g_S3Icon[7];
    const SkinIcon& thumb = g_S3Icon[8];
    Image(buffer, bar.Name, bar.x, bar.y);
    // The first row runs from 1 to 27, which is 26 steps over 296 pixels: top 14 puts the thumb 13
    // * 296 / 26 = 148 pixels down.
    Image(buffer, thumb.Name, thumb.x + bar.x, thumb.y + bar.y + (top - 1) * 296 / 26);
    OverlayTextures = 2;
}

// ---- Common end -----------------------------------------------------------------------------
void FinishPaint(WORD* drawn) {
    DrawVolumeOverlay(drawn, Kept(MCUREC_VOLUME));
    WORD* frame = DD_GetBufferAddr();
    // The paint after the fade-in starts the opening of the frequency panel.
    if (PaintedOnce == 0) RedrawRequest = 1;
    if (PaintedOnce == 0 && drawn != frame && frame != nullptr) {
        for (int level : {11, 18, 25, 32}) {
            WORD* fb = DD_GetBufferAddr();
            // Each step starts again from the saved image, otherwise the blends would pile up on
            // one another. The frame buffer is fetched anew because the step before released it.
            DD_RestoreScreenImage(fb);
            SW_Mem_AlphaBlend(fb, drawn, 800, 480, level, 0);
            DD_ReleaseBufferAndShow();
        }
        // The textures are released below, so RefreshTexts must build the radio texts again. With
        // the style panel open they stay, since the panel has its own textures in them.
        OverlayTextures = 2;
        ScreenSaved = 1;
        if (StylePanelOpen.load() == 0) DD_ReleaseAllTexture();
    } else {
        if (drawn != frame && frame != nullptr) std::copy(drawn, drawn + 800 * 480, frame);
        DD_ReleaseBuffer();
        DD_Show();
        ScreenSaved = 1;
    }
    PaintedOnce = 1;
}

// A long press on a side area seeks once.
void SideLongPress() {
    if (UiMode.load() != UI_MODE_RADIO || LongPressFired == 0 || TapZoneTouch == 0 || PanelOpen()) return;
    if (std::abs(g_ptTouch.x - TouchDownPoint.x) >= 60) return;
    const POINT p = g_ptTouch;
    if (PointInTouchRect({100, 247, 208, 387}, p))
        WriteMcuWord(0x02, 0x0E);
    else if (PointInTouchRect({707, 247, 800, 387}, p))
        WriteMcuWord(0x02, 0x0D);
    else
        return;
    // Clearing both flags keeps a finger that stays down from seeking again at the next paint. A
    // press outside the two areas returns earlier and leaves them set.
    LongPressFired = 0;
    TapZoneTouch = 0;
    PressedButton = 0;
}

void MainView(WORD* buffer, bool first) {
    if (first)
        DrawScreenBackground(buffer);
    else
        DrawMainBackground(buffer);
    DrawMainObjects(buffer);
    const bool intro = ControlsVisible() && !PanelOpen() && PaintedOnce == 1 && !first;
    // In state 1 the step advances before the texts, because their scale strips depend on it. In
    // state 0 it advances just before DrawNeedle, which uses it. DrawMainObjects has already run,
    // so the side buttons still stand at the step of the paint before.
    if (intro && DialState == 1) AdvanceOpening();
    DrawRadioTexts(buffer, Band(), ShownFrequency);
    if (intro) {
        if (DialState == 0) AdvanceOpening();
        DrawNeedle(buffer);
    }
    if (!first) DrawHighlight(buffer);
}

}  // namespace

RadioInput CurrentRadio() { return {Kept(0x42), Kept(0x15), RadioFrequency()}; }

const WCHAR* EntryText(DWORD n) { return n < TUNER_TEXT_ENTRIES ? g_LangTexts[n].Text : u""; }

// Forgets the measured swipe but leaves FirstRow, DragDelta and EndBounce, so the list stays where
// it is.
void ClearListSample() {
    Kinetic.SampleStarted = false;
    Kinetic.SampleStart = Kinetic.SampleEnd = 0;
    Kinetic.Elapsed = 0;
    Kinetic.Velocity = 0;
    Kinetic.Speed = Kinetic.PreviousSpeed = 0;
    Kinetic.SampleY = 0;
}

void DrawRadioScreen(HDC) {
    // A pressed look that this paint still showed goes at the next one.
    const DWORD pressed = PressedButton.load();
    if (PaintedScreen.load() != UI_MODE_RADIO || ScreenBuilt.load() == 0) {
        FirstPaint();
        WORD* buffer = nullptr;
        if (ScreenSaved.load() == 0) {
            DD_SaveScreenImage(nullptr);
            buffer = DD_GetGuiBuffer();
        } else {
            buffer = DD_GetBufferAddr();
        }
        if (buffer == nullptr) return;
        PressedButton = 0;
        MainView(buffer, true);
        FinishPaint(buffer);
        // Set after MainView, because DrawRadioTexts leaves out the frequency and the scale while
        // it is 0.
        ScreenBuilt = 1;
        return;
    }
    const BYTE state = Kept(0x40);
    if (state == 4 || state == 11) {
        if (SideMenuClosing == 1) {
            SideMenuOpen = 0;
            SideMenuClosing = 0;
            MenuSlideStep = 0;
            BgSaved = 0;
        }
    } else if (!PanelOpen()) {
        SideMenuClosing = 0;
    }
    const bool overlay = PanelOpen();
    // While a panel or the list is showing, the slots hold its textures, so the radio texts must
    // not be refreshed into them. OverlayReady 0 lets the next overlay set itself up.
    if (!overlay && state != STATE_LIST) {
        OverlayReady = 0;
        TuneStep();
        RefreshTexts();
    }
    WORD* buffer = DD_GetBufferAddr();
    // The first paint of the style panel saves the screen and draws into the other buffer, and
    // PaintedOnce 0 makes FinishPaint fade it in. The saved image now holds the old screen and not
    // the bare background, hence BgSaved 0.
    if (StylePanelOpen.load() == 1 && OverlayReady == 0 && state != STATE_LIST) {
        DD_SaveScreenImage(nullptr);
        buffer = DD_GetGuiBuffer();
        BgSaved = 0;
        PaintedOnce = 0;
        OverlayReady = 1;
    }
    if (buffer == nullptr) return;
    if (state == STATE_LIST) {
        DrawListView(buffer);
    } else {
        MainView(buffer, false);
        if (StylePanelOpen.load() == 1) DrawStylePanel(buffer);
        if (SideMenuOpen.load() == 1) DrawSideMenu(buffer);
    }
    FinishPaint(buffer);
    SideLongPress();
    if (PressedButton.load() != pressed) RedrawRequest = 1;
}
