// The three touch hooks: the touch record the screens read, the long press after 1000 ms, the
// playback keys' hold repeat, the progress-bar drag, the playback swipe and the browser samples.
#include "receive/mirelo.h"
#include "tuner_state.h"

// A touch runs through shared globals: the down hook records the point and start times, the move
// hook measures against them, and the up hook hands over to the page handlers by UI mode, then
// clears the long-press state. No timer is involved, so a long press or key hold is noticed only
// when a move arrives after its time has passed. Commands leave through WriteMcu.
POINT TouchDownPoint;
POINT DragPoint;
std::atomic<DWORD> TouchDown;
DWORD LongPressArmed;
DWORD LongPressFired;
DWORD PressStartTime, TouchDownTime, TouchUpTime, LongPressTime;
std::atomic<DWORD> LastTouchTick;
POINT BrowserSamples[2];
DWORD SampleStartTick, SampleNowTick;
int BrowserScroll, BrowserScrollAtRelease;

namespace {

constexpr DWORD LONG_PRESS_MS = 1000;
constexpr DWORD HOLD_REPEAT_MS = 800;
constexpr DWORD HOLD_REPEAT_LONG_MS = 1000;
constexpr DWORD SAMPLE_MS = 150;
constexpr int SWIPE_PIXELS = 100;

// Clearing HoldArmed keeps OnTouchMove from entering HoldRepeat again, so one hold sends one word
// until HoldArmed is set anew.
void FireRepeat(BYTE code) {
    WriteMcuWord(0x40, code);
    HoldStart = 0;
    HoldArmed = 0;
    ActionButton = 0;
}

// Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000300 is
// 1024 ms. A time equal to the limit does not count yet.
bool Held(DWORD ms) { return GetTickCount() - HoldStart > ms; }

void HoldRepeat(POINT p) {
    if (MediaByte(0x41) == 1) {
        const bool onKeys = PointInTouchRect(g_PlaybackRects[18], p) || PointInTouchRect(g_PlaybackRects[19], p) ||
                            PointInTouchRect(g_PlaybackRects[20], p);
        if (onKeys && (ActionButton == 71 || ActionButton == 73) && Held(HOLD_REPEAT_LONG_MS)) {
            FireRepeat(ActionButton == 71 ? 0x05 : 0x04);
            return;
        }
    } else if (((PointInTouchRect(g_PlaybackRects[11], p) && ActionButton == 12) ||
                (PointInTouchRect(g_PlaybackRects[13], p) && ActionButton == 14)) &&
               Held(HOLD_REPEAT_MS)) {
        FireRepeat(ActionButton == 12 ? 0x05 : 0x04);
        return;
    }
    // Reached when no key above fired. A zero HoldStart must be ruled out, since Held would then
    // compare the whole tick count with the limit.
    if (GetIPODAudioBook() != 0 && MediaByte(0x40) == 4 && (ActionButton == 23 || ActionButton == 25) &&
        HoldStart != 0) {
        if (PointInTouchRect({429, 400, 501, 480}, p) && Held(HOLD_REPEAT_LONG_MS))
            FireRepeat(0x05);
        else if (PointInTouchRect({695, 400, 767, 480}, p) && Held(HOLD_REPEAT_LONG_MS))
            FireRepeat(0x04);
    }
}

}  // namespace

void OnTouchDown(WPARAM, POINT* point) {
    const POINT p = point != nullptr ? *point : g_ptTouch;
    TouchDownPoint = DragPoint = p;
    TapZoneTouch = 0;
    RedrawRequest = 1;
    LastTouchTick = GetTickCount();
    PageTouchDown();
    LongPressArmed = 1;
    LongPressFired = 0;
    TouchDown = 1;
    TouchDownTime = GetTickCount();
    PressStartTime = GetTickCount();
    if (UiMode.load() == UI_MODE_BROWSER) {
        BrowserSamples[0] = BrowserSamples[1] = p;
        SampleStartTick = PressStartTime;
    }
}

