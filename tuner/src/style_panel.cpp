// The background and colour panel: over the radio and playback screens while it is open, and as
// the whole of the style screen (UI mode 15). Its choices change the program's copy of the
// settings record, which goes to the launcher; a colour theme change shows a waiting pop-up
// while the launcher reloads the skins.
#include "lumavex/lumavex.h"
#include "radio_screen.h"

// Draws the panel for choosing a background and a theme colour, and applies the choices.
// DrawStylePanel paints tabs, content, the pressed mark and the waiting pop-up, while
// DrawStyleScreen puts the same panel between the background and the top texts to make a whole
// screen. ApplyDisplayStyle changes the shared settings record under its lock, and
// SaveTunerSettings passes on a copy. Frames communicate through flags: PanelMade and OverlayBuild
// say what must be set up again, and a StyleTabShown that differs from the chosen tab means its
// content is still sliding in.
DWORD StyleTabShown;
DWORD StyleSlideStep;
DWORD ColourCursor;
DWORD ThemeSettleTick;
DWORD ThemeSavePending;

namespace {

constexpr int DRAW = LUMAVEX_DRAW_ALPHA;
constexpr DWORD THEME_WAIT_MS = 3000;
constexpr int CURSOR_MIN = 4, CURSOR_MAX = 514;

void Image(WORD* b, const WCHAR* name, int x, int y, int mode = DRAW) { DrawImage(b, name, x, y, mode); }
const WCHAR* FlashName(const SkinFlash& f, int k) {
    const WCHAR* names[6] = {f.Name0, f.Name1, f.Name2, f.Name3, f.Name4, f.Name5};
    return k >= 0 && k < 6 ? names[k] : nullptr;
}
DWORD SkinColour() { return g_dwSkinColour.load(); }

void MakeTextures() {
    AnimFrame = 0;
    // Taking the current colour as the one shown keeps the waiting pop-up away until the colour
    // changes after this point.
    ThemeShown = SkinColour();
    ColourDrag = 0;
    ThemeSettleTick = 0;
    ListChosen = 0;
    PanelMade = 1;
    DD_ReleaseAllTexture();
    ClockShown[0] = Kept(7) & 0x1F;
    ClockShown[1] = Kept(8);
    WCHAR clock[16];
    wsprintfW(clock, u"%02d : %02d", ClockShown[0], ClockShown[1]);
    CreateTextTexture(&g_S1Text[0], clock, TEXT_COLOUR1, 0);
    const DWORD language = m_AppComInfo.LanguageId;
    const bool full = language == 0 || language == 3 || language == 4;
    struct Slot {
        const SkinText* Style;
        const WCHAR* Text;
    };
    // The empty first element keeps each index equal to its texture slot; slot 0 is the clock,
    // made above.
    const Slot slots[9] = {{},
                           {&g_S1Text[63], nullptr},
                           {&g_S1Text[64], nullptr},
                           {&g_S1Text[65], nullptr},
                           {&g_S1Text[66], nullptr},
                           {&g_S1Text[67], nullptr},
                           {&g_S1Text[69], nullptr},
                           {&g_S1Text[68], EntryText(92)},
                           {&g_S2Text[28], nullptr}};
    for (int s = 1; s <= 8; ++s) {
        // Outside languages 0, 3 and 4, slots 2 to 5 are made with a given width: 85, or 70 for
        // slot 3 in language 5.
        if (!full && s >= 2 && s <= 5)
            CreateTextTextureWidth(slots[s].Style, slots[s].Text, TEXT_COLOUR1, s, s == 3 && language == 5 ? 70 : 85);
        else
            CreateTextTexture(slots[s].Style, slots[s].Text, TEXT_COLOUR1, s);
    }
    OverlayBuild = 2;
}

// Six images of a flash from x0, 108 apart, sliding in while the tab is new.
void SixImages(WORD* buffer, const SkinFlash& f, bool sliding) {
    for (int j = 0; j < 6; ++j) {
        // The images spread out from one spot: at step 0 all six lie at f.x, at step 4 they are 54
        // apart, and at rest 108.
        const int step = sliding ? static_cast<int>(StyleSlideStep) * 108 / 8 : 108;
        Image(buffer, FlashName(f, j), f.x + j * step, f.y + 2, sliding ? 0 : DRAW);
    }
}

void ColourBar(WORD* buffer) {
    const SkinIcon& bar = g_S1Icon[17];
    const SkinIcon& b = g_S1Button1[27];
    if (ColourDrag == 2) {
        int c = g_ptTouch.x - bar.x - b.x;
        // While the drag lasts the cursor follows the finger, measured from the bar's left edge
        // and held within 4..514: a touch 600 pixels along gives 514.
        ColourCursor = static_cast<DWORD>(c < CURSOR_MIN ? CURSOR_MIN : c > CURSOR_MAX ? CURSOR_MAX : c);
        if (TouchDown.load() == 0) {
            // The colour is sent once, on release. State 1 then keeps the bar on the tab, since
            // the six images come back at state 0.
            ColourDrag = 1;
            const DWORD pixel = DD_GetUiObjectPixel(bar.Name, static_cast<int>(ColourCursor), 20, 0);
            // The pixel is read as 5-6-5 and sent as three 5-bit values, so green loses its lowest
            // bit: 0x07E0 becomes 0, 31, 0.
            const BYTE word[6] = {0x08,
                                  0x0F,
                                  0x10,
                                  static_cast<BYTE>((pixel >> 11) & 0x1F),
                                  static_cast<BYTE>((pixel >> 6) & 0x1F),
                                  static_cast<BYTE>(pixel & 0x1F)};
            WriteMcu(word, 6);
        }
    }
    Image(buffer, g_S1Icon[9].Name, b.x, b.y + 3);
    Image(buffer, bar.Name, bar.x + b.x, bar.y + b.y + 3);
    const SkinIcon& cursor = g_S1Icon[18];
    Image(buffer, cursor.Name, cursor.x + static_cast<int>(ColourCursor) + b.x, cursor.y + b.y + 3);
}

void TabContent(WORD* buffer) {
    const DWORD tab = StyleTab.load();
    const bool sliding = StyleTabShown != tab;
    const SkinIcon& frame = g_S1Icon[9];
    if (tab == 1) {
        Image(buffer, frame.Name, g_S1Button1[25].x, frame.y + 3);
        SixImages(buffer, g_S1Flash[6], sliding);
    } else if (tab == 2) {
        const SkinFlash& f = g_S1Flash[7];
        const SkinFlash& images = g_S1Flash[8];
        Image(buffer, frame.Name, g_S1Button1[25].x, g_S1Button1[25].y + 3);
        const int shift = sliding ? static_cast<int>(StyleSlideStep) * 108 / 8 : 0;
        Image(buffer, images.Name3, f.x + 108, f.y + 2, sliding ? 0 : DRAW);
        Image(buffer, images.Name0, f.x + shift, f.y + 2, sliding ? 0 : DRAW);
    } else if (tab == 4) {
        if (ColourDrag == 0) {
            Image(buffer, frame.Name, g_S1Button1[27].x, g_S1Button1[27].y + 3);
            SixImages(buffer, g_S1Flash[9], sliding);
        } else {
            ColourBar(buffer);
        }
    }
    if (!sliding) return;
    ++StyleSlideStep;
    // Tab 3 ends its slide after one frame, tab 2 after four and the others after eight. Setting
    // StyleTabShown to the tab is what stops the sliding.
    if (StyleSlideStep >= (tab == 2 ? 4u : 8u) || tab == 3) {
        StyleTabShown = tab;
        StyleSlideStep = 0;
    }
    RedrawRequest = 1;
}

void ThemeWait(WORD* buffer) {
    const DWORD colour = SkinColour();
    if (ThemeShown == colour) {
        // Refreshed while nothing is pending, so after a change it holds the time of the last
        // frame with the old colour, from which the wait is counted.
        ThemeSettleTick = GetTickCount();
        return;
    }
    // A colour choice is saved here, on the first frame that sees it, and clearing the flag below
    // keeps later frames of the wait from saving again.
    if (ThemeSavePending == 1) SaveTunerSettings();
    BgSaved = 0;
    ThemeSavePending = 0;
    const SkinIcon& popup = g_S2Icon[10];
    Image(buffer, popup.Name, popup.x, popup.y);
    AnimFrame = (AnimFrame + 1) % 16;
    const DWORD k = AnimFrame;
    // Sixteen frames are spread over flashes of six images: frame 14 is image 2 of flash 7.
    const SkinFlash& f = g_S2Flash[5 + k / 6];
    Image(buffer, FlashName(f, static_cast<int>(k % 6)), g_S2Flash[5].x + popup.x, g_S2Flash[5].y + popup.y);
    const RECT text = {popup.x, popup.y + 140, popup.x + 204, popup.y + 206};
    DD_DrawTexture(buffer, &text, 1, 8);
    // Time ends the wait: after more than 3000 ms the new colour counts as shown, and the next
    // frame has no pop-up.
    if (GetTickCount() - ThemeSettleTick > THEME_WAIT_MS) ThemeShown = colour;
    RedrawRequest = 1;
}

void BluetoothIcon(WORD* buffer) {
    if ((Kept(0x23) & 0x01) == 0) return;
    const bool phone = (g_dwSysFlags.load() & SYSF_BT_PHONE_LINK) != 0;
    Image(buffer, phone ? g_S2Flash[10].Name3 : g_S1Flag[2].Name0, g_S1Flag[2].x, g_S1Flag[2].y);
}

// Uses slots 0 and 1, which DrawStylePanel fills, so it has to run after that call.
void DrawTopTexts(WORD* buffer) {
    for (int i = 0; i < 2; ++i) {
        const SkinText& t = g_S1Text[i];
        const RECT r = {t.x, t.y - 6, t.x + 100, t.y - 6 + t.FontSize};
        DD_DrawTexture(buffer, &r, 0, i);
    }
}

}  // namespace

