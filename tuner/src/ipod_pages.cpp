// The iPod's menu pages in the media browser. The iPod keeps the list; the receive library holds
// the page shown, and a pull asks the iPod for the next or previous one, whose items are then built
// two a paint while the rows slide in.
#include "ipod_pages.h"

#include "browser_list.h"
#include "lumavex/lumavex.h"
#include "radio_screen.h"
#include "receive/mirelo.h"

// No page is loaded at first. IpodBrowserTrack turns NONE into NONE_YET, and while the value
// differs from GetIPODPageStatus an idle paint loads the page in full.
DWORD IpodPageSeen = IPOD_PAGE_NONE;
IpodPullState IpodPull;

namespace {

constexpr int DRAW = LUMAVEX_DRAW_ALPHA;
// Row r of the page has its texture in slot ITEM_SLOT + r, so eight rows take slots 2 to 9.
constexpr int SLOT_HEADING = 1, ITEM_SLOT = 2;
constexpr int ROW_PITCH = 48, PULL_PAGE = 80, SCREEN_HEIGHT = 480;
constexpr DWORD ITEM_BYTES = 32;
constexpr BYTE GROUP_MEDIA = 0x40;
constexpr DWORD PAGE_TOP = 4, PAGE_TOP_SHORT = 12;

void Image(WORD* b, const WCHAR* name, int x, int y) { DrawImage(b, name, x, y, DRAW); }
const WCHAR* FlashName(const SkinFlash& f, int k) {
    const WCHAR* names[6] = {f.Name0, f.Name1, f.Name2, f.Name3, f.Name4, f.Name5};
    return k >= 0 && k < 6 ? names[k] : nullptr;
}

// The page's own text from the receive library, 32 bytes widened in the program's code page.
void Widen(const char* bytes, WCHAR* out, DWORD size) {
    // The extra zero byte ends a text that fills all 32 bytes without a terminator of its own.
    char b[ITEM_BYTES + 1] = {};
    for (DWORD i = 0; i < ITEM_BYTES && bytes[i] != 0; ++i) b[i] = bytes[i];
    WCHAR wide[ITEM_BYTES + 2] = {};
    MByteToWChar(b, wide, ITEM_BYTES + 1);
    DWORD n = 0;
    // `size` counts the terminator, so it must be at least 1 and at most size - 1 characters are
    // copied.
    for (; wide[n] != 0 && n + 1 < size; ++n) out[n] = wide[n];
    out[n] = 0;
}

// Entry 96 (the iPod's label), and after it the page title with its path marks as bars.
void MakeHeading(bool withTitle) {
    WCHAR text[SKIN_TEXT_MAX] = {};
    DWORD n = 0;
    // Appends at n, which carries on from call to call, and cuts the heading at SKIN_TEXT_MAX - 1
    // characters. With `path` set, "Music>Rock_Pop" comes out as "Music | Rock Pop".
    auto put = [&](const WCHAR* t, bool path) {
        for (DWORD i = 0; t[i] != 0 && n + 1 < SKIN_TEXT_MAX; ++i) {
            if (path && t[i] == u'>') {
                // The loop over the literal also meets its closing zero, which must not get into
                // the text.
                for (const char16_t c : u" | ")
                    if (c != 0 && n + 1 < SKIN_TEXT_MAX) text[n++] = c;
                continue;
            }
            text[n++] = t[i] == u'_' ? u' ' : t[i];
        }
        text[n] = 0;
    };
    put(EntryText(96), false);
    if (withTitle) {
        char title[ITEM_BYTES] = {};
        GetIPODTitle(title);
        WCHAR wide[ITEM_BYTES + 2];
        Widen(title, wide, ITEM_BYTES + 2);
        put(u" | ", false);
        put(wide, true);
    }
    DD_ReleaseTexture(SLOT_HEADING);
    CreateTextTexture(&g_S3Text[1], text, TEXT_COLOUR1, SLOT_HEADING);
}

// Takes over the page the receive library now holds. If the status changes at steps 8 to 15 of a
// slide, the slide starts again at 16 so that all rows are remade from the new page. PageStep is
// set along with the local copy because IpodBrowserTrack counts on from it.
void Reload(DWORD status, DWORD step) {
    if (IpodPull.PageAnim == 2 && status != IpodPageSeen && step >= 8 && step <= 15) {
        step = 16;
        IpodPull.PageStep = 16;
    }
    IpodPageSeen = status;
    BrowserState.ItemCount = static_cast<DWORD>(GetIPODTotal());
    LoadIpodPage(BrowserState.ItemCount, step);
    BrowserState.ListKind = 4;
    BrowserLoadedKind = 4;
    BrowserState.ListTop = 1;
    BrowserState.Folder = 0;
    // 0, 2 and 16 are the first steps of a full load and of the two slides, so the heading is not
    // remade at every step.
    if (step == 0 || step == 2 || step == 16) MakeHeading(true);
}

DWORD Cursor() { return static_cast<DWORD>(GetIPODCursor()); }

}  // namespace

