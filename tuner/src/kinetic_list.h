// The kinetic list of the side menu and the radio list view: rows follow the finger once it moved
// 20 pixels (or after six paints), stretch at the ends, fling on a quick release, slow down and
// spring back. One paint is one step.
#pragma once

#include "radio_screen.h"

struct KineticInput {
    bool FingerDown;
    int TouchY;
    DWORD Now;       // tick count of this paint
    DWORD DownTick;  // tick count of the touch-down
};
// One paint of list `k` (rows 1..last) with the scroll record `s`. `downY` is the touch-down y,
// moved as rows pass so the finger keeps its grip; `upTick` the touch-up tick, set to the
// touch-down tick once a fling started. True while the list is out of its rest position.
bool KineticStep(KineticList* k, ListScrollState* s, int last, const KineticInput& in, int* downY, DWORD* upTick);
