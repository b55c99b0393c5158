// The Demo program: a looping demonstration animation of full-screen pictures and, once touched, a
// panel of three buttons over the picture that stood behind it.
#pragma once

#include <atomic>

#include "framework/app_frame.h"
#include "framework/lang_text.h"
#include "framework/records.h"
#include "framework/skin_parser.h"

// ---- Layout -------------------------------------------------------------------------------------
constexpr DWORD DEMO_TEXT_COUNT = 7;
constexpr DWORD DEMO_ICON_COUNT = 1;
constexpr DWORD DEMO_FLAG_COUNT = 3;
constexpr DWORD DEMO_FLASH_COUNT = 58;
constexpr DWORD DEMO_LANG_COUNT = 7;
constexpr DWORD DEMO_SECTION_LIMIT = 2;

extern SkinText DemoText[DEMO_TEXT_COUNT];
extern SkinIcon DemoButtonImage[DEMO_ICON_COUNT];
extern SkinFlag DemoButtons[DEMO_FLAG_COUNT];
extern SkinFlash DemoFrames[DEMO_FLASH_COUNT];
extern SkinLangText g_DemoLangTexts[DEMO_LANG_COUNT];
extern const LanguageTextTable g_DemoLanguageTable;
extern const SkinLayoutTable g_DemoLayout;

// Reads "Demo_Inif.inf" into the arrays above; 1 always.
int LoadSkinLayout();

// ---- Program state ------------------------------------------------------------------------------
extern BYTE McuRecordCopy[MCU_RECORD_MAX];
extern AppComInfo g_AppComInfo;  // written and read under g_hDrawMutex
extern HANDLE g_fpDemoFrames;    // the frame data file, or INVALID_HANDLE_VALUE
extern std::atomic<BOOL> g_bRedraw;
extern std::atomic<int> UiMode;
extern std::atomic<int> g_nPrevUiMode;
extern HANDLE g_hSysSaveEvent;
extern HANDLE g_hDrawMutex;
extern HANDLE g_hSynEvent;
// Set by a release, cleared by the next switch notice: a pause in progress ends at once, so the
// release (and the home page behind it) never waits for the rest of a frame's pause.
extern HANDLE g_hPauseCut;

constexpr int UI_MODE_DEMO_HOME = 4;  // what a Mode 0x10 record asks for
void SetUiMode(int mode, int force);

// ---- Message thread -----------------------------------------------------------------------------
DWORD AppCommThread(LPVOID param);
// One wake-up of the message thread over the program's view of "CommMapFile".
void HandleDemoWakeUp(BYTE* commMap);
// What a switch notice does to the animation: frame 0, the long first pause, no panel.
void RestartDemoAnimation();

// ---- Animation ----------------------------------------------------------------------------------
constexpr int DEMO_FRAME_COUNT = 343;
constexpr DWORD DEMO_FIRST_PAUSE_MS = 3000;
constexpr DWORD DEMO_LONG_PAUSE_MS = 1600;
constexpr DWORD DEMO_SHORT_PAUSE_MS = 800;

extern std::atomic<int> g_nDemoFrame;      // next frame to show; 343 or more: frame 0 next
extern std::atomic<int> g_nDemoLoopStage;  // loop-backs of this pass that have run, 0..3
extern std::atomic<int> g_bFirstPause;
extern std::atomic<int> g_bDemoPanel;
extern std::atomic<int> g_nDemoPressed;
extern std::atomic<int> g_nDemoHighlight;

// What follows the showing of a frame: the next frame, the loop stage, and the pause to sleep.
struct DemoFrameStep {
    int Next;
    int Stage;
    DWORD PauseMs;
    bool FirstPauseUsed;
};
DemoFrameStep DemoAdvanceFrame(int shown, int stage, bool firstPause);
// The picture of frame n (0..342), or null for a frame outside the animation.
const WCHAR* DemoFrameName(int n);

// ---- Panel --------------------------------------------------------------------------------------
constexpr int DEMO_BUTTON_COUNT = 3;
constexpr int DEMO_BUTTON_WIDTH = 114;
constexpr int DEMO_BUTTON_HEIGHT = 56;
constexpr int DEMO_TEXT_SLOTS = 6;
constexpr int DEMO_NARROW_PERCENT = 90;

struct DemoPanelRect {
    RECT Rect;
    WORD Colour;
};
constexpr int DEMO_PANEL_RECT_COUNT = 27;
extern const DemoPanelRect g_DemoPanelRects[DEMO_PANEL_RECT_COUNT];

// Button k (1..3) whose rectangle holds the point (left and top inside, right and bottom not), or 0.
int DemoButtonAt(POINT pt);
// The picture of a pressed button in colour theme `colour`.
const WCHAR* DemoPressedLook(DWORD colour);
// Whether text slot `slot` (0..5) is made and drawn in language `language`.
bool DemoSlotShown(DWORD language, int slot);
// The character width of the slot's font in percent (100, or 90 for the first label in Spanish).
int DemoSlotWidthPercent(DWORD language, int slot);
// The rectangle slot `slot` is centred in, for language `language`.
RECT DemoSlotRect(DWORD language, int slot);

// Command words on the MCU channel, group MCU_GRP_COMMON.
constexpr BYTE DEMO_CMD_RESUME = 0xFF;
constexpr BYTE DEMO_CMD_BUTTON1 = 0x16;
constexpr BYTE DEMO_CMD_BUTTON2 = 0x15;
void DemoSendWord(BYTE code);

// ---- Frame hooks --------------------------------------------------------------------------------
int PlaformInit();
void UiMain();
void PaintDemo();
void OnTouchDown(WPARAM keys, POINT* point);
void OnTouchUp(WPARAM keys, POINT* point);
void OnTouchMove(WPARAM keys, POINT* point);
void DemoOnDestroy();
