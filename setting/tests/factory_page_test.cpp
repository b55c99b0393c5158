// The factory option page: the record built from the MCU's block, the value each item shows,
// what a tap on each row sends, the pop-ups' choices and the GPS flag that follows its byte.
#include <cstring>

#include "factory_page.h"
#include "list_scroller.h"
#include "settings_page.h"
#include "setting_test_unit.h"

namespace settingtest {
namespace {

using Words = std::vector<BYTE>;

class FactoryPage : public SettingTest {
protected:
    void SetUp() override {
        SettingTest::SetUp();
        UiMode = UI_MODE_FACTORY;
        for (LONG r = 0; r < 5; ++r) g_RectS2[9 + r] = {170, 80 + 80 * r, 760, 160 + 80 * r};
        const LONG bands[5][2] = {{81, 157}, {157, 237}, {240, 320}, {320, 400}, {400, 480}};
        for (int i = 0; i < 5; ++i) g_RectS2[14 + i] = {516, bands[i][0], 746, bands[i][1]};
        ListTop = 1;
        ListCount = 9;
        ListOffset = 0;
        SubPanel = 0;
        PanelState = 0;
        m_AppComInfo.SysFlags = 0;
        Block({2, 1, 0, 1, 0, 0, 1, 3, 1});
    }
    // FactoryStatus as the MCU reports it (record bytes 0x40..0x47, 0x4A), and the page's record.
    void Block(std::initializer_list<BYTE> bytes) {
        {
            std::lock_guard<std::mutex> lock(g_StoreLock);
            std::copy(bytes.begin(), bytes.end(), FactoryStatus);
        }
        BuildFactoryRecord(g_FactoryRecord);
    }
    // A tap on the value column of list row r.
    void TapRow(int r) { Tap({600, 120 + 80 * r}); }
};

TEST_F(FactoryPage, TheRecordIsTheMcusBlockWithTwoZeros) {
    const BYTE* r = reinterpret_cast<const BYTE*>(&g_FactoryRecord);
    EXPECT_EQ(Words(r, r + 12), (Words{0xF5, 2, 1, 0, 1, 0, 0, 1, 3, 0, 0, 1}));
}

TEST_F(FactoryPage, EachItemShowsItsValuesText) {
    Block({7, 1, 0, 5, 0, 2, 1, 9, 0});
    const int want[10] = {0,
                          -1 /* region 7: no digit */,
                          24 /* RDS 0 */,
                          24 /* TA 1 */,
                          24 /* BT 0 */,
                          23 /* parking 5 */,
                          23 /* DAB 0 */,
                          23 /* ISDB-TV 2 */,
                          24 /* GPS 1 */,
                          25};
    for (DWORD item = 1; item <= 9; ++item) EXPECT_EQ(FactoryValueSlot(item, g_FactoryRecord), want[item]) << item;
    Block({6, 0, 1, 0, 1, 1, 0, 3, 1});
    EXPECT_EQ(FactoryValueSlot(1, g_FactoryRecord), 22);
    EXPECT_EQ(FactoryValueSlot(2, g_FactoryRecord), 23);
    EXPECT_EQ(FactoryValueSlot(10, g_FactoryRecord), -1);
}

TEST_F(FactoryPage, ATapOnATwoValuedRowSendsTheRecordWithItsByteFlipped) {
    TapRow(2);  // Tuner TA, reported 1
    const Words ta = TakeWords();
    ASSERT_EQ(ta.size(), 12u);
    EXPECT_EQ(ta[2], 0);
    // The row keeps showing the reported value until the MCU answers.
    BuildFactoryRecord(g_FactoryRecord);
    EXPECT_EQ(FactoryValueSlot(3, g_FactoryRecord), 24);
    ListTop = 2;
    TapRow(4);  // DAB
    EXPECT_EQ(TakeWords(), (Words{0xF5, 2, 1, 0, 1, 1, 0, 1, 3, 0, 0, 1}));
}

TEST_F(FactoryPage, AReleaseWhileTheListIsOffItsRestDoesNothing) {
    const POINT p = {600, 200};
    g_ptTouch = p;
    OnTouchDown(0, &g_ptTouch);
    ListOffset = 12;
    OnTouchUp(0, &g_ptTouch);
    ListOffset = 0;
    EXPECT_TRUE(TakeWords().empty());
}

TEST_F(FactoryPage, GpsAutoStartSetsTheFlagTheNewByteSays) {
    m_AppComInfo.SysFlags = SYSF_BIT9;  // the flag and the byte (1) agree: both on
    ListTop = 5;
    TapRow(3);  // item 8
    const Words w = TakeWords();
    ASSERT_EQ(w.size(), 12u);
    EXPECT_EQ(w[7], 0);
    EXPECT_EQ(m_AppComInfo.SysFlags & SYSF_BIT9, 0u);
    // Flag and byte disagreeing (flag off, byte 0): the tap turns both on.
    Block({2, 1, 0, 1, 0, 0, 0, 3, 1});
    TapRow(3);
    EXPECT_EQ(TakeWords()[7], 1);
    EXPECT_EQ(m_AppComInfo.SysFlags & SYSF_BIT9, SYSF_BIT9);
}

TEST_F(FactoryPage, TheFirstAndLastItemsOpenTheirPopups) {
    TapRow(0);
    EXPECT_EQ(SubPanel, 1);
    EXPECT_EQ(TakeWords(), (Words{0x08, 0xFE}));
    // A touch-down on the list outside the pop-up's rows closes it.
    Tap({300, 200});
    EXPECT_EQ(SubPanel, 0);
    EXPECT_EQ(TakeWords(), (Words{0x08, 0xFF}));
    ListTop = 5;
    TapRow(4);
    EXPECT_EQ(SubPanel, 2);
    EXPECT_EQ(TakeWords(), (Words{0x08, 0xFE}));
}

TEST_F(FactoryPage, PopupRowsChooseTheirValues) {
    SubPanel = 1;
    PanelState = 2;
    RegionTop = 2;
    Tap(CentreOf(g_RectS2[17]));  // row 3 (from 0): region 4
    Words w = TakeWords();
    ASSERT_EQ(w.size(), 12u);
    EXPECT_EQ(w[1], 4);
    EXPECT_EQ(SubPanel, 1) << "a region choice leaves the pop-up open";
    SubPanel = 2;
    LanguageTop = 6;
    Tap(CentreOf(g_RectS2[18]));  // row 4: item 10
    w = TakeWords();
    ASSERT_EQ(w.size(), 12u);
    EXPECT_EQ(w[8], 12);
    EXPECT_EQ(LanguageChoice, 10);
    EXPECT_EQ(LanguageChoiceStep, 1);
    // A row pressed while the pop-up still opens is no press.
    PanelState = 1;
    Tap(CentreOf(g_RectS2[18]));
    EXPECT_TRUE(TakeWords().empty());
}

TEST_F(FactoryPage, LanguageValuesAndTheirItems) {
    const std::pair<BYTE, int> cases[] = {{3, 1}, {4, 2},   {2, 3}, {7, 4}, {5, 5}, {6, 6},
                                          {9, 7}, {12, 10}, {1, 1}, {8, 1}, {0, 1}};
    for (const auto& [value, item] : cases) EXPECT_EQ(FactoryLanguageItem(value), item) << int(value);
    SetOptionItemValue(11);
    EXPECT_EQ(g_FactoryRecord.Option[7], 1);
}

}  // namespace
}  // namespace settingtest
