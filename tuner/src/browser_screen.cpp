// The media browser (UI mode 11): the heading, the three list tabs, five rows of folders and files
// that scroll under the finger, the playing file's mark, the scroll bar; the back key goes up a
// folder, a row opens its folder or plays its file.
#include "browser_list.h"
#include "ipod_pages.h"
#include "kinetic_list.h"
#include "lumavex/lumavex.h"
#include "playback_screen.h"
#include "receive/mirelo.h"

namespace {

constexpr int DRAW = LUMAVEX_DRAW_ALPHA;
constexpr int SLOT_CLOCK = 0, SLOT_HEADING = 1, ROW_SLOT = 2, SLOT_NOTICE = 20;
constexpr BYTE GROUP_COMMON = 0x08;

void Image(WORD* b, const WCHAR* name, int x, int y) { DrawImage(b, name, x, y, DRAW); }
const WCHAR* FlashName(const SkinFlash& f, int k) {
    const WCHAR* names[6] = {f.Name0, f.Name1, f.Name2, f.Name3, f.Name4, f.Name5};
    return k >= 0 && k < 6 ? names[k] : nullptr;
}

DWORD KindOfContent(BYTE content) {
    switch (content) {
        case 4:
        case 5: return 1;
        case 6: return 2;
        case 3:
        case 7: return 3;
        default: return 0;
    }
}

// The kind's folder name, widened in the program's code page.
void DirName(DWORD kind, DWORD folder, WCHAR* out) {
    char name[MIRELO_NAME_BYTES + 2] = {};
    if (kind == 2)
        GetPhotoDirName(folder, name);
    else if (kind == 3)
        GetVideoDirName(folder, name);
    else
        GetMusicDirName(folder, name);
    name[MIRELO_NAME_BYTES] = 0;
    MByteToWChar(name, out, MIRELO_NAME_BYTES + 1);
}

void MakeHeading() {
    WCHAR text[SKIN_TEXT_MAX] = {};
    DWORD n = 0;
    auto put = [&](const WCHAR* t) {
        for (DWORD i = 0; t != nullptr && t[i] != 0 && n + 1 < SKIN_TEXT_MAX; ++i)
            text[n++] = t[i] == u'_' ? u' ' : t[i];
        text[n] = 0;
    };
    const BYTE source = MediaByte(0x40);
    if (source >= 1 && source <= 3) {
        const SkinLangText* label = FindLanguageText(g_LangTexts, TUNER_TEXT_ENTRIES, g_S3Text[source].TextId);
        if (label != nullptr) put(label->Text);
    }
    if (BrowserTrackList()) {
        // A disc's tracks have no folder: the label's bar goes too.
        for (DWORD i = 0; i < n; ++i)
            if (text[i] == u'|') text[i] = u' ';
    } else {
        put(u" | ");
        WCHAR wide[MIRELO_NAME_BYTES + 2] = {};
        const DWORD kind = BrowserState.ListKind;
        if (BrowserState.Folder != 0) {
            DirName(kind, BrowserState.Folder, wide);
            put(wide);
        } else if (ReadFolderCounts(kind, 0).SpecialRoot || BrowserState.TopLevel == 1) {
            put(EntryText(95));
        } else {
            DirName(kind, 0, wide);
            put(wide);
        }
    }
    DD_ReleaseTexture(SLOT_HEADING);
    CreateTextTexture(&g_S3Text[1], text, TEXT_COLOUR1, SLOT_HEADING);
}

bool IpodShown() { return MediaByte(0x40) == 4; }

// What the heading and the clock were last built for.
struct Built {
    DWORD Kind, Folder, TopLevel;
    int Hour, Minute;
};
Built g_Built;

}  // namespace

DWORD ThumbDrag;

