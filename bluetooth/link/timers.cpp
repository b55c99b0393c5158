// The program's window timers: starting and stopping them, and what each does when it expires.
#include <cstring>

#include "bt_link.h"

namespace {

// Does the Bluetooth link's delayed and repeating work on window timers. BtStartTimer and
// BtStopTimer go through the g_pBtTimers sink, which at first points at the pair that finds the
// window by its title. An expiry enters at OnTimer, which passes the id to OnBtTimer; that runs
// one case under g_BtLock, and a redraw is then requested. Window timers repeat until killed, so a
// case that must act once stops its own id, while the call clock and the two call reports leave
// theirs running.
constexpr const WCHAR* BT_WINDOW_TITLE = u"Bluetooth";
// The dial pad's ids start at 9, so 22 is entry 22 - 9 = 13 of its key table, the '0'.
constexpr BYTE PRESSED_ZERO_KEY = 22;
constexpr UINT PAIR_FAILED_MS = 3000;
constexpr UINT CONNECT_AFTER_PAIRING_MS = 25000;
constexpr UINT ASK_PAIRED_AGAIN_MS = 500;
constexpr UINT RESUME_MUSIC_MS = 3000;

// Starting an id that is already running replaces it, so its period begins again. With no such
// window the request is dropped without notice to the caller.
void StartOnWindow(UINT id, UINT periodMs) {
    HWND wnd = FindWindowW(nullptr, BT_WINDOW_TITLE);
    if (wnd != nullptr) SetTimer(wnd, id, periodMs, nullptr);
}

void StopOnWindow(UINT id) {
    HWND wnd = FindWindowW(nullptr, BT_WINDOW_TITLE);
    if (wnd != nullptr) KillTimer(wnd, id);
}

constexpr BtTimerSink kWindowTimers = {StartOnWindow, StopOnWindow};

void GainPairedBit(BYTE* linkState) { *linkState = static_cast<BYTE>(*linkState | LINK_PAIRED_KNOWN); }

// "+" into the dial buffer by its rule: the oldest character goes when all 40 are used.
void AppendPlus() {
    // DialCount stops at 39, so it can't tell 39 characters from 40; a filled last slot is what
    // marks the buffer full. The 40th character goes into slot 39 and leaves the count at 39, and
    // the next one shifts the text left first.
    if (DialCount >= DIAL_DIGITS - 1 && DialBuffer[DIAL_DIGITS - 1] != 0) {
        std::memmove(DialBuffer, DialBuffer + 1, DIAL_DIGITS - 1);
        DialBuffer[DIAL_DIGITS - 1] = 0;
    }
    const BYTE at = DialCount < DIAL_DIGITS ? DialCount : DIAL_DIGITS - 1;
    DialBuffer[at] = '+';
    if (DialCount < DIAL_DIGITS - 1) ++DialCount;
}

// PageTouchDown starts this timer for the 0 key and DialPadKey stops it on release, so a hold
// types '+' where a tap types '0'.
void OnLongPress() {
    if (PressedButton != PRESSED_ZERO_KEY || (BtMode != 0 && BtMode != 7)) return;
    AppendPlus();
    SendMcuWord(MCU_GRP_COMMON, 0xFF);
    BtStopTimer(BT_TIMER_LONG_PRESS);
}

void OnFindConnected() {
    ConnectedIndex = 0;
    BtStopTimer(BT_TIMER_FIND_CONNECTED);
    if (PairedCount == 0) return;
    const char* address = BtTab == 0 ? PhoneLink.Address : MusicLink.Address;
    const DWORD n = PairedCount < BT_LIST_MAX ? PairedCount : BT_LIST_MAX;
    for (DWORD i = 0; i < n; ++i) {
        if (std::memcmp(PairedList[i].Address, address, BT_ADDRESS_LEN) != 0) continue;
        // The result is one-based: a match at entry 2 gives 3, and 0 stays when no address matches
        // or the list is empty.
        ConnectedIndex = static_cast<BYTE>(i + 1);
        return;
    }
}

void OnCallCleanup() {
    CallClockRunning = 0;
    PhoneLink.CallState = CALL_NONE;
    BtMode = 0;
    PhoneLink.CallMinutes = PhoneLink.CallSeconds = 0;
    CallActiveMark = 0;
    std::memset(PhoneLink.CallerName, 0, sizeof(PhoneLink.CallerName));
    CallerNameKnown = 0;
    if (BtStatus[BTS_ACTIVE_SOURCE] == SOURCE_BT_AUDIO) {
        PhoneLink.FocusTab = 2;
        BtTab = 1;
        IdleArmed = 0;
        if ((MusicLink.LinkState & LINK_CONNECTED) && MusicLink.PlayState == 0) {
            MusicLink.LinkState = LINK_CONNECTED;
            // Has to be 0 when the resume timer expires, since that case sends its command only
            // then.
            MusicPausedByUs = 0;
            BtStartTimer(BT_TIMER_RESUME_MUSIC, RESUME_MUSIC_MS);
        }
        StaticLayerSaved = 0;
        ListHighlightSlot = 0;
    }
    SendMcuWord(MCU_GRP_BT, BT_WORD_CALL_ENDED);
    BtStopTimer(BT_TIMER_CALL_CLEANUP);
    // EndCall repeats the end report every 300 ms and sets this cleanup for 2000 ms, so about six
    // reports go out before the repeat is stopped here.
    if (CallEndTimers) {
        CallEndTimers = 0;
        BtStopTimer(BT_TIMER_CALL_END_REPORT);
    }
}

void OnCallClock() {
    // Each expiry counts as one second: 00 : 59 becomes 01 : 00, and 59 : 59 wraps to 00 : 00.
    if (++PhoneLink.CallSeconds < 60) return;
    PhoneLink.CallSeconds = 0;
    if (++PhoneLink.CallMinutes >= 60) PhoneLink.CallMinutes = 0;
}

void OnBookPage() {
    // The first request while BookFirstPageAsked is 0 is br015; later expiries send br025, or
    // br125 in search mode.
    if (BookFirstPageAsked) {
        ClearBookPage();
        SendModuleCommand(BookSearchMode ? "br125\r\n" : "br025\r\n");
    } else {
        ClearBookPage();
        SendModuleCommand("br015\r\n");
        BookFirstPageAsked = 1;
    }
    BtStopTimer(BT_TIMER_BOOK_PAGE);
}

}  // namespace

