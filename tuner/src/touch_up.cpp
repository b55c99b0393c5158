// The release actions: the frame that runs a button's action only when the finger is lifted on
// the button it went down on, the radio screen's and the style screen's release tests and
// actions, and the radio gestures (swipes seek, side taps step, presets short and long).
#include <cstdlib>

#include "browser_list.h"
#include "playback_screen.h"
#include "radio_screen.h"
#include "receive/mirelo.h"
#include "upgrade_menu.h"

namespace {

// While kept byte 0x40 holds this value the list rows can be hit, and RadioTouchUp ignores swipes
// and side taps.
constexpr BYTE STATE_LIST = 7;
constexpr BYTE GROUP_COMMON = 0x08, GROUP_TUNER = 0x02, GROUP_LIST = 0x11;

bool In(const RECT& r, POINT p) { return PointInTouchRect(r, p); }

// Both ends of the index range are included. The result is the index plus one, so that 0 can mean
// no hit: rectangle 0 gives 1 and rectangle 20 gives 21. Where rectangles overlap, the lowest
// index wins.
DWORD FirstHit(const RECT* rects, DWORD from, DWORD to, POINT p, bool enlarge(DWORD)) {
    for (DWORD k = from; k <= to; ++k)
        if (In(enlarge != nullptr && enlarge(k) ? Enlarged(rects[k]) : rects[k], p)) return k + 1;
    return 0;
}

// These are rectangle indexes, not button ids, which are one higher: 6 to 11 are the ids 7 to 12.
bool RadioEnlarged(DWORD k) { return (k >= 6 && k <= 11) || k == 18; }
bool Always(DWORD) { return true; }

DWORD StyleHit(POINT p) {
    for (DWORD k = 0; k < STYLE_RECTS; ++k)
        if (In(g_StylePanelRects[k], p)) return k + 30;
    return 0;
}

// The tests run from the base screen up to what lies over it, and a later hit replaces an earlier
// id. A miss on an open panel leaves the base hit standing, so the order of the blocks decides
// which button wins.
DWORD RadioReleaseId(POINT p) {
    DWORD id = 0;
    if (DWORD k = FirstHit(g_RadioRects, 0, 19, p, RadioEnlarged)) id = k;
    if (In(g_RadioRects[28], p)) id = 90;
    if (SideMenuOpen.load() == 1) {
        // A row counts only while the drag offset is zero, so lifting the finger after scrolling
        // the menu picks nothing from it.
        if (Kinetic.DragDelta == 0)
            if (DWORD k = FirstHit(g_RadioRects, 20, 24, p, nullptr)) id = k;
        // The two sub-rows hang below icon 13 at a pitch of 76 pixels, each 74 high. With the icon
        // at y 100 they start at 176 and 252 and give the ids 61 and 62.
        if (SubPanelState == 2) {
            const SkinIcon& at = g_S1Icon[13];
            for (int j = 1; j <= 2; ++j)
                if (In({at.x, at.y + 76 * j, at.x + 230, at.y + 76 * j + 74}, p)) id = 60 + j;
        }
        // Tested after the menu rows and sub-rows, so this corner wins over them.
        if (In({0, 410, 70, 480}, p)) id = 100;
    }
    if (Kept(0x40) == STATE_LIST && Kinetic.DragDelta == 0)
        for (DWORD k = 6; k <= 10; ++k)
            if (In(g_ListRects[k], p)) {
                // The rectangles 6 to 10 become the ids 25 to 29, the range RadioAction reads as
                // visible list rows.
                id = k + 19;
                break;
            }
    // The style panel comes last and so overrides the buttons, menu and list beneath it.
    if (StylePanelOpen.load() == 1)
        if (DWORD k = StyleHit(p)) id = k;
    return id;
}

DWORD StyleScreenReleaseId(POINT p) {
    DWORD id = FirstHit(g_RadioRects, 0, 2, p, Always);
    if (StylePanelOpen.load() == 1)
        if (DWORD k = StyleHit(p)) id = k;
    return id;
}

// Clearing BgSaved goes with each opening or closing of a panel in these actions, so a new path
// that toggles one needs it too.
void CloseSideMenu() {
    SubPanelState = 0;
    SideMenuOpen = 0;
    BgSaved = 0;
}

// The style panel's choices, the same on the radio and the style screen but for tab 2 and 3.
void StyleAction(DWORD id, bool styleScreen) {
    // The tab is read once, and a choice takes effect only under its own tab: 34 to 39 need tab 1,
    // 40 to 46 tab 2, 47 to 52 tab 3 and 53 to 58 tab 4.
    const DWORD tab = StyleTab.load();
    auto done = [] { WriteMcuWord(GROUP_COMMON, 0xFF); };
    if (id == 30 || id == 31) {
        StyleTab = id - 29;
        StyleTabShown = 0;
        done();
        return;
    }
    // Tab 3 opens from the style screen only. Elsewhere the id is used up here with no change and
    // no word to the MCU.
    if (id == 32) {
        if (styleScreen) {
            StyleTab = 3;
            done();
        }
        return;
    }
    if (id == 33) {
        StyleTab = 4;
        if (ColourDrag == 1) ColourDrag = 0;
        done();
        return;
    }
    if (id >= 34 && id <= 39) {
        if (tab != 1) return;
        // Indexed by id - 34. The third and fourth buttons are swapped against the style numbers:
        // id 36 applies 3 and id 37 applies 2.
        static constexpr DWORD kBackgrounds[] = {0, 1, 3, 2, 4, 5};
        ApplyDisplayStyle(kBackgrounds[id - 34], 0);
        done();
        return;
    }
    if (id >= 40 && id <= 46) {
        if (tab != 2) return;
        // The same ids mean different things by screen. The style screen passes 0 to 6 with second
        // argument 1; the others accept just 40 and 41, passing 0 and 3 with second argument 2,
        // and drop 42 to 46 without a word.
        if (styleScreen)
            ApplyDisplayStyle(id - 40, 1);
        else if (id <= 41)
            ApplyDisplayStyle(id == 40 ? 0 : 3, 2);
        else
            return;
        done();
        return;
    }
    if (id >= 47 && id <= 52) {
        if (tab != 3) return;
        if (id == 47 && styleScreen)
            ApplyDisplayStyle(0, 2);
        else if (id >= 48)
            ApplyDisplayStyle(id - 47, 2);
        done();
        return;
    }
    if (id >= 53 && id <= 58) {
        if (tab != 4) return;
        // This id sends no choice; it starts the colour drag with the cursor at its beginning.
        // Choosing tab 4 again ends the drag.
        if (id == 57) {
            ColourDrag = 1;
            ColourCursor = 0;
            PressedButton = 0;
            done();
            return;
        }
        // Because 57 is taken by the drag, the numbering closes the gap: 53 to 56 send 1 to 4 and
        // 58 sends 5.
        const BYTE n = static_cast<BYTE>(id == 58 ? 5 : id - 52);
        const BYTE word[6] = {GROUP_COMMON, 0x0F, n, 0, 0, 0};
        WriteMcu(word, 6);
    }
}

// Fixed buttons are handled in the switch, and the runs of ids whose number carries an index are
// decoded after it. An id that matches neither does nothing.
void RadioAction(DWORD id) {
    const BYTE state = Kept(0x40);
    switch (id) {
        case 1: WriteMcuWord(GROUP_COMMON, 0x02); return;
        case 2:
            // The list state is left before the word goes out. The word is sent whether or not a
            // panel is open, unlike on the playback screen, where an open panel changes it.
            if (state == STATE_LIST) DialState = 0;
            WriteMcuWord(GROUP_COMMON, 0x01);
            if (StylePanelOpen.load() == 1) {
                StylePanelOpen = 0;
                DialState = 0;
                BgSaved = 0;
            }
            if (SideMenuOpen.load() == 1) CloseSideMenu();
            return;
        case 3: WriteMcuWord(GROUP_COMMON, 0x04); return;
        case 4:
            WriteMcuWord(GROUP_TUNER, 0x07);
            // The word has already gone out at this point; state 4 only keeps the side menu from
            // being toggled.
            if (state == 4) return;
            // Opening restarts the slide and closes the style panel, so the two panels are not
            // left open together.
            if (SideMenuOpen.load() == 0) {
                SideMenuOpen = 1;
                OverlayBuild = 0;
                MenuSlideStep = 0;
                StylePanelOpen = 0;
                MenuSlideDone = 0;
                BgSaved = 0;
            } else {
                DialState = 0;
                CloseSideMenu();
            }
            return;
        case 5: WriteMcuWord(GROUP_TUNER, 0x05); return;
        case 6: WriteMcuWord(GROUP_TUNER, 0x06); return;
        case 7: WriteMcuWord(GROUP_TUNER, 0x24); return;
        case 8:
            // Bit 0x10 of the kept byte gates this command. While it is clear the release is used
            // up without a word.
            if (Kept(0x23) & 0x10) WriteMcuWord(GROUP_TUNER, 0x25);
            return;
        case 9: WriteMcuWord(GROUP_COMMON, 0x0C); return;
        case 10: WriteMcuWord(GROUP_COMMON, 0x09); return;
        case 11: WriteMcuWord(GROUP_COMMON, 0x0A); return;
        case 12: WriteMcuWord(GROUP_COMMON, 0x13); return;
        case 20: WriteMcuWord(GROUP_COMMON, 0x01); return;
        case 61: WriteMcuWord(GROUP_TUNER, 0x21); return;
        case 62: WriteMcuWord(GROUP_TUNER, 0x20); return;
        case 90: WriteMcuWord(GROUP_COMMON, 0x17); return;
        case 100: WriteMcuWord(GROUP_COMMON, 0xFD); return;
        default: break;
    }
    // Ids 13 to 18 are the presets 1 to 6, sent as long or short by LongPressFired. Ids 21 to 24
    // count from the first visible menu row: with FirstRow 2, id 23 runs item 4.
    if (id >= 13 && id <= 18)
        SendPresetCommand(LongPressFired, id - 12, Kept(0x42) & 0x0F);
    else if (id >= 21 && id <= 24)
        RunSideMenuItem(static_cast<DWORD>(Kinetic.FirstRow) + id - 21);
    else if (id >= 25 && id <= 29) {
        // The row on screen is turned into a list index: with ListTop 5, id 27 chooses 7. The word
        // carries only the low byte, while ListChosen keeps the whole index.
        ListChosen = BrowserState.ListTop + id - 25;
        WriteMcuWord(GROUP_LIST, static_cast<BYTE>(ListChosen & 0xFF));
    } else if (id >= 30 && id <= 58) {
        StyleAction(id, false);
    }
}

void StyleScreenAction(DWORD id) {
    if (id == 1)
        WriteMcuWord(GROUP_COMMON, 0x02);
    else if (id == 2)
        WriteMcuWord(GROUP_COMMON, 0x01);
    else if (id == 3)
        WriteMcuWord(GROUP_COMMON, 0x04);
    else if (id >= 30 && id <= 58)
        StyleAction(id, true);
}

// ---- Playback and media status screens ---------------------------------------------------------
constexpr BYTE GROUP_MEDIA = 0x40;
// The seek bar's length in pixels, which is both the upper limit of SeekPos and the divisor in
// Seek, so the right end maps to the full track length.
constexpr int SEEK_BAR = 453;

bool IpodSource() { return MediaByte(0x40) == 4; }

// Unlike FirstHit, the highest index wins on overlap, and the id is index plus base. The base must
// be above 0, or a hit on rectangle 0 would look like a miss.
DWORD LastHit(const RECT* rects, DWORD from, DWORD to, POINT p, DWORD base) {
    DWORD id = 0;
    for (DWORD k = from; k <= to; ++k)
        if (In(rects[k], p)) id = k + base;
    return id;
}

bool PlaybackEnlarged(DWORD k) { return k <= 9 || k == 14; }

// Later tests override earlier ones, with the seek drag and then the swipe strongest. Besides
// finding the id, this consumes the swipe and stores the seek position, so it should run once per
// release.
DWORD PlaybackReleaseId(POINT p) {
    DWORD id = FirstHit(g_PlaybackRects, 0, 16, p, PlaybackEnlarged);
    if (Kept(0x20) != 0 && In(g_RadioRects[28], p)) id = 90;
    // FirstHit already adds one, so the rectangles 17 to 21 come out as 18 to 22 and then as the
    // ids 70 to 74.
    if (MediaByte(0x41) == 1)
        if (DWORD k = FirstHit(g_PlaybackRects, 17, 21, p, nullptr)) id = k + 52;
    if (SideMenuOpen.load() == 0 && StylePanelOpen.load() == 0) {
        // Six buttons side by side at a pitch of 133 pixels: x 300 falls in the third, 266 to 398,
        // and gives id 22.
        if (GetIPODAudioBook() != 0 && IpodSource())
            for (int j = 0; j <= 5; ++j)
                if (In({133 * j, 400, 133 * j + 132, 480}, p)) id = 20 + static_cast<DWORD>(j);
        if (Kept(0x20) == 2) {
            const int y = g_S2Flag[9].y;
            if (In({616, y, 788, y + 36}, p)) id = 69;
        }
    }
    if (SideMenuOpen.load() == 1) {
        if (In(g_PlaybackRects[16], p)) id = 17;
    } else if (StylePanelOpen.load() == 1) {
        if (DWORD k = LastHit(g_StylePanelRects, 0, STYLE_RECTS - 1, p, 30)) id = k;
    }
    // During a seek drag the finger may be lifted anywhere. The distance from the bar's left end
    // is clamped to 0 to 453, so a lift left of the bar seeks to the start.
    if (SeekDrag == 1) {
        id = 99;
        const int pos = p.x - g_S2Icon[9].x;
        SeekPos = static_cast<DWORD>(pos < 0 ? 0 : pos > SEEK_BAR ? SEEK_BAR : pos);
    }
    // The swipe is consumed here whatever its length. A move of 100 pixels or less still starts
    // the slide but leaves the id found above.
    if (SwipeActive == 1) {
        SwipeActive = 0;
        SlideStart = 1;
        if (SwipeDx < -100)
            id = 98;
        else if (SwipeDx > 100)
            id = 97;
    }
    return id;
}

// Gives a button press the same slide as a finger swipe. The sign follows the swipe's: positive
// goes with media word 0x02, negative with 0x01.
void Slide(int dx) {
    SlideStart = 1;
    SwipeDx = dx;
}

// With the flag set, the user came to playback from the browser. Clearing it lets the next 0x31
// record show the browser again, since HandleStatusRecord picks playback only while it is set.
void IpodBack() {
    if (BrowserPlayFlag.load() == 0) {
        WriteMcuWord(GROUP_COMMON, 0x01);
    } else {
        WriteMcuWord(GROUP_COMMON, 0xFF);
        BrowserPlayFlag = 0;
    }
}

void Seek() {
    const DWORD length = ((MediaByte(0x42) & 0x1Fu) * 60u + MediaByte(0x43)) * 60u + MediaByte(0x44);
    // Multiplying before dividing keeps the precision. A track of 3600 seconds at position 226
    // gives 813600 / 453 = 1796, sent as 0 hours, 29 minutes, 56 seconds.
    const DWORD t = length * SeekPos / SEEK_BAR;
    const BYTE word[6] = {GROUP_MEDIA,
                          0x1F,
                          0x00,
                          static_cast<BYTE>(t / 3600),
                          static_cast<BYTE>(t % 3600 / 60),
                          static_cast<BYTE>(t % 60)};
    WriteMcu(word, 6);
    SeekTime = GetTickCount();
}

void NextFolder() {
    const BYTE content = MediaByte(0x41);
    // For this source the button acts as back, and does nothing while the control status is 1.
    if (IpodSource()) {
        if (GetIPODControlStatus() != 1) IpodBack();
        return;
    }
    if (content != 4 && content != 5) return;
    const int total = GetMusicDirTotal();
    DWORD dir = 0, file = 0;
    if (total > 1 && GetPlayItemSn(&dir, &file) != 0) {
        // The folder after the last is the first: of 300 folders, 299 leads to 0. The number goes
        // out high byte first, so 299 is sent as 0x01, 0x2B.
        DWORD next = dir + 1;
        if (next >= static_cast<DWORD>(total)) next = 0;
        const BYTE word[7] = {GROUP_MEDIA, 0x22, static_cast<BYTE>(next >> 8), static_cast<BYTE>(next & 0xFF), 0, 0, 1};
        WriteMcu(word, 7);
    } else {
        WriteMcuWord(GROUP_COMMON, 0xFF);
    }
}

void PlaybackAction(DWORD id) {
    const bool panel = SideMenuOpen.load() == 1 || StylePanelOpen.load() == 1;
    switch (id) {
        case 1: WriteMcuWord(GROUP_COMMON, 0x02); return;
        case 2:
            // An open panel takes the press: it is closed and the screen stays. Only without one
            // does the button go back.
            if (panel) {
                WriteMcuWord(GROUP_COMMON, 0xFF);
                StylePanelOpen = 0;
                SideMenuOpen = 0;
                BgSaved = 0;
            } else if (IpodSource()) {
                if (GetIPODControlStatus() != 1) IpodBack();
            } else {
                WriteMcuWord(GROUP_COMMON, 0x01);
            }
            return;
        case 3: WriteMcuWord(GROUP_COMMON, 0x04); return;
        case 4:
            WriteMcuWord(GROUP_COMMON, 0xFF);
            if (SideMenuOpen.load() == 0) {
                SideMenuOpen = 1;
                MenuSlideStep = 0;
                OverlayBuild = 0;
                StylePanelOpen = 0;
                MenuSlideDone = 0;
            } else {
                SideMenuOpen = 0;
            }
            BgSaved = 0;
            return;
        case 5: WriteMcuWord(GROUP_MEDIA, 0x20); return;
        case 6: WriteMcuWord(GROUP_MEDIA, 0x0C); return;
        case 7: WriteMcuWord(GROUP_COMMON, 0x0D); return;
        case 8: WriteMcuWord(GROUP_COMMON, 0x0C); return;
        case 9: WriteMcuWord(GROUP_COMMON, 0x09); return;
        case 10: WriteMcuWord(GROUP_COMMON, 0x0A); return;
        case 11: NextFolder(); return;
        // One command reached from three button sets: the main row, the six-button strip and the
        // row shown for content 1.
        case 12:
        case 23:
        case 71:
            WriteMcuWord(GROUP_MEDIA, 0x02);
            Slide(200);
            return;
        case 13:
        case 24:
        case 72: WriteMcuWord(GROUP_MEDIA, 0x03); return;
        case 14:
        case 25:
        case 73:
            WriteMcuWord(GROUP_MEDIA, 0x01);
            Slide(-200);
            return;
        case 15: WriteMcuWord(GROUP_COMMON, 0x13); return;
        case 16:
        case 21: WriteMcuWord(IpodSource() ? GROUP_MEDIA : GROUP_COMMON, IpodSource() ? 0x27 : 0x01); return;
        // The style panel opens on its first tab and replaces the side menu.
        case 17:
            WriteMcuWord(GROUP_COMMON, 0xFF);
            StyleTab = 1;
            StylePanelOpen = 1;
            SideMenuOpen = 0;
            BgSaved = 0;
            return;
        case 20:
            if (IpodSource() && GetIPODControlStatus() != 1) IpodBack();
            return;
        case 22: WriteMcuWord(GROUP_MEDIA, 0x2D); return;
        case 69: WriteMcuWord(GROUP_COMMON, 0x18); return;
        case 70: WriteMcuWord(GROUP_COMMON, 0x01); return;
        case 90: WriteMcuWord(GROUP_COMMON, 0x17); return;
        // No Slide call here: PlaybackReleaseId has already started it, and SwipeDx holds the
        // finger's own distance.
        case 97: WriteMcuWord(GROUP_MEDIA, 0x02); return;
        case 98: WriteMcuWord(GROUP_MEDIA, 0x01); return;
        case 99: Seek(); return;
        default: break;
    }
    if (id >= 30 && id <= 41) StyleAction(id, false);
}

DWORD MediaStatusReleaseId(POINT p) {
    DWORD id = FirstHit(g_PlaybackRects, 0, 3, p, nullptr);
    if (SideMenuOpen.load() == 1 && In(g_PlaybackRects[16], p)) id = 17;
    if (StylePanelOpen.load() == 1)
        if (DWORD k = LastHit(g_StylePanelRects, 0, STYLE_RECTS - 1, p, 30)) id = k;
    if (In(g_RadioRects[28], p)) id = 90;
    // Four squares of 72 pixels at a pitch of 160: x 400 lies in the second, 366 to 438, and gives
    // id 21. All three conditions must hold for them to be live.
    if (Kept(0x19) == 3 && (Kept(0x0B) & 0x01) && GetIPODControlStatus() == 1)
        for (int j = 0; j <= 3; ++j)
            if (In({206 + 160 * j, 404, 278 + 160 * j, 476}, p)) {
                id = 20 + static_cast<DWORD>(j);
                break;
            }
    return id;
}

// The strip ids are numbered differently from PlaybackAction's: id 21 sends media word 0x02 here
// but back there, so the two tables can't be merged.
void MediaStatusAction(DWORD id) {
    switch (id) {
        case 1: WriteMcuWord(GROUP_COMMON, 0x02); return;
        case 2: WriteMcuWord(GROUP_COMMON, 0x01); return;
        case 3: WriteMcuWord(GROUP_COMMON, 0x04); return;
        case 20: WriteMcuWord(GROUP_MEDIA, 0x27); return;
        case 21:
            WriteMcuWord(GROUP_MEDIA, 0x02);
            Slide(200);
            return;
        case 22: WriteMcuWord(GROUP_MEDIA, 0x03); return;
        case 23:
            WriteMcuWord(GROUP_MEDIA, 0x01);
            Slide(-200);
            return;
        case 90: WriteMcuWord(GROUP_COMMON, 0x17); return;
        default: return;
    }
}

bool NoPanel() { return SideMenuOpen.load() == 0 && StylePanelOpen.load() == 0; }
// With a dynamic background the side taps count only while RecentTouch is 1.
bool PanelVisible() { return (g_dwSysFlags.load() & SYSF_DYNAMIC_BG) == 0 || RecentTouch.load() == 1; }

}  // namespace

