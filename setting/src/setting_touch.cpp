// The three touch hooks and the common mechanism of every page's hit test: the pressed button,
// the same-button rule, and the idle word while the unit is muted.
#include "home_state.h"
#include "list_scroller.h"
#include "exe_list_page.h"
#include "factory_page.h"
#include "group_pages.h"
#include "sound_pages.h"

POINT TouchDownPoint;
POINT TouchDelta;
POINT DragOrigin;
BOOL g_bPenDown;
BOOL g_bDragging;
DWORD PressedButton;
DWORD m_Set_Betton;
DWORD PressTick;
DWORD PressNowTick;
DWORD TouchDownTick;
BOOL g_bLongPress;
BOOL g_bLongPressSent;
TouchSampleState TouchSamples;
BOOL KnobTracking[3];

namespace {

// The rectangle table of each page, for the pages whose own touch cases come later: their first
// two title-bar buttons already lead back, so a page is never a dead end.
struct PageRects {
    DWORD Mode;
    const RECT* Rects;
    DWORD Count;
};
const PageRects kPageRects[] = {
    {UI_MODE_TONE, g_RectS3, RECTS_S3},        {UI_MODE_VERSION, g_RectS2, RECTS_S2},
    {UI_MODE_SOUND_FIELD, g_RectS4, RECTS_S4}, {UI_MODE_SUBWOOFER, g_RectS4, RECTS_S4},
    {UI_MODE_LANGUAGE, g_RectS2, RECTS_S2},    {UI_MODE_SOUND_OPTION, g_RectS4, RECTS_S4},
    {UI_MODE_TEST_SOUND, g_RectS5, RECTS_S5},  {UI_MODE_GROUP_C5, g_RectS6, RECTS_S6},
    {UI_MODE_GROUP_C6, g_RectS7, RECTS_S7},    {UI_MODE_FACTORY, g_RectS2, RECTS_S2},
};

const PageRects* FindPageRects(DWORD mode) {
    for (const auto& p : kPageRects)
        if (p.Mode == mode) return &p;
    return nullptr;
}

// The hit test of a page at touch-up (the same test as at touch-down).
DWORD ReleaseId(DWORD mode) {
    if (mode == UI_MODE_HOME) {
        const DWORD state = HomeState.load();
        if (state == 0) return HitTestRects(g_RectS1a, RECTS_S1A, g_ptTouch);
        if (state == 2) {
            DWORD id = HitTestRects(g_RectS1b, RECTS_S1B, g_ptTouch);
            if (PointInTouchRect(g_RectS1b[RECTS_S1B - 1], g_ptTouch)) id = RECTS_S1B;
            return id != 0 ? id + HOME_ID_PANEL_FIRST - 1 : 0;
        }
        return 0;
    }
    if (mode == UI_MODE_VERSION) {
        const DWORD id = HitTestRects(g_RectS2, 3, g_ptTouch);
        return id <= 2 ? id : 0;
    }
    const PageRects* p = FindPageRects(mode);
    return p != nullptr ? HitTestRects(p->Rects, p->Count, g_ptTouch) : 0;
}

// Title-bar buttons 1 and 2 of a page.
void TitleBarAction(DWORD id) {
    if (id == 1)
        SendTableWord(CommonCodeTable, COMMON_HOME);
    else if (id == 2)
        SendTableWord(CommonCodeTable, COMMON_BACK);
}

}  // namespace

void PageTouchDown() {
    const DWORD mode = UiMode.load();
    if (mode < UI_MODE_HOME || mode > UI_MODE_FACTORY) return;
    if (mode == UI_MODE_HOME) {
        HomeTouchDown();
    } else if (mode == UI_MODE_SETTINGS) {
        SettingsTouchDown();
        if (LanguageDialog == 1) return;
    } else if (mode == UI_MODE_EXE_LIST) {
        ExeListTouchDown();
    } else if (mode == UI_MODE_TONE) {
        ToneTouchDown();
    } else if (mode == UI_MODE_SOUND_FIELD) {
        if (!SoundFieldTouchDown()) return;
    } else if (mode == UI_MODE_SUBWOOFER) {
        if (!SubwooferTouchDown()) return;
    } else if (mode == UI_MODE_SOUND_OPTION) {
        SoundOptionTouchDown();
    } else if (mode == UI_MODE_LANGUAGE) {
        LanguageSetupTouchDown();
    } else if (mode == UI_MODE_TEST_SOUND) {
        TestSoundTouchDown();
    } else if (mode == UI_MODE_GROUP_C5) {
        if (!GroupC5TouchDown()) return;
    } else if (mode == UI_MODE_GROUP_C6) {
        GroupC6TouchDown();
    } else if (mode == UI_MODE_FACTORY) {
        FactoryTouchDown();
    } else {
        const DWORD id = ReleaseId(mode);
        if (id != 0) {
            PressedButton = id;
            m_Set_Betton = id;
        }
    }
    if (PressedButton == 0 && (Status(7) & 0x80)) SendTableWord(CommonCodeTable, COMMON_IDLE);
}

