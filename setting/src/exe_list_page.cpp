// The executable list: the programs the card search found, in a kinetic list; a second tap on the
// chosen row asks whether to use it for navigation, and the answer goes to the launcher.
#include "exe_list_page.h"

#include <cstring>

#include "command_tables.h"
#include "home_state.h"
#include "lumavex/lumavex.h"
#include "setting_ui.h"

// Shows the programs found on the card as a scrolling list and stores the one the user confirms as
// the navigation program. Each paint takes the current file count and then draws the empty notice,
// the question box or the list. Touch down notes the control hit, and touch up acts only when the
// release hits the same one. Row names live in seven textures used as a ring that follows ListTop.
// Items count from 1 here, with 0 for no selection, while GetExeFileItem counts from 0.
DWORD ListSelected;
BOOL g_bExeConfirm;
// Set while the texture slots hold row names. DrawBox puts its own texts into some of the same
// slots and clears this, which makes DrawList load the rows again once the box is closed.
BYTE g_bRowTexts;
BYTE RowRingStart;
// The ListTop the ring was last made for. Its distance from the present ListTop tells
// UpdateRowRing how far to turn.
DWORD RowRingTop;
// Tick at which the wait on the empty page began; 0 means it has not started.
DWORD EmptyIdleTick;
// The item whose name each row slot holds, indexed by slot minus SLOT_ROW_FIRST.
DWORD RowRingItems[7];

namespace {

constexpr int SLOT_ROW_FIRST = 2;
constexpr int RING = 7;
// These overlap the row slots 2 to 8, so the list and the box cannot keep their textures at the
// same time. The two texts of the empty page lie outside that range and last as long as the page.
constexpr int SLOT_BOX_NAME = 2, SLOT_YES = 3, SLOT_NO = 4, SLOT_ASK1 = 5, SLOT_ASK2 = 6;
constexpr int SLOT_EMPTY1 = 10, SLOT_EMPTY2 = 11;
constexpr DWORD EMPTY_IDLE_MS = 5000;
// Counted in characters and including the place of the terminating zero.
constexpr DWORD NAVI_PATH_UNITS = sizeof(AppComInfo::NaviPath) / sizeof(WCHAR);

// Callers pass a count of at least 1. Beyond either end of the list the end item is repeated, so
// each ring slot has a valid item.
DWORD ClampItem(long item, DWORD count) {
    if (item < 1) return 1;
    return static_cast<DWORD>(item) > count ? count : static_cast<DWORD>(item);
}

void MakeRowSlot(int slot, DWORD item) {
    RowRingItems[slot - SLOT_ROW_FIRST] = item;
    WCHAR name[MAX_PATH];
    ExeDisplayName(GetExeFileItem(item - 1), true, name, MAX_PATH);
    DD_ReleaseTexture(slot);
    CreateTextTexture(&g_S2Text[51], name, TEXT_COLOUR1, slot);
}

// The ring position of each of the seven slots: RowRingStart holds the item above row 0.
void FillRing(DWORD top, DWORD count) {
    RowRingStart = 0;
    // Fills the items top - 1 to top + 5. With top 1 and a long list these are 1, 1, 2, 3, 4, 5,
    // 6.
    for (int p = 0; p < RING; ++p) MakeRowSlot(SLOT_ROW_FIRST + p, ClampItem(static_cast<long>(top) - 1 + p, count));
}

}  // namespace

// A row slot moved by one step, or the whole ring made again after a jump of more rows.
void UpdateRowRing() {
    // Up to seven items have a fixed slot each, so there is no ring to turn.
    if (ListCount <= 7 || ListTop == RowRingTop) return;
    // Worked out in signed numbers, since the DWORD difference would be huge when the list moves
    // up.
    const long jump = static_cast<long>(ListTop) - static_cast<long>(RowRingTop);
    if (jump > 1 || jump < -1) {
        FillRing(ListTop, ListCount);
    } else {
        // Turning the start moves no texture: the slot that falls off one end becomes the other
        // end. If the start is 0 and the top goes from 3 to 4, the start becomes 1 and position (1
        // + 6) % 7 = 0, which held item 2, now gets item 9.
        RowRingStart = static_cast<BYTE>(jump < 0 ? (RowRingStart + RING - 1) % RING : (RowRingStart + 1) % RING);
        MakeRowSlot(SLOT_ROW_FIRST + RowRingStart, ClampItem(static_cast<long>(ListTop) - 1, ListCount));
        MakeRowSlot(SLOT_ROW_FIRST + (RowRingStart + 6) % RING, ClampItem(static_cast<long>(ListTop) + 5, ListCount));
    }
    RowRingTop = ListTop;
}

