// The phone tab's favourites: ten stored numbers in a list of five rows, each with an edit key, and
// the keypad that edits one of them and stores it in the favourites file. Its texts, its drawing and
// its keys.
#include <cstdio>
#include <cstring>

#include "bt_link.h"
#include "lumavex/lumavex.h"
#include "main_state.h"

// The copy of FavouriteTable that the panel draws, dials and opens for editing. RowTextures
// refreshes it; a number may fill all its bytes without a terminating zero.
char FavouriteRows[FAVOURITE_SLOTS][FAVOURITE_LEN];
// Counts from 1, with 0 for none. Store subtracts 1, so 0 becomes -1 and SlotInRange turns it
// down.
int FavouriteEditSlot;

namespace {

constexpr int TS_FAVOURITES = 15;
constexpr int SLOT_ROW_FIRST = 3;
// This slot lies within the rows' range, which starts at 3: the label replaces the texture of the
// third row. The rows must be made again after the keypad closes, which Store brings about by
// clearing FavouritesPrepared.
constexpr int SLOT_STORE_LABEL = 5;
constexpr DWORD LANG_FAVOURITES = 39;
constexpr DWORD LANG_STORE = 40;
constexpr int EDIT_SHOWN = 18;
constexpr int EDIT_MAX = 38;  // the count's end; one character more fits in byte 38
constexpr int ROW_STEP = 80;

// The keypad's digits by key id; the other ids of the grid edit the text or are not there.
char KeypadDigit(int id) {
    switch (id) {
        case 9: return '1';
        case 10: return '2';
        case 11: return '3';
        case 13: return '4';
        case 14: return '5';
        case 15: return '6';
        case 17: return '7';
        case 18: return '8';
        case 19: return '9';
        case 22: return '0';
    }
    return 0;
}

// Turns a key of a visible row into a favourite's index from 0: with ListTopRow 4, id 28 and
// firstId 26 give 6. The result is unchecked, so callers test it with SlotInRange.
int SlotOfRow(int id, int firstId) { return ListTopRow + (id - firstId); }
bool SlotInRange(int s) { return s >= 0 && s < static_cast<int>(FAVOURITE_SLOTS); }

void Beep() { SendMcuWord(0x08, 0xFF); }

// LANG37 + the phone's name + LANG39.
void FavouritesTitle() {
    // Room for both language texts and a full name, so the second text still has SKIN_TEXT_MAX
    // places behind the longest first part.
    WCHAR text[2 * SKIN_TEXT_MAX + BT_NAME_LEN + 1];
    LanguageEntryText(LANG_CONNECTED, text, SKIN_TEXT_MAX);
    DWORD len = 0;
    while (text[len] != 0) ++len;
    for (DWORD i = 0; i < BT_NAME_LEN && PhoneLink.Name[i] != 0; ++i)
        text[len++] = static_cast<BYTE>(PhoneLink.Name[i]);
    LanguageEntryText(LANG_FAVOURITES, text + len, SKIN_TEXT_MAX);
    MakeSlot(SLOT_TITLE, g_S0Text[1], text);
}

void RowTextures() {
    std::memset(FavouriteRows, 0, sizeof(FavouriteRows));
    for (DWORD r = 0; r < FAVOURITE_SLOTS; ++r) std::memcpy(FavouriteRows[r], FavouriteTable[r], FAVOURITE_LEN);
    for (int r = 0; r < static_cast<int>(FAVOURITE_SLOTS); ++r) {
        WCHAR number[FAVOURITE_LEN + 1] = {0};
        if (FavouriteRows[r][0] != 0) MByteToWChar(FavouriteRows[r], number, FAVOURITE_LEN);
        char label[8];
        // The number 10 gets no space after its point, so every label is three characters long and
        // the stored numbers begin at the same character.
        std::snprintf(label, sizeof label, r < 9 ? "%d. " : "%d.", r + 1);
        WCHAR text[FAVOURITE_LEN + 8];
        int n = 0;
        for (int i = 0; label[i] != 0; ++i) text[n++] = static_cast<BYTE>(label[i]);
        for (int i = 0; number[i] != 0 && i < static_cast<int>(FAVOURITE_LEN); ++i) text[n++] = number[i];
        text[n] = 0;
        // Empty favourites get a texture as well, with just their label.
        MakeSlot(SLOT_ROW_FIRST + r, g_S0Text[16], text);
    }
    FavouritesPrepared = 1;
}

void KeypadTextures() {
    if (FavouriteEditCount != 0) {
        WCHAR all[FAVOURITE_LEN + 1];
        const int n = MByteToWChar(FavouriteEdit, all, FAVOURITE_LEN);
        // Keeps the end of a long number in view: of 25 characters the first 7 are skipped and the
        // last 18 shown.
        const int from = n > EDIT_SHOWN ? n - EDIT_SHOWN : 0;
        MakeSlot(SLOT_DEVICE_NAME, g_S0Text[19], all + from);
    }
    WCHAR label[SKIN_TEXT_MAX];
    LanguageEntryText(LANG_STORE, label, SKIN_TEXT_MAX);
    MakeSlot(SLOT_STORE_LABEL, g_S0Text[2], label);
}

void DrawKeypad(WORD* buffer) {
    const SkinIcon& box = g_S0Icon[2];
    DrawIcon(buffer, box);
    if (FavouriteEditCount != 0) {
        // The field's height follows the font: a FontSize of 40 gives 1.4 * 40 + 8 = 64 pixels.
        const int bottom = static_cast<int>(box.y + 1.4 * g_S0Text[19].FontSize + 8);
        DrawSlot(buffer, RECT{box.x, box.y, box.x + 602, bottom}, 1, SLOT_DEVICE_NAME);
    }
    const SkinIcon* b = g_S0Button1;
    const SkinFlag& store = g_S0Flag[8];
    for (int k = 0; k < 15; ++k) {
        // k stands for key id k + 9, so ids 21 and 23 have no key drawn. k = 11 is id 20, the
        // store key, whose looks come from the flag record.
        if (k == 12 || k == 14) continue;
        const SkinIcon& key = b[8 + k];
        if (k == 11)
            DrawImageAt(buffer, HighlightId == 20 ? store.Name1 : store.Name0, b[19].x, b[19].y);
        else
            DrawImageAt(buffer, HighlightId == k + 9 ? DialKeyPressedLook(k) : key.Name, key.x, key.y);
    }
    // Drawn after the keys so that the label lies on top of the store key.
    DrawSlot(buffer, RECT{store.x, store.y, store.x + 114, store.y + 134}, 1, SLOT_STORE_LABEL);
}

void DrawList(WORD* buffer) {
    const SkinIcon* b = g_S0Button1;
    if (HighlightId == 5)
        DrawImageAt(buffer, g_S0Flash[11].Name1, b[4].x, b[4].y);
    else if (HighlightId == 7)
        DrawIcon(buffer, b[6]);
    else if (HighlightId == 8)
        DrawIcon(buffer, b[7]);
    else
        DrawImageAt(buffer, g_S0Icon[22].Name, b[5].x, b[5].y);
    const RECT top{0, 0, 800, 85};
    DD_SaveBackupImg(buffer, &top, 0);
    ScrollBtList(static_cast<int>(FAVOURITE_SLOTS) - 1);
    const int topRow = ListTopRow;
    const int offset = ListScrollOffset;
    DrawIcon(buffer, g_S0Icon[17]);
    // Ten rows with five visible leave top rows 0 to 5, which spread the thumb over its 307
    // pixels.
    DrawImageAt(buffer, g_S0Icon[18].Name, g_S0Icon[18].x, g_S0Icon[18].y + topRow * 307 / 5);
    for (int v = 0; v < 5; ++v) {
        const int s = topRow + v;
        if (HighlightId == 26 + v && SlotInRange(s) && FavouriteRows[s][0] != 0)
            DrawImageAt(buffer, b[25 + v].Name, b[25 + v].x, b[25 + v].y + offset);
    }
    const SkinIcon& sep = g_S0Icon[3];
    for (int k = 1; k <= 4; ++k) DrawImageAt(buffer, sep.Name, b[25 + k].x, b[25 + k].y + offset);
    if (offset > 0)
        DrawImageAt(buffer, sep.Name, b[25].x, b[25].y + offset);
    else if (offset < 0)
        DrawImageAt(buffer, sep.Name, b[29].x, b[29].y + ROW_STEP + offset);
    for (int v = 0; v < 5; ++v)
        DrawImageAt(buffer, HighlightId == 38 + v ? g_S0Icon[24].Name : g_S0Icon[23].Name, b[37 + v].x,
                    b[37 + v].y + offset);
    // Between two places a sixth edit key shows, below when the rows move up and above when they
    // move down. At the ends of the list there is no further row, so none is drawn.
    if (offset < 0 && topRow < 5)
        DrawImageAt(buffer, g_S0Icon[23].Name, b[41].x, b[41].y + ROW_STEP + offset);
    else if (offset > 0 && topRow != 0)
        DrawImageAt(buffer, g_S0Icon[23].Name, b[37].x, b[37].y - ROW_STEP + offset);
    for (int r = 0; r < static_cast<int>(FAVOURITE_SLOTS); ++r) {
        const int t = offset + (r - topRow) * ROW_STEP + 107;
        DrawSlot(buffer, RECT{sep.x, t, sep.x + 602, t + 74}, 0, SLOT_ROW_FIRST + r);
    }
    DD_DrawBackupImg(buffer, 0);
}

// "fd", the 40 bytes of the number and CR LF in one write; the number is kept for the call screen.
void DialSlot(int s) {
    Beep();
    char command[2 + FAVOURITE_LEN + 2];
    command[0] = 'f';
    command[1] = 'd';
    // The whole field is sent, including the zeros behind a short number, so the command has the
    // same length for every favourite.
    std::memcpy(command + 2, FavouriteRows[s], FAVOURITE_LEN);
    command[2 + FAVOURITE_LEN] = '\r';
    command[3 + FAVOURITE_LEN] = '\n';
    SendModuleBytes(command, sizeof command);
    std::memset(PhoneLink.Number, 0, BT_NUMBER_LEN);
    std::memcpy(PhoneLink.Number, FavouriteRows[s], BT_NUMBER_LEN);
}

void OpenKeypad(int s) {
    FavouriteKeypadOpen = 1;
    FavouritesPrepared = 1;
    FavouriteEditSlot = s + 1;
    std::memset(FavouriteEdit, 0, sizeof(FavouriteEdit));
    std::memcpy(FavouriteEdit, FavouriteRows[s], FAVOURITE_LEN);
    int n = 0;
    while (n < static_cast<int>(FAVOURITE_LEN) && FavouriteEdit[n] != 0) ++n;
    // The count stops at 38 even for 39 or 40 characters; the rest stays in the buffer behind it.
    FavouriteEditCount = n > EDIT_MAX ? EDIT_MAX : n;
    Beep();
}

void AppendEdit(char c) {
    if (FavouriteEditCount == EDIT_MAX && FavouriteEdit[EDIT_MAX] != 0) return;  // 39 held: not even a beep
    FavouriteEdit[FavouriteEditCount] = c;
    // The 38th digit goes to byte 37 and raises the count to 38. The 39th goes to byte 38 and
    // leaves the count there, so a full buffer is told by byte 38 and not by the count.
    if (FavouriteEditCount < EDIT_MAX) ++FavouriteEditCount;
    Beep();
}

void Store() {
    FavouriteKeypadOpen = 0;
    FavouritesPrepared = 0;
    const int s = FavouriteEditSlot - 1;
    if (SlotInRange(s)) {
        std::memcpy(FavouriteTable[s], FavouriteEdit, FAVOURITE_LEN);
        // The table is saved and then loaded again, so what the rows show next comes from the load
        // and not from the edit buffer.
        SaveFavourites();
        LoadFavourites();
    }
    FavouriteEditSlot = 0;
    FavouriteEditCount = 0;
    std::memset(FavouriteEdit, 0, sizeof(FavouriteEdit));
    Beep();
}

bool KeypadKey(int id) {
    if (const char c = KeypadDigit(id)) {
        AppendEdit(c);
        return true;
    }
    switch (id) {
        case 12:
            // With 39 characters held the count is already 38, so it stays and the clearing below
            // removes the last one. Otherwise the count drops by one first; at 0 it stays 0.
            if (FavouriteEditCount < EDIT_MAX || FavouriteEdit[FavouriteEditCount] == 0) {
                if (FavouriteEditCount > 0) --FavouriteEditCount;
            }
            // What follows the count goes too: a 40-character number opened for editing keeps a
            // byte behind the 39th, which the store would otherwise write back unseen.
            std::memset(FavouriteEdit + FavouriteEditCount, 0, sizeof(FavouriteEdit) - FavouriteEditCount);
            Beep();
            return true;
        case 16:
            FavouriteEditCount = 0;
            std::memset(FavouriteEdit, 0, sizeof(FavouriteEdit));
            Beep();
            return true;
        case 20: Store(); return true;
    }
    return false;
}

}  // namespace

