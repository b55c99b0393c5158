// The phonebook and call-list lines.
#include <cstring>

#include "bt_link.h"
#include "indications.h"

namespace {

constexpr DWORD BOOK_PAGE_REQUEST_MS = 500;
constexpr BYTE BOOK_AVAILABLE = 1;
constexpr BYTE BOOK_EMPTY = 2;
constexpr BYTE BOOK_SEARCH_EMPTY = 3;
constexpr BYTE BOOK_DOWNLOADING = 0x12;

// Pages of five: the module's count / 5 + 1, kept within the page counter's byte.
BYTE PageCountOf(DWORD entries) {
    // 12 entries give 12 / 5 + 1 = 3 pages. 1275 entries give 256, which would become 0 in a byte,
    // so 255 is returned.
    const DWORD pages = entries / 5 + 1;
    return static_cast<BYTE>(pages > 0xFF ? 0xFF : pages);
}

}  // namespace

void OnBD(const ModuleLineView& line) {
    BYTE status;
    DWORD number = 0;
    if (!LineDigit(line, 2, &status)) return;
    // The number is optional: without a valid one the old total stays and the status is still
    // handled. A total of 300 is stored as high 1 and low 44.
    if (LineNumber(line, 3, &number)) {
        const DWORD total = number > 0xFFFF ? 0xFFFF : number;
        BookTotalHigh = static_cast<BYTE>(total / 256);
        BookTotalLow = static_cast<BYTE>(total % 256);
    }
    if (status == 2) BookMarquee = 0;
    if (status == 1) BookState = BOOK_DOWNLOADING;
}

// Status 3, or status 0 without a count above zero, means an empty book. Status 0 with a count
// sets the pages and starts the timer for the page request; other digits change nothing.
void OnBS(const ModuleLineView& line) {
    BYTE status;
    if (!LineDigit(line, 2, &status)) return;
    if (status == 3) {
        BookState = BOOK_EMPTY;
        return;
    }
    if (status != 0) return;
    DWORD number = 0;
    if (!LineNumber(line, 3, &number) || number == 0) {
        BookState = BOOK_EMPTY;
        return;
    }
    BookState = BOOK_AVAILABLE;
    BookPageCount = PageCountOf(number);
    BtStartTimer(BT_TIMER_BOOK_PAGE, BOOK_PAGE_REQUEST_MS);
}

void OnBR(const ModuleLineView& line) {
    // BookFill indexes all the page arrays below, so this check bounds every write. A sub list
    // that has filled BOOK_ENTRIES drops further lines here.
    if (BookFill < 0 || BookFill >= static_cast<int>(BOOK_ENTRIES)) return;
    const int i = BookFill;
    if (BookSubList) {
        BookSubBits = static_cast<BYTE>(BookSubBits | (1u << i));
    } else if (line.At(2) == '1') {
        // Only the digit 1 marks a group entry; any other character marks none.
        BookGroupBits = static_cast<BYTE>(BookGroupBits | (1u << i));
    }
    const DWORD end = LineText(line, 5, BookPage.Text1[i], BOOK_TEXT_LEN, true);
    // Without a separator the first text ran to the CR: the second is then empty.
    char second[BOOK_TEXT_LEN];
    if (line.At(end) == LINE_SEPARATOR)
        LineText(line, end + 1, second, BOOK_TEXT_LEN, true);
    else
        std::memset(second, 0, sizeof(second));
    std::memcpy(BookPage.Text2[i], second, BOOK_TEXT_LEN);
    // A sub list shows the first text, the phonebook the second.
    if (BookSubList)
        std::memcpy(BookPage.Shown[i], BookPage.Text1[i], BOOK_TEXT_LEN);
    else
        std::memcpy(BookPage.Shown[i], second, BOOK_TEXT_LEN);
    BookFill = i + 1;
    // Phonebook pages wrap after five entries, so a sixth line overwrites entry 0. A sub list goes
    // on filling instead.
    if (BookFill > 4 && BookSubList == 0) BookFill = 0;
}

void OnBP(const ModuleLineView& line) {
    BYTE digit;
    DWORD number = 0;
    // Both fields are read before either is stored, so a malformed line leaves the old page
    // position whole.
    if (!LineDigit(line, 3, &digit) || !LineNumber(line, 4, &number)) return;
    BookPageDigit = digit;
    // The module's page number counts from 0: 4 is kept as 5.
    BookPageNo = static_cast<BYTE>(static_cast<BYTE>(number) + 1);
}

void OnBF(const ModuleLineView& line) {
    if (line.At(2) != '2') return;
    DWORD number = 0;
    if (!LineNumber(line, 3, &number) || number == 0) {
        BookState = BOOK_SEARCH_EMPTY;
        return;
    }
    // The old page is cleared before new entries are asked for.
    ClearBookPage();
    SendModuleCommand("br115\r\n");
    BookPageCount = PageCountOf(number);
    BookState = BOOK_AVAILABLE;
    BookSearchMode = 1;
}
