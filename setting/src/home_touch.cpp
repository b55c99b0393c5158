// The home page's touch cases and the command word of an icon.
#include "home_state.h"

namespace {

// Turns touches on the home page into button ids, commands and changes of HomeState. HomeTouchDown
// notes the button in PressedButton, and HomeTouchUp acts on that id, not on where the finger
// lifts. Its special cases come before the general command, and each path through it clears
// PressedButton.
const BYTE kNaviUnavailable[2] = {0x08, 0x10};
const BYTE kBtMusic[2] = {MCU_GRP_HOME, 0x07};
const BYTE kBtMain[2] = {MCU_GRP_HOME, 0x20};

bool NaviProgramMissing() {
    WCHAR path[64];
    {
        // The path is copied under the lock, so the file is opened without holding it.
        std::lock_guard<std::mutex> lock(g_StoreLock);
        for (DWORD i = 0; i < 64; ++i) path[i] = m_AppComInfo.NaviPath[i];
    }
    path[63] = 0;  // the field need not be terminated
    if (path[0] == 0) return true;
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return true;
    CloseHandle(f);
    return false;
}

void StartMarker(DWORD id) {
    // A second tap on the same icon keeps offset and step, so the marker goes on from where it is;
    // another icon starts it from 0.
    if (BounceSlot != id) {
        BounceOffset = 0;
        BounceStep = 0;
        BounceBack = FALSE;
    }
    BounceSlot = static_cast<BYTE>(id);
}

}  // namespace

void SendHomeIconCommand(DWORD slot) {
    const CommandCodeTable* table = nullptr;
    DWORD entry = 0;
    if (!HomeIconCommand(IconInSlot(static_cast<int>(slot)), &table, &entry)) return;
    SendTableWord(*table, entry);
}

void HomeTouchDown() {
    const DWORD state = HomeState.load();
    // States other than 0 and 2 ignore the touch. In state 0 a miss sets PressedButton to 0, while
    // in state 2 it leaves the old value.
    if (state == 0) {
        PressedButton = HitTestRects(g_RectS1a, RECTS_S1A, g_ptTouch);
    } else if (state == 2) {
        DWORD id = HitTestRects(g_RectS1b, RECTS_S1B, g_ptTouch);
        // The last rectangle is tested again by itself, so it wins where an earlier one overlaps
        // it.
        if (PointInTouchRect(g_RectS1b[RECTS_S1B - 1], g_ptTouch)) id = RECTS_S1B;
        if (id != 0) {
            PressedButton = id + HOME_ID_PANEL_FIRST - 1;
            PressTick = GetTickCount();
        }
    }
}

void HomeTouchUp() {
    const DWORD id = PressedButton;
    const int slot = SlotOfButton(id);
    const BYTE icon = IconInSlot(slot);
    const DWORD flags = g_dwSysFlags.load();
    const bool iconButton = slot >= 0;

    // Without a navigation program to start, the MCU hears that instead of the icon's word.
    const bool naviRange = (id >= 1 && id <= 6) || (id >= 8 && id <= 20);
    if (!(flags & SYSF_NAVI_STARTED) && naviRange && icon != 0 && icon == NavigationIconId() && NaviProgramMissing()) {
        SendMcuRecord(kNaviUnavailable, 2);
        PressedButton = 0;
        return;
    }
    if (NineIconLayout() && iconButton && icon == 4) {
        SendMcuRecord((flags & SYSF_BT_MUSIC_LINK) ? kBtMusic : kBtMain, 2);
        PressedButton = 0;
        return;
    }
    if (iconButton && icon == 0) {
        PressedButton = 0;
        return;
    }
    const BYTE special = SpecialIconId();
    const BYTE hints = Status(16);
    if (iconButton &&
        ((icon == 2 && (hints & 0x01)) || (icon == 3 && (hints & 0x04)) || (special != 0 && icon == special)))
        StartMarker(id);
    // Runs after StartMarker, so a new marker gets its time too. A tap on another button that gets
    // this far also keeps a shown marker out longer.
    if (BounceSlot != 0) BounceTick = GetTickCount();
    if (iconButton && special != 0 && icon == special) {
        SendTableWord(CommonCodeTable, COMMON_NOTICE);
        PressedButton = 0;
        return;
    }
    if (id != HOME_ID_OPEN && id != HOME_ID_CLOSE) g_bSourceHighlightOff = TRUE;
    if (iconButton) {
        SendHomeIconCommand(static_cast<DWORD>(slot));
    } else if (id == HOME_ID_OPEN) {
        HomeState = 1;
        g_bRedraw = TRUE;
        SendTableWord(CommonCodeTable, COMMON_NOTICE);
    } else if (id == HOME_ID_CLOSE) {
        HomeState = 3;
        g_bRedraw = TRUE;
        SendTableWord(CommonCodeTable, COMMON_NOTICE);
    }
    PressedButton = 0;
}
