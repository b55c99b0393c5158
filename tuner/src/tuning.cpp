#include "tuning.h"

namespace {

constexpr int FM_LOWEST = 8750;
constexpr int FM_REGION_NARROW = 4;  // the region whose FM band 3 reaches below 87.50 MHz

// The glide's unit: 9 kHz in the AM regions other than 1 and 2, else 10.
int GlideUnit(const RadioInput& in) { return !IsFmBand(in.Band) && in.Region != 1 && in.Region != 2 ? 9 : 10; }

int TruncDiv(int a, int b) { return a / b; }  // C++ division truncates toward zero

}  // namespace

BandLimits TuningLimits(const RadioInput& in) {
    const int f = static_cast<int>(in.Frequency);
    if (IsFmBand(in.Band)) {
        if (in.Band == 3 && f >= 6500 && f <= 7400) return {6500, 7400, 3, true};
        if (in.Region == 1) return {FM_LOWEST, 10790, 20, false};
        if (in.Region == 2) return {FM_LOWEST, 10800, 10, false};
        return {FM_LOWEST, 10800, 5, true};
    }
    if (in.Region == 1) return {530, 1720, 10, false};
    if (in.Region == 2) return {520, 1620, 10, false};
    return {522, 1620, 9, true};
}

void StartGlide(RadioTuning* t, const RadioInput& in) {
    const int f = static_cast<int>(in.Frequency);
    const int unit = GlideUnit(in);
    if (IsFmBand(in.Band)) {
        if (f - 500 > FM_LOWEST) {
            t->GlideFrequency = f - 500;
            t->GlideSteps = 50;
        } else if (f > FM_LOWEST) {
            t->GlideFrequency = FM_LOWEST;
            t->GlideSteps = TruncDiv(f - FM_LOWEST, 10);
        } else if (in.Region == FM_REGION_NARROW && in.Band == 3) {
            t->GlideFrequency = 7010;
            t->GlideSteps = TruncDiv(f - 7010, 10);
        } else {
            // At or below the band's start there is nothing to glide over.
            t->GlideFrequency = f;
            t->GlideSteps = 0;
        }
    } else {
        const int lowest = in.Region == 1 ? 530 : in.Region == 2 ? 520 : 522;
        const int start = f - (in.Region == 1 || in.Region == 2 ? 500 : 450);
        t->GlideFrequency = start > lowest ? start : lowest;
        t->GlideSteps = TruncDiv(f - t->GlideFrequency, unit);
    }
    // A start above the tuned frequency has no steps to run: the glide ends on its first paint.
    if (t->GlideSteps < 0) t->GlideSteps = 0;
    t->GlideDone = false;
    t->Shown = t->GlideFrequency;
}

bool StepGlide(RadioTuning* t, const RadioInput& in) {
    if (t->GlideDone) return false;
    const int f = static_cast<int>(in.Frequency);
    const int unit = GlideUnit(in);
    if (t->GlideSteps > 0) t->GlideSteps = t->GlideSteps * 4 / 5;
    const int k = t->GlideSteps * 8 / 10;
    t->GlideFrequency = f - unit * k;
    if (t->GlideSteps <= 0) t->GlideFrequency += unit;
    if (t->GlideFrequency > f) {
        t->GlideFrequency = t->Shown;
        t->GlideDone = true;
        t->GlideSteps = 0;
        return false;
    }
    t->Shown = t->GlideFrequency;
    if (IsFmBand(in.Band) && in.Region != FM_REGION_NARROW && t->Shown < FM_LOWEST) t->Shown = FM_LOWEST;
    return true;
}

bool DragStep(RadioTuning* t, const RadioInput& in, bool dragging, int touchX) {
    if (!dragging) {
        t->Delta = 0;
        t->HalfPixel = 0;
        return false;
    }
    t->Delta = t->Anchor - touchX;
    if (t->Delta == 0) return false;
    const BandLimits row = TuningLimits(in);
    int steps = 0;
    int unused = 0;
    if (row.HalfPixelSteps) {
        // Counted in half pixels, so that a 4.5-pixel step uses exactly what it covers.
        const int halves = 2 * t->Delta + t->HalfPixel;
        steps = halves / 9;
        const int left = halves - 9 * steps;
        unused = left / 2;
        t->HalfPixel = left - 2 * unused;
    } else {
        steps = t->Delta / 9;
        unused = t->Delta - 9 * steps;
    }
    int shown = t->Shown + steps * row.Step;
    if (shown < row.Lowest) shown = row.Lowest;
    if (shown > row.Highest) shown = row.Highest;
    t->Shown = shown;
    t->Anchor = touchX + unused;
    return true;
}
