/*
 * Turns the folder and file counts of the receive library into numbered list entries, makes the
 * text textures for a page of them and carries out a tap on one. LoadBrowserPage and
 * OpenBrowserItem share the same numbering rules, so a row opens what it shows. Both work from
 * BrowserState, whose kind, folder and level must be set before a page is loaded; the load then
 * writes back the item count and the top entry. Folders are opened here, while files and tracks
 * are sent to the MCU to play.
 */
#include "browser_list.h"

#include "lumavex/lumavex.h"
#include "radio_screen.h"
#include "receive/mirelo.h"

BrowserPage BrowserPageState;
DWORD BrowserPrevFolder;
// The kind the rows were loaded for; when it differs from BrowserState.ListKind the screen takes
// it for a tab change and reloads.
DWORD BrowserLoadedKind;
// Pixel offset of the rows' entrance movement: 20 starts it, and the screen steps it through a
// fixed table down to 0.
int BrowserBounce;

namespace {

// Slots 0 and 1 hold the clock and the heading. Seven rows are the five visible ones plus one
// beyond each edge for scrolling; the drawing code uses the same slots.
constexpr int ROW_SLOT = 2, ROWS = 7;
constexpr DWORD NAME_BYTES = 30;
constexpr BYTE GROUP_COMMON = 0x08, GROUP_MEDIA = 0x40;

int Positive(int n) { return n > 0 ? n : 0; }

bool SpecialName(const char* name) {
    // Unsigned, so that bytes from 0x80 up are not taken for control characters; an empty name
    // does count as special.
    const unsigned char first = static_cast<unsigned char>(name[0]);
    return first < 0x20 || (name[0] == '-' && name[1] == 0) || (name[0] == 'C' && name[1] == ':' && name[2] == 0);
}

// The entry's name from the library, bounded and terminated, in the program's code page.
void EntryName(DWORD kind, const BrowserEntry& e, WCHAR* out, DWORD size) {
    if (e.IsTrack) {
        wsprintfW(out, u"Track %d", static_cast<int>(e.File + 1));
        return;
    }
    char name[NAME_BYTES + 2] = {};
    int info = 0;
    if (e.IsFolder) {
        if (kind == 2)
            GetPhotoDirName(e.Folder, name);
        else if (kind == 3)
            GetVideoDirName(e.Folder, name);
        else
            GetMusicDirName(e.Folder, name);
    } else if (kind == 2) {
        GetPhotoDirItem(e.Folder, e.File, &info, name);
    } else if (kind == 3) {
        GetVideoDirItem(e.Folder, e.File, &info, name);
    } else {
        GetMusicDirItem(e.Folder, e.File, &info, name);
    }
    // Ends the name whatever length the library wrote.
    name[NAME_BYTES] = name[NAME_BYTES + 1] = 0;
    WCHAR wide[NAME_BYTES + 2] = {};
    MByteToWChar(name, wide, NAME_BYTES + 1);
    const WCHAR* text = wide[0] != 0 ? wide : EntryText(102);
    DWORD n = 0;
    // Stops one short of `size` to leave room for the terminator, so `size` must be at least 1.
    for (; text[n] != 0 && n + 1 < size; ++n) out[n] = text[n] == u'_' ? u' ' : text[n];
    out[n] = 0;
}

// Folder and file go out high byte first: file 258 is sent as 01 02. Files are given by index from
// 0, disc tracks by their number from 1 with folder 0.
void Play(DWORD folder, DWORD file) {
    const BYTE word[7] = {GROUP_MEDIA,
                          0x22,
                          static_cast<BYTE>(folder >> 8),
                          static_cast<BYTE>(folder & 0xFF),
                          static_cast<BYTE>(file >> 8),
                          static_cast<BYTE>(file & 0xFF),
                          static_cast<BYTE>(BrowserState.ListKind & 0xFF)};
    WriteMcu(word, 7);
}

}  // namespace

// With 4 folders and 3 root files, a special root lists 3 + 3 = 6 entries, since folder 0 is not
// shown as a folder. A named root lists its 4 folders at level 1 and its 3 files at level 0.
DWORD BrowserEntryCount(const FolderCounts& c, DWORD openFolder, DWORD topLevel) {
    const int d = Positive(c.Folders), f0 = Positive(c.RootFiles);
    if (openFolder != 0) return static_cast<DWORD>(Positive(c.FolderFiles));
    if (d == 0) return 0;
    if (c.SpecialRoot) return static_cast<DWORD>(d - 1 + f0);
    return static_cast<DWORD>(topLevel == 1 ? d : f0);
}

BrowserEntry BrowserEntryAt(const FolderCounts& c, DWORD openFolder, DWORD topLevel, DWORD e) {
    const DWORD n = BrowserEntryCount(c, openFolder, topLevel);
    // Also catches entry 0, which LoadBrowserPage asks for as the row above the top of the list.
    if (e < 1 || e > n) return {};
    if (openFolder != 0) return {true, false, openFolder, e - 1};
    const DWORD d = static_cast<DWORD>(Positive(c.Folders));
    // Folders come first: with 4 folders, entries 1 to 3 are folders 1 to 3 and entry 4 is root
    // file 0.
    if (c.SpecialRoot) return e < d ? BrowserEntry{true, true, e, 0} : BrowserEntry{true, false, 0, e - d};
    if (topLevel == 1) return {true, true, e - 1, 0};
    return {true, false, 0, e - 1};
}

