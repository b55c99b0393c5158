// The radio's tuning maths: the band limits and steps of each band and region, the glide of the
// shown frequency up to the tuned one, and the conversion of a drag of the scale into steps. Pure
// functions over the state they are given; the radio screen runs them once per paint.
#pragma once

#include "platform/win_types.h"

// What the last radio record said. FM bands are 1..3 (and 0), AM bands 4 and above; frequencies
// are in 10 kHz (FM) or kHz (AM).
struct RadioInput {
    BYTE Band;
    BYTE Region;
    DWORD Frequency;
};
constexpr bool IsFmBand(BYTE band) { return band < 4; }

struct BandLimits {
    int Lowest;
    int Highest;
    int Step;             // in the band's unit
    bool HalfPixelSteps;  // a step is 4.5 pixels of drag; otherwise 9
};
// The row for the band and region; FM band 3 between 6500 and 7400 (by the tuned frequency) is
// the 30 kHz row.
BandLimits TuningLimits(const RadioInput& in);

struct RadioTuning {
    int Shown;  // the frequency the screen shows and the drag changes
    int GlideFrequency;
    int GlideSteps;
    bool GlideDone;
    int Anchor;     // x the drag is measured from
    int Delta;      // pixels of the drag not yet turned into steps (anchor minus finger)
    int HalfPixel;  // half a pixel left over by a 4.5-pixel step: -1, 0 or 1
};

// The glide's start when the screen is built: the shown frequency starts below the tuned one.
void StartGlide(RadioTuning* t, const RadioInput& in);
// One paint of the glide; true while it still runs.
bool StepGlide(RadioTuning* t, const RadioInput& in);
// One paint of the drag with the finger at `touchX`; true when the finger is off the anchor (a
// redraw is due). The pixels no step used stay in the anchor, so a still finger never
// moves the frequency.
bool DragStep(RadioTuning* t, const RadioInput& in, bool dragging, int touchX);

// The radio record's band, region and frequency as the message thread kept them.
RadioInput CurrentRadio();
