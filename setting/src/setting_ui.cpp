// The UI thread's paint step: one painter per page, called only on request, under the drawing
// mutex and only while the display library has the program's own appid registered.
#include "lumavex/lumavex.h"
#include "framework/app_frame.h"
#include "setting_state.h"
#include "setting_ui.h"
#include "exe_list_page.h"
#include "factory_page.h"
#include "group_pages.h"
#include "sound_pages.h"

std::atomic<DWORD> UiMode;
std::atomic<BOOL> g_bRedraw;
std::atomic<DWORD> HomeState;
std::atomic<DWORD> PaintedUiMode;
std::atomic<BOOL> g_bPageReady;
std::atomic<BOOL> g_bSettingsAltPage;

namespace {

using Painter = void (*)(HDC);
struct PagePainter {
    DWORD Mode;
    Painter Paint;
};
// Pages whose painters are not here yet decode their status and paint nothing new.
const PagePainter kPainters[] = {
    {UI_MODE_HOME, DrawHomePage},
    {UI_MODE_SETTINGS, DrawSettingPage},
    {UI_MODE_EXE_LIST, DrawExeListPage},
    {UI_MODE_VERSION, DrawVersionPage},
    {UI_MODE_TONE, DrawEqPage},
    {UI_MODE_SOUND_FIELD, DrawSoundFieldPage},
    {UI_MODE_SUBWOOFER, DrawSubwooferPage},
    {UI_MODE_LANGUAGE, DrawLanguageSetupPage},
    {UI_MODE_SOUND_OPTION, DrawSoundOptionPage},
    {UI_MODE_TEST_SOUND, DrawTestSoundPage},
    {UI_MODE_GROUP_C5, DrawGroupC5Page},
    {UI_MODE_GROUP_C6, DrawGroupC6Page},
    {UI_MODE_FACTORY, DrawFactoryOptionPage},
};

Painter FindPainter(DWORD mode) {
    for (const auto& p : kPainters)
        if (p.Mode == mode) return p.Paint;
    return nullptr;
}

constexpr int kFadeLevels[] = {11, 18, 25, 32};

}  // namespace

void DrawImage(WORD* buffer, const WCHAR* name, int x, int y) {
    if (name != nullptr && name[0] != 0) DD_DrawUiObject(buffer, 0, name, x, y, LUMAVEX_DRAW_ALPHA);
}

void FadeInPage(const WORD* page) {
    for (int level : kFadeLevels) {
        WORD* screen = DD_GetBufferAddr();
        if (screen == nullptr) return;
        DD_RestoreScreenImage(screen);
        SW_Mem_AlphaBlend(screen, page, SCREEN_WIDTH, SCREEN_HEIGHT, level, 0);
        DD_ReleaseBufferAndShow();
    }
}

void UiMain() {
    if (!g_bRedraw.exchange(FALSE)) return;
    WaitForSingleObject(g_hDrawMutex, INFINITE);
    NKDbgPrintfW(u"++UI SHOW +++\r\n");
    const DWORD own = MakeAppId(APP_SETTING, g_byMode.load());
    const DWORD registered = DD_GetRegisterAppId();
    if (registered != own) {
        NKDbgPrintfW(u"[Setting] UiMain appid=%x curappid=%x\r\n", registered, own);
        ReleaseMutex(g_hDrawMutex);
        return;
    }
    if (DD_GetInitState() == 0) {
        ReleaseMutex(g_hDrawMutex);
        return;
    }
    // Under the drawing mutex the images stay put; touches run on this thread, between paints.
    if (!g_bTouchRectsFromImages) BuildTouchRects();
    HDC dc = GetDC(g_hAppWnd);
    if (Painter paint = FindPainter(UiMode.load())) paint(dc);
    NKDbgPrintfW(u"--UI SHOW--\r\n");
    ReleaseDC(g_hAppWnd, dc);
    ReleaseMutex(g_hDrawMutex);
}
