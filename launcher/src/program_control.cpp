// The program table: starting the screen programs suspended, waiting for them to be ready, showing
// and demoting their windows, the release handshake, the player and Bluetooth commands, and the
// program switch the dispatcher uses.
#include <cstring>

#include "kestrun.h"
#include "lumavex/lumavex.h"

ProgramSlot ProgramTable[PROGRAM_SLOTS];

const ProgramFile g_ProgramFiles[5] = {
    {APP_TUNER, u"\\VirodeDuzo\\KVR\\Tuner.exe", u"Tuner"},
    {APP_SETTING, u"\\VirodeDuzo\\KVR\\Setting.exe", u"Setting"},
    {APP_BLUETOOTH, u"\\VirodeDuzo\\KVR\\BlueTooth.exe", u"Bluetooth"},
    {APP_VISTREL, u"\\VirodeDuzo\\KVR\\Vistrel.exe", u"Vistrel"},
    {APP_DEMO, u"\\VirodeDuzo\\KVR\\Demo.exe", u"Demo"},
};

namespace {

bool ValidIndex(BYTE i) { return i >= 1 && i <= 6; }

bool WindowUsable(BYTE i) { return ValidIndex(i) && ProgramTable[i].bResumed && ProgramTable[i].hWnd != nullptr; }

HWND ProcessForegroundHandle(HWND wnd) { return reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(wnd) | 1u); }

// Waits for `event` and for the program's process: a program that has ended will never set the
// event, so its end ends the wait too. True when the event came.
bool WaitForProgram(HANDLE event, BYTE appIndex, DWORD timeout, LPCWSTR what) {
    HANDLE process = ValidIndex(appIndex) ? ProgramTable[appIndex].hProcess : nullptr;
    if (process == nullptr || process == INVALID_HANDLE_VALUE)
        return WaitForSingleObject(event, timeout) == WAIT_OBJECT_0;
    HANDLE objects[2] = {event, process};
    const DWORD r = WaitForMultipleObjects(2, objects, FALSE, timeout);
    if (r == WAIT_OBJECT_0 + 1) {
        NKDbgPrintfW(u"[Kestrun] APP%d ended while the launcher waited for %s\r\n", appIndex, what);
        return false;
    }
    return r == WAIT_OBJECT_0;
}

// A program that lives but does not answer (stopped, hung, or it let a wake-up pass that carried
// two posts) would hold the dispatcher, and through the record lock the navigation start, for
// good. While the message in `slot` (nullptr: none) is not taken, the program's event is set
// again every NUDGE_INTERVAL_MS; after `boundMs` the program is logged as not answering and the
// launcher goes on, as it does for a program that has ended.
bool WaitForAnswer(HANDLE event, BYTE appIndex, DWORD boundMs, LPCWSTR what, DWORD* slot) {
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD waited = GetTickCount() - start;
        if (waited >= boundMs) break;
        const DWORD step = boundMs - waited < NUDGE_INTERVAL_MS ? boundMs - waited : NUDGE_INTERVAL_MS;
        if (WaitForProgram(event, appIndex, step, what)) return true;
        HANDLE process = ProgramTable[appIndex].hProcess;
        if (process != nullptr && process != INVALID_HANDLE_VALUE && WaitForSingleObject(process, 0) == WAIT_OBJECT_0)
            return false;  // ended: logged by the wait
        HANDLE own = ProgramTable[appIndex].hIrcomEvent;
        if (slot != nullptr && own != nullptr) {
            std::atomic_ref<DWORD> state(*slot);
            if (state.load() & APPCOM_PENDING) SetEvent(own);
        }
    }
    NKDbgPrintfW(u"[Kestrun] APP%d is not answering while the launcher waits for %s\r\n", appIndex, what);
    return false;
}

// A program wakes once for however many times its event was set before it ran, and a wake-up that
// finds a device command reads nothing else. Before the event is set again, give the program a
// moment (at most 50 ms, less when it has ended) to take the command, so that the message that
// follows is not lost in the same wake-up.
void AwaitDeviceSlotTaken(BYTE appIndex) {
    if (g_pCommMap == nullptr || ProgramTable[appIndex].hIrcomEvent == nullptr) return;
    std::atomic_ref<DWORD> state(*reinterpret_cast<DWORD*>(g_pCommMap + COMM_DEVICE_SLOT));
    HANDLE process = ProgramTable[appIndex].hProcess;
    for (int i = 0; i < 50 && (state.load() & APPCOM_PENDING); ++i) {
        if (process != nullptr && process != INVALID_HANDLE_VALUE && WaitForSingleObject(process, 0) == WAIT_OBJECT_0)
            return;
        Sleep(1);
    }
}

