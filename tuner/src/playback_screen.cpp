// The media playback screen (UI mode 6): the playing item of the USB stick, the SD card, the disc
// or the iPod with its tags from the receive library, the times and the progress bar with its
// knob, the play controls, the repeat and shuffle marks, the content that slides out and in at an
// item change, the seek preview while the knob is dragged, and the notices over everything.
#include "playback_screen.h"

#include <cstring>

#include "ipod_pages.h"
#include "lumavex/lumavex.h"
#include "radio_screen.h"
#include "receive/mirelo.h"

// Paints the playback screen from status bytes, receive library getters and shared touch
// variables. DrawPlaybackScreen first makes all textures and shows a reduced picture; with no
// panel open, later paints run Refresh to remake stale textures, then draw background, objects,
// texts, highlight and notices in that order, so each layer covers the one before. Make functions
// fill numbered texture slots that the drawing functions show, so a slot has to be filled before
// it is drawn. Finish shows the frame and moves the slide on for the next paint. Whatever still
// moves sets RedrawRequest, which is how one paint asks for another.
DWORD SeekTime;
DWORD SlideStart;

namespace {

constexpr int DRAW = LUMAVEX_DRAW_ALPHA;
// Slots 8, 9, 24 and 32 are also in use, by bare number, so a new slot must avoid them too.
constexpr int SLOT_CLOCK = 0, SLOT_TITLE = 1, SLOT_ALBUM = 2, SLOT_ARTIST = 3, SLOT_SONG = 4, SLOT_ELAPSED = 5,
              SLOT_TOTAL = 6, SLOT_PREVIEW = 7, SLOT_NOTICE = 20, SLOT_COUNTER = 33;
// The knob's travel in pixels, which is also the scale of SeekPos: 0 is the start of the item and
// 453 its end.
constexpr int BAR = 453;
constexpr DWORD PREVIEW_MS = 2000;
// Indexed by the skin colour 0 to 5; DrawProgress checks that range before it reads the table.
constexpr WORD kFillColours[6] = {0xF820, 0xFAC0, 0x64C0, 0x045F, 0xD81F, 0xFD80};

// Lives from paint to paint and is cleared as a whole when the screen is entered.
struct PlaybackState {
    // Horizontal offset in pixels of the sliding content: 0 at rest, 800 fully off to the right,
    // negative to the left.
    int PanelShift;
    // True while the shift grows outward; once it reaches 800 the content changes sides and comes
    // back in.
    bool Leaving;
    // Extra pixels added to the knob's offset, shrinking to 0 so that the knob runs back to its
    // true place.
    int KnobGlide;
    bool SeekPreview;
    // Stamped again by each paint during a drag, so after release it holds the time of the last
    // dragging paint.
    DWORD SeekReleaseTick;
    // The values of the previous Refresh, against which the next one looks for changes.
    DWORD LastElapsed, LastTotal;
    DWORD LastTrack, LastCount;
    DWORD LastDir, LastFile;
    // Indexed album, artist, song; true when the slot shows a tag from the library and not a
    // placeholder or blanks.
    bool RealTag[3];
    // Set when elapsed time equals the total, and used up by the slide that marks the restart.
    bool EndSeen;
    bool TagsDue;  // the item changed (or the screen was built) since the tags were read
    DWORD BusyFrame;
};
PlaybackState P;

void Image(WORD* b, const WCHAR* name, int x, int y) { DrawImage(b, name, x, y, DRAW); }
// Lets the name fields be picked by number; an index outside 0 to 5 gives null.
const WCHAR* FlashName(const SkinFlash& f, int k) {
    const WCHAR* names[6] = {f.Name0, f.Name1, f.Name2, f.Name3, f.Name4, f.Name5};
    return k >= 0 && k < 6 ? names[k] : nullptr;
}
bool Dynamic() { return (g_dwSysFlags.load() & SYSF_DYNAMIC_BG) != 0; }
// With a still background the controls are always drawn; with a dynamic one only while RecentTouch
// is 1.
bool ControlsVisible() { return !Dynamic() || RecentTouch.load() == 1; }
bool PanelOpen() { return SideMenuOpen.load() == 1 || StylePanelOpen.load() == 1; }
BYTE Source() { return MediaByte(0x40); }
BYTE Content() { return MediaByte(0x41); }
bool Ipod() { return Source() == 4; }
// High byte first: bytes 0x01 and 0x2C give 300.
DWORD Word16(DWORD at) { return static_cast<DWORD>(MediaByte(at) << 8 | MediaByte(at + 1)); }

// The old texture is released first because the slot is about to take a new one.
void MakeText(const SkinText& style, const WCHAR* text, int slot) {
    DD_ReleaseTexture(slot);
    CreateTextTexture(&style, text, TEXT_COLOUR1, slot);
}

// Adds to the text already in `out`, which must therefore be terminated on entry. `max` counts the
// terminator, so an overlong text is cut; null adds nothing, and underscores become spaces.
void Append(WCHAR* out, DWORD max, const WCHAR* text) {
    DWORD n = 0;
    while (n + 1 < max && out[n] != 0) ++n;
    for (DWORD i = 0; text != nullptr && text[i] != 0 && n + 1 < max; ++i) out[n++] = text[i] == u'_' ? u' ' : text[i];
    out[n] = 0;
}

const WCHAR* SourceText() {
    switch (Source()) {
        case 1: return EntryText(7);
        case 2: return EntryText(8);
        case 3: return EntryText(9);
        case 4: return EntryText(31);
        default: return u"";
    }
}

void MakeClock() {
    WCHAR t[16];
    wsprintfW(t, u"%02d : %02d", Kept(7) & 0x1F, Kept(8));
    MakeText(g_S2Text[0], t, SLOT_CLOCK);
}

void MakeTime(DWORD seconds, int slot) {
    WCHAR text[24];
    FormatMediaTime(seconds, text);
    MakeText(g_S2Text[4], text, slot);
}

// The item's folder and file names from the receive library, bounded and terminated.
void ItemNames(char* dir, char* file) {
    char d[MIRELO_NAME_BYTES + 1] = {}, f[MIRELO_NAME_BYTES + 1] = {};
    GetPlayItemName(d, f);
    std::memcpy(dir, d, MIRELO_NAME_BYTES);
    std::memcpy(file, f, MIRELO_NAME_BYTES);
    dir[MIRELO_NAME_BYTES] = file[MIRELO_NAME_BYTES] = 0;
}

// The order of the cases matters. Missing content or source gives blanks, and the iPod is handled
// before the elapsed time is looked at. Then comes the short form for an item still at second 0,
// then folder and file for contents 4 and 5, and last the track number. With bit 0x40 of byte 0x48
// set that last case is skipped and the text stays empty.
void MakeTitle(bool initial) {
    WCHAR text[SKIN_TEXT_MAX] = {};
    const DWORD e = ElapsedSeconds(), t = TotalSeconds();
    const BYTE content = Content();
    const DWORD language = m_AppComInfo.LanguageId;
    if (content == 0 || Source() == 0) {
        wsprintfW(text, u"       ");
    } else if (Ipod()) {
        char title[33] = {};
        GetIPODTitle(title);
        title[32] = 0;
        WCHAR wide[40] = {};
        MByteToWChar(title, wide, 33);
        Append(text, SKIN_TEXT_MAX, EntryText(96));
        Append(text, SKIN_TEXT_MAX, u" | ");
        // A `>` inside the title is shown as the same bar that separates the parts of the line.
        for (WCHAR* c = wide; *c != 0; ++c)
            if (*c == u'>') *c = u'|';
        Append(text, SKIN_TEXT_MAX, wide);
    } else if (e < 1 && t != 0 && content != 1) {
        // At second 0 only the source name is shown; Refresh makes the title again when the
        // elapsed time leaves 0.
        Append(text, SKIN_TEXT_MAX, SourceText());
        Append(text, SKIN_TEXT_MAX, u"    ");
    } else if (content == 4 || content == 5) {
        char dir[MIRELO_NAME_BYTES + 1], file[MIRELO_NAME_BYTES + 1];
        ItemNames(dir, file);
        DWORD dirSn = 0, fileSn = 0;
        GetPlayItemSn(&dirSn, &fileSn);
        char root[MIRELO_NAME_BYTES + 1] = {};
        GetMusicDirName(0, root);
        root[MIRELO_NAME_BYTES] = 0;
        WCHAR folder[MIRELO_NAME_BYTES + 1] = {}, name[MIRELO_NAME_BYTES + 1] = {};
        MByteToWChar(dir, folder, MIRELO_NAME_BYTES + 1);
        MByteToWChar(file, name, MIRELO_NAME_BYTES + 1);
        Append(text, SKIN_TEXT_MAX, SourceText());
        Append(text, SKIN_TEXT_MAX, u" ");
        WCHAR part[SKIN_TEXT_MAX] = {};
        // Null stands for the root and makes TitleParts use entry 95. It needs both folder number
        // 0 and a root-like name, so a folder 0 with a proper name is shown by that name.
        TitleParts(dirSn == 0 && IsRootName(root) ? nullptr : folder, EntryText(95), name,
                   language == 3 || language == 4, part);
        Append(text, SKIN_TEXT_MAX, part);
    } else if ((MediaByte(0x48) & 0x40) == 0) {
        WCHAR track[24];
        wsprintfW(track, initial ? u" Track %d" : u"Track %d", static_cast<int>(Word16(0x4C)));
        Append(text, SKIN_TEXT_MAX, SourceText());
        Append(text, SKIN_TEXT_MAX, track);
    }
    MakeText(g_S2Text[1], text, SLOT_TITLE);
}

void MakeCounter() {
    WCHAR t[24];
    wsprintfW(t, u"%d / %d", static_cast<int>(Word16(0x4C)), static_cast<int>(Word16(0x4A)));
    MakeText(g_S2Text[0], t, SLOT_COUNTER);
    // Recorded here so that Refresh makes the counter again only when the track or the count
    // differs from what is shown.
    P.LastTrack = Word16(0x4C);
    P.LastCount = Word16(0x4A);
}

// Tags: a getter that finds nothing shows the placeholder; a tag read as UTF-16 when it starts
// FF FE, else 8-bit text in the program's code page.
void MakeTag(int k) {
    static constexpr DWORD kPlaceholder[3] = {97, 98, 99};
    static constexpr int kSlot[3] = {SLOT_ALBUM, SLOT_ARTIST, SLOT_SONG};
    // Two spare bytes, both cleared again after the getter, end the text whether it is read as
    // 8-bit or as UTF-16.
    char raw[MIRELO_TAG_BYTES + 2] = {};
    const int found = k == 0 ? GetCurID3Album(raw) : k == 1 ? GetCurID3Artist(raw) : GetCurID3Title(raw);
    raw[MIRELO_TAG_BYTES] = raw[MIRELO_TAG_BYTES + 1] = 0;
    WCHAR text[SKIN_TEXT_MAX] = {};
    if (found == 0) {
        Append(text, SKIN_TEXT_MAX, EntryText(kPlaceholder[k]));
        // For the song this also keeps Refresh asking: while RealTag[2] is false it reads the tags
        // again at each pass that is allowed to.
        P.RealTag[k] = false;
    } else if (raw[0] == 0) {
        if (!P.RealTag[k]) return;  // an empty tag keeps what is shown
        // A real tag on show is replaced by the placeholder. With RealTag now false, a further
        // empty answer returns early and leaves the texture alone.
        Append(text, SKIN_TEXT_MAX, EntryText(kPlaceholder[k]));
        P.RealTag[k] = false;
    } else {
        TagText(reinterpret_cast<const BYTE*>(raw), MIRELO_TAG_BYTES, text, SKIN_TEXT_MAX);
        P.RealTag[k] = true;
    }
    MakeText(g_S2Text[5], text, kSlot[k]);
}

void BlankTags() {
    MakeText(g_S2Text[5], u"           ", SLOT_ALBUM);
    MakeText(g_S2Text[5], u"        ", SLOT_ARTIST);
    MakeText(g_S2Text[5], u"         ", SLOT_SONG);
}

// Releasing all textures empties every slot, so anything drawn without being made on the spot has
// to be made here. Slots 8, 9, 24 and 32 are filled nowhere else on this screen. It runs on entry
// and again when Refresh finds OverlayTextures at 2, a mark it clears at the end.
void BuildAll() {
    DD_ReleaseAllTexture();
    MakeClock();
    MakeText(g_S2Text[32], EntryText(106), 32);
    MakeTitle(true);
    MakeCounter();
    BlankTags();
    MakeTime(ElapsedSeconds(), SLOT_ELAPSED);
    MakeTime(TotalSeconds(), SLOT_TOTAL);
    MakeText(g_S2Text[30], nullptr, 8);
    MakeText(g_S2Text[31], nullptr, 9);
    MakeText(g_S1Text[51], EntryText(131), 24);
    // Saved with the textures just made, so the next Refresh does not make the same times again.
    P.LastElapsed = ElapsedSeconds();
    P.LastTotal = TotalSeconds();
    OverlayTextures = 0;
}

// Compares the present state with the Last fields and remakes only the textures that changed.
// Those fields are saved after the comparisons that use them; saving them earlier would hide the
// change.
void Refresh() {
    if (OverlayTextures == 2) BuildAll();
    MakeClock();
    DWORD dirSn = 0, fileSn = 0;
    GetPlayItemSn(&dirSn, &fileSn);
    // The folder and file numbers together identify the item, so the same file number in another
    // folder counts as a change.
    const bool itemChanged = dirSn != P.LastDir || fileSn != P.LastFile;
    const bool newData = (GetMireloStatus() & 0x02) != 0;
    if (itemChanged || newData || Word16(0x4C) != P.LastTrack || Word16(0x4A) != P.LastCount) {
        MakeTitle(false);
        MakeCounter();
    }
    const DWORD e = ElapsedSeconds();
    if (itemChanged) P.TagsDue = true;
    // Tags are read from second 2 on, but for the iPod at any time. Until then TagsDue remembers
    // the change.
    if (e >= 2 || Ipod()) {
        // A change seen while the item was young is kept until its tags can be read.
        const bool late = ItemChangeTick != 0 && GetTickCount() - ItemChangeTick >= 2000;
        // Four reasons to read: a remembered change, the arrival at second 2, a song title still
        // missing, or the late reading.
        if (P.TagsDue || (e == 2 && P.LastElapsed != 2) || !P.RealTag[2] || late) {
            for (int k = 0; k < 3; ++k) MakeTag(k);
            P.TagsDue = false;
            if (late) ItemChangeTick = 0;
        }
    }
    if (itemChanged) {
        // Set after the tag step above, so that step still judged the earlier change, and the new
        // one gets its own late reading.
        ItemChangeTick = GetTickCount();
        if (P.LastDir != 0 || P.LastFile != 0) MakeTitle(false);
        P.LastDir = dirSn;
        P.LastFile = fileSn;
    }
    if (e != P.LastElapsed) {
        // The title has a short form at second 0, so it is made again when the time enters or
        // leaves 0.
        if (e < 1 || P.LastElapsed < 1) MakeTitle(false);
        MakeTime(e, SLOT_ELAPSED);
    }
    if (TotalSeconds() != P.LastTotal) MakeTime(TotalSeconds(), SLOT_TOTAL);
    // An item that played to its end and starts again slides out to the left.
    if (TotalSeconds() != 0 && e == TotalSeconds()) P.EndSeen = true;
    // With a total of 200, second 200 sets EndSeen and a following second 0 starts the slide. It
    // begins at -200, already part of the way out. Requiring a changed second ties the start to a
    // step of the time.
    if (P.EndSeen && e < 3 && e != P.LastElapsed) {
        P.EndSeen = false;
        P.PanelShift = -200;
        P.Leaving = true;
    }
    P.LastElapsed = e;
    P.LastTotal = TotalSeconds();
}

// Uses the iPod's own picture when status bit 0x08 is set and CopyPicture accepts it; otherwise
// draws a stock icon, so the place is never left to a refused picture.
void DrawPicture(WORD* buffer) {
    const SkinIcon& place = g_S2Icon[8];
    const int x = place.x + P.PanelShift;
    if (GetMireloStatus() & 0x08) {
        DWORD w = 0, h = 0, info = 0, pixels = 0;
        GetIPODId3PhotoInfo(&w, &h, &info, &pixels);
        if (CopyPicture(buffer, x, place.y, w, h, pixels)) return;
    }
    const SkinIcon& fallback = Ipod() || Content() == 4 || Content() == 5 ? g_S2Icon[8] : g_S2Icon[13];
    // Both icons use the x of icon 8, so they slide along the same line, but each keeps its own y.
    Image(buffer, fallback.Name, x, fallback.y);
}

void DrawProgress(WORD* buffer) {
    const DWORD e = ElapsedSeconds(), t = TotalSeconds();
    const SkinIcon& knob = g_S2Icon[9];
    const SkinIcon& bar = g_S2Icon[7];
    // Elapsed time is capped at the total and a total of 0 gives 0, which avoids the division. 60
    // of 240 seconds gives 60 * 453 / 240 = 113 pixels.
    int offset = t == 0 ? 0 : static_cast<int>(static_cast<unsigned long long>(e > t ? t : e) * BAR / t);
    // The glide may push the sum past the end of the bar, so the cap follows it; the knob waits at
    // the right end until the sum drops below 453.
    if (P.KnobGlide > 0) offset += P.KnobGlide;
    if (offset > BAR) offset = BAR;
    const int kx = knob.x + P.PanelShift + offset;
    RECT fill = {bar.x + 6 + P.PanelShift, bar.y + 1, kx + 11, bar.y + 13};
    // The slide moves the bar beyond the screen, so the fill is cut to 0 to 800. When nothing is
    // left, right is not above left and no fill is drawn.
    if (fill.left < 0) fill.left = 0;
    if (fill.right > 800) fill.right = 800;
    const DWORD colour = g_dwSkinColour.load();
    if (fill.right > fill.left && colour <= 5) DD_BrushRect(buffer, &fill, kFillColours[colour]);
    Image(buffer, knob.Name, kx, knob.y);
    if (P.KnobGlide > 0) {
        // Each paint takes off three tenths and 3 more: 453 becomes 315, then 218. The fixed 3
        // brings small values to 0, where the rounded tenths alone would stop moving them.
        P.KnobGlide = P.KnobGlide - P.KnobGlide * 3 / 10 - 3;
        if (P.KnobGlide < 0) P.KnobGlide = 0;
        RedrawRequest = 1;
    }
    // The preview while the knob is dragged, and for two seconds after.
    if (SeekDrag == 1 || P.SeekPreview) {
        if (SeekDrag == 1) {
            P.SeekPreview = true;
            P.SeekReleaseTick = GetTickCount();
        }
        const SkinIcon& bubble = g_S2Icon[12];
        const int bx = bubble.x + static_cast<int>(SeekPos);
        Image(buffer, bubble.Name, bx, bubble.y);
        WCHAR text[24];
        // The knob's place turned back into time: with a total of 300 seconds, position 151 gives
        // 300 * 151 / 453 = 100 seconds, shown as "01 : 40".
        FormatMediaTime(static_cast<DWORD>(static_cast<unsigned long long>(t) * SeekPos / BAR), text);
        MakeText(g_S2Text[0], text, SLOT_PREVIEW);
        const RECT r = {bx - 10, bubble.y, bx + 130, bubble.y + 103};
        DD_DrawTexture(buffer, &r, 1, SLOT_PREVIEW);
        if (SeekDrag == 0 && GetTickCount() - P.SeekReleaseTick > PREVIEW_MS) {
            P.SeekPreview = false;
            P.KnobGlide = 0;
        }
        // Without further paints the bubble would stay, since its two seconds are checked only
        // here.
        RedrawRequest = 1;
    }
    // Done after the preview, so the paint that sees the finger lifted still stamps the release
    // time.
    if (TouchDown.load() == 0) SeekDrag = 0;
}

// With `first` set only the clock and the title line are drawn. The first paint uses that, and so
// does the notice that covers the screen.
void DrawTexts(WORD* buffer, bool first) {
    const SkinText& c = g_S1Text[0];
    const RECT clock = {c.x, c.y - 6, c.x + 100, c.y - 6 + c.FontSize};
    DD_DrawTexture(buffer, &clock, 0, SLOT_CLOCK);
    const SkinText& t = g_S1Text[1];
    const int ipodState = MediaByte(0x50);
    // Without content, or in iPod states 7 and 8, a fixed message takes the title's place: slot 9
    // for state 8, else slot 8.
    if (Content() == 0 || (Ipod() && (ipodState == 7 || ipodState == 8))) {
        const RECT r = {t.x + 80, t.y - 6, t.x + 380, t.y + t.FontSize + 14};
        DD_DrawTexture(buffer, &r, 0, ipodState == 8 ? 9 : 8);
    } else {
        const RECT r = {t.x, t.y - 6, t.x + TITLE_WIDTH, t.y + t.FontSize + 14};
        DD_DrawTexture(buffer, &r, 0, SLOT_TITLE);
    }
    if (PanelOpen() || first) return;
    const int s = P.PanelShift;
    // In control status 1 the one text of slot 32 replaces the three tags, and the counter further
    // down is left out.
    if (Ipod() && GetIPODControlStatus() == 1) {
        const SkinText& x = g_S2Text[6];
        const RECT r = {x.x + s, x.y, x.x + s + 400, x.y + x.FontSize};
        DD_DrawTexture(buffer, &r, 1, 32);
    } else {
        // Ordered by row: text styles 5, 6 and 7 place the song, the artist and the album.
        static constexpr int kSlots[3] = {SLOT_SONG, SLOT_ARTIST, SLOT_ALBUM};
        for (int i = 0; i < 3; ++i) {
            const SkinText& x = g_S2Text[5 + i];
            const RECT r = {x.x + s + 8, x.y - 10, x.x + s + 8 + TAG_WIDTH, x.y - 10 + x.FontSize + 10};
            DD_DrawTexture(buffer, &r, 0, kSlots[i]);
        }
    }
    const SkinText& x = g_S2Text[4];
    const RECT e = {x.x + s, x.y, x.x + s + 100, x.y + x.FontSize};
    const RECT total = {x.x + s + 394, x.y, x.x + s + 494, x.y + x.FontSize};
    DD_DrawTexture(buffer, &e, 0, SLOT_ELAPSED);
    DD_DrawTexture(buffer, &total, 0, SLOT_TOTAL);
    if (!Ipod() || GetIPODControlStatus() == 2) {
        const RECT r = {c.x + 100 + 300, c.y - 6, c.x + 500 + 300, c.y - 6 + c.FontSize};
        DD_DrawTexture(buffer, &r, 0, SLOT_COUNTER);
    }
}

// With `first` set it stops before the picture and the progress bar, which join from the second
// paint on.
void DrawObjects(WORD* buffer, bool first) {
    const bool phone = (g_dwSysFlags.load() & SYSF_BT_PHONE_LINK) != 0;
    if (Kept(0x23) & 0x01) Image(buffer, phone ? g_S2Flash[10].Name3 : g_S1Flag[2].Name0, g_S1Flag[2].x, g_S1Flag[2].y);
    const bool control = Ipod() && GetIPODControlStatus() == 1;
    const BYTE flags = MediaByte(0x48), f8 = Kept(10);
    if (!control) {
        const SkinFlag& repeat = g_S2Flag[4];
        const BYTE mode = MediaByte(0x51);
        const WCHAR* r = mode == 1   ? g_S2Flag[13].Name0
                         : mode == 2 ? g_S2Flag[13].Name1
                         : mode == 3 ? repeat.Name1
                                     : repeat.Name0;
        Image(buffer, r, repeat.x, repeat.y);
        const SkinFlag& shuffle = g_S2Flag[5];
        if (Ipod())
            Image(buffer, (flags & 0x08) ? g_S2Flag[16].Name0 : g_S2Flag[16].Name1, shuffle.x, shuffle.y);
        else
            Image(buffer, (flags & 0x01) ? shuffle.Name1 : shuffle.Name0, shuffle.x, shuffle.y);
    }
    if (Kept(0x20) != 2) {
        const BYTE style = Kept(0x1C);
        const SkinFlag& f6 = g_S2Flag[6];
        // Styles 1 to 3 become names 0 to 2, taken from one of two sets by the lowest bit of f8;
        // another value falls back to the plain on and off pictures.
        if (style >= 1 && style <= 3)
            Image(buffer, FlashName((f8 & 0x01) ? g_S2Flash[10] : g_S2Flash[11], style - 1), f6.x, f6.y);
        else
            Image(buffer, (f8 & 0x01) ? f6.Name1 : f6.Name0, f6.x, f6.y);
        const SkinFlag& f7 = g_S2Flag[7];
        const SkinFlag& f8f = g_S2Flag[8];
        const SkinFlag& f9 = g_S2Flag[9];
        Image(buffer, (f8 & 0x04) ? f7.Name1 : f7.Name0, f7.x, f7.y);
        Image(buffer, (f8 & 0x08) ? f8f.Name1 : f8f.Name0, f8f.x, f8f.y);
        Image(buffer, (f8 & 0x80) ? f9.Name1 : f9.Name0, f9.x, f9.y);
        Image(buffer, g_S2Flag[14].Name0, g_S2Flag[14].x, g_S2Flag[14].y);
    } else {
        const SkinFlag& compact = g_S2Flag[17];
        const int y = g_S2Flag[9].y;
        // The compact form draws its own pressed look here, because DrawHighlight has no case for
        // 0x45.
        Image(buffer, PressedButton.load() == 0x45 ? compact.Name1 : compact.Name0, 616, y);
        const RECT r = {636, y - 2, 808, y + 44};
        DD_DrawTexture(buffer, &r, 1, 24);
    }
    if (ControlsVisible()) {
        Image(buffer, g_S2Icon[1].Name, g_S2Icon[1].x, g_S2Icon[1].y);
        const bool pause = MediaByte(0x50) == 3;
        if (Content() == 1) {
            // Content 1 has four buttons of its own; number 19 changes its picture in state 3, as
            // the centre button does for other contents.
            for (int k = 17; k <= 20; ++k) {
                const SkinIcon& b = g_S2Button1[k];
                Image(buffer, k == 19 && pause ? g_S2Flash[1].Name2 : b.Name, b.x, b.y);
            }
        } else if (!(control && MediaByte(0x50) == 5)) {
            Image(buffer, g_S2Flag[10].Name0, g_S2Flag[10].x, g_S2Flag[10].y);
            Image(buffer, g_S2Flag[11].Name0, g_S2Flag[11].x, g_S2Flag[11].y);
            Image(buffer, pause ? g_S2Flash[1].Name2 : g_S2Flash[1].Name0, g_S2Flash[1].x, g_S2Flash[1].y);
            Image(buffer, g_S2Flag[12].Name0, g_S2Flag[12].x, g_S2Flag[12].y);
        }
        if (!Ipod() && Content() != 1) Image(buffer, g_S2Flash[8].Name0, g_S2Button1[15].x, g_S2Button1[15].y);
    }
    if (!control) {
        const int s = P.PanelShift;
        Image(buffer, g_S2Icon[5].Name, g_S2Icon[3].x + s, g_S2Icon[3].y);
        Image(buffer, g_S2Icon[3].Name, g_S2Icon[4].x + s, g_S2Icon[4].y);
        Image(buffer, g_S2Icon[4].Name, g_S2Icon[5].x + s, g_S2Icon[5].y);
    }
    if (first) return;
    DrawPicture(buffer);
    // Drawn after the picture and before the bar, so it lies over the one and under the other.
    Image(buffer, g_S2Icon[6].Name, g_S2Icon[6].x + P.PanelShift, g_S2Icon[6].y);
    DrawProgress(buffer);
}

// Draws the pressed picture over the normal one, so it has to follow DrawObjects.
void DrawHighlight(WORD* buffer) {
    const DWORD id = PressedButton.load();
    auto flag1 = [&](const SkinFlag& f) { Image(buffer, f.Name1, f.x, f.y); };
    switch (id) {
        case 1:
        case 2:
        case 4: flag1(g_S2Flag[id - 1]); break;
        case 6:
            // The iPod's shuffle mark uses other pictures, so this pressed look is not drawn for
            // it.
            if (!Ipod()) flag1(g_S2Flag[5]);
            break;
        case 7:
        case 8:
        case 9:
        case 10: flag1(g_S2Flag[id - 1]); break;
        case 11: flag1(g_S2Flag[10]); break;
        case 12: flag1(g_S2Flag[11]); break;
        case 13:
            Image(buffer, MediaByte(0x50) == 3 ? g_S2Flash[1].Name3 : g_S2Flash[1].Name1, g_S2Flash[1].x,
                  g_S2Flash[1].y);
            break;
        case 14: flag1(g_S2Flag[12]); break;
        case 15: flag1(g_S2Flag[14]); break;
        case 16: Image(buffer, g_S2Flash[8].Name1, g_S2Button1[15].x, g_S2Button1[15].y); break;
        default: break;
    }
    // Cleared only after drawing, so even a short tap is seen in one paint. DrawPlaybackScreen
    // notices the change and asks for a paint without the highlight.
    if (TouchDown.load() == 0) PressedButton = 0;
}

// Notices over everything: a black screen with a message, the busy spinner, or the message of
// notice B over the plain background.
void DrawNotices(WORD* buffer) {
    // The three bits are tested separately, so several notices can be drawn in one paint, the
    // later over the earlier. They share one slot, which works because each makes its text right
    // before drawing it.
    const BYTE flags = MediaByte(0x48);
    if (flags & 0x10) {
        const RECT all = {0, 0, 800, 480};
        DD_BrushRect(buffer, &all, 0);
        const SkinFlash& box = g_S2Flash[9];
        Image(buffer, box.Name0, box.x, box.y);
        MakeText(g_S2Text[24], nullptr, SLOT_NOTICE);
        const RECT r = {box.x, box.y, box.x + 386, box.y + 286};
        DD_DrawTexture(buffer, &r, 1, SLOT_NOTICE);
    }
    if (flags & 0x20) {
        const SkinIcon& popup = g_S2Icon[10];
        Image(buffer, popup.Name, popup.x, popup.y);
        const DWORD k = P.BusyFrame;
        P.BusyFrame = (P.BusyFrame + 1) % 16;
        // The 16 frames are spread over three entries of six names: frame 13 is name 1 of entry 7.
        // The place comes from entry 5 for all of them, so the spinner stays put.
        Image(buffer, FlashName(g_S2Flash[5 + k / 6], static_cast<int>(k % 6)), g_S2Flash[5].x + popup.x,
              g_S2Flash[5].y + popup.y);
        MakeText(g_S2Text[28], nullptr, SLOT_NOTICE);
        const RECT r = {popup.x, popup.y + 140, popup.x + 204, popup.y + 206};
        DD_DrawTexture(buffer, &r, 1, SLOT_NOTICE);
        RedrawRequest = 1;
    }
    if (flags & 0x40) {
        Bg_DrawUiObject(buffer, g_hBgImage);
        Image(buffer, g_S1Icon[0].Name, 0, 0);
        for (int i = 0; i < 2; ++i) {
            const SkinFlag& f = g_S1Flag[i];
            Image(buffer, PressedButton.load() == static_cast<DWORD>(i + 1) ? f.Name1 : f.Name0, f.x, f.y);
        }
        const SkinFlash& box = g_S2Flash[9];
        Image(buffer, box.Name0, box.x, box.y);
        MakeText(g_S2Text[24], EntryText(107), SLOT_NOTICE);
        const RECT r = {box.x, box.y, box.x + 386, box.y + 286};
        DD_DrawTexture(buffer, &r, 1, SLOT_NOTICE);
        // The background above has covered the clock and the title line, so they are drawn again.
        DrawTexts(buffer, true);
    }
}

// The content slides in from where it is; an item change sends it out first.
void SlideStep() {
    // The value 1 is a request, taken once. The shift starts at 1 or -1 because 0 means at rest
    // and the sign carries the swipe's direction.
    if (SlideStart == 1) {
        SlideStart = 0;
        P.PanelShift = SwipeDx >= 0 ? 1 : -1;
        P.Leaving = true;
        SwipeDx = 0;
    }
    if (P.PanelShift == 0) return;
    int m = P.PanelShift < 0 ? -P.PanelShift : P.PanelShift;
    const int sign = P.PanelShift < 0 ? -1 : 1;
    if (P.Leaving) {
        // Speeds up on the way out: 1, 6, 12, 20. The fixed 5 is what gets a shift of 1 moving, as
        // three tenths of it round to 0.
        m += m * 3 / 10 + 5;
        if (m >= 800) {
            P.Leaving = false;
            // Content that left on one side comes back from the other: a shift that went out to
            // the left continues at +800.
            P.PanelShift = -sign * 800;
            RedrawRequest = 1;
            return;
        }
    } else {
        // Slows down on the way in: 800, 555, 384. The fixed 5 makes it reach 0.
        m -= m * 3 / 10 + 5;
        if (m <= 0) {
            m = 0;
            // Once the content has arrived, the knob starts at the right end and glides back to
            // its place.
            P.KnobGlide = BAR;
        }
    }
    P.PanelShift = sign * m;
    RedrawRequest = 1;
}

void DrawBackground(WORD* buffer) {
    // A still background is drawn once, saved, and from then on restored; a dynamic one is drawn
    // anew at each paint.
    if (BgSaved == 1 && !Dynamic()) {
        DD_RestoreScreenImage(buffer);
        return;
    }
    DrawScreenBackground(buffer);
    // The saved image is the same one that the fade in Finish restores, so the background may
    // replace it only after the fade is done.
    if (!Dynamic() && PaintedOnce == 1) {
        DD_SaveScreenImage(buffer);
        BgSaved = 1;
    }
}

void Finish(WORD* drawn) {
    DrawVolumeOverlay(drawn, Kept(MCUREC_VOLUME));
    WORD* frame = DD_GetBufferAddr();
    // The paint after the fade-in keeps the background for the paints after it.
    if (PaintedOnce == 0) RedrawRequest = 1;
    if (PaintedOnce == 0 && drawn != frame && frame != nullptr) {
        // Each step restores the saved image before blending the new screen over it at a higher
        // level. Without the restore the steps would add up. The buffer is fetched anew for each
        // step because showing it gives it back.
        for (int level : {11, 18, 25, 32}) {
            WORD* fb = DD_GetBufferAddr();
            DD_RestoreScreenImage(fb);
            SW_Mem_AlphaBlend(fb, drawn, 800, 480, level, 0);
            DD_ReleaseBufferAndShow();
        }
    } else {
        DD_ReleaseBuffer();
        DD_Show();
    }
    ScreenSaved = 1;
    // Runs after the frame is shown, so the new shift takes effect at the next paint.
    SlideStep();
    // Set last, because the tests above rely on it still being 0 during the first paint.
    PaintedOnce = 1;
}

}  // namespace

