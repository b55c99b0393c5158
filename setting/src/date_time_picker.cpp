// The date and time rollers of the general settings page: the fields' wraps, the record that sets
// the MCU's clock, the arrow steps, and the roller's drag, run-on and snap.
#include "settings_page.h"

#include "command_tables.h"
#include "lumavex/lumavex.h"
#include "setting_ui.h"

// Holds the date or time being edited, turns drags and arrow taps into wrapped values, and sends
// the result to the MCU as a whole date and time record. OpenPicker copies the values from the
// status bytes, DrawPickerOpening slides the panel open one step per paint, and DrawPicker then
// paints it and runs RollerStep while the roller is armed. When the roller comes to rest the
// record is sent. With nothing held, rolling or armed, the shown values follow the status again.
// SubPanel decides whether the shared columns mean a date or a time, so it must be set before they
// are filled.
DWORD PickerYear;
// The month on the date panel and the hour on the time panel. PickerCol3 is the day or the minute
// in the same way.
BYTE PickerCol2;
BYTE PickerCol3;
// The column that runs on or snaps after the finger has left it. Columns count from 1, and 0 means
// none.
BYTE RollColumn;
// The column under the finger, or 0. On release RollerStep hands it over to RollColumn.
BYTE HeldColumn;
// While set, DrawPicker calls RollerStep and leaves the edited values alone when the status
// differs. RollerStep clears it at rest, or when the pen is down with no column held.
BOOL g_bRollerArmed;
// Pixels the rolling column stands away from rest, positive being downwards.
int RollOffset;
// Pixels added to RollOffset at each paint after the release.
int RollSpeed;

