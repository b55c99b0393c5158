// The main page's frame as far as it stands: the background and the page's title bar. The phone,
// device, phonebook, favourites and music panels paint over it.
#include "bt_link.h"
#include "bt_page.h"
#include "lumavex/lumavex.h"

namespace {

constexpr DWORD TITLE_BAR_ICON = 0;

DWORD HitButton(const RECT* rects, DWORD count, const POINT* p) {
    for (DWORD i = 0; i < count; ++i)
        if (p->x >= rects[i].left && p->x < rects[i].right && p->y >= rects[i].top && p->y < rects[i].bottom)
            return i + 1;
    return 0;
}

}  // namespace

void DrawBtMainPage(HDC) {
    WORD* buffer = DD_GetBufferAddr();
    if (buffer == nullptr) return;
    Bg_DrawUiObject(buffer, g_hBgImage);
    const SkinIcon& bar = g_S0Icon[TITLE_BAR_ICON];
    if (bar.Name[0] != 0) DD_DrawUiObject(buffer, 0, bar.Name, bar.x, bar.y, LUMAVEX_DRAW_ALPHA);
    DD_Show();
    PageDrawn = 1;
}

void OnTouchDown(WPARAM, POINT* point) {
    BtStateGuard lock(g_BtLock);
    PenDown = 1;
    PressedButton = static_cast<int>(HitButton(g_RectS0, S0_BUTTON1, point));
}

void OnTouchMove(WPARAM, POINT*) {}

void OnTouchUp(WPARAM, POINT*) {
    BtStateGuard lock(g_BtLock);
    PenDown = 0;
    BtStopTimer(BT_TIMER_LONG_PRESS);
    PressedButton = 0;
}
