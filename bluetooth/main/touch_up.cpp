// The main page's touch hooks and the pen-up's actions that move between tabs and modes: the title
// keys, the phone key of the music tab, the overlay menu and its rows, the bottom keys, and the
// music tab's player keys.
#include <cstring>

#include "bt_link.h"
#include "main_state.h"

namespace {

constexpr BYTE GRP_KEY = 0x08;
constexpr BYTE GRP_SOURCE = 0x34;
// Sent for a handled key that has no other word of its own; branches that send a source or key
// word mostly leave it out.
constexpr BYTE KEY_BEEP = 0xFF;
constexpr BYTE KEY_REFUSED = 0xFE;
constexpr DWORD BTS_VOLUME = 9;

// The first byte is the group, the second the code within that group.
void Word(BYTE a, BYTE b) { SendMcuWord(a, b); }

// BtTab and FocusTab number the tabs differently: phone is 0 and 1, music is 1 and 2, so the pair
// has to change together. BtMode is left alone, so callers that need another mode set it
// themselves.
void PhoneTabEntry() {
    BtTab = 0;
    PhoneLink.FocusTab = 1;
    TextState = 0;
    StaticLayerSaved = 0;
}

void MusicTabEntry() {
    BtTab = 1;
    PhoneLink.FocusTab = 2;
    IdleArmed = 0;
    StaticLayerSaved = 0;
}

void ListReset() {
    ListTopRow = 0;
    ListHighlightSlot = 0;
    BookMenuOpen = 0;
    BookRowsStale = 0;
}

// The count and the rows are emptied before the request goes out, so rows of the other tab's list
// can't stand beside the new answer. The flag picks the side: qd2 for music, qd1 for phone.
void AskPairedList(bool music) {
    PairedCount = 0;
    PairedFill = 0;
    std::memset(PairedList, 0, sizeof(PairedList));
    SendModuleCommand(music ? "qd2\r\n" : "qd1\r\n");
}

// The flag works as a latch: while it is 1, another call neither sets it again nor restarts the
// 3000 ms timer, so repeated key presses don't keep pushing the timer's end back.
void RequestMusicSource() {
    if (MusicSourceRequested == 0) {
        MusicSourceRequested = 1;
        BtStartTimer(BT_TIMER_RESUME_MUSIC, 3000);
    }
}

void OpenFavourites() {
    BtMode = 5;
    FavouriteKeypadOpen = FavouritesPrepared = 0;
    BookMenuOpen = BookRowsStale = 0;
    StaticLayerSaved = 0;
    ListTopRow = 0;
    ListVelocity = ListScrollOffset = 0;
    LoadFavourites();
}

void OpenDialPad() {
    BtMode = 7;
    ListTopRow = 0;
    BookMenuOpen = BookRowsStale = 0;
    StaticLayerSaved = 0;
    BookMarquee = 0;
    // The digits are wiped only when there are any, so the pad opens empty either way.
    if (DialCount != 0) {
        std::memset(DialBuffer, 0, sizeof(DialBuffer));
        DialCount = 0;
    }
}

// With phoneTab true this also makes the phone tab current and sets its link to 1. The music tab's
// caller passes false and does both itself afterwards through PhoneTabEntry, which resets
// TextState too.
void OpenPhonebook(bool phoneTab) {
    SendModuleCommand("bc1\r\n");
    SendModuleCommand("bs\r\n");
    ClearBookPage();
    BtMode = 6;
    ListTopRow = 0;
    BookSearchMode = 0;
    BookMenuOpen = BookConfirmOpen = 0;
    BookMenuChoice = BookSelectedRow = 0;
    BookRowsStale = 0;
    BookRowScroll = 0;
    BookDragActive = 0;
    BookMarquee = 0;
    BookPromptShown = BookPaging = BookRowTick = 0;
    NoDeviceStep = 0;
    // The offset is set only when pages remain and no page digit is pending: page 1 of 3 in state
    // 1 gives 50, while page 3 of 3 leaves the offset as it was.
    if (BookState == 1 && BookPageNo < BookPageCount && BookPageDigit == 0) ListScrollOffset = 50;
    BookLetterCount = BookLetterBytes = 0;
    std::memset(BookLetters, 0, sizeof(BookLetters));
    std::memset(BookLettersWide, 0, sizeof(BookLettersWide));
    if (phoneTab) {
        PhoneLink.LinkState = 1;
        StaticLayerSaved = 0;
        BtTab = 0;
        PhoneLink.FocusTab = 1;
    }
}

// What the overlay's two list rows leave behind them.
void CloseOverlayAfterRow() {
    std::memset(PairedNames, 0, sizeof(PairedNames));
    FavouriteKeypadOpen = FavouritesPrepared = 0;
    BookMenuOpen = 0;
    ListTopRow = 0;
    TextState = 0;
    NoDeviceStep = 0;
    BookMarquee = 0;
    BookPromptShown = 0;
    OverlayOpen = 0;
    // Only favourites (5) and the phonebook (6) are left for mode 0; an open dial pad (7) stays.
    if (BtMode == 5 || BtMode == 6) BtMode = 0;
}

// Both device lists are emptied together with their counts, but tab and mode are kept.
void HomeKey() {
    ListHighlightSlot = 0;
    BookMarquee = 0;
    Word(GRP_KEY, 0x02);
    std::memset(PairedList, 0, sizeof(PairedList));
    std::memset(SearchList, 0, sizeof(SearchList));
    ConnectedIndex = 0;
    StaticLayerSaved = 0;
    SearchCount = 0;
    PairedCount = 0;
    BookRowsStale = 0;
}

// Closes one layer per press, tested in the order overlay, book menu, favourites keypad, in-call
// keypad. Only when none of them is open does the key stop a search and leave the page.
void BackKey() {
    ListHighlightSlot = 0;
    BookSelectedRow = 0;
    BookMarquee = 0;
    BookRowsStale = 0;
    StaticLayerSaved = 0;
    if (OverlayOpen) {
        OverlayOpen = 0;
    } else if (BookMenuOpen) {
        BookMenuOpen = 0;
    } else if (FavouriteKeypadOpen) {
        FavouriteKeypadOpen = FavouritesPrepared = 0;
        FavouriteEditCount = 0;
        std::memset(FavouriteEdit, 0, sizeof(FavouriteEdit));
    } else if (InCallKeypadOpen) {
        InCallKeypadOpen = 0;
    } else {
        const BYTE search = PhoneLink.SearchState;
        if (search != SEARCH_IDLE && search != SEARCH_DONE) {
            SendModuleCommand("ps\r\n");
            // Bit 0x02 alone survives, so 3 becomes 2 and 1 becomes 0.
            PhoneLink.LinkState &= 0x02;
            PhoneLink.SearchState = SEARCH_IDLE;
            SearchRunning = 0;
            // Must run before MusicTabEntry below, since the list asked for is that of the tab the
            // search was stopped on.
            AskPairedList(BtTab == 1);
        }
        // With Bluetooth audio as the active source, Back lands on the music tab and answers with
        // a beep; with another source, code 0x01 goes to the MCU instead.
        if (BtStatus[BTS_ACTIVE_SOURCE] == SOURCE_BT_AUDIO) {
            MusicTabEntry();
            if (MusicLink.LinkState & 0x01)
                MusicLink.LinkState = 1;
            else
                AskPairedList(true);
            ListHighlightSlot = 0;
            Word(GRP_KEY, KEY_BEEP);
        } else {
            Word(GRP_KEY, 0x01);
        }
        // Both branches have already sent their word, so this return keeps the closing beep below
        // from following it.
        return;
    }
    Word(GRP_KEY, KEY_BEEP);
}

void BottomKey(int id) {
    if (InCallKeypadOpen || PhoneLink.CallState != CALL_NONE) return;  // the in-call keys are the call screen's
    if (id == 7 || id == 8) BookSelectedRow = 0;
    // Both link states are read once up front, so the branches below judge the state at the press
    // even after they write LinkState. Bit 0x01 decides whether a tab's own functions can open;
    // bit 0x02, set by overlay row 32, makes a 1 into a 3.
    const BYTE phone = PhoneLink.LinkState;
    const BYTE music = MusicLink.LinkState;
    const bool musicTab = BtTab == 1;
    switch (id) {
        case 5:
            // The phone link must be exactly 1 to leave for the music tab. With phone at 3 this
            // test and the next both fail, and the key only beeps and resets the list.
            if (!musicTab && phone == 1 && (music & 0x01)) {
                Word(GRP_SOURCE, 0x07);
                MusicTabEntry();
                ListReset();
                if (MusicLink.LinkState == 3) MusicLink.LinkState = 1;
                RequestMusicSource();
            } else if (!musicTab && phone == 1) {
                Word(GRP_SOURCE, 0x20);
                MusicTabEntry();
                ListReset();
                HighlightId = 0;
                AskPairedList(true);
            } else if (!musicTab || music == 1) {
                Word(GRP_KEY, KEY_BEEP);
                ListReset();
            } else if (phone & 0x01) {
                Word(GRP_SOURCE, 0x05);
                BtMode = 0;
                PhoneLink.LinkState = 1;
                PairedCount = 0;
                PairedFill = 0;
                std::memset(PairedList, 0, sizeof(PairedList));
                HighlightId = 0;
                PhoneTabEntry();
                ListReset();
            } else {
                BtMode = 0;
                AskPairedList(false);
                PhoneTabEntry();
                ListReset();
                Word(GRP_KEY, KEY_BEEP);
            }
            return;
        case 6:
            if (!musicTab) {
                OpenFavourites();
                Word(GRP_KEY, KEY_BEEP);
            } else {
                Word(GRP_SOURCE, 0x05);
                // Favourites open from the music tab only with the phone's bit 0x01 set; without
                // it the phone tab shows mode 0 and its paired list is asked for. The source word
                // goes out in both cases.
                if (phone & 0x01) {
                    OpenFavourites();
                    PhoneLink.LinkState = 1;
                } else {
                    BtMode = 0;
                    AskPairedList(false);
                }
                PhoneTabEntry();
            }
            return;
        case 7:
            if (!musicTab) {
                Word(GRP_KEY, KEY_BEEP);
                // The beep is sent even when the book stays shut: LinkState 1 opens it, 0 and 3
                // don't.
                if ((phone & 0x01) && !(phone & 0x02)) OpenPhonebook(true);
            } else {
                Word(GRP_SOURCE, 0x05);
                if (phone & 0x01) {
                    OpenPhonebook(false);
                    PhoneLink.LinkState = 1;
                } else {
                    BtMode = 0;
                    AskPairedList(false);
                }
                PhoneTabEntry();
            }
            return;
        case 8:
            if (!musicTab) {
                // On the phone tab this key has two uses. Phone at 1 opens the dial pad; otherwise
                // it moves to the music tab, so phone 3 with music 1 sends 0x07 and requests the
                // source, while phone 0 with music 0 sends 0x20 and asks for the music list.
                if ((phone & 0x01) && !(phone & 0x02)) {
                    OpenDialPad();
                    Word(GRP_KEY, KEY_BEEP);
                } else if (music & 0x01) {
                    Word(GRP_SOURCE, 0x07);
                    MusicLink.LinkState = 1;
                    RequestMusicSource();
                    MusicTabEntry();
                    ListHighlightSlot = 0;
                } else {
                    Word(GRP_SOURCE, 0x20);
                    AskPairedList(true);
                    std::memset(PairedNames, 0, sizeof(PairedNames));
                    MusicTabEntry();
                    ListHighlightSlot = 0;
                }
            } else if (music == 1) {
                Word(GRP_SOURCE, 0x05);
                if (phone & 0x01) {
                    OpenDialPad();
                    PhoneLink.LinkState = 1;
                } else {
                    BtMode = 0;
                    AskPairedList(false);
                }
                PhoneTabEntry();
            } else if (!(music & 0x01)) {
                Word(GRP_SOURCE, 0x20);
                MusicTabEntry();
                ListHighlightSlot = 0;
            } else if (music == 3) {
                // Music at 3 goes back to 1, dropping bit 0x02, and the tab stays the same.
                Word(GRP_SOURCE, 0x07);
                MusicLink.LinkState = 1;
                RequestMusicSource();
                MusicTabEntry();
                ListHighlightSlot = 0;
            }
            return;
    }
}

// The music tab's player keys.
bool PlayerKey(int id) {
    switch (id) {
        case 9: Word(GRP_KEY, 0x0D); return true;
        case 10: Word(GRP_KEY, 0x0C); return true;
        case 11: Word(GRP_KEY, 0x09); return true;
        case 12: Word(GRP_KEY, 0x0A); return true;
        case 13: Word(GRP_KEY, 0x13); return true;
        case 14:
            SendModuleCommand("mb\r\n");
            Word(GRP_KEY, KEY_BEEP);
            return true;
        case 15:
            // The flag outranks PlayState. While playing, the first press sends mu and sets it;
            // the second sends mp even if PlayState hasn't yet dropped to 0.
            if (MusicLink.PlayState == 0 || MusicPausedByUs == 1) {
                MusicPausedByUs = 0;
                SendModuleCommand("mp\r\n");
            } else {
                SendModuleCommand("mu\r\n");
                MusicPausedByUs = 1;
            }
            Word(GRP_KEY, KEY_BEEP);
            return true;
        case 16:
            SendModuleCommand("mf\r\n");
            Word(GRP_KEY, KEY_BEEP);
            return true;
        case 17:
            if (MusicLink.LinkState == 1) Word(GRP_KEY, 0x17);
            // Taken even when the link isn't 1 and nothing is sent, so the id doesn't reach
            // DeviceKey.
            return true;
    }
    return false;
}

// The tab's own handlers are asked first, in order, and the first to return true ends the search.
// During a call the player and device keys are skipped, while CallKey comes first on the phone
// tab. What is left over reaches the switch.
void RunAction(int id) {
    const bool call = PhoneLink.CallState != CALL_NONE;
    if (BtTab == 1 && !call && PlayerKey(id)) return;
    if (BtTab == 0 && (CallKey(id) || DialPadKey(id) || FavouriteKey(id) || PhonebookKey(id))) return;
    if (!call && DeviceKey(id)) return;
    switch (id) {
        case 1: HomeKey(); return;
        case 2: BackKey(); return;
        case 3:
            if (BtTab != 1) return;
            if (PhoneLink.LinkState & 0x01)
                PhoneLink.LinkState = 1;
            else
                AskPairedList(false);
            BtMode = 0;
            PhoneTabEntry();
            Word(GRP_KEY, KEY_BEEP);
            return;
        case 4:
            ListHighlightSlot = 0;
            OverlayOpen = OverlayOpen == 0 ? 1 : 0;
            Word(GRP_KEY, KEY_BEEP);
            IdleArmed = 0;
            StaticLayerSaved = 0;
            BookRowsStale = 0;
            return;
        case 5:
        case 6:
        case 7:
        case 8: BottomKey(id); return;
        case 31:
            if (OverlayOpen != 1) return;
            Word(GRP_KEY, KEY_BEEP);
            SendModuleCommand("pq\r\n");
            PhoneLink.SearchState = SEARCH_RUNNING;
            // The search timer is armed for 150000 ms, that is 150 seconds.
            BtStartTimer(BT_TIMER_SEARCH, 150000);
            if (BtTab == 1) ContextAfterSearch = 1;
            SearchRunning = 1;
            std::memset(PairedList, 0, sizeof(PairedList));
            std::memset(SearchList, 0, sizeof(SearchList));
            // Comes last because it closes the overlay that the check at the top of this case
            // relies on.
            CloseOverlayAfterRow();
            return;
        case 32:
            if (OverlayOpen != 1) return;
            Word(GRP_KEY, KEY_BEEP);
            // Adds bit 0x02 without touching bit 0x01, so a connected 1 becomes 3 and a 0 becomes
            // 2.
            if (BtTab == 1)
                MusicLink.LinkState |= 0x02;
            else
                PhoneLink.LinkState |= 0x02;
            AskPairedList(BtTab == 1);
            CloseOverlayAfterRow();
            return;
        case 48:
            Word(GRP_KEY, 0x12);
            OverlayOpen = 0;
            return;
    }
}

}  // namespace

