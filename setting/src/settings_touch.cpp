// What a touch does on the general settings page: the hit tests at touch-down and release, the
// items' commands, the launcher requests, the language change and the factory reset.
#include <cstring>

#include "command_tables.h"
#include "home_state.h"
#include "lumavex/lumavex.h"
#include "settings_page.h"

namespace {

// Turns a press and a release into ids and acts only when both give the same one. HitTestRects
// yields a rectangle's index plus one, ListAreaId drops the ids that do not count at the moment,
// and PanelId and DialogHit supply those of whatever lies over the list. SettingsTouchDown keeps
// the id in PressedButton, SettingsTouchUp works it out afresh, and SettingsAction turns it into
// table words, launcher requests or new page state. Changes to m_AppComInfo are made under
// g_StoreLock.
constexpr DWORD S2_TITLE_AND_LIST = 14;  // S2 rectangles 0..13
constexpr DWORD ID_SUB_ROW_FIRST = 15;
// Rectangle 16 of g_RectS2. Its neighbours, ids 16 and 18, are the arrow rows of a picker.
constexpr DWORD ID_ROLLER_ROW = 17;

// SettingCodeTable entries by word.
constexpr DWORD SET_C0_01 = 0, SET_C0_02 = 1, SET_C0_04 = 3, SET_C0_05 = 4, SET_C0_10 = 7, SET_C0_12 = 9,
                SET_C0_14 = 11, SET_C0_15 = 12, SET_C0_16 = 13, SET_C0_17 = 14, SET_C0_50 = 24, SET_C0_90 = 30,
                SET_C0_97 = 32, SET_C0_B1 = 38, SET_C0_B2 = 39, SET_C0_19 = 42, SET_C0_24 = 43, SET_C0_26 = 45,
                SET_C0_B4 = 46;
// In the row order of the choice panel, as CHOICE_ROW_VALUE is; reorder both together or the tick
// and the command part ways.
constexpr DWORD kChoiceWords[6] = {16, 17, 18, 19, 48, 49};  // C0 20, 21, 22, 23, 27, 2D
// LanguageCodeTable entry of each LanguageId; 7 has no word.
constexpr int kLanguageWord[12] = {0, 2, 3, 1, 6, 4, 5, -1, 7, 8, 9, 10};

const LPCWSTR kResetFiles[] = {u"\\VirodeDuzo\\Home_ID.inf", u"\\VirodeDuzo\\desktop.ini",
                               u"\\VirodeDuzo\\KVR\\Skin\\BT_FavorData.dat"};

bool PanelOpen() {
    return SubPanel == SUB_PANEL_CHOICE || SubPanel == SUB_PANEL_LANGUAGE || SubPanel == SUB_PANEL_DATE ||
           SubPanel == SUB_PANEL_TIME;
}

void Notice() { SendTableWord(CommonCodeTable, COMMON_NOTICE); }

// Leaves PanelState at 3, so PanelId, which wants 2, takes no touch for a later panel until the
// painter has opened it.
void ClosePanel() {
    PanelState = 3;
    SubPanel = SUB_PANEL_NONE;
    Notice();
}

void SendRequest(DWORD code, int value) {
    LauncherRequest request;
    std::memset(&request, 0, sizeof(request));
    request.RequestCode = code;
    // A negative value means the request carries none. Value1 then stays 0 from the memset, the
    // same as for a value of 0.
    if (value >= 0) request.Value1 = static_cast<BYTE>(value);
    DD_AppSendToKSR(&request);
    SetEvent(g_hSysSaveEvent);
}

// Toggles a flag of the settings record and tells the launcher its new state.
void ToggleOption(DWORD flag, DWORD request) {
    bool on;
    {
        std::lock_guard<std::mutex> lock(g_StoreLock);
        m_AppComInfo.SysFlags ^= flag;
        // Read back inside the lock, so the state sent is the one this toggle produced. The
        // request itself goes out after the lock is released.
        on = (m_AppComInfo.SysFlags & flag) != 0;
        g_dwSysFlags = m_AppComInfo.SysFlags;
    }
    SendRequest(request, on ? 1 : 0);
}

// Which column band of the picker holds x (0 between bands).
BYTE ColumnBand(int x) {
    // Columns are measured from the panel's left edge. The comparisons are strict, so a touch
    // exactly on a border, such as 76 or 152 for the date, belongs to no column.
    const int rx = x - g_S2Icon[3].x;
    if (SubPanel == SUB_PANEL_DATE) {
        if (rx > 0 && rx < 76) return 1;
        if (rx > 76 && rx < 152) return 2;
        if (rx > 152 && rx < 228) return 3;
        return 0;
    }
    if (rx > 0 && rx < 114) return 1;
    if (rx > 114 && rx < 228) return 2;
    return 0;
}

DWORD DialogHit(DWORD firstId) {
    for (int k = 0; k < 2; ++k) {
        // The painter puts the buttons at these same offsets from the box; move one and the other
        // must follow.
        const RECT r = DialogButtonRect(k);
        if (PointInTouchRect(r, g_ptTouch)) return firstId + static_cast<DWORD>(k);
    }
    return 0;
}

bool InSubPanelRows() {
    if (SubPanel == SUB_PANEL_LANGUAGE) {
        // All six cells count although only two hold a language, so a touch on the empty part of
        // the panel does not close it.
        for (int k = 0; k < 6; ++k)
            if (PointInTouchRect(ChoiceCellRect(k), g_ptTouch)) return true;
        return false;
    }
    for (DWORD i = 14; i <= 18; ++i)
        if (PointInTouchRect(g_RectS2[i], g_ptTouch)) return true;
    return false;
}

// The id of the title, group and row buttons, by the rules both hit tests share (0 none).
DWORD ListAreaId(DWORD id) {
    if (id == 0 || id == 3) return 0;
    // The reset dialog covers the list but leaves the title and group buttons alive.
    if (g_bResetDialog && id >= 9) return 0;
    // Under an open panel only ids 1, 2 and 4 are left.
    if (PanelOpen() && id >= 5) return 0;
    if (id == 8 || id == 9) return 0;
    // In group 3 just the first two list rows, ids 10 and 11, can be pressed.
    if (MenuGroup == 3 && id >= 12) return 0;
    return id;
}

// The ids of an open panel. At release an arrow counts only when the press was on that arrow.
DWORD PanelId(bool release) {
    // Nothing in a panel can be pressed while it is still sliding open.
    if (!PanelOpen() || PanelState != 2) return 0;
    if (SubPanel == SUB_PANEL_LANGUAGE) {
        for (int k = 0; k < 2; ++k)
            if (PointInTouchRect(ChoiceCellRect(k), g_ptTouch)) return ID_SUB_ROW_FIRST + static_cast<DWORD>(k);
        return 0;
    }
    DWORD id = 0;
    for (DWORD i = 14; i <= 18 && id == 0; ++i)
        if (PointInTouchRect(g_RectS2[i], g_ptTouch)) id = i + 1;
    if (MenuGroup != 1) return id;
    if (SubPanel == SUB_PANEL_CHOICE) {
        // The cells take precedence over the rectangles tested above, whose id is returned only
        // when no cell was hit.
        for (int k = 0; k < 6; ++k)
            if (PointInTouchRect(ChoiceCellRect(k), g_ptTouch)) return ID_SUB_ROW_FIRST + static_cast<DWORD>(k);
        return id;
    }
    const BYTE band = ColumnBand(g_ptTouch.x);
    const bool date = SubPanel == SUB_PANEL_DATE;
    if (id == ID_ROLLER_ROW) {
        // Only a press inside a column arms the roller. RollerStep does the moving, and the id 17
        // returned here leads to no action of its own at release.
        if (!release && band != 0) {
            g_bRollerArmed = TRUE;
            HeldColumn = band;
        }
        return id;
    }
    if ((id == 16 || id == 18) && band != 0) {
        // Date arrows get 80..82 for the upper row and 83..85 for the lower, time arrows 86, 87
        // and 88, 89. The lower arrow of the second time column is 87 + 2 = 89.
        const DWORD arrow = date ? (id == 16 ? 79 : 82) + band : (id == 16 ? 85 : 87) + band;
        if (release && m_Set_Betton != arrow) return 0;
        return arrow;
    }
    // A release between columns on an arrow row yields nothing, while a press there still yields
    // the row's own id.
    return release && (id == 16 || id == 18) ? 0 : id;
}

void ChooseGroup(BYTE group) {
    static const DWORD kWord[4] = {SET_C0_01, SET_C0_02, SET_C0_05, SET_C0_04};
    // Choosing the group already shown keeps the scroll position and the selection; another group
    // starts at its first item. The group must be 1..4, as it indexes kWord.
    if (MenuGroup != group) {
        ListTop = 1;
        SelectedItem = 0;
    }
    MenuGroup = group;
    SendTableWord(SettingCodeTable, kWord[group - 1]);
}

// Only marks the panel as new. The next paint builds its texts and starts the opening.
void OpenSubPanel(BYTE panel) {
    SubPanel = panel;
    g_bPanelNew = TRUE;
}

void OpenResetDialog() {
    g_bResetDialog = TRUE;
    g_bResetTexts = 1;
}

void SettingsAction(DWORD id) {
    switch (id) {
        case 1:
            SendTableWord(CommonCodeTable, COMMON_HOME);
            g_bSettingsAltPage = FALSE;
            return;
        case 2:
            // With a panel open, the back button closes just the panel and stays on the page.
            if (PanelOpen())
                ClosePanel();
            else
                SendTableWord(CommonCodeTable, COMMON_BACK);
            g_bSettingsAltPage = FALSE;
            return;
        case 4:
        case 5:
        case 6:
        case 7: ChooseGroup(static_cast<BYTE>(id - 3)); return;
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
            // Ids 10..14 are the five visible rows, so the item depends on the scroll: with
            // ListTop 3, id 12 gives 3 + 3 - 1 = 5.
            SelectedItem = ListTop + (id - 9) - 1;
            SendSettingMenuCommand(MenuGroup, SelectedItem);
            return;
        case 50: ChangeLanguage(); return;
        case 51:
            // Undoes the choice made when the dialog was opened, so ChosenLanguage matches the
            // language in use again.
            ChosenLanguage = static_cast<BYTE>(ComLanguageId());
            LanguageDialog = 2;
            Notice();
            return;
        case 71: FactoryReset(); return;
        case 72:
            g_bResetDialog = FALSE;
            Notice();
            return;
        default: break;
    }
    if (id >= 80 && id <= 89) {
        SendDateTimeRecord(ArrowStepRecord(id));
        return;
    }
    // Also keeps the index into kChoiceWords within 0..5.
    if (id < ID_SUB_ROW_FIRST || id > 20 || MenuGroup != 1) return;
    if (SubPanel == SUB_PANEL_CHOICE) {
        SendTableWord(SettingCodeTable, kChoiceWords[id - ID_SUB_ROW_FIRST]);
    } else if (SubPanel == SUB_PANEL_LANGUAGE && id == 15) {
        // English already chosen asks nothing. Otherwise the choice is only noted here; the
        // dialog's id 50 makes it real and 51 takes it back.
        if (ChosenLanguage != 0) {
            ChosenLanguage = 0;
            Notice();
            LanguageDialog = 1;
        }
    } else if (SubPanel == SUB_PANEL_LANGUAGE && id == 16) {
        ChosenLanguage = LocalLanguageId(LocalLanguageCode);
        Notice();
        LanguageDialog = 1;
    }
}

}  // namespace

