// Writes the receive mapping the media programs read through the receive library, from a scanned
// medium and the state of the playing source. Records and the address convention are those of
// receive/mirelo_records.h: stored addresses are offsets from the start of the view.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "board/media_library.h"

namespace board {

enum class MediaSource { Usb, Sd, Disc, Ipod };

// The iPod's menus, built from the same scanned medium.
enum class IpodMenu { Top, Playlists, Artists, Albums, Songs };

struct MediaState {
    MediaSource source = MediaSource::Usb;
    // The playing item: its list, folder serial and file serial.
    MediaType playType = MediaType::Music;
    std::uint16_t curDir = 0;
    std::uint16_t curFile = 0;
    // Seconds played; the mapping has no field for it, the MCU model reports it in its status record.
    std::uint32_t playTimeSec = 0;
    // Disc status bytes 0x2C, 0x2D, 0x2E and 0x35 of the header. The high nibble of the last one is
    // replaced by the kind of `playType` (2 music, 0xC photo, 3 video).
    std::array<std::uint8_t, 4> discStatus{};
    std::uint8_t dvdCurMode = 0;
    // Receive status word: the item-data bit once the link has written the lists, the picture bit
    // set when artwork is written and cleared otherwise.
    std::uint32_t rxStatus = 0;
    // The code page names and tags are written in (the one the media programs widen them with).
    unsigned codePage = 1252;

    // iPod source only.
    IpodMenu ipodMenu = IpodMenu::Top;
    std::uint16_t ipodPage = 0;  // page of eight entries of the menu's list, from 0
    std::uint16_t ipodPlayMode = 0;
    std::uint8_t ipodCurPage = 0;     // the page's kind: IpodMenuPageKind of the menu shown
    std::uint8_t ipodPageStatus = 0;  // changes whenever another page is shown
    std::uint8_t ipodAudioBook = 0;
    std::uint8_t ipodControlStatus = 0;
    std::string ipodDeviceName = "iPod";

    // Artwork (RGB565, width x height), written when not empty and of the stated size.
    std::uint16_t artWidth = 0, artHeight = 0, artInfo = 0;
    std::vector<std::uint16_t> artPixels;
};

// The entries of an iPod menu: the top menu's four list names, the music folders' names, the
// distinct artists and albums of the music files (name order), or the songs (title, else file name).
std::vector<std::string> IpodMenuEntries(const MediaLibrary& lib, IpodMenu menu);
// The page title of a menu ("Music", "Music>Artists", ...).
std::string IpodMenuTitle(IpodMenu menu);
// The page number the iPod reports for a menu: 4 for its top menu (the one with a sign per entry),
// 1 for the lists.
std::uint8_t IpodMenuPageKind(IpodMenu menu);
// What entry `index` of a menu plays: the first file of the playlist (folder), artist or album, or
// the song itself, as {folder, file} of the music list; nothing for the top menu or past the end.
std::optional<std::pair<std::uint16_t, std::uint16_t>> IpodMenuSong(const MediaLibrary& lib, IpodMenu menu,
                                                                    std::size_t index);

// Writes header, iPod block, lists and artwork into `view`. Returns false, leaving the view as it
// was, when everything does not fit or a list holds more than 65535 folders or files. For an iPod
// source the three lists are empty and the iPod block holds the menu's page; for the others the
// lists hold the medium's folders and the iPod block holds only the artwork. The ID3 texts are those
// of the playing music file, when there is one. The lists start at offset 0x400, the artwork follows
// them.
bool FillReceiveMapping(std::span<std::uint8_t> view, const MediaLibrary& lib, const MediaState& state);

}  // namespace board
