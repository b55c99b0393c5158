// Start-up of the player: image pack, message queue, events, the receive library, the video input,
// texts and layout; "InitOK" is set last.
#include <cstring>

#include "lumavex/lumavex.h"
#include "player_state.h"
#include "receive/mirelo.h"

// Brings the player from nothing to ready in one pass of PlaformInit, which other code can await
// through a named event. The handles and counters here are shared with the rest of the player.
// ResetPlayerState puts the shared state at its starting values before the camera is opened and
// the layout is read.
HANDLE g_hSysSaveEvent = nullptr;
HANDLE g_hDrawMutex = nullptr;
HANDLE g_hSynEvent = nullptr;
HANDLE g_hVelorixQueue = nullptr;
DWORD g_bPlayerBusy = 0;
DWORD PlayerLoopCount = 0;

namespace {

constexpr DWORD QUEUE_MESSAGES = 16;
constexpr DWORD QUEUE_MESSAGE_BYTES = 12;

}  // namespace

HANDLE OpenVelorixQueue(bool readAccess) {
    MSGQUEUEOPTIONS options{};
    options.dwSize = sizeof(MSGQUEUEOPTIONS);
    // Lets the queue work while nobody has the other end open.
    options.dwFlags = MSGQUEUE_ALLOW_BROKEN;
    options.dwMaxMessages = QUEUE_MESSAGES;
    options.cbMaxMessage = QUEUE_MESSAGE_BYTES;
    options.bReadAccess = readAccess ? TRUE : FALSE;
    // Both ends must use this exact name. On failure a null handle is stored and returned.
    g_hVelorixQueue = CreateMsgQueue(u"VELORIX_QUEUE_NAME", &options);
    return g_hVelorixQueue;
}

// Clears only variables: OsdOpen becomes false without a window being closed. The zeroed status
// records read as kind 0 and option 0, so the 19-button page applies until a record arrives.
void ResetPlayerState() {
    UiMode = UI_NONE;
    PrevUiMode = UI_NONE;
    RedrawRequest = false;
    CurMode = 0xFF;
    LastAvMode = 0;
    UiFrozen = false;
    OverlayShown = false;
    InfoPending = false;
    VideoScreenShown = false;
    OsdOpen = false;
    StatusCode = 0;
    LanguageIndex = 0xFF;
    VolumeByte = 0;
    PressedButton = 0;
    ReleasedButton = 0;
    LongPressDone = false;
    TouchCount = 0;
    DragActive = false;
    DragX = 0;
    DragSeconds = 0;
    AltPage = false;
    SliderKind = 0;
    VideoInput = 0xFF;
    PreviewMode = 0;
    PreviewOn = false;
    SignalState = 0;
    SignalChecks = 0;
    SettleActive = false;
    SettleLimit = 0;
    SettleCount = 0;
    InputStandard = 0xFF;
    LastInputStandard = 0xFF;
    ShownPreviewState = 0xFF;
    ReportedVideoState = 0;
    CameraAdjusted = false;
    std::memset(LastStatusRecord, 0, sizeof LastStatusRecord);
    std::memset(MediaStatusRecord, 0, sizeof MediaStatusRecord);
    std::memset(AvInputStatus, 0, sizeof AvInputStatus);
}

int PlaformInit() {
    NKDbgPrintfW(u"[Vistrel] +++PlaformInit\r\n");
    Mem_ImageResLoad("\\VirodeDuzo\\KVR\\Skin\\Vistrel_Red.pak", 0, reinterpret_cast<void*>(ImgMapFileAddr));
    OpenVelorixQueue(false);
    LastMoveTick = 0;
    g_hSysSaveEvent = SysSave_CreateEvent();
    MireloInit();
    ResetPlayerState();
    CamOpenDevice();
    LoadDvdLangTexts(DvdLangTable);
    LoadSkinLayout();
    // Must follow LoadSkinLayout, because it copies the button positions into the touch tables.
    BuildTouchRects();
    // Auto-reset and created unsignalled, so a waiter is released only by the SetEvent below,
    // after everything is loaded.
    HANDLE initOk = CreateEventW(nullptr, FALSE, FALSE, INIT_OK_EVENT_NAME);
    g_hDrawMutex = G2D_CreateMutex();
    g_hSynEvent = DD_CreateSynEvent();
    if (initOk != nullptr) SetEvent(initOk);
    NKDbgPrintfW(u"[Vistrel] ---PlaformInit\r\n");
    return 1;
}