RECT DialogButtonRect(int which) {
    const int fx = g_S2Flash[2].x, fy = g_S2Flash[2].y;
    if (which == 0) return {fx + 11, fy + 220, fx + 191, fy + 278};
    return {fx + 195, fy + 220, fx + 375, fy + 278};
}

RECT ChoiceCellRect(int k) { return {516, 80 + 400 * k / 6, 746, 146 + 400 * k / 6}; }

void SettingsTouchDown() {
    // While the language dialog is shown, no touch reaches the page behind it.
    if (LanguageDialog == 1) {
        const DWORD id = DialogHit(50);
        if (id != 0) PressedButton = m_Set_Betton = id;
        return;
    }
    const DWORD hit = HitTestRects(g_RectS2, S2_TITLE_AND_LIST, g_ptTouch);
    // Worked out before the panel is closed below. Afterwards the row under the touch would count,
    // and closing the panel would press it as well.
    const DWORD id = ListAreaId(hit);
    if (hit != 0 && g_bResetDialog && hit <= 8) g_bResetDialog = FALSE;
    // A touch beside an open panel closes it and presses nothing.
    if (hit >= 5 && PanelOpen() && !InSubPanelRows()) ClosePanel();
    if (id != 0) PressedButton = m_Set_Betton = id;
    const DWORD panelId = PanelId(false);
    if (panelId != 0) PressedButton = m_Set_Betton = panelId;
    // Tested after the closing, so the touch that closes a panel can also begin a drag of the
    // list.
    if (!PanelOpen() && !g_bResetDialog) {
        // One rectangle from the first row's corner to the last row's, so gaps between rows start
        // a drag too.
        const RECT span = {g_RectS2[9].left, g_RectS2[9].top, g_RectS2[13].right, g_RectS2[13].bottom};
        if (PointInTouchRect(span, g_ptTouch)) g_bListDrag = 1;
    }
    if (g_bResetDialog && MenuGroup == 2) {
        const DWORD dialogId = DialogHit(71);
        if (dialogId != 0) PressedButton = m_Set_Betton = dialogId;
    }
}