namespace {

// Pixels of travel for one value. The neighbours are drawn the same 40 pixels above and below the
// middle value.
constexpr int ROLL_STEP = 40;
constexpr DWORD YEAR_LIMIT = 10000;
// In these three tables the current PanelSlide is looked up and the entry after it comes next, so
// the values in a table must differ. A slide of 0 is in none of them and therefore starts at the
// first entry.
constexpr int kOpenSteps[5] = {35, 55, 65, 75, 80};
constexpr int kMoveOneRow[5] = {35, 50, 68, 75, 80};
constexpr int kMoveTwoRows[5] = {60, 100, 128, 146, 160};

bool DatePicker() { return SubPanel == SUB_PANEL_DATE; }
// Status byte 5 packs the hour in its low five bits, the afternoon sign in 0x20 and the 24-hour
// setting in 0x40.
bool Clock24() { return (Status(5) & 0x40) != 0; }
// High byte first: 0x07 and 0xE8 give 7 * 256 + 232 = 2024.
DWORD StatusYear() { return Status(0) * 256u + Status(1); }
int ColumnCount() { return DatePicker() ? 3 : 2; }
int ColumnX(int col) { return g_S2Icon[3].x + (DatePicker() ? 75 : 114) * (col - 1); }
int ArrowX(int col) { return ColumnX(col) + (DatePicker() ? 22 : 42); }

// The % operator keeps the sign of the dividend, so n is added before the second %. Mod(-1, 12)
// goes from -1 to 11.
int Mod(int value, int n) { return ((value % n) + n) % n; }

// What the year, month and day become once the day is kept within its month.
BYTE ClampDay(DWORD year, DWORD month, DWORD day) {
    // Day 31 carried into month 4 comes back as 30, and day 0 as 1.
    const DWORD last = DaysInMonth(month, year % 4 == 0);
    if (day < 1) return 1;
    return static_cast<BYTE>(day > last ? last : day);
}

int ColumnValue(int col) {
    if (col == 1) return DatePicker() ? static_cast<int>(PickerYear) : PickerCol2;
    return col == 2 ? (DatePicker() ? PickerCol2 : PickerCol3) : PickerCol3;
}

// The column's value moved by `delta` steps, wrapped.
void MoveColumn(int col, int delta) {
    if (delta == 0 || col == 0) return;
    if (DatePicker()) {
        // WrapDateField stores the new value itself, so its result is not needed here.
        WrapDateField(static_cast<DWORD>(col), ColumnValue(col) + delta);
        return;
    }
    // The hour is passed both before and after the move because the crossings of noon lie between
    // the two. The minute needs only its new value.
    if (col == 1)
        PickerCol2 = WrapPickerHour(PickerCol2, PickerCol2 + delta);
    else
        PickerCol3 = WrapPickerMinute(PickerCol3 + delta);
}

// The shown neighbours wrap at the field's limits, month or not.
int NeighbourValue(int col, int value) {
    if (DatePicker()) {
        if (col == 1) return Mod(value, static_cast<int>(YEAR_LIMIT));
        if (col == 2) return Mod(value - 1, 12) + 1;
        return Mod(value - 1, 31) + 1;
    }
    if (col == 2) return Mod(value, 60);
    // On the 12-hour clock the value before 1 is 0, which becomes Mod(-1, 12) + 1 = 12, and 13
    // becomes 1.
    return Clock24() ? Mod(value, 24) : Mod(value - 1, 12) + 1;
}

void MakeValue(int col, int value, int slot, int record) {
    WCHAR text[16];
    wsprintfW(text, (DatePicker() && col == 1) ? u"%04d" : u"%02d", value);
    // The slot's old texture is given back before the new one is made in its place.
    DD_ReleaseTexture(slot);
    CreateTextTexture(&g_S2Text[record], text, TEXT_COLOUR1, slot);
}

void BuildColumns(int record) {
    for (int col = 1; col <= ColumnCount(); ++col) MakeValue(col, ColumnValue(col), SLOT_PICKER + col - 1, record);
}

// The middle value uses the column's own slot. The neighbours use two further slots per column,
// offsets 3 and 4 for column 1, 5 and 6 for column 2, 7 and 8 for column 3. The smaller value goes
// into the first of the pair, which is drawn above.
void BuildMovingColumn(int col) {
    const int v = ColumnValue(col);
    MakeValue(col, v, SLOT_PICKER + col - 1, 40);
    MakeValue(col, NeighbourValue(col, v - 1), SLOT_PICKER + 3 + 2 * (col - 1), 40);
    MakeValue(col, NeighbourValue(col, v + 1), SLOT_PICKER + 4 + 2 * (col - 1), 40);
}

bool PickerDiffersFromStatus() {
    if (DatePicker()) return PickerYear != StatusYear() || PickerCol2 != Status(2) || PickerCol3 != Status(3);
    return PickerCol2 != (Status(5) & 0x1F) || PickerCol3 != Status(6);
}

void TakeStatusValues() {
    if (DatePicker()) {
        PickerYear = StatusYear();
        PickerCol2 = Status(2);
        PickerCol3 = Status(3);
    } else {
        PickerCol2 = Status(5) & 0x1F;
        PickerCol3 = Status(6);
    }
}

// Starts from the current status, so the fields a caller does not edit go back as they were: a
// date change carries the present hour and minute with it.
DateTimeRecord RecordFromStatus() {
    DateTimeRecord r{};
    r.Kind = MCU_CMD_DATE_TIME;
    r.YearHigh = Status(0);
    r.YearLow = Status(1);
    r.Month = Status(2);
    r.Day = Status(3);
    r.Hour = Status(5) & 0x1F;
    r.Minute = Status(6);
    r.Hour24 = Clock24() ? 1 : 0;
    r.AfterNoon = (Status(5) & 0x20) ? 1 : 0;
    return r;
}

void SetYear(DateTimeRecord& r, DWORD year) {
    r.YearHigh = static_cast<BYTE>(year >> 8);
    r.YearLow = static_cast<BYTE>(year);
}

void SendPickerRecord() {
    DateTimeRecord r = RecordFromStatus();
    if (DatePicker()) {
        SetYear(r, PickerYear);
        r.Month = PickerCol2;
        // Clamped once more here because TakeStatusValues copies the day from the status without
        // checking it against the month.
        r.Day = ClampDay(PickerYear, PickerCol2, PickerCol3);
    } else {
        r.Hour = PickerCol2;
        r.Minute = PickerCol3;
        // The sign comes from PmFlag and not from the status, since rolling the hour past noon or
        // midnight toggles only PmFlag.
        r.AfterNoon = (PmFlag & 0x20) ? 1 : 0;
    }
    SendDateTimeRecord(r);
}

void DrawArrows(WORD* buffer, int upY, int downY) {
    for (int col = 1; col <= ColumnCount(); ++col) {
        DrawImage(buffer, g_S2Flag[0].Name0, ArrowX(col), upY);
        DrawImage(buffer, g_S2Flag[1].Name0, ArrowX(col), downY);
    }
}

void DrawValuesAtRest(WORD* buffer) {
    const int y = g_S2Icon[3].y - 2;
    for (int col = 1; col <= ColumnCount(); ++col) {
        const RECT r = {ColumnX(col) + 8, y, ColumnX(col) + 83, y + 80};
        DD_DrawTexture(buffer, &r, 1, SLOT_PICKER + col - 1);
    }
}

void DrawTwelveHourMarker(WORD* buffer, bool open) {
    if (DatePicker() || Clock24()) return;
    // During the opening slide the sign is the one in the status. Once the panel is open it is
    // PmFlag, which changes while the hour rolls.
    const bool pm = open ? (PmFlag & 0x20) != 0 : (Status(5) & 0x20) != 0;
    const SkinFlag& sign = g_S1Flag[0];
    DrawImage(buffer, pm ? sign.Name1 : sign.Name0, g_S2Text[9].x + 468, g_S2Text[9].y + 12);
}

// The list labels around the picker: the item chosen stands in the third row.
void DrawListAround(WORD* buffer, DWORD firstItem, int dy) {
    const SkinText& place = g_S2Text[7];
    // Rows from two above to six below the first item are tried, so labels that slide in from
    // either side are already drawn.
    for (int r = -2; r < 7; ++r) {
        const int item = static_cast<int>(firstItem) + r;
        if (item < 1 || item > static_cast<int>(ListCount)) continue;
        const int y = place.y + LIST_ROW_HEIGHT * r + dy;
        // Labels that would reach into the title area or run off the bottom of the screen are left
        // out.
        if (y - 6 < 86 || y > SCREEN_HEIGHT - 10) continue;
        const RECT label = {place.x, y - 6, place.x + 380, y - 6 + place.FontSize + 28};
        DD_DrawTexture(buffer, &label, 0, SLOT_LABEL + item - 1);
    }
}

// The list item the panel belongs to, counted from 1. The list is moved until this item stands in
// the third row.
DWORD ChosenItem() { return DatePicker() ? 6 : 7; }

}  // namespace