void SaveTunerSettings() {
    AppComInfo copy;
    {
        std::lock_guard lock(g_StoreLock);
        // Copied under the lock and passed on after it is released, so other threads do not wait
        // for the save. A caller must let go of g_StoreLock first.
        copy = m_AppComInfo;
    }
    DD_SaveSystemConfig(&copy);
    SetEvent(g_hSysSaveEvent);
}

// Kind 0 picks a still background, kind 1 an animated one, where choice 6 turns animation off
// instead, and kind 2 a theme colour.
void ApplyDisplayStyle(DWORD choice, DWORD kind) {
    {
        std::lock_guard lock(g_StoreLock);
        if (kind == 0) {
            m_AppComInfo.SysFlags &= ~SYSF_DYNAMIC_BG;
            m_AppComInfo.BgIndex = choice;
        } else if (kind == 1) {
            if (choice == 6) {
                m_AppComInfo.SysFlags &= ~SYSF_DYNAMIC_BG;
            } else {
                m_AppComInfo.DynamicBg = choice;
                m_AppComInfo.SysFlags |= SYSF_DYNAMIC_BG;
            }
        } else if (kind == 2) {
            m_AppComInfo.SkinColour = choice;
            AnimFrame = 0;
            ThemeSavePending = 1;
        }
        // The separate flag and colour values are read without the lock, so they are brought into
        // line with the record while it is still held.
        g_dwSysFlags = m_AppComInfo.SysFlags;
        g_dwSkinColour = m_AppComInfo.SkinColour;
    }
    // The colour is not saved here: ThemeSavePending leaves that to ThemeWait, which notices the
    // new value on its next frame.
    if (kind == 2) return;
    SaveTunerSettings();
    BgSaved = 0;
    if (kind == 0) Sleep(20);
}

