// The playback screen's text rules, its picture copy and the release actions of its buttons.
#include <string>
#include <vector>

#include "playback_screen.h"
#include "radio_screen.h"
#include "tuner_test_unit.h"

namespace tunertest {
namespace {

std::u16string Text(const WCHAR* w) { return std::u16string(w); }

// Hours appear only from 3600 seconds on: 3599 is still 59 : 59, and 3723 is 1 * 3600 + 2 * 60 +
// 3. Minutes and seconds have two digits, hours as many as they need.
TEST(PlaybackTexts, Times) {
    const std::vector<std::pair<DWORD, std::u16string>> cases = {
        {5, u"00 : 05"}, {3723, u"1 : 02 : 03"}, {0, u"00 : 00"}, {3599, u"59 : 59"}, {36000, u"10 : 00 : 00"}};
    for (const auto& [s, text] : cases) {
        WCHAR out[24];
        FormatMediaTime(s, out);
        EXPECT_EQ(Text(out), text) << s;
    }
}

// A folder name that is too long keeps 8 characters, or 6 in Chinese, and gets a "~". The file
// name is cut to the room left after the folder and the bar, so a short folder leaves more of it.
// A null folder shows the root name passed in.
TEST(PlaybackTexts, FolderAndFileParts) {
    struct Case {
        const char16_t* folder;
        const char16_t* file;
        bool chinese;
        std::u16string shown;
    };
    const std::vector<Case> cases = {
        {u"Rock", u"highway.mp3", false, u"Rock | highway.mp3"},
        {u"SixteenCharacter", u"a.mp3", false, u"SixteenC~ | a.mp3"},
        {nullptr, u"intro.mp3", false, u"Root | intro.mp3"},
        // "Jazz | " leaves 17 of 24 characters (10 of 17) for the file.
        {u"Jazz", u"a_very_long_file_name_for_the_cut_test.mp3", false, u"Jazz | a_very_long_file_~"},
        {u"Jazz", u"a_very_long_file_name.mp3", true, u"Jazz | a_very_lon~"},
        {u"Folders", u"x.mp3", true, u"Folder~ | x.mp3"},
    };
    for (const Case& c : cases) {
        WCHAR out[SKIN_TEXT_MAX];
        TitleParts(c.folder, u"Root", c.file, c.chinese, out);
        EXPECT_EQ(Text(out), c.shown);
    }
    // The dash counts as the root only when it is the whole name, so "-x" is an ordinary folder. A
    // drive name and a name that begins with byte 1 count as the root too.
    EXPECT_TRUE(IsRootName("-"));
    EXPECT_TRUE(IsRootName("C:"));
    EXPECT_TRUE(IsRootName("\x01x"));
    EXPECT_FALSE(IsRootName("Rock"));
    EXPECT_FALSE(IsRootName("-x"));
}

// The bytes 0xFF, 0xFE mark UTF-16 with the low byte first, so 0x16, 0x04 is U+0416. The zero unit
// ends the text and the 'x' behind it must not appear.
TEST(PlaybackTexts, TagsInUtf16OrTheCodePage) {
    const BYTE utf16[] = {0xFF, 0xFE, 'H', 0, 'i', 0, 0x16, 0x04, 0, 0, 'x', 0};
    WCHAR out[SKIN_TEXT_MAX];
    TagText(utf16, sizeof utf16, out, SKIN_TEXT_MAX);
    EXPECT_EQ(Text(out), u"Hi\u0416");
    BYTE plain[30] = {'N', 'i', 'g', 'h', 't'};
    TagText(plain, sizeof plain, out, SKIN_TEXT_MAX);
    EXPECT_EQ(Text(out), u"Night");
    BYTE full[30];
    for (BYTE& b : full) b = 'a';  // thirty bytes and no terminator
    // The size stops the reading because no zero byte does, and a room of 8 leaves 7 characters
    // and the terminator.
    TagText(full, sizeof full, out, 8);
    EXPECT_EQ(Text(out), u"aaaaaaa") << "cut to the room given, terminated";
}

// A refused picture leaves the buffer untouched. In the last call 100 * 100 pixels of two bytes
// are 20000 bytes, and added to 0xFFFFFF00 they pass 32 bits; a bounds check that wrapped around
// would take the offset for a small one.
TEST(PlaybackPicture, SizesOutsideTheTableOrTheMappingDrawNothing) {
    std::vector<WORD> buffer(800 * 480, 0x1234);
    EXPECT_FALSE(CopyPicture(buffer.data(), 0, 0, 294, 200, 0)) << "wider than 293";
    EXPECT_FALSE(CopyPicture(buffer.data(), 0, 0, 0, 10, 0));
    EXPECT_FALSE(CopyPicture(buffer.data(), 0, 0, 100, 100, 0xFFFFFF00)) << "pixels outside the mapping";
    EXPECT_EQ(buffer[0], 0x1234);
}

class PlaybackActions : public TunerTest {
protected:
    // All keys lie in one row, 25 pixels wide and 30 apart, so the centre of a key belongs to it
    // alone. The two status bytes give the screen a source before any release.
    void SetUp() override {
        TunerTest::SetUp();
        for (LONG k = 0; k < static_cast<LONG>(PLAYBACK_RECTS); ++k)
            g_PlaybackRects[k] = {k * 30, 200, k * 30 + 25, 220};
        g_RadioRects[28] = {700, 0, 760, 60};
        UiMode = UI_MODE_PLAYBACK;
        MediaSourceStatus[MediaStatusIndex(0x40)] = 2;
        MediaSourceStatus[MediaStatusIndex(0x41)] = 4;
    }
    // Sets the id and the point a touch would have left, then releases; the short form below lets
    // go at the centre of the id's own key, rectangle id - 1.
    std::vector<BYTE> Release(DWORD id, POINT p) {
        ActionButton = id;
        g_ptTouch = p;
        PageTouchUp();
        return TakeWords();
    }
    std::vector<BYTE> Release(DWORD id) { return Release(id, CentreOf(g_PlaybackRects[id - 1])); }
};

TEST_F(PlaybackActions, ButtonsWriteTheirWords) {
    const std::vector<std::pair<DWORD, std::vector<BYTE>>> cases = {
        {1, {0x08, 0x02}},  {2, {0x08, 0x01}},  {3, {0x08, 0x04}},  {5, {0x40, 0x20}},
        {6, {0x40, 0x0C}},  {7, {0x08, 0x0D}},  {12, {0x40, 0x02}}, {13, {0x40, 0x03}},
        {14, {0x40, 0x01}}, {15, {0x08, 0x13}}, {16, {0x08, 0x01}},
    };
    for (const auto& [id, words] : cases) EXPECT_EQ(Release(id), words) << "button " << id;
    // The menu key is kept out of the table because it also changes a state, the open side menu,
    // which is checked next.
    EXPECT_EQ(Release(4), (std::vector<BYTE>{0x08, 0xFF}));
    EXPECT_EQ(SideMenuOpen.load(), 1u) << "the menu key opens the side menu";
}

// Button 12 moves the content by 200 and button 14 by -200, so the sign carries the direction of
// the slide.
TEST_F(PlaybackActions, NextAndPreviousStartTheSlide) {
    Release(12);
    EXPECT_EQ(SlideStart, 1u);
    EXPECT_EQ(SwipeDx, 200);
    Release(14);
    EXPECT_EQ(SwipeDx, -200);
}

// The screen's content slides in after it is built, a paint a step, and then it rests until a
// record or a touch asks for a paint.
TEST_F(PlaybackActions, TheScreenRestsOnceTheContentHasSlidIn) {
    // The first paint is asked for by hand, and each step of the slide then asks for the next. The
    // upper limit shows that the asking stops, the lower one that the content did not jump into
    // place in a single paint.
    CurrentMode = 0x30;
    RedrawRequest = 1;
    const int build = PaintWhileAsked(DrawPlaybackScreen);
    EXPECT_LT(build, 200) << "the slide ends";
    EXPECT_GE(build, 5) << "a paint for each step of the slide";
    Handle(MakeRecord(0x30, {{0x40, 2}, {0x41, 4}, {0x47, 3}}));
    EXPECT_EQ(PaintWhileAsked(DrawPlaybackScreen), 1) << "a record is one paint";
    // With the finger up and a button still pressed, the first paint shows the release and has to
    // ask for one more, which draws the button without its pressed look.
    PressedButton = 13;
    TouchDown = 0;
    RedrawRequest = 1;
    EXPECT_EQ(PaintWhileAsked(DrawPlaybackScreen), 2) << "the release's paint and the one without the pressed look";
}

// The time is length * x / 453 in whole seconds: for one hour at x 226, 3600 * 226 / 453 is 1796,
// which is 29 minutes 56. A release past the right end gives the full length and one left of the
// bar gives 0.
TEST_F(PlaybackActions, TheBarSeeksToItsShareOfTheLength) {
    struct Case {
        BYTE h, m, s;
        int x;
        std::vector<BYTE> word;
    };
    // The bar starts at S2 icon 9's x (0 here).
    const std::vector<Case> cases = {
        {1, 0, 0, 453, {0x40, 0x1F, 0x00, 1, 0, 0}},
        {1, 0, 0, 226, {0x40, 0x1F, 0x00, 0, 29, 56}},
        {0, 3, 0, 900, {0x40, 0x1F, 0x00, 0, 3, 0}},
        {0, 3, 0, -40, {0x40, 0x1F, 0x00, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        MediaSourceStatus[MediaStatusIndex(0x42)] = c.h;
        MediaSourceStatus[MediaStatusIndex(0x43)] = c.m;
        MediaSourceStatus[MediaStatusIndex(0x44)] = c.s;
        // The drag is switched on again for each case, so that every release counts as the end of
        // a seek.
        SeekDrag = 1;
        EXPECT_EQ(Release(99, {c.x, 330}), c.word) << c.x;
    }
}

// From 400 to 250 the finger moves 150 pixels to the left, and the word is the one button 14
// sends. No id is set, so the swipe alone decides, and the release also ends it.
TEST_F(PlaybackActions, ASwipeOf150PixelsGoesToThePrevious) {
    SwipeActive = 1;
    SwipeStartX = 400;
    POINT p{250, 250};
    g_ptTouch = p;
    OnTouchUp(0, &p);
    EXPECT_EQ(TakeWords(), (std::vector<BYTE>{0x40, 0x01}));
    EXPECT_EQ(SwipeActive, 0u);
}

// Id 34 belongs to panel rectangle 4 and is let go there without a word. The page's own button 2
// keeps its back word although the panel is still open.
TEST_F(PlaybackActions, MediaStatusScreenReleasesPanelIdsWithoutWords) {
    UiMode = UI_MODE_MEDIA_STATUS;
    StylePanelOpen = 1;
    for (LONG k = 0; k < static_cast<LONG>(STYLE_RECTS); ++k) g_StylePanelRects[k] = {k * 27, 300, k * 27 + 20, 320};
    EXPECT_TRUE(Release(34, CentreOf(g_StylePanelRects[4])).empty());
    EXPECT_EQ(Release(2, CentreOf(g_PlaybackRects[1])), (std::vector<BYTE>{0x08, 0x01}));
}

}  // namespace
}  // namespace tunertest
