// The Setting program's globals: the layout of every page, the touch rectangles, the texts, the
// decoded status and the per-page stores, and the page and touch state the painters share.
//
// Two threads touch them: the UI thread (touch hooks, UiMain, painters) and AppCommThread. Words
// the message thread writes and the UI thread reads are atomics; the byte stores of the mode
// payloads are copied under g_StoreLock.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

#include "framework/app_frame.h"
#include "framework/lang_text.h"
#include "framework/records.h"
#include "framework/skin_parser.h"
#include "platform/win.h"

// ---- Layout of "Setting_home.inf" ---------------------------------------------------------------
constexpr DWORD SETTING_SECTIONS = 7;

struct LayoutSection {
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

// Capacities per section, in file order.
constexpr DWORD S1_TEXT = 17, S1_ICON = 12, S1_FLAG = 3, S1_BUTTON1 = 26, S1_FLASH = 4;
constexpr DWORD S2_TEXT = 62, S2_ICON = 18, S2_FLAG = 4, S2_BUTTON1 = 19, S2_FLASH = 17;
constexpr DWORD S3_TEXT = 22, S3_ICON = 6, S3_FLAG = 5, S3_BUTTON1 = 9, S3_FLASH = 5;
constexpr DWORD S4_TEXT = 27, S4_ICON = 6, S4_FLAG = 8, S4_BUTTON1 = 29, S4_FLASH = 8;
constexpr DWORD S5_TEXT = 14, S5_ICON = 3, S5_FLAG = 5, S5_BUTTON1 = 8;
constexpr DWORD S6_TEXT = 15, S6_ICON = 3, S6_FLAG = 1, S6_BUTTON1 = 16, S6_FLASH = 6;
constexpr DWORD S7_TEXT = 15, S7_ICON = 1, S7_BUTTON1 = 12;

extern SkinText g_S1Text[S1_TEXT];
extern SkinIcon g_S1Icon[S1_ICON];
extern SkinFlag g_S1Flag[S1_FLAG];
extern SkinIcon g_S1Button1[S1_BUTTON1];
extern SkinFlash g_S1Flash[S1_FLASH];
extern SkinText g_S2Text[S2_TEXT];
extern SkinIcon g_S2Icon[S2_ICON];
extern SkinFlag g_S2Flag[S2_FLAG];
extern SkinIcon g_S2Button1[S2_BUTTON1];
extern SkinFlash g_S2Flash[S2_FLASH];
extern SkinText g_S3Text[S3_TEXT];
extern SkinIcon g_S3Icon[S3_ICON];
extern SkinFlag g_S3Flag[S3_FLAG];
extern SkinIcon g_S3Button1[S3_BUTTON1];
extern SkinFlash g_S3Flash[S3_FLASH];
extern SkinText g_S4Text[S4_TEXT];
extern SkinIcon g_S4Icon[S4_ICON];
extern SkinFlag g_S4Flag[S4_FLAG];
extern SkinIcon g_S4Button1[S4_BUTTON1];
extern SkinFlash g_S4Flash[S4_FLASH];
extern SkinText g_S5Text[S5_TEXT];
extern SkinIcon g_S5Icon[S5_ICON];
extern SkinFlag g_S5Flag[S5_FLAG];
extern SkinIcon g_S5Button1[S5_BUTTON1];
extern SkinText g_S6Text[S6_TEXT];
extern SkinIcon g_S6Icon[S6_ICON];
extern SkinFlag g_S6Flag[S6_FLAG];
extern SkinIcon g_S6Button1[S6_BUTTON1];
extern SkinFlash g_S6Flash[S6_FLASH];
extern SkinText g_S7Text[S7_TEXT];
extern SkinIcon g_S7Icon[S7_ICON];
extern SkinIcon g_S7Button1[S7_BUTTON1];

extern const LayoutSection g_SettingLayout[SETTING_SECTIONS];
extern const LPCWSTR SETTING_LAYOUT_PATH;

// ---- Touch rectangles ---------------------------------------------------------------------------
constexpr DWORD RECTS_S1A = 7, RECTS_S1B = 19, RECTS_S2 = 19, RECTS_S3 = 9, RECTS_S4 = 29, RECTS_S5 = 8, RECTS_S6 = 16,
                RECTS_S7 = 12;
extern RECT g_RectS1a[RECTS_S1A];
extern RECT g_RectS1b[RECTS_S1B];
extern RECT g_RectS2[RECTS_S2];
extern RECT g_RectS3[RECTS_S3];
extern RECT g_RectS4[RECTS_S4];
extern RECT g_RectS5[RECTS_S5];
extern RECT g_RectS6[RECTS_S6];
extern RECT g_RectS7[RECTS_S7];

// A point hits when left <= x < right and top <= y < bottom.
inline bool PointInTouchRect(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
// 1-based id of the first rectangle holding the point, 0 for none.
DWORD HitTestRects(const RECT* rects, DWORD count, POINT p);

// ---- Texts --------------------------------------------------------------------------------------
constexpr DWORD SETTING_TEXT_ENTRIES = 198;
extern SkinLangText g_LangTexts[SETTING_TEXT_ENTRIES];
extern const LanguageTextTable g_SettingTexts;  // the files and the 198 entries
// The Text of entry n (counted from 0), "" past the table; "_" is left as it stands.
const WCHAR* LanguageEntryText(DWORD n);

// ---- UI modes -----------------------------------------------------------------------------------
constexpr DWORD UI_MODE_HOME = 4;
constexpr DWORD UI_MODE_SETTINGS = 5;
constexpr DWORD UI_MODE_TONE = 6;
constexpr DWORD UI_MODE_VERSION = 10;
constexpr DWORD UI_MODE_EXE_LIST = 11;
constexpr DWORD UI_MODE_SOUND_FIELD = 12;
constexpr DWORD UI_MODE_SUBWOOFER = 13;
constexpr DWORD UI_MODE_LANGUAGE = 14;
constexpr DWORD UI_MODE_SOUND_OPTION = 15;
constexpr DWORD UI_MODE_TEST_SOUND = 16;
constexpr DWORD UI_MODE_GROUP_C5 = 17;
constexpr DWORD UI_MODE_GROUP_C6 = 18;
constexpr DWORD UI_MODE_FACTORY = 20;

extern std::atomic<DWORD> UiMode;
extern std::atomic<BOOL> g_bRedraw;
extern std::atomic<DWORD> HomeState;
extern std::atomic<DWORD> PaintedUiMode;
extern std::atomic<BOOL> g_bPageReady;
extern std::atomic<BOOL> g_bSettingsAltPage;
extern std::atomic<BYTE> g_byMode;
extern std::atomic<DWORD> LoadedLanguageId;

// ---- Decoded status -----------------------------------------------------------------------------
constexpr DWORD SYSTEM_STATUS_SIZE = 23;
extern std::atomic<BYTE> SystemStatus[SYSTEM_STATUS_SIZE];
inline BYTE Status(DWORD index) { return index < SYSTEM_STATUS_SIZE ? SystemStatus[index].load() : 0; }

constexpr DWORD STATUS_TEXT_BYTES = 21;  // 20 bytes and a terminator that stays 0
extern std::mutex g_StoreLock;
extern char StatusTexts[2][STATUS_TEXT_BYTES];
extern BYTE SettingsStatus[4];
extern BYTE ToneSetting[6];
extern BYTE SoundFieldStatus[6];
extern std::atomic<BYTE> g_bSoundField66;
extern BYTE SoundLevelStatus[2];
extern BYTE GroupC5Status[15];
extern BYTE FactoryStatus[9];

extern AppComInfo m_AppComInfo;          // written on a show notice, read by the painters (under g_StoreLock)
extern std::atomic<DWORD> g_dwSysFlags;  // m_AppComInfo's SysFlags, for the touch cases
// What the message thread copied in last, for the UI thread (each takes g_StoreLock: not to be
// called with it held).
inline DWORD ComLanguageId() {
    std::lock_guard<std::mutex> lock(g_StoreLock);
    return m_AppComInfo.LanguageId;
}
inline BYTE SettingsByte(DWORD index) {
    std::lock_guard<std::mutex> lock(g_StoreLock);
    return index < sizeof SettingsStatus ? SettingsStatus[index] : 0;
}

// ---- Sync objects and the background ------------------------------------------------------------
extern HANDLE g_hSysSaveEvent;
extern HANDLE g_hDrawMutex;
extern HANDLE g_hSynEvent;
extern HANDLE g_hBgImage;
extern HANDLE g_hInitOkEvent;

// ---- Touch state --------------------------------------------------------------------------------
extern POINT TouchDownPoint;
extern POINT TouchDelta;
extern POINT DragOrigin;
extern BOOL g_bPenDown;
extern BOOL g_bDragging;
extern DWORD PressedButton;
extern DWORD m_Set_Betton;
extern DWORD PressTick;
extern DWORD PressNowTick;
extern DWORD TouchDownTick;
extern BOOL g_bLongPress;
extern BOOL g_bLongPressSent;
// The finger's samples: the two latest points, the tick of the latest and of the last move or
// release (the tone page's flick; the rollers' run-on).
struct TouchSampleState {
    POINT Previous;
    POINT Latest;
    DWORD LatestTick;
    DWORD LastMoveTick;
};
extern TouchSampleState TouchSamples;
extern BOOL KnobTracking[3];  // the tone page's three knobs under the finger

// ---- Start-up and page switch -------------------------------------------------------------------
int PlaformInit();
int LoadSkinLayout(int mode);
void BuildTouchRects();
// False while some button's image was missing when the rectangles were made: at start-up the
// launcher has not unpacked the program's images yet, so the paint step builds them again once
// the images are there.
extern bool g_bTouchRectsFromImages;
int LoadLanguageTexts(DWORD language, SkinLangText* table);
void SetUiMode(DWORD mode, int force);
// The program-wide values PlaformInit sets after "InitOK" (also used by tests).
void ResetProgramState();

// ---- Message thread and paint step --------------------------------------------------------------
DWORD AppCommThread(LPVOID);
// One wake-up's work on a mapping: the slot message, then the record. Returns false when the
// wake-up carried the release (no decoding then).
bool HandleWakeUp(BYTE* commMap);
// Decodes a status record (Length + 1 bytes at `record`, at most 256) into SystemStatus and the
// stores and switches the page.
void DecodeStatusRecord(const BYTE* record);
void UiMain();
void OnTouchDown(WPARAM keys, POINT* point);
void OnTouchUp(WPARAM keys, POINT* point);
void OnTouchMove(WPARAM keys, POINT* point);
void PageTouchDown();
void PageTouchUp();

// ---- Painters -----------------------------------------------------------------------------------
void DrawHomePage(HDC dc);
void DrawVersionPage(HDC dc);
void DrawVolumeOverlay(WORD* buffer, BYTE volumeByte);
// The page frame's fade-in of a page built in `page` over the saved screen.
void FadeInPage(const WORD* page);
