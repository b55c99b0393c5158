// The open panel of the home menu: long press and drag of an icon, swap by dwell with the icon
// order saved at once, the swap and drop flights, and the marker over a tapped icon.
#include <cstdlib>

#include "home_state.h"
#include "lumavex/lumavex.h"
#include "setting_ui.h"

// Paints the open panel and moves its animations on by one step a paint, setting g_bRedraw to ask
// for the next. DrawHomePanel first turns the touch state into g_bDragging, then draws the icons
// with any swap or drop flight, and last the dragged icon, looking for a slot under it. That slot
// goes to HomeDwellStep, which swaps two entries of HomeOrder, saves them and starts the swap
// flight. DrawHomeMarker runs after the icons and works from BounceSlot and BounceTick, which the
// touch code sets.
RECT DragRect;
BOOL g_bDwell;
DWORD DwellTargetId;
DWORD DwellStartTick;
DWORD DwellLastTick;
BOOL g_bSwapAnim;
DWORD SwapFromId;
DWORD SwapToId;
DWORD SwapStep;
POINT DropPoint;
DWORD DropStep;
BYTE BounceSlot;
DWORD BounceTick;
int BounceOffset;
DWORD BounceStep;
BOOL BounceBack;

namespace {

constexpr DWORD LONG_PRESS_MIN_MS = 500;
constexpr DWORD LONG_PRESS_MAX_MS = 1000;
constexpr int DRAG_THRESHOLD = 20;
constexpr DWORD DWELL_MS = 490;
constexpr int DRAG_INSET = 25;
// Steps 0 to 5 are painted, so a flight takes six paints and the last one shows the icon at its
// goal.
constexpr DWORD FLIGHT_STEPS = 5;
constexpr DWORD MARKER_LIFE_MS = 3000;

struct MarkerSteps {
    const int* Values;
    DWORD Count;
};
// The last value of an Out table is the offset at which the marker rests, and the Back table that
// follows starts there. kClosedBack also serves kPanelUpOut, since both meet at 50.
constexpr int kClosedOut[] = {0, 25, 40, 45, 50};
constexpr int kClosedBack[] = {50, 45, 35, 25, 0};
constexpr int kPanelDownOut[] = {0, 35, 50, 65, 70, 80};
constexpr int kPanelDownBack[] = {80, 70, 50, 35, 0};
constexpr int kPanelUpOut[] = {0, 25, 35, 40, 45, 50};

// Where a run that turns round picks up: its first step not short of the offset shown (going
// out) or not beyond it (going back), so the marker never jumps.
DWORD StepFrom(const int* values, DWORD count, int offset, bool back) {
    // Going back from offset 40 through kClosedBack finds 35 at index 2; going out from 35 through
    // kClosedOut finds 40, also at index 2.
    for (DWORD i = 0; i < count; ++i)
        if (back ? values[i] <= offset : values[i] >= offset) return i;
    return count - 1;
}

const RECT* PanelRect(DWORD id) {
    return id >= HOME_ID_PANEL_FIRST && id <= HOME_ID_CLOSE ? &g_RectS1b[id - HOME_ID_PANEL_FIRST] : nullptr;
}

bool IsPanelIcon(DWORD id) { return id >= HOME_ID_PANEL_FIRST && id <= HOME_ID_PANEL_LAST; }

// Button 8 gives record 7 and button 25 record 24. The id must be that of a panel icon; callers
// pass a loop id or test IsPanelIcon first.
POINT SlotPoint(DWORD id) {
    const SkinIcon& at = g_S1Button1[7 + (id - HOME_ID_PANEL_FIRST)];
    return {at.x, at.y};
}

// P + (Q - P) * (1 - 0.2 * step)
POINT Flight(POINT p, POINT q, DWORD step) {
    // p is the goal and q the start: step 0 gives q, step 2 leaves 0.6 of the way, step 5 lands on
    // p.
    const double f = 1.0 - 0.2 * step;
    return {p.x + static_cast<LONG>((q.x - p.x) * f), p.y + static_cast<LONG>((q.y - p.y) * f)};
}

// Only corners count: a rectangle that crosses the box without holding one of its corners is no
// hit.
bool RectHoldsCorner(const RECT& r, const RECT& box) {
    const POINT corners[4] = {
        {box.left, box.top}, {box.right, box.top}, {box.left, box.bottom}, {box.right, box.bottom}};
    for (const POINT& c : corners)
        if (PointInTouchRect(r, c)) return true;
    return false;
}

void DrawSlotAt(WORD* buffer, DWORD slot, POINT at) {
    DrawHomeIcon(buffer, HomeOrder[slot], at.x, at.y);
    if (slot >= 6) DrawHomeLabel(buffer, HomeOrder[slot], at.x, at.y, false);
}

}  // namespace

