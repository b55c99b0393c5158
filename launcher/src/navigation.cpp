// The navigation program: its start on the UI thread, its step on Mode 0xFE, the watch for its end,
// the low-memory watchdog that ends it, and the process list these work on.
#include <cstring>

#include "framework/sys_data.h"
#include "kestrun.h"
#include "lumavex/lumavex.h"

namespace {

// Starts the navigation program, brings it to the front and notices its end, split over two
// threads. The dispatcher's step either raises a program that is already known or sets a request
// and wakes the UI thread, which creates the process and waits for its window. NaviProcessId
// decides between the two: non-zero means raise, zero means start, and the exit watch sets it back
// to zero. The process list, its counts and the search for a window by process id serve the start
// and the clean-up after a failed one.
struct NaviSearch {
    DWORD ProcessId;
    HWND Found;
};

// On Windows CE, SetForegroundWindow reads the set low bit as a request to bring the window's
// owned windows forward too. Other calls must get the plain handle.
HWND ProcessForegroundHandle(HWND wnd) { return reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(wnd) | 1u); }

}  // namespace

// `list` needs room for MAX_SYS_PROC ids. The result counts every process found, even those not
// stored: 23 processes return 23 with 20 ids written, so callers must clamp it before indexing. A
// failed snapshot returns 0.
DWORD EnumerateProc(DWORD* list) {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0);
    if (snap == INVALID_HANDLE_VALUE || snap == nullptr) {
        NKDbgPrintfW(u"Call CreateToolhelp32Snapshot %x!!\r\n", GetLastError());
        return 0;
    }
    PROCESSENTRY32W e{};
    e.dwSize = sizeof(e);
    DWORD count = 0;
    for (BOOL ok = Process32FirstW(snap, &e); ok; ok = Process32NextW(snap, &e)) {
        if (count < MAX_SYS_PROC)
            list[count] = e.th32ProcessID;
        else
            OutputDebugStringW(u"[EnumerateProc]Over the MAX_SYS_PROC!!\r\n");
        ++count;
    }
    CloseToolhelp32Snapshot(snap);
    return count;
}

// EnumWindows goes on while this returns TRUE. The first window of the wanted process ends the
// search, and its outermost parent is what gets stored; without a match `Found` stays null.
BOOL FindNaviWindowProc(HWND wnd, LPARAM searchRecord) {
    auto* search = reinterpret_cast<NaviSearch*>(searchRecord);
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    if (pid != search->ProcessId) return TRUE;
    HWND top = wnd;
    for (HWND parent = GetParent(top); parent != nullptr; parent = GetParent(top)) top = parent;
    search->Found = top;
    return FALSE;
}

// Ends the processes listed from ProcessBaseline up to the count taken after the start: with 12
// and 14, entries 12 and 13. It takes g_ProcLock itself, and that mutex is not recursive, so a
// caller must not hold it. NaviProcessId is left for NaviExitWatch to clear.
void KillNaviProcesses() {
    std::lock_guard<std::mutex> lock(g_ProcLock);
    DWORD end = g_State.ProcessCountAfterNavi;
    if (end > MAX_SYS_PROC) end = MAX_SYS_PROC;
    for (DWORD i = g_State.ProcessBaseline; i < end; ++i) {
        const DWORD pid = g_State.ProcessIdList[i];
        // The system's own programs (a Demo started after the launcher's start-up among them), the
        // launcher and the board are never the navigation program's: ending one would leave the
        // launcher waiting on it for ever.
        if (IsSystemProcess(pid)) continue;
        HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
        if (process != nullptr && process != INVALID_HANDLE_VALUE) {
            TerminateProcess(process, 1);
            CloseHandle(process);
        } else {
            NKDbgPrintfW(u"Call OpenProcess return error %x!!\r\n", GetLastError());
        }
        // A zeroed entry is skipped by a later call, because IsSystemProcess is true for 0.
        g_State.ProcessIdList[i] = 0;
    }
}

