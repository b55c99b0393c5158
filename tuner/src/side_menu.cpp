// The side menu that slides in from the right over the radio and playback screens: on the radio
// a short list of functions that scrolls under the finger, with its on/off marks and a secondary
// panel sliding out to its left; on the playback screen three fixed rows.
#include "kinetic_list.h"
#include "lumavex/lumavex.h"

// Draws the sliding menu and carries out its items. Each DrawSideMenu call moves the slide on,
// paints the radio's secondary panel and the frame, tracks the finger, makes the text textures if
// needed and then paints the rows. RunSideMenuItem draws nothing: it changes the shared state and
// sends words to the MCU, and the next frame shows the result. OverlayBuild ties the two together,
// since 0 or 1 makes the next frame rebuild the texts and 2 means they are ready.
DWORD MenuSlideDone;
DWORD MenuSlideStep;
DWORD SubSlideStep;

namespace {

constexpr int DRAW = LUMAVEX_DRAW_ALPHA;
constexpr BYTE GROUP_COMMON = 0x08, GROUP_TUNER = 0x02;
constexpr int SLOT_SUB_FIRST = 13, SLOT_SUB_SECOND = 14, SLOT_EXTRA_ROW = 15;

void Image(WORD* b, const WCHAR* name, int x, int y) { DrawImage(b, name, x, y, DRAW); }
bool Extended() { return (Kept(11) & 0x02) != 0; }
int LastRow() { return Kept(0x1D) == 2 ? 3 : 2; }

// Changes the text in place, so the callers hand over a local copy and the entry table keeps its
// underscores.
void Spaces(WCHAR* t) {
    for (; *t != 0; ++t)
        if (*t == u'_') *t = u' ';
}

// The slot is freed before it is filled, so a text can be remade into the same slot, as the clock
// is when the minute changes.
void MakeText(const SkinText& style, const WCHAR* text, int slot, DWORD flags = TEXT_COLOUR1) {
    DD_ReleaseTexture(slot);
    CreateTextTexture(&style, text, flags, slot);
}

// Remembers the hour and minute it drew; DrawSideMenu compares them with the record and remakes
// this one slot when they differ.
void MakeClock() {
    ClockShown[0] = Kept(7) & 0x1F;
    ClockShown[1] = Kept(8);
    WCHAR clock[16];
    wsprintfW(clock, u"%02d : %02d", ClockShown[0], ClockShown[1]);
    MakeText(g_S1Text[0], clock, 0);
}

void MakeRadioTextures() {
    MakeText(g_S1Text[1], nullptr, 1);
    // Row labels must lie in list order in consecutive slots, because RadioList works out a
    // label's slot from the first row and the position on the screen.
    for (int i = 0; i < 5; ++i) MakeText(g_S1Text[7 + i], nullptr, 2 + i);
    if (m_AppComInfo.LanguageId == 8) {
        WCHAR text[10] = {};
        const WCHAR* from = EntryText(30);
        // At most nine characters are copied into ten zeroed ones, so the text stays terminated
        // even when the entry is longer.
        for (int i = 0; i < 9 && from[i] != 0; ++i) text[i] = from[i];
        Spaces(text);
        MakeText(g_S1Text[13], text, 7);
    } else {
        MakeText(g_S1Text[13], nullptr, 7);
    }
    MakeText(g_S1Text[12], nullptr, 8);
    MakeText(g_S1Text[14], nullptr, 9);
    MakeText(g_S1Text[15], nullptr, 10);
    MakeText(g_S1Text[51], nullptr, 11, 0);
    MakeText(g_S1Text[52], nullptr, 12, 0);
    WCHAR text[SKIN_TEXT_MAX];
    for (int i = 0; i < 2; ++i) {
        const WCHAR* from = EntryText(74 + i);
        int n = 0;
        // The n + 1 in the bound keeps a place for the closing zero; a longer entry is cut to
        // SKIN_TEXT_MAX - 1 characters.
        for (; n + 1 < static_cast<int>(SKIN_TEXT_MAX) && from[n] != 0; ++n) text[n] = from[n];
        text[n] = 0;
        Spaces(text);
        MakeText(g_S1Text[14 + i], text, SLOT_SUB_FIRST + i);
    }
    const WCHAR* extra = EntryText(127);
    int n = 0;
    for (; n + 1 < static_cast<int>(SKIN_TEXT_MAX) && extra[n] != 0; ++n) text[n] = extra[n];
    text[n] = 0;
    Spaces(text);
    MakeText(g_S1Text[15], text, SLOT_EXTRA_ROW);
    // A rebuild also closes the secondary panel and takes the list back to its first row.
    SubPanelState = 0;
    Kinetic.FirstRow = 1;
}

void MakePlaybackTextures() {
    WCHAR text[SKIN_TEXT_MAX] = {};
    const BYTE source = MediaByte(0x40), content = MediaByte(0x41);
    // The title joins a source name and a content name: source 2 with content 3 gives entry 8
    // followed by entry 12. A content outside 1..7 leaves it empty, and an unknown source leaves
    // just the content name.
    if (content >= 1 && content <= 7) {
        static constexpr DWORD kSources[] = {0, 7, 8, 9, 31};
        const WCHAR* name = source >= 1 && source <= 4 ? EntryText(kSources[source]) : u"";
        int n = 0;
        for (; n + 1 < static_cast<int>(SKIN_TEXT_MAX) && name[n] != 0; ++n) text[n] = name[n];
        const WCHAR* what = EntryText(9 + content);
        for (int i = 0; n + 1 < static_cast<int>(SKIN_TEXT_MAX) && what[i] != 0; ++i) text[n++] = what[i];
        text[n] = 0;
        Spaces(text);
    }
    MakeText(g_S2Text[1], text, 1);
    MakeText(g_S1Text[7], nullptr, 2);
    MakeText(g_S1Text[9], nullptr, 3);
}

// Returns how far right of its place the menu is drawn: 204, 120, 50, 20 and 0 over five calls.
// The fifth marks the slide done, and later calls return 0 without asking for a redraw.
int SlideShift() {
    static constexpr int kShift[] = {204, 120, 50, 20, 0};
    if (MenuSlideDone == 1) return 0;
    const int s = kShift[MenuSlideStep < 4 ? MenuSlideStep : 4];
    if (s == 0)
        MenuSlideDone = 1;
    else
        ++MenuSlideStep;
    RedrawRequest = 1;
    return s;
}

void SubPanel(WORD* buffer) {
    // Scrolling the list shuts the secondary panel at once, without its closing slide.
    if (ListScroll.Offset != 0) SubPanelState = 0;
    if (SubPanelState == 0) return;
    const SkinIcon& panel = g_S1Icon[13];
    const SkinIcon& frame = g_S1Icon[4];
    const SkinIcon& pointer = g_S1Icon[14];
    int x = panel.x;
    const int e0 = static_cast<int>(SubSlideStep);
    if (SubPanelState == 1) {
        const int e = e0 < 10 ? e0 + 1 : 10;
        SubSlideStep = static_cast<DWORD>(e);
        // The squared distance makes the panel slow down as it arrives: step 1 puts it at frame.x
        // - 158, step 2 at frame.x - 175 and step 10 at frame.x - 239.
        x = frame.x + (10 - e) * (10 - e) - 239;
        if (e == 10) {
            SubPanelState = 2;
            // The step returns to 0 at rest, so the closing slide counts from its start.
            SubSlideStep = 0;
        }
        RedrawRequest = 1;
    } else if (SubPanelState == 3) {
        const int e = e0 < 10 ? e0 + 1 : 10;
        SubSlideStep = static_cast<DWORD>(e);
        x = panel.x - (10 - e) * (10 - e) + 239;
        if (e == 10) {
            SubPanelState = 0;
            SubSlideStep = 0;
        }
        RedrawRequest = 1;
    }
    const int y = panel.y;
    Image(buffer, panel.Name, x, y);
    // This runs before the texts are built in the same frame, so the labels wait until
    // OverlayBuild says their slots are filled.
    if (OverlayBuild == 2) {
        const int h = g_S1Text[7].FontSize;
        const RECT a = {x + 20, y + 94, x + 120, y + 94 + h}, b = {x + 20, y + 168, x + 120, y + 168 + h};
        DD_DrawTexture(buffer, &a, 0, SLOT_SUB_FIRST);
        DD_DrawTexture(buffer, &b, 0, SLOT_SUB_SECOND);
    }
    const bool second = (Kept(11) & 0x10) != 0;
    const SkinFlag& mark = g_S1Flag[13];
    // Both marks show one setting, bit 0x10: exactly one of them gets Name0 and the other Name1.
    Image(buffer, second ? mark.Name1 : mark.Name0, x + 180, y + 100);
    Image(buffer, second ? mark.Name0 : mark.Name1, x + 180, y + 176);
    // The pointer follows its row, 80 pixels up for each row scrolled: pointer.y at first row 1,
    // pointer.y - 80 at first row 2.
    const int py = pointer.y - 80 * Kinetic.FirstRow + 80;
    const int e = static_cast<int>(SubSlideStep);
    if (SubPanelState == 1 && e > 4)
        Image(buffer, pointer.Name, frame.x - e, py);
    else if (SubPanelState == 2)
        Image(buffer, pointer.Name, pointer.x, py);
    else if (SubPanelState == 3 && e < 4)
        Image(buffer, pointer.Name, pointer.x + e, py);
}

void TrackList() {
    if (ListScroll.DragActive == 1 && TouchDown.load() == 1 && OverlayBuild == 0) OverlayBuild = 1;
    const int last = LastRow();
    bool reset = false;
    // The short list has no second position. If the option goes off while scrolled, the list is
    // put at row 1 with an offset of -40, and reset lets that offset live through this frame
    // instead of being zeroed below.
    if (!Extended() && Kinetic.FirstRow == 2) {
        Kinetic.FirstRow = 1;
        ListScroll.Offset = -40;
        reset = true;
    }
    const KineticInput in{TouchDown.load() == 1, g_ptTouch.y, GetTickCount(), TouchDownTime};
    if (KineticStep(&Kinetic, &ListScroll, last, in, &TouchDownPoint.y, &TouchUpTime)) RedrawRequest = 1;
    if (!Extended() && !reset) {
        // The short list does not scroll.
        Kinetic.Velocity = 0;
        Kinetic.FirstRow = 1;
        ListScroll.Offset = 0;
    }
}

void Label(WORD* buffer, int slot, int x, int y, int h) {
    const RECT r = {x, y, x + 100, y + h};
    DD_DrawTexture(buffer, &r, 0, slot);
}

void RadioList(WORD* buffer, int s) {
    const int o = ListScroll.Offset, f = Kinetic.FirstRow;
    const SkinIcon& head = g_S1Button1[19];
    if (s == 0) {
        const RECT area = {head.x, 0, head.width, head.y + head.height};
        // Saved before the rows are painted, so that rows and labels scrolled up over the heading
        // can be covered again afterwards.
        DD_SaveBackupImg(buffer, &area, 0);
    }
    const DWORD pressed = PressedButton.load();
    if (pressed >= 21 && pressed <= 24) {
        const SkinIcon& b = g_S1Button1[pressed - 1];
        Image(buffer, b.Name, b.x, b.y + o);
    }
    // Cleared after the highlight was painted, so even a tap that has already ended is seen for
    // one frame.
    if (pressed != 0 && TouchDown.load() == 0) PressedButton = 0;
    const SkinIcon& row = g_S1Icon[8];
    for (int k = 0; k < 3; ++k) Image(buffer, row.Name, g_S1Button1[21 + k].x + s, g_S1Button1[21 + k].y + o);
    // Rows are 80 apart. An offset opens a gap at one end, and this extra row image fills it:
    // below when the list has moved up, above when it has moved down.
    if (o < 0) Image(buffer, row.Name, g_S1Button1[23].x + s, g_S1Button1[23].y + o + 80);
    if (o > 0) Image(buffer, row.Name, g_S1Button1[21].x + s, g_S1Button1[21].y + o - 80);
    const int x7 = g_S1Text[7].x + s, h = g_S1Text[7].FontSize;
    for (int i = 0; i < 4; ++i) {
        // First row 1 shows slots 3..6 and first row 2 shows 4..7. At first row 3 the fourth would
        // be 8, which the extended list replaces with the extra row, or leaves blank without one.
        int slot = i + f + 2;
        if (Extended() && slot >= 8) slot = Kept(0x1D) == 2 ? SLOT_EXTRA_ROW : -1;
        if (slot >= 0) Label(buffer, slot, x7, g_S1Text[8 + i].y + o - 8, h);
    }
    if (o < 0) {
        int slot = -1;
        if (f == 1)
            slot = 7;
        else if (f == 2 && Kept(0x1D) == 2)
            slot = SLOT_EXTRA_ROW;
        if (slot >= 0) Label(buffer, slot, x7, g_S1Text[11].y + o + 72, h);
    } else if (o > 0 && f > 1) {
        // The label just above the visible ones: at first row 2 this is slot 3, the label that
        // stood on top at first row 1.
        Label(buffer, f + 1, x7, g_S1Text[8].y + o - 88, h);
    }
    // The note and the marks belong to fixed rows, so their positions count down as the first row
    // goes up: text 10 at first row 1, text 9 at first row 2, beside the label in slot 5 both
    // times.
    const int y = g_S1Text[11 - f].y;
    const RECT note = {x7 + 190, y + o - 36, x7 + 290, y + o + g_S1Text[51].FontSize + 44};
    DD_DrawTexture(buffer, &note, 1, (Kept(11) & 0x10) ? 12 : 11);
    const int y2 = g_S1Text[12 - f].y;
    Label(buffer, Extended() ? 9 : 10, x7 + 60, y2 + o - 8, g_S1Text[14].FontSize);
    if (o != 0 || f > 1) DD_DrawBackupImg(buffer, 0);
    const SkinFlag& sw = g_S1Flag[13];
    Image(buffer, Extended() ? sw.Name0 : sw.Name1, sw.x + g_S1Icon[4].x + s, sw.y + g_S1Button1[24 - f].y + o);
    // Restored a second time because the on/off mark was painted after the first restore and may
    // reach into the heading.
    if (s == 0) DD_DrawBackupImg(buffer, 0);
    const int x0 = g_S1Icon[4].x + s + 310;
    if (x0 < 800) {
        const RECT track = {x0, 164, x0 + 4, 452}, edge = {x0 + 4, 164, x0 + 8, 452};
        DD_BrushRect(buffer, &track, 0x31A6);
        DD_BrushRect(buffer, &edge, 0);
        if (Extended()) {
            // The thumb has two places, the top 50 pixels of the track at first row 1 and the
            // bottom 50 at any later row.
            const RECT thumb = f == 1 ? RECT{x0, 164, x0 + 4, 214} : RECT{x0, 402, x0 + 4, 452};
            DD_BrushRect(buffer, &thumb, 0xFFFF);
        }
    }
}

void PlaybackList(WORD* buffer, int s) {
    const SkinIcon& row = g_S1Icon[8];
    for (int k = 0; k < 3; ++k) Image(buffer, row.Name, g_S1Button1[21 + k].x + s, g_S1Button1[21 + k].y);
    if (PressedButton.load() == 17)
        Image(buffer, g_S1Button1[20].Name, g_S1Button1[20].x, g_S1Button1[20].y + ListScroll.Offset);
    if (PressedButton.load() != 0 && TouchDown.load() == 0) PressedButton = 0;
    const SkinText& t = g_S1Text[7];
    Label(buffer, 3, t.x + s, t.y + 68, t.FontSize);
}

}  // namespace