void ClearHomeMarker() {
    BounceSlot = 0;
    BounceOffset = 0;
    BounceStep = 0;
    BounceBack = FALSE;
}

bool HomeDwellStep(DWORD targetId, bool fingerOnPanel, DWORD now) {
    if (!fingerOnPanel) g_bDwell = FALSE;
    if (targetId == 0) return false;
    if (!g_bDwell) {
        g_bDwell = TRUE;
        DwellStartTick = now;
        DwellTargetId = targetId;
    }
    DwellLastTick = now;
    if (targetId != DwellTargetId) g_bDwell = FALSE;
    // The unsigned difference stays right when the tick count wraps. The paint that starts a dwell
    // gives 0, and exactly 490 is still too short.
    if (DwellLastTick - DwellStartTick <= DWELL_MS) return false;
    const int from = SlotOfButton(PressedButton);
    const int to = SlotOfButton(targetId);
    if (from < 0 || to < 0) return false;
    const BYTE moved = HomeOrder[from];
    HomeOrder[from] = HomeOrder[to];
    HomeOrder[to] = moved;
    TouchDownPoint = g_ptTouch;
    // Both ids are taken before PressedButton changes: the displaced icon now belongs to the slot
    // the drag came from and flies there from the target's slot.
    SwapFromId = targetId;
    SwapToId = PressedButton;
    PressedButton = targetId;  // the dragged icon lives there now
    g_bSwapAnim = TRUE;
    SwapStep = 0;
    g_bDwell = FALSE;
    SaveHomeIdFile();
    return true;
}

void DrawHomeMarker(WORD* buffer) {
    // BounceSlot holds a button id counted from 1, with 0 for no marker, hence the record at
    // BounceSlot - 1.
    if (BounceSlot == 0 || BounceSlot > S1_BUTTON1) return;
    const SkinIcon& at = g_S1Button1[BounceSlot - 1];
    const int x = at.x, y = at.y;
    const bool panel = HomeState.load() == 2;
    const bool down = panel && BounceSlot < 20;
    // The direction is judged at every paint, so a tap while the marker goes back (which renews
    // BounceTick) sends it out again.
    const bool back = GetTickCount() - BounceTick > MARKER_LIFE_MS;
    MarkerSteps run{kClosedBack, 5};
    if (down)
        run = back ? MarkerSteps{kPanelDownBack, 5} : MarkerSteps{kPanelDownOut, 6};
    else if (!back)
        run = panel ? MarkerSteps{kPanelUpOut, 6} : MarkerSteps{kClosedOut, 5};
    if (back != static_cast<bool>(BounceBack)) {
        BounceBack = back;
        BounceStep = StepFrom(run.Values, run.Count, BounceOffset, back);
    }
    // If HomeState changes while the marker is out, the table can get shorter: step 5 of
    // kPanelUpOut lies past the five values of kClosedOut, and the offset is then kept.
    if (BounceStep < run.Count) BounceOffset = run.Values[BounceStep];
    // Going out, the step stays on the last value until the marker's time is over. Going back, the
    // last value, 0, is not painted; the marker is cleared instead.
    if (BounceStep + 1 < run.Count)
        ++BounceStep;
    else if (back) {
        ClearHomeMarker();
        g_bRedraw = TRUE;
        return;
    }
    const int off = BounceOffset;
    const RECT area = {x + 10, y + 10, 80, 66};
    DD_SaveBackupImg(buffer, &area, 0);
    if (down) {
        DrawImage(buffer, g_S1Icon[9].Name, x + 10, y + off);
        DrawImage(buffer, g_S1Icon[10].Name, x + 35, y + off + 22);
    } else {
        DrawImage(buffer, g_S1Icon[8].Name, x + 10, y - off);
        DrawImage(buffer, g_S1Icon[10].Name, x + 35, y - off + (BounceBack && !panel ? 10 : 15));
    }
    DD_DrawBackupImg(buffer, 0);
    g_bRedraw = TRUE;
}

