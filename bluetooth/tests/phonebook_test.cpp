// The phonebook: multi-tap letters in three alphabets, the delete, call, menu and row keys, the
// name search sent once typing pauses, and the list's paging and slide.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bt_test_unit.h"
#include "main_state.h"

namespace bttest {
namespace {

// A row's text as the module's book lines leave it: UTF-16 LE.
void PutWide(char* field, std::u16string_view text) {
    // Clearing first leaves zeros behind a short text. The loop's bound is on the second byte of a
    // unit, so a text too long for the field is cut between units, never inside one.
    std::memset(field, 0, BOOK_TEXT_LEN);
    for (std::size_t i = 0; i < text.size() && 2 * i + 1 < BOOK_TEXT_LEN; ++i) {
        field[2 * i] = static_cast<char>(text[i] & 0xFF);
        field[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
}

class PhonebookTest : public BtTest {
protected:
    // Starts on a ready book page whose first paint is already done. Row 0 is "Name A" with
    // 0612345670, row 4 "Name E" with 0612345674, and Shown holds copies of the names, as before a
    // row is switched to its number.
    void SetUp() override {
        BtTest::SetUp();
        PhoneLink.LinkState = 1;
        BtTab = 0;
        BtMode = 6;
        BookState = 1;
        PageDrawn = 1;
        UiMode = UI_MODE_MAIN;
        for (int e = 0; e < 5; ++e) {
            const std::string number = "061234567" + std::to_string(e);
            std::memcpy(BookPage.Text1[e], number.data(), number.size());
            PutWide(BookPage.Text2[e], std::u16string(u"Name ") + static_cast<char16_t>(u'A' + e));
            std::memcpy(BookPage.Shown[e], BookPage.Text2[e], BOOK_TEXT_LEN);
        }
    }
    // Languages 5 and 6 keep the typed letters as UTF-16 with a length in bytes, hence the
    // halving. The others keep one byte per letter and a count of letters.
    static std::u16string Letters() {
        if (LoadedLanguage == 5 || LoadedLanguage == 6)
            return std::u16string(reinterpret_cast<const char16_t*>(BookLettersWide), BookLetterBytes / 2);
        return std::u16string(BookLetters, BookLetters + BookLetterCount);
    }
    // The key pressed `times` times in one quick run.
    static void Taps(int id, int times) {
        for (int k = 0; k < times; ++k) PhonebookKey(id);
    }
    // Moves the last tap a second into the past, so the next press counts as a new letter without
    // the test having to sleep.
    static void Pause() { TapTick = GetTickCount() - 1000; }
};

TEST_F(PhonebookTest, MultiTapLetters) {
    struct Case {
        const char* name;
        DWORD language;
        std::function<void()> keys;
        std::u16string letters;
    };
    // Key ids run from 9 for the digit 1, so 10 is 2 and 15 is 7; 18 is star and 19 is zero. Key 7
    // cycles through P, Q, R, S and 7, five steps, so the sixth press is P again. In Russian key 2
    // has eight steps, four Cyrillic letters, then A, B, C and 2, which brings the ninth press
    // back to the first.
    const std::vector<Case> cases = {
        {"four quick presses on 7", 0, [] { Taps(15, 4); }, u"S"},
        {"a fifth gives the digit", 0, [] { Taps(15, 5); }, u"7"},
        {"a sixth starts again", 0, [] { Taps(15, 6); }, u"P"},
        {"Russian: two presses on 2", 5, [] { Taps(10, 2); }, u"\u0411"},
        {"Russian: nine presses on 2 come round", 5, [] { Taps(10, 9); }, u"\u0410"},
        {"Russian: the Latin letters follow", 5, [] { Taps(10, 5); }, u"A"},
        {"Hebrew: three presses on 4", 6, [] { Taps(12, 3); }, u"\u05E0"},
        {"a pause ends the run", 0,
         [] {
             Taps(10, 1);
             Pause();
             Taps(10, 1);
         },
         u"AA"},
        {"another key ends the run", 0,
         [] {
             Taps(10, 2);
             Taps(11, 1);
         },
         u"BD"},
        {"a sixth letter starts a new text", 0,
         [] {
             // The first five keys give A, D, G, J and M, which fills the text. The sixth clears
             // it and leaves its own letter, P.
             for (int id : {10, 11, 12, 13, 14, 15}) Taps(id, 1);
         },
         u"P"},
        {"a quick second press on 1 keeps the text", 0, [] { Taps(9, 2); }, u"1"},
        {"star and zero", 0,
         [] {
             Taps(18, 1);
             Taps(19, 1);
         },
         u"*0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearBookLetters();
        // Without this reset a case would carry on the run of the one before it: the first two
        // both press key 15, with no pause between them.
        TapKey = TapCount = 0;
        LoadedLanguage = c.language;
        c.keys();
        EXPECT_EQ(Letters(), c.letters);
        EXPECT_EQ(BookRowsStale, 1u);
    }
}

TEST_F(PhonebookTest, LettersWaitForABookThatIsReady) {
    // 18 is the state the download key leaves behind while the book is being fetched. The press is
    // still answered with a beep, but no letter is taken.
    BookState = 18;
    PhonebookKey(10);
    EXPECT_EQ(Letters(), u"");
    EXPECT_EQ(TakeMcu(), "08 FF");
    BookState = 3;  // the last search found nothing: the letters can still change
    PhonebookKey(10);
    EXPECT_EQ(Letters(), u"A");
}

TEST_F(PhonebookTest, TheDeleteKeyShortensTheLettersAndWithTheLastShowsTheWholeBook) {
    for (int id : {10, 11, 12}) PhonebookKey(id);
    TakeMcu();
    PhonebookKey(23);
    EXPECT_EQ(Letters(), u"AD");
    // The delete key leaves its own id in TapKey, which marks a search as still to be sent;
    // nothing goes to the module yet.
    EXPECT_EQ(TapKey, 23) << "the shortened letters are searched after the pause";
    EXPECT_EQ(BookRowsStale, 1u);
    EXPECT_EQ(TakeModule(), "");
    PhonebookKey(23);
    // No search has run here, so the mode is set by hand to prove that deleting the last letter
    // drops it and asks for the whole book with "bs".
    BookSearchMode = 1;
    PhonebookKey(23);
    EXPECT_EQ(Letters(), u"");
    EXPECT_EQ(TapKey, 0);
    EXPECT_EQ(BookSearchMode, 0u);
    EXPECT_EQ(TakeModule(), "bs\r\n");
    EXPECT_EQ(BookPage.Shown[0][0], 0) << "the page waits for the module's rows";
}

TEST_F(PhonebookTest, ASecondPressShowsTheNumberAndAThirdTheNameAgain) {
    PhonebookKey(27);
    // Row keys start at 26, so 27 is row 1, and a selected row is stored as 16 plus its index. The
    // first press selects; the later ones switch bit 1 of BookSubBits, which tells whether that
    // row shows its number.
    EXPECT_EQ(BookSelectedRow, 17);
    PhonebookKey(27);
    EXPECT_EQ(BookSubBits, 0x02);
    EXPECT_EQ(std::string(BookPage.Shown[1]), "0612345671");
    PhonebookKey(27);
    EXPECT_EQ(BookSubBits, 0);
    EXPECT_EQ(std::memcmp(BookPage.Shown[1], BookPage.Text2[1], BOOK_TEXT_LEN), 0);
    std::memset(BookPage.Shown[4], 0, BOOK_TEXT_LEN);
    TakeMcu();
    PhonebookKey(30);
    EXPECT_EQ(BookSelectedRow, 17) << "an empty row does nothing";
    EXPECT_EQ(TakeMcu(), "");
}

TEST_F(PhonebookTest, AGroupEntryOpensWithItsNameAndItsFirstRowClosesIt) {
    // Bit 2 marks row 2, the row of key 28, as a group.
    BookGroupBits = 0x04;
    PutWide(BookPage.Shown[2], u"A\u4E00b");  // a unit with a zero byte: the name does not end there
    PhonebookKey(28);
    TakeModule();
    PhonebookKey(28);
    // The length is given because the name holds zero bytes: two for "bn", six for three UTF-16
    // units and two for CR LF. The two neighbouring zeros belong to different units, so an end
    // test on any zero pair would cut the name after "A".
    EXPECT_EQ(TakeModule(), std::string("bnA\0\0\x4E"
                                        "b\0\r\n",
                                        10));
    EXPECT_EQ(BookSubList, 1);
    EXPECT_EQ(BookFill, 1);
    EXPECT_EQ(BookPageDigit, 1) << "the opened group has no pages";
    EXPECT_EQ(BookPage.Shown[0][0], 'A');
    EXPECT_EQ(BookPage.Text1[2][0], 0);
    // With the selection cleared, the first press on row 0 selects it and the second closes the
    // group. Direction 2 in "br025" then reads the same book page again.
    BookSelectedRow = 0;
    PhonebookKey(26);
    PhonebookKey(26);
    EXPECT_EQ(TakeModule(), "br025\r\n");
}

TEST_F(PhonebookTest, TheCallKeyDialsTheSelectedEntry) {
    PhonebookKey(21);
    EXPECT_EQ(TakeModule(), "") << "no row selected";
    PhonebookKey(29);
    PhonebookKey(21);
    // The number is padded with zero bytes to 40: ten digits and thirty zeros.
    EXPECT_EQ(TakeModule(), "fd0612345673" + std::string(30, '\0') + "\r\n");
    EXPECT_EQ(std::string(PhoneLink.Number), "0612345673");
}

TEST_F(PhonebookTest, TheMenuAsksBeforeItDeletes) {
    PhonebookKey(20);
    EXPECT_EQ(BookMenuOpen, 1u);
    // While the menu is open the row keys 26 to 28 choose its rows, and 31 confirms. The second
    // row deletes the whole book with "be0".
    PhonebookKey(27);  // its second row
    EXPECT_EQ(BookConfirmOpen, 1u);
    TakeMcu();
    PhonebookKey(31);
    EXPECT_EQ(TakeModule(), "be0\r\n");
    EXPECT_EQ(BookMenuOpen, 0u);
    EXPECT_EQ(TakeMcu(), "08 FF");

    // Key 28 selects row 2, so the menu's first row sends "be1" followed by the row index 2.
    PhonebookKey(28);  // a row selected, then the menu's first row
    PhonebookKey(20);
    PhonebookKey(26);
    PhonebookKey(31);
    EXPECT_EQ(TakeModule(), "be12\r\n");
    PhonebookKey(20);
    PhonebookKey(28);
    EXPECT_EQ(BookMenuOpen, 0u) << "the third row closes the menu";
    OverlayOpen = 1;
    EXPECT_FALSE(PhonebookKey(31)) << "with the overlay open the answer ids are the overlay's";
}

TEST_F(PhonebookTest, TheDownloadKeyEmptiesThePageAndWaits) {
    PhonebookKey(10);
    PhonebookKey(22);
    EXPECT_EQ(TakeModule(), "bc1\r\nbd\r\n");
    // State 18 keeps further letters out until the book is ready again.
    EXPECT_EQ(BookState, 18);
    EXPECT_EQ(Letters(), u"");
    EXPECT_EQ(BookPage.Shown[0][0], 0);
}

TEST_F(PhonebookTest, TheLettersAreSearchedOnceTypingHasPaused) {
    PhonebookKey(10);
    PhonebookKey(15);
    TakeMcu();
    // The search is sent by a paint, not by a key, so the tap time is moved back after the presses
    // and a paint follows. Two seconds are too short; 2501 ms are enough.
    TapTick = GetTickCount() - 2000;
    DrawBtMainPage(nullptr);
    EXPECT_EQ(TakeModule(), "");
    TapTick = GetTickCount() - 2501;
    DrawBtMainPage(nullptr);
    EXPECT_EQ(TakeModule(), "bfAP\r\n");
    EXPECT_EQ(TakeMcu().substr(0, 5), "08 FF");
    DrawBtMainPage(nullptr);
    EXPECT_EQ(TakeModule(), "") << "once";

    LoadedLanguage = 5;
    ClearBookLetters();
    PhonebookKey(10);
    TapTick = GetTickCount() - 2501;
    DrawBtMainPage(nullptr);
    // The Cyrillic letter U+0410 goes out as 10 04 after "bF", six bytes in all with CR LF.
    EXPECT_EQ(TakeModule(), std::string("bF\x10\x04\r\n", 6));
}

TEST_F(PhonebookTest, ADragPastTheEdgeAsksForTheNextPageAndTheRowsSlideOutAndIn) {
    BookPageNo = 1;
    BookPageCount = 3;
    BookDragActive = 1;
    PenDown = 1;
    g_ptTouchDown = POINT{100, 300};
    // 50 pixels leave the list in place, while 60 ask for the next page and move the rows by the
    // full 60.
    g_ptTouch = POINT{100, 250};  // 50 up: not yet
    DrawBtMainPage(nullptr);
    EXPECT_EQ(ListScrollOffset, 0);
    EXPECT_EQ(TakeModule(), "");
    g_ptTouch = POINT{100, 240};
    DrawBtMainPage(nullptr);
    EXPECT_EQ(TakeModule(), "br015\r\n");
    EXPECT_EQ(BookPaging, 2u);
    EXPECT_EQ(ListScrollOffset, -60) << "the rows follow the finger once the page is asked for";
    PenDown = 0;
    std::vector<int> offsets;
    // The cap of 40 paints makes a slide that never ends fail the checks below instead of hanging
    // the test.
    for (int k = 0; k < 40 && BookPaging != 0; ++k) {
        DrawBtMainPage(nullptr);
        offsets.push_back(ListScrollOffset);
    }
    ASSERT_GE(offsets.size(), 6u);
    // From -60 the steps grow: 46, 73, then 117 pixels. After leaving at the top, the list jumps
    // to 480 and comes in from below until it rests at 0.
    EXPECT_EQ(std::vector<int>(offsets.begin(), offsets.begin() + 3), (std::vector<int>{-106, -179, -296}));
    EXPECT_NE(std::find(offsets.begin(), offsets.end(), 480), offsets.end()) << "the jump to the other edge";
    EXPECT_EQ(offsets.back(), 0);
    EXPECT_EQ(BookPaging, 0u);
}

TEST_F(PhonebookTest, ADragDownOnTheFirstPageOnlyBeeps) {
    BookPageNo = 1;
    BookPageCount = 3;
    BookDragActive = 1;
    PenDown = 1;
    g_ptTouchDown = POINT{100, 100};
    g_ptTouch = POINT{100, 156};
    DrawBtMainPage(nullptr);
    EXPECT_EQ(ListScrollOffset, 0);
    EXPECT_EQ(TakeModule(), "");
    EXPECT_EQ(TakeMcu().substr(0, 5), "08 FF");
    // The pen is still down 56 pixels below its start. On page 2 the same drag has a page to go
    // back to, and search mode turns the request into "br105", a page of the search's result.
    BookPageNo = 2;
    BookSearchMode = 1;
    DrawBtMainPage(nullptr);
    EXPECT_EQ(TakeModule(), "br105\r\n");
    EXPECT_EQ(ListScrollOffset, 56);
}

TEST_F(PhonebookTest, AnEmptyBookShowsItsPromptFromTheThirdPaintAndANewSearchThatFindsNothingEndsItsWait) {
    BookState = 2;
    NoDeviceStep = 0;
    DrawBtMainPage(nullptr);
    DrawBtMainPage(nullptr);
    EXPECT_NE(BookPromptShown, 2u);
    DrawBtMainPage(nullptr);
    EXPECT_EQ(BookPromptShown, 2u);

    // Letters typed after a search that found nothing: their own search found nothing either.
    BookState = 3;
    BookPromptShown = 3;
    PhonebookKey(10);
    // Clears the pending search, so the paints below deal with the wait alone and send no new
    // request.
    TapKey = 0;
    int paints = 0;
    // Paints again only while the last paint asked for it. A panel that stopped asking too early
    // would leave BookRowsStale set; the cap of 20 ends one that never stops.
    for (RedrawRequest = 1; RedrawRequest && paints < 20; ++paints) {
        RedrawRequest = 0;
        DrawBtMainPage(nullptr);
    }
    EXPECT_EQ(BookRowsStale, 0u) << "the panel asked for the frames that end the wait";
    EXPECT_LE(paints, 9);
}

TEST_F(PhonebookTest, AFirstPaintWithTheBookLinkValueStartsTheListLowAndItSettles) {
    PhoneLink.LinkState = 0x41;
    BookPageNo = 1;
    BookPageCount = 3;
    BookMarquee = 1;
    PageDrawn = 0;
    DrawBtMainPage(nullptr);
    EXPECT_EQ(BtMode, 6);
    // The list starts 50 pixels low, moves 40 on the next paint, and then covers the remaining 10
    // without running past 0.
    EXPECT_EQ(ListScrollOffset, 50);
    EXPECT_EQ(BookMarquee, 0u) << "the rows are made again by the update paints";
    DrawBtMainPage(nullptr);
    EXPECT_EQ(ListScrollOffset, 10);
    DrawBtMainPage(nullptr);
    EXPECT_EQ(ListScrollOffset, 0);
}

}  // namespace
}  // namespace bttest
