// The pen-up actions of the device panels: the search keys, the five list rows and the two buttons
// of the selected row (pair, connect, disconnect, delete). Both tabs share the lists; the tab decides
// which link a key acts on.
#include <cstring>

#include "bt_link.h"
#include "main_state.h"

namespace {

constexpr BYTE GRP_KEY = 0x08;
constexpr BYTE KEY_BEEP = 0xFF;
constexpr UINT SEARCH_MS = 150000;
constexpr UINT PAIR_MS = 30000;
constexpr UINT CONNECT_MS = 8000;
constexpr UINT ASK_PAIRED_MS = 500;

void Beep() { SendMcuWord(GRP_KEY, KEY_BEEP); }

bool MusicTab() { return BtTab == 1; }
// The keys judge the visible tab's link through this. The search and connect states, by contrast,
// are kept in PhoneLink for both tabs.
BYTE TabLink() { return MusicTab() ? MusicLink.LinkState : PhoneLink.LinkState; }

// Two letters, the twelve address characters and CR LF, in one write.
void SendDeviceCommand(const char* letters, const DeviceEntry& device) {
    // 2 + 12 + 2 bytes fill the buffer exactly. The fixed places 14 and 15 hold only while
    // BT_ADDRESS_LEN is 12, and there is no terminating zero, so the line is sent by its size.
    char line[16];
    line[0] = letters[0];
    line[1] = letters[1];
    std::memcpy(line + 2, device.Address, BT_ADDRESS_LEN);
    line[14] = '\r';
    line[15] = '\n';
    SendModuleBytes(line, sizeof(line));
}

// Slot 0 means that no row is selected. DeviceKey then swallows the row buttons until RowPress or
// DrawDeviceList sets a slot again.
void EndSelection() {
    ListScrollOffset = 0;
    ListHighlightSlot = 0;
}

void StartSearch() {
    Beep();
    SendModuleCommand("pq\r\n");
    PhoneLink.SearchState = SEARCH_RUNNING;
    BtStartTimer(BT_TIMER_SEARCH, SEARCH_MS);
    // The music side's name and address are cleared only from the music tab, the phone's below
    // from either tab.
    if (MusicTab()) {
        ContextAfterSearch = 1;
        std::memset(MusicLink.Name, 0, sizeof(MusicLink.Name));
        std::memset(MusicLink.Address, 0, sizeof(MusicLink.Address));
    }
    std::memset(PhoneLink.Name, 0, sizeof(PhoneLink.Name));
    std::memset(PhoneLink.Address, 0, sizeof(PhoneLink.Address));
    ListScrollOffset = 0;
    SearchRunning = 1;
}

void ClearBookCounts() {
    BookPageNo = 0;
    BookPageCount = 0;
    BookState = 0;
    BookFirstPageAsked = 0;
}

void Disconnect() {
    Beep();
    if (!MusicTab()) {
        ConnectedIndex = 0;
        std::memset(PhoneLink.Address, 0, sizeof(PhoneLink.Address));
        // State 3 makes DevicePanelTextures write the disconnecting text; the 1 that Connect sets
        // gives the connecting text.
        PhoneLink.ConnectState = 3;
        BtStartTimer(BT_TIMER_CONNECT, CONNECT_MS);
        std::memset(PhoneLink.Name, 0, sizeof(PhoneLink.Name));
        SendModuleCommand("fc0\r\n");
        // While the counts are 0, RowPress finds no paired row to select and FirstRowButton none
        // to connect, so no key acts on an old entry.
        PairedCount = 0;
        PairedFill = 0;
        SendModuleCommand("qd1\r\n");
        ClearBookCounts();
        EndSelection();
        return;
    }
    std::memset(MusicLink.Address, 0, sizeof(MusicLink.Address));
    PhoneLink.ConnectState = 3;
    BtStartTimer(BT_TIMER_CONNECT, CONNECT_MS);
    std::memset(MusicLink.Name, 0, sizeof(MusicLink.Name));  // with the byte after the name
    // The music link drops to paired-known at once, while the phone branch above leaves
    // PhoneLink.LinkState as it is.
    MusicLink.LinkState = LINK_PAIRED_KNOWN;
    SendModuleCommand("mc0\r\n");
    PairedCount = 0;
    PairedFill = 0;
    SendModuleCommand("qd2\r\n");
    EndSelection();
}

void Pair(const DeviceEntry& device) {
    Beep();
    SendDeviceCommand("pp", device);
    std::memset(PhoneLink.Name, 0, sizeof(PhoneLink.Name));
    // The name is needed before the pairing ends: DevicePanelTextures builds the title of the
    // pairing panel from PhoneLink.Name.
    std::memcpy(PhoneLink.Name, device.Name, BT_NAME_LEN);
    PhoneLink.SearchState = SEARCH_PAIRING;
    BtStartTimer(BT_TIMER_PAIR_TIMEOUT, PAIR_MS);
    PairingByUser = 1;
    BookFirstPageAsked = 0;
    EndSelection();
}

void Connect(const DeviceEntry& device) {
    const bool music = MusicTab();
    // A link that is already up on this tab is closed first, with the same command Disconnect
    // sends, before the new address goes out.
    if (TabLink() & LINK_CONNECTED) {
        SendModuleCommand(music ? "mc0\r\n" : "fc0\r\n");
        ConnectedIndex = 0;
    }
    Beep();
    SendDeviceCommand(music ? "dm" : "df", device);
    BtStartTimer(BT_TIMER_CONNECT, CONNECT_MS);
    if (!music) {
        std::memset(PhoneLink.Name, 0, sizeof(PhoneLink.Name));
        std::memset(PhoneLink.Address, 0, sizeof(PhoneLink.Address));
        ClearBookCounts();
        // The mask clears the connected bit and keeps LINK_PAIRED_KNOWN, so a known paired list
        // stays known while the new connection is made.
        PhoneLink.LinkState &= LINK_PAIRED_KNOWN;
    } else {
        std::memset(MusicLink.Name, 0, sizeof(MusicLink.Name));
        std::memset(MusicLink.Address, 0, sizeof(MusicLink.Address));
        MusicLink.LinkState &= LINK_PAIRED_KNOWN;
    }
    PhoneLink.ConnectState = 1;
    ConnectTimerRunning = 1;
    // DrawDevicePanel shows the connecting spinner only in SEARCH_IDLE; a leftover SEARCH_DONE
    // would keep the search results on screen.
    PhoneLink.SearchState = SEARCH_IDLE;
    PairingByUser = 0;
    EndSelection();
}

// Ids 33 to 37 give n = 1 to 5, the visible row, and i, the index in the list from 0. With
// ListTopRow 2, id 34 gives n = 2 and i = 3, the fourth entry.
void FirstRowButton(int id) {
    const int n = id - 32;
    const int i = ListTopRow + n - 1;
    // ConnectedIndex counts from 1 in its low four bits, so it is compared with n and not with i:
    // index 4 with ListTopRow 2 is visible row 2.
    if (n == (ConnectedIndex & 0x0F) - ListTopRow && (TabLink() & LINK_CONNECTED)) {
        Disconnect();
    } else if (PhoneLink.SearchState == SEARCH_DONE) {
        if (i >= 0 && i < SearchCount && i < static_cast<int>(BT_LIST_MAX))
            Pair(SearchList[i]);
        else
            EndSelection();
    } else if (i >= 0 && i < PairedCount && i < static_cast<int>(BT_LIST_MAX)) {
        Connect(PairedList[i]);
    } else {
        EndSelection();
    }
}

void DeletePairing(int id) {
    const int i = ListTopRow + (id - 38);
    if (PhoneLink.SearchState != SEARCH_DONE && i >= 0 && i < PairedCount && i < static_cast<int>(BT_LIST_MAX)) {
        Beep();
        // i counts from 0 and ConnectedIndex from 1, hence the + 1. Only deleting the connected
        // entry forgets the phone's name and address.
        if (ConnectedIndex == i + 1) {
            ConnectedIndex = 0;
            PhoneLink.LinkState &= LINK_PAIRED_KNOWN;
            std::memset(PhoneLink.Address, 0, sizeof(PhoneLink.Address));
            std::memset(PhoneLink.Name, 0, sizeof(PhoneLink.Name));
        }
        // This must come before the memset of PairedList, because the address is read from the
        // entry itself.
        SendDeviceCommand("de", PairedList[i]);
        PairedCount = 0;
        PairedFill = 0;
        std::memset(PairedList, 0, sizeof(PairedList));
        // The list asked for again is the one of the tab's side.
        AskPairedSide = MusicTab() ? 2 : 1;
        BtStartTimer(BT_TIMER_ASK_PAIRED, ASK_PAIRED_MS);
        EndSelection();
    }
    // TextState 0 matches none of the finished states in DevicePanelTextures, so the texts are
    // made anew on its next call.
    TextState = 0;
    NoDeviceStep = 0;
    std::memset(PairedList, 0, sizeof(PairedList));
    std::memset(SearchList, 0, sizeof(SearchList));
    std::memset(PairedNames, 0, sizeof(PairedNames));
}

void RowPress(int id) {
    const int i = ListTopRow + (id - 26);
    const bool search = PhoneLink.SearchState == SEARCH_DONE;
    const int count = search ? SearchCount : PairedCount;
    if (i < 0 || i >= count) return;
    Beep();
    // The slot holds the key id, 26 to 30, which is a place on the screen and not a list index.
    // That is why scrolling has to move it along with the rows.
    ListHighlightSlot = id;
}

}  // namespace