// With 20 entries the remainder is 4: cursor 9 gives 12 < 20, so a page follows, while cursor 17
// gives 20 < 20 and none does. A multiple of 8 has no remainder and uses the full page instead:
// with 16 entries, cursor 9 gives 16 < 16.
bool IpodNextPageExists(DWORD total, DWORD cursor) {
    const DWORD r = total % IPOD_ITEMS;
    return r != 0 ? cursor + r - 1 < total : cursor + 7 < total;
}

bool IpodPrevPageExists(DWORD cursor) { return cursor > IPOD_ITEMS; }

// True only for a last page that is not full: with 20 entries, cursor 17 gives 20 < 21. When the
// total is a multiple of 8 it stays false for every cursor within the list, so IpodItemsShown
// answers 8 there and not the remainder 0.
bool IpodOnLastPage(DWORD total, DWORD cursor) { return total < total % IPOD_ITEMS + cursor; }

DWORD IpodItemsShown(DWORD total, DWORD cursor) {
    if (total <= IPOD_ITEMS) return total;
    return IpodOnLastPage(total, cursor) ? total % IPOD_ITEMS : IPOD_ITEMS;
}

// The offset follows the finger on every call, but a page is asked for only while Pull is 0, so
// one pull sends one word at most. Where no page exists, Pull gets the opposite direction, which
// makes IpodPullRelease shrink the offset instead of letting the rows fly off.
BYTE IpodPullDrag(IpodPullState* s, int delta, bool prevExists, bool nextExists) {
    s->Offset = delta;
    if (s->Pull != 0) return 0;
    if (delta > PULL_PAGE) {
        if (prevExists) {
            s->Pull = 1;
            s->PageAnim = 1;
            return 0x24;
        }
        s->Pull = 2;
    } else if (delta < -PULL_PAGE) {
        if (nextExists) {
            s->Pull = 2;
            s->PageAnim = 1;
            return 0x25;
        }
        s->Pull = 1;
    }
    return 0;
}

