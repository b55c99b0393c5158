// kvr-frameprog: a small program of our own (not one of the head unit's) built on the application
// frame exactly as a screen program is, for the whole-unit tests of the frame. It takes the
// Setting program's row (so card messages start searches and it reports ready itself), writes
// what its hooks and its message thread receive as "[FrameProg] ..." debug lines, and paints the
// panel in one colour while its window is active.
#include <atomic>
#include <cstring>

#include "framework/app_frame.h"
#include "framework/records.h"
#include "lumavex/lumavex.h"

namespace {

// #33CC66 in RGB565.
constexpr WORD kPaintColour = static_cast<WORD>(((0x33 >> 3) << 11) | ((0xCC >> 2) << 5) | (0x66 >> 3));
constexpr DWORD kWatchPeriodMs = 5;

HANDLE g_hDrawMutex = nullptr;
HANDLE g_hSynEvent = nullptr;
AppComInfo g_AppComInfo{};
std::atomic<DWORD> g_dwPaints{0};
std::atomic<BOOL> g_bReleased{0};
// Set by the watcher when it saw the window go inactive; UiMain reports its first pass after that.
std::atomic<BOOL> g_bSawInactive{0};

void LogTouch(const char16_t* hook, const POINT* pt) {
    NKDbgPrintfW(u"[FrameProg] %s %d %d kept %d %d\r\n", hook, static_cast<int>(pt->x), static_cast<int>(pt->y),
                 static_cast<int>(g_ptTouch.x), static_cast<int>(g_ptTouch.y));
}

void OnTouchDown(WPARAM, POINT* pt) { LogTouch(u"OnTouchDown", pt); }
void OnTouchUp(WPARAM, POINT* pt) { LogTouch(u"OnTouchUp", pt); }
void OnTouchMove(WPARAM, POINT* pt) { LogTouch(u"OnTouchMove", pt); }

// The activation flag and the card count are written by the frame without a hook of ours; a
// thread of the program reports their changes.
DWORD WatchThread(LPVOID) {
    BOOL active = 0;
    DWORD exeCount = 0;
    for (;;) {
        const BOOL nowActive = g_bAppActive.load();
        if (nowActive != active) {
            active = nowActive;
            if (!active) g_bSawInactive = 1;
            NKDbgPrintfW(u"[FrameProg] active %d paints %u\r\n", static_cast<int>(active),
                         static_cast<unsigned>(g_dwPaints.load()));
        }
        const DWORD nowCount = g_dwExeTotFile.load();
        if (nowCount != exeCount) {
            exeCount = nowCount;
            NKDbgPrintfW(u"[FrameProg] exe count %u\r\n", static_cast<unsigned>(exeCount));
        }
        Sleep(kWatchPeriodMs);
    }
}

int PlaformInit() {
    NKDbgPrintfW(u"[FrameProg] PlaformInit ImgMapFileAddr %x\r\n", static_cast<unsigned>(ImgMapFileAddr));
    g_hDrawMutex = G2D_CreateMutex();
    g_hSynEvent = DD_CreateSynEvent();
    DD_Init(g_hAppWnd);
    HANDLE watcher = CreateThread(nullptr, 0, WatchThread, nullptr, 0, nullptr);
    if (watcher != nullptr) CloseHandle(watcher);
    SignalInitOK();
    OutputDebugStringW(u"[FrameProg] InitOK\r\n");
    return 1;
}

void HexBytes(const BYTE* bytes, DWORD count, WCHAR* out, DWORD capacity) {
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    DWORD n = 0;
    for (DWORD i = 0; i < count && n + 4 < capacity; ++i) {
        if (i > 0) out[n++] = u' ';
        out[n++] = kDigits[bytes[i] >> 4];
        out[n++] = kDigits[bytes[i] & 0xF];
    }
    out[n] = 0;
}

void Release() {
    WaitForSingleObject(g_hDrawMutex, INFINITE);
    DD_ReleaseAllObjects();
    g_bReleased = 1;
    SetEvent(g_hSynEvent);
    ReleaseMutex(g_hDrawMutex);
    DD_ReleaseAllTexture();
    OutputDebugStringW(u"[FrameProg] release\r\n");
}

void SwitchNotice(DWORD code, const AppComInfo* slot) {
    if (DD_GetInitState() == 0) DD_Init(g_hAppWnd);
    const DWORD oldLanguage = g_AppComInfo.LanguageId;
    CopySlot(slot, &g_AppComInfo);
    g_bReleased = 0;
    NKDbgPrintfW(u"[FrameProg] switch %x\r\n", static_cast<unsigned>(code));
    if (g_AppComInfo.LanguageId != oldLanguage)
        NKDbgPrintfW(u"[FrameProg] LanguageId %u\r\n", static_cast<unsigned>(g_AppComInfo.LanguageId));
}

DWORD AppCommThread(LPVOID) {
    for (;;) {
        if (WaitForSingleObject(g_hIrcomEvent, INFINITE) != WAIT_OBJECT_0) {
            Sleep(100);  // a broken event: do not spin
            continue;
        }
        BYTE record[MCU_RECORD_MAX] = {};
        const DWORD copied = CopyMcuStatusRecord(g_pCommMap, record);
        WCHAR hex[MCU_RECORD_MAX * 3 + 1];
        HexBytes(record, copied, hex, sizeof hex / sizeof hex[0]);
        NKDbgPrintfW(u"[FrameProg] wake %u bytes Mode %02X: %s\r\n", static_cast<unsigned>(copied),
                     static_cast<unsigned>(record[1]), hex);
        auto* slot = reinterpret_cast<AppComInfo*>(g_pCommMap + COMM_MESSAGE_SLOT);
        DWORD code = 0;
        if (!TakeSlotMessage(slot, &code)) continue;
        if (code == APP_RELEASE(APP_SETTING)) {
            Release();
        } else if (code >= MakeAppId(APP_SETTING, 0) && code <= MakeAppId(APP_SETTING, 0xFF)) {
            SwitchNotice(code, slot);
        } else {
            NKDbgPrintfW(u"[FrameProg] ignored %x\r\n", static_cast<unsigned>(code));
        }
    }
}

void UiMain() {
    if (g_bReleased) return;
    if (g_bSawInactive.exchange(0))
        NKDbgPrintfW(u"[FrameProg] UiMain again after %u paints\r\n", static_cast<unsigned>(g_dwPaints.load()));
    WaitForSingleObject(g_hDrawMutex, INFINITE);
    WORD* buffer = DD_GetBufferAddr();
    if (buffer != nullptr) {
        const RECT all = {0, 0, LUMAVEX_WIDTH, LUMAVEX_HEIGHT};
        DD_BrushRect(buffer, &all, kPaintColour);
        DD_Show();
        g_dwPaints.fetch_add(1);
    }
    ReleaseMutex(g_hDrawMutex);
}

}  // namespace

extern const AppFrameHooks g_AppFrameHooks = {
    .AppIndex = APP_SETTING,
    .PlaformInit = PlaformInit,
    .AppCommThread = AppCommThread,
    .UiMain = UiMain,
    .OnTouchDown = OnTouchDown,
    .OnTouchUp = OnTouchUp,
    .OnTouchMove = OnTouchMove,
    .OnTimer = nullptr,
    .OnWindowCreated = nullptr,
    .StartModuleLink = nullptr,
    .RunPendingAction = nullptr,
    .OnDestroy = nullptr,
    .LoopCounter = nullptr,
    .BusyFlag = nullptr,
    .RedrawFlag = nullptr,
};
