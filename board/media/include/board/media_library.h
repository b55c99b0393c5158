// The media the board's SPI link presents: a host folder standing for the USB stick, SD card or
// disc, scanned into the music, photo and video folder lists the receive library hands out.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace board {

enum class MediaType { Music, Photo, Video };

// Names and tags are kept as UTF-8 here; the receive mapping gets them in the code page of the
// programs that read it (`ToCodePage`).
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

// Tags read on an earlier boot, kept in a file of the unit's run folder: an MP3 whose path, size
// and modification time are as they were is not read again. The file is outside input: one that is
// damaged, foreign or too large reads as empty, so every tag is read afresh.
class TagCache {
public:
    struct Key {
        std::uint64_t size = 0;
        std::int64_t mtimeNs = 0;
        bool operator==(const Key&) const = default;
    };
    // False (and nothing kept) for an absent or refused file.
    bool Load(const std::filesystem::path& file);
    // Writes what this scan used (read or found), through a temporary file; false when it could not.
    bool Save(const std::filesystem::path& file) const;
    // The tags of `f` (its path set) if kept under this key; noted as used for the next Save.
    bool Take(MediaFile& f, const Key& key);
    // Tags just read from the file.
    void Put(const MediaFile& f, const Key& key);
    std::size_t Hits() const { return hits_; }

private:
    struct Entry {
        Key key;
        std::string title, album, artist;
    };
    std::map<std::string, Entry> loaded_, used_;
    std::size_t hits_ = 0;
};

// What a scan may be given besides its root: a tag cache to use and fill, a call for each folder
// as soon as it is listed (in the order of the lists), and a flag that ends it early.
struct ScanHooks {
    TagCache* cache = nullptr;
    std::function<void(MediaType, const MediaFolder&)> folder;
    const std::atomic<bool>* stop = nullptr;
};

// Every folder under `root` (the root first, then the subfolders depth-first in name order) that
// holds files of a type becomes a folder of that type's list, holding those files in name order; a
// folder with files of two types appears in both lists. Folders without media are left out, so
// that no list has an empty folder before a full one. Links are not followed. An unreadable root
// gives an empty library.
MediaLibrary ScanMediaFolder(const std::filesystem::path& root);
MediaLibrary ScanMediaFolder(const std::filesystem::path& root, const ScanHooks& hooks);

// The code page the media programs widen 8-bit names and tags with, as the index the MCU's status
// records carry in byte 0x1F: 0 936, 1 950, 2 1250, 3 1251, 4 1252, 5 1253, 6 1254, 7 1255, 8 1256,
// 9 1257, 10 1258.
constexpr std::uint8_t kCodePageIndexWestern = 4;
unsigned CodePageOfIndex(std::uint8_t index);  // 1252 for an index outside the table
// The index whose code page writes the medium's names and tags: that of the script (Cyrillic,
// Greek, Hebrew, Arabic, Chinese, Central European) with the most characters beyond Latin-1 among
// the names, or among the tags when the names have none; else the western one.
std::uint8_t CodePageIndexFor(const MediaLibrary& lib);
// The index whose code page the media programs widen names with under `language` (a LanguageId):
// the language's own for languages 1..11, the medium's (CodePageIndexFor) for English and others.
std::uint8_t CodePageIndexForLanguage(std::uint32_t language, const MediaLibrary& lib);
// UTF-8 to the 8-bit (or, for 936 and 950, double-byte) code page; a character the code page lacks
// and a broken UTF-8 sequence become '?'.
std::string ToCodePage(std::string_view utf8, unsigned codePage);
// Whether every character of `utf8` has its place in the code page.
bool FitsCodePage(std::string_view utf8, unsigned codePage);
// UTF-8 to UTF-16 (a broken sequence becomes '?').
std::u16string ToUtf16(std::string_view utf8);

}  // namespace board