// The factors are tenths so that every step is exact: trunc(0.8 o + 5) is (8 o + 50) / 10.
void IpodPullRelease(IpodPullState* s, int height) {
    int& o = s->Offset;
    bool zeroedNow = false;
    // Handles rows below their rest position. Without a pull they ease back, 60 going to 43, 29,
    // 18, 9, 2 and 0. With a pull, an offset under 80 drops to 0 at once.
    if (o > 0 && (o < PULL_PAGE || s->Pull == 0)) {
        if (s->Pull == 0) {
            o = (8 * o - 50) / 10;
            if (o < 0) o = 0;
        } else {
            o = 0;
            zeroedNow = true;
        }
    } else if (o < 0 && (o >= -PULL_PAGE || s->Pull == 0)) {
        if (s->Pull == 0) {
            o = (8 * o + 50) / 10;
            if (o > 0) o = 0;
        } else {
            o = 0;
            zeroedNow = true;
        }
    } else if (s->Pull == 1 && o != 0) {
        if (o > 0) {
            o = (12 * o + 50) / 10;
        } else {
            o = (8 * o + 50) / 10;
            if (o > 0) o = 0;
        }
        if (o >= height) {
            o = -height;  // back from the top edge
            // Step 16 makes the lowest two rows first, the ones nearest the screen when the page
            // comes in from the top.
            s->PageAnim = 2;
            s->PageStep = 16;
        }
    } else if (s->Pull == 2 && o != 0) {
        if (o < 0) {
            o = (12 * o - 50) / 10;
        } else {
            o = (8 * o + 50) / 10;
            if (o < 0) o = 0;
        }
        if (o < -height) {
            o = height;  // back from the bottom edge
            s->PageAnim = 2;
            // Step 2 makes the top two rows first, as the page comes in from the bottom.
            s->PageStep = 2;
        }
    }
    // An offset the first two rules set to 0 lets the pull go on the next paint.
    if (o == 0 && !zeroedNow) s->Pull = 0;
}

void LoadIpodPage(DWORD count, DWORD step) {
    const DWORD cursor = Cursor();
    DWORD rows = count > IPOD_ITEMS ? IpodItemsShown(count, cursor) : count;
    DWORD from = 0;
    if (step == 0) {
        for (int slot = ITEM_SLOT; slot <= 11; ++slot) DD_ReleaseTexture(slot);
    } else {
        // A slide step remakes the two rows ending at its row (steps past 8 count 8 less).
        const DWORD end = step > 8 ? step - 8 : step;
        from = end >= 2 ? end - 2 : 0;
        if (end < rows) rows = end;
    }
    for (DWORD r = from; r < rows && r < IPOD_ITEMS; ++r) {
        char item[ITEM_BYTES] = {};
        GetIPODItem(item, static_cast<int>(r));
        WCHAR text[SKIN_TEXT_MAX];
        Widen(item, text, SKIN_TEXT_MAX);
        // An empty item becomes five spaces, so the text handed on for a row is never empty.
        if (text[0] == 0) {
            for (int i = 0; i < 5; ++i) text[i] = u' ';
            text[5] = 0;
        }
        DD_ReleaseTexture(ITEM_SLOT + static_cast<int>(r));
        CreateTextTexture(&g_S3Text[4], text, TEXT_COLOUR1, ITEM_SLOT + static_cast<int>(r));
        RedrawRequest = 1;
    }
}

void IpodBrowserStart() {
    MakeHeading(false);
    BrowserState.ListKind = 4;
    BrowserLoadedKind = 4;
    BrowserState.ListTop = 1;
    BrowserState.Folder = 0;
    IpodPull = {};
    // Forgetting an unchanged status makes the next IpodBrowserTrack load the page; a status that
    // already differs does so by itself.
    if (static_cast<DWORD>(GetIPODPageStatus()) == IpodPageSeen) IpodPageSeen = IPOD_PAGE_NONE;
}

