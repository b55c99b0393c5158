// Records of the receive mapping "KV_MIRELO_MAPFILE", byte for byte. The SPI side writes them, the
// Mirelo getters read them; both include this header.
//
// Addresses. Every address stored in the mapping (MusicDirList, PhotoDirList, VideoDirList,
// FirstFile, ArtPixels) is the byte offset of its target from the start of the mapping: the writer
// stores (target - start of its view), the reader adds the start of its own view. Views of the
// mapping may lie at different addresses in the writer and the readers, and a 32-bit word cannot
// hold an address of a 64-bit process, so nothing else would be meaningful to both sides. A stored
// address is only followed when the whole record it names lies inside the 2 MB mapping.
//
// All fields are little-endian.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "framework/unit_contract.h"
#include "platform/win_types.h"

static_assert(std::endian::native == std::endian::little, "the mapping's words are read in place");

constexpr DWORD MIRELO_IPOD_OFFSET = 180;
constexpr DWORD SPI_IOCTL_SDMA_RX_CMD = 0x1B003C;

// High nibble of DiscStatus byte 3: the medium whose list GetPlayItemName searches. Every value
// other than these three means video.
constexpr BYTE MEDIA_KIND_MUSIC = 0x2;
constexpr BYTE MEDIA_KIND_MUSIC_ALT = 0xF;
constexpr BYTE MEDIA_KIND_PHOTO = 0xC;
constexpr BYTE MEDIA_KIND_VIDEO = 0x3;

// Id3Flags bits.
constexpr WORD ID3_ALBUM_VALID = 0x0001;
constexpr WORD ID3_ARTIST_VALID = 0x0002;
constexpr WORD ID3_TITLE_VALID = 0x0004;

// RxStatus bits the media programs look at; the library passes the word through.
constexpr DWORD MIRELO_RX_ITEM_DATA = 0x0002;  // list data ready / the playing item changed
constexpr DWORD MIRELO_RX_PICTURE = 0x0008;    // an artwork picture is present

// The record at offset 0 of the mapping.
struct ReceiveHeader {
    DWORD IpodOffset;
    DWORD RxStatus;
    DWORD MusicDirList;
    DWORD PhotoDirList;
    DWORD VideoDirList;
    BYTE Reserved14[12];
    WORD MusicDirCount;
    WORD PhotoDirCount;
    WORD VideoDirCount;
    BYTE Reserved26[6];
    BYTE DiscStatus0;
    BYTE DiscStatus1;
    BYTE DiscStatus2;
    BYTE Reserved2F[6];
    BYTE DiscStatus3;  // high nibble: MEDIA_KIND_*
    BYTE Reserved36[16];
    WORD Id3Flags;
    WORD CurDirSn;
    WORD CurFileSn;
    char Id3Title[32];
    char Id3Album[32];
    char Id3Artist[32];
    BYTE IpodCurPage;
    BYTE IpodPageStatus;
    BYTE IpodAudioBook;
    BYTE DvdCurMode;
    BYTE IpodControlStatus;
    BYTE ReservedB1[3];
};
static_assert(sizeof(ReceiveHeader) == 180);
static_assert(offsetof(ReceiveHeader, RxStatus) == 0x04);
static_assert(offsetof(ReceiveHeader, MusicDirList) == 0x08);
static_assert(offsetof(ReceiveHeader, PhotoDirList) == 0x0C);
static_assert(offsetof(ReceiveHeader, VideoDirList) == 0x10);
static_assert(offsetof(ReceiveHeader, MusicDirCount) == 0x20);
static_assert(offsetof(ReceiveHeader, PhotoDirCount) == 0x22);
static_assert(offsetof(ReceiveHeader, VideoDirCount) == 0x24);
static_assert(offsetof(ReceiveHeader, DiscStatus0) == 0x2C);
static_assert(offsetof(ReceiveHeader, DiscStatus1) == 0x2D);
static_assert(offsetof(ReceiveHeader, DiscStatus2) == 0x2E);
static_assert(offsetof(ReceiveHeader, DiscStatus3) == 0x35);
static_assert(offsetof(ReceiveHeader, Id3Flags) == 0x46);
static_assert(offsetof(ReceiveHeader, CurDirSn) == 0x48);
static_assert(offsetof(ReceiveHeader, CurFileSn) == 0x4A);
static_assert(offsetof(ReceiveHeader, Id3Title) == 0x4C);
static_assert(offsetof(ReceiveHeader, Id3Album) == 0x6C);
static_assert(offsetof(ReceiveHeader, Id3Artist) == 0x8C);
static_assert(offsetof(ReceiveHeader, IpodCurPage) == 0xAC);
static_assert(offsetof(ReceiveHeader, IpodPageStatus) == 0xAD);
static_assert(offsetof(ReceiveHeader, IpodAudioBook) == 0xAE);
static_assert(offsetof(ReceiveHeader, DvdCurMode) == 0xAF);
static_assert(offsetof(ReceiveHeader, IpodControlStatus) == 0xB0);

