// The general settings page: four groups of items in a kinetic list, the sub-panels and dialogs
// over it, the date and time rollers, and what each touch on it does.
#pragma once

#include "list_scroller.h"
#include "page_frame.h"

// ---- Page state ---------------------------------------------------------------------------------
extern BYTE BuiltGroup;
extern BYTE LeavingGroup;
extern DWORD SelectedItem;
extern DWORD SelectedRow;

constexpr BYTE SUB_PANEL_NONE = 0;
constexpr BYTE SUB_PANEL_CHOICE = 1;
constexpr BYTE SUB_PANEL_LANGUAGE = 3;
constexpr BYTE SUB_PANEL_DATE = 6;
constexpr BYTE SUB_PANEL_TIME = 7;
constexpr BYTE SUB_PANEL_REBUILD = 0xFA;  // a rebuild that keeps the page state
extern BYTE SubPanel;
extern DWORD PanelState;  // 0, 1 opening phases; 2 open; 3 just closed; 4 rebuilt after closing
extern int PanelSlide;
extern BOOL g_bPanelNew;

extern BOOL g_bResetDialog;
extern BYTE g_bResetTexts;
extern DWORD LanguageDialog;  // 0 none, 1 shown, 2 answered
extern BYTE ChosenLanguage;
extern BYTE LocalLanguageCode;

extern DWORD SlideStep;
extern BOOL g_bSlideDone;
extern BOOL g_bLabelSwap;
extern BOOL g_bLabelSwapArmed;

struct ShownDateTimeState {
    BYTE Hour24;
    BYTE YearHigh;
    BYTE YearLow;
    BYTE Month;
    BYTE Day;
    BYTE Hour;
    BYTE Minute;
};
extern ShownDateTimeState ShownDateTime;
extern BYTE PmFlag;

// ---- Rollers ------------------------------------------------------------------------------------
extern DWORD PickerYear;
extern BYTE PickerCol2;
extern BYTE PickerCol3;
extern BYTE RollColumn;
extern BYTE HeldColumn;
extern BOOL g_bRollerArmed;
extern int RollOffset;
extern int RollSpeed;

// The record that sets the MCU's clock.
#pragma pack(push, 1)
struct DateTimeRecord {
    BYTE Kind;  // 0xC1
    BYTE YearHigh;
    BYTE YearLow;
    BYTE Month;
    BYTE Day;
    BYTE Hour;
    BYTE Minute;
    BYTE Hour24;
    BYTE AfterNoon;
};
#pragma pack(pop)
static_assert(sizeof(DateTimeRecord) == 9);
constexpr BYTE MCU_CMD_DATE_TIME = 0xC1;

// The days of a month; February has 29 when `leapYear`.
DWORD DaysInMonth(DWORD month, bool leapYear);
// Wraps an edited field (1 year, 2 month, 3 day) into its range and stores it as the picker's.
DWORD WrapDateField(DWORD field, int value);
// The hour column's wrap; in 12-hour mode an hour that crosses noon or midnight toggles PmFlag.
BYTE WrapPickerHour(int oldValue, int value);
BYTE WrapPickerMinute(int value);
// The record of an arrow step (ids 80..89), built from the status with one field stepped.
DateTimeRecord ArrowStepRecord(DWORD id);
void SendDateTimeRecord(const DateTimeRecord& record);
// The roller's part of a paint while a picker is open.
void OpenPicker(BYTE panel);
void DrawPicker(WORD* buffer);
void DrawPickerOpening(WORD* buffer);
// One step of the roller (drag, run-on, snap, the record at rest); public for the tests.
void RollerStep();

// ---- Sub-panels and dialogs ---------------------------------------------------------------------
void DrawSubPanel(WORD* buffer);
void DrawResetDialog(WORD* buffer);
void DrawLanguageDialog(WORD* buffer);
// The LanguageId the local language row stands for.
BYTE LocalLanguageId(BYTE localCode);
// The name of a LanguageId as the page shows it, "English" for 0, 7 and the unknown.
const WCHAR* LanguageName(DWORD languageId);
// The sub-panel geometry: the frame between two heights, row k's top at a slide.
void DrawPanelFrame(WORD* buffer, int top, int bottom);
int PanelRowTop(int slide, int k);
// Row k of SubPanelChoice stands for this value of SystemStatus[12].
constexpr BYTE CHOICE_ROW_VALUE[6] = {3, 1, 4, 2, 5, 7};

// ---- Touch --------------------------------------------------------------------------------------
void SettingsTouchDown();
void SettingsTouchUp();
void SendSettingMenuCommand(DWORD group, DWORD item);
void ChangeLanguage();
void FactoryReset();
int RunTouchCalibration();
// The two dialog buttons, from FLASH 2's place.
RECT DialogButtonRect(int which);
RECT ChoiceCellRect(int k);

// ---- Painter ------------------------------------------------------------------------------------
void DrawSettingPage(HDC dc);
// The group title, labels and values of the current group, in the loaded language.
void RebuildGroupTexts();
// The page's items: their count in a group and the value each shows.
DWORD GroupItemCount(BYTE group);
constexpr DWORD ITEM_VALUE_UNITS = 64;
struct ItemValue {
    int Record;    // TEXT record of the style, -1 for no value
    bool OwnText;  // Text is shown, else the language entry the record's TextId names
    WCHAR Text[ITEM_VALUE_UNITS];
};
ItemValue GroupItemValue(BYTE group, DWORD item);
ItemValue GroupTwoNumber();  // drawn over group 2's number row
// Texture slots of the page.
constexpr int SLOT_CLOCK = 0, SLOT_TITLE = 1, SLOT_LABEL = 2, SLOT_VALUE = 12, SLOT_NUMBER = 22, SLOT_LEAVING = 23,
              SLOT_PANEL = 30, SLOT_PICKER = 44, SLOT_DIALOG = 53;
// Entry n of the language table with "_" shown as a blank when `blanks`, into `out` (128 units).
void EntryText(DWORD n, bool blanks, WCHAR* out);
// Entry n made into a texture in TEXT `record`'s style, narrowed to `width` percent.
void MakeEntryTexture(int record, DWORD entry, bool blanks, int slot, int width);
void DrawTextCentred(WORD* buffer, int left, int top, int right, int bottom, int slot);
// The pressed look of title buttons 1..3, gone once the pen is up.
void DrawPressedTitleButton(WORD* buffer);
// Draws BUTTON1 n of section 2 at its place, moved by (dx, dy).
void DrawS2Button(WORD* buffer, DWORD n, int dx, int dy);
// The page's list rows as the sub-panels and pickers draw them: the five labels from item
// `firstItem` at the rows' places moved by `dy`, and the selection bar on row `barRow` (1..5, 0
// none).
void DrawListLabels(WORD* buffer, DWORD firstItem, int dy);
void DrawRowBackgrounds(WORD* buffer, int firstY, int rows, int minY);
