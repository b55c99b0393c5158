// The touch-down hit test of every Tuner screen: which button the finger went down on
// (ActionButton, acted on at touch-up; PressedButton, drawn pressed), the drags and holds it arms,
// and the few words that act at touch-down.
#include <cstdlib>

#include "ipod_pages.h"
#include "receive/mirelo.h"
#include "tuner_state.h"

// Holds a button id, with 0 for none. Ids mean something only together with the screen: 20 is
// radio rectangle 19, the first audiobook key on playback, and the left dialog button in the
// upgrade menu.
DWORD ActionButton;
std::atomic<DWORD> PressedButton;
DWORD GestureTouch;
DWORD TapZoneTouch;
DWORD TuneTouch;
DWORD ShownRadioState;
DWORD SeekDrag, SeekPos, SwipeActive;
// SwipeStartX is the x where a playback swipe began. SwipeDx is set back to 0 with it, so a new
// swipe does not start from an old distance.
int SwipeStartX, SwipeDx;
DWORD HoldArmed, HoldStart;
DWORD BrowserDragActive, BrowserBarTouch;
ListScrollState ListScroll;
DWORD ListChosen;
std::atomic<DWORD> StylePanelOpen;
std::atomic<DWORD> StyleTab;
DWORD ColourDrag;
DWORD ThemeShown;
std::atomic<DWORD> SideMenuOpen;
DWORD SubPanelState;
BrowserStateData BrowserState;
DWORD UpgradeMenuState;
DWORD UpgradeFiles;

