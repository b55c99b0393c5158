// The phone tab's device panels: the search and pairing states with their spinner, the search
// results, the paired list with its selected row and row buttons, and the no-device panel; the
// music tab uses the list and the no-device panel too.
#include <cstring>

#include "bt_link.h"
#include "lumavex/lumavex.h"
#include "main_state.h"

// The names the search rows' textures were last made from. DevicePanelTextures compares them with
// SearchList to notice changes, and DrawDeviceList skips rows whose name is empty here.
char SearchNames[BT_LIST_MAX][BT_NAME_LEN];

namespace {

constexpr int SLOT_STATUS2 = 16;
constexpr DWORD LANG_SEARCHING = 23, LANG_SEARCH_WAIT = 24, LANG_PAIRING = 18, LANG_PAIRED = 19, LANG_PAIR_FAILED = 20;

void Language(int slot, const SkinText& style, DWORD entry) {
    WCHAR text[SKIN_TEXT_MAX];
    LanguageEntryText(entry, text, SKIN_TEXT_MAX);
    MakeSlot(slot, style, text);
}

void OwnText(int slot, const SkinText& style) {
    DD_ReleaseTexture(slot);
    CreateTextTexture(&style, nullptr, 1, slot);
}

// Makes one texture per entry and, if names is given, remembers the raw names for NamesDiffer. The
// search list passes nullptr because its caller copies all the rows itself.
void NameSlots(const DeviceEntry* list, int count, char (*names)[BT_NAME_LEN]) {
    for (int m = 0; m < count && m < static_cast<int>(BT_LIST_MAX); ++m) {
        if (names != nullptr) std::memcpy(names[m], list[m].Name, BT_NAME_LEN);
        // One place more than BT_NAME_LEN, so that a name filling its whole field without a zero
        // still gets a terminator.
        WCHAR text[BT_NAME_LEN + 1];
        int n = 0;
        // The cast to BYTE in the loop keeps characters above 0x7F from being sign-extended: 0xE9
        // becomes 0x00E9 and not 0xFFE9.
        for (; n < static_cast<int>(BT_NAME_LEN) && list[m].Name[n] != 0; ++n)
            text[n] = static_cast<BYTE>(list[m].Name[n]);
        text[n] = 0;
        MakeSlot(SLOT_LIST_FIRST + m, g_S0Text[16], text);
    }
}

// Compares whole fields, so a change behind a name's terminating zero counts as well. Rows from
// count on are not looked at.
bool NamesDiffer(const DeviceEntry* list, int count, char (*names)[BT_NAME_LEN]) {
    for (int m = 0; m < count && m < static_cast<int>(BT_LIST_MAX); ++m)
        if (std::memcmp(names[m], list[m].Name, BT_NAME_LEN) != 0) return true;
    return false;
}

// Only the low four bits are the number of entries: 0x13 counts as 3.
int PairedEntries() { return PairedCount & 0x0F; }

void Spinner(WORD* buffer, bool second) {
    DrawIcon(buffer, g_S0Icon[21]);
    // Each flash record holds six images, so frame 8 is image 2 of record 5. Frames run from 0 to
    // 15, which uses records 4 and 5 fully and four images of record 6.
    const SkinFlash& f = g_S0Flash[4 + AnimFrame / 6];
    const WCHAR* frames[6] = {f.Name0, f.Name1, f.Name2, f.Name3, f.Name4, f.Name5};
    DrawImageAt(buffer, frames[AnimFrame % 6], f.x, f.y);
    AnimFrame = AnimFrame >= 15 ? 0 : AnimFrame + 1;
    DrawSlot(buffer, StatusRect(g_S0Text[14]), 1, SLOT_STATUS);
    if (second) DrawSlot(buffer, StatusRect(g_S0Text[15]), 1, SLOT_STATUS2);
    // Asks for the next paint; the animation advances by one frame per paint and would stop
    // without it.
    RedrawRequest = 1;
}

// Shows the chosen one of the keys 5 and 8, or the other one while that is held down. A FocusTab
// other than 1 or 2 draws nothing.
void ChosenProfileLook(WORD* buffer) {
    const SkinIcon* b = g_S0Button1;
    if (PhoneLink.FocusTab == 1) {
        if (HighlightId == 8)
            DrawImageAt(buffer, g_S0Flash[11].Name1, b[7].x, b[7].y);
        else
            DrawImageAt(buffer, g_S0Flash[10].Name1, b[4].x, b[4].y);
    } else if (PhoneLink.FocusTab == 2) {
        if (HighlightId == 5)
            DrawImageAt(buffer, g_S0Flash[10].Name1, b[4].x, b[4].y);
        else
            DrawImageAt(buffer, g_S0Flash[11].Name1, b[7].x, b[7].y);
    }
}

}  // namespace

