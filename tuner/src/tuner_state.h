// The Tuner program's globals: the layout of "Radio.inf", the touch rectangles, the texts, the
// kept status bytes and record copies, and the screen, touch and tuning state the painters share.
//
// Two threads touch them: the UI thread (touch hooks, UiMain, painters) and AppCommThread. Words
// the message thread writes and the UI thread reads are atomics; texts that come with a record
// (station name, information page) are copied under g_StoreLock and read under it.
#pragma once

#include <atomic>
#include <mutex>

#include "framework/app_frame.h"
#include "framework/lang_text.h"
#include "framework/records.h"
#include "framework/skin_parser.h"
#include "platform/win.h"

// ---- Layout of "Radio.inf" ----------------------------------------------------------------------
constexpr DWORD TUNER_SECTIONS = 5;
struct TunerSection {
    SkinText* Texts;
    DWORD TextCount;
    SkinIcon* Icons;
    DWORD IconCount;
    SkinFlag* Flags;
    DWORD FlagCount;
    SkinIcon* Buttons1;
    DWORD Button1Count;
    SkinFlash* Flashes;
    DWORD FlashCount;
};
constexpr DWORD S1_TEXT = 75, S1_ICON = 23, S1_BUTTON1 = 29, S1_FLAG = 16, S1_FLASH = 10;
constexpr DWORD S2_TEXT = 33, S2_ICON = 14, S2_BUTTON1 = 22, S2_FLAG = 18, S2_FLASH = 13;
constexpr DWORD S3_TEXT = 5, S3_ICON = 13, S3_BUTTON1 = 11, S3_FLASH = 3;
constexpr DWORD S4_TEXT = 1, S4_ICON = 5, S4_BUTTON1 = 16, S4_FLASH = 1;
constexpr DWORD S5_TEXT = 1, S5_ICON = 3, S5_BUTTON1 = 19, S5_FLAG = 8;

extern SkinText g_S1Text[S1_TEXT];
extern SkinIcon g_S1Icon[S1_ICON];
extern SkinIcon g_S1Button1[S1_BUTTON1];
extern SkinFlag g_S1Flag[S1_FLAG];
extern SkinFlash g_S1Flash[S1_FLASH];
extern SkinText g_S2Text[S2_TEXT];
extern SkinIcon g_S2Icon[S2_ICON];
extern SkinIcon g_S2Button1[S2_BUTTON1];
extern SkinFlag g_S2Flag[S2_FLAG];
extern SkinFlash g_S2Flash[S2_FLASH];
extern SkinText g_S3Text[S3_TEXT];
extern SkinIcon g_S3Icon[S3_ICON];
extern SkinIcon g_S3Button1[S3_BUTTON1];
extern SkinFlash g_S3Flash[S3_FLASH];
extern SkinText g_S4Text[S4_TEXT];
extern SkinIcon g_S4Icon[S4_ICON];
extern SkinIcon g_S4Button1[S4_BUTTON1];
extern SkinFlash g_S4Flash[S4_FLASH];
extern SkinText g_S5Text[S5_TEXT];
extern SkinIcon g_S5Icon[S5_ICON];
extern SkinIcon g_S5Button1[S5_BUTTON1];
extern SkinFlag g_S5Flag[S5_FLAG];
extern const TunerSection g_TunerLayout[TUNER_SECTIONS];
extern const LPCWSTR TUNER_LAYOUT_PATH;

