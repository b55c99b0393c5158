// The layout reader of "Vistrel.inf", the touch tables and the texts.
#include <cstring>

#include "player_test_unit.h"

namespace playertest {
namespace {

// Lines of the layout end in CR LF, as the files have them.
std::u16string Utf16(const std::string& s) {
    // Each char is widened as it stands, so the input must be plain ASCII. "a\nb" becomes the four
    // units a, CR, LF, b.
    std::u16string out;
    for (char c : s) {
        if (c == '\n') out += u'\r';
        out += static_cast<char16_t>(c);
    }
    return out;
}

// The text gets a byte order mark in front, and OpenBytes takes its size in bytes, so the count of
// 16-bit units is doubled. If the open fails, the ASSERT leaves only this helper and the calling
// test runs on with tables nothing was loaded into.
void LoadLayout(const std::string& text) {
    const std::u16string wide = u"\ufeff" + Utf16(text);
    SkinParser parser;
    ASSERT_EQ(0, parser.OpenBytes(wide.data(), static_cast<DWORD>(wide.size() * 2)));
    LoadSkinLayoutFrom(&parser);
}

// A button record with y 10, width 20 and height 30. Only x differs between buttons, so x tells
// which record ended up in which table entry.
std::string Button(int x) { return "<Type=BUTTON1 Name=b Location=" + std::to_string(x) + ",10,20,30/>\n"; }

// The four tables are zeroed before each test, so a nonzero entry comes from the layout that test
// loaded.
class Layout : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        std::memset(OsdButtons, 0, sizeof OsdButtons);
        std::memset(OsdAltButtons, 0, sizeof OsdAltButtons);
        std::memset(IpodButtons, 0, sizeof IpodButtons);
        std::memset(OsdTexts, 0, sizeof OsdTexts);
    }
};

// In section 1 the buttons 1 and 2 take indexes 0 and 1. The TEXT record ends that run, so button
// 3 starts again at index 0 and overwrites button 1, while button 2 stays at index 1. Section 2
// offers x 100 to 119, of which 100 to 117 fit.
TEST_F(Layout, RunsRestartTheirIndexAndLimitsKeepTheFirstRecords) {
    std::string s1 = "<START/>\n" + Button(1) + Button(2) + "<Type=TEXT TextId=T Location=5,6/>\n" + Button(3) +
                     "<Type=LANGSTR Name=x/>\n<END/>\n";
    std::string s2 = "<START/>\n";
    for (int i = 0; i < 20; ++i) s2 += Button(100 + i);
    s2 += "<END/>\n";
    const std::string s3 = "<START/>\n" + Button(900) + "<END/>\n";
    const std::string s4 = "<START/>\n" + Button(400) + "<END/>\n";
    LoadLayout(s1 + s2 + s3 + s4 + "<START/>\n" + Button(999) + "<END/>\n");
    EXPECT_EQ(OsdButtons[0].x, 3);  // the second run wrote over the first
    EXPECT_EQ(OsdButtons[1].x, 2);
    EXPECT_EQ(OsdButtons[0].width, 20);
    EXPECT_EQ(OsdButtons[0].height, 30);
    EXPECT_EQ(OsdTexts[0].x, 5);
    EXPECT_EQ(OsdAltButtons[17].x, 117);  // the section's limit keeps the first 18
    EXPECT_EQ(IpodButtons[0].x, 400);     // section 3 fills nothing; the fifth START ends the load
    BuildTouchRects();
    // A touch rectangle is the button's corner plus its size: x 3 + 20 gives right 23, y 10 + 30
    // gives bottom 40.
    EXPECT_EQ(ControlRects[0].left, 3);
    EXPECT_EQ(ControlRects[0].right, 23);
    EXPECT_EQ(ControlRects[0].bottom, 40);
    EXPECT_EQ(StatusBarRects[4].left, OsdButtons[12].x);
    EXPECT_EQ(IpodRects[0].left, 400);
}

TEST_F(Layout, DvdLanguageIndexFollowsTheCodeAndTheLanguage) {
    struct Case {
        DWORD language;
        BYTE code;
        DWORD want;
    };
    // The wanted values fit rows of 18 texts per language: 2 * 18 + 3 = 39 and 11 * 18 + 15 = 213,
    // so code 0x24 has place 15 in its row. Languages 12 and 0xFF give the same index as language
    // 0.
    for (const Case& c : {Case{0, 0x00, 0}, Case{0, 0x17, 17}, Case{2, 0x03, 39}, Case{11, 0x24, 213}, Case{0, 0x99, 0},
                          Case{12, 0x01, 1}, Case{0xFF, 0x02, 2}}) {
        LanguageIndex = c.language;
        EXPECT_EQ(DvdLangTextIndex(c.code), c.want) << c.language << " " << int(c.code);
    }
}

TEST_F(Layout, PlayerTextsMatchTheWholeTextId) {
    std::memset(LanguageTextTable, 0, sizeof LanguageTextTable);
    // The byte counts include the terminator: nine characters and a zero are 20 bytes, and "Pause"
    // with its zero is 12.
    std::memcpy(LanguageTextTable[0].TextId, u"VIS_PAUSE", 20);
    std::memcpy(LanguageTextTable[0].Text, u"Pause", 12);
    EXPECT_EQ(std::u16string(GetPlayerText(u"VIS_PAUSE")), u"Pause");
    // A failed lookup gives a single space, not an empty string or null. Another letter case and a
    // mere prefix of the id both count as failed.
    EXPECT_EQ(std::u16string(GetPlayerText(u"vis_pause")), u" ");
    EXPECT_EQ(std::u16string(GetPlayerText(u"VIS_PAUS")), u" ");
}

TEST(PlayerLanguageFiles, EachLanguageHasItsFileAndOthersGetEnglish) {
    EXPECT_EQ(std::u16string(PlayerLanguageFile(5)), u"\\VirodeDuzo\\KVR\\Skin\\VistrelTextRus.inf");
    EXPECT_EQ(std::u16string(PlayerLanguageFile(10)), u"\\VirodeDuzo\\KVR\\Skin\\VistrelTextdutch.inf");
    EXPECT_EQ(std::u16string(PlayerLanguageFile(0)), u"\\VirodeDuzo\\KVR\\Skin\\VistrelTextEN.inf");
    EXPECT_EQ(std::u16string(PlayerLanguageFile(12)), u"\\VirodeDuzo\\KVR\\Skin\\VistrelTextEN.inf");
}

}  // namespace
}  // namespace playertest
