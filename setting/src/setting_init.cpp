// Start-up of the Setting program and its hooks into the application frame.
#include "framework/app_frame.h"
#include "home_state.h"
#include "lumavex/lumavex.h"

// Brings the program up in one call to PlaformInit: images and sync objects first, then layout,
// touch rectangles and language table, and last the start values and the background buffer. A
// layout that fails to load ends the start-up with 0, before the init event is signalled.
HANDLE g_hSysSaveEvent;
HANDLE g_hDrawMutex;
HANDLE g_hSynEvent;
HANDLE g_hBgImage;
HANDLE g_hInitOkEvent;

void ResetProgramState() {
    LoadedLanguageId = 255;
    LoadHomeIdFile();
    PressedButton = 0;
    g_bSoundField66 = 1;
    LastHomeOptions = 255;
    TouchDelta = {0, 0};
    g_bDragging = FALSE;
    g_bPenDown = FALSE;
    g_bRedraw = FALSE;
    g_bPageReady = FALSE;
    g_dwExeTotFile = 0;
}

int PlaformInit() {
    NKDbgPrintfW(u"[Setting] +++PlaformInit\r\n");
    Mem_ImageResLoad("\\VirodeDuzo\\KVR\\Skin\\Setting_Red.pak", 0, reinterpret_cast<void*>(ImgMapFileAddr));
    g_hSysSaveEvent = SysSave_CreateEvent();
    g_hInitOkEvent = CreateEventW(nullptr, FALSE, FALSE, INIT_OK_EVENT_NAME);
    g_hDrawMutex = G2D_CreateMutex();
    g_hSynEvent = DD_CreateSynEvent();
    if (LoadSkinLayout(0) == 0) return 0;
    // The rectangles come from the button arrays that LoadSkinLayout fills, so this cannot move
    // above it.
    BuildTouchRects();
    SetLanguageTextTable(&g_SettingTexts);
    if (g_hInitOkEvent != nullptr) SetEvent(g_hInitOkEvent);
    ResetProgramState();
    DD_SetTextureBgColor(0x4208);
    g_hBgImage = Bg_ImageCreateBuffer();
    NKDbgPrintfW(u"[Setting] ---PlaformInit\r\n");
    return 1;
}