namespace {

void MakeClock() {
    const int hour = Kept(7) & 0x1F, minute = Kept(8);
    if (g_Built.Hour == hour && g_Built.Minute == minute) return;
    g_Built.Hour = hour;
    g_Built.Minute = minute;
    WCHAR t[16];
    wsprintfW(t, u"%02d : %02d", Kept(7) & 0x1F, Kept(8));
    DD_ReleaseTexture(SLOT_CLOCK);
    CreateTextTexture(&g_S3Text[0], t, TEXT_COLOUR1, SLOT_CLOCK);
}

// Where each list kind was left: its open folder and first row (index 1 music, 2 photo, 3 video).
struct Place {
    DWORD Folder, Top;
};
Place g_Places[4];
DWORD g_LastListType;
DWORD g_ThumbPosition;

// Loads list kind `kind` at `folder`, with `focus` brought into view (0: from the top).
void LoadKind(DWORD kind, DWORD folder, DWORD focus) {
    BrowserState.ListKind = kind;
    BrowserLoadedKind = kind;
    BrowserState.Folder = BrowserTrackList() ? 0 : folder;
    BrowserState.TopLevel = 1;
    Kinetic = {};
    LoadBrowserPage(0, focus > 2 ? focus - 2 : 1);
    Kinetic.FirstRow = static_cast<int>(BrowserState.ListTop);
}

// The places of the other kinds start again from their roots.
void ResetPlaces() {
    for (DWORD k = 1; k <= 3; ++k) g_Places[k] = {0, 1};
    g_Places[BrowserState.ListKind & 3] = {BrowserState.Folder, BrowserState.ListTop};
}

// The list the MCU asks for (record byte 0x64), from its top.
void LoadListType(DWORD type) {
    const BYTE content = MediaByte(0x41);
    DWORD focus = 0;
    if (type == 3 && content == 2) focus = 1;
    LoadKind(type, 0, focus);
    ResetPlaces();
}

// The list of the playing item's kind, at the playing item.
void LoadPlayingList() {
    const BYTE content = MediaByte(0x41);
    if (content == 1 || content == 2) {
        BrowserState.ListKind = content == 1 ? 1 : 3;
        LoadKind(BrowserState.ListKind, 0, BrowserTrackNumber());
        ResetPlaces();
        return;
    }
    DWORD dir = 0, file = 0;
    GetPlayItemSn(&dir, &file);
    DWORD kind = KindOfContent(content);
    if (kind == 0) kind = 1;
    const FolderCounts c = ReadFolderCounts(kind, dir);
    DWORD focus = file + 1;
    if (dir == 0 && c.SpecialRoot) focus += static_cast<DWORD>(c.Folders > 0 ? c.Folders - 1 : 0);
    BrowserState.ListKind = kind;
    LoadKind(kind, dir, focus);
    ResetPlaces();
}

// A tab brought another kind: it opens where it was left.
void LoadTab() {
    const DWORD kind = BrowserState.ListKind;
    if (kind < 1 || kind > 3) return;
    const Place at = g_Places[kind];
    BrowserState.Folder = at.Folder;
    if (BrowserTrackList()) {
        LoadKind(kind, 0, BrowserTrackNumber());
    } else {
        BrowserState.Folder = at.Folder;
        BrowserState.ListKind = kind;
        BrowserLoadedKind = kind;
        BrowserState.TopLevel = 1;
        Kinetic = {};
        LoadBrowserPage(0, at.Top);
        Kinetic.FirstRow = static_cast<int>(BrowserState.ListTop);
    }
}

bool ContentOfKind(DWORD kind) { return KindOfContent(MediaByte(0x41)) == kind; }

bool PlayingRow(const BrowserEntry& e) {
    if (!e.Exists || e.IsFolder) return false;
    if (e.IsTrack) return e.File + 1 == BrowserTrackNumber();
    if (!ContentOfKind(BrowserState.ListKind)) return false;
    DWORD dir = 0, file = 0;
    return GetPlayItemSn(&dir, &file) != 0 && dir == e.Folder && file == e.File;
}

const SkinIcon& KindIcon(DWORD kind) { return kind == 2 ? g_S3Icon[5] : kind == 3 ? g_S3Icon[6] : g_S3Icon[4]; }

void DrawRows(WORD* buffer) {
    // The entrance bounce moves the five rows and their separators; the rows coming in at either
    // edge while the list moves keep their place.
    const int o = ListScroll.Offset;
    const int in = o - BrowserBounce;
    const RECT head = {0, 0, 800, 85};
    DD_SaveBackupImg(buffer, &head, 0);
    const SkinIcon& sep = g_S3Icon[2];
    for (int j = 0; j < 4; ++j) Image(buffer, sep.Name, sep.x, sep.y + j * g_S3Icon[1].y + in);
    if (o < 0) Image(buffer, sep.Name, sep.x, sep.y + 4 * g_S3Icon[1].y + o);
    if (o > 0) Image(buffer, sep.Name, sep.x, sep.y + o - 80);
    const int top = static_cast<int>(BrowserPageState.PageTop);
    if (ListChosen != 0 && static_cast<int>(ListChosen) >= top - 1 && static_cast<int>(ListChosen) <= top + 5 &&
        TouchDown.load() == 1) {
        const SkinIcon& b = g_S3Button1[6];
        Image(buffer, b.Name, b.x, b.y + (static_cast<int>(ListChosen) - top) * 80 + o);
    }
    const SkinText& t = g_S3Text[4];
    for (int r = 0; r < 7; ++r) {
        const BrowserEntry& e = BrowserPageState.Rows[r];
        if (!e.Exists) continue;
        const int i = r - 1;  // row 0 is the one above the first visible row
        const int shift = i >= 0 && i <= 4 ? in : o;
        const int y = i * t.y + 102 + shift;
        if (y < -80 || y > 480) continue;
        const SkinIcon& icon = e.IsFolder      ? g_S3Icon[3]
                               : PlayingRow(e) ? g_S3Icon[10]
                                               : KindIcon(BrowserState.ListKind);
        const SkinIcon& place = g_S3Button1[6];
        Image(buffer, icon.Name, place.x + icon.x, place.y + i * 80 + icon.y + shift);
        const RECT box = {t.x, y, t.x + 460, y + t.FontSize};
        DD_DrawTexture(buffer, &box, 0, ROW_SLOT + r);
    }
    DD_DrawBackupImg(buffer, 0);
    const SkinIcon& bar = g_S3Icon[7];
    Image(buffer, bar.Name, bar.x, bar.y);
    const DWORD n = BrowserState.ItemCount;
    if (n >= 6) {
        const SkinIcon& thumb = g_S3Icon[8];
        const int travel = ThumbDrag != 0
                               ? static_cast<int>(g_ThumbPosition * 100 / 300 * 300 / 100)
                               : (static_cast<int>(BrowserState.ListTop) - 1) * 300 / static_cast<int>(n - 5);
        Image(buffer, thumb.Name, bar.x + thumb.x, bar.y + thumb.y + travel);
    }
}

// Notices over the rows (the first that the record's flags name): a message box, the busy
// spinner, or the whole screen black with the message of entry 107.
DWORD g_BusyFrame;
bool g_ListLoaded;

void Spinner(WORD* buffer, const RECT& textBox) {
    const SkinIcon& popup = g_S2Icon[10];
    Image(buffer, popup.Name, popup.x, popup.y);
    const DWORD k = g_BusyFrame;
    g_BusyFrame = k == 0 ? 15 : k - 1;
    Image(buffer, FlashName(g_S2Flash[5 + k / 6], static_cast<int>(k % 6)), g_S2Flash[5].x + popup.x,
          g_S2Flash[5].y + popup.y);
    DD_ReleaseTexture(SLOT_NOTICE);
    CreateTextTexture(&g_S2Text[28], nullptr, TEXT_COLOUR1, SLOT_NOTICE);
    DD_DrawTexture(buffer, &textBox, 1, SLOT_NOTICE);
    RedrawRequest = 1;
}

void DrawNotices(WORD* buffer) {
    const BYTE flags = MediaByte(0x48);
    const SkinFlash& box = g_S2Flash[9];
    const RECT boxText = {box.x, box.y, box.x + 386, box.y + 286};
    if (flags & 0x10) {
        Image(buffer, box.Name0, box.x, box.y);
        DD_ReleaseTexture(SLOT_NOTICE);
        CreateTextTexture(&g_S2Text[24], nullptr, TEXT_COLOUR1, SLOT_NOTICE);
        DD_DrawTexture(buffer, &boxText, 1, SLOT_NOTICE);
    } else if (flags & 0x20) {
        const SkinIcon& popup = g_S2Icon[10];
        Spinner(buffer, {popup.x, popup.y + 128, popup.x + 204, popup.y + 218});
    } else if (flags & 0x40) {
        const RECT all = {0, 0, 800, 480};
        DD_BrushRect(buffer, &all, 0);
        Image(buffer, box.Name0, box.x, box.y);
        DD_ReleaseTexture(SLOT_NOTICE);
        CreateTextTexture(&g_S2Text[24], EntryText(107), TEXT_COLOUR1, SLOT_NOTICE);
        DD_DrawTexture(buffer, &boxText, 1, SLOT_NOTICE);
    }
}

// A file list before the receive library has its data: the spinner in place of the rows; the list
// is loaded afresh once the data is there.
bool ListDataReady() {
    if (BrowserTrackList() || IpodShown() || (GetMireloStatus() & 0x02) != 0) return true;
    g_ListLoaded = false;
    return false;
}

// The thumb follows the finger and the rows follow the thumb; only a list that scrolls has one.
void ThumbStep() {
    const DWORD n = BrowserState.ItemCount;
    if (TouchDown.load() != 1 || n < 6) {
        ThumbDrag = 0;
        g_ThumbPosition = 0;
        TouchUpTime = TouchDownTime;  // the finger's travel on the bar flings nothing
        return;
    }
    int pos = g_ptTouch.y - g_S3Icon[8].y - g_S3Icon[7].y;
    pos = pos < 0 ? 0 : pos > 300 ? 300 : pos;
    g_ThumbPosition = static_cast<DWORD>(pos);
    const bool root = BrowserState.Folder == 0 && !BrowserTrackList();
    const DWORD top = ThumbListTop(n, root, pos);
    if (top != BrowserPageState.PageTop) {
        LoadBrowserPage(0, top);
        ListChosen = 0;
    }
    Kinetic = {};
    Kinetic.FirstRow = static_cast<int>(BrowserState.ListTop);
    ListScroll.Offset = 0;
    g_Places[BrowserState.ListKind & 3] = {BrowserState.Folder, BrowserState.ListTop};
    RedrawRequest = 1;
}

void Step() {
    if (BrowserBarTouch != 0 && BrowserDragActive == 0) ThumbDrag = 1;
    BrowserBarTouch = 0;
    if (ThumbDrag != 0) {
        ThumbStep();  // the rows rest where the thumb left them
        return;
    }
    const DWORD n = BrowserState.ItemCount;
    const int last = n > 5 ? static_cast<int>(n) - 4 : 1;
    Kinetic.FirstRow = static_cast<int>(BrowserState.ListTop);
    ListScroll.DragActive = BrowserDragActive;
    const KineticInput in{TouchDown.load() == 1, g_ptTouch.y, GetTickCount(), TouchDownTime};
    if (KineticStep(&Kinetic, &ListScroll, last, in, &TouchDownPoint.y, &TouchUpTime)) RedrawRequest = 1;
    BrowserDragActive = ListScroll.DragActive;
    BrowserScroll = ListScroll.Offset;
    if (static_cast<DWORD>(Kinetic.FirstRow) != BrowserPageState.PageTop) {
        LoadBrowserPage(0, static_cast<DWORD>(Kinetic.FirstRow));
        ListChosen = 0;
    }
    const DWORD kind = BrowserState.ListKind;
    if (kind >= 1 && kind <= 3) g_Places[kind] = {BrowserState.Folder, BrowserState.ListTop};
    // The entrance bounce runs while the list is at rest.
    if (BrowserBounce != 0 && ListScroll.Offset == 0 && TouchDown.load() == 0) {
        static constexpr int kBounce[][2] = {{20, 40}, {40, 16}, {16, -10}, {-10, -20}, {-20, -12}, {-12, -6}, {-6, 0}};
        int next = 0;
        for (const auto& b : kBounce)
            if (b[0] == BrowserBounce) next = b[1];
        BrowserBounce = next;
        RedrawRequest = 1;
    }
}

}  // namespace