void DrawStylePanel(WORD* buffer) {
    OverlayTextures = 2;
    // Counts the open panel as being touched, so the background's 15 seconds of recent touch start
    // when the panel closes.
    LastTouchTick = GetTickCount();
    // The first frame after opening goes back to tab 1 and forces a build, and MakeTextures sets
    // PanelMade so that this happens once.
    if (PanelMade == 0) {
        StyleTab = 1;
        OverlayBuild = 0;
        StyleTabShown = 0;
        AnimFrame = 0;
        StyleSlideStep = 0;
        ThemeShown = SkinColour();
    }
    if (OverlayBuild == 0)
        MakeTextures();
    else if ((Kept(7) & 0x1F) != ClockShown[0] || Kept(8) != ClockShown[1]) {
        ClockShown[0] = Kept(7) & 0x1F;
        ClockShown[1] = Kept(8);
        WCHAR clock[16];
        wsprintfW(clock, u"%02d : %02d", ClockShown[0], ClockShown[1]);
        DD_ReleaseTexture(0);
        CreateTextTexture(&g_S1Text[0], clock, TEXT_COLOUR1, 0);
    }
    Image(buffer, g_S1Icon[19].Name, g_S1Icon[19].x, g_S1Icon[19].y);
    const DWORD tab = StyleTab.load();
    if (tab != 1) Image(buffer, g_S1Button1[24].Name, g_S1Button1[24].x, g_S1Button1[24].y);
    if (tab != 2) Image(buffer, g_S1Button1[25].Name, g_S1Button1[25].x, g_S1Button1[25].y);
    TabContent(buffer);
    const SkinText& label = g_S1Text[64];
    for (int i = 0; i < 2; ++i) {
        const SkinIcon& b = g_S1Button1[24 + i];
        const RECT r = {b.x + 10, b.y + 32, b.x + 110, b.y + 40 + label.FontSize};
        DD_DrawTexture(buffer, &r, 0, i == 0 ? 2 : 4);
    }
    const DWORD pressed = PressedButton.load();
    // Buttons 34..58 use rectangles 4..28: button 40 is marked at rectangle 10.
    if (pressed >= 34 && pressed <= 58) {
        const RECT& t = g_StylePanelRects[pressed - 30];
        Image(buffer, g_S1Icon[10].Name, t.left, t.top + 10);
    }
    if (StyleTabShown != StyleTab.load()) RedrawRequest = 1;
    ThemeWait(buffer);
}

