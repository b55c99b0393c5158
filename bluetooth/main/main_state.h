// The main page's own state: what the painter remembers between frames and what the touch
// handling keeps from a pen-down to its pen-up. All of it lives on the UI thread.
#pragma once

#include "bt_page.h"
#include "framework/app_frame.h"

// ---- Painter (frame, music tab) -------------------------------------------------------------------
extern int ShownHour;
extern int ShownMinute;
extern BYTE LastLinkState;
extern DWORD OverlayOpen;
extern int AnimFrame;
extern int BgFrameDivider;
extern DWORD IdleStartTick;
extern DWORD IdleExpired;
extern int NoDeviceStep;
extern int RingFrame;
extern char PairedNames[BT_LIST_MAX][BT_NAME_LEN];  // the names the list's textures were made from

// ---- Touch handling -------------------------------------------------------------------------------
extern int HighlightId;
extern DWORD PenDownTick;
extern DWORD PenUpTick;
extern DWORD ZeroKeyTick;
extern DWORD SwipeArmed;
extern DWORD ListDragActive;
extern int ListScrollOffset;
extern int ListVelocity;

// ---- Panels of the phone tab (their keys and painters use them) -------------------------------------
extern DWORD InCallKeypadOpen;
extern int InCallDigitCount;
extern char InCallDigits[30];
extern DWORD FavouriteKeypadOpen;
extern int FavouriteEditCount;
extern char FavouriteEdit[FAVOURITE_LEN + 1];
extern DWORD FavouritesPrepared;
extern DWORD BookMenuOpen;
extern DWORD BookConfirmOpen;
extern int BookMenuChoice;
extern int BookSelectedRow;
extern DWORD BookRowsStale;
extern int BookRowScroll;
extern DWORD BookDragActive;
extern int BookLetterCount;
extern char BookLetters[5];
extern int BookLetterBytes;
extern WCHAR BookLettersWide[5];
extern int TapKey;
extern int TapCount;
extern DWORD BookPromptShown;
extern DWORD BookPaging;
extern DWORD BookRowTick;

// Every field above back to zero (program start, tests).
void ResetMainPageState();

// ---- Texture slots of the page --------------------------------------------------------------------
constexpr int SLOT_CLOCK = 0;
constexpr int SLOT_TITLE = 1;
constexpr int SLOT_DEVICE_NAME = 4;
constexpr int SLOT_LIST_FIRST = 5;
constexpr int SLOT_NO_DEVICE_FIRST = 8;
constexpr int SLOT_STATUS = 15;
constexpr WORD TEXTURE_BG = 0x4208;

// Language entry 37 is the prefix of the "connected" titles.
constexpr DWORD LANG_CONNECTED = 37;
constexpr DWORD LANG_CONNECTING = 21;
constexpr DWORD LANG_DISCONNECTING = 22;
constexpr DWORD LANG_NO_DEVICE_FIRST = 32;

// ---- Pieces shared by the painters ----------------------------------------------------------------
// A link is plainly connected when bit 0 is set and bit 1 clear.
inline bool PlainlyConnected(BYTE link) { return (link & 0x01) && !(link & 0x02); }
// The text of language entry n, "_" shown as a blank; empty for an entry that is not there or "@".
void LanguageEntryText(DWORD n, WCHAR* out, DWORD outUnits);
// Makes `slot` from the SkinText with `text` (UTF-16); an empty text leaves the slot free.
void MakeSlot(int slot, const SkinText& style, const WCHAR* text);
// LANG37 followed by the 8-bit name (at most `nameLen` bytes).
void MakeConnectedTitle(int slot, const SkinText& style, const char* name, DWORD nameLen);
void DrawIcon(WORD* buffer, const SkinIcon& icon);
void DrawImageAt(WORD* buffer, const WCHAR* name, int x, int y, int mode = 512);
bool IsEmptyImageName(const WCHAR* name);
RECT TitleRect(const SkinText& t);
RECT StatusRect(const SkinText& t);
void DrawSlot(WORD* buffer, const RECT& rect, int align, int slot);
void DrawSoftKeys(WORD* buffer, BYTE link, bool searchDone);
// The `PenDown` rule: a highlight drawn once the pen is up ends with this frame.
void EndHighlightIfReleased();