void OnTouchMove(WPARAM, POINT* point) {
    const POINT p = point != nullptr ? *point : g_ptTouch;
    RedrawRequest = 1;  // drags, the seek knob and the lists follow the finger
    if (LongPressArmed == 1) {
        const DWORD now = GetTickCount();
        LastTouchTick = now;
        // Clearing LongPressArmed lets this happen once per touch. On the radio screen the release
        // handler runs while the finger is still down, and runs again at the real release.
        if (now - PressStartTime > LONG_PRESS_MS) {
            LongPressArmed = 0;
            LongPressFired = 1;
            LongPressTime = now;
            if (UiMode.load() == UI_MODE_RADIO) RadioTouchUp(g_ptTouch.x, g_ptTouch.y);
        }
    }
    if (UiMode.load() == UI_MODE_PLAYBACK && HoldArmed == 1) HoldRepeat(p);
    if (SeekDrag == 1) {
        // Clamped before the cast, since a negative offset would become a huge DWORD. With the
        // icon at x 100, a finger at 80 gives 0 and one at 600 gives 453.
        const int pos = p.x - g_S2Icon[9].x;
        SeekPos = static_cast<DWORD>(pos < 0 ? 0 : pos > 453 ? 453 : pos);
    }
    if (SwipeActive == 1) SwipeDx = p.x - SwipeStartX;
    if (UiMode.load() == UI_MODE_BROWSER && BrowserDragActive == 1 && TouchDown.load() == 1) {
        const DWORD now = GetTickCount();
        if (now > SampleStartTick) {
            SampleNowTick = now;
            // Touching at y 300, then moving to 340 after 150 ms and 400 after 320 ms, leaves the
            // samples at 340 and 400.
            if (now - SampleStartTick >= SAMPLE_MS) {
                SampleStartTick = now;
                BrowserSamples[0].y = BrowserSamples[1].y;
                BrowserSamples[1].y = p.y;
            }
        }
    }
}

void OnTouchUp(WPARAM, POINT* point) {
    const POINT p = point != nullptr ? *point : g_ptTouch;
    TouchDown = 0;
    RedrawRequest = 1;  // the pressed image goes, and the radio's tune word goes out at the paint
    switch (UiMode.load()) {
        case UI_MODE_RADIO:
            if (GestureTouch == 0) PageTouchUp();
            RadioTouchUp(p.x, p.y);
            break;
        case UI_MODE_BROWSER:
            if (ListScroll.Offset == 0) PageTouchUp();
            break;
        case UI_MODE_PLAYBACK:
            if (SwipeActive == 1) {
                SwipeDx = p.x - SwipeStartX;
                // Chosen before PageTouchUp below, so the swipe's number is already in
                // ActionButton: -120 gives 98, 120 gives 97, while 40 cancels the swipe and leaves
                // ActionButton alone.
                if (SwipeDx < -SWIPE_PIXELS)
                    ActionButton = 98;
                else if (SwipeDx > SWIPE_PIXELS)
                    ActionButton = 97;
                if (SwipeDx > -SWIPE_PIXELS && SwipeDx < SWIPE_PIXELS) {
                    SwipeDx = 0;
                    SwipeActive = 0;
                }
            }
            PageTouchUp();
            HoldArmed = 0;
            break;
        default: PageTouchUp(); break;
    }
    // Cleared after the switch so that the handlers above can still read LongPressFired.
    LongPressArmed = 0;
    LongPressFired = 0;
    TouchUpTime = GetTickCount();
    if (UiMode.load() == UI_MODE_BROWSER) {
        SampleNowTick = GetTickCount();
        BrowserSamples[1].y = p.y;
        BrowserScrollAtRelease = BrowserScroll;
    }
}

void WriteMcu(const BYTE* bytes, DWORD count) {
    // Without a port handle the command is dropped and callers are not told; FireRepeat disarms
    // the hold either way.
    if (g_hIrcom == INVALID_HANDLE_VALUE || g_hIrcom == nullptr) return;
    DWORD written = 0;
    WriteFile(g_hIrcom, bytes, count, &written, nullptr);
}