namespace {

// The slot of row r (-1 the row above the first, 5 the row below the fifth).
int RowSlot(int r) {
    // Short list: item n is in slot n + 1, so row r shows item ListTop + r.
    if (ListCount <= 7) return SLOT_ROW_FIRST + static_cast<int>(ListTop) - 1 + r;
    // The start is the row above the first, hence the extra 1. With start 2, row 0 is at position
    // 3, which is slot 5.
    return SLOT_ROW_FIRST + (RowRingStart + 1 + r + RING) % RING;
}

void DrawRowName(WORD* buffer, const SkinIcon& b, int dy, int slot) {
    const SkinText& t = g_S2Text[51];
    const int left = b.x + t.x, top = b.y + t.y + dy + 6;
    const RECT r = {left, top - 14, left + 400, top + t.FontSize + 14};
    DD_DrawTexture(buffer, &r, 0, slot);
}

void DrawEmpty(WORD* buffer) {
    const SkinFlash& box = g_S2Flash[2];
    const int fx = box.x, fy = box.y;
    DrawImage(buffer, box.Name0, fx, fy);
    DrawTextCentred(buffer, fx - 100, fy, fx + 486, fy + 236, SLOT_EMPTY1);
    DrawTextCentred(buffer, fx - 100, fy + 36, fx + 486, fy + 272, SLOT_EMPTY2);
    const DWORD now = GetTickCount();
    // A touch, or the first paint of the empty page, starts the five seconds again.
    if (g_bPenDown || EmptyIdleTick == 0) EmptyIdleTick = now;
    // The unsigned difference stays right when the tick counter wraps.
    if (now - EmptyIdleTick >= EMPTY_IDLE_MS) {
        // Cleared so that the next paint starts a new wait and Back is not sent again with each
        // paint.
        EmptyIdleTick = 0;
        SendTableWord(CommonCodeTable, COMMON_BACK);
    }
}

void DrawBox(WORD* buffer) {
    const SkinFlash& box = g_S2Flash[2];
    const int fx = box.x, fy = box.y;
    DrawImage(buffer, box.Name0, fx, fy);
    DrawImage(buffer, box.Name2, fx + 11, fy + 120);
    DrawImage(buffer, box.Name1, fx + 11, fy + 220);
    DrawImage(buffer, box.Name1, fx + 195, fy + 220);
    if (m_Set_Betton == 15) DrawImage(buffer, g_S2Flag[3].Name1, fx + 11, fy + 220);
    if (m_Set_Betton == 16) DrawImage(buffer, g_S2Flag[3].Name1, fx + 195, fy + 220);
    if (!g_bPenDown) m_Set_Betton = 0;
    // Still set on the first paint of the box, so its texts are made once and then reused.
    if (g_bRowTexts) {
        for (int slot = 2; slot <= 6; ++slot) DD_ReleaseTexture(slot);
        WCHAR name[MAX_PATH];
        ExeDisplayName(GetExeFileItem(ListSelected - 1), false, name, MAX_PATH);
        CreateTextTexture(&g_S2Text[51], name, TEXT_COLOUR1, SLOT_BOX_NAME);
        g_bRowTexts = 0;
        const DWORD lang = ComLanguageId();
        const int width = (lang == 1 || lang == 2) ? 80 : 100;
        MakeEntryTexture(51, 121, false, SLOT_YES, 100);
        MakeEntryTexture(51, 122, false, SLOT_NO, 100);
        MakeEntryTexture(51, 134, true, SLOT_ASK1, width);
        MakeEntryTexture(51, 135, true, SLOT_ASK2, width);
    }
    const int f = g_S2Text[51].FontSize;
    const RECT name = {fx + 33, fy + 136, fx + 397, fy + 138 + f + 14};
    DD_DrawTexture(buffer, &name, 0, SLOT_BOX_NAME);
    DrawTextCentred(buffer, fx, fy + 34, fx + 386, fy + 62 + f, SLOT_ASK1);
    DrawTextCentred(buffer, fx, fy + 66, fx + 386, fy + 94 + f, SLOT_ASK2);
    DrawTextCentred(buffer, fx + 11, fy + 220, fx + 191, fy + 278, SLOT_YES);
    DrawTextCentred(buffer, fx + 195, fy + 220, fx + 375, fy + 278, SLOT_NO);
    // The box and the list both clear the wait, so a card that is removed later gets the full five
    // seconds.
    EmptyIdleTick = 0;
}

void DrawList(WORD* buffer) {
    // Reached when the box has closed or programs have appeared again. The list starts over at its
    // first item.
    if (!g_bRowTexts) {
        ListTop = 1;
        LoadExeListRows(ListCount, 1);
        g_bRowTexts = 1;
        RowRingTop = 1;
    }
    // The scroll step may change ListTop, so the ring is updated after it and before a row name is
    // drawn.
    KineticScrollStep(SCROLL_EXE_LIST, ListOffset, ListTop, ListCount, g_bListDrag, GetTickCount());
    UpdateRowRing();
    const SkinIcon& divider = g_S2Icon[1];
    const RECT band = {divider.x, 0, SCREEN_WIDTH - divider.x, 85};
    // Rows that scroll up into the title band are covered when this copy is put back at the end.
    DD_SaveBackupImg(buffer, &band, 0);
    for (int r = 0; r < 5; ++r) {
        int y = divider.y + LIST_ROW_HEIGHT * r + ListOffset;
        // While the list is shifted down, the fifth divider is not needed below and is drawn above
        // the first one instead. At rest only four are drawn.
        if (r == 4 && ListOffset > 0) y = divider.y + ListOffset - LIST_ROW_HEIGHT;
        if (y > 85 && y < SCREEN_HEIGHT && !(ListOffset == 0 && r == 4)) DrawImage(buffer, divider.Name, divider.x, y);
    }
    // ListTop is compared first because the subtraction below is unsigned and would wrap for a
    // selected row above the screen.
    if (ListSelected != 0 && ListSelected >= ListTop) {
        // The selection can lie beyond the list, for example after a tap below the last row or
        // when the count has fallen. It is dropped here.
        if (ListSelected > ListCount) {
            ListSelected = 0;
        } else if (ListSelected - ListTop <= 4) {
            const SkinIcon& at = g_S2Button1[9 + (ListSelected - ListTop)];
            DrawImage(buffer, g_S2Button1[9].Name, at.x, at.y + ListOffset);
        }
    }
    for (int r = 0; r < 5; ++r)
        if (ListTop + static_cast<DWORD>(r) <= ListCount)
            DrawRowName(buffer, g_S2Button1[9 + r], ListOffset, RowSlot(r));
    if (ListCount > 5) {
        // A shifted list shows part of a sixth row: the one above when it is shifted down, the one
        // below when it is shifted up.
        if (ListOffset > 0 && ListTop > 1) DrawRowName(buffer, g_S2Button1[9], ListOffset - 80, RowSlot(-1));
        if (ListOffset < 0 && ListTop < ListCount && ListTop + 5 <= ListCount)
            DrawRowName(buffer, g_S2Button1[13], ListOffset + 80, RowSlot(5));
    }
    DD_DrawBackupImg(buffer, 0);
    DrawPressedTitleButton(buffer);
    EmptyIdleTick = 0;
}

void PageEntry() {
    m_Set_Betton = 0;
    ListSelected = 0;
    g_bRowTexts = 0;
    RowRingStart = 0;
    g_bExeConfirm = FALSE;
    EmptyIdleTick = 0;
    SubPanel = SUB_PANEL_NONE;
    ResetListGesture();
    ListTop = 1;
    ListCount = g_dwExeTotFile;
    MenuGroup = 1;
    DD_SetTextureBgColor(0x4208);
    // Comes before the textures are made below, since it would release those as well.
    DD_ReleaseAllTexture();
    if (ListCount > 0) {
        LoadExeListRows(ListCount, 1);
        g_bRowTexts = 1;
        RowRingTop = ListTop;
    }
    BuildTitleClock(false);
    CreateTextTexture(&g_S2Text[50], nullptr, TEXT_COLOUR1, SLOT_TITLE);
    MakeEntryTexture(59, 123, true, SLOT_EMPTY1, 100);
    MakeEntryTexture(59, 130, true, SLOT_EMPTY2, 100);
}

// Finds the control under the finger: 1 to 4 for the title bar, 10 to 14 for the rows, 15 and 16
// for the two box buttons, 0 for none. The rows cannot be hit while the box is open, and the title
// bar is tested first in both cases.
DWORD ExeReleaseId() {
    DWORD id = 0;
    const DWORD title = HitTestRects(g_RectS2, 4, g_ptTouch);
    if (title != 0) return title;
    if (!g_bExeConfirm) {
        for (DWORD i = 9; i <= 13 && id == 0; ++i)
            if (PointInTouchRect(g_RectS2[i], g_ptTouch)) id = i + 1;
        return id;
    }
    for (int k = 0; k < 2; ++k)
        if (PointInTouchRect(DialogButtonRect(k), g_ptTouch)) return 15 + static_cast<DWORD>(k);
    return 0;
}

}  // namespace

