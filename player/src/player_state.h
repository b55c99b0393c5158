// The player Vistrel's shared state: PlayerState (plain words the message thread and the UI thread
// both change), the copies of the status record, the layout arrays and touch tables, and the
// functions each part of the program offers the others.
#pragma once

#include <atomic>
#include <mutex>
#include <cstddef>

#include "framework/app_frame.h"
#include "framework/lang_text.h"
#include "framework/records.h"
#include "framework/skin_parser.h"

// ---- Modes the MCU reports for the player ----------------------------------------------------------
constexpr BYTE MCU_MODE_AV_MEDIA = 0xE0;
constexpr BYTE MCU_MODE_E1 = 0xE1;
constexpr BYTE MCU_MODE_AV_INPUT = 0xE3;
constexpr BYTE MCU_MODE_AV_VOLUME = 0xE4;
constexpr BYTE MCU_MODE_AV_IPOD = 0xE5;
constexpr BYTE MCU_MODE_E6 = 0xE6;
constexpr BYTE MCU_MODE_AV_TOUCH = 0xE7;
// The Mode whose show notice starts without a picture.
constexpr DWORD MCU_MODE_PLAYER_HOLD = 0x12;

// ---- UI modes ----------------------------------------------------------------------------------
constexpr DWORD UI_NONE = 0;
constexpr DWORD UI_CONTROL = 3;
constexpr DWORD UI_VOLUME = 6;
constexpr DWORD UI_INFO = 7;
constexpr DWORD UI_NOTICE = 8;
constexpr DWORD UI_STATUS_BAR = 9;
constexpr DWORD UI_STATUS_BAR_NO_VIDEO = 10;
constexpr DWORD UI_IPOD_NO_VIDEO = 11;
constexpr DWORD UI_IPOD = 12;
constexpr DWORD UI_NOTICE_FULL = 13;
constexpr DWORD UI_PASS_THROUGH = 18;
constexpr DWORD UI_SIDE_BAR = 20;

// ---- Timers of the player's window ------------------------------------------------------------------
constexpr UINT_PTR TIMER_LONG_PRESS = 1;
constexpr UINT_PTR TIMER_OVERLAY_HIDE = 3;
constexpr UINT_PTR TIMER_UNLOCK = 4;
constexpr UINT LONG_PRESS_MS = 1000;
constexpr UINT OVERLAY_HIDE_MS = 8000;
constexpr UINT UNLOCK_MS = 1000;
constexpr DWORD TOUCH_MOVE_PACE_MS = 150;

// ---- PlayerState ------------------------------------------------------------------------------------
extern std::atomic<DWORD> UiMode;
extern std::atomic<DWORD> PrevUiMode;
extern std::atomic<BOOL> RedrawRequest;  // the frame loop sleeps while it is clear
extern std::atomic<DWORD> CurMode;
extern std::atomic<DWORD> LastAvMode;
// UiFrozen is the frame's busy flag g_bPlayerBusy: while it is set the frame's loop neither paints
// nor runs the pending action, and the touch hooks ignore touches.
extern DWORD g_bPlayerBusy;
struct FrozenFlag {
    operator bool() const { return std::atomic_ref<DWORD>(g_bPlayerBusy).load() != 0; }
    FrozenFlag& operator=(bool on) {
        std::atomic_ref<DWORD>(g_bPlayerBusy).store(on ? 1 : 0);
        return *this;
    }
};
extern FrozenFlag UiFrozen;
extern std::atomic<bool> OverlayShown;
extern std::atomic<bool> InfoPending;
extern std::atomic<bool> VideoScreenShown;
extern std::atomic<bool> OsdOpen;
extern std::atomic<BYTE> StatusCode;
extern std::atomic<DWORD> LanguageIndex;
extern std::atomic<BYTE> VolumeByte;
// Touch and buttons.
extern std::atomic<DWORD> PressedButton;  // bit 31: found at touch-down; button in the low 16 bits
extern std::atomic<DWORD> ReleasedButton;
extern std::atomic<bool> LongPressDone;
extern std::atomic<DWORD> TouchCount;
extern std::atomic<bool> DragActive;
extern std::atomic<LONG> DragX;
extern std::atomic<DWORD> DragSeconds;
extern std::atomic<bool> AltPage;
extern std::atomic<DWORD> SliderKind;
extern std::atomic<DWORD> LastMoveTick;
// Video input.
extern std::atomic<DWORD> VideoInput;
extern std::atomic<DWORD> PreviewMode;
extern std::atomic<bool> PreviewOn;
extern std::atomic<DWORD> SignalState;
extern std::atomic<DWORD> SignalChecks;
extern std::atomic<bool> SettleActive;
extern std::atomic<DWORD> SettleLimit;
extern std::atomic<DWORD> SettleCount;
extern std::atomic<BYTE> InputStandard;
extern std::atomic<BYTE> LastInputStandard;
extern std::atomic<DWORD> ShownPreviewState;
extern std::atomic<DWORD> ReportedVideoState;
extern std::atomic<bool> CameraAdjusted;