namespace {

constexpr DWORD ID_PHONE_LINK = 90;
constexpr BYTE RADIO_LIST_VIEW = 7;  // radio state whose screen shows the station list
constexpr DWORD LIST_KIND_IPOD = 4;
constexpr int SEEK_BAR_WIDTH = 453;

bool In(const RECT& r, POINT p) { return PointInTouchRect(r, p); }
// Sets both ids together. Places that write only one of them do so on purpose: an area can act
// without being drawn pressed, or be drawn pressed without changing the action.
void SetId(DWORD id) {
    ActionButton = id;
    PressedButton = id;
}
bool PanelOpen() { return SideMenuOpen.load() == 1 || StylePanelOpen.load() == 1; }
// With the SYSF_DYNAMIC_BG flag clear the controls always count as visible. With it set they count
// only while RecentTouch is 1, so hidden keys cannot be hit.
bool PanelVisible() { return (g_dwSysFlags.load() & SYSF_DYNAMIC_BG) == 0 || RecentTouch.load() == 1; }
// Takes the top left corner of one rectangle and the bottom right of the other, so first must lie
// above and to the left of last.
RECT Span(const RECT& first, const RECT& last) { return {first.left, first.top, last.right, last.bottom}; }
void ArmHold() {
    GestureTouch = 1;
    HoldStart = GetTickCount();
    HoldArmed = 1;
}

// Tells whether a style panel id belongs to the open tab. The split between tabs 2 and 3 moves
// with the screen: id 46 is on tab 3 in the radio screen but on tab 2 elsewhere, and 42 to 45
// belong to no tab in the radio screen.
bool InTabRange(DWORD id, DWORD screen) {
    const bool radio = screen == UI_MODE_RADIO;
    switch (StyleTab.load()) {
        case 1: return id >= 34 && id <= 39;
        case 2: return id >= 40 && id <= (radio ? 41u : 46u);
        case 3: return id >= (radio ? 46u : 47u) && id <= 52;
        case 4: return id >= 53 && id <= 58;
        default: return false;
    }
}

// Rectangle k gives id k + 30. The loop does not stop at a hit, so where rectangles overlap the
// later one wins. Ids 30 to 33 are drawn pressed on every tab, the others only when InTabRange
// accepts them.
void StylePanelTest(DWORD screen, POINT p) {
    for (DWORD k = 0; k < STYLE_RECTS; ++k) {
        if (!In(g_StylePanelRects[k], p)) continue;
        if ((screen == UI_MODE_RADIO || screen == UI_MODE_STYLE) && k == 3) return;
        if (k >= 23 && ColourDrag != 0) continue;  // the colour bar stands over these six
        const DWORD id = k + 30;
        // Playback has no panel ids above 41. Since ids rise with k, the first hit beyond that
        // ends the search and keeps what was already set.
        if (screen == UI_MODE_PLAYBACK && id > 41) return;
        ActionButton = id;
        if (id <= 33 || InTabRange(id, screen)) PressedButton = id;
    }
}

// Moves ColourDrag from 1 to 2 when the finger lands on the 518 by 87 bar of tab 4. In any other
// state it does nothing, so the drag must have been brought to 1 beforehand.
void ColourBarStep(POINT p) {
    if (StyleTab.load() != 4 || ColourDrag != 1) return;
    const int x = g_S1Icon[17].x + g_S1Button1[27].x;
    const int y = g_S1Button1[27].y;
    if (In({x, y, x + 518, y + 87}, p)) ColourDrag = 2;
}

// Later blocks overwrite the id chosen by earlier ones, so their order is the priority: main
// buttons, phone link, band text, side menu, then the style panel.
void RadioTest(POINT p) {
    const bool panel = PanelOpen();
    const BYTE state = Kept(0x40);
    for (DWORD k = 0; k < 20; ++k) {
        // The limits on k come before the hit test, so they end the whole search. An open panel
        // leaves rectangles 0 to 3, the station list leaves 0 and 1, and hidden controls cut off
        // 18 and 19 as well as 12 to 17.
        if (panel && k > 3) break;
        if (state == RADIO_LIST_VIEW && k > 1) break;
        if (!PanelVisible() && k >= 12 && k <= 17) break;
        const bool big = (k >= 6 && k <= 11) || k == 18;
        if (!In(big ? Enlarged(g_RadioRects[k]) : g_RadioRects[k], p)) continue;
        if (k == 1 && !panel && state != RADIO_LIST_VIEW) break;
        if ((k == 6 || k == 7) && (Kept(0x0B) & 0x02) == 0) break;
        if (k == 2 && (Kept(0x23) & 0x01) == 0) break;
        if (k >= 12 && k <= 17) GestureTouch = 1;
        ActionButton = k + 1;
        // Ids 5 and 6 get the action only. Their pressed look comes from the two tap zones further
        // down, which write PressedButton alone.
        if (k + 1 != 5 && k + 1 != 6) PressedButton = k + 1;
        break;
    }
    if (In(g_RadioRects[28], p)) SetId(ID_PHONE_LINK);
    if (!panel && IsFmBandByte(Kept(0x42)) && state != RADIO_LIST_VIEW) {
        const SkinText& t = g_S1Text[2];
        if (In({t.x, t.y - 23, t.x + 300, t.y - 23 + t.FontSize}, p)) {
            SetId(80);
            // Sent at touch-down, without waiting for the release. The text box is reached only
            // with no panel open, an FM band and the station list not shown.
            WriteMcuWord(0x02, 0x0C);
        }
    }
    if (SideMenuOpen.load() == 1) {
        for (DWORD k = 20; k <= 24; ++k) {
            if (!In(g_RadioRects[k], p)) continue;
            SetId(k + 1);
            GestureTouch = 1;
            break;
        }
        if (SubPanelState == 2) {
            const SkinIcon& at = g_S1Icon[13];
            for (int j = 1; j <= 2; ++j) {
                // Two entries at a pitch of 76, each 74 high. With at.y at 100 they cover 176 to
                // 250 and 252 to 326, giving ids 61 and 62.
                if (!In({at.x, at.y + 76 * j, at.x + 230, at.y + 76 * j + 74}, p)) continue;
                SetId(60 + j);
                break;
            }
        }
        // Replaces the action chosen by the rows above but leaves PressedButton as it was.
        if (In({0, 410, 70, 480}, p)) ActionButton = 100;
        if (In(Span(g_RadioRects[19], g_RadioRects[23]), p)) {
            GestureTouch = 1;
            ListScroll.DragActive = 1;
            ListScroll.HoldCount = 1;
        }
    }
    const bool style = StylePanelOpen.load() == 1;
    if (state == RADIO_LIST_VIEW && !style) {
        // The drag is armed over the whole block of five rows, while the loop below picks the one
        // row under the finger as id 25 to 29. A touch can therefore become either a scroll or a
        // choice.
        if (In(Span(g_ListRects[6], g_ListRects[10]), p)) {
            GestureTouch = 1;
            ListScroll.DragActive = 1;
            ListScroll.HoldCount = 1;
        }
        for (DWORD k = 6; k <= 10; ++k) {
            if (!In(g_ListRects[k], p)) continue;
            SetId(k + 19);
            GestureTouch = 1;
            break;
        }
    }
    if (state != RADIO_LIST_VIEW && !style) {
        const int sx = g_S1Flash[4].x, sy = g_S1Icon[5].y;
        if (SideMenuOpen.load() == 0 && In({sx, sy, sx + 530, sy + 89}, p)) {
            TuneTouch = 1;
            TuneHoldState = 1;
            ShownRadioState = 0;
        }
        // The tap zones need the finger to be within 60 pixels sideways of where it went down.
        // Down at x 110 and now at 175 is 65 away, so it is refused although 175 is still inside
        // the left zone.
        if (LongPressFired == 0 && !panel && std::abs(p.x - TouchDownPoint.x) < 60) {
            if (In({100, 247, 208, 387}, p)) {
                PressedButton = 5;
                TapZoneTouch = 1;
            } else if (In({707, 247, 800, 387}, p)) {
                PressedButton = 6;
                TapZoneTouch = 1;
            }
        }
    }
    if (style) {
        StylePanelTest(UI_MODE_RADIO, p);
        ColourBarStep(p);
    }
}

// Decides whether playback rectangle k is dead in the present state. The tests are independent,
// and one match is enough to ignore the key.
bool PlaybackKeyIgnored(DWORD k, bool panel) {
    const BYTE flags = MediaByte(0x48);
    const BYTE content = MediaByte(0x41);
    const bool ipod = MediaByte(0x40) == 4 && GetIPODControlStatus() == 1;
    if ((flags & 0x30) && k != 0) return true;
    if (panel && k >= 4 && k <= 15) return true;
    if ((Kept(0x23) & 0x01) == 0 && k == 2) return true;
    if (!PanelVisible() && ((k >= 10 && k <= 13) || k == 15)) return true;
    if (content == 1 && ((k >= 10 && k <= 13) || k == 15)) return true;
    // Rectangle 16 is never taken in the main loop. Its id 17 is set later in PlaybackTest, and
    // only while the side menu is open.
    if (k == 16) return true;
    if (Kept(0x20) == 2 && ((k >= 6 && k <= 9) || k == 14)) return true;
    if (ipod && (k == 4 || k == 5 || (MediaByte(0x50) == 5 && k >= 11 && k <= 13))) return true;
    if ((flags & 0x40) && k > 2) return true;
    return false;
}

void PlaybackTest(POINT p) {
    const bool panel = PanelOpen();
    for (DWORD k = 0; k <= 16; ++k) {
        const bool big = k <= 9 || k == 14;
        if (!In(big ? Enlarged(g_PlaybackRects[k]) : g_PlaybackRects[k], p)) continue;
        if (!PlaybackKeyIgnored(k, panel)) {
            SetId(k + 1);
            if (k == 11 || k == 13) ArmHold();
        }
        // The first rectangle hit ends the search even when its key is ignored, so a dead key does
        // not pass the touch on to one that overlaps it.
        break;
    }
    if (In(g_RadioRects[28], p)) SetId(ID_PHONE_LINK);
    if (MediaByte(0x41) == 1) {
        for (DWORD k = 17; k <= 21; ++k) {
            if (!In(g_PlaybackRects[k], p)) continue;
            // Rectangles 17 to 21 become ids 70 to 74. They serve the content type for which
            // PlaybackKeyIgnored turns off 10 to 13 and 15. Ids 71 and 73 also arm a hold.
            SetId(k + 53);
            if (k + 53 == 71 || k + 53 == 73) ArmHold();
        }
    }
    if (SideMenuOpen.load() == 1 && In(g_PlaybackRects[16], p)) SetId(17);
    if (!panel) {
        const int bx = g_S2Icon[9].x, by = g_S2Icon[6].y;
        if (MediaByte(0x40) != 4 && In({bx, by - 20, bx + SEEK_BAR_WIDTH, by + 14}, p)) {
            GestureTouch = 1;
            SeekDrag = 1;
            const int pos = p.x - bx;
            // SeekPos is in pixels along the bar, held to 0 to 453 before the cast so that a
            // negative offset cannot become a huge unsigned value. With bx at 170, a touch at x
            // 400 gives 230.
            SeekPos = static_cast<DWORD>(pos < 0 ? 0 : pos > SEEK_BAR_WIDTH ? SEEK_BAR_WIDTH : pos);
            ActionButton = 99;
        }
        // The swipe area ends at by - 20, where the seek bar's touch area starts. It leaves
        // ActionButton alone, so a button hit earlier stays chosen while the swipe is armed.
        if (In({0, g_PlaybackRects[5].bottom + 15, 800, by - 20}, p)) {
            SwipeActive = 1;
            GestureTouch = 1;
            SwipeStartX = p.x;
            SwipeDx = 0;
        }
        if (GetIPODAudioBook() != 0 && MediaByte(0x40) == 4) {
            const bool control = GetIPODControlStatus() == 1;
            for (int j = 0; j <= 5; ++j) {
                const int x0 = 133 * j;
                // The whole cell first wipes any id found earlier, then only its inner part sets a
                // new one. For j = 2 the cell runs from 266 to 400 and the key from 296 to 368, so
                // a touch at 380 leaves no button.
                if (In({x0, 400, x0 + 134, 480}, p)) {
                    ActionButton = 0;
                    PressedButton = 0;
                }
                if (!In({x0 + 30, 400, x0 + 102, 480}, p)) continue;
                const bool ignored = (control && MediaByte(0x50) == 5 && j >= 2) || (control && j == 2);
                if (!ignored) {
                    SetId(20 + j);
                    HoldArmed = 1;
                    if (j == 3 || j == 5) {
                        GestureTouch = 1;
                        HoldStart = GetTickCount();
                    }
                }
                break;
            }
        }
        if (Kept(0x20) == 2) {
            const int y = g_S2Flag[9].y;
            if (In({616, y, 788, y + 36}, p)) SetId(69);
        }
    }
    if (StylePanelOpen.load() == 1) {
        StylePanelTest(UI_MODE_PLAYBACK, p);
        ColourBarStep(p);
    }
}

// Tests the style panel without asking StylePanelOpen, and does not call ColourBarStep, unlike the
// radio and playback screens.
void StyleScreenTest(POINT p) {
    for (DWORD k = 0; k <= 2; ++k) {
        if (!In(Enlarged(g_RadioRects[k]), p)) continue;
        SetId(k + 1);
        break;
    }
    StylePanelTest(UI_MODE_STYLE, p);
}

void MediaStatusTest(POINT p) {
    for (DWORD k = 0; k <= 3; ++k) {
        if (!In(g_PlaybackRects[k], p)) continue;
        // Rectangle 2 sets no id here, yet a hit on it still ends the loop.
        if (k != 2) SetId(k + 1);
        break;
    }
    if (In(g_RadioRects[28], p)) SetId(ID_PHONE_LINK);
    if (Kept(0x19) == 3 && (Kept(0x0B) & 0x01) && GetIPODControlStatus() == 1) {
        for (int j = 0; j <= 3; ++j) {
            if (!In({206 + 160 * j, 404, 278 + 160 * j, 476}, p)) continue;
            // When record byte 0x24 is 5 only the first of the four keys works. The keys are 72
            // wide at a pitch of 160, so j = 1 spans 366 to 438 and gives id 21.
            if (Kept(0x24) != 5 || j == 0) SetId(20 + j);
            break;
        }
    }
}

// A folder row past the list's end, in the folder list, is a real row only below a named folder 0
// (of the list kind shown: photo and video lists have roots of their own).
bool FolderListEnds() {
    // Starts zeroed, so a name that is never filled in reads as empty and counts as the end of the
    // list.
    char name[32] = {};
    if (BrowserState.ListKind == 2)
        GetPhotoDirName(0, name);
    else if (BrowserState.ListKind == 3)
        GetVideoDirName(0, name);
    else
        GetMusicDirName(0, name);
    name[31] = 0;
    // Compared as unsigned, because where char is signed a byte such as 0xC4 would be negative and
    // a real name would pass for a control character.
    const auto first = static_cast<unsigned char>(name[0]);
    return (name[0] == '-' && name[1] == 0) || (name[0] == 'C' && name[1] == ':' && name[2] == 0) || first < 0x20 ||
           BrowserState.TopLevel == 1;
}

// The rows are ids 7 and up: id 6 is the video tab, which an empty list shown must not silence.
void BrowserRows(DWORD id) {
    if (id < 7) return;
    // Counts rows from 1, so id 7 is row 1.
    const DWORD row = id - 6;
    const DWORD n = BrowserState.ItemCount;
    // Inside a folder, a row past the end loses only its pressed look and arms no gesture.
    // ActionButton keeps the id set by the caller.
    if (row > n && BrowserState.Folder != 0) {
        PressedButton = 0;
        return;
    }
    // The signed 64-bit compare matters for an empty list: n - 1 is then -1 and row 1 is past it,
    // whereas unsigned arithmetic would wrap to a huge number. With n = 3, rows 1 and 2 pass and
    // row 3 depends on FolderListEnds.
    if (BrowserState.Folder == 0 && static_cast<long long>(row) > static_cast<long long>(n) - 1 && FolderListEnds()) {
        ActionButton = 0;
        PressedButton = 0;
        return;
    }
    if (id >= 7) {
        GestureTouch = 1;
        // Turns the visible row into a list index: with ListTop 10, id 9 gives 12.
        ListChosen = BrowserState.ListTop + id - 7;
    }
}

// False when the test ends without the common end.
bool BrowserTest(POINT p) {
    const BYTE flags = MediaByte(0x48);
    if (BrowserState.ListKind == LIST_KIND_IPOD) {
        for (DWORD k = 0; k <= 5; ++k) {
            if (!In(g_ListRects[k], p)) continue;
            const bool none = (flags & 0x10) || ((flags & 0x20) && k != 0) || k == 2;
            if (!none) SetId(k + 1);
            break;
        }
        const SkinIcon& at = g_S3Icon[2];
        for (int j = 0; j <= 7; ++j) {
            // Eight rows of 48 pixels, the first starting 78 above the icon. With at.y at 150 they
            // begin at 72, 120, 168 and so on, with ids 7 to 14.
            if (!In({at.x, at.y - 78 + 48 * j, at.x + 600, at.y - 30 + 48 * j}, p)) continue;
            SetId(static_cast<DWORD>(j) + 7);
            GestureTouch = 1;
            break;
        }
        const int page = GetIPODCurPage();
        if (page != 11 && page != 12 && page != 13 && page != 4 && In({710, 0, 790, 80}, p)) SetId(99);
    } else {
        const BYTE content = MediaByte(0x41);
        const bool media = content == 1 || content == 2;
        for (DWORD k = 0; k < LIST_RECTS; ++k) {
            if (!In(g_ListRects[k], p)) continue;
            const bool none = ((flags & 0x20) && k != 0) || k == 2 || (media && k >= 3 && k <= 5) ||
                              (k >= 2 && !media && MediaByte(0x40) != 4 && (GetMireloStatus() & 0x02) == 0);
            if (!none) {
                SetId(k + 1);
                // Must follow SetId, because BrowserRows takes back the ids just set when the row
                // does not exist.
                BrowserRows(k + 1);
            }
            break;
        }
    }
    // Reaches from the top of the screen to the bottom of rectangle 10, so a drag is armed even
    // when no row was accepted.
    if (In({g_ListRects[6].left, 0, g_ListRects[10].right, g_ListRects[10].bottom}, p)) {
        BrowserDragActive = 1;
        GestureTouch = 1;
        ListScroll.HoldCount = 1;
        BrowserScrollAtRelease = 0;
        if (BrowserState.ListKind == LIST_KIND_IPOD) IpodPull.Pull = 0;
    }
    if (In({740, 90, 800, 480}, p)) BrowserBarTouch = 1;
    if (In(g_RadioRects[28], p)) {
        SetId(ID_PHONE_LINK);
        return false;
    }
    return true;
}

// False when the test ends without the common end (the No button).
bool UpgradeMenuTest(POINT p) {
    // Below state 2 this is the menu: state 0 accepts only rectangle 1, and state 1 adds 6, 7 and
    // 8 where UpgradeFiles has bit 0x80, 0x40 or 0x20. States 2 to 4 show two dialog buttons
    // instead, and higher states take no touch.
    if (UpgradeMenuState < 2) {
        for (DWORD k = 0; k <= 8; ++k) {
            if (!In(g_ListRects[k], p)) continue;
            if (k == 0 || (k >= 2 && k <= 5)) break;
            if (UpgradeMenuState != 1 && k != 1) continue;
            if ((k == 6 && !(UpgradeFiles & 0x80)) || (k == 7 && !(UpgradeFiles & 0x40)) ||
                (k == 8 && !(UpgradeFiles & 0x20)))
                continue;
            SetId(k + 1);
        }
        return true;
    }
    if (UpgradeMenuState > 4) return true;
    const int x = g_S2Flash[9].x, y = g_S2Flash[9].y;
    if (In({x + 11, y + 220, x + 191, y + 280}, p)) SetId(20);
    if (In({x + 195, y + 220, x + 375, y + 280}, p)) {
        SetId(21);
        return false;
    }
    return true;
}

void InfoPageTest(POINT p) {
    for (DWORD k = 0; k <= 1; ++k) {
        if (!In(g_PlaybackRects[k], p)) continue;
        SetId(k + 1);
        break;
    }
}

}  // namespace

