// The phone tab's phonebook: five entries of the module's list, the letters typed for a name search
// (sent once typing pauses), the keyboard, the menu with its question, the waiting screen of a
// download, and the list's paging: a drag past 55 pixels asks the module for the next or previous
// five entries, and the rows slide out and the new ones in.
#include <cstdio>
#include <cstring>

#include "bt_link.h"
#include "lumavex/lumavex.h"
#include "main_state.h"

// Paints the phonebook in two stages: PhonebookTextures turns the Book state into text textures,
// then DrawPhonebook places them with the pictures. BookRowsCopy is the snapshot of the page that
// the rows are made from, so the old rows can still slide out after the page itself has been
// emptied. Delays are counted in paints through shared counters such as NoDeviceStep, which is why
// PanelBusy asks for further frames while something is pending. DrawList also moves the list, and
// with it BookPaging and ListScrollOffset, so painting changes state here.
char BookRowsCopy[BOOK_ENTRIES][BOOK_TEXT_LEN];
// Counts paints for the search mark's blinking; used in DrawSearchMark.
DWORD BookBlinkStep;

namespace {

constexpr int SLOT_PROMPT = 3;
// Holds the typed letters or, with the confirmation open, the question. DrawLettersBox therefore
// leaves the slot alone while the menu is open.
constexpr int SLOT_LETTERS = 4;
constexpr int SLOT_YES = 5;
constexpr int SLOT_NO = 6;
constexpr int SLOT_TOTAL = 16;
// Five slots, 17 to 21, one for a row; the open menu puts its three lines into the first of them.
constexpr int SLOT_ROW_FIRST = 17;
constexpr int SLOT_DOTS = 22;
constexpr int SLOT_KEY_LABEL = 24;
constexpr int TS_BOOK = 8;
constexpr int TS_BOOK_LOADING = 9;
constexpr DWORD LANG_BOOK = 38, LANG_LOADING = 31, LANG_EMPTY = 36, LANG_NOTHING_FOUND = 46, LANG_MENU_FIRST = 41,
                LANG_YES = 44, LANG_NO = 45, LANG_KEY_LABEL = 60;
constexpr BYTE BOOK_AVAILABLE = 1, BOOK_EMPTY = 2, BOOK_SEARCH_EMPTY = 3, BOOK_DOWNLOADING = 18;
// Longer than the one second in which a repeated tap still steps the same letter, so a run is over
// before its search is sent.
constexpr DWORD SEARCH_PAUSE_MS = 2501;
constexpr int PAGE_DRAG = 55;
constexpr int DRAG_DEAD = 20;
constexpr int ROW_TEXT_MAX = BOOK_TEXT_LEN / 2;
constexpr int MENU_FIRST_Y = 250, MENU_STEP = 55;

bool WideLetters() { return LoadedLanguage == 5 || LoadedLanguage == 6; }
// True while row r shows its number, which is stored as single bytes and not as UTF-16.
bool Narrow(int r) { return (BookSubBits & (1u << r)) != 0; }
// The longest text, in characters, that is shown without being cut or scrolled.
int RowLimit(int r) { return Narrow(r) ? 16 : 14; }

void Beep() { SendMcuWord(0x08, 0xFF); }

void Language(int slot, const SkinText& style, DWORD entry) {
    WCHAR text[SKIN_TEXT_MAX];
    LanguageEntryText(entry, text, SKIN_TEXT_MAX);
    MakeSlot(slot, style, text);
}

// A row's 60 bytes as characters: the module's code page for a narrow entry, else UTF-16 LE.
int RowText(const char* bytes, bool narrow, WCHAR* out) {
    if (narrow) return MByteToWChar(bytes, out, BOOK_TEXT_LEN);
    int n = 0;
    for (; n < ROW_TEXT_MAX; ++n) {
        // The casts to BYTE keep a byte of 0x80 or more from being sign-extended. The low byte
        // comes first: 0x10, 0x04 gives U+0410.
        const WCHAR c =
            static_cast<WCHAR>(static_cast<BYTE>(bytes[2 * n]) | (static_cast<BYTE>(bytes[2 * n + 1]) << 8));
        if (c == 0) break;
        out[n] = c;
    }
    out[n] = 0;
    return n;
}

// LANG37 + the phone's name + LANG38, and the download key's word.
void TitleAndKeyLabel() {
    WCHAR text[2 * SKIN_TEXT_MAX + BT_NAME_LEN + 1];
    LanguageEntryText(LANG_CONNECTED, text, SKIN_TEXT_MAX);
    DWORD len = 0;
    while (text[len] != 0) ++len;
    for (DWORD i = 0; i < BT_NAME_LEN && PhoneLink.Name[i] != 0; ++i)
        text[len++] = static_cast<BYTE>(PhoneLink.Name[i]);
    // Starts on the zero after the name, so the three parts join into one string that ends with
    // this entry's own zero.
    LanguageEntryText(LANG_BOOK, text + len, SKIN_TEXT_MAX);
    MakeSlot(SLOT_TITLE, g_S0Text[13], text);
    Language(SLOT_KEY_LABEL, g_S0Text[16], LANG_KEY_LABEL);
}

// Returns early with no letters and leaves the old texture in its slot, so the drawing side has to
// test BookLettersTyped as well.
void LettersTexture() {
    WCHAR text[11];
    if (WideLetters()) {
        if (BookLetterBytes == 0) return;
        const int n = BookLetterBytes / 2;
        for (int i = 0; i < n; ++i) text[i] = BookLettersWide[i];
        text[n] = 0;
    } else {
        if (BookLetterCount == 0) return;
        // Six zeroed bytes for at most five letters, so the copy stays zero-terminated.
        char bytes[6] = {0};
        std::memcpy(bytes, BookLetters, static_cast<std::size_t>(BookLetterCount));
        MByteToWChar(bytes, text, 5);
    }
    MakeSlot(SLOT_LETTERS, g_S0Text[2], text);
}

void TotalTexture() {
    char digits[8];
    // The total comes in two parts: high 1 and low 44 give 1 * 256 + 44 = 300.
    std::snprintf(digits, sizeof digits, "%d", BookTotalHigh * 256 + BookTotalLow);
    WCHAR text[8];
    int i = 0;
    for (; digits[i] != 0; ++i) text[i] = static_cast<BYTE>(digits[i]);
    text[i] = 0;
    MakeSlot(SLOT_TOTAL, g_S0Text[15], text);
}

// The typed letters go to the module as a name search once typing has paused.
void SendNameSearch() {
    if (!(PhoneLink.LinkState & LINK_CONNECTED) || PhoneLink.CallState != CALL_NONE || BtMode != 6) return;
    // TapKey is nonzero from a letter or delete press until the search has gone out, so a name is
    // sent once and not on each paint.
    if ((BookState != BOOK_AVAILABLE && BookState != BOOK_SEARCH_EMPTY) || TapKey == 0 || BookMenuOpen) return;
    if (!BookLettersTyped() || GetTickCount() - TapTick < SEARCH_PAUSE_MS) return;
    Beep();
    char command[2 + 10 + 2];
    DWORD n = 2;
    if (WideLetters()) {
        command[0] = 'b';
        command[1] = 'F';
        // UTF-16 goes out low byte first under "bF", two bytes a letter and five letters at most,
        // which is what the ten bytes in the buffer are for. The other languages send single bytes
        // under "bf".
        for (int i = 0; i < 5 && i * 2 < BookLetterBytes && BookLettersWide[i] != 0; ++i) {
            command[n++] = static_cast<char>(BookLettersWide[i] & 0xFF);
            command[n++] = static_cast<char>(BookLettersWide[i] >> 8);
        }
    } else {
        command[0] = 'b';
        command[1] = 'f';
        for (int i = 0; i < BookLetterCount && i < 5 && BookLetters[i] != 0; ++i) command[n++] = BookLetters[i];
    }
    command[n++] = '\r';
    command[n++] = '\n';
    SendModuleBytes(command, n);
    TapCount = 0;
    BookSelectedRow = 0;
    // Marks the search as sent. BookRowsStale stays set, and RowTextures begins its countdown now
    // that TapKey is 0.
    TapKey = 0;
    BookMarquee = 0;
}

void PromptTexture() {
    // BookPromptShown takes the number of the state last handled: 1 with a list, 2 or 3 once that
    // state's prompt exists. Leaving and re-entering a state by way of a list thus makes the
    // prompt anew.
    if (BookState == BOOK_AVAILABLE) BookPromptShown = 1;
    if (!((BookState == BOOK_EMPTY && BookPromptShown != 2) ||
          (BookState == BOOK_SEARCH_EMPTY && BookPromptShown != 3)))
        return;
    BookRowsStale = 0;
    // Waits for a multiple of three: from 0, two paints return here and the third makes the
    // prompt.
    if (++NoDeviceStep % 3 != 0) return;
    Language(SLOT_PROMPT, g_S0Text[2], BookState == BOOK_EMPTY ? LANG_EMPTY : LANG_NOTHING_FOUND);
    NoDeviceStep = 0;
    BookPromptShown = BookState;
}

// Row r's texture from its copied text: cut to the row's limit (the mark "..." shows the rest), two
// blanks in front of a narrow entry; with `whole`, as it is.
void RowTexture(int r, bool whole) {
    // The text is built from the third place on, so the two blanks of a narrow row can go in front
    // without moving it.
    WCHAR text[ROW_TEXT_MAX + BOOK_TEXT_LEN + 3];
    WCHAR* body = text + 2;
    int n = RowText(BookRowsCopy[r], Narrow(r), body);
    // Cuts to one below the limit: a name of 14 characters stays whole, one of 15 keeps 13.
    if (!whole && n > RowLimit(r)) body[n = RowLimit(r) - 1] = 0;
    const WCHAR* shown = body;
    if (!whole && Narrow(r) && n != 0) {
        text[0] = text[1] = u' ';
        shown = text;
    }
    MakeSlot(SLOT_ROW_FIRST + r, g_S0Text[16], shown);
}

void DotsTexture() {
    const WCHAR dots[] = {u'.', u'.', u'.', 0};
    MakeSlot(SLOT_DOTS, g_S0Text[2], dots);
}

void RowTextures() {
    if (BookMenuOpen) {
        for (int k = 0; k < 3; ++k) Language(SLOT_ROW_FIRST + k, g_S0Text[16], LANG_MENU_FIRST + static_cast<DWORD>(k));
        return;
    }
    // Once the search is sent, the rows stay hidden for a few paints: counting from 0, the fourth
    // clears the mark and goes straight on to build the rows below.
    if (TapKey == 0 && BookRowsStale == 1) {
        if ((NoDeviceStep++ & 3) == 3) BookRowsStale = NoDeviceStep = 0;
    }
    if (BookMarquee == 0 && BookRowsStale == 0) {
        std::memcpy(BookRowsCopy, BookPage.Shown, sizeof(BookRowsCopy));
        for (int r = 0; r < static_cast<int>(BOOK_ENTRIES); ++r) RowTexture(r, false);
        DotsTexture();
        // The rows are built in two paints before BookMarquee = 1 declares them ready, so a page
        // still being filled at the first is copied once more.
        if (NoDeviceStep++ % 2 == 1) {
            NoDeviceStep = 0;
            BookMarquee = 1;
            BookRowsStale = 0;
        }
    }
    // A page that has changed since the copy is rebuilt on the next paint, but not while the list
    // is sliding: the old rows must stay visible until they have left.
    if (ListScrollOffset == 0 && BookMarquee == 1 &&
        std::memcmp(BookRowsCopy, BookPage.Shown, sizeof(BookRowsCopy)) != 0)
        BookMarquee = BookRowsStale = 0;
}

void QuestionTextures() {
    WCHAR text[SKIN_TEXT_MAX + 3];
    // Choices 16 and 17 give entries 41 and 42, the same words as the menu's first two lines, with
    // " ?" added.
    LanguageEntryText(25 + static_cast<DWORD>(BookMenuChoice), text, SKIN_TEXT_MAX);
    DWORD n = 0;
    while (text[n] != 0) ++n;
    text[n++] = u' ';
    text[n++] = u'?';
    text[n] = 0;
    MakeSlot(SLOT_LETTERS, g_S0Text[16], text);
    Language(SLOT_YES, g_S0Text[16], LANG_YES);
    Language(SLOT_NO, g_S0Text[16], LANG_NO);
}

// Gives the six separately named fields an index; i must be 0 to 5, as it is not checked.
const WCHAR* FlashName(const SkinFlash& f, int i) {
    const WCHAR* n[6] = {f.Name0, f.Name1, f.Name2, f.Name3, f.Name4, f.Name5};
    return n[i];
}

void DrawKeyboard(WORD* buffer, bool firstPaint) {
    // Picks one of three picture sets: 0 Latin, 1 Russian, 2 Hebrew. The keys' places come from
    // g_S2Button1 in all three.
    const int set = LoadedLanguage == 5 ? 1 : LoadedLanguage == 6 ? 2 : 0;
    for (int k = 0; k < 15; ++k) {
        const SkinIcon& place = g_S2Button1[k];
        const WCHAR* own = set == 1 ? g_S2Icon[6 + k].Name : set == 2 ? g_S2Icon[21 + k].Name : place.Name;
        // A set's 15 pressed pictures lie in three flash records, six names in the first two and
        // three in the last. Id 19 is k = 10, so name 4 of the second record.
        const WCHAR* pressed = k < 6    ? FlashName(g_S2Flash[3 * set], k)
                               : k < 12 ? FlashName(g_S2Flash[3 * set + 1], k - 6)
                                        : FlashName(g_S2Flash[3 * set + 2], k - 12);
        DrawImageAt(buffer, !firstPaint && HighlightId == k + 9 ? pressed : own, place.x, place.y);
    }
    // Button 13 is id 22, the download key, and gets its word on top of the picture.
    const SkinIcon& label = g_S2Button1[13];
    DrawSlot(buffer, RECT{label.x, label.y, label.x + label.width, label.y + label.height}, 1, SLOT_KEY_LABEL);
}

// For rows that do not slide: the five stay at y 250, 305, 360, 415 and 470 whatever the scroll
// offset is.
void DrawFixedRowBackgrounds(WORD* buffer) {
    const SkinIcon& row = g_S2Icon[1];
    for (int k = 0; k < 5; ++k) DrawImageAt(buffer, row.Name, row.x, MENU_FIRST_Y + MENU_STEP * k);
}

void DrawSearchMark(WORD* buffer) {
    const SkinIcon& mark = g_S2Button1[15];
    const bool letters = BookLettersTyped();
    bool shown = false;
    if (BookRowsStale && BookState == BOOK_AVAILABLE) {
        if (letters) {
            // Shows the mark on every second paint while the rows are hidden for a search.
            if (BookBlinkStep++ % 2 == 1) {
                shown = true;
                BookBlinkStep = 0;
            }
        } else {
            BookRowsStale = BookMarquee = 0;
            NoDeviceStep = 0;
        }
    } else if (BookRowsStale && BookState == BOOK_SEARCH_EMPTY) {
        const DWORD old = BookBlinkStep++;
        // Blinks until the counter reaches a multiple of 8, then clears BookRowsStale, which lets
        // DrawPrompt show that nothing was found.
        if (BookBlinkStep % 8 == 0)
            BookRowsStale = BookBlinkStep = 0;
        else
            shown = letters && old % 2 == 1;
    } else if (!BookRowsStale) {
        shown = letters;
    }
    if (shown) DrawIcon(buffer, mark);
}

// The five entries of the page before the list's rows are drawn: a previous or next page is asked
// for once the drag passes 55 pixels.
void Drag() {
    int o = g_ptTouch.y - g_ptTouchDown.y;
    // A movement of up to 19 pixels either way counts as a tap.
    if (o > -DRAG_DEAD && o < DRAG_DEAD) o = 0;
    ListScrollOffset = o;
    // With a page already asked for, the list just follows the finger, so one drag asks for one
    // page.
    if (BookPaging != 0) return;
    // Dragging down asks for the previous page and is refused on the first one; dragging up needs
    // a later page and BookPageDigit at 0.
    if (o > PAGE_DRAG && BookPageNo > 1) {
        BookPaging = 1;
    } else if (o < -PAGE_DRAG && BookPageNo < BookPageCount && BookPageDigit == 0) {
        BookPaging = 2;
    } else {
        // Without a page to go to the list stays in place; a drag beyond the limit gets a beep and
        // nothing more.
        if (o > PAGE_DRAG || o < -PAGE_DRAG) Beep();
        ListScrollOffset = 0;
        return;
    }
    Beep();
    // Names go back over the shown numbers first, because Narrow reads BookSubBits, which is
    // cleared right after.
    for (int r = 0; r < static_cast<int>(BOOK_ENTRIES); ++r)
        if (Narrow(r)) std::memcpy(BookPage.Shown[r], BookPage.Text2[r], BOOK_TEXT_LEN);
    BookSubBits = BookGroupBits = 0;
    ClearBookPage();
    // The first digit is 1 for search results and 0 for the whole book; the second is 0 for the
    // previous page, 1 for the next and, in AskPageAgain, 2 for the same one.
    if (BookPaging == 1)
        SendModuleCommand(BookSearchMode ? "br105\r\n" : "br005\r\n");
    else
        SendModuleCommand(BookSearchMode ? "br115\r\n" : "br015\r\n");
}

// Runs when the old rows have left the screen: clearing BookMarquee lets RowTextures copy the new
// page before it slides in.
void PageEdgeReached() {
    BookMarquee = 0;
    BookSelectedRow = 0;
    NoDeviceStep = 0;
}

// One step of the rows' way back, or out and in again, after the pen is lifted.
void Release() {
    BookDragActive = 0;
    const int H = LUMAVEX_HEIGHT;
    int o = ListScrollOffset;
    if (o > 0 && o < PAGE_DRAG) {
        // Shrinks the offset by a step a paint: 54 gives 11.6, cut to 11, and then 4.4 - 10 is
        // below zero and becomes 0. If a page was asked for and the finger came back, the list
        // snaps to 0.
        o = BookPaging == 0 ? static_cast<int>(0.4 * o - 10) : 0;
        if (o < 0) o = 0;
    } else if (o >= -PAGE_DRAG && o < 0 && BookPaging != 1) {
        o = BookPaging == 0 ? static_cast<int>(0.4 * o + 10) : 0;
        if (o > 0) o = 0;
    } else if (BookPaging == 1 && (o >= PAGE_DRAG || o <= 0)) {
        if (o > 0) {
            // On the way out the offset grows, 60 to 106 to 179, until it reaches the screen
            // height; then it jumps to the opposite edge and the new page comes in from there.
            o = static_cast<int>(1.6 * o + 10);
            if (o >= H) {
                o = -H;
                PageEdgeReached();
            }
        } else if (o < 0) {
            // On the way in the distance shrinks: -100 gives -30, then -2, then 8.8, 9 being past
            // the goal, so it is held at 0.
            o = static_cast<int>(0.4 * o + 10);
            if (o > 0) o = 0;
        }
        // Paging ends when the list is at rest, and from then on Drag can ask for another page.
        if (o == 0) BookPaging = 0;
    } else if (BookPaging == 2 && (o < -PAGE_DRAG || o >= 0)) {
        if (o < 0) {
            // The same path mirrored for the next page: out at the top, from -60 to -106 and on,
            // then in from the bottom.
            o = static_cast<int>(1.6 * o - 10);
            if (-o > H) {
                o = H;
                PageEdgeReached();
            }
        } else if (o > 0) {
            o = static_cast<int>(0.4 * o - 10);
            if (o < 0) o = 0;
        }
        if (o == 0) BookPaging = 0;
    } else if (BookPaging == 0 && (o >= PAGE_DRAG || o < -PAGE_DRAG)) {
        o = static_cast<int>(o > 0 ? 0.4 * o - 10 : 0.4 * o + 10);
    }
    ListScrollOffset = o;
}

// Draws from BookRowsCopy, the same source as the row textures, with o as the list's current shift
// in pixels.
void DrawRows(WORD* buffer, int o) {
    const SkinIcon& first = g_S2Button1[16];
    for (int r = 0; r < static_cast<int>(BOOK_ENTRIES); ++r) {
        WCHAR text[ROW_TEXT_MAX + 1];
        const int n = RowText(BookRowsCopy[r], Narrow(r), text);
        const bool selected = BookSelectedRow == r + 16;
        if (n == 0) {
            // A row without text cannot stay selected, for instance after a page with fewer
            // entries has come.
            if (selected) BookSelectedRow = 0;
            continue;
        }
        const int limit = RowLimit(r);
        if (n > limit && selected) {
            ++BookRowTick;
            if (BookRowScroll == 0) {
                // A long selected text waits until the tick reaches a multiple of 12, then moves
                // on by one character at multiples of 6. Past its end it starts again from the
                // beginning.
                if (BookRowTick % 12 == 0) BookRowScroll = 1;
            } else if (BookRowTick % 6 == 0 && ++BookRowScroll > n) {
                BookRowScroll = 0;
            }
            WCHAR part[ROW_TEXT_MAX + 3];
            int k = 0;
            if (Narrow(r)) part[k++] = u' ', part[k++] = u' ';
            const int take = Narrow(r) ? 16 : 15;
            for (int i = BookRowScroll; i < n && i < BookRowScroll + take; ++i) part[k++] = text[i];
            part[k] = 0;
            MakeSlot(SLOT_ROW_FIRST + r, g_S0Text[16], part);
            // Keeps the paints coming, as the scrolling text advances by paints and not by time.
            RedrawRequest = 1;
        }
        const int t = first.y + r * first.height + o + 7;
        DrawSlot(buffer, RECT{first.x, t, first.x + 210, t + first.height}, 0, SLOT_ROW_FIRST + r);
        // The three dots mark a cut text; the selected row scrolls through its whole text and
        // needs none.
        if (n > limit && !selected)
            DrawSlot(buffer, RECT{first.x + 205, t + 5, first.x + 245, t + first.height + 5}, 0, SLOT_DOTS);
        if (BookGroupBits & (1u << r)) {
            const SkinIcon& b = g_S2Button1[16 + r];
            DrawImageAt(buffer, g_S2Icon[2].Name, b.x + 240, b.y + o + 15);
        }
    }
}

void DrawList(WORD* buffer) {
    const SkinIcon& first = g_S2Button1[16];
    // The area above the rows is put back after them, so rows sliding up leave no trace there.
    const RECT above{first.x, 0, first.width, first.y};
    // Has to be taken before the rows are drawn and put back after them.
    DD_SaveBackupImg(buffer, &above, 0);
    // A pen that is down without an active drag does neither, so the offset stays as it is.
    if (BookDragActive && PenDown)
        Drag();
    else if (!PenDown)
        Release();
    const int o = ListScrollOffset;
    const int H = LUMAVEX_HEIGHT;
    if (BookSelectedRow != 0) {
        const SkinIcon& s = g_S2Button1[BookSelectedRow];
        DrawImageAt(buffer, s.Name, s.x, s.y + o);
    }
    const SkinIcon& row = g_S2Icon[1];
    for (int k = 0; k < 5; ++k) DrawImageAt(buffer, row.Name, row.x, row.y + o + MENU_STEP * k);
    if (o < 0) {
        // The picture stays the same on both sides of the jump at the edge, and the 2 * H keeps it
        // in place: for the next page, o = -H gives e.y - H, and o = H gives e.y + H - 2 * H, the
        // same again.
        const SkinIcon& e = BookPaging == 2 ? g_S2Icon[4] : g_S2Icon[5];
        DrawImageAt(buffer, e.Name, e.x, e.y + o + (BookPaging == 2 ? 0 : 2 * H));
    } else if (o > 0) {
        const SkinIcon& e = BookPaging == 1 ? g_S2Icon[5] : g_S2Icon[4];
        DrawImageAt(buffer, e.Name, e.x, e.y + o - (BookPaging == 1 ? 0 : 2 * H));
    }
    if (!BookRowsStale) DrawRows(buffer, o);
    // Cleared on release so that a later press does not continue this drag.
    if (!PenDown) BookDragActive = 0;
    DD_DrawBackupImg(buffer, 0);
    // A nonzero offset means the slide is not over, and Release takes one step a paint.
    if (ListScrollOffset != 0) RedrawRequest = 1;
}

void DrawMenu(WORD* buffer) {
    DrawFixedRowBackgrounds(buffer);
    if (BookMenuChoice != 0) {
        // The choice, 16 to 18, is also the index of that row's highlight picture.
        const SkinIcon& c = g_S2Button1[BookMenuChoice];
        DrawImageAt(buffer, c.Name, c.x, c.y + ListScrollOffset);
    }
    for (int k = 0; k < 3; ++k) {
        const SkinIcon& b = g_S2Button1[16 + k];
        DrawSlot(buffer, RECT{b.x, b.y + 10, b.x + 200, b.y + 65}, 0, SLOT_ROW_FIRST + k);
    }
    if (!BookConfirmOpen) return;
    const SkinIcon& panel = g_S0Icon[8];
    DrawIcon(buffer, panel);
    const SkinIcon& yes = g_S2Button1[21];
    const SkinIcon& no = g_S2Button1[22];
    // Buttons 21 and 22 are ids 31 and 32; both use the same picture while pressed.
    DrawImageAt(buffer, HighlightId == 31 ? g_S2Icon[3].Name : yes.Name, yes.x, yes.y);
    DrawImageAt(buffer, HighlightId == 32 ? g_S2Icon[3].Name : no.Name, no.x, no.y);
    DrawSlot(buffer, RECT{panel.x, panel.y, panel.x + 386, panel.y + 220}, 1, SLOT_LETTERS);
    DrawSlot(buffer, RECT{yes.x, yes.y, yes.x + 176, yes.y + 56}, 1, SLOT_YES);
    DrawSlot(buffer, RECT{no.x, no.y, no.x + 176, no.y + 56}, 1, SLOT_NO);
}

void DrawLoading(WORD* buffer) {
    // Moves the panel, its animation and both texts by the same amount; the text rectangles below
    // repeat these numbers and must change with them.
    constexpr int DX = -130, DY = 90;
    const SkinIcon& panel = g_S0Icon[21];
    DrawImageAt(buffer, panel.Name, panel.x + DX, panel.y + DY);
    // Sixteen frames, 0 to 15, run through flash records 4 to 6 with six names a record: frame 15
    // is record 6, name 3.
    const SkinFlash& f = g_S0Flash[4 + AnimFrame / 6];
    DrawImageAt(buffer, FlashName(f, AnimFrame % 6), f.x + DX, f.y + DY);
    AnimFrame = AnimFrame >= 15 ? 0 : AnimFrame + 1;
    const SkinText& t = g_S0Text[14];
    const int h = static_cast<int>(1.4 * t.FontSize + 8);
    DrawSlot(buffer, RECT{t.x - 130, t.y + 90, t.x + 74, t.y + 90 + h}, 1, SLOT_STATUS);
    DrawSlot(buffer, RECT{t.x - 130, t.y + 120, t.x + 74, t.y + 120 + h}, 1, SLOT_TOTAL);
    RedrawRequest = 1;
}

// Draws one picture, the pressed key's or else the idle one; a key's place is at its id minus one,
// so id 6 uses b[5].
void DrawBottomKey(WORD* buffer) {
    const SkinIcon* b = g_S0Button1;
    if (HighlightId == 6)
        DrawImageAt(buffer, g_S0Icon[22].Name, b[5].x, b[5].y);
    else if (HighlightId == 5)
        DrawImageAt(buffer, g_S0Flash[11].Name1, b[4].x, b[4].y);
    else if (HighlightId == 8)
        DrawIcon(buffer, b[7]);
    else
        DrawImageAt(buffer, g_S0Flash[11].Name3, b[6].x, b[6].y);
}

void DrawLettersBox(WORD* buffer) {
    const SkinIcon& box = g_S2Icon[0];
    DrawIcon(buffer, box);
    if (BookLettersTyped() && !BookMenuOpen)
        DrawSlot(buffer, RECT{box.x + 68, box.y, box.x + 468, box.y + 70}, LoadedLanguage == 6 ? 2 : 1, SLOT_LETTERS);
}

void DrawPrompt(WORD* buffer) {
    // Waits until the prompt's texture has been made for this very state; after a search the
    // mark's blinking must have ended too.
    const bool shown = (BookState == BOOK_EMPTY && BookPromptShown == 2) ||
                       (BookState == BOOK_SEARCH_EMPTY && BookPromptShown == 3 && !BookRowsStale);
    if (!shown) return;
    const SkinIcon& first = g_S2Button1[16];
    const int top = first.y + 118;
    DrawSlot(buffer, RECT{first.x, top, first.x + 280, static_cast<int>(top + 1.4 * g_S0Text[2].FontSize + 8)}, 1,
             SLOT_PROMPT);
}

// Frames the panel needs without a cause from outside: the letters' search after the pause, the
// rows made again over a few paints, a prompt that is due.
bool PanelBusy() {
    // The search is sent from a paint, so frames must go on through the typing pause or it would
    // not go out.
    if (TapKey != 0 && BookLettersTyped() && !BookMenuOpen) return true;
    if (BookState == BOOK_AVAILABLE && !BookMenuOpen && (BookRowsStale || BookMarquee == 0)) return true;
    if (BookState == BOOK_SEARCH_EMPTY && BookRowsStale) return true;  // the mark's blink that ends it
    // PromptTexture counts paints before it makes the prompt, so these frames let it get there.
    return (BookState == BOOK_EMPTY && BookPromptShown != 2) ||
           (BookState == BOOK_SEARCH_EMPTY && BookPromptShown != 3);
}

}  // namespace

