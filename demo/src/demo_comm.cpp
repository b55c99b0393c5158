// The Demo's message thread: the launcher's release command and switch notices in the message
// slot of "CommMapFile", and the Mode of each status record.
#include <cstring>

#include "demo.h"
#include "lumavex/lumavex.h"

BYTE McuRecordCopy[MCU_RECORD_MAX];
AppComInfo g_AppComInfo;
HANDLE g_fpDemoFrames = INVALID_HANDLE_VALUE;
std::atomic<BOOL> g_bRedraw{0};
std::atomic<int> UiMode{0};
std::atomic<int> g_nPrevUiMode{0};
HANDLE g_hSysSaveEvent = nullptr;
HANDLE g_hDrawMutex = nullptr;
HANDLE g_hSynEvent = nullptr;
HANDLE g_hPauseCut = nullptr;

namespace {

constexpr BYTE MCU_MODE_HOME = 0x10;

// The message slot's first byte carries the pending bit; the reader clears it with one store so the
// launcher's next message is never half overwritten.
bool TakePendingMessage(BYTE* commMap, DWORD* code) {
    std::atomic_ref<BYTE> state(commMap[COMM_MESSAGE_SLOT]);
    const BYTE before = state.fetch_and(static_cast<BYTE>(~APPCOM_PENDING));
    if ((before & APPCOM_PENDING) == 0) return false;
    std::memcpy(code, commMap + COMM_MESSAGE_SLOT + offsetof(AppComInfo, AppHandleId), sizeof *code);
    return true;
}

// The launcher waits for g_hSynEvent without limit: it is set after the objects are gone and
// before the mutex is given back, so the next program never sees Demo's objects.
void ReleaseDemoDisplay() {
    // Cleared before the wait as well, so that the paint in progress is the last one: the UI thread
    // could otherwise take the mutex again for the next frame and keep the launcher waiting.
    g_bRedraw = 0;
    // The launcher's skin step waits for the mutex before it posts the release, and hands it to the
    // UI thread, which may then sit in the pause of one more frame: a home record at the start of
    // the long first pause would take 3.8 s before the next program could paint. The pause ends.
    if (g_hPauseCut != nullptr) SetEvent(g_hPauseCut);
    WaitForSingleObject(g_hDrawMutex, INFINITE);
    g_bRedraw = 0;
    DD_ReleaseAllObjects();
    SetEvent(g_hSynEvent);
    ReleaseMutex(g_hDrawMutex);
    DD_ReleaseAllTexture();
}

// Under the drawing mutex, so that a paint never sees the settings or the texts half replaced.
// The display is bound inside it too: the UI thread paints as soon as it is bound, and a first
// frame painted before the restart would pause with the mutex held, so the restart would come
// seconds later and close a panel the user had opened in the meantime.
void ShowDemo(const BYTE* commMap) {
    WaitForSingleObject(g_hDrawMutex, INFINITE);
    if (DD_GetInitState() == 0) DD_Init(g_hAppWnd);
    std::memcpy(&g_AppComInfo, commMap + COMM_MESSAGE_SLOT, sizeof g_AppComInfo);
    LoadLanguageTexts(g_AppComInfo.LanguageId, &g_DemoLanguageTable);
    UiMode = 0;
    RestartDemoAnimation();
    if (g_hPauseCut != nullptr) ResetEvent(g_hPauseCut);
    g_bRedraw = 1;
    ReleaseMutex(g_hDrawMutex);
}

}  // namespace

void SetUiMode(int mode, int force) {
    if (mode == UiMode && force == 0) return;
    g_nPrevUiMode = UiMode.load();
    UiMode = mode;
    g_bRedraw = 1;
}

void RestartDemoAnimation() {
    g_nDemoFrame = 0;
    g_nDemoLoopStage = 0;
    g_bDemoPanel = 0;
    g_nDemoPressed = 0;
    g_nDemoHighlight = 0;
    g_bFirstPause = 1;
}

void HandleDemoWakeUp(BYTE* commMap) {
    if (commMap == nullptr) return;
    CopyMcuStatusRecord(commMap, McuRecordCopy);
    DWORD code = 0;
    if (TakePendingMessage(commMap, &code)) {
        if (code == APP_RELEASE_DEMO) {
            ReleaseDemoDisplay();
            return;  // a Mode that came with the release must not start painting again
        }
        if (IsSwitchNoticeFor(code, APP_DEMO)) ShowDemo(commMap);
    }
    if (McuRecordCopy[MCUREC_MODE] == MCU_MODE_HOME) {
        SetUiMode(UI_MODE_DEMO_HOME, 0);
        g_bRedraw = 1;
    }
}

DWORD AppCommThread(LPVOID) {
    for (;;) {
        if (WaitForSingleObject(g_hIrcomEvent, INFINITE) != WAIT_OBJECT_0) return 0;
        HandleDemoWakeUp(g_pCommMap);
        WakeFrameLoop();  // what it copied may ask for a paint
    }
}
