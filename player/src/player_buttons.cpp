// The overlays' buttons: which button lies under the touch, when a press counts, and what each
// button does (nearly always one command record to the MCU).
#include <algorithm>

#include "player_state.h"

// Turns touches into button numbers and button numbers into MCU records. HitTestButton finds the
// number under g_ptTouch for the current UiMode, 0 meaning none, and the number's meaning depends
// on that mode and on the page shown. RunPendingAction compares the pressed and released numbers
// and passes a match to DoButtonAction, unless DoLongPress has already sent a record for the same
// press. The atomics here carry the press, drag, page and slider state between these steps.
std::atomic<DWORD> PressedButton{0};
std::atomic<DWORD> ReleasedButton{0};
std::atomic<bool> LongPressDone{false};
std::atomic<DWORD> TouchCount{0};
std::atomic<bool> DragActive{false};
std::atomic<LONG> DragX{0};
std::atomic<DWORD> DragSeconds{0};
std::atomic<bool> AltPage{false};
std::atomic<DWORD> SliderKind{0};

namespace {

constexpr BYTE MCU_GRP_MEDIA = 0x40;
constexpr BYTE MEDIA_SEEK = 0x1F;
// Indexed by SliderKind. Entry 0 is a filler, since kind 0 means the bar seeks and sets no level.
constexpr BYTE LEVEL_KINDS[4] = {0, 0x40, 0x41, 0x43};
constexpr DWORD LEVEL_MAX = 12;
constexpr LONG SLIDER_LEFT_ZONE = 80;
constexpr DWORD PROGRESS_BAR_ICON = 3;
constexpr DWORD SLIDER_ICON = 9;
constexpr BYTE KIND_DVD = 2;
constexpr BYTE KIND_6 = 6;
constexpr BYTE KIND_7 = 7;
constexpr BYTE OPTION_SWAPPED = 2;

BYTE Kind() { return MediaStatusRecord[MS_MEDIA_KIND]; }
BYTE Option() { return MediaStatusRecord[MS_PLAY_OPTION]; }
bool DvdMenuMode() { return (MediaStatusRecord[MS_MEDIA_FLAGS] & 0x04) != 0; }
// A DVD has the 18-button page at all times, other kinds only while AltPage is on. For a DVD,
// AltPage therefore changes what buttons do but not where they lie.
bool Page18() { return Kind() == KIND_DVD || AltPage; }

void Word(BYTE group, BYTE code) {
    const BYTE w[2] = {group, code};
    SendMcuRecord(w, 2);
}

void Media(BYTE code) {
    const BYTE r[7] = {MCU_GRP_MEDIA, code, 0, 0, 0, 0, 0};
    SendMcuRecord(r, 7);
}

// The source is about to change: no touch and no paint until the next record or a second passed.
void Lock() {
    // RunPendingAction starts no action while this is set.
    UiFrozen = true;
    SetTimer(g_hAppWnd, TIMER_UNLOCK, UNLOCK_MS, nullptr);
    KillTimer(g_hAppWnd, TIMER_OVERLAY_HIDE);
}

void LockedWord(BYTE code) {
    Lock();
    Word(MCU_GRP_COMMON, code);
}

// Right and bottom edges are excluded, so touching rectangles do not overlap: in SideBarRects, y =
// 160 belongs to button 2 and not to button 1. A rectangle of zero width or height is never hit.
bool Contains(const TouchRectTable& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The first rectangle holding the point that `enabled` lets count; 0 for none.
template <class Enabled>
DWORD Hit(const TouchRectTable* table, DWORD count, Enabled enabled) {
    // Copied once so that every rectangle is tested against the same point.
    const POINT p = g_ptTouch;
    for (DWORD i = 0; i < count; ++i)
        if (Contains(table[i], p) && enabled(i + 1)) return i + 1;
    return 0;
}

DWORD HitControl() {
    if (TouchCount == 0) return 0;  // the first touch on a new overlay only wakes it
    // In menu mode only these three rectangles count, and their numbers 1 to 3 go through the same
    // ControlAction cases as the ordinary buttons.
    if (DvdMenuMode()) return Hit(DvdMenuRects, 3, [](DWORD) { return true; });
    const bool button4 = (MediaStatusRecord[MS_BUTTON_OPTIONS] & 0x01) != 0;
    const bool swapped = Option() == OPTION_SWAPPED;
    DWORD b;
    if (Page18()) {
        // The five buttons dropped here are the ones numbered 13 to 17 on the other page; this
        // page has one button fewer before them.
        b = Hit(ControlRects18, 18, [&](DWORD n) { return (n != 4 || button4) && !(swapped && n >= 12 && n <= 16); });
    } else {
        b = Hit(ControlRects, 19, [&](DWORD n) { return (n != 4 || button4) && !(swapped && n >= 13 && n <= 17); });
    }
    // Button 20 has no rectangle of its own: with a slider chosen, the part of the bar left of x =
    // 80 becomes it. A touch at x = 79 gives 20, one at x = 80 still gives the bar.
    if (SliderKind != 0 && b == ProgressBarButton() && g_ptTouch.x < SLIDER_LEFT_ZONE) b = 20;
    return b;
}

// Reads AvInputStatus where the other hit tests read MediaStatusRecord. needWake makes the first
// touch count only as a wake-up.
DWORD HitStatusBar(bool needWake) {
    if (needWake && TouchCount == 0) return 0;
    const bool button4 = (AvInputStatus[MS_BUTTON_OPTIONS] & 0x01) != 0;
    return Hit(StatusBarRects, 10, [&](DWORD n) { return n != 4 || button4; });
}

DWORD HitIpod() {
    const bool button4 = (MediaStatusRecord[MS_BUTTON_OPTIONS] & 0x01) != 0;
    const bool swapped = Option() == OPTION_SWAPPED;
    return Hit(IpodRects, 17, [&](DWORD n) { return (n != 4 || button4) && !(swapped && n >= 10 && n <= 15); });
}

// Seek to the point of the bar under x, or set the level of the chosen slider.
void ProgressBar() {
    DragActive = true;
    const LONG x = g_ptTouch.x;
    DragX = x;
    const DWORD slider = SliderKind;
    if (slider == 0) {
        if (Kind() == KIND_6) return;
        const SkinIcon& bar = OsdIcons[PROGRESS_BAR_ICON];
        if (bar.width <= 0) return;
        // Clamping makes a touch outside the bar seek to its start or end instead of giving a
        // negative or too long time.
        const LONG offset = std::clamp<LONG>(x - bar.x, 0, bar.width);
        // With 5400 s in total, a bar at x = 100 of width 400 and a touch at 300, the offset is
        // 200 and the target 2700 s, sent as 0 h, 45 min, 0 s.
        const DWORD seconds = static_cast<DWORD>(static_cast<double>(TotalTimeSeconds()) * offset / bar.width);
        DragSeconds = seconds;
        const BYTE r[7] = {MCU_GRP_MEDIA,
                           MEDIA_SEEK,
                           0,
                           static_cast<BYTE>(seconds / 3600),
                           static_cast<BYTE>(seconds % 3600 / 60),
                           static_cast<BYTE>(seconds % 60),
                           0};
        SendMcuRecord(r, 7);
        return;
    }
    // Keeps the index inside LEVEL_KINDS.
    if (slider > 3) return;
    const SkinIcon& s = OsdIcons[SLIDER_ICON];
    if (s.width <= 0) return;
    LONG offset = x - s.x;
    // Moves in steps of 4 pixels and stops at the slider's width. For width 240, offset 110
    // becomes 108 and gives level 5 (5.4 cut), while 240 or more gives the full 12.
    offset = offset <= 0 ? 0 : std::min<LONG>(offset / 4 * 4, s.width);
    const DWORD level = static_cast<DWORD>(static_cast<double>(offset) / s.width * LEVEL_MAX);
    const BYTE r[7] = {MCU_GRP_MEDIA, LEVEL_KINDS[slider], static_cast<BYTE>(level), 0, 0, 0, 0};
    SendMcuRecord(r, 7);
}

void SetSlider(DWORD kind) {
    SliderKind = kind;
    // Ends the drag of the previous bar use, so it is not carried over to the newly chosen slider.
    DragActive = false;
}

// The same number can be a different button on each page, so the cases branch on p19, and on alt
// and the media kind where the command differs.
void ControlAction(DWORD button) {
    const BYTE k = Kind();
    const BYTE o = Option();
    const bool alt = AltPage;
    const bool p19 = !Page18();
    // The hit test drops these buttons only for the swapped option; for KIND_6 this flag is what
    // keeps them from sending anything.
    const bool fiveOff = k == KIND_6 || o == OPTION_SWAPPED;
    switch (button) {
        case 1: LockedWord(0x02); break;
        case 2:
            if (DvdMenuMode()) Media(0x03);
            break;
        case 3:
            if (o != 0) LockedWord(0x17);
            break;
        case 4: LockedWord(0x04); break;
        case 5:
            AltPage = !alt;
            // Turning the page puts the bar back to seeking.
            SetSlider(0);
            break;
        case 6:
            if (!alt)
                Media(0x08);
            else if (k == KIND_DVD)
                Media(0x0C);
            break;
        case 7:
            if (!alt)
                Media(k == KIND_6 ? 0x2B : 0x0D);
            else if (k != KIND_6)
                Media(0x20);
            break;
        case 8:
            if (alt)
                Media(0x2C);
            else
                Media(k == KIND_6 ? 0x2A : k == KIND_DVD ? 0x0E : 0x0B);
            break;
        case 9:
            if (alt)
                SetSlider(1);
            else if (k == KIND_6 || k == KIND_7)
                LockedWord(0x01);
            else
                Media(k == KIND_DVD ? 0x02 : 0x0A);
            break;
        case 10:
            if (alt)
                SetSlider(2);
            else
                Media(k == KIND_DVD ? 0x03 : 0x02);
            break;
        case 11:
            if (alt)
                SetSlider(3);
            else
                Media(k == KIND_DVD ? 0x01 : 0x03);
            break;
        case 12:
            if (p19)
                Media(0x01);
            else if (!fiveOff)
                Word(MCU_GRP_COMMON, 0x0D);
            break;
        case 13:
            if (!fiveOff) Word(MCU_GRP_COMMON, p19 ? 0x0D : 0x0C);
            break;
        case 14:
            if (!fiveOff) Word(MCU_GRP_COMMON, p19 ? 0x0C : 0x09);
            break;
        case 15:
            if (fiveOff) break;
            if (p19)
                Word(MCU_GRP_COMMON, 0x09);
            else
                LockedWord(0x0A);
            break;
        case 16:
            if (!fiveOff) LockedWord(p19 ? 0x0A : 0x13);
            break;
        case 17:
            if (k == KIND_DVD) {
                if (o == OPTION_SWAPPED) LockedWord(0x18);
            } else if (!fiveOff) {
                LockedWord(0x13);
            }
            break;
        case 18:
            // Number 18 is the bar on the 18-button page, but an ordinary button on the other,
            // where the bar is 19.
            if (!p19)
                ProgressBar();
            else if (o == OPTION_SWAPPED)
                LockedWord(0x18);
            break;
        case 19: ProgressBar(); break;
        case 20:
            if (SliderKind != 0) {
                DragActive = false;
                Media(0x45);
            }
            break;
        default: break;
    }
}

void StatusBarAction(DWORD button) {
    // Indexed by button number, so the order must follow StatusBarRects.
    static const BYTE kWords[11] = {0, 0x02, 0, 0x17, 0x04, 0x0D, 0x0C, 0x09, 0x0A, 0x13, 0x18};
    switch (button) {
        case 1:
        case 3:
        case 4:
        case 8:
        case 9: LockedWord(kWords[button]); break;
        case 5:
        case 6:
        case 7: Word(MCU_GRP_COMMON, kWords[button]); break;
        case 10:
            // HitStatusBar lets button 10 through whatever the option is, so the option is checked
            // here.
            if (AvInputStatus[MS_PLAY_OPTION] == OPTION_SWAPPED) LockedWord(0x18);
            break;
        default: break;
    }
}

// The painters switch the preview on again while PreviewOn is set, so the flag must be cleared
// along with the mode.
void StopPicture() {
    SetPreviewMode(2);
    PreviewOn = false;
}

void IpodAction(DWORD button) {
    const bool ipodControl = g_PlayerIo.IpodControlStatus() == 1;
    // While this holds, buttons 7, 8 and 9 send nothing.
    const bool held = ipodControl && MediaStatusRecord[MS_MAIN_TOGGLE] == 5;
    switch (button) {
        case 1: LockedWord(0x02); break;
        case 3: LockedWord(0x17); break;
        case 4: LockedWord(0x04); break;
        case 5:
            if (!ipodControl) {
                Lock();
                // A two-byte record in the media group, not the seven bytes that Media sends.
                Word(MCU_GRP_MEDIA, 0x26);
            }
            break;
        case 6:
            Word(MCU_GRP_MEDIA, 0x27);
            KillTimer(g_hAppWnd, TIMER_OVERLAY_HIDE);
            break;
        case 7:
            if (held) break;
            Media(0x02);
            StopPicture();
            break;
        case 8:
            if (!held) Media(0x03);
            break;
        case 9:
            if (held) break;
            Media(0x01);
            StopPicture();
            break;
        case 10: Word(MCU_GRP_COMMON, 0x0D); break;
        case 11: Word(MCU_GRP_COMMON, 0x0C); break;
        case 12: Word(MCU_GRP_COMMON, 0x09); break;
        case 13: LockedWord(0x0A); break;
        case 14: LockedWord(0x13); break;
        case 15:
            if (!ipodControl) Media(0x20);
            break;
        case 16:
            if (Option() == OPTION_SWAPPED) LockedWord(0x18);
            break;
        default: break;
    }
}

}  // namespace

DWORD ProgressBarButton() { return Page18() ? 18 : 19; }

DWORD HitTestButton(bool down) {
    DWORD b = 0;
    switch (UiMode) {
        case UI_CONTROL: b = HitControl(); break;
        case UI_STATUS_BAR: b = HitStatusBar(true); break;
        case UI_STATUS_BAR_NO_VIDEO: b = HitStatusBar(false); break;
        case UI_IPOD_NO_VIDEO:
        case UI_IPOD: b = HitIpod(); break;
        case UI_SIDE_BAR: b = Hit(SideBarRects, 4, [](DWORD) { return true; }); break;
        default: break;
    }
    // The bit marks a press; RunPendingAction masks the pressed value to its low 16 bits before
    // comparing it with the released number.
    if (down && b != 0) b |= BUTTON_DOWN_BIT;
    return b;
}

// Reads the number under the UiMode of this moment, so a number must not be kept across a change
// of mode.
void DoButtonAction(DWORD button) {
    switch (UiMode) {
        case UI_CONTROL: ControlAction(button); break;
        case UI_STATUS_BAR:
        case UI_STATUS_BAR_NO_VIDEO: StatusBarAction(button); break;
        case UI_IPOD_NO_VIDEO:
        case UI_IPOD: IpodAction(button); break;
        case UI_SIDE_BAR:
            if (button == 4) LockedWord(0x02);
            break;
        default: break;
    }
}

// Sends the long form of two keys: where a short press sends 0x02 the long one sends 0x05, and
// 0x04 goes with 0x01. AltPage is left out because buttons 9 to 11 choose sliders there.
// LongPressDone is set only when a record was sent; otherwise the release still counts as a short
// press.
void DoLongPress(DWORD button) {
    BYTE code = 0;
    const DWORD ui = UiMode;
    if (ui == UI_CONTROL && !AltPage) {
        if (Kind() == KIND_DVD)
            code = button == 9 ? 0x05 : button == 11 ? 0x04 : 0;
        else
            code = button == 10 ? 0x05 : button == 12 ? 0x04 : 0;
    } else if (ui == UI_IPOD) {
        // The seek keys are held back under the iPod's own control, long or short.
        const bool held = g_PlayerIo.IpodControlStatus() == 1 && MediaStatusRecord[MS_MAIN_TOGGLE] == 5;
        if (!held) code = button == 7 ? 0x05 : button == 9 ? 0x04 : 0;
    }
    if (code == 0) return;
    Media(code);
    LongPressDone = true;
}

void RunPendingAction() {
    // Held through the whole action, so the status records it reads belong together.
    std::lock_guard<std::mutex> g(RecordLock());
    const DWORD released = ReleasedButton;
    // While UiFrozen is set, a matching press and release stay stored and are tried again on a
    // later call, unless a long press clears them below.
    if (released != 0 && released == (PressedButton & 0xFFFF) && !UiFrozen) {
        if (!LongPressDone) {
            DoButtonAction(released);
            RedrawRequest = true;
        }
        PressedButton = 0;
        ReleasedButton = 0;
    }
    // Drops the press after a long press even if the finger was lifted over another button.
    // LongPressDone itself stays set here.
    if (LongPressDone) {
        PressedButton = 0;
        ReleasedButton = 0;
    }
}