// A preset outside 1 to 6 is dropped. Short presses use the words 0x10 to 0x15 and long ones 0x16
// to 0x1B, so a long press on preset 3 sends 0x18.
void SendPresetCommand(DWORD longFlag, DWORD preset, DWORD) {
    if (preset < 1 || preset > 6) return;
    WriteMcuWord(GROUP_TUNER, static_cast<BYTE>((longFlag == 1 ? 0x16 : 0x10) + preset - 1));
}

void PageTouchUp() {
    GestureTouch = 0;
    // Read once, so that the release test and the action belong to the same screen even if the
    // message thread switches modes in between.
    const DWORD mode = UiMode.load();
    DWORD id = 0;
    if (mode == UI_MODE_RADIO)
        id = RadioReleaseId(g_ptTouch);
    else if (mode == UI_MODE_STYLE)
        id = StyleScreenReleaseId(g_ptTouch);
    else if (mode == UI_MODE_PLAYBACK)
        id = PlaybackReleaseId(g_ptTouch);
    else if (mode == UI_MODE_MEDIA_STATUS)
        id = MediaStatusReleaseId(g_ptTouch);
    else if (mode == UI_MODE_BROWSER)
        id = BrowserReleaseId(g_ptTouch);
    else if (mode == UI_MODE_INFO)
        id = FirstHit(g_PlaybackRects, 0, 1, g_ptTouch, nullptr);
    else if (mode == UI_MODE_UPGRADE_MENU)
        id = UpgradeMenuReleaseId(g_ptTouch);
    // Sliding off the button cancels it. ActionButton then keeps its value, as it is cleared only
    // after an action has run.
    if (id != ActionButton) return;
    if (mode == UI_MODE_RADIO)
        RadioAction(id);
    else if (mode == UI_MODE_STYLE)
        StyleScreenAction(id);
    else if (mode == UI_MODE_PLAYBACK)
        PlaybackAction(id);
    else if (mode == UI_MODE_MEDIA_STATUS)
        MediaStatusAction(id);
    else if (mode == UI_MODE_BROWSER)
        BrowserAction(id);
    else if (mode == UI_MODE_UPGRADE_MENU)
        UpgradeMenuAction(id);
    else if (mode == UI_MODE_INFO && (id == 1 || id == 2))
        WriteMcuWord(GROUP_COMMON, id == 1 ? 0x02 : 0x01);
    // Keeps one press from acting twice: after a long preset has fired with the finger still down,
    // the lift finds no button left.
    ActionButton = 0;
}