// Pids of the programs started from the table, readable by both threads.
std::atomic<DWORD> g_ProgramPids[PROGRAM_SLOTS];

}  // namespace

const ProgramFile* FindProgramFile(BYTE appIndex) {
    for (const ProgramFile& f : g_ProgramFiles)
        if (f.AppIndex == appIndex) return &f;
    return nullptr;
}

bool ProgramEnded(BYTE appIndex) {
    if (!ValidIndex(appIndex) || appIndex == APP_NAVI) return false;
    const ProgramSlot& s = ProgramTable[appIndex];
    return s.LoadedIndex != 0 && s.hProcess != nullptr && s.hProcess != INVALID_HANDLE_VALUE &&
           WaitForSingleObject(s.hProcess, 0) == WAIT_OBJECT_0;
}

// A screen program that ended (it crashed or was killed) would leave its Modes with nothing in
// front until the power is cycled: it is started again as at power-on (suspended, resumed, its
// "InitOK" awaited) before it is shown.
void RestartEndedProgram(BYTE appIndex) {
    if (!ProgramEnded(appIndex)) return;
    const ProgramFile* f = FindProgramFile(appIndex);
    if (f == nullptr) return;
    NKDbgPrintfW(u"[Kestrun] APP%d has ended: starting it again\r\n", appIndex);
    ProgramSlot& s = ProgramTable[appIndex];
    CloseHandle(s.hProcess);
    if (s.hThread != nullptr && s.hThread != INVALID_HANDLE_VALUE) CloseHandle(s.hThread);
    if (s.hIrcomEvent != nullptr) CloseHandle(s.hIrcomEvent);
    s = ProgramSlot{};
    g_ProgramPids[appIndex] = 0;
    if (CKestrunDlg::AppLoading(f->Path, appIndex, ImgMapFileAddr)) CKestrunDlg::AppResume(appIndex, f->Title);
}

bool IsSystemProcess(DWORD pid) {
    if (pid == 0 || pid == GetCurrentProcessId()) return true;
    for (const auto& p : g_ProgramPids)
        if (p.load() == pid) return true;
    // The process that started the launcher (the board at power-on) is not one of the navigation
    // program's either.
    static const DWORD parent = [] {
        DWORD found = 0;
        HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0);
        if (snap == INVALID_HANDLE_VALUE || snap == nullptr) return found;
        PROCESSENTRY32W e{};
        e.dwSize = sizeof(e);
        for (BOOL ok = Process32FirstW(snap, &e); ok; ok = Process32NextW(snap, &e))
            if (e.th32ProcessID == GetCurrentProcessId()) found = e.th32ParentProcessID;
        CloseToolhelp32Snapshot(snap);
        return found;
    }();
    return parent != 0 && pid == parent;
}

void FormatImgMapFileAddr(std::uintptr_t address, WCHAR* out, std::size_t outUnits) {
    if (out == nullptr || outUnits == 0) return;
    WCHAR digits[2 * sizeof(std::uintptr_t) + 1];
    std::size_t n = 0;
    do {
        digits[n++] = u"0123456789abcdef"[address & 0xF];
        address >>= 4;
    } while (address != 0 && n < 2 * sizeof(std::uintptr_t));
    std::size_t i = 0;
    while (n > 0 && i + 1 < outUnits) out[i++] = digits[--n];
    out[i] = 0;
}

BOOL CKestrunDlg::AppLoading(LPCWSTR path, BYTE appIndex, std::uintptr_t imgMapFileAddr) {
    if (!ValidIndex(appIndex)) return 0;
    ProgramSlot& s = ProgramTable[appIndex];
    if (s.LoadedIndex != 0) return 1;
    WCHAR commandLine[2 * sizeof(std::uintptr_t) + 1];
    FormatImgMapFileAddr(imgMapFileAddr, commandLine, sizeof(commandLine) / sizeof(commandLine[0]));
    PROCESS_INFORMATION pi{};
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    if (!CreateProcessW(path, commandLine, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si, &pi)) {
        OutputDebugStringW(u"CKestrunDlg::AppLoading --CreateProcess fail!!!\r\n");
        return 0;
    }
    s.hProcess = pi.hProcess;
    s.hThread = pi.hThread;
    s.dwProcessId = pi.dwProcessId;
    s.dwThreadId = pi.dwThreadId;
    s.LoadedIndex = appIndex;
    g_ProgramPids[appIndex] = pi.dwProcessId;
    return 1;
}

