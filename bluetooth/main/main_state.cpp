// The main page's state and the small drawing pieces its painters share.
#include <cstring>

#include "bt_link.h"
#include "lumavex/lumavex.h"
#include "main_state.h"

// Keeps the values that painting and touch handling share between frames, with the helpers the tab
// painters build on. A text takes two steps: a caller fills a buffer, often through
// LanguageEntryText, and MakeSlot turns it into a texture under a slot number, which DrawSlot
// later puts on the frame. Images need no slot and go through DrawImageAt, which passes over empty
// names.
int ShownHour;
int ShownMinute;
// Both tabs' static layers store the link here, and a link that differs from it makes them drop
// the saved layer.
BYTE LastLinkState;
DWORD OverlayOpen;
int AnimFrame;
int BgFrameDivider;
DWORD IdleStartTick;
DWORD IdleExpired;
int NoDeviceStep;
int RingFrame;
char PairedNames[BT_LIST_MAX][BT_NAME_LEN];

int HighlightId;
DWORD PenDownTick;
DWORD PenUpTick;
DWORD ZeroKeyTick;
DWORD SwipeArmed;
DWORD ListDragActive;
int ListScrollOffset;
int ListVelocity;

DWORD InCallKeypadOpen;
int InCallDigitCount;
char InCallDigits[30];
DWORD FavouriteKeypadOpen;
int FavouriteEditCount;
char FavouriteEdit[FAVOURITE_LEN + 1];
DWORD FavouritesPrepared;
DWORD BookMenuOpen;
DWORD BookConfirmOpen;
int BookMenuChoice;
int BookSelectedRow;
DWORD BookRowsStale;
int BookRowScroll;
DWORD BookDragActive;
int BookLetterCount;
char BookLetters[5];
int BookLetterBytes;
WCHAR BookLettersWide[5];
int TapKey;
int TapCount;
DWORD BookPromptShown;
DWORD BookPaging;
DWORD BookRowTick;

// TextState, StaticLayerSaved and IdleArmed are not cleared here. FirstPaint zeroes the first two
// itself, and carries ListScrollOffset over the call because it is lost below.
void ResetMainPageState() {
    ShownHour = ShownMinute = 0;
    LastLinkState = 0;
    OverlayOpen = 0;
    AnimFrame = BgFrameDivider = 0;
    IdleStartTick = IdleExpired = 0;
    NoDeviceStep = RingFrame = 0;
    std::memset(PairedNames, 0, sizeof(PairedNames));
    std::memset(SearchNames, 0, sizeof(SearchNames));
    HighlightId = 0;
    PenDownTick = PenUpTick = ZeroKeyTick = 0;
    SwipeArmed = ListDragActive = 0;
    ListScrollOffset = ListVelocity = 0;
    InCallKeypadOpen = 0;
    InCallDigitCount = 0;
    std::memset(InCallDigits, 0, sizeof(InCallDigits));
    FavouriteKeypadOpen = 0;
    FavouriteEditCount = 0;
    std::memset(FavouriteEdit, 0, sizeof(FavouriteEdit));
    FavouritesPrepared = BookMenuOpen = BookConfirmOpen = 0;
    FavouriteEditSlot = 0;
    std::memset(FavouriteRows, 0, sizeof(FavouriteRows));
    BookMenuChoice = BookSelectedRow = 0;
    BookRowsStale = 0;
    BookRowScroll = 0;
    BookDragActive = 0;
    BookLetterCount = BookLetterBytes = 0;
    std::memset(BookLetters, 0, sizeof(BookLetters));
    std::memset(BookLettersWide, 0, sizeof(BookLettersWide));
    TapKey = TapCount = 0;
    BookPromptShown = BookPaging = BookRowTick = 0;
    TapTick = 0;
    BookBlinkStep = 0;
    std::memset(BookRowsCopy, 0, sizeof(BookRowsCopy));
    ResetListScroll();
}

