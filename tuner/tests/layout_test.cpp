// "Radio.inf" into the five sections, and the touch rectangles built from it.
#include <filesystem>
#include <string>

#include "tuner_test_unit.h"

namespace tunertest {
namespace {

// The skin file is UTF-16, so the text gets a byte order mark in front and is written as raw
// bytes, two for each unit.
std::string Utf16(const std::u16string& text) {
    const std::u16string body = u"\xFEFF" + text;
    return std::string(reinterpret_cast<const char*>(body.data()), body.size() * 2);
}

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::u16string Button(int x, int y) {
    return u"<Type=BUTTON1 Name=b Location=" + Wide(std::to_string(x)) + u"," + Wide(std::to_string(y)) + u"/>\r\n";
}

class LayoutTest : public TunerTest {
protected:
    // The button arrays are emptied first, so an entry the file does not give stays at 0 and can
    // be told from one that was read. The rectangles are built after loading, since they come from
    // the loaded layout.
    void Load(const std::u16string& text) {
        std::filesystem::create_directories(kvrtest::FlashPath("VirodeDuzo/KVR/Skin"));
        kvrtest::WriteFlashBytes("VirodeDuzo/KVR/Skin/Radio.inf", Utf16(text));
        for (auto& b : g_S1Button1) b = {};
        for (auto& b : g_S2Button1) b = {};
        for (auto& b : g_S3Button1) b = {};
        for (auto& b : g_S5Button1) b = {};
        ASSERT_EQ(LoadSkinLayout(0), 1);
        BuildTouchRects();
    }
};

// Section 1 gets x 100 to 134, so index 28, the last one kept, must be 128. The surplus buttons
// must not spill into section 2, whose first x is 7.
TEST_F(LayoutTest, SectionsKeepTheirCapacityAndTheSeventhStartEnds) {
    std::u16string s1 = u"<START/>\r\n";
    for (int k = 0; k < 35; ++k) s1 += Button(100 + k, 200 + k);
    s1 += u"<END/>\r\n";
    std::u16string text = s1 + u"<START/>\r\n" + Button(7, 8) + u"<END/>\r\n";
    text += u"<START/>\r\n<END/>\r\n<START/>\r\n<END/>\r\n<START/>\r\n" + Button(50, 60) + u"<END/>\r\n";
    text += u"<START/>\r\n" + Button(1, 1) + u"<END/>\r\n";  // the sixth: passed over
    text += u"<START/>\r\n" + Button(2, 2) + u"<END/>\r\n";  // the seventh: ends the reading
    Load(text);
    EXPECT_EQ(g_S1Button1[28].x, 128) << "the first 29 of 35 are kept";
    EXPECT_EQ(g_S2Button1[0].x, 7);
    EXPECT_EQ(g_S5Button1[0].x, 50);
    EXPECT_EQ(g_S5Button1[1].x, 0);
    EXPECT_EQ(LoadSkinLayout(1), 0) << "a nonzero flag loads nothing";
}

// The first four buttons at x 10 + 90 * k become squares that start 10 pixels further left and
// reach from the top edge down to 80, whatever their y of 300. Button 24's y of 150 and button
// 25's y of 260 become the tops of T 9 and T 15.
TEST_F(LayoutTest, TopEdgeSquaresAndTheStylePanelRows) {
    std::u16string s1 = u"<START/>\r\n";
    for (int k = 0; k < 29; ++k) s1 += Button(k < 4 ? 10 + 90 * k : 20 * k, k == 24 ? 150 : k == 25 ? 260 : 300);
    Load(s1 + u"<END/>\r\n");
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(g_RadioRects[k].left, 90 * k);
        EXPECT_EQ(g_RadioRects[k].right, 90 * k + 80);
        EXPECT_EQ(g_RadioRects[k].top, 0);
        EXPECT_EQ(g_RadioRects[k].bottom, 80);
    }
    EXPECT_EQ(g_RadioRects[5].left, 100);
    EXPECT_EQ(g_RadioRects[5].top, 300);
    EXPECT_EQ(g_StylePanelRects[0].left, g_RadioRects[24].left);
    EXPECT_EQ(g_StylePanelRects[9].left, 697);
    EXPECT_EQ(g_StylePanelRects[9].right, 797);
    EXPECT_EQ(g_StylePanelRects[9].top, 150);
    EXPECT_EQ(g_StylePanelRects[15].left, 697);
    EXPECT_EQ(g_StylePanelRects[15].top, 260);
    // These entries have no width, so a touch cannot fall on them.
    for (DWORD k : {2u, 3u, 16u, 20u, 28u}) {
        EXPECT_EQ(g_StylePanelRects[k].right - g_StylePanelRects[k].left, 0) << k;
    }
}

}  // namespace
}  // namespace tunertest