void DrawSideMenu(WORD* buffer) {
    // Makes the style panel start afresh on tab 1 when it is next drawn.
    PanelMade = 0;
    OverlayTextures = 2;
    const int s = SlideShift();
    const bool radio = UiMode.load() == UI_MODE_RADIO;
    // Painted before the menu's frame, so the frame covers the part of the panel still sliding out
    // from under it.
    if (radio) SubPanel(buffer);
    const SkinIcon& frame = g_S1Icon[4];
    Image(buffer, frame.Name, frame.x + s, frame.y);
    Image(buffer, g_S1Flag[3].Name1, g_S1Flag[3].x, g_S1Flag[3].y);
    if (radio) TrackList();
    // All slots are released here, so the clock has to be remade too. The touch times and the
    // bounce are cleared so that the list does not go on with an old movement.
    if (OverlayBuild == 0 || OverlayBuild == 1) {
        Kinetic.EndBounce = 0;
        TouchDownTime = TouchUpTime = 0;
        Kinetic.SampleStarted = false;
        DD_ReleaseAllTexture();
        MakeClock();
        if (radio)
            MakeRadioTextures();
        else
            MakePlaybackTextures();
        OverlayBuild = 2;
    } else if ((Kept(7) & 0x1F) != ClockShown[0] || Kept(8) != ClockShown[1]) {
        MakeClock();
    }
    if (radio)
        RadioList(buffer, s);
    else
        PlaybackList(buffer, s);
}

