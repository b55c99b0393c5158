// The UI thread's paint step: one painter per screen, called only on request, under the drawing
// mutex and only while the display library has the Tuner's own appid registered.
#include "browser_list.h"
#include "info_wave_screens.h"
#include "media_status_screen.h"
#include "upgrade_menu.h"
#include "upgrade_progress.h"
#include "lumavex/lumavex.h"
#include "playback_screen.h"
#include "radio_screen.h"

namespace {

using Painter = void (*)(HDC);
struct ScreenPainter {
    DWORD Mode;
    Painter Paint;
};
// Screens whose painters are not here yet keep their status and paint nothing.
const ScreenPainter kPainters[] = {
    {UI_MODE_RADIO, DrawRadioScreen},
    {UI_MODE_PLAYBACK, DrawPlaybackScreen},
    {UI_MODE_BROWSER, DrawBrowserScreen},
    {UI_MODE_WAVE, DrawWaveScreen},
    {UI_MODE_MEDIA_STATUS, DrawMediaStatusScreen},
    {UI_MODE_UPGRADE, DrawUpgradeProgress},
    {UI_MODE_UPGRADE_MENU, DrawUpgradeMenu},
    {UI_MODE_INFO, DrawInfoPage},
    {UI_MODE_STYLE, DrawStyleScreen},
};

Painter FindPainter(DWORD mode) {
    for (const auto& p : kPainters)
        if (p.Mode == mode) return p.Paint;
    return nullptr;
}

}  // namespace

void DrawImage(WORD* buffer, const WCHAR* name, int x, int y, int mode) {
    if (name != nullptr && name[0] != 0) DD_DrawUiObject(buffer, 0, name, x, y, mode);
}

void UiMain() {
    if (RedrawRequest.load() == 0 && AnimationRunning.load() == 0) return;
    WaitForSingleObject(g_hDrawMutex, INFINITE);
    const DWORD own = MakeAppId(APP_TUNER, CurrentMode.load());
    // A request raised for a record whose Mode the launcher has not registered yet waits for it,
    // rather than being spent on the Mode before (the screen's first paint would be lost).
    if (DD_GetRegisterAppId() == own && DD_GetInitState() != 0) {
        RedrawRequest = 0;
        // Under the drawing mutex the images stay put; touches run on this thread, between paints.
        if (!g_bTouchRectsFromImages) BuildTouchRects();
        HDC dc = GetDC(g_hAppWnd);
        if (Painter paint = FindPainter(UiMode.load())) paint(dc);
        ReleaseDC(g_hAppWnd, dc);
        if (AnimationRunning.load() != 0) RedrawRequest = 1;  // the animation's next frame
    }
    ReleaseMutex(g_hDrawMutex);
}
