/*
 * Turns touch input into a first row and a pixel offset, one step for each call of KineticStep.
 * With the finger down, Sample measures the speed and Follow ties the rows to the grip. With it
 * up, a quick release may set a new velocity, and the sign of the velocity then picks MoveDown,
 * MoveUp or, at zero, Settle. Velocity is in hundredths of a pixel per millisecond and is
 * multiplied by Elapsed, the length of the last sample or fling, not the time between paints. All
 * state lives in the caller's records, which must persist between calls.
 */
#include "kinetic_list.h"

#include <cstdlib>

namespace {

constexpr int ROW = 80;
constexpr int STRETCH = 160;
constexpr DWORD HOLD_FREE = 8;
constexpr DWORD FLING_MS = 400;

// Works in pairs of calls: the first notes time and position, the second computes the speed
// between them.
void Sample(KineticList* k, const KineticInput& in) {
    if (!k->SampleStarted) {
        k->SampleStart = in.Now;
        k->SampleY = in.TouchY;
        k->SampleStarted = true;
        return;
    }
    k->SampleStarted = false;
    k->PreviousSpeed = k->Speed;
    const int dy = in.TouchY - k->SampleY;
    const DWORD dt = in.Now - k->SampleStart;
    // Two calls within one tick keep the former speed and so avoid a division by zero.
    if (dt != 0) {
        k->Speed = static_cast<float>(dy) / static_cast<float>(dt);
        k->Elapsed = dt;
    }
    const bool same = (k->Speed >= 0 && k->PreviousSpeed >= 0) || (k->Speed <= 0 && k->PreviousSpeed <= 0);
    if (same) {
        // The faster of two samples in one direction counts, so slowing just before the lift does
        // not kill the motion: 0.75 then 0.5 pixels per millisecond gives 75.
        const float larger = std::abs(k->Speed) >= std::abs(k->PreviousSpeed) ? k->Speed : k->PreviousSpeed;
        k->Velocity = static_cast<int>(larger * 100);
    } else {
        k->Velocity = static_cast<int>(k->Speed);
    }
}

void Follow(KineticList* k, ListScrollState* s, int last, const KineticInput& in, int* downY) {
    const int d = k->DragDelta;
    if (d == 0) return;
    if ((d > 0 && k->FirstRow == 1) || (d < 0 && k->FirstRow == last)) {
        s->Offset = d / 2;
        return;
    }
    // A drag of 100 from row 3 leaves offset 20 and row 2, and the grip moves by 80. The next
    // paint then finds a delta of 20, the same picture.
    s->Offset = s->HoldCount < 6 ? 0 : d % ROW;
    // A row passed: the grip moves on by that row, so a long drag keeps its other rows for the
    // next paints (one row per paint) instead of losing them.
    if (d >= ROW && k->FirstRow > 1) {
        --k->FirstRow;
        *downY += ROW;
    } else if (d <= -ROW && k->FirstRow < last) {
        ++k->FirstRow;
        *downY -= ROW;
    } else if (d >= ROW || d <= -ROW) {
        *downY = in.TouchY - s->Offset;
    }
}

void MoveDown(KineticList* k, ListScrollState* s) {  // Velocity > 0: rows come back toward row 1
    // Velocity 50 over 40 ms moves 20 pixels. The wide product keeps a fast fling from
    // overflowing.
    s->Offset += static_cast<int>(static_cast<long long>(k->Velocity) * k->Elapsed / 100);
    if (k->FirstRow > 1) {
        k->Velocity -= 5;
        if (k->Velocity <= 0) {
            k->Velocity = 0;
            s->Offset += 5;
            if (s->Offset >= ROW) {
                --k->FirstRow;
                s->Offset = 0;
            }
        } else if (s->Offset >= ROW) {
            s->Offset %= ROW;
            --k->FirstRow;
        }
        return;
    }
    // At row 1 the speed collapses, 100 going to 17 and then 0, after which Settle pulls the
    // stretch back.
    k->Velocity = static_cast<int>(k->Velocity * 0.2 - 3.0);
    if (s->Offset > STRETCH) {
        s->Offset = STRETCH;
        k->Velocity = 0;
        k->EndBounce = 0;
    }
    if (k->Velocity <= 0) {
        k->Velocity = 0;
        k->EndBounce = 0;
    }
}

void MoveUp(KineticList* k, ListScrollState* s, int last) {  // Velocity < 0: rows move on
    s->Offset += static_cast<int>(k->Velocity * 0.01 * static_cast<double>(k->Elapsed));
    if (k->FirstRow < last) {
        k->Velocity += 5;
        if (k->Velocity >= 0) {
            k->Velocity = 0;
            s->Offset += 5;
            if (s->Offset >= 0) {
                s->Offset = 0;
                ++k->FirstRow;
            }
        } else if (s->Offset <= -ROW) {
            // The remainder keeps its sign, so -90 becomes -10 and one row passes.
            s->Offset %= ROW;
            ++k->FirstRow;
        }
        return;
    }
    k->Velocity = static_cast<int>(k->Velocity * 0.2 + 3.0);
    if (s->Offset < -STRETCH) {
        s->Offset = -STRETCH;
        // The positive velocity sends the next paint into MoveDown, which starts the way back from
        // the stretch.
        k->Velocity = 30;
        k->EndBounce = 1;
    } else if (k->Velocity >= 0) {
        k->Velocity = 0;
        k->EndBounce = 0;
    }
}

void Settle(KineticList* k, ListScrollState* s, int last) {
    int& o = s->Offset;
    if (k->FirstRow == 1 && o > 0) {
        // A stretch of 160 shrinks to 110, 75, 51 and so on. The constant 2 is what brings it to
        // 0, since 30 percent of 3 or less truncates to nothing.
        o = o - static_cast<int>(o * 0.3) - 2;
        if (o < 0) o = 0;
    } else if (k->FirstRow == last && o < 0) {
        o = o - static_cast<int>(o * 0.3) + 2;
        if (o > 0) o = 0;
    } else if (o != 0 && k->EndBounce == 1) {
        k->EndBounce = 0;
        o = 0;
    } else if (o > 0) {
        // Between two rows the list creeps on by 5 pixels a paint in its direction until the next
        // row is in place.
        o += 5;
        if (o >= ROW) {
            --k->FirstRow;
            o = 0;
        }
    } else if (o < 0) {
        o -= 5;
        if (o <= -ROW) {
            ++k->FirstRow;
            o = 0;
        }
    }
}

}  // namespace

