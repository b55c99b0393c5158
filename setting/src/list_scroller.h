// The kinetic scroller every list of the Setting pages shares: five rows of 80 pixels that follow
// the finger row by row, run on after a fling and spring back from a pull past either end. A page's
// painter runs one step per paint; there are no timers.
#pragma once

#include "platform/win_types.h"

constexpr int LIST_ROW_HEIGHT = 80;
constexpr DWORD LIST_STEP_MS_AT_ENTRY = 43;

// The list's rules that differ from list to list.
enum ScrollList : BYTE {
    SCROLL_SETTINGS,  // general settings items: rows step only in groups 1 and 2
    SCROLL_EXE_LIST,  // the card's programs
    SCROLL_FREE,      // factory option list and its pop-ups: rows always step
};

// Gesture values shared by all lists (UI thread only).
extern int ListDragDelta;
extern int ListVelocity;
extern DWORD ListStepMs;
extern BYTE ListSettle;
extern BOOL g_bSpeedSample;
extern DWORD SpeedSampleTick;
extern int SpeedSampleY;
extern DWORD SpeedEndTick;
extern int SpeedSampleDy;
extern float ListSpeed;
extern float ListSpeedPrev;

// The lists that run on ListOffset (the settings items, the card's programs, the factory options).
extern int ListOffset;
extern DWORD ListTop;
extern DWORD ListCount;
extern BYTE g_bListDrag;
extern BYTE MenuGroup;  // the general settings page's group, 1..4

// One step for a list: offset, top row's item (from 1), item count and drag flag. Reads the finger
// through g_bPenDown, g_ptTouch and TouchDelta, and moves TouchDownPoint at a row step; `now` is
// the tick the speed sample is timed with.
void KineticScrollStep(ScrollList list, int& offset, DWORD& top, DWORD count, BYTE& drag, DWORD now);

// Start values of the gesture at a page's entry.
void ResetListGesture();