void RadioTouchUp(int x, int y) {
    const bool gesture = GestureTouch == 1;
    if (Kept(0x40) != STATE_LIST) {
        const int moved = g_ptTouch.x - TouchDownPoint.x;
        const POINT p = {x, y};
        // More than 150 pixels sideways is a swipe and less than 60 a tap; anything between is
        // neither. A swipe must also end in the middle band with no panel open and no tuning
        // touch.
        if (std::abs(moved) > 150) {
            if (NoPanel() && In({0, 183, 800, 332}, p) && TuneTouch == 0 && moved != 0)
                WriteMcuWord(GROUP_TUNER, moved > 0 ? 0x0D : 0x0E);
        } else if (std::abs(moved) < 60 && LongPressFired == 0 && NoPanel() && LongPressArmed == 1 && PanelVisible()) {
            if (In({100, 247, 208, 387}, p)) {
                WriteMcuWord(GROUP_TUNER, 0x01);
                PressedButton = 5;
            } else if (In({707, 247, 800, 387}, p)) {
                WriteMcuWord(GROUP_TUNER, 0x02);
                PressedButton = 6;
            }
        }
    }
    if (!gesture) return;
    // Two ways lead to the button actions: a lift before the long press fired, or the long press
    // firing while the finger is still down. The second applies only to ids from 13 up.
    const bool shortRelease = LongPressArmed == 1 && LongPressFired == 0;
    const bool longFiring = LongPressFired == 1 && ActionButton >= 13 && TouchDown.load() == 1;
    if (shortRelease || longFiring) PageTouchUp();
}
