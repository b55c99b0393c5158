// The upgrade menu (UI mode 13, Mode 0xFD): the kinds of upgrade file found on the memory card,
// the confirmation of the one chosen, and its release actions.
#include "upgrade_menu.h"

#include "lumavex/lumavex.h"
#include "radio_screen.h"

// Paints the menu from three shared values that releases change. UpgradeFiles has a bit for each
// kind found, UpgradeChoice keeps the row id for the title, and UpgradeMenuState is 0 with nothing
// found, 1 for the list and 2 to 4 for the question about one kind. DrawUpgradeMenu searches the
// card again on each paint and sets the state to 0 or 1 by what it finds. UpgradeMenuReleaseId
// turns a point into an id according to the state, and UpgradeMenuAction acts on that id and sets
// the state the next paint draws.
DWORD UpgradeChoice;

namespace {

constexpr int DRAW = LUMAVEX_DRAW_ALPHA;
constexpr BYTE GROUP_COMMON = 0x08;

// Pattern is a full search path, but the search gives back a bare file name, so Folder is put
// before it to open the file; the two must name the same folder.
struct UpgradeKind {
    BYTE Bit;
    LPCWSTR Pattern;
    LPCWSTR Folder;
    LPCWSTR Name;
    LPCWSTR Question;
};
// The order is part of the logic: entry k has text slot 2 + k, question state 2 + k and button id
// 7 + k, so ARM (k = 1) is slot 3, state 3 and id 8.
constexpr UpgradeKind kKinds[3] = {
    {0x80, u"\\Storage Card\\5830@@MCU\\*.bin", u"\\Storage Card\\5830@@MCU\\", u"MCU",
     u"Do you want to Upgrade MCU ?"},
    {0x40, u"\\Storage Card\\5830@ARM\\*.*", u"\\Storage Card\\5830@ARM\\", u"ARM", u"Do you want to Upgrade ARM ?"},
    {0x20, u"\\Storage Card\\5830@@BT\\*.dfu", u"\\Storage Card\\5830@@BT\\", u"Bluetooth",
     u"Do you want to Upgrade Bluetooth ?"},
};

void Image(WORD* b, const WCHAR* name, int x, int y) { DrawImage(b, name, x, y, DRAW); }

// The slot is released before it is filled again, since slots 2 to 4 hold the row names in one
// state and the question, Yes and No in another.
void Make(const SkinText& style, const WCHAR* text, int slot, DWORD flags = TEXT_COLOUR1, int width = 100) {
    DD_ReleaseTexture(slot);
    if (width == 100)
        CreateTextTexture(&style, text, flags, slot);
    else
        CreateTextTextureWidth(&style, text, flags, slot, width);
}

}  // namespace

// Only the first match is tried; if it does not open, the kind counts as absent even when a later
// file would open.
bool UpgradeFilePresent(LPCWSTR pattern, LPCWSTR folder) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    // The name found is used only inside the card's folder: one with a separator is not taken.
    bool inside = true;
    for (const WCHAR* c = found.cFileName; *c != 0; ++c)
        if (*c == u'\\' || *c == u'/') inside = false;
    WCHAR path[MAX_PATH] = {};
    DWORD n = 0;
    // The bound n + 1 < MAX_PATH keeps one place for the ending zero, so a path that is too long
    // is cut and still terminated.
    for (const WCHAR* c = folder; *c != 0 && n + 1 < MAX_PATH; ++c) path[n++] = *c;
    for (const WCHAR* c = found.cFileName; *c != 0 && n + 1 < MAX_PATH; ++c) path[n++] = *c;
    path[n] = 0;
    bool present = false;
    if (inside && found.cFileName[0] != 0) {
        HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        present = file != INVALID_HANDLE_VALUE;
        if (present) CloseHandle(file);
    }
    FindClose(search);
    return present;
}

