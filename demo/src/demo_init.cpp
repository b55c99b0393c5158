// The Demo program's start-up and its end.
#include "demo.h"
#include "lumavex/lumavex.h"

// Opens the picture files, creates the events and the drawing mutex, loads the layout and sets the
// animation to frame 0; the destroy hook closes and unloads the pictures.
int PlaformInit() {
    Demo_ImageResLoad("\\VirodeDuzo\\KVR\\Skin\\5930_Demo.pak");
    g_fpDemoFrames = CreateFileW(u"\\VirodeDuzo\\KVR\\Skin\\5930_Demo.dat", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    g_hSysSaveEvent = SysSave_CreateEvent();
    g_hDrawMutex = G2D_CreateMutex();
    g_hSynEvent = DD_CreateSynEvent();
    // Manual reset: once a release sets it, pauses end at once until a switch notice resets it.
    if (g_hPauseCut == nullptr) g_hPauseCut = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    LoadSkinLayout();
    SetLanguageTextTable(&g_DemoLanguageTable);
    g_bRedraw = 1;
    g_dwExeTotFile = 0;
    g_nDemoFrame = 0;
    g_nDemoLoopStage = 0;
    return 1;
}

void DemoOnDestroy() {
    if (g_fpDemoFrames != INVALID_HANDLE_VALUE) {
        CloseHandle(g_fpDemoFrames);
        g_fpDemoFrames = INVALID_HANDLE_VALUE;
    }
    Demo_ImageResUnLoad();
}