void DrawHomePanel(WORD* buffer) {
    if (buffer == nullptr) return;
    DD_RestoreScreenImage(buffer);
    const POINT pt = g_ptTouch;
    const DWORD now = GetTickCount();

    const RECT* pressedRect = PanelRect(PressedButton);
    const bool onPressed = pressedRect != nullptr && PointInTouchRect(*pressedRect, pt);
    if (!g_bDragging) PressNowTick = now;
    const DWORD held = PressNowTick - PressTick;
    // PressNowTick stands still during a drag. Before that, a paint has to fall inside the window:
    // 600 ms after the press starts a drag, 1000 ms does not.
    if (held > LONG_PRESS_MIN_MS && held < LONG_PRESS_MAX_MS && onPressed) g_bDragging = TRUE;
    // The axes are judged separately: 21 pixels sideways is a drag, 15 across and 15 down is not.
    if (g_bPenDown &&
        (std::abs(pt.x - DragOrigin.x) > DRAG_THRESHOLD || std::abs(pt.y - DragOrigin.y) > DRAG_THRESHOLD)) {
        if (onPressed || IsPanelIcon(PressedButton)) g_bDragging = TRUE;
    }
    // Comes after both start tests, so a lifted finger ends the drag even when one of them has
    // just set it.
    if (!g_bPenDown) {
        g_bDwell = FALSE;
        g_bDragging = FALSE;
    }

    const SkinIcon& close = g_S1Button1[25];
    DrawImage(buffer, close.Name, close.x, close.y);
    const int pressedSlot = SlotOfButton(PressedButton);
    const bool pressedIcon = IsPanelIcon(PressedButton) && IconInSlot(pressedSlot) != 0;
    if (!onPressed && (!g_bPenDown || !pressedIcon) && !g_bSourceHighlightOff)
        DrawSourceHighlight(buffer, HOME_SLOTS, false);
    if (g_bPenDown && !g_bDragging && onPressed) {
        if (PressedButton == HOME_ID_CLOSE)
            DrawImage(buffer, g_S1Flag[1].Name0, close.x, close.y);
        else if (pressedIcon) {
            const POINT at = SlotPoint(PressedButton);
            DrawImage(buffer, g_S1Icon[0].Name, at.x, at.y);
        }
    }

    // DropPoint is its own flag: a flight is due while both coordinates are nonzero.
    const bool dropping = DropPoint.x != 0 && DropPoint.y != 0 && !g_bDragging;
    for (DWORD slot = 0; slot < HOME_SLOTS; ++slot) {
        const DWORD id = slot + HOME_ID_PANEL_FIRST;
        if (g_bDragging && id == PressedButton) continue;
        POINT at = SlotPoint(id);
        if (g_bSwapAnim && id == SwapToId && IsPanelIcon(SwapFromId)) {
            at = Flight(at, SlotPoint(SwapFromId), SwapStep);
        } else if (dropping && id == PressedButton) {
            at = Flight(at, DropPoint, DropStep);
        }
        DrawSlotAt(buffer, slot, at);
    }
    if (g_bSwapAnim) {
        // Counted after drawing: the paint at step 5 has shown the icon in place, and step 6 ends
        // the flight.
        if (++SwapStep > FLIGHT_STEPS) {
            g_bSwapAnim = FALSE;
            SwapFromId = SwapToId = SwapStep = 0;
        }
        g_bRedraw = TRUE;
    }
    if (dropping) {
        if (++DropStep > FLIGHT_STEPS) {
            DropPoint = {0, 0};
            DropStep = 0;
        }
        g_bRedraw = TRUE;
    }

    if (g_bDragging) {
        if (PressedButton == HOME_ID_CLOSE) {
            DrawImage(buffer, g_S1Flag[1].Name0, close.x, close.y);
        } else if (IsPanelIcon(PressedButton)) {
            const SkinIcon& size = g_S1Button1[7];
            const POINT box = {pt.x - size.width / 2, pt.y - size.height / 2};
            if (pressedIcon) DrawImage(buffer, g_S1Icon[0].Name, box.x, box.y);
            DrawSlotAt(buffer, static_cast<DWORD>(pressedSlot), box);
            // Renewed at each paint of the drag, so the last position before the release is where
            // the drop flight starts.
            DropPoint = box;
            DropStep = 0;
            DragRect = {box.x + DRAG_INSET, box.y + DRAG_INSET, box.x + size.width - DRAG_INSET,
                        box.y + size.height - DRAG_INSET};
            DWORD target = 0;
            // The lowest slot wins when the inset box touches several. The dragged icon's own slot
            // is left out, so it is never swapped with itself.
            for (DWORD slot = 0; slot < HOME_SLOTS && target == 0; ++slot) {
                const DWORD id = slot + HOME_ID_PANEL_FIRST;
                if (id != PressedButton && RectHoldsCorner(g_RectS1b[slot], DragRect)) target = id;
            }
            const bool onPanel = HitTestRects(g_RectS1b, RECTS_S1B, pt) != 0;
            HomeDwellStep(target, onPanel, now);
            g_bRedraw = TRUE;  // the dwell is timed at paints, also while the finger rests
        }
    }

    DrawHomeMarker(buffer);
    DrawVolumeOverlay(buffer, Status(7));
    DD_ReleaseBuffer();
    DD_Show();
    PanelOffset = 0;
}