void DrawDeviceList(WORD* buffer, bool paired, bool linkConnected) {
    const int n = paired ? PairedEntries() : (SearchCount & 0x0F);
    char(*names)[BT_NAME_LEN] = paired ? PairedNames : SearchNames;
    const RECT top{0, 0, 800, 85};
    // The strip above the list is saved here and put back at the end, since rows scrolled off the
    // top are drawn too: the row just above ListTopRow starts at 27 and would cover the heading.
    DD_SaveBackupImg(buffer, &top, 0);
    // Must run before the top row, offset and highlight are read below, because it may change all
    // three. It takes the last index, not the count.
    if (n != 0) ScrollBtList(n - 1);
    if (paired) ChosenProfileLook(buffer);
    const int c = ConnectedIndex & 0x0F;
    const int topRow = ListTopRow;
    const int offset = ListScrollOffset;
    int s = ListHighlightSlot;
    bool rowsShown = true;
    // With nothing selected, the connected row becomes the selected one: index 3 with top row 1
    // gives slot 27, the second visible row.
    if (paired && s == 0 && c != 0 && linkConnected) s = c - topRow + 25;
    // Still nothing selected: the first visible row is taken, except in the paired list of a
    // connected link, where no row look or buttons are drawn.
    if (s == 0) {
        if (paired && linkConnected)
            rowsShown = false;
        else
            s = 26;
    }
    ListHighlightSlot = s;
    const SkinIcon* b = g_S0Button1;
    const SkinIcon& sep = g_S0Icon[3];
    // The slot may lie outside the five visible rows or past the end of the list. With 3 entries
    // and top row 0, slot 29 would be the fourth row and is not drawn.
    if (rowsShown && s >= 26 && s <= 30 && s - 25 <= n - topRow) {
        DrawImageAt(buffer, b[s - 1].Name, b[s - 1].x, b[s - 1].y + offset);
        if (n > 5) {
            DrawIcon(buffer, g_S0Icon[17]);
            // The top row runs from 0 to n - 5 and the thumb over 307 pixels: with 8 entries, top
            // row 1 gives 102 and top row 3 the full 307. The test n > 5 also keeps the divisor
            // from being 0.
            DrawImageAt(buffer, g_S0Icon[18].Name, g_S0Icon[18].x, g_S0Icon[18].y + topRow * 307 / (n - 5));
        }
        const bool connectedRow = paired && linkConnected && c - topRow == s - 25;
        // The button array is indexed by key id less 1. For slot 27 the first button is key 34 at
        // b[33], the second key 39 at b[38].
        const SkinIcon& first = b[s + 6];
        if (HighlightId == s + 7)
            DrawImageAt(buffer, connectedRow ? g_S0Icon[15].Name : g_S0Icon[11].Name, first.x, first.y + offset);
        else
            DrawImageAt(buffer, connectedRow ? g_S0Icon[14].Name : first.Name, first.x, first.y + offset);
        if (paired) {
            const SkinIcon& second = b[s + 11];
            DrawImageAt(buffer, HighlightId == s + 12 ? g_S0Icon[13].Name : second.Name, second.x, second.y + offset);
        }
    }
    if (paired && c != 0 && linkConnected && c - topRow <= n - topRow) {
        const SkinIcon& mark = g_S0Icon[16];
        DrawImageAt(buffer, mark.Name, mark.x, mark.y + (c - topRow) * 80 + offset);
        if (ListHighlightSlot == 0) ListHighlightSlot = c - topRow + 25;
    }
    for (int k = 1; k <= 4; ++k) DrawImageAt(buffer, sep.Name, b[25 + k].x, b[25 + k].y + offset);
    // While the rows are between two places, a fifth separator comes into view, at the top when
    // they move down and at the bottom when they move up.
    if (offset > 0)
        DrawImageAt(buffer, sep.Name, b[25].x, b[25].y + offset);
    else if (offset < 0)
        DrawImageAt(buffer, sep.Name, b[29].x, b[29].y + 80 + offset);
    for (int m = 0; m < n && m < static_cast<int>(BT_LIST_MAX); ++m) {
        if (names[m][0] == 0) continue;
        // Rows are 80 pixels apart, and the top row starts at 107 when at rest. With top row 2 and
        // offset -10, entry 3 starts at 177.
        const int t = offset + (m - topRow) * 80 + 107;
        DrawSlot(buffer, RECT{sep.x + 30, t, sep.x + 632, t + 74}, 0, SLOT_LIST_FIRST + m);
    }
    DD_DrawBackupImg(buffer, 0);
    EndHighlightIfReleased();
}