void PhonebookTextures(bool firstPaint) {
    // Comes first because it clears TapKey, which RowTextures reads further down in this same
    // paint.
    if (!firstPaint) SendNameSearch();
    if (BookState == BOOK_DOWNLOADING) {
        // The fixed texts are made once on entering a state, with TextState as the record of it;
        // the total below is made on each paint, since it grows during the download.
        if (TextState != TS_BOOK_LOADING) {
            TitleAndKeyLabel();
            Language(SLOT_STATUS, g_S0Text[14], LANG_LOADING);
            TextState = TS_BOOK_LOADING;
        }
        TotalTexture();
    } else if (TextState != TS_BOOK) {
        TitleAndKeyLabel();
        TextState = TS_BOOK;
    }
    LettersTexture();
    // The first paint gets its texts at once, with rows uncut, and leaves the paint counters
    // alone; the ordinary paints after it then run their usual steps.
    if (firstPaint) {
        if (BookState == BOOK_EMPTY) Language(SLOT_PROMPT, g_S0Text[2], LANG_EMPTY);
        if (BookState == BOOK_AVAILABLE && !BookMenuOpen) {
            std::memcpy(BookRowsCopy, BookPage.Shown, sizeof(BookRowsCopy));
            for (int r = 0; r < static_cast<int>(BOOK_ENTRIES); ++r) RowTexture(r, true);
            DotsTexture();
        }
        return;
    }
    // Must follow LettersTexture, which writes to the same slot and would replace the question
    // with the typed letters.
    if (BookState == BOOK_AVAILABLE && BookMenuOpen && BookConfirmOpen) QuestionTextures();
    PromptTexture();
    if (BookState == BOOK_AVAILABLE) RowTextures();
}