void DrawStyleScreen(HDC) {
    // Also true when the screen was painted before but its built mark has been cleared, so
    // clearing ScreenBuilt forces a full setup.
    const bool first = PaintedScreen.load() != UI_MODE_STYLE || ScreenBuilt.load() == 0;
    if (PaintedScreen.load() != UI_MODE_STYLE) {
        ScreenBuilt = 0;
        PaintedScreen = UI_MODE_STYLE;
    }
    WORD* buffer = nullptr;
    if (first) {
        OverlayBuild = 0;
        StyleTab = 1;
        StyleTabShown = 0;
        StylePanelOpen = 1;
        PanelMade = 0;
        // The old picture is kept for the fade, and the new screen is composed in a separate
        // buffer until it is complete.
        DD_SaveScreenImage(nullptr);
        buffer = DD_GetGuiBuffer();
    } else {
        buffer = DD_GetBufferAddr();
    }
    // ScreenBuilt is still 0 if this happens on a first frame, so the next call tries the full
    // setup again.
    if (buffer == nullptr) return;
    DrawScreenBackground(buffer);
    DrawStylePanel(buffer);
    DrawTopTexts(buffer);
    BluetoothIcon(buffer);
    if (!first) {
        const DWORD pressed = PressedButton.load();
        const bool phone = (g_dwSysFlags.load() & SYSF_BT_PHONE_LINK) != 0;
        if (pressed == 1)
            Image(buffer, g_S2Flag[0].Name1, g_S2Flag[0].x, g_S2Flag[0].y);
        else if (pressed == 2)
            Image(buffer, g_S2Flag[1].Name1, g_S2Flag[1].x, g_S2Flag[1].y);
        else if (pressed == 3 && (Kept(0x23) & 0x01))
            Image(buffer, phone ? g_S2Flash[10].Name4 : g_S2Flag[2].Name1, g_S2Flag[2].x, g_S2Flag[2].y);
        if (pressed >= 1 && pressed <= 3 && TouchDown.load() == 0) PressedButton = 0;
    }
    DrawVolumeOverlay(buffer, Kept(MCUREC_VOLUME));
    if (first) {
        for (int level : {11, 18, 25, 32}) {
            WORD* fb = DD_GetBufferAddr();
            // Each step starts again from the saved old picture; otherwise the new screen would be
            // blended onto the result of the step before.
            DD_RestoreScreenImage(fb);
            SW_Mem_AlphaBlend(fb, buffer, 800, 480, level, 0);
            DD_ReleaseBufferAndShow();
        }
    } else {
        DD_ReleaseBuffer();
        DD_Show();
    }
    // Set after the screen has been shown, so the next call takes the plain path without the fade.
    ScreenBuilt = 1;
    ScreenSaved = 1;
    RedrawRequest = 1;
}