// A month outside 1 to 12 counts as 31 days.
DWORD DaysInMonth(DWORD month, bool leapYear) {
    switch (month) {
        case 4:
        case 6:
        case 9:
        case 11: return 30;
        case 2: return leapYear ? 29 : 28;
        default: return 31;
    }
}

// The day stays within the month and year being edited, so no record ever names a day the month
// does not have.
DWORD WrapDateField(DWORD field, int value) {
    switch (field) {
        case 1:
            // The new year is stored before the day is clamped against it: going from 2024 to 2023
            // on 29 February leaves day 28.
            PickerYear = static_cast<DWORD>(Mod(value, static_cast<int>(YEAR_LIMIT)));
            PickerCol3 = ClampDay(PickerYear, PickerCol2, PickerCol3);
            return PickerYear;
        case 2:
            // Shifting by one makes the range 0 to 11 for Mod: 13 gives Mod(12, 12) + 1 = 1, and 0
            // gives Mod(-1, 12) + 1 = 12.
            PickerCol2 = static_cast<BYTE>(Mod(value - 1, 12) + 1);
            PickerCol3 = ClampDay(PickerYear, PickerCol2, PickerCol3);
            return PickerCol2;
        case 3: {
            // The day wraps at the length of the edited month, so in a 28-day February the day
            // after 28 is Mod(28, 28) + 1 = 1.
            const int last = static_cast<int>(DaysInMonth(PickerCol2, PickerYear % 4 == 0));
            PickerCol3 = static_cast<BYTE>(Mod(value - 1, last) + 1);
            return PickerCol3;
        }
        default: return 0;
    }
}

