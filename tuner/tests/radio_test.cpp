// The radio screen: its text rules, the tuning scale, the opening animation, the kinetic list
// and the release actions of its buttons, side menu and style panel.
#include <string>
#include <vector>

#include "kinetic_list.h"
#include "radio_texts.h"
#include "tuner_test_unit.h"

namespace tunertest {
namespace {

// Keeps the low byte of each WCHAR up to the terminating zero. That is enough for the digits and
// dots compared here; a character above 0xFF would lose its high byte.
std::string Narrow(const WCHAR* w) {
    std::string s;
    for (; *w != 0; ++w) s += static_cast<char>(*w);
    return s;
}

TEST(RadioTexts, FrequencyAndPresetTexts) {
    // One frequency is written by two functions, and the expected texts are kept apart because
    // they differ in one case: PresetText pads an FM value below 10 MHz to two digits in every
    // style, FrequencyText only in style 0.
    struct Case {
        DWORD f;
        BYTE band, style;
        const char* frequency;
        const char* preset;
    };
    // In bands 1 to 3 the value counts hundredths of a MHz. Style 0 keeps both decimals, so 8750
    // gives "87.50"; styles 1 and 2 drop a final zero but keep one decimal, so 8750 gives "87.5",
    // 10800 gives "108.0" and 8755 stays "87.55". Bands 4 and 5 print the number as it is, with no
    // dot and no padding.
    const std::vector<Case> cases = {
        {8750, 1, 1, "87.5", "87.5"},      {8750, 1, 0, "87.50", "87.50"}, {10800, 2, 1, "108.0", "108.0"},
        {10800, 2, 0, "108.00", "108.00"}, {6503, 3, 1, "65.03", "65.03"}, {8755, 1, 2, "87.55", "87.55"},
        {9000, 3, 2, "90.0", "90.0"},      {999, 4, 1, "999", "999"},      {1602, 5, 0, "1602", "1602"},
        {530, 4, 0, "530", "530"},         {700, 1, 0, "07.00", "07.00"},  {700, 1, 1, "7.0", "07.0"},
    };
    for (const Case& c : cases) {
        WCHAR text[RADIO_TEXT_MAX];
        FrequencyText(c.f, c.band, c.style, text);
        EXPECT_EQ(Narrow(text), c.frequency) << c.f << " band " << int(c.band) << " style " << int(c.style);
        PresetText(c.f, c.band, c.style, text);
        EXPECT_EQ(Narrow(text), c.preset) << c.f << " band " << int(c.band) << " style " << int(c.style);
    }
}

TEST(RadioTexts, ProgrammeTypesAndKindsStayInTheirTables) {
    // Types 1 to 31 map to entry type + 31, so 15 gives 46. Type 0 and everything tried from 32 up
    // must give entry 0, since a record byte can hold values past the table's end.
    const std::vector<std::pair<BYTE, DWORD>> pty = {{0, 0}, {1, 32}, {15, 46}, {31, 62}, {32, 0}, {40, 0}, {255, 0}};
    for (const auto& [type, entry] : pty) EXPECT_EQ(PtyEntry(type), entry) << int(type);
    // The entries follow no formula (2 gives 118 but 3 gives 123), so each known state is listed
    // with its own entry. The last five rows are states without a text, which fall back to entry
    // 0.
    const std::vector<std::pair<BYTE, DWORD>> kinds = {{2, 118},  {3, 123},  {4, 122},  {9, 120},  {11, 119},
                                                       {12, 124}, {13, 125}, {14, 121}, {32, 127}, {35, 130},
                                                       {0, 0},    {1, 0},    {6, 0},    {7, 0},    {15, 0}};
    for (const auto& [state, entry] : kinds) EXPECT_EQ(KindEntry(state), entry) << int(state);
}

TEST(RadioTexts, OpeningFrequencyStaysInTheBand) {
    struct Case {
        DWORD f;
        BYTE band, region;
        DWORD shown;
    };
    // The opening usually starts 500 below the tuned value: 9810 gives 9310, and 9250 just reaches
    // 8750. From 8800 that would be 8300, below the band, so the start moves near the upper end,
    // to 10750. With region 1 the same kind of start is 10790. The band 4 value 999 comes back
    // unchanged.
    const std::vector<Case> cases = {
        {9810, 1, 0, 9310}, {9250, 1, 0, 8750}, {8800, 2, 0, 10750}, {8750, 1, 1, 10790},
        {7000, 3, 4, 7400}, {6600, 3, 0, 7400}, {999, 4, 0, 999},    {10800, 1, 0, 10300},
    };
    for (const Case& c : cases) EXPECT_EQ(DialOpeningFrequency(c.f, c.band, c.region), c.shown) << c.f;
}

// Runs ScaleGlyphs with the layout the expected positions below are built from: first label at x
// 190, digits 18 pixels apart, labels 90 pixels apart. The buffer has the fixed maximum size, and
// only the n glyphs reported are copied out.
std::vector<ScaleGlyph> Scale(BYTE band, DWORD g) {
    ScaleGlyph out[SCALE_GLYPHS_MAX];
    const int n = ScaleGlyphs(band, g, {190, 18, 90}, out);
    return std::vector<ScaleGlyph>(out, out + n);
}
// A negative Digit stands for a dash, drawn where a label falls outside the band. The comparison
// adds 1 for each such glyph.
int Dashes(const std::vector<ScaleGlyph>& g) {
    int n = 0;
    for (const auto& x : g) n += x.Digit < 0;
    return n;
}
// Matches digit and x exactly and ignores the order of the glyphs, so tests can name one digit of
// a label without knowing its index.
bool Has(const std::vector<ScaleGlyph>& g, int digit, int x) {
    for (const auto& s : g)
        if (s.Digit == digit && s.X == x) return true;
    return false;
}

TEST(RadioScale, LabelsAroundTheFrequency) {
    // 8750 lies half way between 87 and 88 MHz, which is half of the 90 pixel spacing, hence the
    // shift of 45. Label k stands at 190 + 90 * k - 45, so 87 MHz, with k = 3, is at 415.
    const auto low = Scale(1, 8750);  // 84..90 MHz, shifted 45 pixels
    // Must be an ASSERT: the loop below indexes the first three glyphs, and a shorter result would
    // be read out of range.
    ASSERT_GE(low.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(low[k].Digit, -1) << "84, 85 and 86 MHz are outside the band";
        EXPECT_EQ(low[k].X, 190 + 90 * k - 45);
    }
    EXPECT_EQ(Dashes(low), 3);
    EXPECT_TRUE(Has(low, 8, 415 - 26) && Has(low, 7, 415 + 18 - 20)) << "87 at the centre";
    const auto top = Scale(1, 10800);  // 105..111: the last three are past the band
    EXPECT_EQ(Dashes(top), 3);
    // The labels run from 96 to 102, and 102 would start from x 730. Its place is taken by a label
    // one step left of the scale, from x 100, with the digits of 103 at 66, 84 and 102. The check
    // after this one makes sure that the last digit of 102 is not drawn at the right as well.
    const auto wrap = Scale(2, 9900);  // 102 would end past the scale: 103 shows at the left end
    EXPECT_TRUE(Has(wrap, 1, 190 - 90 - 34) && Has(wrap, 0, 190 - 90 + 18 - 34) && Has(wrap, 3, 190 - 90 + 36 - 34));
    EXPECT_FALSE(Has(wrap, 2, 190 + 540 + 36 - 34));
    const auto end = Scale(1, 10500);  // 108 would end past the scale and 109 is past the band
    EXPECT_TRUE(Has(end, -1, 190 - 26));
    const auto oirt = Scale(3, 7000);  // 67..73 MHz: all inside the narrow band
    EXPECT_EQ(Dashes(oirt), 0);
    // On AM a label step is 100 kHz. The 99 kHz of 999 past the hundred shift the scale by 99 * 90
    // / 100 = 89 pixels, rounded down, which is the 89 in the position checked below.
    const auto am = Scale(4, 999);  // 699..1299 kHz
    EXPECT_EQ(Dashes(am), 0);
    EXPECT_TRUE(Has(am, 6, 190 - 89 - 26)) << "the hundreds digit of 699";
    // Here 31 kHz past the hundred give 31 * 90 / 100 = 27 pixels, rounded down. The dash looked
    // for below belongs to the second label, 331 kHz.
    const auto amLow = Scale(4, 531);  // 231, 331, 431 kHz are below 500
    EXPECT_EQ(Dashes(amLow), 3);
    EXPECT_TRUE(Has(amLow, -1, 190 + 90 - 27 - 26));
}

TEST(RadioScale, StripsAreCutToThePanel) {
    // The right and bottom fields of the expected RECT hold a width and a height, not edges.
    struct Case {
        int x, y, w, h;
        RECT clipped;
    };
    // The panel is 800 by 480. A strip at x 731 keeps 800 - 731 = 69 of its 118 pixels. A negative
    // origin moves to 0 and the size shrinks by the same amount, so -10 with width 20 becomes 0
    // with width 10. A strip starting at x 800 ends up with width 0 rather than a negative one.
    const std::vector<Case> cases = {
        {731, 307, 118, 60, {731, 307, 69, 60}}, {0, 307, 188, 60, {0, 307, 188, 60}}, {-10, -5, 20, 10, {0, 0, 10, 5}},
        {800, 0, 10, 10, {800, 0, 0, 10}},       {0, 470, 10, 20, {0, 470, 10, 10}},
    };
    for (const Case& c : cases) {
        const RECT r = ClipStrip(c.x, c.y, c.w, c.h);
        EXPECT_EQ(r.left, c.clipped.left) << c.x;
        EXPECT_EQ(r.top, c.clipped.top) << c.x;
        EXPECT_EQ(r.right, c.clipped.right) << c.x;
        EXPECT_EQ(r.bottom, c.clipped.bottom) << c.x;
    }
}

// The kinetic list, one paint per step.
class Kinetics : public ::testing::Test {
protected:
    // List state shared by the steps of one test; each test gets a fresh fixture.
    // SmallEarlyMovesDoNotScroll lowers HoldCount to begin before the list is free, while the
    // others keep these start values and can scroll from the first paint.
    KineticList k{};
    ListScrollState s{0, 1, 8};
    int downY = 100;
    DWORD upTick = 0;
    // Feeds one paint's touch state to KineticStep. downY and upTick go in by address because the
    // step may change them between paints. The tests ignore the returned bool and check the list's
    // state instead.
    bool Step(bool down, int y, int last, DWORD now = 1000, DWORD downTick = 0) {
        return KineticStep(&k, &s, last, {down, y, now, downTick}, &downY, &upTick);
    }
};

// The finger stays 10 pixels from the touch-down at y 100, and five paints must leave the list
// unmoved. At y 130 the distance passes 20, HoldCount jumps to 8, and the offset takes the full 30
// pixels, not just the part beyond the threshold.
TEST_F(Kinetics, SmallEarlyMovesDoNotScroll) {
    k.FirstRow = 2;
    s.HoldCount = 1;
    for (int paint = 0; paint < 5; ++paint) {
        Step(true, 110, 27);
        EXPECT_EQ(s.Offset, 0) << paint;
    }
    Step(true, 130, 27);
    EXPECT_EQ(s.HoldCount, 8u) << "20 pixels free the list at once";
    EXPECT_EQ(s.Offset, 30);
}

// From y 100 to 270 is 170 pixels, which is two rows of 80 and a rest of 10. Each paint takes one
// row, so the first goes from 5 to 4 and the second from 4 to 3, leaving offset 10. The third,
// with y unchanged, must not count the same distance again.
TEST_F(Kinetics, ALongDragMovesOneRowPerPaint) {
    k.FirstRow = 5;
    Step(true, 270, 27);
    EXPECT_EQ(k.FirstRow, 4);
    Step(true, 270, 27);
    EXPECT_EQ(k.FirstRow, 3);
    EXPECT_EQ(s.Offset, 10);
    Step(true, 270, 27);
    EXPECT_EQ(k.FirstRow, 3) << "the finger still: the list stays";
    EXPECT_EQ(s.Offset, 10);
}

// At the first row a pull down moves the list only half as far as the finger, so 100 pixels give
// offset 50. After the release each paint takes off three tenths, rounded down, and 2 more: 50,
// 33, 22, 14, 8. The fixed 2 brings small offsets to rest, and the offset must stop at 0 instead
// of turning negative.
TEST_F(Kinetics, TheFirstRowStretchesAndSpringsBack) {
    k.FirstRow = 1;
    Step(true, 200, 27);
    EXPECT_EQ(s.Offset, 50);
    upTick = 5000;  // a slow release: no fling
    std::vector<int> offsets;
    for (int paint = 0; paint < 4; ++paint) {
        Step(false, 200, 27, 6000);
        offsets.push_back(s.Offset);
    }
    EXPECT_EQ(offsets, (std::vector<int>{50 - 15 - 2, 33 - 9 - 2, 22 - 6 - 2, 14 - 4 - 2}));
    for (int paint = 0; paint < 10; ++paint) Step(false, 200, 27, 6000);
    EXPECT_EQ(s.Offset, 0);
    EXPECT_EQ(k.FirstRow, 1);
}

// Speed is pixels per 100 ms: 160 * 100 / 300 = 53, negative because the finger moved up, and the
// first paint already slows it by 5 to -48. A negative speed raises FirstRow. upTick must be
// cleared on that paint, or the later steps, which pass the same times and position, would start
// the fling again.
TEST_F(Kinetics, AQuickReleaseFlingsOnce) {
    k.FirstRow = 10;
    downY = 300;
    upTick = 300;  // released 300 ms after the touch-down, 160 pixels up
    Step(false, 140, 27, 400, 0);
    EXPECT_EQ(upTick, 0u) << "the fling starts only once";
    EXPECT_LT(k.Velocity, 0);
    EXPECT_EQ(k.Velocity, -53 + 5) << "160 pixels in 300 ms, slowed by one paint";
    int rows = 10;
    // The limit of 40 paints keeps a fling that never settles from hanging the test. Speed and
    // offset must both reach 0, as the list may still have to line up with a row once the speed is
    // gone.
    for (int paint = 0; paint < 40 && (k.Velocity != 0 || s.Offset != 0); ++paint) Step(false, 140, 27, 400, 0);
    rows = k.FirstRow;
    EXPECT_GT(rows, 10) << "the list moved on";
    EXPECT_EQ(k.Velocity, 0);
    EXPECT_EQ(s.Offset, 0);
}
}  // namespace
}  // namespace tunertest