// Takes the part between the last backslash and the first dot after it: "\Disk\Navi.v2.exe" gives
// "\Navi" with the backslash and "Navi" without. A path with no backslash or no dot gives an empty
// text, and a long name is cut to fit. The buffer must hold at least one character, since the
// terminator is written before anything is checked.
void ExeDisplayName(LPCWSTR path, bool withBackslash, WCHAR* out, DWORD units) {
    out[0] = 0;
    if (path == nullptr || units < 2) return;
    const WCHAR* last = nullptr;
    for (const WCHAR* p = path; *p != 0; ++p)
        if (*p == u'\\') last = p;
    if (last == nullptr) return;
    const WCHAR* dot = nullptr;
    for (const WCHAR* p = last + 1; *p != 0; ++p)
        if (*p == u'.') {
            dot = p;
            break;
        }
    if (dot == nullptr) return;
    DWORD n = 0;
    for (const WCHAR* p = withBackslash ? last : last + 1; p < dot && n + 1 < units; ++p) out[n++] = *p;
    out[n] = 0;
}

void FollowCardCount() {
    ListCount = g_dwExeTotFile;
    if (ListCount == 0) {
        // Makes DrawList load the row names again when programs are found later.
        g_bRowTexts = 0;
        g_bExeConfirm = FALSE;  // the card went: its program can no longer be chosen
    }
}

