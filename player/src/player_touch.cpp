// The touch hooks of the player's window and its timers: a touch wakes an overlay over the picture
// or hides it, keeps it for 8 seconds, drags the progress bar, and passes touches on to the source
// as scaled points or, on the pass-through screen, as touch records.
#include <algorithm>

#include "player_state.h"

// Works out what a touch does from the button under it, the UI mode and the Mode of the last
// record. The three touch hooks and OnTimer hold RecordLock from start to end, so nothing they
// call may take it. They use g_ptTouch, not the point passed in. A touch-down finds the button
// first, then PageTouchDown may switch the screen; the later steps act on the new mode.
std::atomic<DWORD> LastMoveTick{0};

namespace {

constexpr BYTE TOUCH_DOWN = 0x55;
constexpr BYTE TOUCH_UP = 0x44;
constexpr BYTE MCU_CMD_TOUCH = 0xF4;
constexpr DWORD PROGRESS_BAR_ICON = 3;

// Sends each coordinate as four decimal digits in two bytes: a press at (799, 240) goes out as F4
// 55 07 99 02 40. Negative values become 0 before the unsigned cast.
void TouchRecord(BYTE action, POINT p) {
    BYTE r[6] = {MCU_CMD_TOUCH, action};
    ToBcd(static_cast<DWORD>(std::max<LONG>(p.x, 0)), r + 2, 2);
    ToBcd(static_cast<DWORD>(std::max<LONG>(p.y, 0)), r + 4, 2);
    SendMcuRecord(r, 6);
}

void ScaledPoint(DWORD x, DWORD y) {
    const BYTE r[6] = {
        0x40, 0x30, static_cast<BYTE>(x >> 8), static_cast<BYTE>(x), static_cast<BYTE>(y >> 8), static_cast<BYTE>(y)};
    SendMcuRecord(r, 6);
}

void Word(BYTE group, BYTE code) {
    const BYTE w[2] = {group, code};
    SendMcuRecord(w, 2);
}

void RestartHideTimer() { SetTimer(g_hAppWnd, TIMER_OVERLAY_HIDE, OVERLAY_HIDE_MS, nullptr); }

void HideOverlay(DWORD to) {
    KillTimer(g_hAppWnd, TIMER_OVERLAY_HIDE);
    OverlayShown = false;
    SetUiMode(to, false);
}

DWORD Clamp0(LONG v) { return v < 0 ? 0u : static_cast<DWORD>(v); }

}  // namespace

// Writes two decimal digits per byte, highest first: 799 with n = 2 gives 07 99. Digits that do
// not fit are dropped from the front, so 12345 gives 23 45. n may be at most 5, or `scale`
// overflows.
int ToBcd(DWORD value, BYTE* out, DWORD n) {
    DWORD scale = 1;
    for (DWORD i = 1; i < n; ++i) scale *= 100;
    for (DWORD i = 0; i < n; ++i) {
        const DWORD two = value / scale % 100;
        out[i] = static_cast<BYTE>((two / 10) << 4 | (two % 10));
        scale /= 100;
    }
    return 0;
}

// The caller holds RecordLock. UiMode is read anew at each step because an earlier step may have
// switched it.
void PageTouchDown(DWORD button) {
    const DWORD b = button & 0xFFFF;
    if (UiMode == UI_VOLUME && (VolumeByte & 0x80)) Word(MCU_GRP_COMMON, 0xFE);
    if (UiMode == UI_VOLUME || UiMode == UI_INFO) {
        if (CurMode == MCU_MODE_AV_MEDIA && !InfoPending) {
            AltPage = false;
            SliderKind = 0;
            SetUiMode(UI_CONTROL, false);
        } else if (CurMode == MCU_MODE_E1 && !InfoPending) {
            SetUiMode(UI_STATUS_BAR, false);
        }
    }
    if (UiMode == UI_NOTICE && !InfoPending) SetUiMode(UI_IPOD, false);
    // SetUiMode leaves OverlayShown alone, so an overlay opened just above, with the flag still
    // clear, is not hidden by the same touch.
    if (UiMode == UI_IPOD && b == 0 && OverlayShown) {
        HideOverlay(UI_NOTICE);
    } else if ((UiMode == UI_CONTROL || UiMode == UI_STATUS_BAR) && b == 0 && OverlayShown) {
        HideOverlay(UI_INFO);
    }
    // SetUiMode sets the count to 0, so the touch that opens the overlay counts as 1.
    if (UiMode == UI_CONTROL || UiMode == UI_STATUS_BAR) TouchCount = TouchCount + 1;
    const POINT p = g_ptTouch;
    const DWORD x = Clamp0(p.x), y = Clamp0(p.y);
    // Scales the 800 x 480 screen to 0..255 on both axes: x = 400 gives 127, x = 799 gives 255.
    if (CurMode == MCU_MODE_E6) ScaledPoint(x * 255 / 799, y * 255 / 479);
    // The DVD menu's flag is the media source's: another Mode's touches are not its points.
    if ((MediaStatusRecord[MS_MEDIA_FLAGS] & 0x04) && CurMode == MCU_MODE_AV_MEDIA) ScaledPoint(x * 720 / 800, y);
    if (UiMode == UI_CONTROL || UiMode == UI_STATUS_BAR || UiMode == UI_IPOD) RestartHideTimer();
    if (UiMode == UI_SIDE_BAR && b == 0 && OverlayShown) {
        // This leaves the pass-through mode set, so OnTouchDown also sends the same touch on as a
        // record.
        HideOverlay(UI_PASS_THROUGH);
        Word(0x50, 0x02);
    }
}