const BtTimerSink* g_pBtTimers = &kWindowTimers;

void BtStartTimer(UINT id, UINT periodMs) { g_pBtTimers->Start(id, periodMs); }
void BtStopTimer(UINT id) { g_pBtTimers->Stop(id); }

void StopCallClockAndReport() {
    if (CallClockRunning) {
        CallClockRunning = 0;
        BtStopTimer(BT_TIMER_CALL_CLOCK);
    }
    if (CallReportTimer) {
        CallReportTimer = 0;
        BtStopTimer(BT_TIMER_CALL_REPORT);
    }
}

void OnTimer(WPARAM id, LPARAM) {
    OnBtTimer(static_cast<UINT>(id));
    // What the timer changed (the call clock among it) shows at the next pass.
    RedrawRequest = 1;
}

void OnBtTimer(UINT id) {
    BtStateGuard lock(g_BtLock);
    switch (id) {
        case BT_TIMER_LONG_PRESS: OnLongPress(); return;
        case BT_TIMER_PAIR_TIMEOUT:
            PhoneLink.SearchState = SEARCH_PAIR_FAILED;
            BtStopTimer(BT_TIMER_PAIR_TIMEOUT);
            BtStartTimer(BT_TIMER_PAIR_FAILED, PAIR_FAILED_MS);
            return;
        case BT_TIMER_PAIR_FAILED:
            PhoneLink.SearchState = SEARCH_IDLE;
            if (PairedCount != 0) GainPairedBit(&PhoneLink.LinkState);
            BtStopTimer(BT_TIMER_PAIR_FAILED);
            return;
        case BT_TIMER_CONNECT:
            PhoneLink.ConnectState = 0;
            ConnectTimerRunning = 0;
            if (PhoneLink.LinkState != LINK_CONNECTED) GainPairedBit(&PhoneLink.LinkState);
            BtStopTimer(BT_TIMER_CONNECT);
            BtStartTimer(BT_TIMER_ASK_PAIRED_AGAIN, ASK_PAIRED_AGAIN_MS);
            return;
        case BT_TIMER_FIND_CONNECTED: OnFindConnected(); return;
        case BT_TIMER_ASK_PAIRED:
            PhoneLink.ConnectState = 0;
            SendModuleCommand(AskPairedSide == 2 ? "qd2\r\n" : "qd1\r\n");
            AskPairedSide = 0;
            BtStopTimer(BT_TIMER_ASK_PAIRED);
            return;
        case BT_TIMER_START_CONNECT:
            PhoneLink.SearchState = SEARCH_IDLE;
            PhoneLink.ConnectState = 1;
            GainPairedBit(&PhoneLink.LinkState);
            BtStopTimer(BT_TIMER_START_CONNECT);
            // If nothing stops it, BT_TIMER_CONNECT expires after 25 s, ends the connecting state
            // and, 0.5 s later, may have the paired list asked for again.
            BtStartTimer(BT_TIMER_CONNECT, CONNECT_AFTER_PAIRING_MS);
            ConnectTimerRunning = 1;
            return;
        case BT_TIMER_CALL_CLEANUP: OnCallCleanup(); return;
        case BT_TIMER_CALL_CLOCK: OnCallClock(); return;
        case BT_TIMER_BOOK_PAGE: OnBookPage(); return;
        case BT_TIMER_RESUME_MUSIC:
            if (MusicLink.PlayState == 0 && BtStatus[BTS_ACTIVE_SOURCE] == SOURCE_BT_AUDIO && MusicPausedByUs == 0)
                SendModuleCommand("mp\r\n");
            BtStopTimer(BT_TIMER_RESUME_MUSIC);
            return;
        case BT_TIMER_CALL_REPORT: SendMcuWord(MCU_GRP_BT, BT_WORD_CALL_ACTIVE); return;
        case BT_TIMER_ASK_PAIRED_AGAIN:
            if (PairedCount == 0 && !(PhoneLink.LinkState & LINK_CONNECTED)) SendModuleCommand("qd1\r\n");
            BtStopTimer(BT_TIMER_ASK_PAIRED_AGAIN);
            return;
        case BT_TIMER_CALL_END_REPORT: SendMcuWord(MCU_GRP_BT, BT_WORD_CALL_ENDED); return;
        case BT_TIMER_AUTO_CONNECT:
            AutoConnectTimer = 0;
            PairingByUser = 0;
            BtStopTimer(BT_TIMER_AUTO_CONNECT);
            return;
        case BT_TIMER_MEDIA_LATCH:
            MediaKeyLatch = 0;
            BtStopTimer(BT_TIMER_MEDIA_LATCH);
            return;
        case BT_TIMER_SEARCH:
            PhoneLink.SearchState = SEARCH_IDLE;
            if (PairedCount != 0) GainPairedBit(BtTab == 0 ? &PhoneLink.LinkState : &MusicLink.LinkState);
            BtStopTimer(BT_TIMER_SEARCH);
            return;
        default: return;
    }
}
