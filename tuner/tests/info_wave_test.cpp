// The wave animation's frame cycle and the information page's table rows and buttons.
#include <string>
#include <tuple>
#include <vector>

#include "info_wave_screens.h"
#include "media_status_screen.h"
#include "tuner_test_unit.h"

namespace tunertest {
namespace {

// Ticks 1 to 30 give frame 31 - tick, so tick 2 shows 29 and tick 30 shows 1. A tick outside that
// range, whether 0, 31 or 500, falls back to frame 30 and reports a restart, which tells the
// caller to begin counting again.
TEST(WaveScreen, ThirtyFramesCountingDown) {
    struct Case {
        DWORD tick;
        std::u16string frame;
        bool restart;
    };
    const std::vector<Case> cases = {{1, u"Wave_30A", false}, {2, u"Wave_29A", false}, {30, u"Wave_01A", false},
                                     {31, u"Wave_30A", true}, {0, u"Wave_30A", true},  {500, u"Wave_30A", true}};
    for (const Case& c : cases) {
        WCHAR name[16];
        bool restart = false;
        WaveFrame(c.tick, name, &restart);
        EXPECT_EQ(std::u16string(name), c.frame) << c.tick;
        EXPECT_EQ(restart, c.restart) << c.tick;
    }
}

// Each value is two bytes with the high one first: 0x01, 0x02 is 1 * 256 + 2 = 258. The two number
// arguments are the first value, counted from 0, and how many values to write; the row opens with
// two spaces.
TEST(InfoPage, TableRowsShowFiveDigitsPerValue) {
    char table[51] = {};
    table[0] = 0x01;
    table[1] = 0x02;  // 258
    // A plain char may be signed, and then 0xFF is -1. The expected 65535 holds only if the bytes
    // are widened as unsigned values.
    table[2] = static_cast<char>(0xFF);
    table[3] = static_cast<char>(0xFF);  // 65535
    WCHAR row[INFO_ROW_MAX];
    InfoTableRow(table, 0, 9, row);
    EXPECT_EQ(std::u16string(row), u"  00258 65535 00000 00000 00000 00000 00000 00000 00000");
    table[48] = 0x00;
    table[49] = 0x07;
    // Value 17 starts at byte 34 and the eighth value after that start is value 24, at bytes 48
    // and 49. This is the end of the table, so a row that began one value later would read past
    // it.
    InfoTableRow(table, 17, 8, row);
    EXPECT_EQ(std::u16string(row), u"  00000 00000 00000 00000 00000 00000 00000 00007") << "values 18..25";
}

// The release is set up by hand, with the id and a point inside that id's own rectangle, since id
// n belongs to rectangle n - 1. Id 1 at the left sends the home word and id 2 at the right the
// back word.
TEST_F(TunerTest, InfoPageButtonsGoHomeAndBack) {
    g_PlaybackRects[0] = {0, 0, 80, 80};
    g_PlaybackRects[1] = {720, 0, 800, 80};
    UiMode = UI_MODE_INFO;
    const std::vector<std::pair<DWORD, std::vector<BYTE>>> cases = {{1, {0x08, 0x02}}, {2, {0x08, 0x01}}};
    for (const auto& [id, words] : cases) {
        ActionButton = id;
        g_ptTouch = CentreOf(g_PlaybackRects[id - 1]);
        PageTouchUp();
        EXPECT_EQ(TakeWords(), words) << id;
    }
}

// One paint with the finger up has to clear the pressed id. If it stayed, the page would go on
// being rebuilt for a button nobody holds.
TEST_F(TunerTest, InfoPageLetsGoOfItsPressedButton) {
    PressedButton = 2;
    TouchDown = 0;
    DrawInfoPage(nullptr);
    EXPECT_EQ(PressedButton.load(), 0u) << "no more rebuilt pages once the finger is up";
}

}  // namespace
}  // namespace tunertest

namespace tunertest {
namespace {

// The language texts are filled by the test. The source kinds do not follow their order: kind 2
// takes text 9 and kind 3 takes text 8, or text 31 when bit 0 of the flags is set. An unknown kind
// gives three spaces, not an empty string.
TEST_F(TunerTest, MediaStatusNamesTheSource) {
    for (DWORD n : {7u, 8u, 9u, 31u}) {
        const std::u16string text = n == 7 ? u"Disc" : n == 8 ? u"USB" : n == 9 ? u"SD" : u"iPod";
        // The loop runs one step past the last letter to write the terminating zero, so no longer
        // text from before can show through.
        for (DWORD i = 0; i <= text.size(); ++i) g_LangTexts[n].Text[i] = i < text.size() ? text[i] : 0;
    }
    struct Case {
        BYTE kind, flags9;
        std::u16string name;
    };
    const std::vector<Case> cases = {{1, 0, u"Disc"}, {2, 0, u"SD"},  {3, 0, u"USB"},
                                     {3, 1, u"iPod"}, {0, 0, u"   "}, {9, 1, u"   "}};
    for (const Case& c : cases) EXPECT_EQ(std::u16string(MediaSourceName(c.kind, c.flags9)), c.name) << int(c.kind);
}

}  // namespace
}  // namespace tunertest

#include "upgrade_progress.h"