// The four texts are laid round the position of b[24]: one above, one on each side of a 54-pixel
// gap, one below. Moving that button in the skin moves their rows; the left edge of the first and
// last follows the panel icon.
void DrawNoDevicePanel(WORD* buffer, bool searchKey) {
    ChosenProfileLook(buffer);
    const SkinIcon* b = g_S0Button1;
    if (searchKey) DrawImageAt(buffer, HighlightId == 24 ? b[24].Name : b[23].Name, b[23].x, b[23].y);
    const SkinIcon& panel = g_S0Icon[8];
    DrawIcon(buffer, panel);
    const int X = panel.x;
    const int bx = b[24].x, by = b[24].y;
    DrawSlot(buffer, RECT{X + 5, by - 54, X + 391, by}, 1, SLOT_NO_DEVICE_FIRST);
    DrawSlot(buffer, RECT{bx - 198, by, bx, by + 54}, 2, SLOT_NO_DEVICE_FIRST + 1);
    DrawSlot(buffer, RECT{bx + 54, by, bx + 104, by + 54}, 1, SLOT_NO_DEVICE_FIRST + 2);
    DrawSlot(buffer, RECT{X + 5, by + 54, X + 391, by + 108}, 1, SLOT_NO_DEVICE_FIRST + 3);
}

// The phone tab's texture step for a search, a pairing or a phone that is not plainly connected;
// true when it owned the step.
bool DevicePanelTextures() {
    const BYTE s = PhoneLink.SearchState;
    const BYTE link = PhoneLink.LinkState;
    const BYTE connect = PhoneLink.ConnectState;
    if (s == 1 || s == 2) {
        // TextState records which set of texts was made last. Each state checks its own number
        // first, so textures are not made again on every call.
        if (TextState == 3) return true;
        OwnText(SLOT_TITLE, g_S0Text[10]);
        Language(SLOT_STATUS, g_S0Text[14], LANG_SEARCHING);
        Language(SLOT_STATUS2, g_S0Text[15], LANG_SEARCH_WAIT);
        // DrawDevicePanel draws nothing while OverlayOpen is set, so it is cleared for the new
        // panel to appear.
        OverlayOpen = 0;
        ListHighlightSlot = 0;
        ListTopRow = 0;
        TextState = 3;
        return true;
    }
    if (s == SEARCH_DONE) {
        if (TextState == 4) {
            // A change only resets the state; this call still returns with the old textures, and
            // the next one rebuilds them. All rows are compared, as all were copied, so a name
            // arriving late is noticed too.
            if (NamesDiffer(SearchList, static_cast<int>(BT_LIST_MAX), SearchNames)) TextState = NoDeviceStep = 0;
            return true;
        }
        OverlayOpen = 0;
        OwnText(SLOT_TITLE, g_S0Text[4]);
        std::memset(SearchNames, 0, sizeof(SearchNames));
        for (DWORD m = 0; m < BT_LIST_MAX; ++m) std::memcpy(SearchNames[m], SearchList[m].Name, BT_NAME_LEN);
        NameSlots(SearchList, SearchCount & 0x0F, nullptr);
        TextState = 4;
        return true;
    }
    if (s == SEARCH_PAIRING || s == SEARCH_PAIRED || s == SEARCH_PAIR_FAILED) {
        const int wanted = s == SEARCH_PAIRING ? 5 : s == SEARCH_PAIRED ? 6 : 7;
        if (TextState == wanted) return true;
        if (s == SEARCH_PAIR_FAILED)
            OwnText(SLOT_TITLE, g_S0Text[7]);
        else
            MakeConnectedTitle(SLOT_TITLE, g_S0Text[1], PhoneLink.Name, BT_NAME_LEN);
        WCHAR text[SKIN_TEXT_MAX];
        LanguageEntryText(s == SEARCH_PAIRING  ? LANG_PAIRING
                          : s == SEARCH_PAIRED ? LANG_PAIRED
                                               : LANG_PAIR_FAILED,
                          text, SKIN_TEXT_MAX);
        // Released before the text is tested, so that an empty language text leaves no earlier
        // status standing in the slot.
        DD_ReleaseTexture(SLOT_STATUS);
        if (text[0] != 0) {
            // Language 9 uses the scaled form for both outcomes, language 5 the condensed form
            // only for the paired text. The text shown while pairing is made plainly in either
            // language.
            if (s != SEARCH_PAIRING && LoadedLanguage == 9)
                CreateScaledTextTexture(&g_S0Text[14], text, 1, SLOT_STATUS, 80);
            else if (s == SEARCH_PAIRED && LoadedLanguage == 5)
                CreateCondensedTextTexture(&g_S0Text[14], text, 1, SLOT_STATUS);
            else
                CreateTextTexture(&g_S0Text[14], text, 1, SLOT_STATUS);
        }
        if (s == SEARCH_PAIRING) ListHighlightSlot = ListTopRow = 0;
        OverlayOpen = 0;
        TextState = wanted;
        return true;
    }
    // A plainly connected phone is left to the caller, which learns from false that no texts were
    // handled here.
    if (PlainlyConnected(link)) return false;
    const int n = PairedEntries();
    if (link == 3) {
        if (connect == 3 && TextState != 12) {
            OverlayOpen = 0;
            OwnText(SLOT_TITLE, g_S0Text[12]);
            Language(SLOT_STATUS, g_S0Text[14], LANG_DISCONNECTING);
            TextState = 12;
        } else if (TextState == 13) {
            if (NamesDiffer(PairedList, n, PairedNames)) TextState = NoDeviceStep = 0;
            return true;
        }
        OwnText(SLOT_TITLE, g_S0Text[3]);
        NameSlots(PairedList, n, PairedNames);
        TextState = 13;
        return true;
    }
    if (link == 0 && TextState != 14 && PhoneLink.CallState == CALL_NONE) {
        // The first call finds 0 and only counts; the second finds 1 and makes the texts. The
        // no-device panel therefore needs two calls in this state, and a reset of NoDeviceStep
        // starts the count again.
        if (NoDeviceStep++ % 2 == 1) {
            OwnText(SLOT_TITLE, g_S0Text[3]);
            for (int k = 0; k < 4; ++k)
                Language(SLOT_NO_DEVICE_FIRST + k, g_S0Text[16], LANG_NO_DEVICE_FIRST + static_cast<DWORD>(k));
            NoDeviceStep = 0;
            TextState = 14;
        }
    }
    if (connect == 1 && TextState != 10) {
        OverlayOpen = 0;
        MakeConnectedTitle(SLOT_TITLE, g_S0Text[12], PhoneLink.Name, BT_NAME_LEN);
        Language(SLOT_STATUS, g_S0Text[14], LANG_CONNECTING);
        TextState = 10;
    } else if (connect == 3 && TextState != 11) {
        OverlayOpen = 0;
        OwnText(SLOT_TITLE, g_S0Text[12]);
        Language(SLOT_STATUS, g_S0Text[14], LANG_DISCONNECTING);
        TextState = 11;
    } else if (connect == 0 && link == 2) {
        if (TextState == 2) {
            if (NamesDiffer(PairedList, n, PairedNames)) TextState = NoDeviceStep = 0;
            return true;
        }
        OwnText(SLOT_TITLE, g_S0Text[3]);
        // The favourites scroll with the same ListTopRow, so on leaving these modes it goes back
        // to 0; otherwise the paired list could open at a row it does not have.
        if (BtMode == 5 || BtMode == 6) {
            BtMode = 0;
            ListTopRow = 0;
        }
        NameSlots(PairedList, n, PairedNames);
        TextState = 2;
    }
    return true;
}