void LanguageEntryText(DWORD n, WCHAR* out, DWORD outUnits) {
    if (outUnits == 0) return;
    // Set before the early returns, so a missing entry still leaves a valid empty string.
    out[0] = 0;
    if (n >= BT_TEXT_ENTRIES) return;
    const WCHAR* text = g_BtLangTexts[n].Text;
    if (text[0] == u'@' && text[1] == 0) return;
    DWORD i = 0;
    // One unit stays free for the closing zero: with outUnits 8, at most 7 characters are copied.
    for (; i + 1 < outUnits && i < SKIN_TEXT_MAX && text[i] != 0; ++i) out[i] = text[i] == u'_' ? u' ' : text[i];
    out[i] = 0;
}

void MakeSlot(int slot, const SkinText& style, const WCHAR* text) {
    // Released first, so an empty text also removes what the slot held before.
    DD_ReleaseTexture(slot);
    // Null stops here because CreateTextTexture would take the SkinText's own entry for it.
    if (text == nullptr || text[0] == 0) return;
    CreateTextTexture(&style, text, 1, slot);
}

void MakeConnectedTitle(int slot, const SkinText& style, const char* name, DWORD nameLen) {
    // Room for a prefix of at most SKIN_TEXT_MAX - 1 units, BT_NAME_LEN name bytes and the closing
    // zero, so nameLen must not exceed BT_NAME_LEN.
    WCHAR text[SKIN_TEXT_MAX + BT_NAME_LEN + 1];
    LanguageEntryText(LANG_CONNECTED, text, SKIN_TEXT_MAX);
    DWORD len = 0;
    while (text[len] != 0) ++len;
    // Module names are 8-bit text; each byte is shown as the character of the same code.
    for (DWORD i = 0; i < nameLen && name[i] != 0; ++i) text[len++] = static_cast<BYTE>(name[i]);
    text[len] = 0;
    MakeSlot(slot, style, text);
}

bool IsEmptyImageName(const WCHAR* name) { return name[0] == 0 || (name[0] == u'@' && name[1] == 0); }

void DrawImageAt(WORD* buffer, const WCHAR* name, int x, int y, int mode) {
    if (IsEmptyImageName(name)) return;
    DD_DrawUiObject(buffer, 0, name, x, y, mode);
}

void DrawIcon(WORD* buffer, const SkinIcon& icon) { DrawImageAt(buffer, icon.Name, icon.x, icon.y); }

RECT TitleRect(const SkinText& t) {
    const double top = t.y - 6;
    // The height follows the font and loses its fraction: y 26 and FontSize 32 give top 20 and
    // bottom 20 + 44.8 + 8, cut to 72.
    return RECT{t.x, t.y - 6, t.x + 300, static_cast<LONG>(top + 1.4 * t.FontSize + 8)};
}

RECT StatusRect(const SkinText& t) { return RECT{t.x, t.y, t.x + 204, static_cast<LONG>(t.y + 1.4 * t.FontSize + 8)}; }

void DrawSlot(WORD* buffer, const RECT& rect, int align, int slot) {
    RECT r = rect;
    DD_DrawTexture(buffer, &r, align, slot);
}

void DrawSoftKeys(WORD* buffer, BYTE link, bool searchDone) {
    const SkinIcon* b = g_S0Button1;
    if (PlainlyConnected(link) && !searchDone) {
        DrawIcon(buffer, b[4]);
        DrawIcon(buffer, b[5]);
        DrawImageAt(buffer, g_S0Flash[11].Name2, b[6].x, b[6].y);
        DrawImageAt(buffer, g_S0Flash[10].Name2, b[7].x, b[7].y);
    } else {
        DrawImageAt(buffer, g_S0Flash[10].Name0, b[4].x, b[4].y);
        DrawImageAt(buffer, g_S0Flash[11].Name0, b[7].x, b[7].y);
    }
}

void EndHighlightIfReleased() {
    // Call this after drawing the pressed look, or a short tap would never show. While the pen is
    // down the id stays, and PaintExit asks for another paint.
    if (PenDown == 0) HighlightId = 0;
}
