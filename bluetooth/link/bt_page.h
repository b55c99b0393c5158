// Start-up of the Bluetooth program, its layout and texts, its page switch and its paint step.
#pragma once

#include "bt_state.h"
#include "framework/lang_text.h"

// ---- Layout: "BlueTooth.inf", sections S0 to S3 ---------------------------------------------------
constexpr DWORD S0_TEXT = 20, S0_ICON = 39, S0_FLAG = 9, S0_BUTTON1 = 48, S0_FLASH = 12;
constexpr DWORD S1_BUTTON1 = 18;
constexpr DWORD S2_ICON = 36, S2_BUTTON1 = 23, S2_FLASH = 9;
constexpr DWORD S3_ICON = 3, S3_BUTTON1 = 10, S3_FLASH = 5;
constexpr DWORD BT_SECTIONS = 4;

extern SkinText g_S0Text[S0_TEXT];
extern SkinIcon g_S0Icon[S0_ICON];
extern SkinFlag g_S0Flag[S0_FLAG];
extern SkinIcon g_S0Button1[S0_BUTTON1];
extern SkinFlash g_S0Flash[S0_FLASH];
extern SkinIcon g_S1Button1[S1_BUTTON1];
extern SkinIcon g_S2Icon[S2_ICON];
extern SkinIcon g_S2Button1[S2_BUTTON1];
extern SkinFlash g_S2Flash[S2_FLASH];
extern SkinIcon g_S3Icon[S3_ICON];
extern SkinIcon g_S3Button1[S3_BUTTON1];
extern SkinFlash g_S3Flash[S3_FLASH];

extern RECT g_RectS0[S0_BUTTON1];
extern RECT g_RectS1[S1_BUTTON1];
extern RECT g_RectS2[S2_BUTTON1];
extern RECT g_RectS3[S3_BUTTON1];
extern RECT ListAreaA;  // device and favourites lists
extern RECT ListAreaB;  // phonebook list

constexpr DWORD BT_TEXT_ENTRIES = 64;  // the pages' 62 and the upgrade page's two results
extern SkinLangText g_BtLangTexts[BT_TEXT_ENTRIES];
extern const LanguageTextTable g_BtTexts;

constexpr const WCHAR* BT_LAYOUT_PATH = u"\\VirodeDuzo\\KVR\\Skin\\BlueTooth.inf";

int PlaformInit();
int LoadSkinLayout();
void BuildTouchRects();
void SetUiMode(int page, int force);
void UiMain();

// A show waits for the panel's next frame tick. The pages paint under g_BtLock but leave their
// show to UiMain, which makes it once the lock is given back: a page painting on every pass (a
// held key, a drag, the animated background, the upgrade's progress) would otherwise hold the
// lock nearly all the time, and a mutex does not queue its waiters, so the module's lines, the
// launcher's records and the upgrade's end would wait until the paints stop.
enum PaintedShow : BYTE { SHOW_NOTHING = 0, SHOW_FRAME = 1, SHOW_FADE_IN = 2 };
void QueueShow(PaintedShow how);

// The program's two text-texture makers: as CreateTextTexture but for the font's size.
int CreateCondensedTextTexture(const SkinText* rec, const WCHAR* text, DWORD flags, int slot);
int CreateScaledTextTexture(const SkinText* rec, const WCHAR* text, DWORD flags, int slot, int percent);

// ---- The pages (main/ and upgrade/) ---------------------------------------------------------------
void DrawBtMainPage(HDC dc);
// The first paint's fade from the picture before it to the page it drew.
void FadeInMainPage();
void DrawUpgradeProgress(HDC dc);
int StartDfuThread();
void OnTouchDown(WPARAM keys, POINT* point);
void OnTouchUp(WPARAM keys, POINT* point);
void OnTouchMove(WPARAM keys, POINT* point);