// The frame's pass counter of the player loop.
extern DWORD PlayerLoopCount;

extern BYTE LastStatusRecord[MCU_RECORD_MAX];
extern AppComInfo m_AppComInfo;
extern HANDLE g_hSysSaveEvent;
extern HANDLE g_hDrawMutex;
extern HANDLE g_hSynEvent;
extern HANDLE g_hVelorixQueue;

// ---- MediaStatusRecord: the player's copy of the source's record ---------------------------------
constexpr DWORD MEDIA_STATUS_SIZE = 0x46;
extern BYTE MediaStatusRecord[MEDIA_STATUS_SIZE];
extern BYTE AvInputStatus[0x1C];
// Copy offsets of the fields the player reads.
constexpr DWORD MS_OPTION_BITS = 0x18;
constexpr DWORD MS_PLAY_OPTION = 0x19;
constexpr DWORD MS_BUTTON_OPTIONS = 0x1A;
constexpr DWORD MS_MEDIA_SOURCE = 0x1B;
constexpr DWORD MS_MEDIA_KIND = 0x1C;
constexpr DWORD MS_TOTAL_TIME = 0x1D;
constexpr DWORD MS_MEDIA_FLAGS = 0x23;
constexpr DWORD MS_MAIN_TOGGLE = 0x2C;
constexpr DWORD MS_STATUS_CODE = 0x14;
// The record copies (MediaStatusRecord, AvInputStatus, m_AppComInfo) are written by the message
// thread and read by the UI thread's paints, touches and timers: both hold this lock while they do,
// so a paint never shows half of one record and half of the next. Taken after the drawing mutex,
// never around it.
std::mutex& RecordLock();
// Copies rows of the record into `out` up to and including copy offset `last` (under RecordLock).
void CopyMediaRows(const BYTE* record, BYTE* out, DWORD last);
DWORD TotalTimeSeconds();

// ---- Layout, touch tables, texts ----------------------------------------------------------------
constexpr DWORD OSD_TEXTS = 43, OSD_ICONS = 17, OSD_BUTTONS = 19, OSD_ALT_BUTTONS = 18, IPOD_BUTTONS = 17;
extern SkinText OsdTexts[OSD_TEXTS];
extern SkinIcon OsdIcons[OSD_ICONS];
extern SkinIcon OsdButtons[OSD_BUTTONS];
extern SkinIcon OsdAltButtons[OSD_ALT_BUTTONS];
extern SkinIcon IpodButtons[IPOD_BUTTONS];

struct TouchRectTable {
    LONG left, top, right, bottom;
};
static_assert(sizeof(TouchRectTable) == 16);
extern TouchRectTable ControlRects[19];
extern TouchRectTable ControlRects18[18];
extern const TouchRectTable DvdMenuRects[3];
extern TouchRectTable StatusBarRects[10];
extern TouchRectTable IpodRects[17];
extern const TouchRectTable SideBarRects[4];

constexpr DWORD PLAYER_TEXTS = 48;
constexpr DWORD DVD_LANG_TEXTS = 216;
constexpr DWORD DVD_LANG_KEYS = 18;
extern SkinLangText LanguageTextTable[PLAYER_TEXTS];
extern SkinLangText DvdLangTable[DVD_LANG_TEXTS];
extern const BYTE DvdLangKeys[DVD_LANG_KEYS];