// ---- Touch rectangles (left <= x < right, top <= y < bottom) ------------------------------------
constexpr DWORD RADIO_RECTS = 29, PLAYBACK_RECTS = 22, LIST_RECTS = 11, S4_RECTS = 16, S5_RECTS = 19, STYLE_RECTS = 29;
extern RECT g_RadioRects[RADIO_RECTS];        // R k: section 1 BUTTON1 k
extern RECT g_PlaybackRects[PLAYBACK_RECTS];  // P k: section 2 BUTTON1 k
extern RECT g_ListRects[LIST_RECTS];          // L k: section 3 BUTTON1 k
extern RECT g_S4Rects[S4_RECTS];
extern RECT g_S5Rects[S5_RECTS];
extern RECT g_StylePanelRects[STYLE_RECTS];  // T k: button ids 30..58
inline bool PointInTouchRect(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
// A rectangle with its top moved up and its bottom down by 15 pixels.
inline RECT Enlarged(const RECT& r) { return {r.left, r.top - 15, r.right, r.bottom + 15}; }
// False while some button's image was missing when the rectangles were made (the launcher has not
// unpacked the Tuner's images at start-up): the paint step builds them again once they are there.
extern bool g_bTouchRectsFromImages;

// ---- Texts --------------------------------------------------------------------------------------
constexpr DWORD TUNER_TEXT_ENTRIES = 134;
extern SkinLangText g_LangTexts[TUNER_TEXT_ENTRIES];
extern const LanguageTextTable g_TunerTexts;
// The code page the texts of `language` are shown in; `codePageIndex` (record byte 0x1F) decides
// for the English file. 0 for an index that leaves the code page as it is.
UINT TunerCodePage(DWORD language, BYTE codePageIndex);

// ---- UI modes -----------------------------------------------------------------------------------
constexpr DWORD UI_MODE_NONE = 0;
constexpr DWORD UI_MODE_RADIO = 4;
constexpr DWORD UI_MODE_WAVE = 5;
constexpr DWORD UI_MODE_PLAYBACK = 6;
constexpr DWORD UI_MODE_MEDIA_STATUS = 8;
constexpr DWORD UI_MODE_UPGRADE = 10;
constexpr DWORD UI_MODE_BROWSER = 11;
constexpr DWORD UI_MODE_UPGRADE_MENU = 13;
constexpr DWORD UI_MODE_STYLE = 15;
constexpr DWORD UI_MODE_INFO = 21;

// What a record of each Mode does to the screen (the message thread's table).
enum UpgradeServe : BYTE { SERVE_NONE, SERVE_MCU_AFTER, SERVE_MCU_BEFORE, SERVE_BT_AFTER };
struct TunerModeRow {
    BYTE Mode;
    DWORD UiMode;
    bool Redraw;         // the record itself asks for a paint
    UpgradeServe Serve;  // the upgrade server it calls, and whether after or before the switch
};
extern const TunerModeRow g_TunerModes[];
extern const DWORD g_TunerModeCount;
const TunerModeRow* FindTunerMode(BYTE mode);

extern std::atomic<BYTE> CurrentMode;  // Mode of the last record, 255 before the first
extern std::atomic<DWORD> UiMode;
extern std::atomic<DWORD> PrevUiMode;
// The frame loop sleeps while it is clear: whatever needs a paint (a record, a touch, the next
// frame of an animation) sets it, and the message thread wakes the loop after each record.
extern std::atomic<BOOL> RedrawRequest;
extern std::atomic<DWORD> AnimationRunning;  // the wave animation: its next frame is asked at each paint
extern DWORD AnimationTick;                  // the frame loop counts it (atomic_ref)
extern std::atomic<DWORD> PaintedScreen;
extern std::atomic<DWORD> ScreenBuilt;
extern std::atomic<DWORD> ScreenSaved;
extern std::atomic<DWORD> BrowserPlayFlag;
extern std::atomic<DWORD> LoadedLanguage;
extern std::atomic<BYTE> TuneHoldState;

// ---- Kept status bytes and record copies --------------------------------------------------------
// KeptStatus[n] is record byte n as the last record of a Mode that copies it left it.
constexpr DWORD KEPT_STATUS_SIZE = 0x74;
extern std::atomic<BYTE> KeptStatus[KEPT_STATUS_SIZE];
inline BYTE Kept(DWORD byte) { return byte < KEPT_STATUS_SIZE ? KeptStatus[byte].load() : 0; }
constexpr DWORD STATION_NAME_BYTES = 9;  // eight characters and a zero that stays
constexpr DWORD MEDIA_STATUS_SIZE = 20;
extern std::atomic<BYTE> MediaSourceStatus[MEDIA_STATUS_SIZE];
// Index in MediaSourceStatus of record byte `byte` (0x40..0x4D, 0x50..0x54, 0x64), -1 for others.
int MediaStatusIndex(DWORD byte);
inline BYTE MediaByte(DWORD byte) {
    const int i = MediaStatusIndex(byte);
    return i < 0 ? 0 : MediaSourceStatus[i].load();
}
extern std::atomic<BYTE> MediaStateCode;
struct InfoPageTexts {
    char Texts[4][31];
    char Labels[2][11];
    char Tables[2][51];
};
extern std::mutex g_StoreLock;
extern char StationName[STATION_NAME_BYTES];  // under g_StoreLock
extern InfoPageTexts InfoPageData;            // under g_StoreLock
struct UpgradeRequestData {
    std::atomic<WORD> McuBlock;
    std::atomic<DWORD> ModuleOffset;  // counted from 1
    std::atomic<BYTE> ModuleLength;
    std::atomic<BYTE> ModuleResult;  // 0xFF failed
};
extern UpgradeRequestData UpgradeRequest;
extern std::atomic<DWORD> UpgradeTotal;
extern AppComInfo m_AppComInfo;          // under g_StoreLock
extern std::atomic<DWORD> g_dwSysFlags;  // m_AppComInfo's SysFlags
extern std::atomic<DWORD> g_dwSkinColour;

// ---- Sync objects and the background ------------------------------------------------------------
extern HANDLE g_hSysSaveEvent;
extern HANDLE g_hDrawMutex;
extern HANDLE g_hSynEvent;
extern HANDLE g_hBgImage;
extern HANDLE g_hInitOkEvent;

// ---- Touch record (UI thread) -------------------------------------------------------------------
extern POINT TouchDownPoint;
extern POINT DragPoint;
extern std::atomic<DWORD> TouchDown;
extern DWORD LongPressArmed;
extern DWORD LongPressFired;
extern DWORD PressStartTime, TouchDownTime, TouchUpTime, LongPressTime;
extern std::atomic<DWORD> LastTouchTick;
extern DWORD ActionButton;
extern std::atomic<DWORD> PressedButton;
extern DWORD GestureTouch;
extern DWORD TapZoneTouch;
extern DWORD SeekDrag, SeekPos, SwipeActive;
extern int SwipeStartX, SwipeDx;
extern DWORD HoldArmed, HoldStart;
extern DWORD BrowserDragActive, BrowserBarTouch;
extern POINT BrowserSamples[2];  // previous, current
extern DWORD SampleStartTick, SampleNowTick;
extern int BrowserScroll, BrowserScrollAtRelease;
struct ListScrollState {
    int Offset;
    DWORD DragActive;
    DWORD HoldCount;
};
extern ListScrollState ListScroll;
extern DWORD ListChosen;

// ---- Screen state the hit test reads (set by the screens) ---------------------------------------
extern std::atomic<DWORD> StylePanelOpen;
extern std::atomic<DWORD> StyleTab;
extern DWORD ColourDrag;
extern DWORD ThemeShown;
extern std::atomic<DWORD> SideMenuOpen;
extern DWORD SubPanelState;
extern std::atomic<DWORD> RecentTouch;
struct BrowserStateData {
    DWORD ItemCount;
    DWORD Folder;
    DWORD TopLevel;
    DWORD ListTop;
    DWORD ListKind;  // 4: iPod
};
extern BrowserStateData BrowserState;
extern DWORD UpgradeMenuState;
extern DWORD UpgradeFiles;  // 0x80 MCU file, 0x40 system file, 0x20 module file

// ---- Tuning (radio screen) ----------------------------------------------------------------------
// TuneTouch: a drag of the tuning strip is under way (touch-down inside the strip); TuneHoldState
// (above): 1 the drag began, 2 the tune word was sent, 3 one radio record since; DragPoint is the
// drag's anchor.
extern DWORD TuneTouch;
extern DWORD ShownRadioState;
extern DWORD ShownFrequency;
extern int DragDelta;

// ---- Status overlay and background --------------------------------------------------------------
extern BYTE NoticeShown;
extern DWORD NoticeSlide;
extern DWORD AnimFrame;
extern DWORD BgFrameDivider;

// ---- Start-up and screen switch -----------------------------------------------------------------
int PlaformInit();
int LoadSkinLayout(int flag);
void BuildTouchRects();
int LoadLanguageTexts(DWORD language, SkinLangText* table);
void SetUiMode(DWORD mode, int force);
// Program-wide values PlaformInit sets after "InitOK" (also used by tests).
void ResetProgramState();

// ---- Message thread and paint step --------------------------------------------------------------
DWORD AppCommThread(LPVOID);
// One wake-up's work on a mapping: the slot message, then the record. False when the wake-up
// carried the release (no record handled then).
bool HandleWakeUp(BYTE* commMap);
// Keeps what a record (Length + 1 bytes, at most 256) brings and switches the screen.
void HandleStatusRecord(const BYTE* record);
void UiMain();

// ---- Touch --------------------------------------------------------------------------------------
void OnTouchDown(WPARAM keys, POINT* point);
void OnTouchMove(WPARAM keys, POINT* point);
void OnTouchUp(WPARAM keys, POINT* point);
void PageTouchDown();
// FM bands are the band bytes below 4.
bool IsFmBandByte(BYTE band);
void PageTouchUp();
void RadioTouchUp(int x, int y);
// Writes one command record to "IRC1:".
void WriteMcu(const BYTE* bytes, DWORD count);
inline void WriteMcuWord(BYTE group, BYTE code) {
    const BYTE w[2] = {group, code};
    WriteMcu(w, 2);
}

// ---- Painters -----------------------------------------------------------------------------------
void DrawRadioScreen(HDC dc);
void DrawScreenBackground(WORD* buffer);
void DrawVolumeOverlay(WORD* buffer, BYTE volumeByte);
// Draws a named image of the packs; an empty name draws nothing.
void DrawImage(WORD* buffer, const WCHAR* name, int x, int y, int mode);

// ---- Upgrade servers ----------------------------------------------------------------------------
int SendMcuUpgradeData();
int SendBtUpgradeData();