BOOL CKestrunDlg::AppResume(BYTE appIndex, LPCWSTR title) {
    if (!ValidIndex(appIndex)) return 0;
    ProgramSlot& s = ProgramTable[appIndex];
    ResetEvent(g_hInitOK);
    if (ResumeThread(s.hThread) == 0xFFFFFFFF) {
        // A program that never started has no process to end: the slot's INVALID_HANDLE_VALUE
        // would name the launcher itself.
        if (s.hProcess != nullptr && s.hProcess != INVALID_HANDLE_VALUE) {
            TerminateProcess(s.hProcess, 1);
            CloseHandle(s.hProcess);
        }
        if (s.hThread != nullptr && s.hThread != INVALID_HANDLE_VALUE) CloseHandle(s.hThread);
        s.hProcess = INVALID_HANDLE_VALUE;
        s.hThread = INVALID_HANDLE_VALUE;
        s.dwProcessId = 0;
        s.dwThreadId = 0;
        OutputDebugStringW(u"CKestrunDlg::AppResume --ResumeThread fail!!!\r\n");
        return 0;
    }
    // The program opens its own event only on its way to "InitOK": there is nothing to set again.
    if (!WaitForAnswer(g_hInitOK, appIndex, INIT_ANSWER_BOUND_MS, INIT_OK_EVENT_NAME, nullptr)) return 0;
    s.bResumed = TRUE;
    HWND wnd = FindWindowW(APP_CLASS_NAME, title);
    if (wnd == nullptr) {
        NKDbgPrintfW(u"CKestrunDlg::AppResume Get APP%d HWND fail!!!\r\n", appIndex);
        return 0;
    }
    s.hWnd = wnd;
    s.hIrcomEvent = CreateEventW(nullptr, FALSE, FALSE, title);
    SetWindowPos(wnd, HWND_BOTTOM, 0, 0, g_nScreenWidth, g_nScreenHeight, SWP_HIDEWINDOW);
    ShowWindow(wnd, SW_HIDE);
    EnableWindow(wnd, FALSE);
    return 1;
}

BOOL BringAppToFront(BYTE appIndex) {
    if (!WindowUsable(appIndex)) return 0;
    ProgramSlot& s = ProgramTable[appIndex];
    SetForegroundWindow(ProcessForegroundHandle(s.hWnd));
    if (appIndex != APP_NAVI && s.hIrcomEvent != nullptr) SetEvent(s.hIrcomEvent);
    SetWindowPos(s.hWnd, HWND_TOPMOST, 0, 0, g_nScreenWidth, g_nScreenHeight, SWP_SHOWWINDOW);
    ShowWindow(s.hWnd, SW_SHOW);
    EnableWindow(s.hWnd, TRUE);
    return 1;
}

BOOL ShowApp(BYTE appIndex) {
    if (!WindowUsable(appIndex)) return 0;
    ProgramSlot& s = ProgramTable[appIndex];
    if (appIndex != APP_NAVI && s.hIrcomEvent != nullptr) SetEvent(s.hIrcomEvent);
    SetWindowPos(s.hWnd, HWND_TOPMOST, 0, 0, g_nScreenWidth, g_nScreenHeight, SWP_SHOWWINDOW);
    ShowWindow(s.hWnd, SW_SHOW);
    EnableWindow(s.hWnd, TRUE);
    return 1;
}

