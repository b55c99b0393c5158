// The executable list: the names its rows and box show, the ring of row textures, the taps that
// choose a program and ask for it, and what the confirmation stores or refuses.
#include <cstring>
#include <string>

#include "exe_list_page.h"
#include "setting_test_unit.h"

namespace settingtest {
namespace {

using Words = std::vector<BYTE>;

// The name runs from the last backslash to the first stop after it, so My.Navi.exe gives My and
// the stop in the folder Maps.v2 does not count. A path with no backslash, or with no stop in its
// last component, gives an empty string in both forms.
TEST(ExeDisplayName, IsTheLastComponentUpToItsFirstStop) {
    struct Case {
        const char16_t* Path;
        const char16_t* Row;
        const char16_t* Box;
    };
    const Case cases[] = {
        {u"\\Storage Card\\Navi\\Navi.exe", u"\\Navi", u"Navi"},
        {u"\\Storage Card\\GPS\\My.Navi.exe", u"\\My", u"My"},
        {u"\\Storage Card\\Maps.v2\\Run.exe", u"\\Run", u"Run"},
        {u"Navi.exe", u"", u""},
        {u"\\Storage Card\\Navi\\Navi", u"", u""},
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        WCHAR out[64];
        // With the flag set the result keeps the backslash before the name, as the rows show it;
        // without it the name stands alone.
        ExeDisplayName(c.Path, true, out, 64);
        EXPECT_EQ(std::u16string(out), c.Row)
            << std::string(c.Path, c.Path + std::char_traits<char16_t>::length(c.Path));
        ExeDisplayName(c.Path, false, out, 64);
        EXPECT_EQ(std::u16string(out), c.Box);
    }
}

class ExeList : public SettingTest {
protected:
    void SetUp() override {
        SettingTest::SetUp();
        UiMode = UI_MODE_EXE_LIST;
        // Rectangles 9 to 13 are the five list rows, each 80 pixels high: row r runs from y 80 +
        // 80r, so row 4 ends at 480.
        for (int r = 0; r < 5; ++r) g_RectS2[9 + r] = {170, 80 + 80 * r, 760, 160 + 80 * r};
        g_S2Flash[2].x = 207;
        g_S2Flash[2].y = 110;
        ResetListGesture();
        ListTop = 1;
        ListSelected = 0;
        g_bExeConfirm = FALSE;
        // Three programs on a folder that stands in for the card.
        for (const char* f : {"Card/Navi/Navi.exe", "Card/Atlas/Atlas.exe", "Card/Tools/Tool.exe"})
            WriteFlashBytes(f, "MZ");
        InitDirSearchExeFile();
        g_dwExeTotFile = DirSearchExeFile(u"\\Card");
        // The list length is a copy of the card's count. Later tests change g_dwExeTotFile alone
        // to act out a card that changes while the list still holds the old length.
        ListCount = g_dwExeTotFile;
    }
    void TapRow(int r) { Tap(CentreOf(g_RectS2[9 + r])); }
    std::u16string NaviPath() const { return std::u16string(m_AppComInfo.NaviPath); }
};

TEST_F(ExeList, SecondTapOnTheChosenRowAsksAndYesStoresThePath) {
    ASSERT_EQ(g_dwExeTotFile, 3u);
    TapRow(1);
    EXPECT_EQ(TakeWords(), (Words{0x08, 0xFF}));
    // Rows count from 0 but the choice counts from 1 and includes the top: row 1 under top 1 is
    // item 2. GetExeFileItem counts from 0, so index 1 below is the same program.
    EXPECT_EQ(ListSelected, 2u);
    EXPECT_FALSE(g_bExeConfirm);
    TapRow(1);
    EXPECT_TRUE(g_bExeConfirm);
    // Taking the words here empties the queue, so the next check sees just what the box's button
    // sends.
    TakeWords();
    Tap(CentreOf(DialogButtonRect(0)));
    EXPECT_EQ(TakeWords(), (Words{0x08, 0x0B}));  // the first navigation program chosen
    EXPECT_EQ(NaviPath(), std::u16string(GetExeFileItem(1)));
    EXPECT_NE(m_AppComInfo.SysFlags & SYSF_NAVI_ENABLED, 0u);
    EXPECT_FALSE(g_bExeConfirm);
    // Chosen again: the notice word instead.
    TapRow(0);
    // The choice stood on row 1, so the first tap on row 0 just moves it and this second one opens
    // the box.
    TapRow(0);
    TakeWords();
    Tap(CentreOf(DialogButtonRect(0)));
    EXPECT_EQ(TakeWords(), (Words{0x08, 0xFF}));
    EXPECT_EQ(NaviPath(), std::u16string(GetExeFileItem(0)));
}

TEST_F(ExeList, NoClosesTheBoxAndKeepsTheChoice) {
    TapRow(2);
    TapRow(2);
    Tap(CentreOf(DialogButtonRect(1)));
    EXPECT_FALSE(g_bExeConfirm);
    EXPECT_EQ(ListSelected, 3u);
    EXPECT_TRUE(NaviPath().empty());
}

// Row 4 under top 1 would be item 5 of three. It is tapped twice because one tap would open no box
// on a filled row either.
TEST_F(ExeList, ARowPastTheListOpensNoBox) {
    TapRow(4);  // an empty row: an item beyond the list
    TapRow(4);
    EXPECT_FALSE(g_bExeConfirm);
}

TEST_F(ExeList, ConfirmChecksTheChoiceAgainstTheCardAsItIsThen) {
    TapRow(2);
    TapRow(2);
    ASSERT_TRUE(g_bExeConfirm);
    // Item 3 is chosen and the count falls to 2, while ListCount stays 3. The Yes button must
    // therefore compare the choice with g_dwExeTotFile at that moment; the refusal leaves both the
    // path and the flag untouched.
    g_dwExeTotFile = 2;  // the card changed while the box was up
    TakeWords();
    Tap(CentreOf(DialogButtonRect(0)));
    EXPECT_EQ(TakeWords(), (Words{0x08, 0xFF}));
    EXPECT_TRUE(NaviPath().empty());
    EXPECT_EQ(m_AppComInfo.SysFlags & SYSF_NAVI_ENABLED, 0u);
}

TEST_F(ExeList, RemovedCardClosesTheBox) {
    TapRow(0);
    TapRow(0);
    ASSERT_TRUE(g_bExeConfirm);
    g_dwExeTotFile = 0;
    // FollowCardCount brings the list in line with the card's count. With no program left it also
    // closes the box, which would otherwise ask about an item that is gone.
    FollowCardCount();
    EXPECT_FALSE(g_bExeConfirm);
    EXPECT_EQ(ListCount, 0u);
}

TEST_F(ExeList, PathLongerThanTheRecordHoldsIsRefused) {
    // The folder part has 14 units, the name 45 and the ending 4, which makes 63; one more unit
    // must be refused.
    const std::u16string fits = u"\\Storage Card\\" + std::u16string(45, u'a') + u".exe";  // 63 units
    const std::u16string longer = fits + u"x";
    ASSERT_EQ(fits.size(), 63u);
    // The long path goes first, while the record is still empty, so a path cut to fit would show
    // up as a non-empty NaviPath.
    EXPECT_FALSE(StoreNavigationPath(longer.c_str()));
    EXPECT_TRUE(NaviPath().empty());
    EXPECT_EQ(TakeWords(), (Words{0x08, 0xFF}));
    EXPECT_TRUE(StoreNavigationPath(fits.c_str()));
    EXPECT_EQ(NaviPath(), fits);
}

TEST_F(ExeList, RowRingStepsWithTheTopAndFollowsJumps) {
    LoadExeListRows(10, 1);
    RowRingTop = 1;
    ListCount = 10;
    // Seven entries serve rows -1 to 5, that is the five visible rows and one neighbour on each
    // side. Under top 1 the row above would be item 0, so it is held at 1 and item 1 appears
    // twice.
    const DWORD start[7] = {1, 1, 2, 3, 4, 5, 6};
    for (int p = 0; p < 7; ++p) EXPECT_EQ(RowRingItems[p], start[p]) << p;
    // ExeRowSlot gives a slot number that starts at 2, hence the subtraction before indexing the
    // ring.
    auto rowItem = [](int r) { return RowRingItems[ExeRowSlot(r) - 2]; };
    ListTop = 2;
    UpdateRowRing();
    for (int r = -1; r <= 5; ++r) EXPECT_EQ(rowItem(r), static_cast<DWORD>(2 + r)) << "top 2, row " << r;
    // From top 2 to 5 the ring can't get by with one new row; row 5 now shows item 10, the last
    // one.
    ListTop = 5;  // three rows at once
    UpdateRowRing();
    for (int r = -1; r <= 5; ++r) EXPECT_EQ(rowItem(r), static_cast<DWORD>(5 + r)) << "top 5, row " << r;
    ListTop = 4;
    UpdateRowRing();
    for (int r = -1; r <= 5; ++r) EXPECT_EQ(rowItem(r), static_cast<DWORD>(4 + r)) << "top 4, row " << r;
    ListTop = 6;
    UpdateRowRing();
    EXPECT_EQ(rowItem(5), 10u);  // the item below the last stays the last
}

}  // namespace
}  // namespace settingtest