// A roll of several hours at once toggles the sign for every crossing of noon or midnight.
BYTE WrapPickerHour(int oldValue, int value) {
    // On the 24-hour clock the hour wraps directly and PmFlag is not touched.
    if (Clock24()) return static_cast<BYTE>(Mod(value, 24));
    int h = oldValue;
    const int dir = value > oldValue ? 1 : -1;
    // Walks hour by hour because the end value alone does not tell whether 12 was passed. From 11
    // to 13 the first step reaches 12 and toggles the sign, and the second turns 13 into 1. Equal
    // values leave the loop at once and return the old hour.
    for (int n = value - oldValue; n != 0; n -= dir) {
        const int next = h + dir;
        // The sign changes between 11 and 12 in both directions, and not between 12 and 1.
        if ((next == 12 && h >= 1 && h <= 11) || (next == 11 && h >= 12)) PmFlag ^= 0x20;
        h = next >= 13 ? 1 : (next < 1 ? 12 : next);
    }
    return static_cast<BYTE>(h);
}

BYTE WrapPickerMinute(int value) { return static_cast<BYTE>(Mod(value, 60)); }

// Builds the record for one arrow tap from the status, not from the picker columns; those follow
// when the status changes. Ids 80 to 82 raise year, month and day and 83 to 85 lower them; 86 and
// 87 raise hour and minute, 88 and 89 lower them. An hour step on the 12-hour clock may toggle
// PmFlag, so call this once per tap.
DateTimeRecord ArrowStepRecord(DWORD id) {
    DateTimeRecord r = RecordFromStatus();
    DWORD year = StatusYear();
    DWORD month = r.Month;
    switch (id) {
        case 80: year = year >= 9999 ? 0 : year + 1; break;
        case 83: year = year == 0 ? 0 : year - 1; break;
        case 81: month = month >= 12 ? 1 : month + 1; break;
        case 84: month = month <= 1 ? 12 : month - 1; break;
        case 82: {
            const DWORD last = DaysInMonth(month, year % 4 == 0);
            r.Day = static_cast<BYTE>(r.Day >= last ? 1 : r.Day + 1);
            break;
        }
        case 85: {
            const DWORD last = DaysInMonth(month, year % 4 == 0);
            // A status day beyond the end of the month also steps down to the month's last day.
            r.Day = static_cast<BYTE>(r.Day <= 1 || r.Day > last ? last : r.Day - 1);
            break;
        }
        case 86:
        case 88: {
            const int h = r.Hour;
            if (Clock24()) {
                r.Hour = static_cast<BYTE>(id == 86 ? (h >= 23 ? 0 : h + 1) : (h == 0 ? 23 : h - 1));
            } else if (id == 86) {
                // Going up, the sign changes on leaving 11; going down, it changes on leaving 12.
                if (h == 11) PmFlag ^= 0x20;
                r.Hour = static_cast<BYTE>(h >= 12 ? 1 : h + 1);
            } else {
                if (h == 12) PmFlag ^= 0x20;
                r.Hour = static_cast<BYTE>(h <= 1 ? 12 : h - 1);
            }
            r.AfterNoon = (PmFlag & 0x20) ? 1 : 0;
            break;
        }
        case 87: r.Minute = static_cast<BYTE>(r.Minute >= 59 ? 0 : r.Minute + 1); break;
        case 89: r.Minute = static_cast<BYTE>(r.Minute == 0 ? 59 : r.Minute - 1); break;
        default: break;
    }
    SetYear(r, year);
    r.Month = static_cast<BYTE>(month);
    // Done after the year and month are final, so a month step up from 31 January lands on the
    // last day of February. Time steps leave the date as the status gave it.
    if (id <= 85) r.Day = ClampDay(year, month, r.Day);
    return r;
}

// The structure goes out byte for byte, so its field order and size are the message format.
void SendDateTimeRecord(const DateTimeRecord& record) { SendMcuRecord(&record, sizeof(record)); }

