// The frame's link to the launcher, and the memory-card search.
#include "framework/app_frame.h"
#include "framework/records.h"
#include "lumavex/lumavex.h"

namespace {

// 61 looks have 60 pauses between them, 60 * 50 ms = 3000 ms, because no pause follows the last
// look.
constexpr DWORD CARD_SEARCH_TRIES = 61;
constexpr DWORD CARD_SEARCH_PAUSE_MS = 50;

// Returns null when the thread could not be created; otherwise the caller owns the handle and
// closes it, which does not stop the thread.
HANDLE StartThread(LPTHREAD_START_ROUTINE start) {
    HANDLE thread = CreateThread(nullptr, 0, start, nullptr, 0, nullptr);
    if (thread != nullptr) SetThreadPriority(thread, THREAD_PRIORITY_NORMAL);
    return thread;
}

}  // namespace

// The handle stays open for the life of the process: a named event disappears with its last
// handle, and a signal nobody has waited for yet would go with it.
void SignalInitOK() {
    static HANDLE s_hInitOk = nullptr;
    if (s_hInitOk == nullptr) s_hInitOk = CreateEventW(nullptr, FALSE, FALSE, INIT_OK_EVENT_NAME);
    if (s_hInitOk != nullptr) SetEvent(s_hInitOk);
}

// Returns 0 when the mapping, its view or the event cannot be made, and InitInstance then gives
// up. A device that does not open is only logged, and g_hIrcom stays INVALID_HANDLE_VALUE.
int InitAppComm() {
    const AppFrameHooks* h = g_pAppFrame;
    const AppFrameProfile* profile = FindAppFrameProfile(h->AppIndex);
    const DWORD flags = profile != nullptr ? profile->Flags : 0;

    g_hIrcom = CreateFileW(IRCOM_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (g_hIrcom == INVALID_HANDLE_VALUE)
        NKDbgPrintfW(u"Error %d opening device '%s' \r\n", static_cast<int>(GetLastError()), IRCOM_DEVICE_NAME);

    // With no file behind it the mapping is found by name alone: if another process already made
    // it, this call opens that same memory.
    g_hCommMap = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, COMM_MAP_SIZE, COMM_MAP_NAME);
    if (g_hCommMap == nullptr) {
        MessageBoxW(nullptr, u"CreateFileMapping Failed!", nullptr, MB_OK);
        return 0;
    }
    g_pCommMap = static_cast<BYTE*>(MapViewOfFile(g_hCommMap, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
    if (g_pCommMap == nullptr) {
        CloseHandle(g_hCommMap);
        g_hCommMap = nullptr;
        MessageBoxW(nullptr, u"MapViewOfFile failed!", nullptr, MB_OK);
        return 0;
    }
    // Auto-reset and named after the program's profile; without a profile the event has no name
    // and only this process can reach it.
    g_hIrcomEvent = CreateEventW(nullptr, FALSE, FALSE, profile != nullptr ? profile->Name : nullptr);
    if (g_hIrcomEvent == nullptr) {
        MessageBoxW(nullptr, u"Create IRCOM_EVENT failed!!", nullptr, MB_OK);
        return 0;
    }
    if (flags & FRAME_NAV_EVENTS) {
        g_hNavSdcardInsertEvent = CreateEventW(nullptr, FALSE, FALSE, NAV_SDCARD_INSERT_EVENT_NAME);
        g_hNaviVoiceStartEvent = CreateEventW(nullptr, FALSE, FALSE, NAVI_VOICE_START_EVENT_NAME);
    }
    // The threads start last, so the mapping, its view and the events already exist when they run.
    if (h->AppCommThread != nullptr) {
        HANDLE thread = StartThread(h->AppCommThread);
        if (thread != nullptr) CloseHandle(thread);
    }
    if (flags & FRAME_CARD_SEARCH_AT_START) {
        HANDLE thread = StartThread(CardExeSearchThread);
        if (thread != nullptr) CloseHandle(thread);
    }
    if (flags & FRAME_INITOK_IN_APPCOMM) SignalInitOK();
    return 1;
}

BOOL FileExists(LPCWSTR pattern) {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(pattern, &data);
    if (search == INVALID_HANDLE_VALUE) return FALSE;
    FindClose(search);
    return TRUE;
}

DWORD CardExeSearchThread(LPVOID) {
    // The card's volume may show up a little after the arrival message: up to about 3 s.
    for (DWORD i = 0; i < CARD_SEARCH_TRIES; ++i) {
        if (FileExists(u"\\Storage card\\*.*")) break;
        if (i + 1 < CARD_SEARCH_TRIES) Sleep(CARD_SEARCH_PAUSE_MS);
    }
    // Reached even when no look found the card. The list is reset before the search, and the total
    // is stored only once the search has returned.
    InitDirSearchExeFile();
    g_dwExeTotFile = DirSearchExeFile(u"\\storage card");
    return 0;
}
