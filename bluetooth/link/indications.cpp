// Dispatch of the module's lines by their two letters, and the device, music, hands-free and call
// reports.
#include <cstring>

#include "bt_link.h"
#include "indications.h"

namespace {

constexpr DWORD ASK_PAIRED_AFTER_LOSS_MS = 100;
constexpr DWORD FIND_CONNECTED_MS = 300;
constexpr DWORD RESUME_MUSIC_MS = 3000;
constexpr DWORD CALL_TICK_MS = 1000;
constexpr DWORD CALL_END_REPORT_MS = 300;
constexpr DWORD CALL_CLEANUP_MS = 2000;
constexpr DWORD AUTO_CONNECT_MS = 10000;

// Reads the address from position 4 and the name from position 16. With PairingByUser at 0 the
// connect command goes out at once; otherwise only the auto-connect timer is started.
// AutoConnectTimer marks it as started, so a repeated report does not push the 10 seconds back.
void DeviceReport(const ModuleLineView& line, const char* connectCommand, char* address, char* name) {
    if (!LineHasAddress(line, 4)) return;
    if (PairingByUser == 0) {
        SendModuleCommand(connectCommand);
    } else if (AutoConnectTimer == 0) {
        AutoConnectTimer = 1;
        BtStartTimer(BT_TIMER_AUTO_CONNECT, AUTO_CONNECT_MS);
    }
    std::memcpy(address, line.Bytes + 4, BT_ADDRESS_LEN);
    // The name runs to the CR: a 0xFF byte is kept as text here, unlike in the number fields of
    // the call lines.
    LineText(line, 16, name, BT_NAME_LEN, false);
}

void OnDF(const ModuleLineView& line) { DeviceReport(line, "fc1\r\n", PhoneLink.Address, PhoneLink.Name); }

void OnDM(const ModuleLineView& line) {
    // DeviceReport makes the same check, but returns nothing. Without this one, a line with no
    // full address would still reset TextState below.
    if (!LineHasAddress(line, 4)) return;
    DeviceReport(line, "mc1\r\n", MusicLink.Address, MusicLink.Name);
    if (TextState == 21) TextState = 0;
}

void OnDE(const ModuleLineView&) { SendModuleCommand("qc\r\n"); }

void OnMS(const ModuleLineView& line) {
    BYTE d;
    if (!LineDigit(line, 2, &d)) return;
    MusicLink.PlayState = d;
    // A stop during a call starts no timer, and neither does one reported while the music link is
    // not connected.
    if (d == 0 && PhoneLink.CallState == CALL_NONE && (MusicLink.LinkState & LINK_CONNECTED))
        BtStartTimer(BT_TIMER_RESUME_MUSIC, RESUME_MUSIC_MS);
}

void MusicLinkUp() {
    BtRequest.Data[0] = 1;
    SendLinkStateRequest();
    SendMcuWord(MCU_GRP_BT, BT_WORD_MUSIC_UP);
}

void MusicLinkDown() {
    BtRequest.Data[0] = 0;
    SendLinkStateRequest();
    SendMcuWord(MCU_GRP_BT, BT_WORD_MUSIC_DOWN);
    // PairedCount is tested before ClearPairedList, which sets it to 0. With devices in the list
    // the link falls back to LINK_PAIRED_KNOWN and the list is asked for again; with none it goes
    // to 0.
    if (PairedCount == 0)
        MusicLink.LinkState = 0;
    else
        ClearPairedList(&MusicLink.LinkState, MusicLink.Address);
    IdleArmed = 0;
}

// Ends the wait for a connection only when the link that came up belongs to the open tab: OnFC
// passes 0, OnMC passes 1. On the other tab the timer keeps running. ConnectState sits in
// PhoneLink for both links.
void EndConnectGuard(BYTE tab) {
    if (ConnectTimerRunning == 0 || BtTab != tab) return;
    ConnectTimerRunning = 0;
    PhoneLink.ConnectState = 0;
    BtStopTimer(BT_TIMER_CONNECT);
}

void OnMC(const ModuleLineView& line) {
    BYTE d;
    if (!LineDigit(line, 2, &d)) return;
    if (d == 0) {
        MusicLinkDown();
        return;
    }
    MusicLinkUp();
    MusicPausedByUs = 0;
    PhoneLink.SearchState = SEARCH_IDLE;
    // Any digit but 0 arrives here and is stored whole; later tests pick out its LINK_CONNECTED
    // bit.
    MusicLink.LinkState = d;
    BtStartTimer(BT_TIMER_FIND_CONNECTED, FIND_CONNECTED_MS);
    EndConnectGuard(1);
    BtStartTimer(BT_TIMER_RESUME_MUSIC, RESUME_MUSIC_MS);
}

void PhoneLinkDown() {
    if (PairedCount == 0)
        PhoneLink.LinkState = 0;
    else
        ClearPairedList(&PhoneLink.LinkState, PhoneLink.Address);
}

void OnFC(const ModuleLineView& line) {
    BYTE d;
    // The digit 2 leaves the phone link and its request value untouched, as it does in OnSC.
    if (!LineDigit(line, 2, &d) || d == 2) return;
    if (d == 0) {
        // A link lost mid-call ends the call: its clock and its reports to the MCU stop with it.
        PhoneLink.CallState = CALL_NONE;
        StopCallClockAndReport();
        PhoneLinkDown();
        BookFirstPageAsked = 0;
        BtRequest.Value1 = 0;
        SendLinkStateRequest();
        return;
    }
    PhoneLink.LinkState = d;
    PhoneLink.SearchState = SEARCH_IDLE;
    EndConnectGuard(0);
    BtRequest.Value1 = 1;
    SendLinkStateRequest();
}

// A call line implies a phone link, so the link is marked connected even if no "FC" line came
// first. The assignment replaces all earlier bits of LinkState.
void CallOnPhoneTab() {
    PhoneLink.LinkState = LINK_CONNECTED;
    PhoneLink.FocusTab = 1;
    BtTab = 0;
}

void OnFA(const ModuleLineView&) {
    CallOnPhoneTab();
    SendMcuWord(MCU_GRP_BT, BT_WORD_CALL_ACTIVE);
    PhoneLink.CallState = CALL_ACTIVE;
    CallActiveMark = 1;
    // "FA" may come more than once in a call. The two flags keep a repeat from starting the timers
    // again, and OnFH clears them for the next call.
    if (CallClockRunning == 0) {
        CallClockRunning = 1;
        BtStartTimer(BT_TIMER_CALL_CLOCK, CALL_TICK_MS);
    }
    if (CallReportTimer == 0) {
        CallReportTimer = 1;
        BtStartTimer(BT_TIMER_CALL_REPORT, CALL_TICK_MS);
    }
}

void OnFD(const ModuleLineView& line) {
    CallOnPhoneTab();
    PhoneLink.CallState = CALL_DIALLING;
    LineText(line, 2, PhoneLink.Number, BT_NUMBER_LEN, true);
    SendMcuWord(MCU_GRP_BT, BT_WORD_CALL_SETUP);
}

// The caller's name after the number's terminator: up to 0xFF, CR, LF or two NUL bytes in a row.
void TakeCallerName(const ModuleLineView& line, DWORD from) {
    std::memset(PhoneLink.CallerName, 0, sizeof(PhoneLink.CallerName));
    DWORD n = 0;
    for (DWORD i = from; i < line.Count && n < BT_CALLER_NAME_LEN; ++i) {
        const BYTE c = line.Bytes[i];
        if (c == LINE_SEPARATOR || c == LINE_CR || c == LINE_LF) break;
        // A single NUL between other bytes is copied, so 41 00 42 00 00 gives 41 00 42. At() reads
        // 0 past the end, so a NUL in the line's last byte also stops the loop.
        if (c == 0 && line.At(i + 1) == 0) break;
        PhoneLink.CallerName[n++] = static_cast<char>(c);
    }
    if (PhoneLink.CallerName[0] != 0) CallerNameKnown = 1;
}

void OnFN(const ModuleLineView& line) {
    CallOnPhoneTab();
    PhoneLink.CallState = CALL_RINGING;
    const DWORD end = LineText(line, 2, PhoneLink.Number, BT_NUMBER_LEN, true);
    // The first name found is kept while CallerNameKnown is set. In "FN123", 0xFF, "Ann", CR, LF
    // the number ends at position 5 and the name starts at 6. Without a separator position 5 is
    // the CR and 6 the LF, so the name stays empty.
    if (CallerNameKnown == 0) TakeCallerName(line, end + 1);
    SendMcuWord(MCU_GRP_BT, BT_WORD_CALL_SETUP);
}

// Carries no number: PhoneLink.Number and the caller's name keep what they held.
void OnFR(const ModuleLineView&) {
    CallOnPhoneTab();
    PhoneLink.CallState = CALL_RINGING;
    SendMcuWord(MCU_GRP_BT, BT_WORD_CALL_SETUP);
}

// With the phone still connected, the call passes through CALL_ENDED and two timers follow up
// after 300 and 2000 ms. Without a link it goes straight to CALL_NONE.
void OnFH(const ModuleLineView&) {
    SendMcuWord(MCU_GRP_BT, BT_WORD_CALL_ENDED);
    if (PhoneLink.LinkState & LINK_CONNECTED) {
        PhoneLink.CallState = CALL_ENDED;
        if (CallClockRunning) {
            CallClockRunning = 0;
            BtStopTimer(BT_TIMER_CALL_CLOCK);
        }
        // CallEndTimers may already be set by the end key in CallKeys, which starts the same pair;
        // the "FH" that follows must not start them again.
        if (CallEndTimers == 0) {
            BtStartTimer(BT_TIMER_CALL_END_REPORT, CALL_END_REPORT_MS);
            CallEndTimers = 1;
            BtStartTimer(BT_TIMER_CALL_CLEANUP, CALL_CLEANUP_MS);
        }
    } else {
        if (CallClockRunning) {
            CallClockRunning = 0;
            BtStopTimer(BT_TIMER_CALL_CLOCK);
        }
        PhoneLink.CallState = CALL_NONE;
        if (CallEndTimers) {
            CallEndTimers = 0;
            BtStopTimer(BT_TIMER_CALL_END_REPORT);
        }
    }
    BtMode = 0;
    PhoneLink.FocusTab = 1;
    BtTab = 0;
    if (CallReportTimer) {
        CallReportTimer = 0;
        BtStopTimer(BT_TIMER_CALL_REPORT);
    }
    if (BookSubList) ClearBookPage();
}

// Moves a call only between CALL_ACTIVE and CALL_ON_PHONE, so a repeated line sends the MCU no
// second word. Any character but '0', even a missing one, counts as audio back in the car.
void OnFT(const ModuleLineView& line) {
    if (!(PhoneLink.LinkState & LINK_CONNECTED)) return;
    if (line.At(2) == '0') {
        if (PhoneLink.CallState != CALL_ACTIVE) return;
        PhoneLink.CallState = CALL_ON_PHONE;
        SendMcuWord(MCU_GRP_BT, BT_WORD_AUDIO_PHONE);
        return;
    }
    if (PhoneLink.CallState != CALL_ON_PHONE) return;
    PhoneLink.CallState = CALL_ACTIVE;
    SendMcuWord(MCU_GRP_BT, BT_WORD_AUDIO_CAR);
}

void OnSF(const ModuleLineView& line) {
    // 15 units at most, so that the text always ends in a 0 unit inside its field.
    constexpr DWORD KEEP = sizeof(ModuleVersion) / sizeof(ModuleVersion[0]) - 1;
    std::memset(ModuleVersion, 0, sizeof(ModuleVersion));
    DWORD n = 0;
    for (DWORD i = 2; i < line.Count && line.Bytes[i] != LINE_CR && n < KEEP; ++i)
        ModuleVersion[n++] = static_cast<WCHAR>(line.Bytes[i]);
    SendVersionRequest();
}

// Letters holds the two letters and the terminator of the literal; only the first two are
// compared.
struct Indication {
    char Letters[3];
    void (*Handle)(const ModuleLineView&);
};

// Matched in this order; "SS" and "SN" are not listed and so dropped.
constexpr Indication kIndications[] = {
    {"DF", OnDF}, {"DE", OnDE}, {"DM", OnDM}, {"MS", OnMS}, {"MC", OnMC}, {"FC", OnFC}, {"FA", OnFA}, {"FD", OnFD},
    {"FN", OnFN}, {"FR", OnFR}, {"FH", OnFH}, {"FT", OnFT}, {"PQ", OnPQ}, {"PS", OnPS}, {"PP", OnPP}, {"SF", OnSF},
    {"SD", OnSD}, {"SC", OnSC}, {"BD", OnBD}, {"BS", OnBS}, {"BR", OnBR}, {"BP", OnBP}, {"BF", OnBF},
};

}  // namespace

// The caller passes the state and address of the link that was lost; the list itself is shared by
// both links. OnSD relies on the zeroed PairedCount and PairedFill to recognise the first line of
// the new list and to store it in entry 0.
void ClearPairedList(BYTE* linkState, char* address) {
    PairedCount = 0;
    *linkState = LINK_PAIRED_KNOWN;
    ConnectedIndex = 0;
    PairedFill = 0;
    std::memset(address, 0, BT_ADDRESS_LEN);
    std::memset(PairedList, 0, sizeof(PairedList));
    BtStartTimer(BT_TIMER_ASK_PAIRED, ASK_PAIRED_AFTER_LOSS_MS);
}

void DispatchModuleLine(const BYTE* bytes, DWORD count) {
    if (bytes == nullptr || count < 2) return;
    const ModuleLineView line{bytes, count};
    for (const Indication& ind : kIndications) {
        if (bytes[0] != static_cast<BYTE>(ind.Letters[0]) || bytes[1] != static_cast<BYTE>(ind.Letters[1])) continue;
        // The lock is taken only once a handler is found and is held until that handler returns.
        BtStateGuard lock(g_BtLock);
        ind.Handle(line);
        return;
    }
}