bool KineticStep(KineticList* k, ListScrollState* s, int last, const KineticInput& in, int* downY, DWORD* upTick) {
    // An empty list is treated as one row, so the closing clamp always has a valid range.
    if (last < 1) last = 1;
    if (s->DragActive == 1 && in.FingerDown) {
        k->DragDelta = in.TouchY - *downY;
        Sample(k, in);
    }
    if (!in.FingerDown) {
        s->DragActive = 0;
        s->HoldCount = HOLD_FREE;
    } else if (std::abs(k->DragDelta) >= 20) {
        s->HoldCount = HOLD_FREE;
    } else if (s->HoldCount < HOLD_FREE) {
        ++s->HoldCount;
        if (s->HoldCount > 6) s->HoldCount = HOLD_FREE;
    }
    // Until the hold count is free, a touch stops a moving list and Follow finds a delta of 0.
    if (s->HoldCount < HOLD_FREE) {
        k->DragDelta = 0;
        k->Velocity = 0;
    }
    if (in.FingerDown) {
        if (s->DragActive == 1) Follow(k, s, last, in, downY);
    } else {
        // Equal ticks give 0 and no fling. A travel of 200 in 100 ms gives velocity 200, which
        // moves 200 pixels in the first step.
        const DWORD held = *upTick - in.DownTick;
        const int travel = in.TouchY - *downY;
        // A quick release that travelled more than a row flings the list, once.
        if (held > 0 && held < FLING_MS && std::abs(travel) > ROW) {
            k->Velocity = static_cast<int>(travel * 100.0 / held);
            k->Elapsed = held;
            *upTick = in.DownTick;
        }
        if (k->Velocity > 0)
            MoveDown(k, s);
        else if (k->Velocity < 0)
            MoveUp(k, s, last);
        else
            Settle(k, s, last);
        k->DragDelta = s->Offset;
    }
    if (k->FirstRow < 1) k->FirstRow = 1;
    if (k->FirstRow > last) k->FirstRow = last;
    return s->Offset != 0 || k->Velocity != 0;
}