void PageTouchUp() {
    const DWORD mode = UiMode.load();
    if (mode == UI_MODE_SETTINGS) {
        SettingsTouchUp();
        return;
    }
    if (mode == UI_MODE_EXE_LIST) {
        ExeListTouchUp();
        return;
    }
    using PageRelease = void (*)();
    const PageRelease own = mode == UI_MODE_TONE           ? ToneTouchUp
                            : mode == UI_MODE_SOUND_FIELD  ? SoundFieldTouchUp
                            : mode == UI_MODE_SUBWOOFER    ? SubwooferTouchUp
                            : mode == UI_MODE_SOUND_OPTION ? SoundOptionTouchUp
                            : mode == UI_MODE_LANGUAGE     ? LanguageSetupTouchUp
                            : mode == UI_MODE_TEST_SOUND   ? TestSoundTouchUp
                            : mode == UI_MODE_GROUP_C5     ? GroupC5TouchUp
                            : mode == UI_MODE_GROUP_C6     ? GroupC6TouchUp
                            : mode == UI_MODE_FACTORY      ? FactoryTouchUp
                                                           : nullptr;
    if (own != nullptr) {
        own();  // acts only when the release is on the pressed button
        PressedButton = 0;
        return;
    }
    const DWORD id = (mode >= UI_MODE_HOME && mode <= UI_MODE_FACTORY) ? ReleaseId(mode) : 0;
    if (id != PressedButton) {
        PressedButton = 0;
        return;
    }
    if (mode == UI_MODE_HOME)
        HomeTouchUp();
    else
        TitleBarAction(id);
    PressedButton = 0;
    m_Set_Betton = 0;
}

namespace {

constexpr DWORD TONE_LONG_PRESS_BUTTON = 9;
constexpr DWORD TONE_LONG_PRESS_MS = 1000;
constexpr DWORD TONE_LONG_PRESS_ENTRY = 14;  // C3 0F
constexpr DWORD FLICK_SAMPLE_MS = 100;

// The tone page's flick samples and the long press of its button 9.
void ToneTouchMove(POINT p) {
    TrackToneKnobs();
    const DWORD now = GetTickCount();
    if (now > TouchSamples.LatestTick) TouchSamples.LastMoveTick = now;
    if (now - TouchSamples.LatestTick >= FLICK_SAMPLE_MS) {
        TouchSamples.Previous = TouchSamples.Latest;
        TouchSamples.Latest.x = p.x;
        TouchSamples.LatestTick = now;
    }
    if (PressedButton != TONE_LONG_PRESS_BUTTON) return;
    const bool inside = PointInTouchRect(g_RectS3[TONE_LONG_PRESS_BUTTON - 1], p);
    if (now - TouchDownTick > TONE_LONG_PRESS_MS) {
        g_bLongPress = TRUE;
        if (inside) {
            SendTableWord(ToneCodeTable, TONE_LONG_PRESS_ENTRY);
            g_bLongPressSent = TRUE;
            PressedButton = 0;
            m_Set_Betton = 0;
        }
    } else if (inside) {
        m_Set_Betton = m_Set_Betton == TONE_LONG_PRESS_BUTTON ? 0 : TONE_LONG_PRESS_BUTTON;
    }
}

}  // namespace

void OnTouchDown(WPARAM, POINT* point) {
    const POINT p = point != nullptr ? *point : g_ptTouch;
    TouchDownPoint = p;
    TouchDelta = {0, 0};
    DragOrigin = p;
    // A touch stops a moving list at its current top row.
    ListOffset = 0;
    ListVelocity = 0;
    ListSpeed = 0;
    ListSpeedPrev = 0;
    ListSettle = 0;
    g_bLongPressSent = FALSE;
    PressTick = 0;
    PressNowTick = 0;
    PressedButton = 0;
    PageTouchDown();
    g_bPenDown = TRUE;
    g_bDragging = FALSE;
    g_bLongPress = FALSE;
    TouchSamples.LatestTick = GetTickCount();
    TouchSamples.Previous = p;
    TouchSamples.Latest = p;
    TouchDownTick = GetTickCount();
    const DWORD state = HomeState.load();
    if (state == 0 || state == 2) g_bRedraw = TRUE;
    if (UiMode == UI_MODE_TEST_SOUND) sndPlaySoundW(nullptr, SND_ASYNC);
}

void OnTouchMove(WPARAM, POINT* point) {
    const POINT p = point != nullptr ? *point : g_ptTouch;
    TouchDelta = {p.x - TouchDownPoint.x, p.y - TouchDownPoint.y};
    const DWORD state = HomeState.load();
    if (state == 0 || state == 2) g_bRedraw = TRUE;
    if (UiMode.load() == UI_MODE_TONE) ToneTouchMove(p);
}

void OnTouchUp(WPARAM, POINT* point) {
    const POINT p = point != nullptr ? *point : g_ptTouch;
    NKDbgPrintfW(u"[Setting] WM_LBUTTONUP %d %d\r\n", static_cast<int>(g_ptTouch.x), static_cast<int>(g_ptTouch.y));
    const bool tone = UiMode.load() == UI_MODE_TONE;
    // On the tone page the preset strip must be at rest, however the finger moved.
    const bool press = tone ? (ListOffset == 0 && ListVelocity == 0) : !g_bDragging;
    if (press)
        PageTouchUp();
    else if (tone)
        ToneReleaseWhileMoving();  // a turned knob's level is not lost to a moving strip
    for (BOOL& k : KnobTracking) k = FALSE;
    g_bDragging = FALSE;
    g_bPenDown = FALSE;
    g_bLongPress = FALSE;
    if (tone) {
        TouchSamples.LastMoveTick = GetTickCount();
        TouchSamples.Latest.x = p.x;
        g_bRedraw = TRUE;  // the strip takes the release (fling, step, settle) on the next paint
    }
}