void SettingsTouchUp() {
    // The release is painted: a pressed look comes off, a held roller column runs on and snaps.
    g_bRedraw = TRUE;
    DWORD id = 0;
    if (LanguageDialog == 1) {
        id = DialogHit(50);
    } else if (ListOffset != 0) {
        // Rows left offset by a drag: the release is the end of the drag, not a press.
        if (g_bResetDialog && MenuGroup == 2) id = DialogHit(71);
    } else {
        const DWORD hit = HitTestRects(g_RectS2, S2_TITLE_AND_LIST, g_ptTouch);
        const bool dialogWasOpen = g_bResetDialog;
        if (hit != 0 && hit <= 8) g_bResetDialog = FALSE;
        id = ListAreaId(hit);
        if (dialogWasOpen && hit >= 9) id = 0;
        // A panel id overrides whatever lies beneath it.
        if (const DWORD panelId = PanelId(true)) id = panelId;
        if (g_bResetDialog && MenuGroup == 2) {
            if (const DWORD dialogId = DialogHit(71)) id = dialogId;
        }
    }
    // The pen slid to something else, so nothing is done: pressed on row 12, released on 13. It
    // also covers the touch that closed a panel, which left PressedButton at 0.
    if (id != PressedButton) {
        PressedButton = 0;
        return;
    }
    if (id != 0) SettingsAction(id);
    PressedButton = 0;
}

