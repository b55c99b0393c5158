// The playing item's ID3 texts and the iPod's page. The iPod getters take one copy of the whole
// block per call, so the values a caller gets come from one moment of the SPI side's writing.
#include <cstring>

#include "mirelo_view.h"
#include "receive/mirelo.h"

using Id3Field = char (ReceiveHeader::*)[32];

static int CopyId3(Id3Field field, WORD validBit, char* text) {
    MireloView v = MireloCurrentView();
    if (!v) return 0;
    const ReceiveHeader* h = v.Header();
    if ((h->Id3Flags & validBit) == 0) return 0;
    if (text) std::memcpy(text, h->*field, MEDIA_NAME_MAX);
    return 1;
}

int GetCurID3Title(char* text) { return CopyId3(&ReceiveHeader::Id3Title, ID3_TITLE_VALID, text); }
int GetCurID3Album(char* text) { return CopyId3(&ReceiveHeader::Id3Album, ID3_ALBUM_VALID, text); }
int GetCurID3Artist(char* text) { return CopyId3(&ReceiveHeader::Id3Artist, ID3_ARTIST_VALID, text); }

int GetIPODCurPage(void) {
    MireloView v = MireloCurrentView();
    return v ? v.Header()->IpodCurPage : 0;
}

int GetIPODPageStatus(void) {
    MireloView v = MireloCurrentView();
    return v ? v.Header()->IpodPageStatus : 0;
}

int GetIPODAudioBook(void) {
    MireloView v = MireloCurrentView();
    return v ? v.Header()->IpodAudioBook : 0;
}

int GetIPODControlStatus(void) {
    MireloView v = MireloCurrentView();
    return v ? v.Header()->IpodControlStatus : 0;
}

// One copy of the iPod block; false before a view was attached.
static bool CopyIpodBlock(IpodBlock* block) {
    MireloView v = MireloCurrentView();
    if (!v) return false;
    std::memcpy(block, v.base + MIRELO_IPOD_OFFSET, sizeof *block);
    return true;
}

int GetIPODPlayMode(void) {
    IpodBlock b;
    return CopyIpodBlock(&b) ? b.PlayMode : 0;
}

int GetIPODCursor(void) {
    IpodBlock b;
    return CopyIpodBlock(&b) ? b.Cursor : 0;
}

int GetIPODTotal(void) {
    IpodBlock b;
    return CopyIpodBlock(&b) ? b.Total : 0;
}

void GetIPODDeviceName(char* text) {
    IpodBlock b;
    if (text && CopyIpodBlock(&b)) std::memcpy(text, b.DeviceName, IPOD_TEXT_BYTES);
}

void GetIPODTitle(char* text) {
    IpodBlock b;
    if (text && CopyIpodBlock(&b)) std::memcpy(text, b.Title, IPOD_TEXT_BYTES);
}

void GetIPODItem(char* text, int entry) {
    if (entry < 0 || entry >= IPOD_PAGE_ITEMS) return;
    IpodBlock b;
    if (text && CopyIpodBlock(&b)) std::memcpy(text, b.Items[entry], IPOD_TEXT_BYTES);
}

void GetIPODId3PhotoInfo(DWORD* width, DWORD* height, DWORD* info, DWORD* pixels) {
    if (!width || !height || !info || !pixels) return;
    IpodBlock b;
    if (!CopyIpodBlock(&b)) return;
    *width = b.ArtWidth;
    *height = b.ArtHeight;
    *info = b.ArtInfo;
    *pixels = b.ArtPixels;
}