void DrawBrowserScreen(HDC) {
    const bool first = PaintedScreen.load() != UI_MODE_BROWSER || ScreenBuilt.load() == 0;
    const bool ipod = IpodShown();
    WORD* buffer = nullptr;
    if (first) {
        PaintedScreen = UI_MODE_BROWSER;
        PaintedOnce = 0;
        PressedButton = 0;
        ListScroll = {0, 0, 1};
        BrowserDragActive = 0;
        BrowserBounce = 20;
        ListChosen = 0;
        DD_ReleaseAllTexture();
        g_Built = {0, 0, 0, -1, -1};
        MakeClock();
        ThumbDrag = 0;
        BrowserBarTouch = 0;
        g_ListLoaded = (GetMireloStatus() & 0x02) != 0;
        if (ipod) {
            IpodBrowserStart();
        } else {
            g_LastListType = MediaByte(0x64);
            if (g_LastListType >= 1 && g_LastListType <= 3)
                LoadListType(g_LastListType);
            else
                LoadPlayingList();
            MakeHeading();
            g_Built.Kind = BrowserState.ListKind;
            g_Built.Folder = BrowserState.Folder;
            g_Built.TopLevel = BrowserState.TopLevel;
        }
        DD_SaveScreenImage(nullptr);
        buffer = DD_GetGuiBuffer();
    } else {
        MakeClock();
        if (ipod) {
            IpodBrowserTrack();
        } else {
            const BYTE type = MediaByte(0x64);
            if (type >= 1 && type <= 3 && type != g_LastListType) {
                LoadListType(type);
                BrowserBounce = 20;
            }
            g_LastListType = type;
            if (BrowserLoadedKind != BrowserState.ListKind) LoadTab();
            if (!g_ListLoaded && (GetMireloStatus() & 0x02) != 0) {
                g_ListLoaded = true;
                if (!BrowserTrackList()) LoadPlayingList();
            }
            if (g_Built.Kind != BrowserState.ListKind || g_Built.Folder != BrowserState.Folder ||
                g_Built.TopLevel != BrowserState.TopLevel) {
                g_Built.Kind = BrowserState.ListKind;
                g_Built.Folder = BrowserState.Folder;
                g_Built.TopLevel = BrowserState.TopLevel;
                MakeHeading();
            }
            Step();
        }
        buffer = DD_GetBufferAddr();
    }
    if (buffer == nullptr) return;
    Bg_DrawUiObject(buffer, g_hBgImage);
    Image(buffer, g_S3Icon[1].Name, g_S3Icon[1].x, g_S3Icon[1].y);
    Image(buffer, g_S1Icon[0].Name, 0, 0);
    Image(buffer, g_S1Flag[0].Name0, g_S1Flag[0].x, g_S1Flag[0].y);
    Image(buffer, g_S1Flag[1].Name0, g_S1Flag[1].x, g_S1Flag[1].y);
    const DWORD pressed = PressedButton.load();
    if (ipod) {
        IpodBrowserDraw(buffer);
    } else {
        // A disc's tracks have one tab: the video tab stands first for video tracks.
        const BYTE content = MediaByte(0x41);
        const SkinIcon* b = g_S3Button1;
        Image(buffer, content == 2 ? b[5].Name : b[3].Name, b[3].x, b[3].y);
        const bool tabs = content != 1 && content != 2;
        if (tabs)
            for (int k = 4; k <= 5; ++k) Image(buffer, b[k].Name, b[k].x, b[k].y);
        const SkinFlash& lit = g_S3Flash[0];
        const DWORD kind = BrowserState.ListKind;
        if (kind >= 1 && kind <= 3) {
            const DWORD at = content == 2 && kind == 3 ? 3 : 2 + kind;
            Image(buffer, FlashName(lit, static_cast<int>(kind) + 2), b[at].x, b[at].y);
        }
        if ((pressed >= 1 && pressed <= 4) || ((pressed == 5 || pressed == 6) && tabs))
            Image(buffer, FlashName(lit, static_cast<int>(pressed) - 1), b[pressed - 1].x, b[pressed - 1].y);
        if (ListDataReady()) {
            DrawRows(buffer);
        } else {
            const SkinIcon& popup = g_S2Icon[10];
            Spinner(buffer, {popup.x, popup.y + 146, popup.x + 204, popup.y + 212});
        }
    }
    const bool fingerDown = TouchDown.load() == 1;
    if (!fingerDown) PressedButton = 0;
    for (int i = 0; i < 2; ++i) {
        const SkinText& t = g_S3Text[i];
        const RECT r = {t.x, t.y - 6, t.x + (i == 1 ? 400 : 100), t.y - 6 + t.FontSize};
        DD_DrawTexture(buffer, &r, 0, i);
    }
    DrawNotices(buffer);
    DrawVolumeOverlay(buffer, Kept(MCUREC_VOLUME));
    if (first) {
        for (int level : {11, 18, 25, 32}) {
            WORD* fb = DD_GetBufferAddr();
            DD_RestoreScreenImage(fb);
            SW_Mem_AlphaBlend(fb, buffer, 800, 480, level, 0);
            DD_ReleaseBufferAndShow();
        }
        ScreenBuilt = 1;
    } else {
        DD_ReleaseBuffer();
        DD_Show();
    }
    ScreenSaved = 1;
    // Another paint only while something moves: the rows the fade-in left out, a pressed look to
    // take off, the bounce or a glide or fling of a list, a finger on an iPod page (its hold counts
    // paints), the iPod's pull and slide (an iPod page has no bounce: it keeps what the start set).
    // The spinner, the thumb and the rows being built ask for their own.
    if (PaintedOnce == 0 || PressedButton.load() != pressed ||
        (ipod ? fingerDown || IpodPull.Offset != 0 || IpodPull.PageAnim != 0
              : BrowserBounce != 0 || ListScroll.Offset != 0))
        RedrawRequest = 1;
    PaintedOnce = 1;
}