void OnTouchDown(WPARAM, POINT*) {
    std::lock_guard<std::mutex> g(RecordLock());
    if (UiFrozen) return;
    SetTimer(g_hAppWnd, TIMER_LONG_PRESS, LONG_PRESS_MS, nullptr);
    LongPressDone = false;
    ReleasedButton = 0;
    // Looked up before PageTouchDown, so the button belongs to the screen the finger met, not the
    // one it opens.
    PressedButton = HitTestButton(true);
    PageTouchDown(PressedButton);
    const DWORD b = PressedButton & 0xFFFF;
    if (OverlayShown && PressedButton != 0) {
        if (b == ProgressBarButton()) DragActive = true;
        RedrawRequest = true;
    }
    if (UiMode == UI_PASS_THROUGH) TouchRecord(TOUCH_DOWN, g_ptTouch);
    if (UiMode == UI_SIDE_BAR && b != 0 && b != 4) Word(0x50, 0x01);
}

void OnTouchUp(WPARAM, POINT*) {
    std::lock_guard<std::mutex> g(RecordLock());
    if (UiFrozen) return;
    KillTimer(g_hAppWnd, TIMER_LONG_PRESS);
    // Drops bit 31, without which the comparison with the button found at release could never
    // match.
    PressedButton = PressedButton & 0xFFFF;
    ReleasedButton = HitTestButton(false);
    if (PressedButton != 0) RedrawRequest = true;
    if (PressedButton != ReleasedButton) DragActive = false;
    if (UiMode == UI_PASS_THROUGH) TouchRecord(TOUCH_UP, g_ptTouch);
}

void OnTouchMove(WPARAM, POINT*) {
    std::lock_guard<std::mutex> g(RecordLock());
    if (UiFrozen) return;
    ReleasedButton = 0;
    const DWORD b = HitTestButton(false);
    if (OverlayShown && b != 0 && b == ProgressBarButton() && CurMode == MCU_MODE_AV_MEDIA) {
        DragActive = true;
        const LONG x = g_ptTouch.x;
        DragX = x;
        const SkinIcon& bar = OsdIcons[PROGRESS_BAR_ICON];
        // A width of 0 would divide by zero. With a total of 3600 s and a bar at x = 100, 400
        // wide, a touch at 200 gives offset 100 and 900 s; touches past the ends are clamped.
        if (!AltPage && bar.width > 0) {
            const LONG offset = std::clamp<LONG>(x - bar.x, 0, bar.width);
            DragSeconds = static_cast<DWORD>(static_cast<double>(TotalTimeSeconds()) * offset / bar.width);
        }
        RedrawRequest = true;
        RestartHideTimer();
    }
    if (UiMode == UI_PASS_THROUGH) {
        const DWORD now = GetTickCount();
        const DWORD last = LastMoveTick;
        // Unsigned subtraction stays right when the tick count wraps. 0 means no move sent yet, so
        // a tick of 0 is stored as 1.
        if (last != 0 && now - last < TOUCH_MOVE_PACE_MS) return;
        TouchRecord(TOUCH_DOWN, g_ptTouch);
        LastMoveTick = now == 0 ? 1 : now;
    }
}

void OnTimer(WPARAM id, LPARAM) {
    std::lock_guard<std::mutex> g(RecordLock());
    switch (id) {
        case TIMER_LONG_PRESS:
            // A window timer repeats until killed, and the long press is to fire once.
            KillTimer(g_hAppWnd, TIMER_LONG_PRESS);
            if (UiMode == UI_CONTROL || UiMode == UI_IPOD) DoLongPress(PressedButton & 0xFFFF);
            break;
        case TIMER_OVERLAY_HIDE: {
            if (LongPressDone) {
                RestartHideTimer();
                break;
            }
            const DWORD ui = UiMode;
            if (ui != UI_CONTROL && ui != UI_STATUS_BAR && ui != UI_IPOD) break;
            KillTimer(g_hAppWnd, TIMER_OVERLAY_HIDE);
            OverlayShown = false;
            DragActive = false;
            // SetUiMode would lift the freeze, so a frozen UI keeps its mode here.
            if (!UiFrozen) SetUiMode(ui == UI_IPOD ? UI_NOTICE : UI_INFO, false);
            break;
        }
        case TIMER_UNLOCK:
            UiFrozen = false;
            KillTimer(g_hAppWnd, TIMER_UNLOCK);
            break;
        default: break;
    }
}
