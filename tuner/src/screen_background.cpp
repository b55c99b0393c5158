// The first layer of the radio, playback and style screens: the static background picture or one
// frame of the animated one, then the top bar and the screen's common furniture.
#include "lumavex/lumavex.h"
#include "tuner_state.h"

// Paints the bottom layer of a screen into the caller's buffer: a still picture or one step of a
// ten-frame animation, then icons and flags chosen by the screen and the open panels. The two
// counters keep the animation's place between calls, and each animated pass asks for another
// redraw, which keeps it moving. The touch flag is worked out first because the radio's own
// picture further down depends on it.
std::atomic<DWORD> RecentTouch;
DWORD AnimFrame;
DWORD BgFrameDivider;

namespace {

constexpr DWORD RECENT_TOUCH_MS = 15000;
constexpr DWORD ANIM_FRAMES = 10;
constexpr DWORD DIVIDER_WRAP = 23;  // the divider counts 0..22

const WCHAR* AnimationFrame(DWORD f) {
    const SkinFlash& a = g_S2Flash[2];
    const SkinFlash& b = g_S2Flash[3];
    const WCHAR* frames[ANIM_FRAMES] = {a.Name0, a.Name1, a.Name2, a.Name3, a.Name4,
                                        a.Name5, b.Name0, b.Name1, b.Name2, b.Name3};
    return f < ANIM_FRAMES ? frames[f] : nullptr;
}

void DrawFlag(WORD* buffer, const SkinFlag& f) { DrawImage(buffer, f.Name0, f.x, f.y, LUMAVEX_DRAW_ALPHA); }

}  // namespace

void DrawScreenBackground(WORD* buffer) {
    const bool dynamic = (g_dwSysFlags.load() & SYSF_DYNAMIC_BG) != 0;
    const bool style = StylePanelOpen.load() == 1;
    const bool menu = SideMenuOpen.load() == 1;
    RecentTouch = GetTickCount() - LastTouchTick.load() < RECENT_TOUCH_MS && dynamic && !style && !menu ? 1 : 0;

    // The style panel normally gets the still picture, but its tab 2 keeps the animation running
    // behind it.
    if (!dynamic || (style && StyleTab.load() != 2) || menu) {
        Bg_DrawUiObject(buffer, g_hBgImage);
    } else {
        if (AnimFrame >= ANIM_FRAMES) AnimFrame = 0;
        // Even divider values advance the frame. As 22 and 0 are both even, the wrap gives two
        // advances in a row: 12 steps in 23 calls.
        if (BgFrameDivider % 2 == 0) AnimFrame = (AnimFrame + 1) % ANIM_FRAMES;
        BgFrameDivider = (BgFrameDivider + 1) % DIVIDER_WRAP;
        const RECT all = {0, 0, 800, 480};
        DD_BrushRect(buffer, &all, 0);
        DrawImage(buffer, AnimationFrame(AnimFrame), g_S2Flash[2].x, g_S2Flash[2].y, LUMAVEX_DRAW_KEY);
        RedrawRequest = 1;
    }

    const DWORD screen = PaintedScreen.load();
    const bool own = screen == UI_MODE_RADIO || screen == UI_MODE_STYLE;
    if (own && !style && !menu) {
        if (screen == UI_MODE_RADIO && (!dynamic || RecentTouch.load() == 1))
            DrawImage(buffer, g_S1Icon[5].Name, g_S1Icon[5].x, g_S1Icon[5].y, LUMAVEX_DRAW_ALPHA);
        DrawImage(buffer, g_S1Icon[15].Name, g_S1Icon[15].x, g_S1Icon[15].y, LUMAVEX_DRAW_ALPHA);
    }
    DrawImage(buffer, g_S1Icon[0].Name, 0, 0, LUMAVEX_DRAW_ALPHA);
    DrawFlag(buffer, g_S1Flag[0]);
    if (style || menu || !own) DrawFlag(buffer, g_S1Flag[1]);
    if (screen != UI_MODE_BROWSER && screen != UI_MODE_STYLE) DrawFlag(buffer, g_S1Flag[3]);
}
