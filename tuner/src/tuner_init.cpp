// Start-up of the Tuner program.
#include "lumavex/lumavex.h"
#include "receive/mirelo.h"
#include "tuner_state.h"

// Start-up loads the image packs, creates the sync objects, then builds the layout and what
// depends on it before signalling the init-OK event; the program state is reset only after that
// signal.
HANDLE g_hSysSaveEvent;
HANDLE g_hDrawMutex;
HANDLE g_hSynEvent;
HANDLE g_hBgImage;
HANDLE g_hInitOkEvent;

void ResetProgramState() {
    TouchDown = 0;
    PaintedScreen = 0;
    RedrawRequest = 0;
    BgFrameDivider = 0;
    LoadedLanguage = 255;
}

int PlaformInit() {
    NKDbgPrintfW(u"[Tuner] +++PlaformInit\r\n");
    Mem_ImageResLoad("\\VirodeDuzo\\KVR\\Skin\\Tuner_Red.pak", 0, reinterpret_cast<void*>(ImgMapFileAddr));
    // The launcher unpacks the animated backgrounds 12 MB above the Tuner's images.
    Mem_ImageResLoad("\\VirodeDuzo\\KVR\\Skin\\Dynamic_Red.pak", 1,
                     ImgMapFileAddr != 0 ? reinterpret_cast<void*>(ImgMapFileAddr + 0xC00000) : nullptr);
    std::atomic_ref<DWORD>(AnimationTick).store(0);
    CurrentMode = 255;
    g_hSysSaveEvent = SysSave_CreateEvent();
    // Auto-reset and initially clear, so the SetEvent further down releases a single waiter.
    g_hInitOkEvent = CreateEventW(nullptr, FALSE, FALSE, INIT_OK_EVENT_NAME);
    g_hDrawMutex = G2D_CreateMutex();
    g_hSynEvent = DD_CreateSynEvent();
    if (LoadSkinLayout(0) == 0) return 0;
    // Must follow LoadSkinLayout, whose walk fills the button arrays these rectangles are made
    // from.
    BuildTouchRects();
    SetLanguageTextTable(&g_TunerTexts);
    if (g_hInitOkEvent != nullptr) SetEvent(g_hInitOkEvent);
    ResetProgramState();
    MireloInit();
    g_hBgImage = Bg_ImageCreateBuffer();
    NKDbgPrintfW(u"[Tuner] ---PlaformInit\r\n");
    return 1;
}