int ExeRowSlot(int r) { return RowSlot(r); }

void LoadExeListRows(DWORD count, DWORD top) {
    // Releases all seven row slots, including those that DrawBox filled with its own texts.
    for (int slot = SLOT_ROW_FIRST; slot < SLOT_ROW_FIRST + RING; ++slot) DD_ReleaseTexture(slot);
    RowRingStart = 0;
    if (count == 0) return;
    NKDbgPrintfW(u"++ ListTotal == %d \r\n", static_cast<int>(count));
    if (count <= 7) {
        for (DWORD i = 0; i < count; ++i) MakeRowSlot(SLOT_ROW_FIRST + static_cast<int>(i), i + 1);
        return;
    }
    if (top + 7 > count) {
        for (int r = 0; r < RING; ++r)
            MakeRowSlot(SLOT_ROW_FIRST + r, ClampItem(static_cast<long>(count) - 5 + r, count));
        return;
    }
    FillRing(top, count);
}

void DrawExeListPage(HDC) {
    PageFrame frame = BeginPageFrame(UI_MODE_EXE_LIST);
    if (frame.First)
        PageEntry();
    else
        RefreshTitleClock();
    WORD* buffer = PageFrameBuffer(frame);
    if (buffer == nullptr) return;
    Bg_DrawUiObject(buffer, g_hBgImage);
    DrawImage(buffer, g_S2Icon[0].Name, 0, 0);
    DrawImage(buffer, g_S2Icon[9].Name, g_S2Icon[9].x, g_S2Icon[9].y);
    DrawS2Button(buffer, 0, 0, 0);
    DrawS2Button(buffer, 1, 0, 0);
    DrawImage(buffer, g_S2Flash[0].Name5, g_S2Button1[3].x, g_S2Button1[3].y);
    // Must come before the choice below, so that the box or the list is not drawn for a card that
    // has become empty.
    FollowCardCount();
    NKDbgPrintfW(u"++g_dwExeTotFile == %d \r\n", static_cast<int>(g_dwExeTotFile));
    if (ListCount == 0)
        DrawEmpty(buffer);
    else if (g_bExeConfirm)
        DrawBox(buffer);
    else
        DrawList(buffer);
    // The clock and the title are drawn after the list, so moving rows do not cover them.
    DrawTitleClock(buffer);
    const SkinText& t = g_S2Text[1];
    const RECT title = {t.x, t.y - 6, t.x + 400, t.y + 22 + t.FontSize};
    DD_DrawTexture(buffer, &title, 0, SLOT_TITLE);
    EndPageFrame(frame, false);
    // Keeps the paints coming while the list stands between two rows, since each paint moves it by
    // one scroll step.
    if (ListOffset != 0) g_bRedraw = TRUE;
}

