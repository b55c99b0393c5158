// The search results, pairing results, paired list and link status lines.
#include <cstring>

#include "bt_link.h"
#include "indications.h"

namespace {

constexpr DWORD FIND_CONNECTED_MS = 300;
constexpr DWORD PAIR_FAILED_MS = 3000;
constexpr DWORD START_CONNECT_MS = 1000;
constexpr DWORD RESUME_MUSIC_MS = 3000;

// Digits, address and name of a "PQ" or "SD" line; false when its digits or address are missing.
bool FillEntry(const ModuleLineView& line, DeviceEntry* e) {
    BYTE d1, d2;
    // Everything is checked before the first store, so a refused line leaves the entry as it was.
    if (!LineDigit(line, 2, &d1) || !LineDigit(line, 3, &d2) || !LineHasAddress(line, 4)) return false;
    e->Digit1 = d1;
    e->Digit2 = d2;
    std::memcpy(e->Address, line.Bytes + 4, BT_ADDRESS_LEN);
    LineText(line, 16, e->Name, BT_NAME_LEN, false);
    return true;
}

// The same checks as FillEntry, without an entry to fill. Callers run it first, so they can clear
// the old name and ignore FillEntry's result.
bool ValidEntryLine(const ModuleLineView& line) {
    BYTE d;
    return LineDigit(line, 2, &d) && LineDigit(line, 3, &d) && LineHasAddress(line, 4);
}

}  // namespace

// Results count only while a search runs. SearchFill is the next free entry, and OnPS turns it
// into SearchCount when the search ends.
void OnPQ(const ModuleLineView& line) {
    if (SearchRunning == 0 || !ValidEntryLine(line)) return;
    const int i = SearchFill;
    // The list holds eight results; a module that finds more is not followed past them.
    if (i < 0 || i >= static_cast<int>(BT_LIST_MAX)) return;
    std::memset(PhoneLink.Name, 0, sizeof(PhoneLink.Name));
    FillEntry(line, &SearchList[i]);
    PhoneLink.SearchState = SEARCH_RUNNING;
    SearchFoundMark = 1;
    SearchFill = i + 1;
}

void OnPS(const ModuleLineView&) {
    // A search that found nothing ends here too, the first one as well as the later ones.
    if (SearchRunning == 0) return;
    // With the flag cleared, a repeated "PS" returns early. It would otherwise copy the SearchFill
    // of 0 over the count just published.
    SearchRunning = 0;
    SearchCount = static_cast<BYTE>(SearchFill);
    SearchFill = 0;
    PhoneLink.SearchState = SEARCH_DONE;
    // A connected phone stays connected: a finished search says nothing about its link.
    if (!(PhoneLink.LinkState & LINK_CONNECTED)) PhoneLink.LinkState &= LINK_PAIRED_KNOWN;
    BtStopTimer(BT_TIMER_SEARCH);
}

// There is one digit before the address here, not two, so the address starts at 3 and the name at
// 15. Success leaves PairingByUser as it is; while that is set, DeviceReport starts its timer
// instead of connecting at once.
void OnPP(const ModuleLineView& line) {
    const BYTE result = line.At(2);
    if (result == '0') {
        PairingByUser = 0;
        PhoneLink.SearchState = SEARCH_PAIR_FAILED;
        BtStopTimer(BT_TIMER_PAIR_TIMEOUT);
        BtStartTimer(BT_TIMER_PAIR_FAILED, PAIR_FAILED_MS);
        std::memset(PhoneLink.Address, 0, sizeof(PhoneLink.Address));
        std::memset(PhoneLink.Name, 0, sizeof(PhoneLink.Name));
        return;
    }
    if (result != '1' || !LineHasAddress(line, 3)) return;
    PhoneLink.SearchState = SEARCH_PAIRED;
    BtStopTimer(BT_TIMER_PAIR_TIMEOUT);
    BtStartTimer(BT_TIMER_START_CONNECT, START_CONNECT_MS);
    std::memcpy(PhoneLink.Address, line.Bytes + 3, BT_ADDRESS_LEN);
    LineText(line, 15, PhoneLink.Name, BT_NAME_LEN, false);
}