void IpodBrowserTrack() {
    const bool fingerDown = TouchDown.load() == 1;
    if (IpodPageSeen == IPOD_PAGE_NONE) IpodPageSeen = IPOD_PAGE_NONE_YET;
    const DWORD total = BrowserState.ItemCount;
    const DWORD cursor = Cursor();
    // The pull: only a list of more than one page moves.
    if (total <= IPOD_ITEMS) {
        IpodPull.Offset = 0;
        IpodPull.Pull = 0;
    } else if (fingerDown && BrowserDragActive == 1) {
        const int delta = g_ptTouch.y - TouchDownPoint.y;
        DWORD& hold = ListScroll.HoldCount;
        // Within 20 pixels the rows wait: counted from 0, six paints give 1 to 6 and the seventh
        // goes straight to 8, which lets them follow. A longer move sets 8 at once.
        if (delta > -20 && delta < 20) {
            if (hold < 10) ++hold;
            if (hold > 6) hold = 8;
        } else {
            hold = 8;
        }
        if (hold >= 7) {
            const BYTE word =
                IpodPullDrag(&IpodPull, delta, IpodPrevPageExists(cursor), IpodNextPageExists(total, cursor));
            if (word != 0) WriteMcuWord(GROUP_MEDIA, word);
        }
    } else {
        BrowserDragActive = 0;
        IpodPullRelease(&IpodPull, SCREEN_HEIGHT);
    }
    // The pull owns the offset, and both of these are overwritten with it on each paint.
    ListScroll.Offset = IpodPull.Offset;
    BrowserScroll = IpodPull.Offset;

    // A page was asked for, but the finger came back under 80 pixels before lifting, so the rows
    // never flew off and no slide began. Step 0 loads the new page in place.
    if (IpodPull.PageAnim == 1 && IpodPull.Offset == 0 && !fingerDown) {
        IpodPull.PageStep = 0;
        IpodPull.PageAnim = 2;
    }
    const DWORD status = static_cast<DWORD>(GetIPODPageStatus());
    if (IpodPull.PageAnim == 1) {
        // While the asked-for page is awaited, a new status is only noted. Loading it now would
        // change the rows before they have left the screen.
        IpodPageSeen = status;
    } else if (IpodPull.PageAnim == 0) {
        if (status != IpodPageSeen) Reload(status, 0);
    } else {
        // IpodPullRelease may have begun the slide earlier in this same paint, so the first two
        // rows are ready when the page comes in from the edge.
        Reload(status, IpodPull.PageStep);
        DWORD& step = IpodPull.PageStep;
        // Both slides end at 8, one counting up and the other down; 0 is the full load, done in
        // one paint. `step` is a reference, so a restart at 16 inside Reload is seen here and goes
        // on to 14.
        if (step == 0 || step == 8 || step >= 18) {
            IpodPull.PageAnim = 0;
            step = 0;
        } else {
            step = step < 8 ? step + 2 : step - 2;
        }
    }
}

