// The general settings page: each group's items and values from a settings record, and what its
// touches send and change (groups, rows, the sub-panels, the language change, the factory reset).
#include <cstring>
#include <string>

#include "settings_page.h"
#include "setting_test_unit.h"

namespace settingtest {
namespace {

using Words = std::vector<BYTE>;

// Gives an empty string for an item without its own text, so an expected u"" in the tables below
// means that the item shows its record alone.
std::u16string ValueText(BYTE group, DWORD item) {
    const ItemValue v = GroupItemValue(group, item);
    return v.OwnText ? std::u16string(v.Text) : std::u16string();
}

// The entry is zeroed first because the copy leaves out the terminator: the zeros left behind end
// the string. The text must therefore be shorter than the entry. Underscores in an entry come out
// as spaces in the item values.
void SetEntry(DWORD n, const char16_t* text) {
    std::memset(g_LangTexts[n].Text, 0, sizeof(g_LangTexts[n].Text));
    std::memcpy(g_LangTexts[n].Text, text, std::char_traits<char16_t>::length(text) * 2);
}

class SettingsPage : public SettingTest {
protected:
    void SetUp() override {
        // The base must run first: it resets the whole program state and would overwrite the page
        // values set below.
        SettingTest::SetUp();
        ResetListGesture();
        MenuGroup = 1;
        ListTop = 1;
        ListCount = 8;
        SubPanel = SUB_PANEL_NONE;
        PanelState = 0;
        SelectedItem = 0;
        g_bResetDialog = FALSE;
        LanguageDialog = 0;
        // Slots 3 to 6 are the group buttons, stacked without gaps: k = 0 covers y 86 to 184, k =
        // 3 covers 380 to 478.
        for (int k = 0; k < 4; ++k) g_RectS2[3 + k] = {4, 86 + 98 * k, 164, 184 + 98 * k};
        // Slots 9 to 13 are the five visible rows, 80 high: r = 0 starts at y 80 and r = 4 ends at
        // 480. A row's centre has x = 465, left of the bands below, which start at 516.
        for (int r = 0; r < 5; ++r) g_RectS2[9 + r] = {170, 80 + 80 * r, 760, 160 + 80 * r};
        const int bands[5][2] = {{81, 157}, {157, 237}, {240, 320}, {320, 400}, {400, 480}};
        for (int i = 0; i < 5; ++i) g_RectS2[14 + i] = {516, bands[i][0], 746, bands[i][1]};
        g_S2Flash[2].x = 207;
        g_S2Flash[2].y = 110;
        g_S2Icon[3].x = 516;
        UiMode = UI_MODE_SETTINGS;
    }
    // A settings record as the MCU sends it (Length 0xFF), with the page's bytes.
    void Decode(BYTE options, BYTE choice, BYTE switches, BYTE counter, const char* mcu, const char* dvd) {
        // Zero filling also ends the two version strings, which are copied without terminators.
        BYTE r[256] = {};
        r[0] = 0xFF;
        r[1] = 0x60;
        // The year is stored high byte first: 0x07EA = 7 * 256 + 234 = 2026.
        r[2] = 0x07;
        r[3] = 0xEA;  // 2026
        r[4] = 2;
        r[5] = 28;
        r[7] = 0x02 | 0x20;  // 2 PM, 12-hour
        r[8] = 5;
        r[0x15] = choice;
        r[0x23] = options;
        r[0x27] = 5;
        r[0x40] = switches;
        r[0x43] = counter;
        // The two version fields start 20 bytes apart (0x86 and 0x9A), so a longer mcu text would
        // run into the dvd field.
        std::memcpy(r + 0x86, mcu, std::strlen(mcu));
        std::memcpy(r + 0x9A, dvd, std::strlen(dvd));
        DecodeStatusRecord(r);
    }
    void TapRow(int r) { Tap(CentreOf(g_RectS2[9 + r])); }
    void TapGroup(int k) { Tap(CentreOf(g_RectS2[3 + k])); }
};

TEST_F(SettingsPage, GroupOneShowsTheRecordsValues) {
    SetEntry(179, u"Regional_Programmes");
    SetEntry(137, u"Русский");
    // Option bit 0x02 adds the eighth item of group 1; the last check of this test decodes without
    // it and gets 7.
    Decode(0x02, 5, 0x02, 0, "", "");
    EXPECT_EQ(UiMode.load(), UI_MODE_SETTINGS);
    EXPECT_EQ(GroupItemCount(1), 8u);
    // Set after the decode, so that item 3 takes its text from entry 137, filled above.
    m_AppComInfo.LanguageId = 5;
    struct Case {
        DWORD Item;
        int Record;
        std::u16string Text;
    };
    const Case cases[] = {
        {1, 42, u"Regional Programmes"}, {2, 46, u""},      {3, 59, u"Русский"}, {4, 56, u""}, {5, 49, u""},
        {6, 49, u"2026 / 02 / 28 "},     {7, 49, u"02:05"}, {8, 47, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GroupItemValue(1, c.Item).Record, c.Record) << "item " << c.Item;
        EXPECT_EQ(ValueText(1, c.Item), c.Text) << "item " << c.Item;
    }
    // The choice by its value, none for a value outside the six.
    const std::pair<BYTE, int> choices[] = {{1, 41}, {2, 43}, {3, 40}, {4, 42}, {6, -1}, {200, -1}};
    // The status byte is written directly, without a new record. Value 4 gives record 42, the same
    // one that value 5 gave in the table above.
    for (auto [value, record] : choices) {
        SystemStatus[12] = value;
        EXPECT_EQ(GroupItemValue(1, 1).Record, record) << int(value);
    }
    // Id 7 has no name of its own and falls back to English.
    m_AppComInfo.LanguageId = 7;
    EXPECT_EQ(ValueText(1, 3), u"English");
    m_AppComInfo.LanguageId = 0;
    EXPECT_EQ(GroupItemValue(1, 3).Record, 49);
    Decode(0x00, 1, 0, 0, "", "");
    EXPECT_EQ(GroupItemCount(1), 7u);
}

// Option bit 0x01 inserts the Bluetooth version as item 4 and pushes the later rows down, so the
// reset row is item 6 with it and item 5 without.
TEST_F(SettingsPage, GroupTwoShowsTheVersionsAndTheResetRow) {
    SetEntry(96, u"Restore_Factory_Settings");
    const char16_t arm[] = u"ARM-2.0";
    // sizeof counts the terminator too, so the copied text is complete.
    std::memcpy(m_AppComInfo.ArmVersion, arm, sizeof(arm));
    const char16_t bt[] = u"BT-5.0";
    std::memcpy(m_AppComInfo.BtVersion, bt, sizeof(bt));
    Decode(0x01, 1, 0, 7, "MCU-3.2", "");
    EXPECT_EQ(GroupItemCount(2), 6u);
    // An empty DVD version appears as six spaces. The row before the reset row holds just spaces,
    // because its number, 7 here, comes from GroupTwoNumber.
    const std::u16string withBt[6] = {u"ARM-2.0", u"      ", u"MCU-3.2",
                                      u"BT-5.0",  u"    ",   u"Restore Factory Settings"};
    for (DWORD item = 1; item <= 6; ++item) EXPECT_EQ(ValueText(2, item), withBt[item - 1]) << "item " << item;
    EXPECT_EQ(std::u16string(GroupTwoNumber().Text), u"7");
    Decode(0x00, 1, 0, 7, "MCU-3.2", "DVD-1.18");
    EXPECT_EQ(GroupItemCount(2), 5u);
    const std::u16string without[5] = {u"ARM-2.0", u"DVD-1.18", u"MCU-3.2", u"    ", u"Restore Factory Settings"};
    for (DWORD item = 1; item <= 5; ++item) EXPECT_EQ(ValueText(2, item), without[item - 1]) << "item " << item;
}

TEST_F(SettingsPage, GroupsThreeAndFourShowTheirSwitches) {
    EXPECT_EQ(GroupItemCount(3), 3u);
    EXPECT_EQ(GroupItemValue(3, 1).Record, 56);
    EXPECT_EQ(GroupItemValue(3, 3).Record, -1);
    // With this as the sole flag set, item 3 changes to 47 while items 2, 4 and 5 stay at 46.
    m_AppComInfo.SysFlags = SYSF_BT_OPTION_B;
    const int records[5] = {56, 46, 47, 46, 46};
    for (DWORD item = 1; item <= 5; ++item) EXPECT_EQ(GroupItemValue(4, item).Record, records[item - 1]) << item;
    EXPECT_EQ(ValueText(4, 4), u"6194");
}

TEST_F(SettingsPage, GroupButtonsSendTheirWords) {
    const Words words[4] = {{0xC0, 0x01}, {0xC0, 0x02}, {0xC0, 0x05}, {0xC0, 0x04}};
    // Runs from group 4 down to group 1 because SetUp starts in group 1: this way every tap really
    // changes the group. The list position and selection are set to other values first, to prove
    // that the tap resets them.
    for (int k = 3; k >= 0; --k) {
        ListTop = 3;
        SelectedItem = 4;
        TapGroup(k);
        EXPECT_EQ(TakeWords(), words[k]) << "group " << k + 1;
        EXPECT_EQ(MenuGroup, k + 1);
        EXPECT_EQ(ListTop, 1u);
        EXPECT_EQ(SelectedItem, 0u);
    }
}

TEST_F(SettingsPage, MenuItemsSendTheirWordsAndOpenWhatTheyOpen) {
    struct Case {
        DWORD Group, Item;
        BYTE Options;
        Words Sent;
        BYTE Panel;
        BOOL ResetDialog;
        BOOL AltPage;
    };
    // Items with no command of their own send 0x08 0xFF, while an item or group outside the menu
    // sends nothing. The options matter twice: bit 0x02 switches item 1/8 between 0x24 and 0x26,
    // and bit 0x01 moves the reset dialog from item 2/5 to 2/6.
    const Case cases[] = {
        {1, 1, 0, {0xC0, 0x10}, SUB_PANEL_CHOICE, FALSE, FALSE},
        {1, 2, 0, {0xC0, 0x12}, 0, FALSE, FALSE},
        {1, 3, 0, {0xC0, 0x04}, SUB_PANEL_LANGUAGE, FALSE, FALSE},
        {1, 5, 0, {0xC0, 0x15}, 0, FALSE, FALSE},
        {1, 6, 0, {0xC0, 0x16}, SUB_PANEL_DATE, FALSE, FALSE},
        {1, 7, 0, {0xC0, 0x17}, SUB_PANEL_TIME, FALSE, FALSE},
        {1, 8, 0x02, {0xC0, 0x24}, 0, FALSE, FALSE},
        {1, 8, 0, {0xC0, 0x26}, 0, FALSE, FALSE},
        {1, 9, 0, {}, 0, FALSE, FALSE},
        {2, 1, 0, {0x08, 0xFF}, 0, FALSE, FALSE},
        {2, 5, 0, {0x08, 0xFF}, 0, TRUE, FALSE},
        {2, 5, 0x01, {0x08, 0xFF}, 0, FALSE, FALSE},
        {2, 6, 0x01, {0x08, 0xFF}, 0, TRUE, FALSE},
        {3, 1, 0, {0xC0, 0x90}, 0, FALSE, FALSE},
        {3, 2, 0, {0xC0, 0x14}, 0, FALSE, TRUE},
        {3, 3, 0, {0xC0, 0x97}, 0, FALSE, FALSE},
        {4, 1, 0, {0xC0, 0xB4}, 0, FALSE, FALSE},
        {4, 4, 0, {0x08, 0xFF}, 0, FALSE, FALSE},
        {5, 1, 0, {}, 0, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SetOptions(c.Options);
        // Cleared for each case, so that a panel or flag left by the one before cannot satisfy the
        // checks.
        SubPanel = 0;
        g_bResetDialog = FALSE;
        g_bSettingsAltPage = FALSE;
        SendSettingMenuCommand(c.Group, c.Item);
        EXPECT_EQ(TakeWords(), c.Sent) << c.Group << "/" << c.Item;
        EXPECT_EQ(SubPanel, c.Panel) << c.Group << "/" << c.Item;
        EXPECT_EQ(g_bResetDialog, c.ResetDialog) << c.Group << "/" << c.Item;
        EXPECT_EQ(g_bSettingsAltPage.load(), c.AltPage) << c.Group << "/" << c.Item;
    }
}

// Item 2 is tested from set to clear, item 5 from clear to set.
TEST_F(SettingsPage, BluetoothOptionTogglesTheFlagInTheRecord) {
    m_AppComInfo.SysFlags = SYSF_BT_OPTION_A;
    SendSettingMenuCommand(4, 2);
    EXPECT_EQ(m_AppComInfo.SysFlags & SYSF_BT_OPTION_A, 0u);
    EXPECT_EQ(TakeWords(), (Words{0xC0, 0xB1}));
    SendSettingMenuCommand(4, 5);
    EXPECT_NE(m_AppComInfo.SysFlags & SYSF_BIT24, 0u);
}

TEST_F(SettingsPage, RowTapActsOnTheItemTheRowShows) {
    // A row stands for item ListTop + row, so with ListTop at 2 the first row acts as item 2 and
    // sends 0x12.
    ListTop = 2;
    TapRow(0);
    EXPECT_EQ(TakeWords(), (Words{0xC0, 0x12}));
    EXPECT_EQ(SelectedItem, 2u);
    // Pressed on row 2, released on row 3: nothing.
    Tap(CentreOf(g_RectS2[10]), CentreOf(g_RectS2[11]));
    EXPECT_TRUE(TakeWords().empty());
    EXPECT_EQ(PressedButton, 0u);
}

TEST_F(SettingsPage, ReleaseWithTheRowsOffsetDoesNothing) {
    const POINT row = CentreOf(g_RectS2[10]);
    g_ptTouch = row;
    // The handlers are called directly instead of through Tap, because ListOffset has to change
    // between press and release.
    OnTouchDown(0, const_cast<POINT*>(&row));
    EXPECT_EQ(g_bListDrag, 1);
    ListOffset = 25;  // the scroller moved the rows under the finger
    OnTouchUp(0, const_cast<POINT*>(&row));
    EXPECT_TRUE(TakeWords().empty());
}

TEST_F(SettingsPage, GroupThreeRowsBelowTheSecondNeverReact) {
    MenuGroup = 3;
    ListCount = 3;
    // Row 2 would be item 3, which does send 0xC0 0x97 when passed to SendSettingMenuCommand. The
    // silence here therefore comes from the touch handling, not from the menu command.
    for (int r = 2; r < 5; ++r) TapRow(r);
    EXPECT_TRUE(TakeWords().empty());
    TapRow(1);
    EXPECT_EQ(TakeWords(), (Words{0xC0, 0x14}));
    EXPECT_TRUE(g_bSettingsAltPage.load());
    Tap(CentreOf(g_RectS2[0]));  // the title's home button clears it again
    EXPECT_FALSE(g_bSettingsAltPage.load());
}

TEST_F(SettingsPage, TouchBesideAnOpenPanelOnlyClosesIt) {
    SubPanel = SUB_PANEL_CHOICE;
    PanelState = 2;
    // The tap lands on group 3's button, yet MenuGroup stays 1: the touch is used up by closing
    // the panel, which moves PanelState from 2 to 3.
    TapGroup(2);
    EXPECT_EQ(TakeWords(), (Words{0x08, 0xFF}));
    EXPECT_EQ(MenuGroup, 1);
    EXPECT_EQ(SubPanel, SUB_PANEL_NONE);
    EXPECT_EQ(PanelState, 3u);
    // The first tap closed the panel, so it has to be opened again for the second half.
    SubPanel = SUB_PANEL_CHOICE;
    PanelState = 2;
    TapGroup(0);  // group 1's own button still acts
    EXPECT_EQ(TakeWords(), (Words{0xC0, 0x01}));
}

TEST_F(SettingsPage, ChoicePanelRowsSendTheirWords) {
    SubPanel = SUB_PANEL_CHOICE;
    PanelState = 2;
    const BYTE codes[6] = {0x20, 0x21, 0x22, 0x23, 0x27, 0x2D};
    // The panel is not reopened between taps, so it must keep answering after a choice. The codes
    // have gaps: row 3 sends 0x23, row 4 sends 0x27 and row 5 sends 0x2D.
    for (int k = 0; k < 6; ++k) {
        Tap(CentreOf(ChoiceCellRect(k)));
        EXPECT_EQ(TakeWords(), (Words{0xC0, codes[k]})) << "row " << k;
    }
}

TEST_F(SettingsPage, LanguageChoiceOpensTheDialogAndItsYesChangesTheLanguage) {
    SubPanel = SUB_PANEL_LANGUAGE;
    PanelState = 2;
    m_AppComInfo.LanguageId = 0;
    ChosenLanguage = 0;
    LocalLanguageCode = 5;             // Russian
    Tap(CentreOf(ChoiceCellRect(0)));  // English while English is current: nothing
    EXPECT_TRUE(TakeWords().empty());
    EXPECT_EQ(LanguageDialog, 0u);
    // The second cell offers the local language: code 5 becomes id 5. The tap just records the
    // choice and opens the dialog; the language's own word follows with Yes.
    Tap(CentreOf(ChoiceCellRect(1)));
    EXPECT_EQ(TakeWords(), (Words{0x08, 0xFF}));
    EXPECT_EQ(LanguageDialog, 1u);
    EXPECT_EQ(ChosenLanguage, 5);
    TapGroup(1);  // while the dialog is up nothing else answers
    EXPECT_TRUE(TakeWords().empty());
    Tap(CentreOf(DialogButtonRect(0)));
    // Id 5 also has the code 5 in McuLanguageCode, so the second byte is the same in both
    // numberings.
    EXPECT_EQ(TakeWords(), (Words{0xC4, 0x05}));
    EXPECT_EQ(m_AppComInfo.LanguageId, 5u);
    EXPECT_EQ(LanguageDialog, 2u);
}

TEST_F(SettingsPage, LanguageDialogNoKeepsTheLanguage) {
    SubPanel = SUB_PANEL_LANGUAGE;
    PanelState = 2;
    m_AppComInfo.LanguageId = 3;
    LanguageDialog = 1;
    // Differs from the current id 3 on purpose: No must put ChosenLanguage back to the current
    // language.
    ChosenLanguage = 0;
    Tap(CentreOf(DialogButtonRect(1)));
    EXPECT_EQ(TakeWords(), (Words{0x08, 0xFF}));
    EXPECT_EQ(ChosenLanguage, 3);
    EXPECT_EQ(m_AppComInfo.LanguageId, 3u);
}

TEST_F(SettingsPage, LocalLanguageCodesPickTheirLanguage) {
    // The reverse of McuLanguageCode: code 7 gives id 4, and id 4 gives code 7. Codes without a
    // language, such as 8, 0 and 255, give 0, which is English.
    const std::pair<BYTE, BYTE> codes[] = {{2, 3},  {3, 1},   {4, 2},   {5, 5}, {6, 6}, {7, 4},  {9, 8},
                                           {10, 9}, {11, 10}, {12, 11}, {8, 0}, {0, 0}, {255, 0}};
    for (auto [code, id] : codes) EXPECT_EQ(LocalLanguageId(code), id) << int(code);
    EXPECT_EQ(std::u16string(LanguageName(7)), u"English");
    EXPECT_EQ(std::u16string(LanguageName(40)), u"English");
}

TEST_F(SettingsPage, FactoryResetDeletesTheUnitsFilesAndRestoresTheDefaults) {
    const char* files[3] = {"VirodeDuzo/Home_ID.inf", "VirodeDuzo/desktop.ini", "VirodeDuzo/KVR/Skin/BT_FavorData.dat"};
    // The files must exist beforehand, otherwise the empty reads after the reset would prove
    // nothing.
    for (const char* f : files) WriteFlashBytes(f, "x");
    WriteFlashBytes("VirodeDuzo/SysData.dat", "kept");
    // An arbitrary pattern with many bits set shows that the reset replaces the flags as a whole
    // instead of adding the defaults to them.
    m_AppComInfo.SysFlags = 0x12345678;
    m_AppComInfo.LanguageId = 5;
    m_AppComInfo.NaviPath[0] = u'\\';
    HomeOrder[0] = 9;
    MenuGroup = 2;
    g_bResetDialog = TRUE;
    // The language dialog's Yes uses this same rectangle; here g_bResetDialog is set and
    // LanguageDialog is 0, so the tap confirms the reset.
    Tap(CentreOf(DialogButtonRect(0)));
    EXPECT_EQ(TakeWords(), (Words{0xC0, 0x19}));
    for (const char* f : files) EXPECT_TRUE(ReadFlashBytes(f).empty()) << f;
    EXPECT_EQ(ReadFlashBytes("VirodeDuzo/SysData.dat"), "kept");
    EXPECT_EQ(m_AppComInfo.SysFlags, SYSF_BT_OPTION_A | SYSF_BIT30);
    EXPECT_EQ(m_AppComInfo.LanguageId, 0u);
    EXPECT_EQ(m_AppComInfo.NaviPath[0], 0);
    EXPECT_FALSE(g_bResetDialog);
    // The default order numbers the first 13 slots from 1 and leaves the rest 0: slot 0 goes from
    // 9 back to 1, slot 12 holds 13 and slot 13 holds 0.
    for (DWORD i = 0; i < HOME_SLOTS; ++i) EXPECT_EQ(HomeOrder[i], i < 13 ? i + 1 : 0) << i;
}

}  // namespace
}  // namespace settingtest
