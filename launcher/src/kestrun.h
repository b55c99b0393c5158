// Kestrun, the launcher: the state its two threads share and the operations of its parts (start-up,
// program control, dispatcher, navigation, skins, first boot).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "framework/mode_table.h"
#include "framework/records.h"
#include "platform/win.h"

// ---- Names and codes of the launcher ----------------------------------------------------------
constexpr const WCHAR* KESTRUN_TITLE = u"Kestrun";

constexpr DWORD IMG_AREA0_SIZE = 0xC00000;
constexpr DWORD IMG_AREA1_OFFSET = 0xC00000;
constexpr DWORD IMG_AREA1_SIZE = IMG_MAP_SIZE - IMG_AREA1_OFFSET;

constexpr DWORD SPI_IOCTL_START = 0x1B0000;
constexpr DWORD SPI_IOCTL_START_STAGE2 = 0x1B0014;
constexpr DWORD SPI_IOCTL_SDMA_RX = 0x1B0030;
constexpr DWORD IRCOM_IOCTL_RESUME_RX = 0x80000001;
constexpr int DISPLAY_ESC_LEVEL = 6511;
constexpr int DISPLAY_ESC_INIT_BEGIN = 6517;
constexpr int DISPLAY_ESC_INIT_END = 6518;
constexpr UINT AUDIO_MSG_START = 1035;
constexpr UINT AUDIO_MSG_NAVI_ENDED = 1034;
constexpr DWORD LOW_MEMORY_LIMIT = 0x200000;
constexpr DWORD MAX_SYS_PROC = 20;
constexpr DWORD NAVI_WINDOW_ATTEMPTS = 1000;
constexpr DWORD PLAYER_WAIT_MS = 300;
// The waits on a live program: longer than any paint a program may be in when it is asked to
// release, and than a program's start on a busy unit.
constexpr DWORD RELEASE_ANSWER_BOUND_MS = 4000;
constexpr DWORD INIT_ANSWER_BOUND_MS = 10000;
constexpr DWORD NUDGE_INTERVAL_MS = 100;

// ---- Program table ------------------------------------------------------------------------------
struct ProgramSlot {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
    BYTE LoadedIndex;  // the AppIndex, 0 while free
    HWND hWnd;
    HANDLE hIrcomEvent;
    BOOL bResumed;
};
constexpr DWORD PROGRAM_SLOTS = 7;
extern ProgramSlot ProgramTable[PROGRAM_SLOTS];

struct ProgramFile {
    BYTE AppIndex;
    LPCWSTR Path;
    LPCWSTR Title;
};
// The four screen programs in start order, then Demo (started on its first Mode).
extern const ProgramFile g_ProgramFiles[5];
const ProgramFile* FindProgramFile(BYTE appIndex);
// True when the screen program of this slot was started and its process has ended since.
bool ProgramEnded(BYTE appIndex);

// ---- State of the two threads -------------------------------------------------------------------
// The dispatcher alone touches the plain fields; the atomics are shared with the UI thread.
struct LauncherState {
    BYTE OsdClosed;
    BYTE VideoPresent;
    BYTE SpiReceiveArmed;
    BYTE LcdEdgeMemo;  // bit 3 and bit 4 of the panel byte last seen
    BYTE PlayerLastPayload;
    BYTE PlayerSubState;
    BYTE PreviousMode;
    BYTE CurrentSkinGroup;
    BYTE LastActiveSource;
    BYTE Mode12Payload;
    BYTE ForceLevelEscape;
    BYTE NaviAutoCommandSent;  // armed (1) until the one 08 0B of the run
    std::atomic<BYTE> UpgradeLock;
    std::atomic<BYTE> CurrentApp;
    std::atomic<BYTE> PreviousApp;
    std::atomic<BOOL> NaviStartRequest;
    std::atomic<BOOL> NaviStarted;
    std::atomic<DWORD> NaviProcessId;
    std::atomic<HWND> NaviWindow;
    // Under g_ProcLock: both threads enumerate and end processes.
    DWORD ProcessIdList[MAX_SYS_PROC];
    DWORD ProcessBaseline;
    DWORD ProcessCountAfterNavi;
};
extern LauncherState g_State;
extern std::mutex g_ProcLock;
// Guards the launcher's AppComInfo record: both threads change SysFlags and save it.
extern std::recursive_mutex g_RecordLock;

