// The music, photo and video lists: directory records chained by their lengths, each naming the
// chain of its file records. The SPI side writes them while we read, and nothing it writes is
// trusted: a record is only read when its fixed part and the name bytes handed out lie inside the
// view, and a record too short to hold its own fixed part ends the chain, since the next record
// would start inside it.
#include <algorithm>
#include <cstring>

#include "mirelo_view.h"
#include "receive/mirelo.h"

enum MediaList { LIST_MUSIC, LIST_PHOTO, LIST_VIDEO };

struct MediaListInfo {
    DWORD ReceiveHeader::*First;
    WORD ReceiveHeader::*Count;
    int ItemPastCount;  // what ...DirItem answers for a directory serial past the count
};

static const MediaListInfo g_MediaLists[] = {
    {&ReceiveHeader::MusicDirList, &ReceiveHeader::MusicDirCount, -1},
    {&ReceiveHeader::PhotoDirList, &ReceiveHeader::PhotoDirCount, -1},
    {&ReceiveHeader::VideoDirList, &ReceiveHeader::VideoDirCount, 0},
};

struct DirHead {
    MediaDirRecord Rec;
    DWORD NameLen;
    BYTE Name[MEDIA_NAME_MAX];
};

struct FileHead {
    MediaFileRecord Rec;
    DWORD NameLen;
    BYTE Name[MEDIA_NAME_MAX];
};

// Copies the head of the record at `at` (its fixed part and at most 30 name bytes); false when those
// bytes do not all lie inside the view.
static bool ReadHead(const MireloView& v, DWORD at, DWORD fixedBytes, DWORD headBytes, void* fixed, BYTE* name,
                     DWORD* nameLen) {
    if (at > v.size || v.size - at < fixedBytes) return false;
    BYTE head[MEDIA_DIR_HEAD_BYTES] = {};
    DWORD avail = std::min(headBytes, v.size - at);
    std::memcpy(head, v.base + at, avail);

    WORD recLen;
    std::memcpy(&recLen, head, sizeof recLen);
    DWORD n = recLen > fixedBytes ? std::min<DWORD>(recLen - fixedBytes, MEDIA_NAME_MAX) : 0;
    if (fixedBytes + n > avail) return false;
    std::memcpy(fixed, head, fixedBytes);
    std::memcpy(name, head + fixedBytes, n);
    *nameLen = n;
    return true;
}

static bool ReadDirHead(const MireloView& v, DWORD at, DirHead* d) {
    return ReadHead(v, at, sizeof d->Rec, MEDIA_DIR_HEAD_BYTES, &d->Rec, d->Name, &d->NameLen);
}

static bool ReadFileHead(const MireloView& v, DWORD at, FileHead* f) {
    return ReadHead(v, at, sizeof f->Rec, MEDIA_FILE_HEAD_BYTES, &f->Rec, f->Name, &f->NameLen);
}

// Where the record after the one at `at` starts; false when the chain is broken there.
static bool NextRecord(DWORD at, WORD recLen, DWORD fixedBytes, DWORD* next) {
    if (recLen < fixedBytes) return false;
    *next = at + recLen;  // at most 2 MB + 64 KB: no wrap
    return true;
}

// Finds directory `dirSn` among the first `count` records of the list starting at `at`.
static bool FindDir(const MireloView& v, DWORD at, DWORD count, DWORD dirSn, DirHead* d) {
    for (DWORD i = 0; i < count; ++i) {
        if (!ReadDirHead(v, at, d)) return false;
        if (d->Rec.DirSn == dirSn) return true;
        if (!NextRecord(at, d->Rec.RecLen, sizeof d->Rec, &at)) return false;
    }
    return false;
}

static bool FindFile(const MireloView& v, const DirHead& d, DWORD fileSn, FileHead* f) {
    DWORD at = d.Rec.FirstFile;
    for (DWORD i = 0; i < d.Rec.FileCount; ++i) {
        if (!ReadFileHead(v, at, f)) return false;
        if (f->Rec.FileSn == fileSn) return true;
        if (!NextRecord(at, f->Rec.RecLen, sizeof f->Rec, &at)) return false;
    }
    return false;
}

static int DirTotal(MediaList list) {
    MireloView v = MireloCurrentView();
    if (!v) return 0;
    const MediaListInfo& info = g_MediaLists[list];
    const ReceiveHeader* h = v.Header();
    DWORD at = h->*info.First;
    int total = 0;
    // The count is read again on every step: the SPI side may be rewriting the list.
    for (DWORD i = 0; i < h->*info.Count; ++i) {
        DirHead d;
        if (!ReadDirHead(v, at, &d) || d.Rec.FileCount == 0) break;
        ++total;
        if (!NextRecord(at, d.Rec.RecLen, sizeof d.Rec, &at)) break;
    }
    return total;
}

