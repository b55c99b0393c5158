// The release actions the Tuner has so far: the radio screen's home button and the radio's tap
// zones and swipes. The other buttons' actions come with their screens.
#include <cstdlib>

#include "tuner_state.h"

namespace {

DWORD RadioReleaseId(POINT p) {
    for (DWORD k = 0; k < 4; ++k)
        if (PointInTouchRect(g_RadioRects[k], p)) return k + 1;
    return 0;
}

}  // namespace

void PageTouchUp() {
    if (UiMode.load() != UI_MODE_RADIO) return;
    const DWORD id = RadioReleaseId(g_ptTouch);
    if (id == 0 || id != ActionButton) return;
    if (id == 1) WriteMcuWord(0x08, 0x02);
    ActionButton = 0;
}

void RadioTouchUp(int x, int y) {
    const int dx = x - TouchDownPoint.x;
    if (y >= 183 && y <= 332 && std::abs(dx) >= 151) {
        WriteMcuWord(0x02, dx > 0 ? 0x0D : 0x0E);
        return;
    }
    if (TapZoneTouch == 0 || std::abs(dx) >= 60 || y < 247 || y > 387) return;
    if (x >= 100 && x <= 208) WriteMcuWord(0x02, 0x01);
    else if (x >= 707 && x <= 800) WriteMcuWord(0x02, 0x02);
}
