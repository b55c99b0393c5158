/*
 * Fills touch rectangles from buttons, either at their image sizes or as 80 by 80 squares along
 * the top edge.
 */
#include "framework/touch_rects.h"

#include "lumavex/lumavex.h"

DWORD TouchRectsFromButtons(SkinIcon* buttons, RECT* rects, DWORD count) {
    DWORD missing = 0;
    for (DWORD i = 0; i < count; ++i) {
        SkinIcon& b = buttons[i];
        int w = 0, h = 0;
        // An unnamed button gets an empty rectangle and is not counted.
        if (b.Name[0] != 0 && !Mem_GetUiObjectInfo(b.Name, &w, &h, 0)) ++missing;
        b.width = w;
        b.height = h;
        rects[i] = {b.x, b.y, b.x + w, b.y + h};
    }
    return missing;
}

void TopEdgeTouchRects(const SkinIcon* buttons, RECT* rects, DWORD count) {
    if (count == 0) return;
    // Buttons at x 100 and 190 get lefts 0 and 90.
    const int x0 = buttons[0].x;
    for (DWORD i = 0; i < count; ++i) {
        const int left = buttons[i].x - x0;
        rects[i] = {left, 0, left + 80, 80};
    }
}
