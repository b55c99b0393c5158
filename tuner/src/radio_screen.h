// State the radio screen shares with its texts, the style panel and the side menu (UI thread
// only: the painters and the touch hooks, which never run during a paint).
#pragma once

#include "tuner_state.h"

// Frequency panel: 0 closed, 1 opening (the scale's gap widens with SlideStep), 2 open.
extern DWORD DialState;
extern DWORD SlideStep;
extern DWORD DialFrequency;  // what the frequency text shows while the panel opens
// What the current textures were made from.
extern BYTE ClockShown[2];
extern char KeptPsName[STATION_NAME_BYTES];
extern BYTE LastKind;
extern BYTE LastBand;
extern DWORD LastFrequencyText;
extern DWORD ShownPresets[6];
// The screen's first full paint has been shown (0: the next paint fades in).
extern DWORD PaintedOnce;
// The static background of the last paint is held as the saved screen image.
extern DWORD BgSaved;
// 2: an overlay (style panel, side menu, list view) made its own textures, so the screen makes
// its own again.
extern BYTE OverlayTextures;
// 0 or 1: the open overlay makes its textures at its next paint; 2 made.
extern BYTE OverlayBuild;
extern DWORD PanelMade;
extern DWORD SideMenuClosing;

// The kinetic list the side menu and the radio list view move (one list at a time).
struct KineticList {
    int FirstRow;
    int Velocity;
    int DragDelta;
    int EndBounce;
    bool SampleStarted;
    DWORD SampleStart, SampleEnd;
    int SampleY;
    DWORD Elapsed;
    float Speed, PreviousSpeed;
};
extern KineticList Kinetic;
void ClearListSample();

// Text of entry n of the language table ("" past it). Read under the drawing mutex, under which
// the message thread refills the table.
const WCHAR* EntryText(DWORD n);

// Style panel and side menu.
extern DWORD StyleTabShown;
extern DWORD StyleSlideStep;
extern DWORD ColourCursor;
extern DWORD ThemeSettleTick;
extern DWORD ThemeSavePending;
extern DWORD MenuSlideDone;
extern DWORD MenuSlideStep;
extern DWORD SubSlideStep;
void DrawStylePanel(WORD* buffer);
void DrawStyleScreen(HDC dc);
void ApplyDisplayStyle(DWORD choice, DWORD kind);
void DrawSideMenu(WORD* buffer);
void RunSideMenuItem(DWORD item);
void SendPresetCommand(DWORD longFlag, DWORD preset, DWORD band);
// Saves the program's settings record through the launcher and tells it so.
void SaveTunerSettings();