DWORD ItemChangeTick;

void DrawPlaybackScreen(HDC) {
    // A pressed look that this paint still showed goes at the next one.
    const DWORD pressed = PressedButton.load();
    if (PaintedScreen.load() != UI_MODE_PLAYBACK || ScreenBuilt.load() == 0) {
        PaintedScreen = UI_MODE_PLAYBACK;
        PaintedOnce = 0;
        BgSaved = 0;
        P = {};
        // With Leaving false, this makes the content come in from the right.
        P.PanelShift = 800;
        P.TagsDue = true;
        SideMenuOpen = 0;
        StylePanelOpen = 0;
        PressedButton = 0;
        RecentTouch = 0;
        ColourDrag = 0;
        AnimFrame = 0;
        SeekDrag = 0;
        ItemChangeTick = 0;
        NoticeShown = Kept(0x16);
        NoticeSlide = 0;
        LastTouchTick = GetTickCount();
        // Takes the present item as known, so the first Refresh sees no change; TagsDue makes sure
        // its tags are read all the same.
        GetPlayItemSn(&P.LastDir, &P.LastFile);
        if (MediaByte(0x40) == 4) IpodPageSeen = static_cast<DWORD>(GetIPODPageStatus());
        // Has to come before any drawing, since the fade starts from this image.
        DD_SaveScreenImage(nullptr);
        WORD* buffer = DD_GetGuiBuffer();
        if (buffer == nullptr) return;
        BuildAll();
        DrawScreenBackground(buffer);
        DrawObjects(buffer, true);
        DrawTexts(buffer, true);
        Finish(buffer);
        // Set only once the first paint is complete; while it is 0, the next call goes through the
        // entry steps again.
        ScreenBuilt = 1;
        return;
    }
    WORD* buffer = DD_GetBufferAddr();
    if (buffer == nullptr) return;
    // With a panel open Refresh does not run, so changes are picked up at the first paint after it
    // closes.
    if (SideMenuOpen.load() == 1) {
        Bg_DrawUiObject(buffer, g_hBgImage);
        Image(buffer, g_S1Icon[0].Name, 0, 0);
        for (int i : {0, 1, 3}) Image(buffer, g_S1Flag[i].Name0, g_S1Flag[i].x, g_S1Flag[i].y);
        DrawHighlight(buffer);
        DrawSideMenu(buffer);
    } else if (StylePanelOpen.load() == 1) {
        DrawScreenBackground(buffer);
        // The 08 02 of button 1 goes out once per press, not once per paint.
        if (PressedButton.load() == 1 && !HomeSentThisPress && TouchDown.load() == 1) {
            WriteMcuWord(0x08, 0x02);
            HomeSentThisPress = true;
        }
        DrawHighlight(buffer);
        DrawStylePanel(buffer);
    } else {
        Refresh();
        DrawBackground(buffer);
        DrawObjects(buffer, false);
        DrawTexts(buffer, false);
        DrawHighlight(buffer);
        DrawNotices(buffer);
    }
    // Lifting the finger allows the next press to send again.
    if (TouchDown.load() == 0) HomeSentThisPress = false;
    Finish(buffer);
    if (PressedButton.load() != pressed) RedrawRequest = 1;
}