// ---- Shared objects -----------------------------------------------------------------------------
extern AppComInfo g_AppComInfo;  // the launcher's record
extern HANDLE g_hCommMap;
extern BYTE* g_pCommMap;
extern HANDLE g_hZipMap;
extern BYTE* ZipMapFileAddr;
extern HANDLE g_hImgMap;
// The image mapping's view, as an address of this machine (the programs receive it in hexadecimal).
extern std::uintptr_t ImgMapFileAddr;
inline BYTE* ImgMapView() { return reinterpret_cast<BYTE*>(ImgMapFileAddr); }
extern HANDLE g_hDrawMutex;
extern HANDLE g_hSynEvent;
extern HANDLE g_hSysSaveEvent;
extern HANDLE g_hInitOK;
extern HANDLE g_hSdcardRemoved;
extern HANDLE g_hNaviFgEvent;
extern HANDLE g_hNaviBgEvent;
extern HANDLE g_hIrcom;
extern HANDLE g_hSpi;
extern HANDLE g_hDispatchWait[3];
extern volatile BYTE* g_pBspArgs;
extern HWND g_hKestrunWnd;
extern HINSTANCE g_hKestrunInst;
extern int g_nScreenWidth;
extern int g_nScreenHeight;
extern HANDLE g_hBackground;

// Sets the launcher's state to its start values.
void ResetLauncherState();

// ---- Start-up and main loop (startup.cpp, kestrun_main.cpp) ----------------------------------
namespace CKestrunDlg {
BOOL OnInitDialog();
BOOL AppLoading(LPCWSTR path, BYTE appIndex, std::uintptr_t imgMapFileAddr);
BOOL AppResume(BYTE appIndex, LPCWSTR title);
}  // namespace CKestrunDlg
void SetDisplayEscape(int code, DWORD value);
void StartSpiReceive();
void AudioDriverMessage(UINT device, UINT message, DWORD p1, DWORD p2);
// One write of a command record to "IRC1:"; fails silently when the device did not open.
void WriteMcuCommand(const BYTE* bytes, DWORD count);
// The command line of a program: the address in lower-case hexadecimal without prefix.
void FormatImgMapFileAddr(std::uintptr_t address, WCHAR* out, std::size_t outUnits);

// ---- Program control (program_control.cpp) -----------------------------------------------------
BOOL BringAppToFront(BYTE appIndex);
BOOL ShowApp(BYTE appIndex);
BOOL DemoteApp(BYTE appIndex);
bool IsAppForeground(BYTE appIndex);
void DemoteForegroundWindow();
void ReleaseAppDisplay(BYTE appIndex);
void SendPlayerOsdClose();
void SendPlayerSubMode(BYTE value);
void RequestPlayerVideoState();
// `extraFlags` are set in the posted copy only (SYSF_BT_CLEAR for the factory reset).
void PostBluetoothCommand(DWORD code, DWORD pauseMs, DWORD extraFlags = 0);
void SwitchToApp(BYTE target, BYTE mode);
// Copies the launcher's record into a slot of "CommMapFile" (offset COMM_MESSAGE_SLOT or
// COMM_DEVICE_SLOT).
void CopyRecordToSlot(const AppComInfo* rec, DWORD slotOffset);
// True when `pid` is one of the system's own programs, the launcher or the process that started it.
bool IsSystemProcess(DWORD pid);

// ---- Dispatcher (dispatcher.cpp, requests.cpp) --------------------------------------------------
DWORD LauncherDispatchThread(LPVOID);
// The dispatcher's state at thread start.
void ArmDispatcher();
void HandleStatusRecord();
void HandleSysCommand();
void HandleCardRemoved();
void PostSkinSwitch(BYTE group, BYTE mode, BYTE previousMode);
// The re-post of the launcher's record into the message slot after a request.
void RepostRecord();

// ---- Navigation (navigation.cpp) ----------------------------------------------------------------
DWORD EnumerateProc(DWORD* list);
BOOL NaviAppRun(LPCWSTR path);
BOOL FindNaviWindowProc(HWND wnd, LPARAM searchRecord);
void KillNaviProcesses();
void RunNaviStart();   // UI thread
void NaviStep();       // dispatcher, Mode 0xFE
void NaviExitWatch();  // dispatcher, every status record

// ---- Skins (skins.cpp) -------------------------------------------------------------------------
struct ZipSlot {
    DWORD Size;
    BYTE* Address;
};
constexpr DWORD ZIP_SLOTS = 6;  // slots 1..5 are used
extern ZipSlot ZipSlotTable[ZIP_SLOTS];
constexpr DWORD SKIN_PATH_UNITS = 128;  // 256-byte entries
extern const WCHAR SkinPathTable[30][SKIN_PATH_UNITS];
// The path of slot 1..5 in colour 0..5 (out of range colours read as 0).
LPCWSTR SkinPath(BYTE slot, DWORD colour);
void ClearZipSlots();
void LoadZipSkin(LPCWSTR path, BYTE slot);
// Slots 1-4 in SkinColour, slot 5 in DynamicBg.
void LoadAllZipSkins();
DWORD DeCompressZipFile(BYTE slot);
// kexpand's lengths are the platform's unsigned long (64 bits here).
int CallDecompress(const BYTE* source, unsigned long sourceLength, BYTE* destination, unsigned long* outLength);
void LoadBgLayout();
void LoadBgImage(DWORD index);

// ---- First boot (first_boot.cpp) ----------------------------------------------------------------
DWORD CalibrateTouchOnce();
void GetOSVersion(WCHAR* out);
DWORD CheckMcuUpdateFile();