namespace {

// Compares addresses only, so a renamed device is still a duplicate. It reads the line's bytes
// directly, so the line must have passed ValidEntryLine.
bool IsDuplicate(const ModuleLineView& line, int upTo) {
    for (int k = 0; k < upTo && k < static_cast<int>(BT_LIST_MAX); ++k)
        if (std::memcmp(PairedList[k].Address, line.Bytes + 4, BT_ADDRESS_LEN) == 0) return true;
    return false;
}

// Runs on only if the open tab's link is connected and has no name. Once past that test, both
// links are looked at, whichever tab is open. The state must equal LINK_CONNECTED exactly; a state
// with further bits does not match.
void NameLinksFromFirstEntry() {
    const bool music = MusicLink.Name[0] == 0 && MusicLink.LinkState == LINK_CONNECTED && BtTab == 1;
    const bool phone = PhoneLink.Name[0] == 0 && PhoneLink.LinkState == LINK_CONNECTED && BtTab == 0;
    if (!music && !phone) return;
    if (MusicLink.Name[0] == 0 && MusicLink.LinkState == LINK_CONNECTED) {
        std::memcpy(MusicLink.Name, PairedList[0].Name, BT_NAME_LEN);
        std::memcpy(MusicLink.Address, PairedList[0].Address, BT_ADDRESS_LEN);
    }
    if (PhoneLink.Name[0] == 0 && PhoneLink.LinkState == LINK_CONNECTED) {
        std::memcpy(PhoneLink.Name, PairedList[0].Name, BT_NAME_LEN);
        std::memcpy(PhoneLink.Address, PairedList[0].Address, BT_ADDRESS_LEN);
    }
    TextState = 0;
}

}  // namespace

void OnSD(const ModuleLineView& line) {
    if (!ValidEntryLine(line)) return;
    const int i = PairedFill;
    // Eight paired devices fit the list; a ninth is dropped, the steps after it still run.
    const bool room = i >= 0 && i < static_cast<int>(BT_LIST_MAX);
    if (room && !IsDuplicate(line, i)) {
        std::memset(PairedList[i].Name, 0, sizeof(PairedList[i].Name));
        FillEntry(line, &PairedList[i]);
        // Only the first entry of a fresh list raises a link from 0 to LINK_PAIRED_KNOWN, and only
        // the link of the open tab.
        if (PairedCount == 0) {
            if (PhoneLink.LinkState == 0 && BtTab == 0)
                PhoneLink.LinkState = LINK_PAIRED_KNOWN;
            else if (MusicLink.LinkState == 0 && BtTab == 1)
                MusicLink.LinkState = LINK_PAIRED_KNOWN;
        }
        PairedFill = i + 1;
    }
    // On a fresh list the first entry makes PairedCount 1, so later lines skip this block and the
    // timer is started once per list.
    if (PairedCount == 0) {
        PairedCount = static_cast<BYTE>(PairedFill);
        BtStartTimer(BT_TIMER_FIND_CONNECTED, FIND_CONNECTED_MS);
    }
    NameLinksFromFirstEntry();
}

// Position 2 holds the phone's digit and position 4 the music's. Both are checked before anything
// changes, so half a line has no effect.
void OnSC(const ModuleLineView& line) {
    BYTE p, m;
    if (!LineDigit(line, 2, &p) || !LineDigit(line, 4, &m)) return;
    if (p == 0) {
        if (PairedCount == 0)
            PhoneLink.LinkState = 0;
        else
            ClearPairedList(&PhoneLink.LinkState, PhoneLink.Address);
        BtRequest.Value1 = 0;
    } else if (p != 2) {
        // A phone already connected keeps its state; the digit is taken only when the link was not
        // up.
        if (!(PhoneLink.LinkState & LINK_CONNECTED)) PhoneLink.LinkState = p;
        PhoneLink.SearchState = SEARCH_IDLE;
        BtRequest.Value1 = 1;
    }
    // The phone's part runs first and may empty the list. With both digits 0 and paired devices
    // known, the phone gets LINK_PAIRED_KNOWN, then the music link finds PairedCount at 0 and gets
    // 0. Either way one request goes out, after Value1 and Data[0] are both settled.
    if (m == 0) {
        BtRequest.Data[0] = 0;
        SendLinkStateRequest();
        SendMcuWord(MCU_GRP_BT, BT_WORD_MUSIC_DOWN);
        if (PairedCount == 0)
            MusicLink.LinkState = 0;
        else
            ClearPairedList(&MusicLink.LinkState, MusicLink.Address);
        IdleArmed = 0;
        return;
    }
    BtRequest.Data[0] = 1;
    SendLinkStateRequest();
    SendMcuWord(MCU_GRP_BT, BT_WORD_MUSIC_UP);
    if (!(MusicLink.LinkState & LINK_CONNECTED)) MusicLink.LinkState = m;
    MusicPausedByUs = 0;
    PhoneLink.SearchState = SEARCH_IDLE;
    // The resume timer needs Bluetooth audio to be the active source here; OnMC starts it without
    // that condition.
    if (BtStatus[BTS_ACTIVE_SOURCE] == SOURCE_BT_AUDIO) BtStartTimer(BT_TIMER_RESUME_MUSIC, RESUME_MUSIC_MS);
}
