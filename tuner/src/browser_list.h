// The media browser's list: which folder or file each entry is (pure rules over the counts the
// receive library gives), the page of row textures, and the opening of an entry.
#pragma once

#include "tuner_state.h"

// What the library says about the list kind shown.
struct FolderCounts {
    int Folders;       // D: the kind's folder count (a count below 0 reads as none)
    int RootFiles;     // F0: files of folder 0
    int FolderFiles;   // files of the open folder
    bool SpecialRoot;  // folder 0 is the medium's root ("-", "C:" or a name below 0x20)
};
struct BrowserEntry {
    bool Exists;
    bool IsFolder;
    DWORD Folder;  // the folder opened, or the folder of the file
    DWORD File;    // the file's index in its folder; a track's number less one
    bool IsTrack = false;
};
// The number of entries of the list shown (0 for counts below 1: an empty list).
DWORD BrowserEntryCount(const FolderCounts& c, DWORD openFolder, DWORD topLevel);
// Entry e (from 1) of the list shown.
BrowserEntry BrowserEntryAt(const FolderCounts& c, DWORD openFolder, DWORD topLevel, DWORD e);
// The counts of list kind `kind` (1 music, 2 photo, 3 video) from the receive library.
FolderCounts ReadFolderCounts(DWORD kind, DWORD openFolder);
// The list shown is a disc's numbered tracks: audio tracks in the music list, video tracks in the
// video list.
bool BrowserTrackList();
DWORD BrowserTrackCount();
DWORD BrowserTrackNumber();
// The first-row entry a thumb at `position` (0..300 pixels) shows, within the list's ends.
DWORD ThumbListTop(DWORD total, bool root, int position);

// The page of rows made last: row i shows entry PageTop + i - 1 (rows 1..5 are the touchable ones).
struct BrowserPage {
    FolderCounts Counts;
    BrowserEntry Rows[7];
    DWORD PageTop;
};
extern BrowserPage BrowserPageState;
extern DWORD BrowserPrevFolder;
extern DWORD BrowserLoadedKind;
extern int BrowserBounce;
extern DWORD ThumbDrag;  // the scroll thumb follows the finger
void LoadBrowserPage(DWORD count, DWORD position);
void OpenBrowserItem(DWORD entry);
void DrawBrowserScreen(HDC dc);
// The browser's release actions (the page's part of PageTouchUp).
DWORD BrowserReleaseId(POINT p);
void BrowserAction(DWORD id);
