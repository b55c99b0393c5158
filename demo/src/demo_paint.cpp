// The Demo's paint step: the next frame of the animation with its pause, or the panel.
#include "demo.h"
#include "lumavex/lumavex.h"

namespace {

// A frame counter past the animation starts the pass again.
int CurrentFrame() {
    int n = g_nDemoFrame;
    if (n >= DEMO_FRAME_COUNT || n < 0) {
        n = 0;
        g_nDemoFrame = 0;
        g_nDemoLoopStage = 0;
    }
    return n;
}

void DrawFrame(WORD* buffer, int n) {
    const WCHAR* name = DemoFrameName(n);
    if (name != nullptr) Demo_DrawUiObject(buffer, name, g_fpDemoFrames, 0, 0, 0);
}

// The pause sleeps with the drawing mutex held (at most 3 s); a release ends it early.
void PaintAnimation() {
    WORD* buffer = DD_GetBufferAddr();
    const int n = CurrentFrame();
    DrawFrame(buffer, n);
    const DemoFrameStep s = DemoAdvanceFrame(n, g_nDemoLoopStage, g_bFirstPause != 0);
    g_nDemoFrame = s.Next;
    g_nDemoLoopStage = s.Stage;
    if (s.FirstPauseUsed) g_bFirstPause = 0;
    DD_ReleaseBuffer();
    DD_Show();
    if (s.PauseMs == 0) return;
    if (g_hPauseCut != nullptr)
        WaitForSingleObject(g_hPauseCut, s.PauseMs);
    else
        Sleep(s.PauseMs);
}

void MakePanelTexts(DWORD language) {
    DD_ReleaseAllTexture();
    for (int slot = 0; slot < DEMO_TEXT_SLOTS; ++slot) {
        if (!DemoSlotShown(language, slot)) continue;
        const int percent = DemoSlotWidthPercent(language, slot);
        if (percent != 100)
            CreateTextTextureWidth(&DemoText[slot + 1], nullptr, TEXT_COLOUR1, slot, percent);
        else
            CreateTextTexture(&DemoText[slot + 1], nullptr, TEXT_COLOUR1, slot);
    }
}

void DrawButtons(WORD* buffer) {
    for (int k = 0; k < DEMO_BUTTON_COUNT; ++k)
        Demo_DrawUiObject(buffer, DemoButtonImage[0].Name, g_fpDemoFrames, DemoButtons[k].x, DemoButtons[k].y, 0);
    const int p = g_nDemoHighlight;
    if (p < 1 || p > DEMO_BUTTON_COUNT) return;
    Demo_DrawUiObject(buffer, DemoPressedLook(g_AppComInfo.SkinColour), g_fpDemoFrames, DemoButtons[p - 1].x,
                      DemoButtons[p - 1].y, 0);
}

void PaintPanel() {
    const DWORD language = g_AppComInfo.LanguageId;
    MakePanelTexts(language);
    WORD* buffer = DD_GetBufferAddr();
    DrawFrame(buffer, CurrentFrame());
    for (const DemoPanelRect& r : g_DemoPanelRects) DD_BrushRect(buffer, &r.Rect, r.Colour);
    DrawButtons(buffer);
    for (int slot = 0; slot < DEMO_TEXT_SLOTS; ++slot) {
        if (!DemoSlotShown(language, slot)) continue;
        const RECT rect = DemoSlotRect(language, slot);
        DD_DrawTexture(buffer, &rect, 1, slot);
    }
    DD_ReleaseBuffer();
    DD_Show();
}

}  // namespace

void PaintDemo() {
    if (g_bDemoPanel != 0) {
        PaintPanel();
        return;
    }
    PaintAnimation();
}

void UiMain() {
    if (g_bRedraw == 0) return;
    WaitForSingleObject(g_hDrawMutex, INFINITE);
    // A release may have come while this pass waited for the mutex: its objects are gone and
    // another program may own the screen by now.
    if (g_bRedraw != 0 && DD_GetInitState() != 0) PaintDemo();
    ReleaseMutex(g_hDrawMutex);
}
