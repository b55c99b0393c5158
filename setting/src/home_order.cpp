// The icon order of the home menu, its file "\VirodeDuzo\Home_ID.inf" (the 18 bytes of HomeOrder,
// slot 0 first) and the rules that turn an icon id into its image, label and command word.
#include <cstring>

#include "home_state.h"
#include "framework/saved_file.h"

const LPCWSTR HOME_ID_PATH = u"\\VirodeDuzo\\Home_ID.inf";
BYTE HomeOrder[HOME_SLOTS];
std::atomic<BYTE> LastHomeOptions{255};

namespace {

// A save writes this file whole first and then puts it in the place of "Home_ID.inf".
const LPCWSTR HOME_ID_NEW_PATH = u"\\VirodeDuzo\\Home_ID.new";

HANDLE OpenHomeIdFile() { return OpenSavedFile(HOME_ID_PATH, HOME_ID_NEW_PATH, HOME_SLOTS); }

void WriteOrder() { SaveFileWhole(HOME_ID_PATH, HOME_ID_NEW_PATH, HomeOrder, HOME_SLOTS); }

}  // namespace

int HomeIconImageRecord(BYTE id) {
    if (id < 1 || id > HOME_ICON_MAX) return -1;
    int record;
    if (NineIconLayout()) {
        record = 6 + id;
        if (id == 4 && (Status(10) & 0x01))
            record = 20;
        else if (id >= 12 && !ExtraIcons())
            record = 7 + id;
    } else {
        record = id <= 3 ? 6 + id : 7 + id;
        if (id >= 11 && !ExtraIcons()) record = 8 + id;
    }
    // Only the panel slots and the close button carry icon images.
    return record >= 7 && record < static_cast<int>(S1_BUTTON1) ? record : -1;
}

int HomeIconLabelSlot(BYTE id) {
    if (id < 1 || id > HOME_ICON_MAX) return -1;
    int slot;
    if (NineIconLayout()) {
        slot = id;
        if (id == 4 && (Status(10) & 0x01))
            slot = 14;
        else if (id >= 12 && !ExtraIcons())
            slot = id + 1;
    } else {
        slot = id <= 3 ? id : id + 1;
        if (id >= 11 && !ExtraIcons()) slot = id + 2;
    }
    return slot >= 1 && slot <= 14 ? slot : -1;
}

bool HomeIconCommand(BYTE id, const CommandCodeTable** table, DWORD* entry) {
    if (id < 1 || id > HOME_ICON_MAX) return false;
    const CommandCodeTable* t = NineIconLayout() ? &HomeIconCodeTable : &HomeIconCodeTableAlt;
    DWORD e = id - 1u;
    const BYTE shifted = NineIconLayout() ? 12 : 11;
    if (id == shifted && !ExtraIcons()) e = shifted;
    if (e >= t->Count) return false;
    *table = t;
    *entry = e;
    return true;
}

BYTE ActiveSourceIcon(BYTE source, bool closedView) {
    const bool nine = NineIconLayout();
    switch (source) {
        case 0: return 1;
        case 1: return 2;
        case 3: return 3;
        case 4: return nine ? 6 : 5;
        case 5: return nine ? 8 : 7;
        case 6: return closedView ? 3 : 0;
        case 7:
        case 8: return 4;
        case 10: return nine ? 10 : 9;
        default: return 0;
    }
}

int SlotOfButton(DWORD id) {
    if (id >= 1 && id <= 6) return static_cast<int>(id) - 1;
    if (id >= HOME_ID_PANEL_FIRST && id <= HOME_ID_PANEL_LAST) return static_cast<int>(id - HOME_ID_PANEL_FIRST);
    return -1;
}

BYTE IconInSlot(int slot) { return slot >= 0 && slot < static_cast<int>(HOME_SLOTS) ? HomeOrder[slot] : 0; }

bool HomeOrderWellFormed(const BYTE* order, DWORD count) {
    bool seen[HOME_ICON_MAX + 1] = {};
    for (DWORD i = 0; i < count; ++i) {
        const BYTE id = order[i];
        if (id == 0) continue;
        if (id > HOME_ICON_MAX || seen[id]) return false;
        seen[id] = true;
    }
    return true;
}

void SetDefaultHomeOrder(DWORD icons) {
    std::memset(HomeOrder, 0, sizeof(HomeOrder));
    for (DWORD i = 0; i < icons && i < HOME_SLOTS; ++i) HomeOrder[i] = static_cast<BYTE>(i + 1);
}

int LoadHomeIdFile() {
    HANDLE file = OpenHomeIdFile();
    if (file == INVALID_HANDLE_VALUE) {
        SetDefaultHomeOrder(9);
        WriteOrder();
        return 1;
    }
    // One byte more than the order tells a long file from a whole one.
    BYTE bytes[HOME_SLOTS + 1] = {};
    DWORD read = 0;
    if (!ReadFile(file, bytes, sizeof(bytes), &read, nullptr)) read = 0;
    CloseHandle(file);
    // The file comes from outside: a short, long or ill-formed one gives the default order, which
    // the first home paint writes back.
    if (read == HOME_SLOTS && HomeOrderWellFormed(bytes, HOME_SLOTS)) {
        std::memcpy(HomeOrder, bytes, HOME_SLOTS);
    } else {
        SetDefaultHomeOrder(9);
        LastHomeOptions = 255;
    }
    return 1;
}

int SaveHomeIdFile() {
    WriteOrder();
    return 1;
}

void CheckHomeOrder() {
    const BYTE options = Status(21);
    const DWORD n = HomeIconCount();
    HANDLE file = OpenHomeIdFile();
    if (file == INVALID_HANDLE_VALUE) {
        SetDefaultHomeOrder(n);
    } else {
        CloseHandle(file);
        DWORD count = 0;
        for (BYTE id : HomeOrder) count += id != 0;
        if (count != n || !HomeOrderWellFormed(HomeOrder, HOME_SLOTS)) SetDefaultHomeOrder(n);
    }
    WriteOrder();
    LastHomeOptions = options;
}