void OpenPicker(BYTE panel) {
    // Set first, because TakeStatusValues and BuildColumns choose between date and time by it.
    SubPanel = panel;
    TakeStatusValues();
    BuildColumns(44);
    HeldColumn = 0;
    RollColumn = 0;
    RollSpeed = 0;
    RollOffset = 0;
    // State 0 moves the list, 1 opens the panel and 2 is fully open.
    PanelState = 0;
    PanelSlide = 0;
    g_bPanelNew = FALSE;
}

void DrawPickerOpening(WORD* buffer) {
    g_bRedraw = TRUE;
    const SkinIcon& top = g_S2Icon[3];
    const SkinIcon& bottom = g_S2Icon[4];
    if (PanelState == 0) {
        // Row of the chosen item, counted from 0. With item 7 and ListTop 4 it is 3, one row below
        // the third, so the one-row table is used.
        const int row = static_cast<int>(ChosenItem()) - static_cast<int>(ListTop);
        const int distance = row - 2;
        const int* seq = (distance == 1 || distance == -1) ? kMoveOneRow : kMoveTwoRows;
        // An item already in the third row skips the list movement, and the panel starts to open
        // in this same paint.
        if (distance == 0) {
            PanelState = 1;
        } else {
            int i = 0;
            while (i < 5 && seq[i] != PanelSlide) ++i;
            PanelSlide = i >= 5 ? seq[0] : (i < 4 ? seq[i + 1] : seq[4]);
            // An item below the third row needs the list to move up, hence the negative offset.
            const int dy = distance > 0 ? -PanelSlide : PanelSlide;
            const SkinIcon& r = g_S2Icon[1];
            for (int k = -2; k < 7; ++k) {
                const int y = r.y + dy + LIST_ROW_HEIGHT * k;
                if (y > 85 && y < SCREEN_HEIGHT) DrawImage(buffer, r.Name, r.x, y);
            }
            DrawListAround(buffer, ListTop, dy);
            const int barY = g_S2Button1[9].y + LIST_ROW_HEIGHT * row + dy;
            DrawImage(buffer, g_S2Button1[9].Name, g_S2Button1[9].x, barY);
            // After the last step the slide goes back to 0 so that the opening starts at its first
            // entry, and ListTop takes over the distance the pixels have covered.
            if (PanelSlide == seq[4]) {
                PanelState = 1;
                PanelSlide = 0;
                ListTop = ChosenItem() - 2;
            }
            return;
        }
        ListTop = ChosenItem() - 2;
    }
    DrawListAround(buffer, ListTop, 0);
    int i = 0;
    while (i < 5 && kOpenSteps[i] != PanelSlide) ++i;
    PanelSlide = i >= 5 ? kOpenSteps[0] : (i < 4 ? kOpenSteps[i + 1] : kOpenSteps[4]);
    const int s = PanelSlide;
    DrawPanelFrame(buffer, top.y - s + 48, bottom.y + s);
    DrawImage(buffer, top.Name, top.x, top.y - s - 3);
    DrawImage(buffer, bottom.Name, bottom.x, bottom.y + s - 3);
    DrawArrows(buffer, top.y - s + 18, bottom.y + s - 32);
    // Only the first step, 35, is too small to show the values; they appear from 55 on.
    if (s >= 40) {
        DrawImage(buffer, g_S2Icon[15].Name, top.x + 2, top.y - 6);
        DrawValuesAtRest(buffer);
    }
    DrawTwelveHourMarker(buffer, false);
    if (s == kOpenSteps[4]) PanelState = 2;
}