namespace tunertest {
namespace {

// The width is position * 453 / total, cut down to whole pixels: 20 of 40 gives 226.5 and so 226.
// A position past the total is held at 453, and a total of 0 gives 0 instead of a division by
// zero. In the last case the product is about 1.8 * 10^12, so it needs more than 32 bits.
TEST(UpgradeProgress, TheBarStaysInsideAndThePercentageIsExact) {
    struct Case {
        DWORD position, total;
        int width;
    };
    const std::vector<Case> cases = {{0, 40, 0},    {20, 40, 226}, {40, 40, 453},
                                     {90, 40, 453}, {5, 0, 0},     {4000000000u, 4200000000u, 431}};
    for (const Case& c : cases)
        EXPECT_EQ(UpgradeBarWidth(c.position, c.total), c.width) << c.position << "/" << c.total;
    // Mode 0xA5 writes two decimals and 0xA1 whole percent, cut and not rounded: 1234 of 5000 is
    // 24.68, which becomes 24. A share of 7 out of 5 stops at 100%.
    const std::vector<std::tuple<BYTE, DWORD, DWORD, std::u16string>> texts = {
        {0xA5, 1234, 5000, u"24.68%"}, {0xA1, 1234, 5000, u"24%"}, {0xA1, 7, 5, u"100%"}, {0xA5, 0, 5000, u"00.00%"}};
    for (const auto& [mode, p, total, text] : texts) {
        WCHAR out[24];
        UpgradePercentText(mode, p, total, out);
        EXPECT_EQ(std::u16string(out), text) << p << "/" << total;
    }
}

}  // namespace
}  // namespace tunertest

#include <filesystem>
#include <fstream>

#include "upgrade_menu.h"

namespace tunertest {
namespace {

// Files are made in the test's card folder and looked up by their device path. A missing folder
// and a folder without a match both count as absent, while the pattern *.* accepts any file name.
// Each stream is a temporary that closes at the end of its statement, so the file exists before
// the next lookup.
TEST_F(TunerTest, UpgradeFilesAreFoundOnTheCard) {
    namespace fs = std::filesystem;
    const fs::path card = CardFolder();
    EXPECT_FALSE(UpgradeFilePresent(u"\\Storage Card\\5830@@MCU\\*.bin", u"\\Storage Card\\5830@@MCU\\"));
    fs::create_directories(card / "5830@@MCU");
    std::ofstream(card / "5830@@MCU" / "only.dfu") << "x";
    EXPECT_FALSE(UpgradeFilePresent(u"\\Storage Card\\5830@@MCU\\*.bin", u"\\Storage Card\\5830@@MCU\\"))
        << "an MCU folder with only a .dfu file";
    std::ofstream(card / "5830@@MCU" / "fw.bin") << "x";
    EXPECT_TRUE(UpgradeFilePresent(u"\\Storage Card\\5830@@MCU\\*.bin", u"\\Storage Card\\5830@@MCU\\"));
    fs::create_directories(card / "5830@ARM");
    std::ofstream(card / "5830@ARM" / "anything.img") << "x";
    EXPECT_TRUE(UpgradeFilePresent(u"\\Storage Card\\5830@ARM\\*.*", u"\\Storage Card\\5830@ARM\\"));
}

TEST_F(TunerTest, UpgradeMenuChoosesConfirmsAndLeaves) {
    // The rows are laid side by side, 60 pixels wide and 70 apart, so the centre of one never
    // falls into another.
    for (LONG k = 0; k < static_cast<LONG>(LIST_RECTS); ++k) g_ListRects[k] = {k * 70, 400, k * 70 + 60, 420};
    UiMode = UI_MODE_UPGRADE_MENU;
    // This skips the touch-down: it sets the id a hit would have set, lets go at p and returns the
    // words written by the release.
    auto release = [&](DWORD id, POINT p) {
        ActionButton = id;
        g_ptTouch = p;
        PageTouchUp();
        return TakeWords();
    };
    UpgradeMenuState = 1;
    EXPECT_EQ(release(9, CentreOf(g_ListRects[8])), (std::vector<BYTE>{0x08, 0xFF}));
    EXPECT_EQ(UpgradeMenuState, 4u);
    // The dialog's corner is read from the layout, not set here, so the points follow whatever it
    // holds. The offsets for Yes and No are the same as in the touch-down test.
    const int x = g_S2Flash[9].x, y = g_S2Flash[9].y;
    EXPECT_EQ(release(20, {x + 100, y + 250}), (std::vector<BYTE>{0xF1, 0x00})) << "Yes starts the module upgrade";
    EXPECT_EQ(UpgradeMenuState, 4u) << "the MCU answers by changing Mode";
    EXPECT_EQ(release(21, {x + 300, y + 250}), (std::vector<BYTE>{0x08, 0xFF}));
    EXPECT_EQ(UpgradeMenuState, 0u);
    EXPECT_EQ(UpgradeFiles, 0u) << "No makes the menu look for the files again";
    // The word for Yes depends on the state the dialog was opened in: state 4 sends 0xF1, 0x00
    // above, and state 2 sends 0x69, 0x02.
    UpgradeMenuState = 2;
    EXPECT_EQ(release(20, {x + 100, y + 250}), (std::vector<BYTE>{0x69, 0x02}));
}

}  // namespace
}  // namespace tunertest