void RunSideMenuItem(DWORD item) {
    switch (item) {
        case 1:
            SideMenuOpen = 0;
            SubPanelState = 0;
            SideMenuClosing = 1;
            WriteMcuWord(GROUP_TUNER, 0x0A);
            BgSaved = 0;
            return;
        case 2:
            WriteMcuWord(GROUP_COMMON, 0xFF);
            StylePanelOpen = 1;
            StyleTab = 1;
            StyleTabShown = 0;
            SideMenuOpen = 0;
            SubPanelState = 0;
            return;
        case 3:
            // A call during a slide keeps the direction but restarts that slide, because the step
            // below is zeroed in either case.
            if (SubPanelState == 0)
                SubPanelState = 1;
            else if (SubPanelState == 2)
                SubPanelState = 3;
            SubSlideStep = 0;
            WriteMcuWord(GROUP_COMMON, 0xFF);
            BgSaved = 0;
            return;
        case 4:
            SubPanelState = 0;
            WriteMcuWord(GROUP_TUNER, 0x23);
            return;
        case 5:
            SubPanelState = 0;
            if (Extended()) WriteMcuWord(GROUP_TUNER, 0x0B);
            return;
        case 6:
            SideMenuOpen = 0;
            SubPanelState = 0;
            SideMenuClosing = 1;
            BgSaved = 0;
            if (Extended()) WriteMcuWord(GROUP_TUNER, 0x26);
            return;
        case 7: {
            SubPanelState = 0;
            {
                std::lock_guard lock(g_StoreLock);
                // Swaps between animated backgrounds 0 and 1; a higher value is kept. The animated
                // background is switched on either way.
                if (m_AppComInfo.DynamicBg <= 1) m_AppComInfo.DynamicBg ^= 1;
                m_AppComInfo.SysFlags |= SYSF_DYNAMIC_BG;
                g_dwSysFlags = m_AppComInfo.SysFlags;
            }
            // SaveTunerSettings takes g_StoreLock itself, so the block above ends its hold before
            // this call.
            SaveTunerSettings();
            WriteMcuWord(GROUP_COMMON, 0xFF);
            BgSaved = 0;
            return;
        }
        case 8:
            SubPanelState = 0;
            WriteMcuWord(GROUP_TUNER, 0x29);
            return;
        case 9:
            SubPanelState = 0;
            WriteMcuWord(GROUP_TUNER, 0x22);
            return;
        case 10:
            SubPanelState = 0;
            WriteMcuWord(GROUP_TUNER, 0x23);
            return;
        case 11: WriteMcuWord(GROUP_TUNER, 0x24); return;
        case 12:
            // The next frame rebuilds the texts, which on the radio also closes the secondary
            // panel and rewinds the list.
            OverlayBuild = 0;
            WriteMcuWord(GROUP_TUNER, 0x0B);
            return;
        default: return;
    }
}