void DrawUpgradeMenu(HDC) {
    DD_ReleaseAllTexture();
    // This function sets ScreenBuilt only at its end, so an opening paint that got no buffer is
    // followed by another fresh start.
    if (PaintedScreen.load() != UI_MODE_UPGRADE_MENU || ScreenBuilt.load() == 0) {
        PaintedScreen = UI_MODE_UPGRADE_MENU;
        UpgradeMenuState = 0;
        UpgradeFiles = 0;
        UpgradeChoice = 0;
    }
    WORD* buffer = DD_GetBufferAddr();
    if (buffer == nullptr) return;
    const SkinFlash& box = g_S2Flash[9];
    const int qx = box.x, qy = box.y;
    Bg_DrawUiObject(buffer, g_hBgImage);
    if (UpgradeMenuState < 2) Image(buffer, g_S3Icon[1].Name, g_S3Icon[1].x, g_S3Icon[1].y);
    Image(buffer, g_S1Icon[0].Name, 0, 0);
    if (UpgradeMenuState > 1) {
        Image(buffer, box.Name0, qx, qy);
        Image(buffer, box.Name1, qx + 11, qy + 220);
        Image(buffer, box.Name1, qx + 195, qy + 220);
    } else {
        Image(buffer, g_S1Flag[1].Name0, g_S1Flag[1].x, g_S1Flag[1].y);
        Image(buffer, g_S1Icon[20].Name, g_S1Icon[20].x, g_S1Icon[20].y);
        const SkinIcon& sep = g_S3Icon[2];
        // The lines are spaced by the y of g_S3Icon[1], while the row texts below use a fixed 80;
        // a change of the skin has to keep the two in step.
        for (int i = 0; i < 4; ++i) Image(buffer, sep.Name, sep.x, sep.y + i * g_S3Icon[1].y);
    }
    const SkinText& big = g_S1Text[52];
    const SkinText& row = g_S1Text[6];
    if (UpgradeMenuState > 1) {
        const DWORD c = UpgradeChoice;
        Make(big, c == 7 ? u"MCU" : c == 8 ? u"ARM" : c == 9 ? u"Bluetooth" : u"   ", 1);
    } else {
        Make(big, u"Upgrade", 1);
        for (int k = 0; k < 3; ++k) Make(row, kKinds[k].Name, 2 + k, 0);
    }
    Make(row, u"Enter", 5);
    const DWORD pressed = PressedButton.load();
    if (pressed == 2) Image(buffer, g_S2Flag[1].Name1, g_S2Flag[1].x, g_S2Flag[1].y);
    if (pressed >= 7 && pressed <= 9 && UpgradeMenuState < 2)
        Image(buffer, g_S3Button1[6].Name, g_S3Button1[6].x, g_S3Button1[6].y + 80 * static_cast<int>(pressed - 7));
    if ((pressed == 20 || pressed == 21) && UpgradeMenuState >= 2 && UpgradeMenuState <= 4)
        Image(buffer, box.Name3, pressed == 20 ? qx + 11 : qx + 195, qy + 220);
    if (TouchDown.load() == 0) PressedButton = 0;
    for (int k = 0; k < 3; ++k) {
        if (!UpgradeFilePresent(kKinds[k].Pattern, kKinds[k].Folder)) {
            UpgradeFiles &= static_cast<DWORD>(~kKinds[k].Bit);
            continue;
        }
        UpgradeFiles |= kKinds[k].Bit;
        if (UpgradeMenuState == 0) UpgradeMenuState = 1;
        if (UpgradeMenuState < 2) Make(row, kKinds[k].Name, 2 + k);
        if (UpgradeMenuState == static_cast<DWORD>(2 + k)) {
            Make(row, kKinds[k].Question, 2, TEXT_COLOUR1, k == 2 ? 80 : 100);
            Make(row, u"Yes", 3);
            Make(row, u"No", 4);
        }
    }
    // With no file left the state falls to 0, which also ends an open question when the card is
    // taken out.
    if (UpgradeFiles == 0) UpgradeMenuState = 0;
    const SkinText& t = g_S2Text[1];
    const RECT title = {t.x, t.y - 6, t.x + 220, t.y - 6 + t.FontSize};
    DD_DrawTexture(buffer, &title, 0, 1);
    if (UpgradeMenuState > 1) {
        const RECT q = {qx + 6, qy, qx + 392, qy + 220}, yes = {qx, qy + 220, qx + 180, qy + 288},
                   no = {qx + 195, qy + 220, qx + 375, qy + 288};
        DD_DrawTexture(buffer, &q, 1, 2);
        DD_DrawTexture(buffer, &yes, 1, 3);
        DD_DrawTexture(buffer, &no, 1, 4);
    } else {
        const int tx = g_S3Text[4].x, f6 = row.FontSize, f4 = g_S3Text[4].FontSize;
        for (int k = 0; k < 3; ++k) {
            const RECT r = {tx, 102 + 80 * k, tx + 200, f6 + 110 + 80 * k};
            DD_DrawTexture(buffer, &r, 0, 2 + k);
        }
        // Counting down and stopping at the first hit draws Enter once, beside the lowest row with
        // a file: UpgradeFiles 0xC0 gives k = 1 and y = 182.
        for (int k = 2; k >= 0; --k)
            if (UpgradeFiles & kKinds[k].Bit) {
                const RECT r = {tx + 476, 102 + 80 * k, tx + 676, f4 + 102 + 80 * k};
                DD_DrawTexture(buffer, &r, 0, 5);
                break;
            }
    }
    ScreenBuilt = 1;
    DD_ReleaseBuffer();
    DD_Show();
}

DWORD UpgradeMenuReleaseId(POINT p) {
    DWORD id = 0;
    if (UpgradeMenuState < 2) {
        for (DWORD k = 0; k <= 8; ++k) {
            if (!PointInTouchRect(g_ListRects[k], p)) continue;
            // These rectangles end the search without giving an id, so the list can only yield 2,
            // 7, 8, 9 or 0: rectangle 6, for one, gives id 7.
            if (k == 0 || (k >= 2 && k <= 5)) break;
            id = k + 1;
        }
        return id;
    }
    const int x = g_S2Flash[9].x, y = g_S2Flash[9].y;
    if (PointInTouchRect({x + 11, y + 220, x + 191, y + 280}, p)) id = 20;
    if (PointInTouchRect({x + 195, y + 220, x + 375, y + 280}, p)) id = 21;
    return id;
}

void UpgradeMenuAction(DWORD id) {
    switch (id) {
        case 2: {
            UpgradeMenuState = 0;
            LauncherRequest request{};
            request.RequestCode = REQ_UPGRADE_UNLOCK;
            DD_AppSendToKSR(&request);
            SetEvent(g_hSysSaveEvent);
            WriteMcuWord(GROUP_COMMON, 0xFF);
            return;
        }
        case 7:
        case 8:
        case 9:
            UpgradeMenuState = id - 5;
            UpgradeChoice = id;
            WriteMcuWord(GROUP_COMMON, 0xFF);
            return;
        case 20:
            if (UpgradeMenuState == 2)
                WriteMcuWord(0x69, 0x02);
            else if (UpgradeMenuState == 3)
                WriteMcuWord(0x6A, 0x00);
            else if (UpgradeMenuState == 4)
                WriteMcuWord(0xF1, 0x00);
            return;
        case 21:
            // With the state at 0, the next paint searches the card afresh and returns to the
            // list, in state 1 if a file is found.
            UpgradeFiles = 0;
            UpgradeChoice = 0;
            UpgradeMenuState = 0;
            WriteMcuWord(GROUP_COMMON, 0xFF);
            return;
        default: return;
    }
}