void RollerStep() {
    // A pen that is down without holding a column ends the roll where it stands, and no record is
    // sent.
    if (g_bPenDown && HeldColumn == 0) {
        g_bRollerArmed = FALSE;
        return;
    }
    if (HeldColumn != 0 && g_bPenDown) {
        const int d = g_ptTouch.y - TouchDownPoint.y;
        const int steps = d / ROLL_STEP;
        // Dragging 95 pixels down gives 2 steps and an offset of 15. The column moves by -2, since
        // pulling down brings in the smaller values from above.
        RollOffset = d - ROLL_STEP * steps;
        // The anchor moves with the finger and keeps its offset within the step, so the column
        // goes on from where it stands.
        if (steps != 0) {
            TouchDownPoint.y = g_ptTouch.y - RollOffset;
            MoveColumn(HeldColumn, -steps);
        }
    } else if (HeldColumn != 0) {
        RollColumn = HeldColumn;
        HeldColumn = 0;
        // The run-on starts with the distance between the last two touch samples.
        RollSpeed = TouchSamples.Latest.y - TouchSamples.Previous.y;
        NKDbgPrintfW(u"m_Move_NowSudu000 == %d m_Move_UI==%d\r\n", RollSpeed, RollOffset);
        ListDragDelta = 0;
        ListSettle = 8;
        // A release seen before the latest sample's tick leaves the list's step time as it is.
        if (TouchSamples.LastMoveTick >= TouchSamples.LatestTick)
            ListStepMs = TouchSamples.LastMoveTick - TouchSamples.LatestTick;
    }
    const int col = HeldColumn != 0 ? HeldColumn : RollColumn;
    if (RollSpeed != 0) {
        RollOffset += RollSpeed;
        if (RollSpeed < 0) {
            RollSpeed -= static_cast<int>(RollSpeed * 0.1 - 10);
            if (RollSpeed > 0) RollSpeed = 0;
        } else {
            // Each paint takes off a tenth of the speed plus 10, and a change of sign ends the
            // run. A speed of 30 goes to 17, then 6, then 0, which moves the column 53 pixels in
            // all. The negative branch mirrors this.
            RollSpeed -= static_cast<int>(RollSpeed * 0.1 + 10);
            if (RollSpeed < 0) RollSpeed = 0;
        }
        if (RollOffset / ROLL_STEP != 0) {
            MoveColumn(col, -(RollOffset / ROLL_STEP));
            // Only whole steps are taken out: at 47 the column moves one value and 7 pixels
            // remain, so the picture does not jump.
            RollOffset -= ROLL_STEP * (RollOffset / ROLL_STEP);
        }
    } else if (HeldColumn == 0) {
        if (RollOffset < 0) {
            // Past half a step the column goes on to the next value: -30 becomes -36, then -43,
            // which is beyond -40, so the value rises by one and the offset ends at 0. From -20 up
            // it returns instead, and the extra 5 keeps each correction at one pixel or more, so
            // it does reach 0. Positive offsets mirror this and lower the value.
            if (RollOffset < -20)
                RollOffset -= static_cast<int>(RollOffset * -0.2);
            else
                RollOffset -= static_cast<int>((RollOffset - 5) * 0.2);
            if (RollOffset < -ROLL_STEP) {
                MoveColumn(col, 1);
                RollOffset = 0;
            } else if (RollOffset >= 0) {
                RollOffset = 0;
            }
        } else if (RollOffset > 0) {
            if (RollOffset <= 20)
                RollOffset -= static_cast<int>((RollOffset + 5) * 0.2);
            else
                RollOffset -= static_cast<int>(RollOffset * -0.2);
            if (RollOffset > ROLL_STEP) {
                MoveColumn(col, -1);
                RollOffset = 0;
            } else if (RollOffset < 1) {
                RollOffset = 0;
            }
        }
    }
    // The record goes out once, when the column is at rest, and not for each value that rolls
    // past.
    if (RollOffset == 0 && RollSpeed == 0 && HeldColumn == 0) {
        RollColumn = 0;
        SendPickerRecord();
        g_bRollerArmed = FALSE;
    }
}

