// Exports of the receive library Mirelo: the media programs' view of the disc, USB, SD and iPod data
// that arrive over the SPI link into "KV_MIRELO_MAPFILE".
//
// Every getter reads the mapping afresh; names come back as the single-byte text the SPI side
// delivered, at most 30 bytes, with no terminator added (pass zeroed 32-byte buffers). A getter
// called before MireloInit succeeded answers as for an entry that is not there.
#pragma once

#include "platform/win_types.h"

#define MIRELO_API extern "C" __attribute__((visibility("default")))

// Mapping, event, status and command.
MIRELO_API int MireloInit(void);
MIRELO_API HANDLE CreateMireloEvent(void);
MIRELO_API DWORD GetMireloStatus(void);
MIRELO_API int GetDvdCurMode(void);
MIRELO_API DWORD GetDvdStatus(void);
MIRELO_API void SetMireloCmd(DWORD command);

// The playing item.
MIRELO_API int GetPlayItemSn(DWORD* dirSn, DWORD* fileSn);
MIRELO_API int GetPlayItemName(char* dirName, char* fileName);
MIRELO_API int GetCurID3Title(char* text);
MIRELO_API int GetCurID3Album(char* text);
MIRELO_API int GetCurID3Artist(char* text);

// The three media lists.
MIRELO_API int GetMusicDirTotal(void);
MIRELO_API int GetPhotoDirTotal(void);
MIRELO_API int GetVideoDirTotal(void);
MIRELO_API int GetMusicDirTotalFile(DWORD dirSn);
MIRELO_API int GetPhotoDirTotalFile(DWORD dirSn);
MIRELO_API int GetVideoDirTotalFile(DWORD dirSn);
MIRELO_API int GetMusicDirName(DWORD dirSn, char* name);
MIRELO_API int GetPhotoDirName(DWORD dirSn, char* name);
MIRELO_API int GetVideoDirName(DWORD dirSn, char* name);
MIRELO_API int GetMusicDirItem(DWORD dirSn, DWORD fileSn, int* kind, char* name);
MIRELO_API int GetPhotoDirItem(DWORD dirSn, DWORD fileSn, int* kind, char* name);
MIRELO_API int GetVideoDirItem(DWORD dirSn, DWORD fileSn, int* kind, char* name);

// The iPod.
MIRELO_API int GetIPODCurPage(void);
MIRELO_API int GetIPODPageStatus(void);
MIRELO_API int GetIPODAudioBook(void);
MIRELO_API int GetIPODControlStatus(void);
MIRELO_API int GetIPODPlayMode(void);
MIRELO_API int GetIPODCursor(void);
MIRELO_API int GetIPODTotal(void);
MIRELO_API void GetIPODDeviceName(char* text);
MIRELO_API void GetIPODTitle(char* text);
MIRELO_API void GetIPODItem(char* text, int entry);
// `pixels` receives the stored address of the artwork: pass it to MireloAddress to read the pixels.
MIRELO_API void GetIPODId3PhotoInfo(DWORD* width, DWORD* height, DWORD* info, DWORD* pixels);

// The bytes at a stored address of the mapping (ArtPixels, for one), or null when the mapping is not
// there or [address, address + bytes) does not lie inside it.
MIRELO_API const BYTE* MireloAddress(DWORD address, DWORD bytes);