// True means the key is used up, even if nothing happened; false leaves the id to another panel
// that shares it.
bool DeviceKey(int id) {
    if (id == 24) {
        const BYTE link = TabLink();
        if (link == 0 || (link & LINK_PAIRED_KNOWN)) {
            StartSearch();
        } else if (PhoneLink.SearchState == SEARCH_DONE) {
            StartSearch();
            std::memset(SearchList, 0, sizeof(SearchList));
        }
        return true;
    }
    // Key 25 searches only while the tab's link has no bit set; otherwise it is swallowed.
    if (id == 25) {
        if (TabLink() == 0) {
            StartSearch();
            std::memset(SearchList, 0, sizeof(SearchList));
        }
        return true;
    }
    if (id >= 26 && id <= 30) {
        // The phonebook's and the favourites' rows are their panels' own keys.
        if (BtMode == 6 || (BtMode == 5 && (PhoneLink.LinkState & LINK_CONNECTED))) return false;
        RowPress(id);
        return true;
    }
    if (id >= 33 && id <= 37) {
        if (ListHighlightSlot == 0) return true;
        FirstRowButton(id);
        return true;
    }
    if (id >= 38 && id <= 42) {
        // In mode 5 these ids are the favourites' edit keys, which FavouriteKey handles.
        if (BtMode == 5) return false;
        if (ListHighlightSlot == 0) return true;
        DeletePairing(id);
        return true;
    }
    return false;
}
