// The audio pages of the Setting program: the tone page, the three sound pages (sound field,
// subwoofer, sound option) with their common frame, the first-use language setup and the test
// sound page. Each has a painter the paint step calls and the touch cases of its UI mode.
#pragma once

#include <atomic>

#include "page_frame.h"

// ---- Tone page (UI mode 6) ----------------------------------------------------------------------
constexpr BYTE TONE_LEVEL_MAX = 28;
constexpr BYTE TONE_PRESETS = 8;
constexpr int PRESET_SLOT_WIDTH = 110;
extern DWORD KnobValue[3];
extern POINT KnobCentre[3];
extern BYTE FreqZone;
extern BYTE m_OldEQType;
extern BYTE m_OldMOVEEQType;
extern BOOL g_bPresetUserChange;
extern BOOL g_bPresetFollow;
extern BOOL g_bPresetSent;
extern DWORD PresetRestTick;
// The direction of (dx, dy) from a knob's centre in whole degrees clockwise from straight up.
DWORD KnobAngle(int dx, int dy);
// The knob's sector (0..30) and the level it reads when the knob turns freely.
DWORD KnobSector(DWORD angle);
DWORD FreeKnobLevel(DWORD sector);
// The level a turned knob takes from `value` for the finger's sector and dx: it stops at 0 and 28.
DWORD TrackedKnobLevel(DWORD value, DWORD sector, int dx);
// The frequency zone (1..4) of a release at x on knob k.
BYTE KnobFreqZone(int knob, int x);
// The preset q slots before p (signed; past either end it lands on that end's other side).
BYTE WrapPreset(int p, int q);
// The MCU's preset and levels, bounded to what the page can show.
BYTE McuPreset();
void TrackToneKnobs();
// One frame of the preset strip (drag, motion, rest and time-out) without drawing it.
void PresetStripStep(DWORD now);
// A release while the strip moves: the turned knob's level still goes to the MCU.
void ToneReleaseWhileMoving();
void DrawEqPage(HDC dc);
void ToneTouchDown();
void ToneTouchUp();
// The state a page entry starts from (also for tests).
void EnterTonePage();

// ---- Language setup page (UI mode 14) -----------------------------------------------------------
extern BYTE LanguageListMode;  // 0 main view, 1 language list, 2 second list, 3 passing to it
extern DWORD LanguagePanelStep;
extern BOOL g_bSecondListChosen;
extern BYTE ChosenLanguageItem;
extern BYTE SecondListChoice;
extern DWORD PanelPauseUntil;                // the closing list holds still until this tick
extern std::atomic<DWORD> StoredLanguageId;  // the language the settings record keeps during a visit
extern BOOL g_bLanguageVisit;
// The MCU's code of a LanguageId (7 and unknown ids send English's).
BYTE McuLanguageCode(DWORD languageId);
// Another page is shown: an unconfirmed visit gives this program its stored language back.
void LeaveLanguageSetup();
void DrawLanguageSetupPage(HDC dc);
void LanguageSetupTouchDown();
void LanguageSetupTouchUp();

// ---- Test sound page (UI mode 16) ---------------------------------------------------------------
extern BYTE TestLevelShown;
extern const LPCWSTR TEST_SOUND_PATH;
// The level a tap at screen y sets on the bar.
BYTE TestBarLevel(int y);
// Which choice (0..2) the MCU's choice byte lights, -1 for none.
int TestLitChoice(BYTE choice);
void DrawTestSoundPage(HDC dc);
void TestSoundTouchDown();
void TestSoundTouchUp();

// ---- Common frame of the sound pages (UI modes 12, 13, 15) --------------------------------------
// The slide-in offset of this paint (0 once done); it asks for the next paint while it runs.
int SoundSlideOffset();
// Background, section 4's panel and section 2's title bar, then buttons 1, 2, 4, 5 with the
// images the page chose for 4 and 5 (null: the record's own), and the pressed title-bar button.
void DrawSoundFrame(WORD* buffer, const WCHAR* button4, const WCHAR* button5);
// The title (slot 1) and the clock.
void DrawSoundTitle(WORD* buffer);
// The page buttons' actions shared by the three pages: 1, 2, 4, 5, 17; false for any other id.
bool SoundPageButton(DWORD id);

// ---- Sound field page (UI mode 12) --------------------------------------------------------------
extern BYTE MarkerFrame;
// The 4-byte pad record for a touch-down at p; false when p is not on the pad.
bool SoundFieldPadRecord(POINT p, BYTE record[4]);
// The marker's place for the horizontal and vertical bytes (bounded to the pad).
POINT SoundFieldMarkerPlace(BYTE horizontal, BYTE vertical, int offset);
void DrawSoundFieldPage(HDC dc);
// False when the touch-down ends without the common end (the idle word while muted).
bool SoundFieldTouchDown();
void SoundFieldTouchUp();

// ---- Subwoofer and sound option pages (UI modes 13, 15) -----------------------------------------
void DrawSubwooferPage(HDC dc);
bool SubwooferTouchDown();
void SubwooferTouchUp();
void DrawSoundOptionPage(HDC dc);
void SoundOptionTouchDown();
void SoundOptionTouchUp();