DWORD BrowserReleaseId(POINT p) {
    DWORD id = 0;
    if (BrowserState.ListKind == 4) {
        for (DWORD k = 0; k <= 5 && id == 0; ++k)
            if (PointInTouchRect(g_ListRects[k], p)) id = k + 1;
        const SkinIcon& at = g_S3Icon[2];
        for (LONG j = 0; j <= 7 && id == 0; ++j)
            if (PointInTouchRect({at.x, at.y - 78 + 48 * j, at.x + 600, at.y - 30 + 48 * j}, p))
                id = static_cast<DWORD>(j) + 7;
        const int page = GetIPODCurPage();
        if (page != 11 && page != 12 && page != 13 && PointInTouchRect({710, 0, 790, 80}, p)) id = 99;
    } else {
        for (DWORD k = 0; k < LIST_RECTS; ++k)
            if (PointInTouchRect(g_ListRects[k], p)) {
                id = k + 1;
                break;
            }
    }
    if (PointInTouchRect(g_RadioRects[28], p)) id = 90;
    return id;
}

// Row `row` of an iPod page: what the iPod is asked to open (nothing past the page's items).
void IpodRow(DWORD row) {
    const DWORD n = BrowserState.ItemCount;
    if (n <= row) return;
    const DWORD m = n % IPOD_ITEMS;
    if (m != 0 && static_cast<DWORD>(GetIPODCursor()) + m > n && row >= m) return;
    const BYTE word[4] = {0x40, 0x23, 0x00, static_cast<BYTE>(row)};
    WriteMcu(word, 4);
}