void DrawPhonebook(WORD* buffer) {
    DrawBottomKey(buffer);
    DrawLettersBox(buffer);
    DrawPrompt(buffer);
    // An available list or menu draws its own row backgrounds, the list's shifted by the scroll
    // offset.
    if (BookState != BOOK_AVAILABLE) DrawFixedRowBackgrounds(buffer);
    DrawKeyboard(buffer, false);
    DrawSearchMark(buffer);
    if (BookState == BOOK_AVAILABLE && !BookMenuOpen)
        DrawList(buffer);
    else if (BookState == BOOK_AVAILABLE)
        DrawMenu(buffer);
    else if (BookState == BOOK_DOWNLOADING)
        DrawLoading(buffer);
    if (PanelBusy()) RedrawRequest = 1;
    // Last, so that a key just released has been painted as pressed before its highlight ends.
    EndHighlightIfReleased();
}

// Draws the fixed pictures alone, with no key pressed and no rows, letters or prompt; those follow
// with DrawPhonebook.
void DrawPhonebookFirstPaint(WORD* buffer) {
    const SkinIcon& key = g_S0Button1[6];
    if (!IsEmptyImageName(key.Name)) DrawIcon(buffer, key);
    DrawIcon(buffer, g_S2Icon[0]);
    DrawKeyboard(buffer, true);
    DrawFixedRowBackgrounds(buffer);
}