// ---- Music tab (music_tab.cpp) --------------------------------------------------------------------
void MusicTabTextures();
void MusicTabStaticLayer(WORD* buffer);
void MusicTabPanel(WORD* buffer);
void MusicTabFirstPaint(WORD* buffer);
void MusicTabFirstTextures();
// A released swipe over the player panel skips a track.
void EvaluateSwipe();

// ---- Device panels (device_panels.cpp) -------------------------------------------------------------
extern char SearchNames[BT_LIST_MAX][BT_NAME_LEN];
// The search results (`paired` false) or the paired devices, moved by the pen (ScrollBtList);
// `linkConnected` is bit 0 of the link the paired list belongs to.
void DrawDeviceList(WORD* buffer, bool paired, bool linkConnected);
void DrawNoDevicePanel(WORD* buffer, bool searchKey);
bool DevicePanelTextures();
void DrawDevicePanel(WORD* buffer);

// ---- Dial pad and call screen (call_and_dial.cpp) ---------------------------------------------------
// What the call screen shows of the call: the copies the paint's entry step took.
const char* ShownCallerNameBytes();
const char* ShownNumberBytes();
void PhoneTabTextures();
void DrawDialPad(WORD* buffer);
void DrawCallScreen(WORD* buffer);
// The pressed look of dial-pad key k (0..14), which the favourites keypad shares.
const WCHAR* DialKeyPressedLook(int k);
// The dial text's append rule: the last 40 characters typed.
void AppendDialChar(char c);
// The pen-up actions of the dial pad and of the call screen; false for an id they do not own.
bool DialPadKey(int id);
bool CallKey(int id);

// ---- Favourites (favourites_panel.cpp) ----------------------------------------------------------------
extern char FavouriteRows[FAVOURITE_SLOTS][FAVOURITE_LEN];  // what the rows show, copied from the table
extern int FavouriteEditSlot;                               // 1..10 while the keypad edits a slot, 0 none
// The title, the rows (update paints only) and the keypad's texts.
void FavouritesTextures(bool firstPaint);
void DrawFavourites(WORD* buffer);
void DrawFavouritesFirstPaint(WORD* buffer);
// The rows, the edit keys and the keypad's keys; false for an id they do not own.
bool FavouriteKey(int id);

// ---- Phonebook (phonebook_panel.cpp, phonebook_keys.cpp) ---------------------------------------------
extern DWORD TapTick;                                   // GetTickCount of the last letter key (or deletion)
extern char BookRowsCopy[BOOK_ENTRIES][BOOK_TEXT_LEN];  // the texts the row textures were made from
extern DWORD BookBlinkStep;                             // paint counter of the blinking search mark
// The name search due after typing paused, the title, letters, question, prompt and rows.
void PhonebookTextures(bool firstPaint);
void DrawPhonebook(WORD* buffer);
void DrawPhonebookFirstPaint(WORD* buffer);
// The letter keys, menu, call, download and delete keys, the rows and the menu's answers; false for
// an id they do not own.
bool PhonebookKey(int id);
// The typed letters of both forms cleared; whether any are typed in the form of the language.
void ClearBookLetters();
bool BookLettersTyped();

// ---- Device panel keys (device_keys.cpp) -------------------------------------------------------------
// The search keys, the list rows and the selected row's buttons; false for an id they do not own.
bool DeviceKey(int id);

// ---- List movement (list_scroll.cpp) ----------------------------------------------------------------
extern int ListDragDelta;
// One step of the list's rows per paint; `lastIndex` is the list's item count minus 1.
void ScrollBtList(int lastIndex);
void ResetListScroll();  // the speed samples back to start (tests)

// ---- Overlays (overlays.cpp) ---------------------------------------------------------------------
void DrawOverlayMenu(WORD* buffer);
void DrawStatusOverlay(WORD* buffer);
bool NoticeShown();

// ---- Touch (button_map.cpp, touch_up.cpp) -----------------------------------------------------------
// The id the button map gives the point in the page's present state. With `sideEffects` the
// touch-down's own rules apply (drags, swipe, idle clock, highlight); without them the release's.
int FindButtonId(POINT p, bool touchDown);
void PageTouchDown();
void PageTouchUp();