int PlaformInit();
void ResetPlayerState();
int LoadSkinLayout();
// The section walk over a parser that is already open.
void LoadSkinLayoutFrom(SkinParser* parser);
void BuildTouchRects();
int LoadPlayerLanguageTexts(DWORD language);
int LoadDvdLangTexts(SkinLangText* table);
LPCWSTR PlayerLanguageFile(DWORD language);
DWORD DvdLangTextIndex(BYTE code);
const WCHAR* GetPlayerText(const WCHAR* textId);
HANDLE OpenVelorixQueue(bool readAccess);

// ---- Status thread ----------------------------------------------------------------------------------
DWORD AppCommThread(LPVOID);
// What one wake-up of the thread's own event does (true when the record was handled).
bool HandleIrcomWakeUp(BYTE* commMap);
void HandleNavigationWakeUp();
void SetUiMode(DWORD mode, bool force);
void UiMain();
void SendVideoState(DWORD state);
// Names from the media (file names, iPod titles) are converted in the code page the system chose:
// by the language, and for English by the record's code-page byte (0x1F). Set when either changes.
void FollowMediaCodePage(DWORD language, BYTE codePageIndex);

// ---- Video input ---------------------------------------------------------------------------------
constexpr DWORD CAM_IOCTL_PREVIEW_ON = 0x502;
constexpr DWORD IOCTL_CAM_STOP = 0x50A;
constexpr DWORD IOCTL_CAM_STOP_VIDEO = 0x230017;
constexpr DWORD CAM_IOCTL_GET_ASIC = 0x513;
constexpr DWORD IOCTL_CAM_SETCOLKEY = 0x23001F;
constexpr DWORD CAM_IOCTL_SAMSUNG_CAM = 0x520;
constexpr DWORD IOCTL_CAM_SETWBCOORD = 0x230035;
constexpr DWORD CAM_IOCTL_SAMSUNG_PREVIEW_STOP = 0x524;
constexpr DWORD CAMERA_ADJUST_VALUE = 0x10A;
constexpr WORD ASIC_NO_VIDEO = 0x0080;
constexpr WORD ASIC_CONFIRMED = 0x0040;
extern HANDLE g_hCamDevice;
void CamOpenDevice();
BOOL CamPreviewOn();
void CamStop();
void CamStopVideo();
void CamGetAsic(BYTE out[2]);
void SetAvCamerAdj(DWORD value);
void CamSelectCamera();
void CamSetWbCoord(DWORD value);
void CamPreviewStop(DWORD value);
bool SelectVideoInput(DWORD channel);
bool SetPreviewMode(DWORD mode);
void UpdateVideoInput(BYTE mode, DWORD previousMode, const BYTE* record);

// ---- Buttons, touches, timers -------------------------------------------------------------------
constexpr DWORD BUTTON_DOWN_BIT = 0x80000000u;
DWORD HitTestButton(bool down);
void DoButtonAction(DWORD button);
void DoLongPress(DWORD button);
void RunPendingAction();
DWORD ProgressBarButton();
void OnTouchDown(WPARAM keys, POINT* point);
void OnTouchUp(WPARAM keys, POINT* point);
void OnTouchMove(WPARAM keys, POINT* point);
void PageTouchDown(DWORD button);
void OnTimer(WPARAM id, LPARAM param);
int ToBcd(DWORD value, BYTE* out, DWORD n);

// ---- Screens ---------------------------------------------------------------------------------------
using PlayerPainter = void (*)(HDC);
PlayerPainter PainterOf(DWORD uiMode);

// ---- The two devices, replaceable by tests -------------------------------------------------------
struct PlayerIo {
    void (*WriteMcu)(const BYTE* bytes, DWORD length);
    BOOL (*CamControl)(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize);
    int (*IpodControlStatus)();
    int (*PlayItemName)(char* folder, char* file);  // 32 bytes each
    void (*IpodTitle)(char* title);                 // 32 bytes
};
extern PlayerIo g_PlayerIo;
extern const PlayerIo g_PlatformPlayerIo;
void SendMcuRecord(const BYTE* bytes, DWORD length);