namespace tunertest {
namespace {

// Release actions: each radio button's rectangle stands apart, the style panel's in a row of its
// own, the list rows in a third.
class RadioActions : public TunerTest {
protected:
    void SetUp() override {
        TunerTest::SetUp();
        // The gaps between rectangles make the centre of one lie in no other, so a release hits
        // exactly one button. Button id n uses g_RadioRects[n - 1], a style panel id uses index id
        // - 30, and the list ids in these tests use index id - 19.
        for (LONG k = 0; k < static_cast<LONG>(RADIO_RECTS); ++k) g_RadioRects[k] = {k * 27, 200, k * 27 + 20, 220};
        for (LONG k = 0; k < static_cast<LONG>(STYLE_RECTS); ++k)
            g_StylePanelRects[k] = {k * 27, 300, k * 27 + 20, 320};
        for (LONG k = 0; k < static_cast<LONG>(LIST_RECTS); ++k) g_ListRects[k] = {k * 70, 400, k * 70 + 60, 420};
        UiMode = UI_MODE_RADIO;
    }
    // The release of button `id` over `rect` after a touch-down that chose it.
    std::vector<BYTE> Release(DWORD id, const RECT& rect) {
        // Sets the chosen button directly instead of going through a touch-down, so the release
        // code is tested alone. TakeWords then hands over the words written since the last call,
        // which keeps one case's words out of the next.
        ActionButton = id;
        g_ptTouch = CentreOf(rect);
        PageTouchUp();
        return TakeWords();
    }
};

TEST_F(RadioActions, ButtonsWriteTheirWords) {
    struct Case {
        DWORD id;
        BYTE options;  // record byte 0x23
        std::vector<BYTE> words;
    };
    // Button 8 sends its word only when bit 0x10 of the options byte is set. Button 19 sends
    // nothing at all. Buttons 2 and 20 send the same word. The presets start at id 13 with 02 10
    // and count up to 02 15 at id 18.
    const std::vector<Case> cases = {
        {1, 0, {0x08, 0x02}},  {2, 0, {0x08, 0x01}},  {3, 0, {0x08, 0x04}},    {5, 0, {0x02, 0x05}},
        {6, 0, {0x02, 0x06}},  {7, 0, {0x02, 0x24}},  {8, 0x10, {0x02, 0x25}}, {8, 0, {}},
        {9, 0, {0x08, 0x0C}},  {10, 0, {0x08, 0x09}}, {11, 0, {0x08, 0x0A}},   {12, 0, {0x08, 0x13}},
        {13, 0, {0x02, 0x10}}, {18, 0, {0x02, 0x15}}, {20, 0, {0x08, 0x01}},   {19, 0, {}},
    };
    for (const Case& c : cases) {
        KeptStatus[0x23] = c.options;
        EXPECT_EQ(Release(c.id, g_RadioRects[c.id - 1]), c.words) << "button " << c.id;
        // A release on the button clears the choice even when no word was sent, as for button 19.
        EXPECT_EQ(ActionButton, 0u) << "button " << c.id;
    }
    // Id 90 does not follow the id - 1 rule; it uses rectangle 28, so it is tested outside the
    // loop.
    ActionButton = 90;
    g_ptTouch = CentreOf(g_RadioRects[28]);
    PageTouchUp();
    EXPECT_EQ(TakeWords(), (std::vector<BYTE>{0x08, 0x17})) << "the phone link";
}

// Button 5 is released over the rectangle of button 6. Neither button may act, and ActionButton
// stays 5, whereas a release on the button sets it to 0.
TEST_F(RadioActions, AReleaseOffTheButtonDoesNothingAndKeepsIt) {
    EXPECT_TRUE(Release(5, g_RadioRects[6]).empty());
    EXPECT_EQ(ActionButton, 5u);
}

TEST_F(RadioActions, TheMenuKeyTogglesTheSideMenuButNotInState4) {
    EXPECT_EQ(Release(4, g_RadioRects[3]), (std::vector<BYTE>{0x02, 0x07}));
    EXPECT_EQ(SideMenuOpen.load(), 1u);
    EXPECT_EQ(Release(4, g_RadioRects[3]), (std::vector<BYTE>{0x02, 0x07}));
    EXPECT_EQ(SideMenuOpen.load(), 0u);
    // The menu is closed at this point, so a toggle would show as 1.
    KeptStatus[0x40] = 4;
    EXPECT_EQ(Release(4, g_RadioRects[3]), (std::vector<BYTE>{0x02, 0x07}));
    EXPECT_EQ(SideMenuOpen.load(), 0u) << "state 4 sends the word only";
}

// With LongPressFired already set, the release sends 02 18 in place of the short word 02 12 of the
// same preset.
TEST_F(RadioActions, AHeldPresetSendsItsLongWord) {
    LongPressFired = 1;
    EXPECT_EQ(Release(15, g_RadioRects[14]), (std::vector<BYTE>{0x02, 0x18}));
}

// Id 25 is the first visible row, so id 27 is row 2. With ListTop 5 that is entry 5 + 2 = 7, which
// appears both in ListChosen and as the second byte of the word. A nonzero DragDelta means the
// touch scrolled the list, and its release must pick nothing.
TEST_F(RadioActions, ListRowsPickTheEntryShown) {
    KeptStatus[0x40] = 7;
    BrowserState.ListTop = 5;
    EXPECT_EQ(Release(27, g_ListRects[8]), (std::vector<BYTE>{0x11, 0x07}));
    EXPECT_EQ(ListChosen, 7u);
    Kinetic.DragDelta = 12;
    EXPECT_TRUE(Release(25, g_ListRects[6]).empty()) << "not after the list was dragged";
}

TEST_F(RadioActions, StylePanelChoicesNeedTheirTab) {
    StylePanelOpen = 1;
    struct Case {
        DWORD tab, id;
        std::vector<BYTE> words;
        DWORD tabAfter;
    };
    // Ids 30 and 31 switch to tabs 1 and 2. Other ids act only on the tab that owns them: 34
    // belongs to tab 1 and is ignored on tab 2, as is 42. On tab 4 the third byte does not simply
    // follow the id, since 53 sends 01 but 58 sends 05.
    const std::vector<Case> cases = {
        {1, 31, {0x08, 0xFF}, 2},
        {2, 30, {0x08, 0xFF}, 1},
        {1, 32, {}, 1},
        {2, 34, {}, 2},
        {3, 47, {0x08, 0xFF}, 3},
        {2, 42, {}, 2},
        {4, 53, {0x08, 0x0F, 0x01, 0x00, 0x00, 0x00}, 4},
        {4, 58, {0x08, 0x0F, 0x05, 0x00, 0x00, 0x00}, 4},
    };
    for (const Case& c : cases) {
        StyleTab = c.tab;
        EXPECT_EQ(Release(c.id, g_StylePanelRects[c.id - 30]), c.words) << "tab " << c.tab << " id " << c.id;
        EXPECT_EQ(StyleTab.load(), c.tabAfter) << "tab " << c.tab << " id " << c.id;
    }
    StyleTab = 2;
    EXPECT_EQ(Release(41, g_StylePanelRects[11]), (std::vector<BYTE>{0x08, 0xFF}));
    EXPECT_EQ(m_AppComInfo.SkinColour, 3u) << "the second theme of tab 2 is the blue one";
    EXPECT_EQ(ThemeSavePending, 1u) << "saved at the panel's next paint";
    StyleTab = 1;
    // The flag is set first so that the last check can show that choosing a picture clears it. Id
    // 36 is the third choice, 36 - 34 = 2, and the third picture in the order is 3.
    m_AppComInfo.SysFlags = SYSF_DYNAMIC_BG;
    EXPECT_EQ(Release(36, g_StylePanelRects[6]), (std::vector<BYTE>{0x08, 0xFF}));
    EXPECT_EQ(m_AppComInfo.BgIndex, 3u) << "choices 34..39 are pictures 0, 1, 3, 2, 4, 5";
    EXPECT_EQ(m_AppComInfo.SysFlags & SYSF_DYNAMIC_BG, 0u);
}

TEST_F(RadioActions, SideMenuItems) {
    struct Case {
        DWORD item;
        BYTE flags9;  // record byte 11
        std::vector<BYTE> words;
        DWORD menuOpen;
    };
    // Items 5 and 6 send their word only when bit 0x02 of record byte 11 is set. Item 6 closes the
    // menu even without it, while item 5 leaves it open either way. Item 13 does nothing.
    const std::vector<Case> cases = {
        {1, 0, {0x02, 0x0A}, 0},
        {2, 0, {0x08, 0xFF}, 0},
        {4, 0, {0x02, 0x23}, 1},
        {5, 0, {}, 1},
        {5, 0x02, {0x02, 0x0B}, 1},
        {6, 0, {}, 0},
        {6, 0x02, {0x02, 0x26}, 0},
        {8, 0, {0x02, 0x29}, 1},
        {9, 0, {0x02, 0x22}, 1},
        {11, 0, {0x02, 0x24}, 1},
        {13, 0, {}, 1},
    };
    for (const Case& c : cases) {
        // Opened again for each row, because items 1, 2 and 6 close it.
        SideMenuOpen = 1;
        KeptStatus[11] = c.flags9;
        RunSideMenuItem(c.item);
        EXPECT_EQ(TakeWords(), c.words) << "item " << c.item;
        EXPECT_EQ(SideMenuOpen.load(), c.menuOpen) << "item " << c.item;
    }
    SideMenuOpen = 1;
    RunSideMenuItem(2);
    EXPECT_EQ(StylePanelOpen.load(), 1u) << "item 2 opens the style panel";
    EXPECT_EQ(StyleTab.load(), 1u);
}

// A preset held past the long press sends its long word from the move hook, and its release
// sends nothing more; one released before sends its short word.
TEST_F(RadioActions, PresetsShortAndLongThroughTheTouchHooks) {
    const POINT p = CentreOf(g_RadioRects[14]);  // preset 3
    Down(p);
    POINT q = p;
    OnTouchMove(0, &q);
    OnTouchUp(0, &q);
    EXPECT_EQ(TakeWords(), (std::vector<BYTE>{0x02, 0x12}));
    Down(p);
    // Moves the start of the press 1200 ms into the past, so the next move counts as a long press
    // without waiting. It has to follow Down, which begins a new press.
    PressStartTime = GetTickCount() - 1200;
    OnTouchMove(0, &q);
    EXPECT_EQ(TakeWords(), (std::vector<BYTE>{0x02, 0x18}));
    OnTouchUp(0, &q);
    EXPECT_TRUE(TakeWords().empty());
}

// The frequency panel opens over successive paints: the needle drops in (35, 61, 71), then the
// side buttons slide out (5, 30, 90, 160, 252) and the panel is open.
TEST_F(RadioActions, TheOpeningAnimationFrameByFrame) {
    // The frequency is big-endian in bytes 0x43 and 0x44: 0x226A is 8810, in hundredths of a MHz.
    KeptStatus[0x42] = 1;
    KeptStatus[0x43] = 0x22;
    KeptStatus[0x44] = 0x6A;  // 88.10 MHz
    CurrentMode = 0x20;
    std::vector<std::pair<DWORD, DWORD>> seen;
    for (int paint = 0; paint < 11; ++paint) {
        DrawRadioScreen(nullptr);
        seen.emplace_back(DialState, SlideStep);
    }
    // Each pair is DialState and SlideStep after a paint. The last step of each phase, 71 and 252,
    // is never seen: the paint that reaches it moves to the next state and sets the step back to
    // 0. DialState 2 comes with the ninth paint, and later paints change nothing.
    const std::vector<std::pair<DWORD, DWORD>> want = {{0, 0},  {0, 35},  {0, 61}, {1, 0}, {1, 5}, {1, 30},
                                                       {1, 90}, {1, 160}, {2, 0},  {2, 0}, {2, 0}};
    EXPECT_EQ(seen, want);
}

// The screen asks for its next paint only while something moves: the opening runs to its end,
// then the screen rests until a record or a touch; a pressed look goes at the paint after it.
TEST_F(RadioActions, TheScreenRestsOnceTheOpeningIsDone) {
    KeptStatus[0x42] = 1;
    KeptStatus[0x43] = 0x22;
    KeptStatus[0x44] = 0x6A;
    CurrentMode = 0x20;
    // Starts the chain; from here each paint has to ask for the next one itself. The nine paints
    // needed to reach DialState 2 are the lower limit checked below.
    RedrawRequest = 1;
    const int opening = PaintWhileAsked(DrawRadioScreen);
    EXPECT_LT(opening, 200) << "the opening ends";
    EXPECT_GE(opening, 9) << "the needle and the side buttons take a paint each step";
    EXPECT_EQ(DialState, 2u);
    // The band and frequency repeat, so the opening must not run again. RedrawRequest is not set
    // here because a Mode 0x20 record asks for its own paint.
    Handle(MakeRecord(0x20, {{0x42, 1}, {0x43, 0x22}, {0x44, 0x6A}, {0x45, 2}}));
    EXPECT_EQ(PaintWhileAsked(DrawRadioScreen), 1) << "a record is one paint";
    PressedButton = 9;
    // With the finger already up, the first paint still shows the pressed look, clears
    // PressedButton and asks for one more paint.
    TouchDown = 0;
    RedrawRequest = 1;
    EXPECT_EQ(PaintWhileAsked(DrawRadioScreen), 2) << "the release's paint and the one without the pressed look";
    EXPECT_EQ(PressedButton.load(), 0u);
}

}  // namespace
}  // namespace tunertest