void DrawDevicePanel(WORD* buffer) {
    if (OverlayOpen) return;
    const BYTE s = PhoneLink.SearchState;
    const BYTE link = PhoneLink.LinkState;
    const BYTE connect = PhoneLink.ConnectState;
    if (s == 1 || s == 2 || s == SEARCH_PAIRING) {
        // Only a search has the second status line; pairing makes no text for SLOT_STATUS2.
        Spinner(buffer, s != SEARCH_PAIRING);
        OverlayOpen = 0;
    } else if (s == SEARCH_PAIRED || s == SEARCH_PAIR_FAILED) {
        DrawIcon(buffer, g_S0Icon[21]);
        DrawSlot(buffer, StatusRect(g_S0Text[14]), 1, SLOT_STATUS);
    } else if (s == SEARCH_DONE) {
        DrawDeviceList(buffer, false, false);
    } else if (s == SEARCH_IDLE && (link & 0x02) && (connect == 1 || connect == 3)) {
        Spinner(buffer, false);
    } else if (s == SEARCH_IDLE && (link & 0x02) && connect == 0) {
        DrawDeviceList(buffer, true, (link & 0x01) != 0);
    } else if (s == SEARCH_IDLE && link == 0 && TextState == 14) {
        DrawNoDevicePanel(buffer, true);
    } else if (s == SEARCH_IDLE && !(link & 0x01) && (connect == 1 || connect == 3)) {
        Spinner(buffer, false);
    }
}
