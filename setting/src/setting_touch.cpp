// The three touch hooks and the common mechanism of every page's hit test: the pressed button,
// the same-button rule, and the idle word while the unit is muted.
#include "home_state.h"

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

namespace {

// The rectangle table of each page, for the pages whose own touch cases come later: their first
// two title-bar buttons already lead back, so a page is never a dead end.
struct PageRects {
    DWORD Mode;
    const RECT* Rects;
    DWORD Count;
};
const PageRects kPageRects[] = {
    {UI_MODE_SETTINGS, g_RectS2, RECTS_S2},     {UI_MODE_TONE, g_RectS3, RECTS_S3},
    {UI_MODE_VERSION, g_RectS2, RECTS_S2},      {UI_MODE_EXE_LIST, g_RectS2, RECTS_S2},
    {UI_MODE_SOUND_FIELD, g_RectS4, RECTS_S4},  {UI_MODE_SUBWOOFER, g_RectS4, RECTS_S4},
    {UI_MODE_LANGUAGE, g_RectS2, RECTS_S2},     {UI_MODE_SOUND_OPTION, g_RectS4, RECTS_S4},
    {UI_MODE_TEST_SOUND, g_RectS5, RECTS_S5},   {UI_MODE_GROUP_C5, g_RectS6, RECTS_S6},
    {UI_MODE_GROUP_C6, g_RectS7, RECTS_S7},     {UI_MODE_FACTORY, g_RectS2, RECTS_S2},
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
    if (id == 1) SendTableWord(CommonCodeTable, COMMON_HOME);
    else if (id == 2) SendTableWord(CommonCodeTable, COMMON_BACK);
}

}  // namespace

void PageTouchDown() {
    const DWORD mode = UiMode.load();
    if (mode < UI_MODE_HOME || mode > UI_MODE_FACTORY) return;
    if (mode == UI_MODE_HOME) {
        HomeTouchDown();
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
    const DWORD id = (mode >= UI_MODE_HOME && mode <= UI_MODE_FACTORY) ? ReleaseId(mode) : 0;
    if (id != PressedButton) {
        PressedButton = 0;
        return;
    }
    if (mode == UI_MODE_HOME) HomeTouchUp();
    else TitleBarAction(id);
    PressedButton = 0;
    m_Set_Betton = 0;
}

void OnTouchDown(WPARAM, POINT* point) {
    const POINT p = point != nullptr ? *point : g_ptTouch;
    TouchDownPoint = p;
    TouchDelta = {0, 0};
    DragOrigin = p;
    g_bLongPressSent = FALSE;
    PressTick = 0;
    PressNowTick = 0;
    PressedButton = 0;
    PageTouchDown();
    g_bPenDown = TRUE;
    g_bDragging = FALSE;
    g_bLongPress = FALSE;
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
}

void OnTouchUp(WPARAM, POINT*) {
    NKDbgPrintfW(u"[Setting] WM_LBUTTONUP %d %d\r\n", static_cast<int>(g_ptTouch.x), static_cast<int>(g_ptTouch.y));
    if (!g_bDragging) PageTouchUp();
    g_bDragging = FALSE;
    g_bPenDown = FALSE;
    g_bLongPress = FALSE;
}
