// The animation's timing: the pause after each frame, and the three loop-backs of every pass.
#include "demo.h"

// Steps the animation one frame at a time. DemoAdvanceFrame works from its arguments alone and
// returns the next frame, the stage and the pause; the paint step stores the first two in these
// counters before it sleeps. DemoFrameName turns a frame number into the picture name held in the
// layout's records.
std::atomic<int> g_nDemoFrame{0};
std::atomic<int> g_nDemoLoopStage{0};
std::atomic<int> g_bFirstPause{0};

namespace {

// By the number of the next frame.
const BYTE kLongPauseBefore[] = {5,   16,  25,  32,  84,  99,  105, 120, 121, 127, 147,
                                 148, 153, 159, 166, 173, 182, 192, 224, 237, 248};
// Numbers above 255 do not fit the BYTE table.
const WORD kLongPauseBeforeHigh[] = {292, 315, 338};
const BYTE kShortPauseBefore[] = {2,   7,   17,  33,  53,  79,  80,  85,  100, 106,
                                  154, 160, 183, 197, 198, 202, 217, 218, 229, 249};

// Next frame at which a loop-back runs, the stage it needs, and where it goes.
struct DemoLoopBack {
    int At;
    int Stage;
    int Back;
};
// Each stretch plays twice: after frame 140 at stage 0 the walk returns to 129 with stage 1, so
// the second arrival at 141 goes straight on.
const DemoLoopBack kLoopBacks[] = {{141, 0, 129}, {212, 1, 207}, {275, 2, 250}};

template <typename T, std::size_t N>
bool Holds(const T (&table)[N], int value) {
    for (T v : table)
        if (static_cast<int>(v) == value) return true;
    return false;
}

}  // namespace

DemoFrameStep DemoAdvanceFrame(int shown, int stage, bool firstPause) {
    DemoFrameStep s = {shown + 1, stage, 0, false};
    if (s.Next == 1) {
        s.PauseMs = firstPause ? DEMO_FIRST_PAUSE_MS : DEMO_LONG_PAUSE_MS;
        s.FirstPauseUsed = firstPause;
        return s;
    }
    if (Holds(kLongPauseBefore, s.Next) || Holds(kLongPauseBeforeHigh, s.Next)) {
        s.PauseMs = DEMO_LONG_PAUSE_MS;
        return s;
    }
    if (Holds(kShortPauseBefore, s.Next)) {
        s.PauseMs = DEMO_SHORT_PAUSE_MS;
        return s;
    }
    for (const DemoLoopBack& l : kLoopBacks) {
        if (s.Next == l.At && stage == l.Stage) {
            s.Stage = stage + 1;
            s.Next = l.Back;
        }
    }
    return s;
}

const WCHAR* DemoFrameName(int n) {
    if (n < 0 || n >= DEMO_FRAME_COUNT) return nullptr;
    // Six names to a record: frame 129 is Name3 of record 21.
    const SkinFlash& r = DemoFrames[n / 6];
    switch (n % 6) {
        case 0: return r.Name0;
        case 1: return r.Name1;
        case 2: return r.Name2;
        case 3: return r.Name3;
        case 4: return r.Name4;
        default: return r.Name5;
    }
}
