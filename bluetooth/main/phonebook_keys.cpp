// The phonebook's keys: multi-tap letters for the name search (Latin, and Russian or Hebrew letters
// ahead of the Latin ones in those languages), the menu with its question, calling, downloading
// and deleting, and the rows that select an entry, show its number or open a group.
#include <cstring>

#include "bt_link.h"
#include "main_state.h"

// Turns the phonebook's key ids into changes of the shared Book state and into commands for the
// module. PhonebookKey is the way in: it checks that the phonebook is in front, then passes the id
// to one handler. Letter keys merely edit the typed letters and note the time in TapTick; the
// panel's painting code sends the search once that time is old enough. Handlers that change the
// rows set BookMarquee and BookRowsStale, from which the panel decides whether to hide the rows or
// make their textures again.
DWORD TapTick;

namespace {

// Must stay shorter than the panel's search pause of 2501 ms, or a search could go out while a
// letter is still being stepped.
constexpr int TAP_RUN_MS = 1000;
constexpr int LETTERS_MAX = 5;
constexpr BYTE BOOK_AVAILABLE = 1;
constexpr BYTE BOOK_SEARCH_EMPTY = 3;
constexpr BYTE BOOK_DOWNLOADING = 18;

// The character sets of the letter keys 2 to 9 (ids 10 to 17), in the order a run steps through.
const char16_t* const kLatinSets[8] = {u"ABC2", u"DEF3", u"GHI4", u"JKL5", u"MNO6", u"PQRS7", u"TUV8", u"WXYZ9"};
// Four Cyrillic letters stand first, so on key 2 the first tap gives U+0410, the fifth the Latin
// A, the eighth the digit and the ninth U+0410 again.
const char16_t* const kRussianSets[8] = {u"\u0410\u0411\u0412\u0413ABC2", u"\u0414\u0415\u0416\u0417DEF3",
                                         u"\u0418\u0419\u041A\u041BGHI4", u"\u041C\u041D\u041E\u041FJKL5",
                                         u"\u0420\u0421\u0422\u0423MNO6", u"\u0424\u0425\u0426\u0427PQRS7",
                                         u"\u0428\u0429\u042A\u042BTUV8", u"\u042C\u042D\u042E\u042FWXYZ9"};
// The sets differ in length, from seven to nine characters, so a run has to wrap at SetLength and
// not at a fixed count.
const char16_t* const kHebrewSets[8] = {u"\u05D3\u05D4\u05D5ABC2",       u"\u05D0\u05D1\u05D2DEF3",
                                        u"\u05DE\u05DD\u05E0\u05DFGHI4", u"\u05D9\u05DB\u05DA\u05DCJKL5",
                                        u"\u05D6\u05D7\u05D8MNO6",       u"\u05E8\u05E9\u05EAPQRS7",
                                        u"\u05E6\u05E5\u05E7TUV8",       u"\u05E1\u05E2\u05E4\u05E3WXYZ9"};

// Languages 5 and 6 keep the letters in BookLettersWide, counted in bytes; the others use
// BookLetters, counted in characters. The helpers below hide that difference.
bool WideLetters() { return LoadedLanguage == 5 || LoadedLanguage == 6; }

void Beep() { SendMcuWord(0x08, 0xFF); }

const char16_t* KeySet(int id) {
    switch (id) {
        case 9: return u"1";
        case 18: return u"*";
        case 19: return u"0";
    }
    // The ids left here must be 10 to 17, as k is not checked; PhonebookKey lets through 9 to 19.
    // Id 14 gives k = 4, which is MNO6 in the Latin table.
    const int k = id - 10;
    if (LoadedLanguage == 5) return kRussianSets[k];
    if (LoadedLanguage == 6) return kHebrewSets[k];
    return kLatinSets[k];
}

int SetLength(const char16_t* set) {
    int n = 0;
    while (set[n] != 0) ++n;
    return n;
}

int LetterCount() { return WideLetters() ? BookLetterBytes / 2 : BookLetterCount; }

// Needs at least one letter, else the index is -1; LetterKey tests LetterCount first.
void ReplaceLast(char16_t c) {
    if (WideLetters())
        BookLettersWide[BookLetterBytes / 2 - 1] = c;
    else
        BookLetters[BookLetterCount - 1] = static_cast<char>(c);
}

// Does not check for room: LetterKey empties a full buffer of five before it calls this.
void Append(char16_t c) {
    if (WideLetters()) {
        BookLettersWide[BookLetterBytes / 2] = c;
        BookLetterBytes += 2;
    } else {
        BookLetters[BookLetterCount] = static_cast<char>(c);
        ++BookLetterCount;
    }
}

// Needs at least one letter, which DeleteKey makes sure of. The freed place is zeroed because the
// search command stops at a zero.
void RemoveLast() {
    if (WideLetters()) {
        BookLetterBytes -= 2;
        BookLettersWide[BookLetterBytes / 2] = 0;
    } else {
        --BookLetterCount;
        BookLetters[BookLetterCount] = 0;
    }
}

// The page the list showed before a group was opened, of the phonebook or of the search results.
void AskPageAgain() { SendModuleCommand(BookSearchMode ? "br125\r\n" : "br025\r\n"); }

void LetterKey(int id) {
    if (BookState != BOOK_AVAILABLE && BookState != BOOK_SEARCH_EMPTY) {
        Beep();
        return;
    }
    const char16_t* set = KeySet(id);
    const int n = SetLength(set);
    // The run goes on only while there is a letter to step: the menu's second row may have cleared
    // the letters in between.
    if (TapKey == id && TapCount != 0 && GetTickCount() - TapTick < static_cast<DWORD>(TAP_RUN_MS) &&
        LetterCount() != 0) {
        // TapCount is the number of taps so far and so the index of the next character: the second
        // tap takes set[1], and the modulo leads back to set[0] after the last.
        ReplaceLast(set[TapCount % n]);
        ++TapCount;
    } else {
        TapCount = 1;
        // A sixth letter does not push out the oldest: the five are dropped and typing starts over
        // with this one.
        if (LetterCount() >= LETTERS_MAX) ClearBookLetters();
        Append(set[0]);
    }
    TapKey = id;
    TapTick = GetTickCount();
    // Hides the old rows while typing goes on, since DrawList skips them as long as this is set.
    BookRowsStale = 1;
    BookSelectedRow = 0;
    Beep();
}

// During a download the key stays silent; in the other states without a list it beeps and opens
// nothing.
void MenuKey() {
    if (BookState == BOOK_AVAILABLE) {
        BookMenuOpen = 1;
        BookMenuChoice = 0;
        BookConfirmOpen = 0;
        Beep();
    } else if (BookState != BOOK_DOWNLOADING) {
        Beep();
    }
    NoDeviceStep = 0;
}

void CallKeyOfBook() {
    Beep();
    if (BookState != BOOK_AVAILABLE || BookSelectedRow == 0) return;
    // The selection is kept as a button index, 16 to 20, with 0 for none, so 18 means entry 2.
    const int e = BookSelectedRow - 16;
    if (e < 0 || e >= static_cast<int>(BOOK_ENTRIES)) return;
    char command[2 + 40 + 2];
    command[0] = 'f';
    command[1] = 'd';
    // The 40 bytes of the field are sent as they are, not cut at the number's end, so the command
    // has a fixed 44 bytes.
    std::memcpy(command + 2, BookPage.Text1[e], 40);
    command[42] = '\r';
    command[43] = '\n';
    SendModuleBytes(command, sizeof command);
    std::memset(PhoneLink.Number, 0, BT_NUMBER_LEN);
    std::memcpy(PhoneLink.Number, BookPage.Text1[e], BT_NUMBER_LEN);
}

void DownloadKey() {
    Beep();
    BookFirstPageAsked = 0;
    SendModuleCommand("bc1\r\n");
    SendModuleCommand("bd\r\n");
    // Set without waiting for the module's answer, so the next paint shows the waiting screen and
    // letter keys just beep from now on.
    BookState = BOOK_DOWNLOADING;
    BookTotalHigh = BookTotalLow = 0;
    BookSubBits = 0;
    BookGroupBits = 0;
    std::memset(&BookPage, 0, sizeof(BookPage));
    BookMarquee = 0;
    BookSelectedRow = 0;
    BookRowsStale = 0;
    ClearBookLetters();
}

// Takes back one step a press, the innermost first: the open menu, then an opened group, then a
// number shown in place of a name, and last a typed letter.
void DeleteKey() {
    if (BookMenuOpen) {
        BookMenuOpen = 0;
        BookMarquee = 0;
        Beep();
        return;
    }
    if (BookSubList) {
        Beep();
        ClearBookPage();
        AskPageAgain();
        BookSelectedRow = 0;
        BookMarquee = 0;
        BookRowsStale = 0;
        NoDeviceStep = 0;
        return;
    }
    if (BookSubBits != 0) {
        // RowKey sets a single bit, so one row has to go back from number to name and the loop can
        // stop there.
        for (DWORD i = 0; i < BOOK_ENTRIES; ++i) {
            if (!(BookSubBits & (1u << i))) continue;
            Beep();
            BookSubBits = 0;
            std::memcpy(BookPage.Shown[i], BookPage.Text2[i], BOOK_TEXT_LEN);
            break;
        }
        BookSelectedRow = 0;
        BookMarquee = 0;
        BookRowsStale = 0;
        NoDeviceStep = 0;
        return;
    }
    if (LetterCount() == 0) {
        TapCount = 0;
        TapKey = 0;
        NoDeviceStep = 0;
        BookRowsStale = 0;
        Beep();
        return;
    }
    RemoveLast();
    // Ends the run, so the next tap of the same letter key appends and does not replace the letter
    // before it.
    TapCount = 0;
    if (LetterCount() == 0) {
        TapKey = 0;
        Beep();
        // With the last letter gone there is nothing to search for: search mode ends here and the
        // page is emptied.
        SendModuleCommand("bs\r\n");
        ClearBookPage();
        BookSearchMode = 0;
        BookMarquee = 0;
        NoDeviceStep = 0;
        BookSelectedRow = 0;
        BookRowsStale = 0;
        return;
    }
    // A nonzero TapKey tells the panel that a search is due, so the shortened name is sent after
    // the pause. No letter key has id 23, hence no run can continue from it.
    TapKey = 23;
    TapTick = GetTickCount();
    BookRowsStale = 1;
    BookSelectedRow = 0;
    Beep();
}

// Two zero bytes are a zero UTF-16 unit, so a name whose first unit has one zero byte, as Latin
// letters do, is not taken for empty.
bool ShownEmpty(int e) { return BookPage.Shown[e][0] == 0 && BookPage.Shown[e][1] == 0; }

// "bn", the group entry's UTF-16 name up to its zero unit (at most the field) and CR LF.
void OpenGroup(int e) {
    char opened[BOOK_TEXT_LEN];
    // Copied first, because BookPage is cleared below and the name is needed again after that.
    std::memcpy(opened, BookPage.Shown[e], BOOK_TEXT_LEN);
    BookPageNo = 0;
    BookPageDigit = 1;
    DWORD n = 0;
    while (n + 1 < BOOK_TEXT_LEN && (opened[n] != 0 || opened[n + 1] != 0)) n += 2;
    char command[2 + BOOK_TEXT_LEN + 2];
    command[0] = 'b';
    command[1] = 'n';
    std::memcpy(command + 2, opened, n);
    command[2 + n] = '\r';
    command[3 + n] = '\n';
    SendModuleBytes(command, n + 4);
    BookSubBits = 0;
    BookGroupBits = 0;
    std::memset(&BookPage, 0, sizeof(BookPage));
    std::memcpy(BookPage.Shown[0], opened, BOOK_TEXT_LEN);
    // Text2 needs the name as well: RowKey next copies Text2 over Shown in the rows other than e,
    // which would blank this heading if the group was opened from row 1 to 4.
    std::memcpy(BookPage.Text2[0], opened, BOOK_TEXT_LEN);
    BookSubList = 1;
    BookFill = 1;
}

void RowKey(int id) {
    if (BookMenuOpen) {
        // The menu has three rows, ids 26 to 28, which become choices 16 to 18; 18 closes the menu
        // and the other two ask for confirmation.
        if (id > 28) return;
        BookMenuChoice = id - 10;
        if (BookMenuChoice == 18) {
            BookMenuOpen = 0;
            BookMarquee = 0;
        } else {
            BookConfirmOpen = 1;
        }
        Beep();
        return;
    }
    if (ShownEmpty(id - 26)) {
        BookRowScroll = 0;
        return;
    }
    // The first tap on a row just selects it; a tap on the selected row goes on below to show its
    // number or open the group.
    if (BookSelectedRow != id - 10) {
        BookSelectedRow = id - 10;
        NoDeviceStep = 0;
        BookMarquee = 0;
        BookRowsStale = 0;
        BookRowScroll = 0;
        Beep();
        return;
    }
    Beep();
    const int e = BookSelectedRow - 16;
    const BYTE bit = static_cast<BYTE>(1u << e);
    if (!BookSubList) {
        if (!(BookGroupBits & bit)) {
            if (!(BookSubBits & bit)) {
                // Assigned, not or-ed in, so one number is shown at a time; the loop below puts
                // the names back in the other rows.
                BookSubBits = bit;
                std::memcpy(BookPage.Shown[e], BookPage.Text1[e], BOOK_TEXT_LEN);
            } else {
                std::memcpy(BookPage.Shown[e], BookPage.Text2[e], BOOK_TEXT_LEN);
                BookSubBits = 0;
            }
        } else {
            OpenGroup(e);
        }
        for (int k = 0; k < static_cast<int>(BOOK_ENTRIES); ++k)
            if (k != e) std::memcpy(BookPage.Shown[k], BookPage.Text2[k], BOOK_TEXT_LEN);
    } else if (e == 0) {
        // Row 0 of an opened group holds the group's name and leads back to the page before it.
        ClearBookPage();
        AskPageAgain();
    }
    // Zero in both BookMarquee and BookRowsStale makes RowTextures copy the page and build the row
    // textures again.
    BookMarquee = 0;
    NoDeviceStep = 0;
    BookRowsStale = 0;
    BookSelectedRow = id - 10;
    BookRowScroll = 0;
}

void Answer(int id) {
    if (id == 32) {
        BookMenuOpen = 0;
        BookConfirmOpen = 0;
        BookMenuChoice = 0;
        BookMarquee = 0;
        Beep();
        return;
    }
    if (BookMenuChoice == 16) {
        Beep();
        if (BookSelectedRow != 0) {
            // The entry is sent as a digit: 16 + 32 = 48 is '0' and 20 + 32 = 52 is '4'. With no
            // row selected nothing is sent, yet the menu still closes.
            const char command[6] = {'b', 'e', '1', static_cast<char>(BookSelectedRow + 32), '\r', '\n'};
            SendModuleBytes(command, sizeof command);
        }
    } else if (BookMenuChoice == 17) {
        Beep();
        SendModuleCommand("be0\r\n");
        ClearBookLetters();
    } else {
        return;
    }
    BookMenuChoice = 0;
    BookMenuOpen = 0;
    BookSelectedRow = 0;
    BookConfirmOpen = 0;
    BookMarquee = 0;
    NoDeviceStep = 0;
}

}  // namespace

// Clears both buffers and both counts, so it works whichever of them the loaded language uses.
void ClearBookLetters() {
    BookLetterCount = BookLetterBytes = 0;
    std::memset(BookLetters, 0, sizeof(BookLetters));
    std::memset(BookLettersWide, 0, sizeof(BookLettersWide));
}

bool BookLettersTyped() { return LetterCount() != 0; }

bool PhonebookKey(int id) {
    // False leaves the key to the caller; true means it was taken, even if the handler found
    // nothing to do.
    if (BtTab != 0 || BtMode != 6 || PhoneLink.CallState != CALL_NONE) return false;
    if (id >= 9 && id <= 19) {
        LetterKey(id);
        return true;
    }
    switch (id) {
        case 20: MenuKey(); return true;
        case 21: CallKeyOfBook(); return true;
        case 22: DownloadKey(); return true;
        case 23: DeleteKey(); return true;
        case 31:
        case 32:
            // While the overlay menu is open, ids 31 and 32 are its rows and not the question's
            // yes and no.
            if (OverlayOpen == 1) return false;
            Answer(id);
            return true;
    }
    if (id >= 26 && id <= 30) {
        RowKey(id);
        return true;
    }
    return false;
}