void SendSettingMenuCommand(DWORD group, DWORD item) {
    // Two status bits that insert an item into groups 1 and 2 and so shift the numbers of those
    // after it.
    const bool longOne = (Status(21) & 0x02) != 0;
    const bool longTwo = (Status(21) & 0x01) != 0;
    switch (group) {
        case 1:
            switch (item) {
                case 1:
                    OpenSubPanel(SUB_PANEL_CHOICE);
                    SendTableWord(SettingCodeTable, SET_C0_10);
                    return;
                case 2: SendTableWord(SettingCodeTable, SET_C0_12); return;
                case 3:
                    OpenSubPanel(SUB_PANEL_LANGUAGE);
                    SendTableWord(SettingCodeTable, SET_C0_04);
                    return;
                case 4:
                    // The word goes out before the calibration is started.
                    SendTableWord(SettingCodeTable, SET_C0_14);
                    RunTouchCalibration();
                    return;
                case 5: SendTableWord(SettingCodeTable, SET_C0_15); return;
                case 6:
                    OpenSubPanel(SUB_PANEL_DATE);
                    SendTableWord(SettingCodeTable, SET_C0_16);
                    return;
                case 7:
                    OpenSubPanel(SUB_PANEL_TIME);
                    SendTableWord(SettingCodeTable, SET_C0_17);
                    return;
                // With longOne set, item 8 sends SET_C0_24 and item 9 takes over SET_C0_26.
                // Without it, item 8 sends SET_C0_26 itself and item 9 nothing.
                case 8: SendTableWord(SettingCodeTable, longOne ? SET_C0_24 : SET_C0_26); return;
                case 9:
                    if (longOne) SendTableWord(SettingCodeTable, SET_C0_26);
                    return;
                case 10: SendTableWord(SettingCodeTable, SET_C0_26); return;
                default: return;
            }
        case 2:
            if (item == 0 || item > 7) return;
            // The dialog belongs to items 5 and 6 when longTwo is clear, and to 6 and 7 when it is
            // set. The other items only send the notice.
            if ((item == 5 && !longTwo) || item == 6 || (item == 7 && longTwo)) OpenResetDialog();
            Notice();
            return;
        case 3:
            switch (item) {
                case 1: SendTableWord(SettingCodeTable, SET_C0_90); return;
                case 2:
                    g_bSettingsAltPage = TRUE;
                    SendTableWord(SettingCodeTable, SET_C0_14);
                    return;
                case 3: SendTableWord(SettingCodeTable, SET_C0_97); return;
                case 4: SendTableWord(SettingCodeTable, SET_C0_50); return;
                case 5: SendTableWord(SettingCodeTable, SET_C0_14); return;
                default: return;
            }
        case 4:
            switch (item) {
                case 1: {
                    {
                        std::lock_guard<std::mutex> lock(g_StoreLock);
                        // Set, not toggled, so choosing the item again keeps the flag and repeats
                        // the request.
                        m_AppComInfo.SysFlags |= SYSF_BT_SEARCH;
                        g_dwSysFlags = m_AppComInfo.SysFlags;
                    }
                    SendRequest(REQ_BT_SEARCH, -1);
                    SendTableWord(SettingCodeTable, SET_C0_B4);
                    return;
                }
                case 2:
                    ToggleOption(SYSF_BT_OPTION_A, REQ_BT_OPTION_A);
                    SendTableWord(SettingCodeTable, SET_C0_B1);
                    return;
                case 3:
                    ToggleOption(SYSF_BT_OPTION_B, REQ_BT_OPTION_B);
                    SendTableWord(SettingCodeTable, SET_C0_B2);
                    return;
                case 4:
                case 6:
                case 7: Notice(); return;
                case 5:
                    ToggleOption(SYSF_BIT24, REQ_OPTION_BIT24);
                    Notice();
                    return;
                default: return;
            }
        default: return;
    }
}

