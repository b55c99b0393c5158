// The date and time rollers: the fields' wraps and month lengths, the noon crossing, the arrow
// steps' records byte by byte, and the roller's drag, snap and record at rest.
#include <cstring>

#include "settings_page.h"
#include "setting_test_unit.h"

namespace settingtest {
namespace {

using Words = std::vector<BYTE>;

// The picker is driven through its globals, with no painting and no waiting. A test puts the MCU's
// clock into SystemStatus and the edited values into PickerYear, PickerCol2 and PickerCol3, then
// calls a wrap function, ArrowStepRecord or RollerStep directly. Results are read back from the
// same globals and, for what was sent, from TakeWords. Picker clears the roll and touch state
// before each test; Roller adds a date panel that is already open.
class Picker : public SettingTest {
protected:
    void SetUp() override {
        SettingTest::SetUp();
        PmFlag = 0;
        // Column 0 means that no column is held; the rollers count from 1.
        HeldColumn = RollColumn = 0;
        RollOffset = RollSpeed = 0;
        g_bRollerArmed = FALSE;
        g_bPenDown = FALSE;
        TouchSamples = {};
    }
    // The status the MCU reported: date, hour byte (with its 12/24-hour bits) and minute.
    void SetClock(int year, int month, int day, BYTE hourByte, int minute) {
        // The year goes high byte first: 2023 is 0x07E7, stored as 0x07 and 0xE7.
        SystemStatus[0] = static_cast<BYTE>(year >> 8);
        SystemStatus[1] = static_cast<BYTE>(year);
        SystemStatus[2] = static_cast<BYTE>(month);
        SystemStatus[3] = static_cast<BYTE>(day);
        // Bit 0x40 marks 24-hour mode, 0x20 is PM in 12-hour mode, and the low bits hold the hour:
        // 0x57 is 23 in 24-hour mode, 0x2C is 12 PM.
        SystemStatus[5] = hourByte;
        SystemStatus[6] = static_cast<BYTE>(minute);
    }
    // The record is compared as raw memory, so a moved member or a changed record size fails the
    // test as well as a wrong value.
    static Words Bytes(const DateTimeRecord& r) {
        const BYTE* p = reinterpret_cast<const BYTE*>(&r);
        return Words(p, p + sizeof(r));
    }
};

TEST_F(Picker, DateFieldsWrapWithinTheEditedMonthAndYear) {
    struct Case {
        DWORD Year;
        BYTE Month, Day;
        DWORD Field;
        int Value;
        DWORD Result;
        BYTE DayAfter;
    };
    // Fields 1, 2 and 3 are year, month and day. A value past the end wraps by its distance: in
    // January, day 0 is 31 and day -1 is 30. A new month or year can also shorten the day, as 31
    // January turned to February 2023 becomes 28.
    const Case cases[] = {
        {2024, 2, 10, 3, 30, 1, 1},                                      // past 29 February of a leap year
        {2023, 2, 10, 3, 29, 1, 1},                                      // past 28 February
        {2023, 2, 10, 3, 0, 28, 28},      {2023, 4, 10, 3, 0, 30, 30},   // April has 30 days
        {2023, 1, 10, 3, 32, 1, 1},       {2023, 1, 10, 3, -1, 30, 30},  // two steps back from 1
        {2023, 5, 10, 1, -1, 9999, 10},                                  // year below 0
        {2023, 5, 10, 1, 10000, 0, 10},   {2023, 5, 10, 2, 13, 1, 10},
        {2023, 5, 10, 2, 0, 12, 10},      {2023, 1, 31, 2, 2, 2, 28},  // the day follows the edited month
        {2024, 2, 29, 1, 2025, 2025, 28},                              // and the edited year
        {2023, 3, 31, 2, 4, 4, 30},
    };
    for (const Case& c : cases) {
        // The columns are set again for each case because the call rewrites PickerCol3, and the
        // month's length depends on the year and month shown.
        PickerYear = c.Year;
        PickerCol2 = c.Month;
        PickerCol3 = c.Day;
        EXPECT_EQ(WrapDateField(c.Field, c.Value), c.Result) << c.Year << "-" << int(c.Month) << " field " << c.Field;
        EXPECT_EQ(PickerCol3, c.DayAfter) << c.Year << "-" << int(c.Month) << " field " << c.Field;
    }
}

TEST_F(Picker, HourRollTogglesTheSignAtEveryNoonCrossing) {
    struct Case {
        BYTE HourByte;
        int From, To;
        BYTE Hour;
        BYTE Pm;
    };
    // The sign changes between 11 and 12, not between 12 and 1. From 10 to 25 the roll passes 12
    // and 24, so PmFlag toggles twice and ends at 0. Since the sign is toggled and not worked out
    // from the hour, going from 12 back to 11 with PmFlag 0 gives 0x20.
    const Case cases[] = {
        {0x0B, 11, 12, 12, 0x20},                        // 11 to 12: noon
        {0x0C, 12, 13, 1, 0},                            // 12 to 1: no crossing
        {0x0C, 12, 11, 11, 0x20},                        // back over noon
        {0x0A, 10, 13, 1, 0x20},                         // three steps at once cross noon once
        {0x0A, 10, 25, 1, 0},                            // fifteen steps cross it twice
        {0x01, 1, 0, 12, 0},      {0x57, 23, 24, 0, 0},  // 24-hour: no sign
        {0x40, 0, -1, 23, 0},
    };
    for (const Case& c : cases) {
        SystemStatus[5] = c.HourByte;
        PmFlag = 0;
        EXPECT_EQ(WrapPickerHour(c.From, c.To), c.Hour) << c.From << " to " << c.To;
        EXPECT_EQ(PmFlag, c.Pm) << c.From << " to " << c.To;
    }
    EXPECT_EQ(WrapPickerMinute(60), 0);
    EXPECT_EQ(WrapPickerMinute(-1), 59);
}

TEST_F(Picker, ArrowStepsBuildTheirRecordFromTheStatus) {
    struct Case {
        int Year, Month, Day;
        BYTE HourByte;
        int Minute;
        DWORD Id;
        Words Record;
    };
    // The bytes are 0xC1, year high and low, month, day, hour, minute, a 1 for 24-hour mode and a
    // 1 for PM. Ids 80 to 82 step year, month and day up and 83 to 85 step them down; 86 and 88
    // move the hour up and down, 87 and 89 the minute. A wrap does not carry into the next field:
    // 10:59 plus a minute is 10:00, and 23 plus an hour is 0 on the same day.
    const Case cases[] = {
        {2023, 2, 28, 0x4A, 30, 82, {0xC1, 0x07, 0xE7, 2, 1, 10, 30, 1, 0}},
        {2024, 2, 28, 0x4A, 30, 82, {0xC1, 0x07, 0xE8, 2, 29, 10, 30, 1, 0}},
        {2024, 3, 1, 0x4A, 30, 85, {0xC1, 0x07, 0xE8, 3, 31, 10, 30, 1, 0}},
        {9999, 5, 5, 0x4A, 30, 80, {0xC1, 0x00, 0x00, 5, 5, 10, 30, 1, 0}},
        {0, 5, 5, 0x4A, 30, 83, {0xC1, 0x00, 0x00, 5, 5, 10, 30, 1, 0}},
        {2023, 12, 5, 0x4A, 30, 81, {0xC1, 0x07, 0xE7, 1, 5, 10, 30, 1, 0}},
        {2023, 1, 31, 0x4A, 30, 81, {0xC1, 0x07, 0xE7, 2, 28, 10, 30, 1, 0}},  // no 31 February
        {2023, 1, 5, 0x4A, 30, 84, {0xC1, 0x07, 0xE7, 12, 5, 10, 30, 1, 0}},
        {2023, 1, 5, 0x57, 30, 86, {0xC1, 0x07, 0xE7, 1, 5, 0, 30, 1, 0}},
        {2023, 1, 5, 0x40, 30, 88, {0xC1, 0x07, 0xE7, 1, 5, 23, 30, 1, 0}},
        {2023, 1, 5, 0x0B, 30, 86, {0xC1, 0x07, 0xE7, 1, 5, 12, 30, 0, 1}},  // 11 AM to 12 PM
        {2023, 1, 5, 0x2C, 30, 86, {0xC1, 0x07, 0xE7, 1, 5, 1, 30, 0, 1}},   // 12 PM to 1 PM
        {2023, 1, 5, 0x0C, 30, 88, {0xC1, 0x07, 0xE7, 1, 5, 11, 30, 0, 1}},  // 12 to 11 toggles
        {2023, 1, 5, 0x21, 30, 88, {0xC1, 0x07, 0xE7, 1, 5, 12, 30, 0, 1}},
        {2023, 1, 5, 0x4A, 59, 87, {0xC1, 0x07, 0xE7, 1, 5, 10, 0, 1, 0}},
        {2023, 1, 5, 0x2A, 0, 89, {0xC1, 0x07, 0xE7, 1, 5, 10, 59, 0, 1}},
    };
    for (const Case& c : cases) {
        SetClock(c.Year, c.Month, c.Day, c.HourByte, c.Minute);
        // The hour step toggles PmFlag, so it has to start from the sign in the reported hour
        // byte.
        PmFlag = c.HourByte & 0x20;
        EXPECT_EQ(Bytes(ArrowStepRecord(c.Id)), c.Record) << "id " << c.Id << " at " << c.Year << "-" << c.Month;
    }
}

TEST_F(Picker, ArrowPressAndReleaseWritesOneRecord) {
    SetClock(2023, 6, 15, 0x4A, 30);
    SubPanel = SUB_PANEL_DATE;
    PanelState = 2;
    MenuGroup = 1;
    UiMode = UI_MODE_SETTINGS;
    g_S2Icon[3].x = 516;
    g_RectS2[15] = {516, 157, 746, 237};
    // The point is 190 pixels right of the panel's left edge and inside g_RectS2[15], which steps
    // the day from 15 to 16.
    const POINT dayUp = {516 + 190, 200};
    Tap(dayUp);
    EXPECT_EQ(TakeWords(), (Words{0xC1, 0x07, 0xE7, 6, 16, 10, 30, 1, 0}));
}

// The columns start equal to the reported 15 June 2023, 10:30, so a difference in a record comes
// from the roll alone.
class Roller : public Picker {
protected:
    void SetUp() override {
        Picker::SetUp();
        SetClock(2023, 6, 15, 0x4A, 30);
        SubPanel = SUB_PANEL_DATE;
        PickerYear = 2023;
        PickerCol2 = 6;
        PickerCol3 = 15;
    }
    // Sets the state a touch-down on a column leaves behind, with the finger still at its starting
    // point.
    void Hold(BYTE column, int downY) {
        HeldColumn = column;
        g_bRollerArmed = TRUE;
        g_bPenDown = TRUE;
        TouchDownPoint = {600, downY};
        g_ptTouch = TouchDownPoint;
    }
};

TEST_F(Roller, DragStepsByFortyAndTheAnchorKeepsTheRemainder) {
    Hold(3, 200);
    g_ptTouch.y = 295;  // 95 pixels down in one paint
    RollerStep();
    // Down lowers the value: 95 pixels are two steps of 40 with 15 left, so the day goes from 15
    // to 13 and the anchor moves from 200 to 280.
    EXPECT_EQ(PickerCol3, 13);
    EXPECT_EQ(RollOffset, 15);
    EXPECT_EQ(TouchDownPoint.y, 280);
    RollerStep();  // the finger still: the column stays where it is
    EXPECT_EQ(PickerCol3, 13);
    EXPECT_EQ(RollOffset, 15);
    g_ptTouch.y = 250;  // 30 back up: one step up from the anchor
    RollerStep();
    // From the anchor at 280 up to 250 is -30, short of a 40-pixel step, so the day stays 13.
    EXPECT_EQ(PickerCol3, 13);
    EXPECT_EQ(RollOffset, -30);
    // Nothing is written while the finger is down.
    EXPECT_TRUE(TakeWords().empty());
}

TEST_F(Roller, ReleaseSnapsThenWritesTheEditedDateOnce) {
    RollColumn = 2;
    RollOffset = -25;
    g_bRollerArmed = TRUE;
    // The snap speeds up by one pixel a call: -25 - 5 = -30, -30 - 6 = -36, -36 - 7 = -43. The
    // month changes when the offset passes -40.
    const int expected[] = {-30, -36};
    for (int offset : expected) {
        RollerStep();
        EXPECT_EQ(RollOffset, offset);
        EXPECT_EQ(PickerCol2, 6);
    }
    RollerStep();  // -43: one step up, then at rest
    EXPECT_EQ(PickerCol2, 7);
    EXPECT_EQ(RollOffset, 0);
    EXPECT_FALSE(g_bRollerArmed);
    EXPECT_EQ(TakeWords(), (Words{0xC1, 0x07, 0xE7, 7, 15, 10, 30, 1, 0}));
}

TEST_F(Roller, SnapFromASmallOffsetReturnsWithoutAStep) {
    RollColumn = 1;
    RollOffset = 10;
    g_bRollerArmed = TRUE;
    int steps = 0;
    // The limit of 20 turns a roller that does not come to rest into a failed check instead of an
    // endless loop.
    while (g_bRollerArmed && steps < 20) {
        RollerStep();
        ++steps;
    }
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(PickerYear, 2023u);
    // The date is written at rest even though the roll changed nothing.
    EXPECT_EQ(TakeWords(), (Words{0xC1, 0x07, 0xE7, 6, 15, 10, 30, 1, 0}));
}

TEST_F(Roller, TapWithoutMovementSendsTheShownValuesOnce) {
    SubPanel = SUB_PANEL_TIME;
    SetClock(2023, 6, 15, 0x2B, 45);  // 11:45 PM in 12-hour mode
    PmFlag = 0x20;
    PickerCol2 = 11;
    PickerCol3 = 45;
    Hold(1, 280);
    RollerStep();
    g_bPenDown = FALSE;
    RollerStep();
    EXPECT_FALSE(g_bRollerArmed);
    EXPECT_EQ(TakeWords(), (Words{0xC1, 0x07, 0xE7, 6, 15, 11, 45, 0, 1}));
}

TEST_F(Roller, HourDraggedAcrossNoonCarriesTheNewSign) {
    SubPanel = SUB_PANEL_TIME;
    SetClock(2023, 6, 15, 0x0A, 5);  // 10:05 AM
    PmFlag = 0;
    PickerCol2 = 10;
    PickerCol3 = 5;
    // On the time panel column 1 is the hour and lives in PickerCol2; on the date panel column 1
    // is the year.
    Hold(1, 300);
    g_ptTouch.y = 220;  // two steps up: 10, 11, 12
    RollerStep();
    EXPECT_EQ(PickerCol2, 12);
    g_bPenDown = FALSE;
    // With no offset left to snap, the first call after the release comes to rest and writes the
    // record.
    RollOffset = 0;
    RollerStep();
    EXPECT_EQ(TakeWords(), (Words{0xC1, 0x07, 0xE7, 6, 15, 12, 5, 0, 1}));
}

TEST_F(Roller, NewTouchOutsideTheColumnsDisarms) {
    g_bRollerArmed = TRUE;
    g_bPenDown = TRUE;
    HeldColumn = 0;
    // Unlike a release, a new touch outside the columns ends the roll without writing a record.
    RollerStep();
    EXPECT_FALSE(g_bRollerArmed);
    EXPECT_TRUE(TakeWords().empty());
}

}  // namespace
}  // namespace settingtest
