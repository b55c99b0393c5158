// Touch rectangles over a layout's BUTTON1 records: each button takes the size of its image in
// the packs, and a program's title-bar buttons are 80-pixel squares along the top edge.
#pragma once

#include "framework/skin_parser.h"
#include "platform/win.h"

// One rectangle per record {x, y, x + width, y + height}; the record's width and height become its
// image's. The number of named records whose image the packs do not hold (yet).
DWORD TouchRectsFromButtons(SkinIcon* buttons, RECT* rects, DWORD count);
// The first `count` rectangles as 80-pixel squares at the top edge, spaced as the records are
// (the first one at x 0).
void TopEdgeTouchRects(const SkinIcon* buttons, RECT* rects, DWORD count);