// Band bytes 0 to 3 count as FM.
bool IsFmBandByte(BYTE band) { return band < 4; }

void PageTouchDown() {
    const DWORD screen = UiMode.load();
    if ((screen == UI_MODE_RADIO || screen == UI_MODE_PLAYBACK) && StylePanelOpen.load() == 1 &&
        ThemeShown != g_dwSkinColour.load())
        return;  // a theme change is still being shown
    // Only GestureTouch is cleared here. ActionButton must already be 0 on entry, or an old id
    // would hide an empty touch from the mute check at the end.
    GestureTouch = 0;
    const POINT p = g_ptTouch;
    bool commonEnd = true;
    switch (screen) {
        case UI_MODE_RADIO: RadioTest(p); break;
        case UI_MODE_PLAYBACK: PlaybackTest(p); break;
        case UI_MODE_STYLE: StyleScreenTest(p); break;
        case UI_MODE_MEDIA_STATUS: MediaStatusTest(p); break;
        case UI_MODE_BROWSER: commonEnd = BrowserTest(p); break;
        case UI_MODE_UPGRADE_MENU: commonEnd = UpgradeMenuTest(p); break;
        case UI_MODE_INFO: InfoPageTest(p); break;
        default: break;
    }
    // Touching nothing while muted asks the MCU to unmute.
    if (commonEnd && ActionButton == 0 && (Kept(MCUREC_VOLUME) & 0x80)) WriteMcuWord(0x08, 0xFE);
}
