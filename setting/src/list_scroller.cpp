// One step of the kinetic list: speed sample, hold at touch-down, drag by rows or rubber band,
// fling with decay, and the spring back to the rest position.
#include "list_scroller.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "setting_state.h"

int ListDragDelta;
int ListVelocity;
DWORD ListStepMs = LIST_STEP_MS_AT_ENTRY;
BYTE ListSettle;
BOOL g_bSpeedSample;
DWORD SpeedSampleTick;
int SpeedSampleY;
DWORD SpeedEndTick;
int SpeedSampleDy;
float ListSpeed;
float ListSpeedPrev;

int ListOffset;
DWORD ListTop = 1;
DWORD ListCount;
BYTE g_bListDrag;
BYTE MenuGroup = 1;

namespace {

constexpr int HOLD_PIXELS = 20;
constexpr BYTE SETTLE_FREE = 8;
constexpr int FLING_DECAY = 50;
constexpr int SETTLE_STEP = 5;

// The faster of the last two samples when they agree in direction, in pixels per second.
int FlingSpeed(float s, float p) {
    if (s >= 0 && p >= 0) return static_cast<int>(s > p ? s * 1000.0f : p * 1000.0f);
    if (s <= 0 && p <= 0) return static_cast<int>(s < p ? s * 1000.0f : p * 1000.0f);
    return static_cast<int>(s);
}

bool RowsMayStep(ScrollList list) {
    if (list == SCROLL_FREE) return true;
    return MenuGroup == 1 || MenuGroup == 2;
}

// An upward drag at the bottom end pulls the list instead of stepping it.
bool AtBottomEnd(ScrollList list, int top, int count, int topMax) {
    if (list == SCROLL_SETTINGS) return top == topMax || top == count;
    if (list == SCROLL_EXE_LIST) return top == topMax || count < 5;
    return top == topMax;
}

// A row step made while dragging restarts the delta from the finger, less what the finger has
// travelled beyond the row: the rows keep following the finger without a jump, and the next paint
// (which may come before the next move) does not step again on the same travel.
void KeepDragRemainder(int remainder) {
    TouchDownPoint.y = g_ptTouch.y - remainder;
    TouchDelta.y = remainder;
    ListDragDelta = remainder;
}

void Drag(ScrollList list, int& offset, int& top, int count, int topMax) {
    const int d = ListDragDelta;
    if (d == 0) return;
    if ((d > 0 && top == 1) || !RowsMayStep(list) || (d < 0 && AtBottomEnd(list, top, count, topMax))) {
        offset = d / 2;
        return;
    }
    const int q = d / LIST_ROW_HEIGHT;
    offset = d - LIST_ROW_HEIGHT * q;
    if (q > 0) {
        if (top > 1) {
            --top;
            KeepDragRemainder(d - LIST_ROW_HEIGHT);
        } else {
            top = 1;
        }
    } else if (q < 0) {
        if (list == SCROLL_EXE_LIST && (top >= count || count <= 5)) {
            top = 1;
        } else if (top >= count) {
            top = count;
        } else if (top < topMax) {
            ++top;
            KeepDragRemainder(d + LIST_ROW_HEIGHT);
        } else if (top > 5) {
            top = topMax;
        }
    }
}

// A row crossed by the fling's last step counts as crossed; what is left of the row springs back
// at rest.
void Fling(int& offset, int& top, int count, int topMax) {
    int& v = ListVelocity;
    if (v > 0) {
        offset += static_cast<int>((static_cast<std::uint64_t>(ListStepMs) * static_cast<std::uint64_t>(v)) / 1000u);
        if (top <= 1) {
            v = static_cast<int>(std::trunc(v * 0.2 - 30.0));
            if (v <= 0) v = 0;
        } else {
            v -= FLING_DECAY;
            if (offset >= LIST_ROW_HEIGHT) {
                offset -= LIST_ROW_HEIGHT * (offset / LIST_ROW_HEIGHT);
                --top;
            }
            if (v < 0) v = 0;
        }
    } else {
        offset += static_cast<int>(std::trunc(v * 0.001 * static_cast<double>(ListStepMs)));
        if (top >= topMax) {
            v = static_cast<int>(std::trunc(v * 0.2 + 30.0));
            if (v >= 0) v = 0;
        } else {
            v += FLING_DECAY;
            if (offset <= -LIST_ROW_HEIGHT) {
                offset -= LIST_ROW_HEIGHT * (offset / LIST_ROW_HEIGHT);
                if (top < count) ++top;
            }
            if (v > 0) v = 0;
        }
    }
    ListDragDelta = offset;
}

void Rest(int& offset, int top, int topMax) {
    int& d = ListDragDelta;
    if (top == 1 && offset > 0) {
        offset = offset - static_cast<int>(offset * 0.1) - 2;
        if (offset <= 0) offset = d = 0;
    } else if (top >= topMax && offset < 0) {
        offset = offset - static_cast<int>(offset * 0.1) + 2;
        if (offset >= 0) offset = d = 0;
    } else if (offset > 0 && top >= 2) {
        offset -= SETTLE_STEP;
        if (offset <= 0) offset = d = 0;
    } else if (offset < 0 && top < topMax) {
        offset += SETTLE_STEP;
        if (offset >= 0) offset = d = 0;
    } else {
        d = offset;
    }
}

}  // namespace

void KineticScrollStep(ScrollList list, int& offset, DWORD& topRef, DWORD countRef, BYTE& drag, DWORD now) {
    int top = static_cast<int>(topRef);
    const int count = static_cast<int>(countRef);
    const int topMax = count - 4;

    if (drag) {
        ListDragDelta = TouchDelta.y;
        if (!g_bSpeedSample) {
            SpeedSampleTick = now;
            SpeedSampleY = g_ptTouch.y;
            g_bSpeedSample = TRUE;
        } else {
            SpeedSampleDy = g_ptTouch.y - SpeedSampleY;
            SpeedEndTick = now;
            ListSpeedPrev = ListSpeed;
            const DWORD span = now - SpeedSampleTick;
            if (span > 0) {
                ListSpeed = static_cast<float>(static_cast<double>(SpeedSampleDy) / static_cast<double>(span));
                ListStepMs = span;
            }
            g_bSpeedSample = FALSE;
            ListVelocity = FlingSpeed(ListSpeed, ListSpeedPrev);
        }
    }
    if (!g_bPenDown) {
        drag = 0;
        g_bSpeedSample = FALSE;
        ListSettle = SETTLE_FREE;
    }
    if (std::abs(ListDragDelta) < HOLD_PIXELS) {
        if (ListSettle < SETTLE_FREE) ++ListSettle;
        if (ListSettle > 6) ListSettle = SETTLE_FREE;
    } else {
        ListSettle = SETTLE_FREE;
    }
    if (ListSettle < 7) {
        ListDragDelta = 0;
        ListVelocity = 0;
    }

    if (g_bPenDown)
        Drag(list, offset, top, count, topMax);
    else if (ListVelocity != 0)
        Fling(offset, top, count, topMax);
    else
        Rest(offset, top, topMax);
    topRef = static_cast<DWORD>(top);
}

void ResetListGesture() {
    ListOffset = 0;
    ListDragDelta = 0;
    ListSettle = 0;
    g_bListDrag = 0;
    g_bSpeedSample = FALSE;
    SpeedSampleTick = 0;
    SpeedEndTick = 0;
    ListVelocity = 0;
    ListStepMs = LIST_STEP_MS_AT_ENTRY;
}
