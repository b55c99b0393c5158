// The media the board's SPI link presents: a host folder standing for the USB stick, SD card or
// disc, scanned into the music, photo and video folder lists the receive library hands out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace board {

enum class MediaType { Music, Photo, Video };

// Names and tags are single-byte text (Latin-1), as the media modules deliver them; characters
// outside Latin-1 become '?'.
struct MediaFile {
    std::string name;  // file name with its extension
    std::filesystem::path path;
    std::string title, album, artist;  // ID3 tags of MP3 files; empty when absent
};

struct MediaFolder {
    std::string name;  // "-" for the medium's root, else the folder's own name
    std::vector<MediaFile> files;
};

struct MediaLibrary {
    std::vector<MediaFolder> music, photo, video;
    const std::vector<MediaFolder>& List(MediaType type) const;
};

// mp3/wma/wav: music; jpg/png/bmp: photo; avi/mp4/mpg: video (extensions in any case).
std::optional<MediaType> MediaTypeOf(const std::filesystem::path& file);

// Every folder under `root` (the root first, then the subfolders depth-first in name order) that
// holds files of a type becomes a folder of that type's list, holding those files in name order; a
// folder with files of two types appears in both lists. Folders without media are left out, so
// that no list has an empty folder before a full one. Links are not followed. An unreadable root
// gives an empty library.
MediaLibrary ScanMediaFolder(const std::filesystem::path& root);

// UTF-8 to Latin-1.
std::string ToSingleByte(std::string_view utf8);

}  // namespace board