FolderCounts ReadFolderCounts(DWORD kind, DWORD openFolder) {
    FolderCounts c{};
    char root[NAME_BYTES + 2] = {};
    if (kind == 2) {
        c.Folders = GetPhotoDirTotal();
        c.RootFiles = GetPhotoDirTotalFile(0);
        c.FolderFiles = openFolder != 0 ? GetPhotoDirTotalFile(openFolder) : 0;
        GetPhotoDirName(0, root);
    } else if (kind == 3) {
        c.Folders = GetVideoDirTotal();
        c.RootFiles = GetVideoDirTotalFile(0);
        c.FolderFiles = openFolder != 0 ? GetVideoDirTotalFile(openFolder) : 0;
        GetVideoDirName(0, root);
    } else {
        c.Folders = GetMusicDirTotal();
        c.RootFiles = GetMusicDirTotalFile(0);
        c.FolderFiles = openFolder != 0 ? GetMusicDirTotalFile(openFolder) : 0;
        GetMusicDirName(0, root);
    }
    root[NAME_BYTES] = 0;
    c.SpecialRoot = SpecialName(root);
    return c;
}

bool BrowserTrackList() {
    const BYTE content = MediaByte(0x41);
    return (content == 1 && BrowserState.ListKind == 1) || (content == 2 && BrowserState.ListKind == 3);
}

DWORD BrowserTrackCount() { return static_cast<DWORD>(MediaByte(0x4A)) << 8 | MediaByte(0x4B); }
DWORD BrowserTrackNumber() { return static_cast<DWORD>(MediaByte(0x4C)) << 8 | MediaByte(0x4D); }

// The early return keeps total - k from wrapping below 0. For a root list of 20 entries, position
// 150 is 50 percent, giving 15 * 50 / 100 + 1 = 8. In an open folder the far end gives 17, which
// is cut to 16 so that five rows stay filled.
DWORD ThumbListTop(DWORD total, bool root, int position) {
    if (total < 6) return 1;
    const int pos = position < 0 ? 0 : position > 300 ? 300 : position;
    const DWORD percent = static_cast<DWORD>(pos) * 100 / 300;
    const DWORD k = root && total > 6 ? 5 : 4;
    const DWORD top = (total - k) * percent / 100 + 1;
    const DWORD last = total - 4;
    return top > last ? last : top;
}

void LoadBrowserPage(DWORD, DWORD position) {
    const bool tracks = BrowserTrackList();
    BrowserPageState.Counts = tracks ? FolderCounts{} : ReadFolderCounts(BrowserState.ListKind, BrowserState.Folder);
    const FolderCounts& c = BrowserPageState.Counts;
    const DWORD n = tracks ? BrowserTrackCount() : BrowserEntryCount(c, BrowserState.Folder, BrowserState.TopLevel);
    BrowserState.ItemCount = n;
    const DWORD lastTop = n > 5 ? n - 4 : 1;
    DWORD top = position > 0 ? position : 1;
    if (top > lastTop) top = lastTop;
    BrowserState.ListTop = top;
    for (int i = 0; i < ROWS; ++i) {
        // Released even when the row turns out empty, so no old text stays in the slot.
        DD_ReleaseTexture(ROW_SLOT + i);
        const DWORD entry = top + static_cast<DWORD>(i) - 1;
        const BrowserEntry e = !tracks ? BrowserEntryAt(c, BrowserState.Folder, BrowserState.TopLevel, entry)
                               : entry >= 1 && entry <= n ? BrowserEntry{true, false, 0, entry - 1, true}
                                                          : BrowserEntry{};
        BrowserPageState.Rows[i] = e;
        if (!e.Exists) continue;
        WCHAR text[SKIN_TEXT_MAX];
        EntryName(BrowserState.ListKind, e, text, SKIN_TEXT_MAX);
        CreateTextTexture(&g_S3Text[4], text, TEXT_COLOUR1, ROW_SLOT + i);
    }
    BrowserPageState.PageTop = top;
}

// Acts only when the released entry is still the chosen one. The screen clears ListChosen when
// scrolling loads another page, so letting go after a scroll opens nothing.
void OpenBrowserItem(DWORD entry) {
    if (BrowserTrackList()) {
        if (entry == ListChosen && entry >= 1 && entry <= BrowserTrackCount())
            Play(0, entry);
        else
            WriteMcuWord(GROUP_COMMON, 0xFF);
        return;
    }
    if (entry != ListChosen) {
        WriteMcuWord(GROUP_COMMON, 0xFF);
        BrowserBounce = 20;
        return;
    }
    // Read again instead of taken from the page, so the entry is resolved against what the library
    // holds now.
    const FolderCounts c = ReadFolderCounts(BrowserState.ListKind, BrowserState.Folder);
    const BrowserEntry e = BrowserEntryAt(c, BrowserState.Folder, BrowserState.TopLevel, entry);
    if (!e.Exists) return;
    if (!e.IsFolder) {
        Play(e.Folder, e.File);
        BrowserBounce = 20;
        return;
    }
    // Folder 0 cannot be marked as open, because 0 means that no folder is; level 0 shows its
    // files instead.
    if (!c.SpecialRoot && e.Folder == 0) {
        BrowserState.TopLevel = 0;  // a named root's own files
    } else {
        BrowserState.Folder = e.Folder;
        BrowserState.TopLevel = 1;
    }
    BrowserLoadedKind = BrowserState.ListKind;
    Kinetic = {};
    Kinetic.FirstRow = 1;
    LoadBrowserPage(0, 1);
    WriteMcuWord(GROUP_COMMON, 0xFF);
    BrowserBounce = 20;
}