// A directory of a media list; its name bytes follow the fixed part and run to RecLen. The next
// directory of the list starts RecLen bytes after this one.
struct MediaDirRecord {
    WORD RecLen;
    WORD Reserved2;
    WORD DirSn;
    WORD FileCount;
    DWORD FirstFile;  // offset of the first MediaFileRecord (see the note on addresses)
};
static_assert(sizeof(MediaDirRecord) == 12);
static_assert(offsetof(MediaDirRecord, DirSn) == 4);
static_assert(offsetof(MediaDirRecord, FileCount) == 6);
static_assert(offsetof(MediaDirRecord, FirstFile) == 8);

// A file of a directory; its name bytes follow the fixed part and run to RecLen.
struct MediaFileRecord {
    WORD RecLen;
    WORD Reserved2;
    WORD FileSn;
    WORD Reserved6;
};
static_assert(sizeof(MediaFileRecord) == 8);
static_assert(offsetof(MediaFileRecord, FileSn) == 4);

// Bytes of a record's head the library looks at: the fixed part and at most 32 name bytes.
constexpr DWORD MEDIA_DIR_HEAD_BYTES = 44;
constexpr DWORD MEDIA_FILE_HEAD_BYTES = 40;
// Name bytes a getter hands out at most.
constexpr DWORD MEDIA_NAME_MAX = 30;

constexpr int IPOD_PAGE_ITEMS = 8;
constexpr int IPOD_TEXT_BYTES = 32;

// The iPod's current page, at IpodOffset (180) of the mapping.
struct IpodBlock {
    WORD PlayMode;
    WORD Cursor;  // number (from 1) of the first entry of the page
    WORD Total;   // entries of the current list
    WORD ArtInfo;
    char DeviceName[IPOD_TEXT_BYTES];
    char Title[IPOD_TEXT_BYTES];
    char Items[IPOD_PAGE_ITEMS][IPOD_TEXT_BYTES];
    WORD ArtWidth;
    WORD ArtHeight;
    DWORD ArtPixels;  // offset of ArtWidth x ArtHeight RGB565 pixels (see the note on addresses)
};
static_assert(sizeof(IpodBlock) == 336);
static_assert(offsetof(IpodBlock, Cursor) == 0x002);
static_assert(offsetof(IpodBlock, Total) == 0x004);
static_assert(offsetof(IpodBlock, ArtInfo) == 0x006);
static_assert(offsetof(IpodBlock, DeviceName) == 0x008);
static_assert(offsetof(IpodBlock, Title) == 0x028);
static_assert(offsetof(IpodBlock, Items) == 0x048);
static_assert(offsetof(IpodBlock, ArtWidth) == 0x148);
static_assert(offsetof(IpodBlock, ArtHeight) == 0x14A);
static_assert(offsetof(IpodBlock, ArtPixels) == 0x14C);

// The smallest mapping that holds the header and the iPod block.
constexpr DWORD MIRELO_FIXED_BYTES = MIRELO_IPOD_OFFSET + sizeof(IpodBlock);
