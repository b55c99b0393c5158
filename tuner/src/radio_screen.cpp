// The radio screen's frame: background and top bar, the tuning step of each paint, and the
// status overlay over it. The frequency panel, presets and lists are drawn by their own parts.
#include "lumavex/lumavex.h"
#include "tuner_state.h"
#include "tuning.h"

DWORD ShownFrequency;
int DragDelta;

namespace {

RadioTuning g_RadioTuning;

void FirstPaint() {
    PaintedScreen = UI_MODE_RADIO;
    ScreenBuilt = 1;
    DragDelta = 0;
    NoticeShown = Kept(0x16);
    NoticeSlide = 0;
    LastTouchTick = GetTickCount();
    StylePanelOpen = 0;
    SideMenuOpen = 0;
    TuneTouch = 0;
    TuneHoldState = 0;
    RecentTouch = 0;
    StartGlide(&g_RadioTuning, CurrentRadio());
    ShownFrequency = g_RadioTuning.Shown;
}

void TuneStep() {
    RadioTuning& t = g_RadioTuning;
    t.Shown = ShownFrequency;
    t.Anchor = DragPoint.x;
    const RadioInput in = CurrentRadio();
    // The finger is up: the tune word goes out once, also for a tap without movement.
    if (TuneTouch != 0 && TouchDown.load() == 0) {
        TuneTouch = 0;
        if (TuneHoldState.load() == 1) {
            const BYTE word[3] = {0x12, static_cast<BYTE>(t.Shown >> 8), static_cast<BYTE>(t.Shown & 0xFF)};
            WriteMcu(word, 3);
            TuneHoldState = 2;
        }
    }
    if (TuneHoldState.load() == 0) t.Shown = in.Frequency;
    if (StepGlide(&t, in)) RedrawRequest = 1;
    const bool dragging = TuneTouch != 0 && TouchDown.load() != 0;
    if (DragStep(&t, in, dragging, g_ptTouch.x)) RedrawRequest = 1;
    DragDelta = t.Delta;
    DragPoint.x = t.Anchor;
    ShownFrequency = t.Shown;
}

}  // namespace

RadioInput CurrentRadio() {
    return {Kept(0x42), Kept(0x15), static_cast<DWORD>(Kept(0x43) << 8 | Kept(0x44))};
}

void DrawRadioScreen(HDC) {
    if (PaintedScreen.load() != UI_MODE_RADIO || ScreenBuilt.load() == 0) FirstPaint();
    TuneStep();
    WORD* buffer = DD_GetBufferAddr();
    if (buffer == nullptr) return;
    DrawScreenBackground(buffer);
    DrawVolumeOverlay(buffer, Kept(MCUREC_VOLUME));
    DD_ReleaseBuffer();
    DD_Show();
}
