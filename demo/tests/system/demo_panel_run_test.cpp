// The Demo's panel on a whole unit: a touch opens it, its buttons send their words (button 1 ends
// the program), a press moved to another button does nothing, the pressed look follows the colour
// theme, and the panel's screenshots in three languages show its border, buttons and labels where
// the skin's layout puts them.
#include <gtest/gtest.h>

#include "demo_unit_run.h"

namespace demosys {
namespace {

// Where the Demo's layout puts the three buttons (114 x 56).
constexpr int kButtonX[3] = {222, 343, 464};
// These positions are written out here and not read from the skin, so a change of layout has to be
// repeated in them.
constexpr int kButtonY = 308;
constexpr int kButtonW = 114;
constexpr int kButtonH = 56;
// In decimal this is 50, 56, 68, the values ExpectPanel compares screenshot pixels with, so the
// two must change together.
constexpr const char* kFace = "#323844";  // the button's normal look

// Gives "x y" as the script's tap, down and up lines take it. Button 2 gives 343 + 57 and 308 +
// 28, so "400 336".
std::string Centre(int k) {
    return std::to_string(kButtonX[k - 1] + kButtonW / 2) + " " + std::to_string(kButtonY + kButtonH / 2);
}
// A point 4 pixels in from the left edge at half height, where the button's colour shows beside
// the label. Button 2 gives "347 336".
std::string FacePoint(int k) { return std::to_string(kButtonX[k - 1] + 4) + " " + std::to_string(kButtonY + 28); }

// From the first picture to the panel.
const std::string kOpenPanel =
    "expect-foreground \"Demo\" within 20000\n"
    "probe 105 385 #3C8CE6 within 5000\n"
    "tap 400 240\n"
    "expect-cmd 08 FF within 6000\n"
    "probe 400 100 #FFFFFF within 3000\n"
    "probe 230 110 #000000\n";

TEST(DemoPanelRun, ButtonsSendTheirWordsAndButtonOneEndsTheProgram) {
    DemoUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // The probes between the steps make the script wait for each look to appear. Without the one
    // after "down", the release could follow before the pressed colour was ever shown.
    const int code = u.RunDemo(kOpenPanel +
                               // pressed on 2, shown pressed; released on 1: nothing happens
                               "down " + Centre(2) +
                               "\n"
                               "probe " +
                               FacePoint(2) +
                               " #E53935 within 3000\n"
                               "up " +
                               Centre(1) +
                               "\n"
                               "probe " +
                               FacePoint(2) + " " + kFace +
                               " within 3000\n"
                               "probe 400 100 #FFFFFF\n"
                               // button 3: the animation goes on behind
                               "tap " +
                               Centre(3) +
                               "\n"
                               "expect-cmd 08 FF within 3000\n"
                               "probe 230 110 #0C1228 within 5000\n"
                               "tap 400 240\n"
                               "expect-cmd 08 FF within 6000\n"
                               "probe 400 100 #FFFFFF within 3000\n"
                               "tap " +
                               Centre(1) +
                               "\n"
                               "expect-cmd 08 16 within 3000\n"
                               "expect-log \"APP exit\" within 5000\n"
                               "end\n");
    // Stop here if the script failed, since the log of a run cut short would make the list of
    // words below misleading.
    ASSERT_EQ(0, code) << u.Output();
    // In order: the touch that opens the panel, button 3, the touch that opens it again, and
    // button 1. A word sent by the moved press would make the list longer and fail the comparison.
    const std::vector<std::string> want = {"08 FF", "08 FF", "08 FF", "08 16"};
    EXPECT_EQ(want, DemoCommands(u.Log())) << "the press moved from 2 to 1 sent nothing";
}

TEST(DemoPanelRun, ButtonTwoSendsItsWordAndEndsTheProgram) {
    DemoUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunDemo(kOpenPanel + "tap " + Centre(2) + "\n" +
                               "expect-cmd 08 15 within 3000\n"
                               "expect-log \"APP exit\" within 5000\n"
                               "end\n");
    ASSERT_EQ(0, code) << u.Output();
    // The first word comes from opening the panel, the second from button 2.
    const std::vector<std::string> want = {"08 FF", "08 15"};
    EXPECT_EQ(want, DemoCommands(u.Log()));
}

// The edges in box are inclusive, so rows 320 to 333 are 14 high. A negative edge means that no
// bright pixel was found, and height and width then return 0. middle has no such case, so check
// count first.
struct LabelShape {
    std::vector<int> box;  // bright pixels of the label: left, top, right, bottom
    int count = 0;
    int height() const { return box[1] < 0 ? 0 : box[3] - box[1] + 1; }
    int width() const { return box[0] < 0 ? 0 : box[2] - box[0] + 1; }
    int middle() const { return (box[1] + box[3]) / 2; }
};

// Searches the button less a margin of 4 pixels on each side, which keeps its edges out of the
// measurement. For button 1 that is 226 to 332 across and 308 + 4 to 360 down.
LabelShape Label(const Picture& p, int k) {
    LabelShape s;
    const int x = kButtonX[k - 1];
    s.box = p.BrightBox(x + 4, kButtonY + 4, x + kButtonW - 4, kButtonY + kButtonH - 4, &s.count);
    return s;
}

// The panel's frame and buttons, whatever the language.
void ExpectPanel(const Picture& p, const std::string& what) {
    // Each channel may differ by up to 8, so a red of 50 accepts 42 to 58.
    auto near = [](Picture::Px px, int r, int g, int b) {
        return std::abs(px.r - r) <= 8 && std::abs(px.g - g) <= 8 && std::abs(px.b - b) <= 8;
    };
    // Points on the four sides of the white border, with two neighbouring rows at the top and at
    // the bottom to show that it is more than one pixel thick there.
    for (auto [x, y] : {std::pair{400, 100}, {400, 101}, {211, 240}, {589, 240}, {400, 378}, {400, 379}, {215, 102}})
        EXPECT_TRUE(near(p.At(x, y), 255, 255, 255)) << what << ": border at " << x << "," << y;
    // Black points just within the border, such as 212 beside the white 211, fix its inner edge.
    for (auto [x, y] : {std::pair{230, 110}, {570, 110}, {400, 290}, {212, 200}, {586, 200}, {400, 377}})
        EXPECT_TRUE(near(p.At(x, y), 0, 0, 0)) << what << ": inside at " << x << "," << y;
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(near(p.At(kButtonX[k - 1] + 4, kButtonY + 28), 50, 56, 68)) << what << ": button " << k;
    // Together with the check at x + 4, this places the left edge of button 1 between 219 and 226.
    EXPECT_FALSE(near(p.At(kButtonX[0] - 3, kButtonY + 28), 50, 56, 68)) << what << ": left of button 1";
    int message = 0;
    // The area lies inside the border and ends above the buttons at 308, so their labels do not
    // count as part of the message.
    const std::vector<int> box = p.BrightBox(213, 130, 586, 250, &message);
    EXPECT_GT(message, 150) << what << ": the message";
    EXPECT_NEAR(400, (box[0] + box[2]) / 2, 12) << what << ": the message is centred";
}

// Each language boots a unit of its own, because Prepare writes the language into the settings
// record before the run starts.
TEST(DemoPanelRun, PanelScreenshotsInEnglishRussianAndSpanish) {
    struct Case {
        std::uint32_t language;
        const char* name;
        bool twoLines[3];  // labels of buttons 1..3 on two lines
    };
    static const Case kCases[] = {
        {0, "english", {true, true, false}}, {5, "russian", {true, true, false}}, {2, "spanish", {false, true, false}}};
    // Filled by different passes of the loop and compared after it, so both languages must stay in
    // the table.
    int englishWidth = 0, russianWidth = 0;
    for (const Case& c : kCases) {
        DemoUnit u;
        ASSERT_TRUE(u.Prepare(c.language)) << u.MakeOutput();
        const std::string shot = std::string("panel_") + c.name + ".png";
        ASSERT_EQ(0, u.RunDemo(kOpenPanel + "screenshot " + shot + "\nend\n")) << c.name << "\n" << u.Output();
        const std::optional<Picture> p = ReadPng(u.base() / shot);
        ASSERT_TRUE(p.has_value()) << c.name;
        ExpectPanel(*p, c.name);
        for (int k = 1; k <= 3; ++k) {
            const LabelShape s = Label(*p, k);
            EXPECT_GT(s.count, 20) << c.name << ": label of button " << k;
            // The limits leave a gap on purpose: a height of 27 to 29 fails whichever way the
            // table has it, so a doubtful measurement cannot pass as one line or two.
            if (c.twoLines[k - 1]) {
                EXPECT_GE(s.height(), 30) << c.name << ": two lines on button " << k;
            } else {
                EXPECT_LE(s.height(), 26) << c.name << ": one line on button " << k;
                // The button's middle row is 308 + 28 = 336, so the label's middle may lie from
                // 331 to 341.
                EXPECT_NEAR(kButtonY + kButtonH / 2, s.middle(), 5) << c.name << ": centred on button " << k;
            }
        }
        if (c.language == 0) englishWidth = Label(*p, 2).width();
        if (c.language == 5) russianWidth = Label(*p, 2).width();
    }
    EXPECT_GT(russianWidth, englishWidth) << "\"Выключить\" is wider than \"Demo\"";
}

// With colour theme 5 the pressed button 3 turns #FDD835 while button 1 keeps its normal look.
// Releasing at 20 20, outside the buttons, brings the normal look back.
TEST(DemoPanelRun, ThemeFiveShowsTheThirdRecordsSecondPressedLook) {
    DemoUnit u;
    ASSERT_TRUE(u.Prepare(0, 5)) << u.MakeOutput();
    const int code = u.RunDemo(kOpenPanel + "down " + Centre(3) + "\n" + "probe " + FacePoint(3) +
                               " #FDD835 within 3000\n"
                               "probe " +
                               FacePoint(1) + " " + kFace +
                               "\n"
                               "up 20 20\n"
                               "probe " +
                               FacePoint(3) + " " + kFace +
                               " within 3000\n"
                               "end\n");
    ASSERT_EQ(0, code) << u.Output();
    // The single word is from opening the panel; the press on button 3 that was released outside
    // adds none.
    const std::vector<std::string> want = {"08 FF"};
    EXPECT_EQ(want, DemoCommands(u.Log()));
}

}  // namespace
}  // namespace demosys
