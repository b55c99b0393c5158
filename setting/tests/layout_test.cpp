// "Setting_home.inf" into the seven sections, and the touch rectangles over their buttons.
#include <cstring>

#include "setting_test_unit.h"

namespace settingtest {
namespace {

// Each test writes its own layout file, loads it and looks into the global section tables. The
// file is removed afterwards so that it doesn't reach tests which expect none.
class LayoutTest : public SettingTest {
protected:
    void TearDown() override {
        RemoveFlashFile("VirodeDuzo/KVR/Skin/Setting_home.inf");
        SettingTest::TearDown();
    }
    // Emptying the tables first means that an entry found later came from the test's own load.
    static void Clear() {
        std::memset(g_S1Text, 0, sizeof(g_S1Text));
        std::memset(g_S1Icon, 0, sizeof(g_S1Icon));
        std::memset(g_S1Button1, 0, sizeof(g_S1Button1));
        std::memset(g_S2Button1, 0, sizeof(g_S2Button1));
        std::memset(g_S7Text, 0, sizeof(g_S7Text));
    }
    static void Write(const std::string& body) {
        // Characters are widened one by one, which suits the plain ASCII of these bodies.
        WriteFlashBytes("VirodeDuzo/KVR/Skin/Setting_home.inf", Utf16File(std::u16string(body.begin(), body.end())));
    }
    static std::string Text(const std::string& id, int x) {
        return "<Type=TEXT TextId=" + id + " Location=" + std::to_string(x) + ",0/>\r\n";
    }
};

TEST_F(LayoutTest, RunsOfOneKindCountFromZero) {
    Clear();
    Write("<START/>\r\n" + Text("a", 1) + Text("b", 2) + Text("c", 3) + "<Type=ICON Name=i Location=5,6/>\r\n" +
          Text("d", 4) + Text("e", 5) + "<END/>\r\n<FILEEND/>\r\n");
    EXPECT_EQ(LoadSkinLayout(0), 1);
    // The icon ends the first run of texts, so d counts from 0 again and replaces a, and e
    // replaces b. The third text c has no successor and stays.
    EXPECT_EQ(std::u16string(g_S1Text[0].TextId), u"d");
    EXPECT_EQ(std::u16string(g_S1Text[1].TextId), u"e");
    EXPECT_EQ(std::u16string(g_S1Text[2].TextId), u"c");
    EXPECT_EQ(std::u16string(g_S1Icon[0].Name), u"i");
    EXPECT_EQ(LoadSkinLayout(1), 0);
}

TEST_F(LayoutTest, CapacitiesAndTheEighthSection) {
    Clear();
    std::string file = "<START/>\r\n";
    for (int i = 0; i < 30; ++i)
        file += "<Type=BUTTON1 Name=b" + std::to_string(i) + " Location=" + std::to_string(i) + ",0/>\r\n";
    file += "<END/>\r\n" + Text("between", 9);
    // Five empty sections move the count from the first section to the seventh.
    for (int s = 2; s <= 6; ++s) file += "<START/>\r\n<END/>\r\n";
    file += "<START/>\r\n" + Text("seven", 7) + "<END/>\r\n";
    file += "<START/>\r\n" + Text("eight", 8) + "<END/>\r\n";
    file += "<START/>\r\n<FILEEND/>\r\n";
    Write(file);
    LoadSkinLayout(0);
    // The run of thirty must fill this record with its own button and not disturb the sections
    // that follow.
    EXPECT_EQ(std::u16string(g_S1Button1[25].Name), u"b25");
    EXPECT_EQ(std::u16string(g_S7Text[0].TextId), u"seven");
    // The text of an eighth section must neither replace the seventh's nor be added after it.
    EXPECT_EQ(g_S7Text[1].TextId[0], 0);
}

TEST_F(LayoutTest, MissingFileLeavesEmptySectionsAndTitleSquares) {
    Clear();
    RemoveFlashFile("VirodeDuzo/KVR/Skin/Setting_home.inf");
    EXPECT_EQ(LoadSkinLayout(0), 1);
    // Title squares are 80 pixels wide and start at the button's x less that of button 0: 200 - 40
    // = 160 and 120 - 40 = 80. The order of the buttons in the file thus need not be their order
    // on the screen.
    g_S2Button1[0].x = 40;
    g_S2Button1[1].x = 200;
    g_S2Button1[2].x = 120;
    BuildTouchRects();
    const RECT expected[3] = {{0, 0, 80, 80}, {160, 0, 240, 80}, {80, 0, 160, 80}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_RectS2[i].left, expected[i].left) << i;
        EXPECT_EQ(g_RectS2[i].right, expected[i].right) << i;
        EXPECT_EQ(g_RectS2[i].bottom, 80) << i;
    }
    // Buttons without an image in the pack get empty rectangles: nothing hits them.
    EXPECT_EQ(HitTestRects(g_RectS1a, RECTS_S1A, POINT{0, 0}), 0u);
}

TEST_F(LayoutTest, HugeNumbersStayWithinWhatAPanelHolds) {
    Clear();
    // The title bar's rectangles subtract and add positions: numbers past the range of int in the
    // file must not make that overflow.
    Write(
        "<START/>\r\n<Type=BUTTON1 Name=a Location=99999999999,-99999999999/>\r\n<END/>\r\n<START/>\r\n"
        "<Type=BUTTON1 Name=t0 Location=-2147483648,0/>\r\n<Type=BUTTON1 Name=t1 Location=2147483647,0/>\r\n"
        "<Type=BUTTON1 Name=t2 Location=40,-2147483649/>\r\n<END/>\r\n<FILEEND/>\r\n");
    LoadSkinLayout(0);
    // Positions are held to the range of a signed 16-bit number, both for values that fit an int
    // and for those that don't.
    EXPECT_EQ(g_S1Button1[0].x, 32767);
    EXPECT_EQ(g_S1Button1[0].y, -32768);
    EXPECT_EQ(g_S2Button1[0].x, -32768);
    EXPECT_EQ(g_S2Button1[2].y, -32768);
    BuildTouchRects();
    // The largest difference is 32767 - (-32768) = 65535, which leaves room for the 80 added for
    // the right edge.
    EXPECT_EQ(g_RectS2[1].left, 65535);
    EXPECT_EQ(g_RectS2[1].right, 65535 + 80);
    EXPECT_EQ(g_RectS2[2].left, 40 + 32768);
    EXPECT_EQ(g_RectS1a[0].left, 32767);
    EXPECT_EQ(g_RectS1a[0].top, -32768);
}

}  // namespace
}  // namespace settingtest
