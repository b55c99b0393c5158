// The application frame every screen program is built on: the program entry, the full-screen
// "KAVROWIN" window and its message loop, the window procedure that routes touches to the
// program's hooks, and the link to the launcher ("IRC1:", "CommMapFile", the program's
// IRCOM_EVENT and the thread that waits on it, "InitOK").
//
// A program supplies its hooks in `g_AppFrameHooks`; what else differs between the programs is
// one row of `g_AppFrameProfiles`, chosen by the hooks' AppIndex.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/unit_contract.h"
#include "platform/win.h"

// ---- Frame globals (one set per program) --------------------------------------------------------
// The launcher's image mapping: an address of this machine, so 64 bits wide.
extern std::uintptr_t ImgMapFileAddr;
extern HINSTANCE g_hInst;
extern HWND g_hAppWnd;
extern std::atomic<BOOL> g_bAppActive;  // 1 while the last activation said active or click-active
extern POINT g_ptTouch;                 // last pen point
extern POINT g_ptTouchDown;             // last pen-down point
extern POINT g_ptTouchUp;               // last pen-up point
extern HANDLE g_hIrcom;                 // "IRC1:", or INVALID_HANDLE_VALUE
extern HANDLE g_hCommMap;
extern BYTE* g_pCommMap;  // the program's view of "CommMapFile"
extern HANDLE g_hIrcomEvent;
extern HANDLE g_hNavSdcardInsertEvent;     // Vistrel: "NAV_SDCARD_INSERT"
extern HANDLE g_hNaviVoiceStartEvent;      // Vistrel: "SYSNAVIVOICESTART_EVENT"
extern std::atomic<DWORD> g_dwExeTotFile;  // executables the last card search found

// String resources of every program: 1 the title (the program's name), 3 the class name.
constexpr UINT IDS_APP_TITLE = 1;
constexpr UINT IDS_APP_CLASS = 3;
constexpr UINT IDI_APP_ICON = 101;

// ---- What differs between the programs ----------------------------------------------------------
constexpr DWORD FRAME_COUNT_PASSES = 0x0001;          // adds 1 to LoopCounter before each UiMain
constexpr DWORD FRAME_PLAYER_LOOP = 0x0002;           // BusyFlag, LoopCounter, UiMain, RunPendingAction
constexpr DWORD FRAME_INITOK_ON_ACTIVATE = 0x0004;    // "InitOK" at the first activation
constexpr DWORD FRAME_INITOK_IN_APPCOMM = 0x0008;     // "InitOK" at the end of InitAppComm
constexpr DWORD FRAME_CARD_EVENTS = 0x0010;           // device-change messages start card searches
constexpr DWORD FRAME_CARD_SEARCH_AT_START = 0x0020;  // one card search after AppCommThread starts
constexpr DWORD FRAME_NAV_EVENTS = 0x0040;            // creates the two navigation events
constexpr DWORD FRAME_TIMER_THEN_DEFAULT = 0x0080;    // OnTimer, then default processing
constexpr DWORD FRAME_TIMER_RESULT0 = 0x0100;         // OnTimer, result 0
constexpr DWORD FRAME_MODULE_LINK = 0x0200;           // OnWindowCreated; InitInstance ends in StartModuleLink
constexpr DWORD FRAME_DESTROY_HOOK = 0x0400;          // OnDestroy before the quit message

// Who sets "InitOK".
enum InitOkSetter : BYTE {
    INITOK_BY_PLAFORMINIT = 0,  // the program itself (SignalInitOK in its PlaformInit)
    INITOK_BY_ACTIVATION = 1,
    INITOK_BY_APPCOMM = 2,
};

struct AppFrameProfile {
    BYTE AppIndex;
    LPCWSTR Name;       // window title and IRCOM_EVENT name
    DWORD Flags;        // FRAME_*
    DWORD PassSleepMs;  // pause after an active pass that handled messages (0: none)
    InitOkSetter InitOkBy;
};
extern const AppFrameProfile g_AppFrameProfiles[];
extern const DWORD g_AppFrameProfileCount;
// The row of a program, or null for an index that has no screen program.
const AppFrameProfile* FindAppFrameProfile(BYTE appIndex);

// An active pass that found no message waits for one until about a frame has gone since the pass
// began. A pass that showed a picture has already spent its wait on the panel's frame tick, so the
// next one starts at once and an animation keeps every tick; one that drew nothing does not spin.
constexpr DWORD FRAME_IDLE_WAIT_MS = 16;
DWORD FrameIdleWaitMs(DWORD passMs);

// ---- The hooks each program supplies ------------------------------------------------------------
struct AppFrameHooks {
    BYTE AppIndex;
    int (*PlaformInit)();
    DWORD (*AppCommThread)(LPVOID);
    void (*UiMain)();
    void (*OnTouchDown)(WPARAM keys, POINT* point);
    void (*OnTouchUp)(WPARAM keys, POINT* point);
    void (*OnTouchMove)(WPARAM keys, POINT* point);
    void (*OnTimer)(WPARAM id, LPARAM param);  // Bluetooth, Vistrel
    void (*OnWindowCreated)();                 // Bluetooth: its receive ring
    int (*StartModuleLink)();                  // Bluetooth
    void (*RunPendingAction)();                // Vistrel
    void (*OnDestroy)();                       // Demo
    DWORD* LoopCounter;                        // Tuner AnimationTick, Vistrel PlayerLoopCount
    const DWORD* BusyFlag;                     // Vistrel g_bPlayerBusy
    // The program's redraw request (its g_bRedraw): while it is clear, an active window's loop
    // sleeps until a message comes instead of making a pass. Null: a pass every frame.
    const std::atomic<BOOL>* RedrawFlag;
};
// Defined by each program.
extern const AppFrameHooks g_AppFrameHooks;
// The hooks the frame calls: &g_AppFrameHooks unless replaced (tests).
extern const AppFrameHooks* g_pAppFrame;

// ---- The frame ----------------------------------------------------------------------------------
int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);
// Registers the frame's window class; `proc` is AppWndProc for the screen programs.
ATOM RegisterAppClass(HINSTANCE instance, LPCWSTR className, WNDPROC proc);
BOOL InitInstance(HINSTANCE instance, int showCommand);
LRESULT AppWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
int InitAppComm();
BOOL FileExists(LPCWSTR pattern);
DWORD CardExeSearchThread(LPVOID param);

// The address on the command line: one hexadecimal number (no prefix needed); 0 when there is
// none or it does not fit an address.
std::uintptr_t ParseImgMapFileAddr(LPCWSTR commandLine);
// One pass of the loop's paint step for an active window (the count, UiMain and the player's step).
void RunFramePass(const AppFrameProfile* profile, const AppFrameHooks* hooks);
// Another thread asked for a paint (set the redraw request): wakes the UI thread's loop, which may
// be asleep waiting for a message.
void WakeFrameLoop();
// Opens (or creates) the auto-reset event "InitOK" and sets it; the handle stays open.
void SignalInitOK();
// Arms the one "InitOK" of a program that reports ready at its first activation (WinMain does
// this before InitInstance for such a program).
void ArmInitOkOnActivation();
// The string resources a program registers before WinMain (title and class name).
void RegisterAppStrings(const AppFrameProfile* profile);