void FavouritesTextures(bool firstPaint) {
    if (TextState != TS_FAVOURITES) {
        FavouritesTitle();
        TextState = TS_FAVOURITES;
    }
    if (firstPaint) return;  // the rows are made by the update paints
    // Made once and kept until FavouritesPrepared is cleared; nothing is made while the keypad
    // uses the slots.
    if (!FavouriteKeypadOpen && !FavouritesPrepared && PlainlyConnected(PhoneLink.LinkState)) RowTextures();
    // Made on every update paint while the keypad is open, since typing sets no flag that the
    // number has changed.
    if (FavouriteKeypadOpen) KeypadTextures();
}

void DrawFavourites(WORD* buffer) {
    if (FavouriteKeypadOpen)
        DrawKeypad(buffer);
    else
        DrawList(buffer);
    EndHighlightIfReleased();
}

void DrawFavouritesFirstPaint(WORD* buffer) {
    DrawImageAt(buffer, g_S0Icon[22].Name, g_S0Button1[5].x, g_S0Button1[5].y);
}

// Acts only on the phone tab, in mode 5 and without a call. With the keypad open the list's ids
// are refused, so no favourite is dialled behind it.
bool FavouriteKey(int id) {
    if (BtTab != 0 || BtMode != 5 || PhoneLink.CallState != CALL_NONE) return false;
    if (FavouriteKeypadOpen) return id >= 9 && id <= 22 && KeypadKey(id);
    if (id >= 26 && id <= 30) {
        if (!(PhoneLink.LinkState & LINK_CONNECTED)) return false;  // the device list's rows
        const int s = SlotOfRow(id, 26);
        // Pressing an empty row is used up without a sound or a call; its edit key below does open
        // the keypad, with an empty number.
        if (SlotInRange(s) && FavouriteRows[s][0] != 0) DialSlot(s);
        return true;
    }
    if (id >= 38 && id <= 42) {
        const int s = SlotOfRow(id, 38);
        if (SlotInRange(s)) OpenKeypad(s);
        return true;
    }
    return false;
}
