// The group C6 page: the notice state, what its rows and the open list's choices send, and the
// list closed by a release beside it.
#include "group_pages.h"
#include "settings_page.h"
#include "setting_test_unit.h"

namespace settingtest {
namespace {

using Words = std::vector<BYTE>;

class GroupC6 : public SettingTest {
protected:
    void SetUp() override {
        SettingTest::SetUp();
        UiMode = UI_MODE_GROUP_C6;
        g_RectS7[0] = {0, 0, 80, 80};
        g_RectS7[1] = {720, 0, 800, 80};
        for (LONG r = 0; r < 3; ++r) g_RectS7[2 + r] = {170, 80 + 80 * r, 760, 160 + 80 * r};
        g_RectS7[5] = {798, 478, 800, 480};
        g_RectS7[6] = {0, 478, 2, 480};
        for (LONG k = 0; k < 3; ++k) g_RectS7[7 + k] = {516, 103 + 80 * k, 746, 183 + 80 * k};
        g_RectS7[10] = g_RectS7[11] = {798, 478, 800, 480};
        SubPanel = 0;
        PanelState = 0;
        Set(1, 0, 0, 1);
    }
    // Row 0's switch (index 18), the flagged choices (16), the second text (10), the value (20).
    void Set(BYTE rowZero, BYTE flagged, BYTE secondText, BYTE value) {
        SystemStatus[18] = rowZero;
        SystemStatus[16] = flagged;
        SystemStatus[10] = secondText;
        SystemStatus[20] = value;
        g_bC6Notice = C6NoticeState() ? TRUE : FALSE;
    }
    void OpenList() {
        SubPanel = 1;
        PanelState = 2;
    }
    POINT Row(int r) { return CentreOf(g_RectS7[2 + r]); }
    POINT Choice(int k) { return CentreOf(g_RectS7[7 + k]); }
};

TEST_F(GroupC6, TheNoticeStateWantsAllThreeFlagsWithoutTheSecondText) {
    const struct {
        BYTE flagged, secondText;
        bool notice;
    } cases[] = {{0x07, 0, true}, {0x07, 1, false}, {0x03, 0, false}, {0x0F, 0, true}, {0x00, 0, false}};
    for (const auto& c : cases) {
        Set(1, c.flagged, c.secondText, 1);
        EXPECT_EQ(g_bC6Notice != FALSE, c.notice) << int(c.flagged) << " " << int(c.secondText);
    }
}

TEST_F(GroupC6, RowsSendTheirWordsAndRowOneOpensTheList) {
    Tap(Row(0));
    EXPECT_EQ(SubPanel, 0) << "with row 0 on its tap only switches";
    Tap(Row(2));
    EXPECT_EQ(TakeWords(), (Words{0xC6, 0x01, 0xC6, 0x30}));
    Tap(Row(1));
    EXPECT_EQ(SubPanel, 1);
    EXPECT_EQ(PanelState, 0u);
    EXPECT_EQ(TakeWords(), (Words{0x08, 0xFE}));
}

TEST_F(GroupC6, WithRowZeroOffOnlyRowZeroActsAndOpensTheList) {
    Set(0, 0, 0, 1);
    Tap(Row(1));
    Tap(Row(2));
    EXPECT_TRUE(TakeWords().empty());
    Tap(Row(0));
    EXPECT_EQ(TakeWords(), (Words{0xC6, 0x01}));
    EXPECT_EQ(SubPanel, 1);
}

TEST_F(GroupC6, TheNoticeKeepsRowOneClosed) {
    Set(1, 0x07, 0, 1);
    Tap(Row(1));
    EXPECT_EQ(SubPanel, 0);
    Tap(Row(0));
    EXPECT_EQ(SubPanel, 0);
    EXPECT_EQ(TakeWords(), (Words{0xC6, 0x01}));
}

TEST_F(GroupC6, TheOpenListsChoicesSendTheirWordsAndCloseIt) {
    const BYTE words[3] = {0x21, 0x23, 0x22};
    for (int k = 0; k < 3; ++k) {
        OpenList();
        Tap(Choice(k));
        EXPECT_EQ(SubPanel, 0);
        EXPECT_EQ(TakeWords(), (Words{0xC6, words[k]})) << k;
    }
    // A flagged choice is still a button.
    Set(1, 0x07, 1, 1);
    OpenList();
    Tap(Choice(1));
    EXPECT_EQ(TakeWords(), (Words{0xC6, 0x23}));
}

TEST_F(GroupC6, AReleaseBesideTheListClosesIt) {
    OpenList();
    Tap({300, 400});
    EXPECT_EQ(SubPanel, 0);
    EXPECT_EQ(TakeWords(), (Words{0x08, 0xFE}));
    // Started on a choice, let go beside the list: closed the same way, no choice sent.
    OpenList();
    Tap(Choice(0), {300, 420});
    EXPECT_EQ(SubPanel, 0);
    EXPECT_EQ(TakeWords(), (Words{0x08, 0xFE}));
    // Outside the closing area (right of the list) nothing happens.
    OpenList();
    Tap({780, 400});
    EXPECT_EQ(SubPanel, 1);
    EXPECT_TRUE(TakeWords().empty());
}

}  // namespace
}  // namespace settingtest