void ExeListTouchDown() {
    const DWORD title = HitTestRects(g_RectS2, 4, g_ptTouch);
    // Title id 3 never becomes the pressed button, so a release there does nothing.
    if (title != 0 && title != 3) PressedButton = m_Set_Betton = title;
    if (!g_bExeConfirm) {
        for (DWORD i = 9; i <= 13; ++i)
            if (PointInTouchRect(g_RectS2[i], g_ptTouch)) {
                PressedButton = m_Set_Betton = i + 1;
                break;
            }
        const RECT span = {g_RectS2[9].left, g_RectS2[9].top, g_RectS2[13].right, g_RectS2[13].bottom};
        // The same touch both marks a row and starts a possible drag. The rectangle spans all five
        // rows, including any gaps between them.
        if (PointInTouchRect(span, g_ptTouch)) g_bListDrag = 1;
    } else {
        for (int k = 0; k < 2; ++k)
            if (PointInTouchRect(DialogButtonRect(k), g_ptTouch))
                PressedButton = m_Set_Betton = 15 + static_cast<DWORD>(k);
    }
}

void ExeListTouchUp() {
    const DWORD id = ExeReleaseId();
    // A finger that slid to another row or button before it was lifted triggers nothing.
    if (id != PressedButton) {
        PressedButton = 0;
        return;
    }
    switch (id) {
        case 1: SendTableWord(CommonCodeTable, COMMON_HOME); break;
        case 2: SendTableWord(CommonCodeTable, COMMON_BACK); break;
        case 4: SendTableWord(CommonCodeTable, COMMON_NOTICE); break;
        case 10:
        case 11:
        case 12:
        case 13:
        case 14: {
            // With ListTop 4, id 12 is the third row and gives item 6.
            const DWORD item = ListTop + (id - 10);
            SendTableWord(CommonCodeTable, COMMON_NOTICE);
            // The first tap on a row only selects it. The second opens the question, provided the
            // item still exists on the card.
            if (ListSelected != item)
                ListSelected = item;
            else if (ListSelected <= g_dwExeTotFile)
                g_bExeConfirm = TRUE;
            break;
        }
        case 15: ConfirmNavigationProgram(); break;
        case 16:
            SendTableWord(CommonCodeTable, COMMON_NOTICE);
            g_bExeConfirm = FALSE;
            break;
        default: break;
    }
    PressedButton = 0;
}

// The item is checked against the card as it is now.
bool ConfirmNavigationProgram() {
    // The box closes whether or not the program can be stored.
    g_bExeConfirm = FALSE;
    // Read once, so the check and the log line use the same number.
    const DWORD count = g_dwExeTotFile;
    if (ListSelected < 1 || ListSelected > count) {
        NKDbgPrintfW(u"[Setting] navigation program not stored: item %d of %d\r\n", static_cast<int>(ListSelected),
                     static_cast<int>(count));
        SendTableWord(CommonCodeTable, COMMON_NOTICE);
        return false;
    }
    return StoreNavigationPath(GetExeFileItem(ListSelected - 1));
}

// A path the record cannot hold is refused rather than cut, since a cut path would name another
// program.
bool StoreNavigationPath(LPCWSTR path) {
    DWORD length = 0;
    while (path != nullptr && path[length] != 0 && length < NAVI_PATH_UNITS) ++length;
    // The count stops at NAVI_PATH_UNITS, so reaching it means there is no room for the
    // terminator. A null path counts as length 0.
    if (length == 0 || length >= NAVI_PATH_UNITS) {
        NKDbgPrintfW(u"[Setting] navigation program not stored: %s\r\n", length == 0 ? u"no path" : u"path too long");
        SendTableWord(CommonCodeTable, COMMON_NOTICE);
        return false;
    }
    {
        // Held from the look at the old path until the config is saved, so others that take this
        // lock do not see a half-written record.
        std::lock_guard<std::mutex> lock(g_StoreLock);
        // Sent before the path is replaced, because the word depends on whether a path was stored
        // until now.
        SendTableWord(CommonCodeTable, m_AppComInfo.NaviPath[0] == 0 ? COMMON_NAVI_AUTO : COMMON_NOTICE);
        m_AppComInfo.SysFlags |= SYSF_NAVI_ENABLED;
        // Clearing the whole field removes the tail of a longer old path and leaves the new one
        // terminated, as the copy below brings no terminator.
        std::memset(m_AppComInfo.NaviPath, 0, sizeof(m_AppComInfo.NaviPath));
        std::memcpy(m_AppComInfo.NaviPath, path, length * sizeof(WCHAR));
        g_dwSysFlags = m_AppComInfo.SysFlags;
        DD_SaveSystemConfig(&m_AppComInfo);
    }
    // Signalled only after the record is complete and the lock has been given back.
    SetEvent(g_hSysSaveEvent);
    return true;
}
