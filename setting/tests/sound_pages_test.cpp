// The sound pages, the test sound page and the first-use language setup: the pad's record and the
// marker's place, what each page's buttons send, the test bar's level, and the language the
// settings record keeps through a setup visit.
#include <cstring>

#include "settings_page.h"
#include "setting_test_unit.h"
#include "sound_pages.h"

namespace settingtest {
namespace {

using Words = std::vector<BYTE>;

class SoundPages : public SettingTest {
protected:
    void SetUp() override {
        SettingTest::SetUp();
        // The pad between its four step buttons: left edge 278, right 530, top 102, bottom 350.
        g_RectS4[5] = {278, 230, 328, 280};
        g_RectS4[6] = {407, 350, 457, 400};
        g_RectS4[7] = {407, 102, 457, 152};
        g_RectS4[8] = {530, 230, 580, 280};
        for (DWORD i = 0; i < 5; ++i)
            g_RectS4[9 + i] = {60 + 116 * static_cast<LONG>(i), 110, 166 + 116 * static_cast<LONG>(i), 170};
        g_RectS4[14] = {60, 280, 110, 330};
        g_RectS4[15] = {412, 280, 462, 330};
        g_RectS4[16] = {654, 296, 800, 388};
        for (DWORD i = 0; i < 3; ++i)
            g_RectS4[17 + i] = {170 + 116 * static_cast<LONG>(i), 96, 276 + 116 * static_cast<LONG>(i), 156};
        g_RectS4[28] = {163, 274, 243, 344};
        g_RectS4[3] = {654, 96, 800, 188};
        g_RectS4[4] = {654, 196, 800, 288};
        for (DWORD i = 0; i < 3; ++i)
            g_RectS5[2 + i] = {60, 110 + 100 * static_cast<LONG>(i), 360, 190 + 100 * static_cast<LONG>(i)};
        g_RectS5[5] = {711, 234, 767, 395};
        g_RectS5[6] = {520, 250, 600, 330};
        g_RectS5[7] = {620, 250, 700, 330};
        g_bSoundField66 = 0;
    }
};

struct PadCase {
    POINT p;
    bool onPad;
    BYTE x, y;
};

TEST_F(SoundPages, PadRecordFromTheTouchDownPoint) {
    const PadCase cases[] = {
        {{335, 159}, true, 2, 31},   // just inside the left edge; d = 7
        {{432, 250}, true, 16, 16},  // the middle
        {{529, 349}, true, 29, 0},   // d = 197 is the last row
        {{334, 200}, false, 0, 0},   // on the left edge: not on the pad
        {{432, 158}, false, 0, 0},   // on the top edge
        {{530, 200}, false, 0, 0},   // the right button's edge
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        BYTE r[4] = {};
        ASSERT_EQ(SoundFieldPadRecord(c.p, r), c.onPad);
        if (!c.onPad) continue;
        EXPECT_EQ(r[0], 0xC0);
        EXPECT_EQ(r[1], 0x3F);
        EXPECT_EQ(r[2], c.x);
        EXPECT_EQ(r[3], c.y);
    }
}

TEST_F(SoundPages, MarkerStaysOnThePadForAnyByte) {
    EXPECT_EQ(SoundFieldMarkerPlace(16, 16, 0).x, 412);
    EXPECT_EQ(SoundFieldMarkerPlace(16, 16, 0).y, 228);
    EXPECT_EQ(SoundFieldMarkerPlace(0, 32, 20).x, 320);  // the slide-in's offset moves it along
    EXPECT_EQ(SoundFieldMarkerPlace(0, 32, 0).y, 132);
    // Bytes past the pad (a vertical byte above 54 would put it above the screen) stay at its edge.
    EXPECT_EQ(SoundFieldMarkerPlace(200, 60, 0).x, SoundFieldMarkerPlace(32, 32, 0).x);
    EXPECT_EQ(SoundFieldMarkerPlace(200, 255, 0).y, 132);
}

TEST_F(SoundPages, SoundFieldTouchesSendTheirWords) {
    UiMode = UI_MODE_SOUND_FIELD;
    Tap({432, 250});              // the pad: its record at touch-down, nothing at the release
    Tap(CentreOf(g_RectS4[5]));   // step left
    Tap(CentreOf(g_RectS4[28]));  // reset position
    Tap(CentreOf(g_RectS4[16]));  // the option tab
    EXPECT_EQ(TakeWords(), (Words{0xC0, 0x3F, 16, 16, 0xC0, 0x37, 0xC0, 0xD8, 0xC0, 0x4A}));
    g_bSoundField66 = 1;
    Tap({300, 150});              // upper left seat
    Tap({600, 150});              // upper right
    Tap({400, 300});              // any of the lower row
    Tap({432, 250}, {300, 150});  // pressed on one seat, let go on another
    EXPECT_EQ(TakeWords(), (Words{0xC0, 0x40, 0xC0, 0x41, 0xC0, 0x46}));
}

TEST_F(SoundPages, ResetPositionWhileMutedSendsNoIdleWord) {
    UiMode = UI_MODE_SOUND_FIELD;
    SystemStatus[7] = 0x80;
    Tap(CentreOf(g_RectS4[28]));
    EXPECT_EQ(TakeWords(), (Words{0xC0, 0xD8}));
    SystemStatus[7] = 0;
}

TEST_F(SoundPages, SubwooferOffTakesOnlyItsOnAndOffButtons) {
    UiMode = UI_MODE_SUBWOOFER;
    SystemStatus[9] = 0;
    for (DWORD i = 9; i <= 15; ++i) Tap(CentreOf(g_RectS4[i]));
    EXPECT_EQ(TakeWords(), (Words{0xC0, 0x38, 0xC0, 0x39}));
    SystemStatus[9] = 0x20;
    for (DWORD i = 11; i <= 15; ++i) Tap(CentreOf(g_RectS4[i]));
    EXPECT_EQ(TakeWords(), (Words{0xC0, 0x3C, 0xC0, 0x3D, 0xC0, 0x3E, 0xC0, 0x3B, 0xC0, 0x3A}));
    SystemStatus[9] = 0;
}

TEST_F(SoundPages, SoundOptionChoicesAndTabs) {
    UiMode = UI_MODE_SOUND_OPTION;
    for (DWORD i = 17; i <= 19; ++i) Tap(CentreOf(g_RectS4[i]));
    Tap(CentreOf(g_RectS4[3]));
    Tap(CentreOf(g_RectS4[4]));
    EXPECT_EQ(TakeWords(), (Words{0xC0, 0x4B, 0xC0, 0x4C, 0xC0, 0x4D, 0xC0, 0x32, 0xC0, 0x33}));
}

TEST_F(SoundPages, TestBarLevelAndLitChoice) {
    const std::pair<int, BYTE> bar[] = {{234, 10}, {241, 10}, {242, 10}, {300, 6}, {377, 1}, {378, 0}, {394, 0}};
    for (const auto& [y, level] : bar) EXPECT_EQ(TestBarLevel(y), level) << y;
    const std::pair<BYTE, int> lit[] = {{2, 0}, {1, 1}, {5, 2}, {0, -1}, {3, -1}, {4, -1}};
    for (const auto& [choice, i] : lit) EXPECT_EQ(TestLitChoice(choice), i) << int(choice);
}

TEST_F(SoundPages, TestSoundButtonsSendTheirWordsAndTheBarItsLevel) {
    UiMode = UI_MODE_TEST_SOUND;
    Tap(CentreOf(g_RectS5[2]));
    Tap(CentreOf(g_RectS5[4]));
    Tap(CentreOf(g_RectS5[7]));
    EXPECT_EQ(TakeWords(), (Words{0xC2, 0x02, 0xC2, 0x07, 0xC2, 0x06}));
    // The last press is still drawn pressed (no paint since): the bar takes the tap all the same.
    ASSERT_NE(m_Set_Betton, 0u);
    Tap({739, 300});
    EXPECT_EQ(TakeWords(), (Words{0xC2, 0x10, 6}));
}

TEST_F(SoundPages, LanguageCodesOfEveryLanguage) {
    const BYTE codes[12] = {1, 3, 4, 2, 7, 5, 6, 1, 9, 10, 11, 12};
    for (DWORD id = 0; id < 12; ++id) EXPECT_EQ(McuLanguageCode(id), codes[id]) << id;
    EXPECT_EQ(McuLanguageCode(12), 1);
    EXPECT_EQ(McuLanguageCode(255), 1);
}

TEST_F(SoundPages, ALanguageSetupLeftUnconfirmedKeepsTheStoredLanguage) {
    UiMode = UI_MODE_LANGUAGE;
    g_bLanguageVisit = TRUE;
    StoredLanguageId = 5;         // what the settings record held when the page was entered
    m_AppComInfo.LanguageId = 8;  // chosen on the page, never confirmed
    SetUiMode(UI_MODE_HOME, 0);
    EXPECT_EQ(m_AppComInfo.LanguageId, 5u);
    EXPECT_EQ(LoadedLanguageId.load(), 5u);
    EXPECT_FALSE(g_bLanguageVisit);
}

TEST_F(SoundPages, ConfirmWithoutASecondChoiceSendsZero) {
    UiMode = UI_MODE_LANGUAGE;
    LanguageListMode = 0;
    SecondListChoice = 0;
    m_AppComInfo.LanguageId = 3;
    g_bLanguageVisit = TRUE;
    StoredLanguageId = 0;
    Tap({700, 440});
    const Words w = TakeWords();
    ASSERT_GE(w.size(), 3u);
    EXPECT_EQ(Words(w.begin(), w.begin() + 3), (Words{0xF0, 0x02, 0x00}));
    // Confirmed: leaving the page keeps the chosen language.
    SetUiMode(UI_MODE_HOME, 0);
    EXPECT_EQ(m_AppComInfo.LanguageId, 3u);
}

}  // namespace
}  // namespace settingtest