static int DirTotalFile(MediaList list, DWORD dirSn) {
    MireloView v = MireloCurrentView();
    if (!v) return 0;
    const MediaListInfo& info = g_MediaLists[list];
    const ReceiveHeader* h = v.Header();
    DWORD count = h->*info.Count;
    if (dirSn >= count) return -1;
    DirHead d;
    if (!FindDir(v, h->*info.First, count, dirSn, &d)) return 0;
    return d.Rec.FileCount;
}

static int DirName(MediaList list, DWORD dirSn, char* name) {
    MireloView v = MireloCurrentView();
    if (!v) return 0;
    const MediaListInfo& info = g_MediaLists[list];
    const ReceiveHeader* h = v.Header();
    DWORD count = h->*info.Count;
    if (dirSn >= count) return 0;
    DirHead d;
    if (!FindDir(v, h->*info.First, count, dirSn, &d)) return 0;
    if (name) std::memcpy(name, d.Name, d.NameLen);
    return 1;
}

static int DirItem(MediaList list, DWORD dirSn, DWORD fileSn, int* kind, char* name) {
    MireloView v = MireloCurrentView();
    if (!v) return 0;
    const MediaListInfo& info = g_MediaLists[list];
    const ReceiveHeader* h = v.Header();
    DWORD count = h->*info.Count;
    if (dirSn >= count) return info.ItemPastCount;
    DirHead d;
    if (!FindDir(v, h->*info.First, count, dirSn, &d)) return 0;
    FileHead f;
    if (!FindFile(v, d, fileSn, &f)) return 0;
    if (kind) *kind = 2;
    if (name) std::memcpy(name, f.Name, f.NameLen);
    return static_cast<int>(f.NameLen);
}

int GetMusicDirTotal(void) { return DirTotal(LIST_MUSIC); }
int GetPhotoDirTotal(void) { return DirTotal(LIST_PHOTO); }
int GetVideoDirTotal(void) { return DirTotal(LIST_VIDEO); }

int GetMusicDirTotalFile(DWORD dirSn) { return DirTotalFile(LIST_MUSIC, dirSn); }
int GetPhotoDirTotalFile(DWORD dirSn) { return DirTotalFile(LIST_PHOTO, dirSn); }
int GetVideoDirTotalFile(DWORD dirSn) { return DirTotalFile(LIST_VIDEO, dirSn); }

int GetMusicDirName(DWORD dirSn, char* name) { return DirName(LIST_MUSIC, dirSn, name); }
int GetPhotoDirName(DWORD dirSn, char* name) { return DirName(LIST_PHOTO, dirSn, name); }
int GetVideoDirName(DWORD dirSn, char* name) { return DirName(LIST_VIDEO, dirSn, name); }

int GetMusicDirItem(DWORD dirSn, DWORD fileSn, int* kind, char* name) {
    return DirItem(LIST_MUSIC, dirSn, fileSn, kind, name);
}
int GetPhotoDirItem(DWORD dirSn, DWORD fileSn, int* kind, char* name) {
    return DirItem(LIST_PHOTO, dirSn, fileSn, kind, name);
}
int GetVideoDirItem(DWORD dirSn, DWORD fileSn, int* kind, char* name) {
    return DirItem(LIST_VIDEO, dirSn, fileSn, kind, name);
}

static MediaList PlayingList(BYTE discStatus3) {
    BYTE kind = discStatus3 >> 4;
    if (kind == MEDIA_KIND_MUSIC || kind == MEDIA_KIND_MUSIC_ALT) return LIST_MUSIC;
    if (kind == MEDIA_KIND_PHOTO) return LIST_PHOTO;
    return LIST_VIDEO;
}

int GetPlayItemName(char* dirName, char* fileName) {
    MireloView v = MireloCurrentView();
    if (!v) return 0;
    const ReceiveHeader* h = v.Header();
    DWORD dirSn = h->CurDirSn;
    DWORD fileSn = h->CurFileSn;
    const MediaListInfo& info = g_MediaLists[PlayingList(h->DiscStatus3)];

    DirHead d;
    if (!FindDir(v, h->*info.First, h->*info.Count, dirSn, &d)) return 0;
    if (dirName) std::memcpy(dirName, d.Name, d.NameLen);
    FileHead f;
    if (!FindFile(v, d, fileSn, &f)) return 0;
    if (fileName) std::memcpy(fileName, f.Name, f.NameLen);
    return 1;
}