BOOL DemoteApp(BYTE appIndex) {
    if (!WindowUsable(appIndex)) return 0;
    SetWindowPos(ProgramTable[appIndex].hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 1;
}

bool IsAppForeground(BYTE appIndex) {
    if (!WindowUsable(appIndex)) return false;
    return GetForegroundWindow() == ProgramTable[appIndex].hWnd;
}

void DemoteForegroundWindow() {
    HWND wnd = GetForegroundWindow();
    if (wnd != nullptr) SetWindowPos(wnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CopyRecordToSlot(const AppComInfo* rec, DWORD slotOffset) {
    if (g_pCommMap == nullptr || rec == nullptr) return;
    std::memcpy(g_pCommMap + slotOffset, rec, sizeof(AppComInfo));
}

void ReleaseAppDisplay(BYTE appIndex) {
    if (!ValidIndex(appIndex) || ProgramTable[appIndex].hIrcomEvent == nullptr) return;
    ResetEvent(g_hSynEvent);
    g_AppComInfo.AppDataState = APPCOM_MESSAGE;
    g_AppComInfo.AppHandleId = APP_RELEASE(appIndex);
    CopyRecordToSlot(&g_AppComInfo, COMM_MESSAGE_SLOT);
    g_AppComInfo.AppDataState = 0;
    SetEvent(ProgramTable[appIndex].hIrcomEvent);
    WaitForAnswer(g_hSynEvent, appIndex, RELEASE_ANSWER_BOUND_MS, u"its release",
                  g_pCommMap ? reinterpret_cast<DWORD*>(g_pCommMap + COMM_MESSAGE_SLOT) : nullptr);
}

namespace {

void PostPlayerCommand(DWORD code, bool wait) {
    if (wait) ResetEvent(g_hSynEvent);
    g_AppComInfo.AppDataState = APPCOM_MESSAGE;
    g_AppComInfo.AppHandleId = code;
    CopyRecordToSlot(&g_AppComInfo, COMM_DEVICE_SLOT);
    g_AppComInfo.AppDataState = 0;
    // A player that was never started is told nothing and cannot answer: waiting would only delay
    // the record being handled (at every boot, while the unit has no player program).
    if (ProgramTable[APP_VISTREL].hIrcomEvent == nullptr) return;
    SetEvent(ProgramTable[APP_VISTREL].hIrcomEvent);
    if (wait)
        WaitForProgram(g_hSynEvent, APP_VISTREL, PLAYER_WAIT_MS, u"the player");
    else
        AwaitDeviceSlotTaken(APP_VISTREL);
}

}  // namespace

void SendPlayerOsdClose() { PostPlayerCommand(AV_CMD_OSD_CLOSE, true); }

void SendPlayerSubMode(BYTE value) { PostPlayerCommand(AV_CMD_SUBMODE + value, true); }

void RequestPlayerVideoState() { PostPlayerCommand(AV_CMD_VIDEO_STATE, false); }

void PostBluetoothCommand(DWORD code, DWORD pauseMs, DWORD extraFlags) {
    AppComInfo copy;
    std::memcpy(&copy, &g_AppComInfo, sizeof(copy));
    copy.AppDataState = APPCOM_MESSAGE;
    copy.AppHandleId = code;
    copy.SysFlags |= extraFlags;
    CopyRecordToSlot(&copy, COMM_DEVICE_SLOT);
    if (ProgramTable[APP_BLUETOOTH].hIrcomEvent != nullptr) SetEvent(ProgramTable[APP_BLUETOOTH].hIrcomEvent);
    if (pauseMs != 0) Sleep(pauseMs);
    AwaitDeviceSlotTaken(APP_BLUETOOTH);
}

void SwitchToApp(BYTE target, BYTE mode) {
    if (!ValidIndex(target)) return;
    const BYTE current = g_State.CurrentApp;
    // A program in front that has ended gets the whole switch once it is started again.
    const bool ended = ProgramEnded(target);
    if (current == target && !ended) {
        if (IsAppForeground(target)) {
            if (ProgramTable[target].hIrcomEvent != nullptr) SetEvent(ProgramTable[target].hIrcomEvent);
        } else {
            DemoteForegroundWindow();
            BringAppToFront(target);
        }
        return;
    }
    const bool playerOrDemo = target == APP_VISTREL || target == APP_DEMO;
    if (current == APP_NAVI) {
        HWND navi = g_State.NaviWindow;
        if (navi != nullptr) SetWindowPos(navi, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        if (playerOrDemo) g_AppComInfo.SysFlags |= SYSF_FROM_NAVI;
    } else if (current != target) {
        ReleaseAppDisplay(current);
        DemoteApp(current);
        if (playerOrDemo) g_AppComInfo.SysFlags &= ~SYSF_FROM_NAVI;
    }
    if (target == APP_DEMO && !ProgramTable[APP_DEMO].bResumed) {
        CKestrunDlg::AppLoading(u"\\VirodeDuzo\\KVR\\Demo.exe", APP_DEMO, ImgMapFileAddr);
        CKestrunDlg::AppResume(APP_DEMO, u"Demo");
    } else if (ended) {
        RestartEndedProgram(target);
    }
    g_AppComInfo.AppDataState = APPCOM_SWITCH;
    g_AppComInfo.AppHandleId = MakeAppId(target, mode);
    if (g_State.NaviStarted)
        g_AppComInfo.SysFlags |= SYSF_NAVI_STARTED;
    else
        g_AppComInfo.SysFlags &= ~SYSF_NAVI_STARTED;
    CopyRecordToSlot(&g_AppComInfo, COMM_MESSAGE_SLOT);
    g_AppComInfo.AppDataState = 0;
    g_State.PreviousApp = current;
    g_State.CurrentApp = target;
    ShowApp(target);
}
