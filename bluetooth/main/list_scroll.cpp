// One step of the device and favourites lists' movement per paint: the rows follow the pen, glide
// on after a fling with a falling speed, stretch and spring back at the ends, and settle on a row.
#include <cmath>
#include <cstdlib>

#include "bt_link.h"
#include "main_state.h"

// How far the pen is from its touch-down point, in pixels, or 0 below the drag threshold. After
// release it repeats the offset that is left.
int ListDragDelta;

namespace {

constexpr int ROW = 80;
constexpr int DRAG_THRESHOLD = 20;
constexpr DWORD SWIPE_MS = 400;
constexpr int SWIPE_PX = 80;

// Speed is measured over pairs of calls: the first notes time and place, the second works out the
// speed from the difference.
bool SampleSecond;
DWORD SampleTick;
LONG SampleY;
DWORD SampleDt;
float LastSpeed;
float RefSpeed;

bool SameSign(float a, float b) { return (a >= 0 && b >= 0) || (a <= 0 && b <= 0); }

// The highlight moves with the rows, wrapping within the five visible rows.
void RowsDown() {
    --ListTopRow;
    if (ListHighlightSlot != 0 && ++ListHighlightSlot > 30) ListHighlightSlot = 26;
}
void RowsUp() {
    ++ListTopRow;
    // Upwards the highlight stops at 26, while RowsDown takes it from 30 back to 26. A highlight
    // of 0 stays 0 in both.
    if (ListHighlightSlot != 0 && --ListHighlightSlot < 26) ListHighlightSlot = 26;
}

void SampleSpeed(LONG y) {
    if (!SampleSecond) {
        SampleTick = GetTickCount();
        SampleY = y;
        SampleSecond = true;
        return;
    }
    SampleSecond = false;
    const DWORD dt = GetTickCount() - SampleTick;
    const LONG dy = y - SampleY;
    RefSpeed = LastSpeed;
    // Two samples within the same tick keep the earlier speed and interval, which avoids a
    // division by zero.
    if (dt > 0) {
        LastSpeed = static_cast<float>(static_cast<double>(dy) / dt);
        SampleDt = dt;
    }
    if (SameSign(LastSpeed, RefSpeed)) {
        float speed = 0;
        if (LastSpeed > 0)
            speed = std::max(LastSpeed, RefSpeed);
        else if (LastSpeed < 0)
            speed = std::min(LastSpeed, RefSpeed);
        // Velocity is in hundredths of a pixel per millisecond: 16 pixels in 20 ms give 80, and
        // Glide turns 80 over 20 ms back into 16 pixels. Of two samples in the same direction the
        // faster counts.
        ListVelocity = static_cast<int>(100 * speed);
    } else {
        ListVelocity = static_cast<int>(LastSpeed);
    }
}

void FollowPen(int top, int max, LONG y) {
    const int d = ListDragDelta;
    if (d == 0) return;
    // Beyond either end the rows follow at half the pen's distance, and Glide springs them back
    // after release.
    if ((d > 0 && top == 0) || (d < 0 && top == max)) {
        ListScrollOffset = d / 2;
        return;
    }
    ListScrollOffset = d % ROW;
    if (d >= ROW) {
        RowsDown();
        // The touch-down point moves along so that the row just passed is not counted again. With
        // d = 95 the offset is 15 and the new point lies 15 pixels above y; a negative d keeps its
        // sign in the remainder.
        g_ptTouchDown.y = y - d % ROW;
    } else if (d <= -ROW) {
        if (top < max) {
            RowsUp();
            g_ptTouchDown.y = y - d % ROW;
        } else {
            ListTopRow = max;
        }
    }
}

void Glide(int top, int max, LONG y, LONG y0) {
    ListDragActive = 0;
    int o = ListScrollOffset;
    int v = ListVelocity;
    const DWORD held = PenUpTick - PenDownTick;
    // A short, long-reaching stroke uses its average speed instead of the samples: 120 pixels in
    // 200 ms give v = 60, and the first step is again 120 pixels.
    if (held > 0 && held < SWIPE_MS && std::abs(y - y0) > SWIPE_PX) {
        SampleDt = held;
        v = static_cast<int>((y - y0) * 100.0 / held);
        // Makes the held time 0, so the stroke is applied on one paint only.
        PenUpTick = PenDownTick;
    }
    if (v > 0) {
        o += static_cast<int>(static_cast<DWORD>(v) * SampleDt / 100);
        if (top > 0) {
            v -= 50;
            if (o < ROW) {
                ListScrollOffset = o;
                ListVelocity = v < 0 ? 0 : v;
            } else {
                const int r = o % ROW;
                if (v > 0) {
                    RowsDown();
                    ListScrollOffset = r;
                    ListVelocity = v;
                } else {
                    ListVelocity = 0;
                    // The speed is used up: within 5 pixels of the next row the list snaps to it,
                    // otherwise it creeps on and the settling branches below finish the movement.
                    if (r >= 75) {
                        ListScrollOffset = 0;
                        RowsDown();
                    } else {
                        ListScrollOffset = r + 5;
                    }
                }
            }
        } else {
            ListScrollOffset = o;
            // Past the end the speed falls much faster than the 50 per paint used inside the list:
            // 400 becomes 50, then 0.
            const int next = static_cast<int>(v * 0.2 - 30);
            ListVelocity = next > 0 ? next : 0;
        }
    } else if (v < 0) {
        const int h = static_cast<int>(v * 0.01 * SampleDt);
        if (top < max) {
            v += 50;
            o += h;
            if (o > -ROW) {
                ListScrollOffset = o;
                ListVelocity = v > 0 ? 0 : v;
            } else {
                const int r = o % ROW;
                if (v < 0) {
                    RowsUp();
                    ListScrollOffset = r;
                    ListVelocity = v;
                } else {
                    ListVelocity = 0;
                    if (r + 5 >= 0) {
                        ListScrollOffset = 0;
                        RowsUp();
                    } else {
                        ListScrollOffset = r + 5;
                    }
                }
            }
        } else {
            ListScrollOffset = o + h;
            const int next = static_cast<int>(v * 0.2 + 30);
            ListVelocity = next < 0 ? next : 0;
        }
    } else if (top == 0 && o > 0) {
        // Springs back by 30 percent and 2 pixels per paint, so 40 becomes 26. The fixed 2 lets it
        // reach 0, where it is held.
        o = o - static_cast<int>(o * 0.3) - 2;
        ListScrollOffset = o > 0 ? o : 0;
    } else if (top == max && o < 0) {
        o = o - static_cast<int>(o * 0.3) + 2;
        ListScrollOffset = o < 0 ? o : 0;
    } else if (o > 0 && top > 0) {
        // At rest between two rows, the list goes on in its direction by 5 pixels per paint until
        // a full row is reached.
        o += 5;
        if (o >= ROW) {
            ListScrollOffset = 0;
            RowsDown();
        } else {
            ListScrollOffset = o;
        }
    } else if (o < 0 && top < max) {
        o -= 5;
        if (o <= -ROW) {
            ListScrollOffset = 0;
            RowsUp();
        } else {
            ListScrollOffset = o;
        }
    }
    ListDragDelta = ListScrollOffset;
    // Asks for another paint while an offset is left, since each paint makes only one step.
    if (ListDragDelta != 0) RedrawRequest = 1;
}

}  // namespace

void ScrollBtList(int lastIndex) {
    const LONG y = g_ptTouch.y;
    // The last possible top row: a last index of 9 gives 5, and lists of up to five entries give
    // 0.
    const int max = lastIndex - 4 > 0 ? lastIndex - 4 : 0;
    const int top = ListTopRow;
    if (ListDragActive == 1 && PenDown == 1) {
        const LONG d = y - g_ptTouchDown.y;
        // Less than 20 pixels counts as a tap, so the rows stay still under the pen.
        if (std::abs(d) < DRAG_THRESHOLD) {
            ListDragDelta = 0;
            ListScrollOffset = 0;
        } else {
            ListDragDelta = static_cast<int>(d);
            SampleSpeed(y);
        }
    }
    if (PenDown == 1) {
        FollowPen(top, max, y);
        return;
    }
    if (ListScrollOffset == 0 && ListVelocity == 0) return;
    Glide(top, max, y, g_ptTouchDown.y);
}

// Clears the pen distance and the speed samples only; top row, offset and velocity keep their
// values.
void ResetListScroll() {
    ListDragDelta = 0;
    SampleSecond = false;
    SampleTick = 0;
    SampleY = 0;
    SampleDt = 0;
    LastSpeed = RefSpeed = 0;
}