void ChangeLanguage() {
    DWORD language;
    {
        std::lock_guard<std::mutex> lock(g_StoreLock);
        m_AppComInfo.LanguageId = ChosenLanguage;
        language = m_AppComInfo.LanguageId;
    }
    // Loaded outside the lock, which is held only for the two short accesses to the record.
    LoadLanguageTexts(language, g_LangTexts);
    {
        std::lock_guard<std::mutex> lock(g_StoreLock);
        DD_SaveSystemConfig(&m_AppComInfo);
    }
    SetEvent(g_hSysSaveEvent);
    Sleep(50);
    // Language 4 sends entry 6. Language 7 is stored and saved like the others but has no word to
    // send.
    if (language < 12 && kLanguageWord[language] >= 0)
        SendTableWord(LanguageCodeTable, static_cast<DWORD>(kLanguageWord[language]));
    LanguageDialog = 2;
}

// Only the unit's own files go, by their fixed names in the flash store.
void FactoryReset() {
    // The result is ignored, so a file that does not exist does not stop the reset.
    for (LPCWSTR file : kResetFiles) DeleteFileW(file);
    {
        std::lock_guard<std::mutex> lock(g_StoreLock);
        // Assigned, not merged: every other flag, SYSF_BT_SEARCH among them, is cleared.
        m_AppComInfo.SysFlags = SYSF_BT_OPTION_A | SYSF_BIT30;
        m_AppComInfo.BgIndex = 0;
        m_AppComInfo.LanguageId = 0;
        m_AppComInfo.DynamicBg = 0;
        m_AppComInfo.SkinColour = 0;
        std::memset(m_AppComInfo.NaviPath, 0, sizeof(m_AppComInfo.NaviPath));
        g_dwSysFlags = m_AppComInfo.SysFlags;
    }
    SendRequest(REQ_FACTORY_RESET, -1);
    g_bResetDialog = FALSE;
    // Slots 0..12 get the values 1..13 in order, and any slots beyond them 0.
    for (DWORD i = 0; i < HOME_SLOTS; ++i) HomeOrder[i] = i < 13 ? static_cast<BYTE>(i + 1) : 0;
    // Holds the caller for two seconds between the launcher's request, with its save event, and
    // the final word.
    Sleep(2000);
    SendTableWord(SettingCodeTable, SET_C0_19);
}