BOOL NaviAppRun(LPCWSTR path) {
    PROCESS_INFORMATION pi{};
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    if (!CreateProcessW(path, nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si, &pi)) {
        OutputDebugStringW(u"[Kestrun] NaviAppRun--CreateProcess fail!!!\r\n");
        return 0;
    }
    if (ResumeThread(pi.hThread) == 0xFFFFFFFF) {
        TerminateProcess(pi.hProcess, 1);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        OutputDebugStringW(u"[Kestrun] NaviAppRun--ResumeThread fail!!!\r\n");
        return 0;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    {
        std::lock_guard<std::mutex> lock(g_ProcLock);
        g_State.ProcessCountAfterNavi = EnumerateProc(g_State.ProcessIdList);
        DWORD last = g_State.ProcessCountAfterNavi;
        if (last > MAX_SYS_PROC) last = MAX_SYS_PROC;
        // The id comes from the last stored entry, not from `pi`, so it relies on the snapshot
        // listing the new process last.
        g_State.NaviProcessId = last > 0 ? g_State.ProcessIdList[last - 1] : 0;
    }
    NaviSearch search = {g_State.NaviProcessId, nullptr};
    // Up to 1000 rounds of 10 ms, so a program without a window is given at least 10 seconds.
    // g_ProcLock is already free here, but the UI thread handles no messages meanwhile.
    for (DWORD attempt = 0; attempt < NAVI_WINDOW_ATTEMPTS && search.Found == nullptr; ++attempt) {
        EnumWindows(FindNaviWindowProc, reinterpret_cast<LPARAM>(&search));
        Sleep(10);
    }
    if (search.Found == nullptr) {
        KillNaviProcesses();
        return 0;
    }
    SetShowHardwareWin(0, 0);
    SetShowHardwareWin(1, 1);
    g_State.NaviWindow = search.Found;
    SetForegroundWindow(ProcessForegroundHandle(search.Found));
    SetWindowPos(search.Found, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EnableWindow(search.Found, TRUE);
    ShowWindow(search.Found, SW_SHOW);
    return 1;
}

void RunNaviStart() {
    DemoteApp(g_State.CurrentApp);
    WCHAR path[64] = {};
    bool enabled = false;
    {
        std::lock_guard<std::recursive_mutex> lock(g_RecordLock);
        enabled = (g_AppComInfo.SysFlags & SYSF_NAVI_ENABLED) != 0;
        std::memcpy(path, g_AppComInfo.NaviPath, sizeof(path));
    }
    // The copied field may fill all 64 units without a terminator.
    path[63] = 0;
    if (enabled) {
        g_State.PreviousApp = g_State.CurrentApp.load();
        g_State.CurrentApp = APP_NAVI;
        g_State.NaviStarted = NaviAppRun(path);
        if (g_State.NaviStarted) {
            std::lock_guard<std::recursive_mutex> lock(g_RecordLock);
            g_AppComInfo.SysFlags |= SYSF_NAVI_RUNNING;
            SaveSysData(&g_AppComInfo);
            g_State.NaviStartRequest = FALSE;
            OutputDebugStringW(u"[Kestrun] navigation program in front\r\n");
            return;
        }
    }
    // 0 is no valid program index, so the next SwitchToApp has nothing to release and does a full
    // switch. This path serves both a disabled navigation and a failed start.
    g_State.CurrentApp = 0;
    WriteMcuCommand(MCU_CMD_NAVI_UNAVAILABLE, 2);
    g_State.NaviStartRequest = FALSE;
}

void NaviStep() {
    if (g_State.NaviStartRequest || g_State.CurrentApp == APP_NAVI) return;
    ReleaseAppDisplay(g_State.CurrentApp);
    if (g_State.NaviProcessId == 0) {
        // Set before the message is posted: the UI thread could otherwise wake, find no request
        // and go back to sleep.
        g_State.NaviStartRequest = TRUE;
        // The UI thread sleeps until a message comes: this one has it start the program now.
        if (g_hKestrunWnd != nullptr) PostMessageW(g_hKestrunWnd, WM_NULL, 0, 0);
        return;
    }
    // The draw mutex is held through the window change and the 100 ms after it; a return added in
    // between would leave it locked.
    WaitForSingleObject(g_hDrawMutex, INFINITE);
    DemoteApp(g_State.CurrentApp);
    g_State.PreviousApp = g_State.CurrentApp.load();
    g_State.CurrentApp = APP_NAVI;
    HWND navi = g_State.NaviWindow;
    if (navi != nullptr) {
        SetForegroundWindow(ProcessForegroundHandle(navi));
        SetWindowPos(navi, HWND_TOPMOST, 0, 0, g_nScreenWidth, g_nScreenHeight, SWP_SHOWWINDOW);
        EnableWindow(navi, TRUE);
    }
    SetShowHardwareWin(0, 0);
    SetShowHardwareWin(1, 1);
    Sleep(100);
    ReleaseMutex(g_hDrawMutex);
}

void NaviExitWatch() {
    const DWORD pid = g_State.NaviProcessId;
    if (pid == 0) return;
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
    const bool opened = process != nullptr && process != INVALID_HANDLE_VALUE;
    // A process that can no longer be opened at all has ended and gone: once nobody holds a handle
    // to it, the system forgets it, and its end would otherwise never be noticed.
    DWORD code = 0;
    const bool ended = !opened || (GetExitCodeProcess(process, &code) && code != STILL_ACTIVE);
    if (opened) CloseHandle(process);
    if (!ended) return;
    if (!opened) NKDbgPrintfW(u"[Kestrun] navigation process %u is gone\r\n", pid);
    // With the id at zero, later calls return at once, so the end is reported only once, and
    // NaviStep can request a new start.
    g_State.NaviProcessId = 0;
    std::memset(&ProgramTable[APP_NAVI], 0, sizeof(ProgramSlot));
    g_AppComInfo.SysFlags &= ~SYSF_NAVI_RUNNING;
    SaveSysData(&g_AppComInfo);
    AudioDriverMessage(0, AUDIO_MSG_NAVI_ENDED, 1, 0);
    g_State.NaviStarted = FALSE;
    g_State.NaviStartRequest = FALSE;
    WriteMcuCommand(MCU_CMD_NAVI_ENDED, 2);
}