void DrawPicker(WORD* buffer) {
    const SkinIcon& top = g_S2Icon[3];
    const SkinIcon& bottom = g_S2Icon[4];
    // Read before RollerStep can clear the flag, so the paint that brings the roller to rest still
    // asks for one more.
    const bool rolling = g_bRollerArmed;
    // Taking the status while a column is held or rolling would overwrite the value being edited.
    if (HeldColumn == 0 && RollColumn == 0 && !g_bRollerArmed && PickerDiffersFromStatus()) {
        TakeStatusValues();
        BuildColumns(40);
    }
    DrawListAround(buffer, ListTop, 0);
    DrawImage(buffer, top.Name, top.x, top.y - 83);
    DrawImage(buffer, bottom.Name, bottom.x, bottom.y + 77);
    DrawPanelFrame(buffer, top.y - 32, bottom.y + 80);
    DrawImage(buffer, g_S2Icon[15].Name, top.x + 2, top.y - 6);
    DrawImage(buffer, g_S2Icon[15].Name, top.x + 2, top.y + 74);
    DrawArrows(buffer, top.y - 62, bottom.y + 48);
    DrawTwelveHourMarker(buffer, true);
    const bool dateArrow = DatePicker() && m_Set_Betton >= 80 && m_Set_Betton <= 85;
    const bool timeArrow = !DatePicker() && m_Set_Betton >= 86 && m_Set_Betton <= 89;
    if (dateArrow || timeArrow) {
        int col = 0;
        bool up = false;
        if (dateArrow) {
            // Ids 80 to 82 are the upper arrows of columns 1 to 3 and 83 to 85 the lower ones, so
            // 80 - 79 and 83 - 82 both give column 1. The time ids below work the same way with
            // two columns.
            up = m_Set_Betton <= 82;
            col = static_cast<int>(up ? m_Set_Betton - 79 : m_Set_Betton - 82);
        } else {
            up = m_Set_Betton <= 87;
            col = static_cast<int>(up ? m_Set_Betton - 85 : m_Set_Betton - 87);
        }
        DrawImage(buffer, up ? g_S2Flag[0].Name1 : g_S2Flag[1].Name1, ArrowX(col), up ? top.y - 62 : bottom.y + 48);
        if (!g_bPenDown) m_Set_Betton = 0;
        DrawValuesAtRest(buffer);
    } else if (g_bRollerArmed) {
        // Runs before the textures are made, so the values and the offset drawn are those after
        // this step.
        RollerStep();
        const int col = HeldColumn != 0 ? HeldColumn : RollColumn;
        const RECT upper = {top.x, top.y - 83, 230, 80};
        const RECT lower = {top.x, g_S2Button1[12].y - 4, 230, 80};
        // The strips above and below the window are saved before the moving values are drawn and
        // put back afterwards, which hides the parts of the numbers that stick out.
        DD_SaveBackupImg(buffer, &upper, 2);
        DD_SaveBackupImg(buffer, &lower, 3);
        if (col != 0) BuildMovingColumn(col);
        const int y = top.y - 2;
        for (int c = 1; c <= ColumnCount(); ++c) {
            const int dy = c == col ? RollOffset : 0;
            const RECT r = {ColumnX(c) + 8, y + dy, ColumnX(c) + 83, y + dy + 80};
            DD_DrawTexture(buffer, &r, 1, SLOT_PICKER + c - 1);
            if (c != col) continue;
            const RECT above = {r.left, r.top - 40, r.right, r.bottom - 40};
            const RECT below = {r.left, r.top + 40, r.right, r.bottom + 40};
            DD_DrawTexture(buffer, &above, 1, SLOT_PICKER + 3 + 2 * (c - 1));
            DD_DrawTexture(buffer, &below, 1, SLOT_PICKER + 4 + 2 * (c - 1));
        }
        DD_DrawBackupImg(buffer, 2);
        DD_DrawBackupImg(buffer, 3);
    } else {
        DrawValuesAtRest(buffer);
    }
    // Another paint while the roller runs on or snaps, and one to show it at rest; a finger holding
    // a column asks for its paints with each move and with the release. An open picker at rest is
    // painted again only when a touch or a record asks.
    if (rolling && !(g_bPenDown && HeldColumn != 0)) g_bRedraw = TRUE;
    if (!DatePicker()) NKDbgPrintfW(u"++m_Set_Betton======  %d \r\n", static_cast<int>(m_Set_Betton));
}
