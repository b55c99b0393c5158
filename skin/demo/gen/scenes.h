// The demonstration: the unit's screens (radio, media, phone, settings) one after the other, each
// held for a while with something moving on it, then slid or faded into the next.
#pragma once

#include "canvas.h"

namespace demoskin {

constexpr int kFrameCount = 343;

// Frame n (0..342) of the animation.
Canvas DrawDemoFrame(int n);

}  // namespace demoskin