void IpodBrowserDraw(WORD* buffer) {
    const int page = GetIPODCurPage();
    const BYTE state = MediaByte(0x53);
    const bool alt = state == 12 || state == 13;
    const SkinFlash& lit = g_S3Flash[0];
    const SkinIcon* b = g_S3Button1;
    if (page == 4 || page == 12) {
        Image(buffer, alt ? b[3].Name : lit.Name3, b[3].x, b[3].y);
        Image(buffer, alt ? lit.Name5 : b[5].Name, b[4].x, b[4].y);
    } else if (page == 11 || page == 13) {
        Image(buffer, alt ? lit.Name5 : b[5].Name, b[3].x, b[3].y);
    } else {
        Image(buffer, alt ? b[3].Name : lit.Name3, b[3].x, b[3].y);
        const SkinIcon& play = PressedButton.load() == 99 ? g_S3Icon[12] : g_S3Icon[11];
        Image(buffer, play.Name, g_S3Icon[11].x, g_S3Icon[11].y);
    }
    const DWORD pressed = PressedButton.load();
    if (pressed >= 1 && pressed <= 3)
        Image(buffer, FlashName(lit, static_cast<int>(pressed) - 1), b[pressed - 1].x, b[pressed - 1].y);

    const int o = IpodPull.Offset;
    const RECT head = {0, 0, 800, 85};
    // Has to come before any row or separator is drawn. The strip is put back after them, so rows
    // pulled upward vanish beneath the top 85 lines.
    DD_SaveBackupImg(buffer, &head, 0);
    const SkinIcon& sep = g_S3Icon[2];
    for (int i = 0; i < 7; ++i) Image(buffer, sep.Name, sep.x, sep.y + ROW_PITCH * i + o - 30);
    // The eighth line, 48 * 7 - 30 = 306, is needed only when the rows move up, and the one before
    // the first, -48 - 30 = -78, only when they move down.
    if (o < 0) Image(buffer, sep.Name, sep.x, sep.y + o + 306);
    if (o > 0) Image(buffer, sep.Name, sep.x, sep.y + o - 78);
    const DWORD total = BrowserState.ItemCount;
    const DWORD cursor = Cursor();
    // If the status moved on after IpodBrowserTrack, the textures belong to the old page, so no
    // items are drawn until they are reloaded.
    if (static_cast<DWORD>(GetIPODPageStatus()) == IpodPageSeen && ScreenBuilt.load() != 0) {
        const DWORD shown = IpodItemsShown(total, cursor);
        const SkinText& t = g_S3Text[4];
        const SkinIcon& row = g_S3Button1[6];
        for (DWORD r = 0; r < shown && r < IPOD_ITEMS; ++r) {
            const int ri = static_cast<int>(r);
            if (pressed == 7 + r && o == 0) Image(buffer, g_S3Icon[9].Name, row.x, row.y + ROW_PITCH * ri + 2);
            const RECT box = {t.x, ROW_PITCH * ri + o + 87, t.x + 560, ROW_PITCH * ri + o + 87 + t.FontSize};
            DD_DrawTexture(buffer, &box, 0, ITEM_SLOT + ri);
            const WCHAR* sign = nullptr;
            int y = row.y + o + 12 + ROW_PITCH * ri;
            // On this page every row has a sign. Rows 3 to 7 stand a few pixels off the regular 48
            // pitch, row 3 at 150 instead of 156.
            if (page == static_cast<int>(PAGE_TOP)) {
                sign = r <= 5 ? FlashName(g_S3Flash[1], ri) : FlashName(g_S3Flash[2], r == 6 ? 5 : 3);
                if (r == 3) y = row.y + o + 150;
                if (r == 4) y = row.y + o + 206;
                if (r >= 5) y = row.y + o + 8 + ROW_PITCH * ri;
            } else if (page == static_cast<int>(PAGE_TOP_SHORT) && r <= 3) {
                sign = FlashName(g_S3Flash[2], ri);
            }
            if (sign != nullptr) Image(buffer, sign, row.x + 15, y);
        }
    }
    // Cleared only after the rows are drawn, so even a short tap shows its highlight for one
    // paint.
    if (TouchDown.load() == 0 && pressed >= 7 && pressed <= 14) PressedButton = 0;
    DD_DrawBackupImg(buffer, 0);

    if (IpodPull.Pull != 0) {
        const SkinFlag& f = g_S2Flag[15];
        const WCHAR* name = IpodPull.Pull == 2 ? f.Name0 : f.Name1;
        // The sign travels with the rows one screen height away, below them on the way up and
        // above them on the way down.
        if (o < 0 && f.y + o + SCREEN_HEIGHT < SCREEN_HEIGHT) Image(buffer, name, f.x, f.y + o + SCREEN_HEIGHT);
        if (o > 0 && f.y + o - SCREEN_HEIGHT + 183 > 0) Image(buffer, name, f.x, f.y + o - SCREEN_HEIGHT);
    }
    const SkinIcon& bar = g_S3Icon[7];
    Image(buffer, bar.Name, bar.x, bar.y);
    if (total >= 9) {
        const SkinIcon& thumb = g_S3Icon[8];
        // With 20 entries, cursor 1 gives 0, cursor 9 gives 9 * 300 / 20 = 135, and the short last
        // page at cursor 17 is put at the end, 300.
        const int at = IpodOnLastPage(total, cursor) ? 300 : static_cast<int>((cursor - cursor % 9) * 300 / total);
        Image(buffer, thumb.Name, bar.x + thumb.x, bar.y + thumb.y + at);
    }
}
