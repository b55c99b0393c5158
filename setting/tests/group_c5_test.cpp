// The group C5 page: the state-3 picture of each value, what each button sends with the notice
// and the short second row, the confirmation box, and the held highlight of the last item.
#include <cstring>

#include "group_pages.h"
#include "setting_test_unit.h"

namespace settingtest {
namespace {

using Words = std::vector<BYTE>;

// The page is driven through taps on its rectangles: 0 and 1 are the title buttons, 2 sends a
// command at once, 3 opens the confirmation box, and 4 to 15 are the twelve items.
class GroupC5 : public SettingTest {
protected:
    void SetUp() override {
        SettingTest::SetUp();
        UiMode = UI_MODE_GROUP_C5;
        g_RectS6[0] = {0, 0, 80, 80};
        g_RectS6[1] = {720, 0, 800, 80};
        g_RectS6[2] = {24, 400, 184, 460};
        g_RectS6[3] = {220, 400, 380, 460};
        // Items lie in two rows of six, 72 pixels square with gaps of 24. Item 8 is the third of
        // the second row, at x 24 + 192 = 216 and y 196.
        for (LONG i = 0; i < 12; ++i) {
            const LONG x = 24 + 96 * (i % 6), y = 100 + 96 * (i / 6);
            g_RectS6[4 + i] = {x, y, x + 72, y + 72};
        }
        g_S2Flash[2].x = 207;
        g_S2Flash[2].y = 110;
        // Six bytes are two UTF-16 units and their terminator. Record 4 holds the names for values
        // 1 to 6 and record 5 those from 7 on.
        std::memcpy(g_S6Flash[4].Name0, u"p1", 6);
        std::memcpy(g_S6Flash[4].Name5, u"p6", 6);
        std::memcpy(g_S6Flash[5].Name0, u"p7", 6);
        // Value 8 has a name in its place but must show no picture, so a plain lookup by position
        // would be caught by this text.
        std::memcpy(g_S6Flash[5].Name1, u"nx", 6);
        std::memcpy(g_S6Flash[5].Name2, u"p9", 6);
        std::memcpy(g_S6Flash[5].Name5, u"pC", 6);
        g_bC5Confirm = 0;
        C5ConfirmPress = 0;
        GroupC5Step = 0;
        GroupC5LastItem = 0;
        GroupC5LastTick = 0;
        // Bit 0 gives the full second row; one test clears it for the short one.
        SystemStatus[21] = 0x01;
        Status({});
    }
    void Status(std::initializer_list<std::pair<int, BYTE>> bytes) {
        // The status block is shared, so it is changed under the store lock; bytes not listed
        // become zero.
        std::lock_guard<std::mutex> lock(g_StoreLock);
        std::memset(GroupC5Status, 0, sizeof(GroupC5Status));
        for (const auto& [i, v] : bytes) GroupC5Status[i] = v;
    }
    POINT Item(int i) { return CentreOf(g_RectS6[4 + i]); }
};

TEST_F(GroupC5, StateThreePictureOfEachValue) {
    const std::pair<BYTE, const char16_t*> cases[] = {{1, u"p1"},   {6, u"p6"},    {7, u"p7"},
                                                      {9, u"p9"},   {12, u"pC"},   {0, nullptr},
                                                      {8, nullptr}, {13, nullptr}, {255, nullptr}};
    for (const auto& [v, name] : cases) {
        const WCHAR* got = C5StatePicture(v);
        // Both sides become strings because comparing the pointers would compare addresses, and a
        // null pointer needs a text of its own.
        const std::u16string shown = got != nullptr ? std::u16string(got) : u"(none)";
        EXPECT_EQ(shown, name != nullptr ? std::u16string(name) : u"(none)") << int(v);
    }
    EXPECT_EQ(C5StateShift(1).Picture, 290);
    EXPECT_EQ(C5StateShift(10).Text, 50);
    EXPECT_EQ(C5StateShift(7).Picture, 50);
}

TEST_F(GroupC5, ItemsAndButtonsSendTheirWords) {
    for (int i = 0; i < 12; ++i) Tap(Item(i));
    Tap(CentreOf(g_RectS6[2]));
    Words want;
    // Item i sends 0x10 + i, so the twelfth sends 0x1B.
    for (BYTE c = 0x10; c <= 0x1B; ++c) want.insert(want.end(), {0xC5, c});
    want.insert(want.end(), {0xC5, 0x01});
    EXPECT_EQ(TakeWords(), want);
}

TEST_F(GroupC5, TheShortSecondRowHasNoThirdAndFourthItem) {
    SystemStatus[21] = 0;
    Tap(Item(8));
    Tap(Item(9));
    Tap(Item(10));
    // Items 8 and 9 send nothing, and item 10 keeps its code 0x1A: the missing two don't shift the
    // others.
    EXPECT_EQ(TakeWords(), (Words{0xC5, 0x1A}));
}

TEST_F(GroupC5, TheNoticeLocksAllButTheTitleButtons) {
    Status({{12, 0x01}});
    Tap(Item(0));
    Tap(CentreOf(g_RectS6[2]));
    Tap(CentreOf(g_RectS6[3]));
    EXPECT_TRUE(TakeWords().empty());
    EXPECT_EQ(g_bC5Confirm, 0);
    Tap(CentreOf(g_RectS6[1]));
    EXPECT_EQ(TakeWords(), (Words{0x08, 0x01}));
}

TEST_F(GroupC5, TheConfirmationBoxSendsItsCommandOrNothing) {
    Tap(CentreOf(g_RectS6[3]));
    EXPECT_EQ(g_bC5Confirm, 1);
    EXPECT_EQ(TakeWords(), (Words{0x08, 0xFF}));
    Tap(Item(0));  // under the box the page takes nothing
    EXPECT_TRUE(TakeWords().empty());
    const int fx = 207, fy = 110;
    // The box's buttons are tapped at offsets from the position set in g_S2Flash[2], here at (307,
    // 360).
    Tap({fx + 100, fy + 250});
    EXPECT_EQ(g_bC5Confirm, 0);
    EXPECT_EQ(TakeWords(), (Words{0xC5, 0x02}));
    Tap(CentreOf(g_RectS6[3]));
    Tap({fx + 280, fy + 250});
    EXPECT_EQ(g_bC5Confirm, 0);
    // The first word comes from opening the box again, the second from closing it without the
    // command.
    EXPECT_EQ(TakeWords(), (Words{0x08, 0xFF, 0x08, 0xFF}));
}

TEST_F(GroupC5, TheLastItemStaysPressedOutsideStateOneAndBrieflyInIt) {
    // The item's rectangle has index 8 and the id is one more, which leaves 0 to mean no
    // highlight.
    Tap(Item(4));  // id 9
    HoldC5Highlight(2, GetTickCount() + 5000);
    EXPECT_EQ(m_Set_Betton, 9u);
    // Pressed on another item and let go elsewhere: nothing sent, the tapped item again.
    Tap(Item(6), {700, 300});
    EXPECT_EQ(TakeWords(), (Words{0xC5, 0x14}));
    HoldC5Highlight(2, GetTickCount());
    EXPECT_EQ(m_Set_Betton, 9u);
    // In state 1 the highlight goes at the first paint more than 400 ms after the tap.
    HoldC5Highlight(1, GroupC5LastTick + 300);
    EXPECT_EQ(m_Set_Betton, 9u);
    // Times are counted from the stored tick, not from the clock, so the speed of the test run
    // doesn't matter. At 300 ms the highlight stays; at 401 ms it goes and the remembered item is
    // cleared with it.
    HoldC5Highlight(1, GroupC5LastTick + 401);
    EXPECT_EQ(m_Set_Betton, 0u);
    EXPECT_EQ(GroupC5LastItem, 0);
}

}  // namespace
}  // namespace settingtest