// A key acts only when the pen leaves the same button it went down on.
void PageTouchUp() {
    const int released = FindButtonId(g_ptTouch, false);
    // The refusal covers a release on a different button or on none, and is sent only while bit
    // 0x80 of the volume status is set.
    if ((released != PressedButton || released == 0 || PressedButton == 0) && (BtStatus[BTS_VOLUME] & 0x80))
        Word(GRP_KEY, KEY_REFUSED);
    if (released != PressedButton) return;
    BtStopTimer(BT_TIMER_LONG_PRESS);
    // Outside the main UI mode the press is forgotten without running its action.
    if (UiMode != UI_MODE_MAIN) {
        PressedButton = 0;
        return;
    }
    if (PressedButton != 0) RunAction(PressedButton);
    PressedButton = 0;
}

// The hooks ask for a frame at once, so the pressed look and what the key changed show without
// waiting for the MCU's next record.
void OnTouchDown(WPARAM, POINT*) {
    BtStateGuard lock(g_BtLock);
    PageTouchDown();
    PenDown = 1;
    PenDownTick = GetTickCount();
    RedrawRequest = 1;
}

void OnTouchUp(WPARAM, POINT*) {
    // Held until the hook returns, so the action and the pen fields change as one step for others
    // taking this lock. PenDown is still 1 while the action runs.
    BtStateGuard lock(g_BtLock);
    PageTouchUp();
    PenDown = 0;
    PenUpTick = GetTickCount();
    RedrawRequest = 1;
}

void OnTouchMove(WPARAM, POINT*) { RedrawRequest = 1; }
