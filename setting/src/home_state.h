// The home menu's state: the icon order and its file, the icon rules of the two layouts, the
// panel, drag, swap, drop and marker state.
#pragma once

#include "setting_state.h"
#include "command_tables.h"

constexpr DWORD HOME_SLOTS = 18;
constexpr BYTE HOME_ICON_MAX = 20;
constexpr DWORD HOME_CLOSED_SLOTS = 6;
constexpr int PANEL_CLOSED_OFFSET = 369;
extern const LPCWSTR HOME_ID_PATH;

// Button ids of the home page.
constexpr DWORD HOME_ID_OPEN = 7;
constexpr DWORD HOME_ID_PANEL_FIRST = 8;
constexpr DWORD HOME_ID_PANEL_LAST = 25;
constexpr DWORD HOME_ID_CLOSE = 26;

extern BYTE HomeOrder[HOME_SLOTS];
extern std::atomic<BYTE> LastHomeOptions;
extern int PanelOffset;

extern RECT DragRect;
extern BOOL g_bDwell;
extern DWORD DwellTargetId;
extern DWORD DwellStartTick;
extern DWORD DwellLastTick;
extern BOOL g_bSwapAnim;
extern DWORD SwapFromId;
extern DWORD SwapToId;
extern DWORD SwapStep;
extern POINT DropPoint;
extern DWORD DropStep;
extern BYTE BounceSlot;
extern DWORD BounceTick;
extern int BounceOffset;
extern DWORD BounceStep;
extern BOOL BounceBack;
extern BOOL g_bSourceHighlightOff;
extern BOOL g_bBackdropSaved;

// ---- Layout of the icons --------------------------------------------------------------------------
inline bool NineIconLayout() { return (Status(21) & 0x01) != 0; }
inline bool ExtraIcons() { return (Status(21) & 0x04) != 0; }
inline DWORD HomeIconCount() { return NineIconLayout() ? 9 : 8; }
// The BUTTON1 record whose image shows icon `id`, or -1 when the id names none of the records.
int HomeIconImageRecord(BYTE id);
// The texture slot of the icon's label (1..14), or -1.
int HomeIconLabelSlot(BYTE id);
// The table and entry of the icon's command word; false when the id has no word.
bool HomeIconCommand(BYTE id, const CommandCodeTable** table, DWORD* entry);
inline BYTE NavigationIconId() { return NineIconLayout() ? 5 : 4; }
// The icon that starts the marker and sends 08 FF (0 when the extra icons are off).
inline BYTE SpecialIconId() { return ExtraIcons() ? (NineIconLayout() ? 12 : 11) : 0; }
// The icon highlighted for an active source, 0 for none.
BYTE ActiveSourceIcon(BYTE source, bool closedView);

// Slot of a button id (id - 1 for 1..6, id - 8 for 8..25), -1 for the others.
int SlotOfButton(DWORD id);
// The icon in a slot, 0 when the slot is empty or out of range.
BYTE IconInSlot(int slot);

// ---- The order and its file ---------------------------------------------------------------------
// An order read from outside holds ids 1..20 or 0, each nonzero id at most once.
bool HomeOrderWellFormed(const BYTE* order, DWORD count);
void SetDefaultHomeOrder(DWORD icons);
int LoadHomeIdFile();
int SaveHomeIdFile();
// The icon order check at the start of a home paint while the option byte changed.
void CheckHomeOrder();

// ---- Home page ----------------------------------------------------------------------------------
void SendHomeIconCommand(DWORD slot);
void HomeTouchDown();
void HomeTouchUp();
// Closed, opening and closing views; the open panel; the marker over a tapped icon.
void DrawHomeClosed(WORD* buffer);
void DrawHomePanel(WORD* buffer);
void DrawHomeMarker(WORD* buffer);
void ClearHomeMarker();
// Weekday of a date as the home page computes it, 0 Sunday.
DWORD HomeWeekday(DWORD year, DWORD month, DWORD day);
// The date text of the home page into `out` (64 units); its length.
DWORD BuildHomeDateText(DWORD year, DWORD month, DWORD day, DWORD language, WCHAR* out);

// Swap by dwell: the dwell step of one paint for the dragged slot, given the target found under
// the dragged box (0 for none) and the time; true when the two icons were swapped.
bool HomeDwellStep(DWORD targetId, bool fingerOnPanel, DWORD now);