void BrowserAction(DWORD id) {
    const BYTE content = MediaByte(0x41);
    switch (id) {
        case 1: WriteMcuWord(GROUP_COMMON, 0x02); return;
        case 2:
            if (content == 1 || content == 2) {
                WriteMcuWord(GROUP_COMMON, 0x01);
            } else if (BrowserState.ListKind != 4 && BrowserState.Folder != 0) {
                BrowserPrevFolder = BrowserState.Folder;
                BrowserState.Folder = 0;
                BrowserState.TopLevel = 1;
                BrowserLoadedKind = BrowserState.ListKind;
                LoadBrowserPage(0, BrowserPrevFolder);
                WriteMcuWord(GROUP_COMMON, 0xFF);
                BrowserBounce = 20;
            } else if (BrowserState.ListKind != 4 && BrowserState.TopLevel == 0) {
                BrowserPrevFolder = 0;
                BrowserState.TopLevel = 1;
                LoadBrowserPage(0, 0);
                WriteMcuWord(GROUP_COMMON, 0xFF);
                BrowserBounce = 20;
            } else {
                WriteMcuWord(GROUP_COMMON, 0x01);
            }
            return;
        case 3: WriteMcuWord(GROUP_COMMON, 0x04); return;
        case 4:
        case 5:
        case 6:
            if (BrowserState.ListKind == 4) {
                if (id != 6) WriteMcuWord(0x40, id == 4 ? 0x28 : 0x29);
                return;
            }
            if (BrowserState.ListKind != id - 3) {
                BrowserState.ListKind = id - 3;
                BrowserState.Folder = 0;
            }
            WriteMcuWord(GROUP_COMMON, 0xFF);
            return;
        case 90: WriteMcuWord(GROUP_COMMON, 0x17); return;
        case 99:
            BrowserPlayFlag = 1;
            WriteMcuWord(GROUP_COMMON, 0xFF);
            return;
        default: break;
    }
    if (BrowserState.ListKind == 4) {
        if (id >= 7 && id <= 14) IpodRow(id - 7);
        return;
    }
    if (id >= 7 && id <= 11 && BrowserState.ItemCount >= id - 6) OpenBrowserItem(BrowserState.ListTop + id - 7);
}
