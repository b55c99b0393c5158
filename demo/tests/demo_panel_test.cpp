// The panel: its button rectangles, the pressed looks by colour theme, the text slots by
// language, and what a paint of it puts into the frame buffer.
#include <gtest/gtest.h>

#include <string>

#include "demo.h"
#include "demo_unit.h"
#include "lumavex/lumavex.h"

namespace {

class DemoPanel : public ::testing::Test {
protected:
    void SetUp() override { demotest::ResetDemo(); }
};

TEST_F(DemoPanel, ButtonsHoldTheirLeftAndTopEdgesButNotTheirRightAndBottom) {
    ASSERT_NE(0, DemoButtons[0].x) << "the layout places the buttons";
    struct Case {
        int dx, dy, button;
    };
    static const Case kCases[] = {{0, 0, 1}, {113, 55, 1}, {114, 0, 0}, {0, 56, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (const Case& c : kCases) {
        for (int k = 0; k < DEMO_BUTTON_COUNT; ++k) {
            const POINT pt{DemoButtons[k].x + c.dx, DemoButtons[k].y + c.dy};
            const int want = c.button == 0 ? 0 : k + 1;
            // Between two buttons a point left of one may lie in the one before it.
            if (want == 0 && c.dx < 0 && k > 0 && DemoButtonAt(pt) == k) continue;
            EXPECT_EQ(want, DemoButtonAt(pt)) << "button " << k + 1 << " at +" << c.dx << ",+" << c.dy;
        }
    }
}

TEST_F(DemoPanel, PressedLookByColourTheme) {
    struct Case {
        DWORD colour;
        const char16_t* name;
    };
    static const Case kCases[] = {
        {0, u"demo_btn_on0"}, {1, u"demo_btn_on1"},          {2, u"demo_btn_on2"},
        {4, u"demo_btn_on4"}, {5, u"demo_btn_on5"},          {6, u"demo_btn_on0"},
        {7, u"demo_btn_on1"}, {0xFFFFFFFE, u"demo_btn_on0"}, {0xFFFFFFFF, u"demo_btn_on1"},
    };
    for (const Case& c : kCases) EXPECT_EQ(std::u16string(c.name), DemoPressedLook(c.colour)) << c.colour;
    EXPECT_EQ(DemoButtons[2].Name1, DemoPressedLook(5));
    EXPECT_EQ(DemoButtons[0].Name1, DemoPressedLook(7));
}

TEST_F(DemoPanel, TextSlotsByLanguage) {
    // Slots 0..5 shown: 1 = made and drawn.
    struct Case {
        DWORD language;
        const char* shown;
        int top0;  // which row slot 0 sits on: 3 the third label's, 1 its own
        int top1;
    };
    static const Case kCases[] = {
        {0, "111111", 1, 1}, {1, "111011", 3, 1}, {2, "111011", 3, 1}, {3, "111001", 3, 3},
        {4, "111001", 3, 3}, {5, "111111", 1, 1}, {7, "111111", 1, 1}, {0xFFFFFFFF, "111111", 1, 1},
    };
    for (const Case& c : kCases) {
        for (int slot = 0; slot < DEMO_TEXT_SLOTS; ++slot)
            EXPECT_EQ(c.shown[slot] == '1', DemoSlotShown(c.language, slot))
                << "language " << c.language << " slot " << slot;
        EXPECT_EQ(c.top0 == 3 ? DemoText[3].y : DemoText[1].y - 10, DemoSlotRect(c.language, 0).top) << c.language;
        EXPECT_EQ(c.top1 == 3 ? DemoText[3].y : DemoText[2].y - 10, DemoSlotRect(c.language, 1).top) << c.language;
        EXPECT_EQ(c.language == 2 ? 90 : 100, DemoSlotWidthPercent(c.language, 0)) << c.language;
        for (int slot = 1; slot < DEMO_TEXT_SLOTS; ++slot) EXPECT_EQ(100, DemoSlotWidthPercent(c.language, slot));
    }
    const RECT message = DemoSlotRect(0, 5);
    EXPECT_EQ(DemoText[6].x + 6, message.left);
    EXPECT_EQ(380, message.right - message.left);
    EXPECT_EQ(214, message.bottom - message.top);
    const RECT second = DemoSlotRect(0, 3);
    EXPECT_EQ(DemoText[1].y + 16, second.top);
    EXPECT_EQ(56, second.bottom - second.top);
}

WORD At(const WORD* buffer, int x, int y) { return buffer[y * LUMAVEX_WIDTH + x]; }

// The leftmost and rightmost columns in the rectangle holding a pixel unlike `background`.
std::pair<int, int> InkColumns(const WORD* buffer, const RECT& r, WORD background) {
    int first = -1, last = -1;
    for (int x = r.left; x < r.right; ++x)
        for (int y = r.top; y < r.bottom; ++y)
            if (At(buffer, x, y) != background) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST_F(DemoPanel, APaintDrawsTheBorderTheButtonsAndThePressedLook) {
    struct Case {
        DWORD colour;
        int highlight;
        WORD pressedFace;  // RGB565 of the theme's face colour in the skin
    };
    // Themes 5 (yellow, on button 3's record) and 7 (past the records: the first one's Name1, amber).
    static const Case kCases[] = {{5, 3, 0xFEC6}, {7, 1, 0xFD80}};
    for (const Case& c : kCases) {
        DD_Init(nullptr);
        g_AppComInfo.SkinColour = c.colour;
        g_bDemoPanel = 1;
        g_nDemoHighlight = c.highlight;
        PaintDemo();
        const WORD* buffer = DD_GetBufferAddr();
        EXPECT_EQ(0xFFFF, At(buffer, 400, 100)) << "top border";
        EXPECT_EQ(0xFFFF, At(buffer, 211, 240)) << "left border";
        EXPECT_EQ(0xFFFF, At(buffer, 589, 240)) << "right border";
        EXPECT_EQ(0x0000, At(buffer, 230, 110)) << "inside the panel";
        for (int k = 1; k <= DEMO_BUTTON_COUNT; ++k) {
            const WORD face = At(buffer, DemoButtons[k - 1].x + 4, DemoButtons[k - 1].y + 28);
            if (k == c.highlight)
                EXPECT_EQ(c.pressedFace, face) << "theme " << c.colour << " button " << k;
            else
                EXPECT_NE(c.pressedFace, face) << "theme " << c.colour << " button " << k;
            EXPECT_NE(0x0000, face) << "button " << k << " drawn";
        }
    }
}

// Width of what slot `slot` shows, drawn centred on a plain strip wide enough for any label.
int SlotInkWidth(int slot) {
    WORD* buffer = DD_GetBufferAddr();
    const RECT strip{0, 0, LUMAVEX_WIDTH, 60};
    DD_BrushRect(buffer, &strip, 0x0000);
    DD_DrawTexture(buffer, &strip, 1, slot);
    const auto ink = InkColumns(buffer, strip, 0x0000);
    return ink.first < 0 ? 0 : ink.second - ink.first + 1;
}

TEST_F(DemoPanel, SpanishMakesTheFirstLabelAtNinetyPercentAndNoSecondLine) {
    DD_Init(nullptr);
    g_bDemoPanel = 1;
    g_AppComInfo.LanguageId = 2;
    LoadLanguageTexts(2, &g_DemoLanguageTable);
    PaintDemo();
    const int narrow = SlotInkWidth(0);
    EXPECT_EQ(0, SlotInkWidth(3)) << "slot 3 is not made";
    CreateTextTexture(&DemoText[1], nullptr, TEXT_COLOUR1, 0);
    const int full = SlotInkWidth(0);
    ASSERT_GT(narrow, 0);
    EXPECT_LT(narrow, full);
    EXPECT_GE(narrow * 100, full * 80) << narrow << " of " << full;
    // English makes the second line.
    g_AppComInfo.LanguageId = 0;
    LoadLanguageTexts(0, &g_DemoLanguageTable);
    PaintDemo();
    EXPECT_GT(SlotInkWidth(3), 0);
}

}  // namespace
