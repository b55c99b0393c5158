// Scanning a host folder into the three media lists, with the ID3 tags of its MP3 files.
#include <sys/stat.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <algorithm>
#include <cctype>

#include "board/media_library.h"

namespace board {
namespace {

namespace fs = std::filesystem;

// Deeper folders are left out: a medium of the unit has a few levels at most, and a bound keeps a
// folder structure made to loop (bind mounts) from running away.
constexpr int kMaxDepth = 8;

// The byte is taken as unsigned char because `std::tolower` is undefined for negative values,
// which UTF-8 bytes would be as plain char.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Audio properties are not asked for (the `false`), since only the texts are used. A file TagLib
// cannot open or recognise leaves the three tags empty.
void ReadFileTags(MediaFile& f) {
    TagLib::FileRef ref(f.path.c_str(), false);
    if (ref.isNull() || ref.tag() == nullptr) return;
    const TagLib::Tag* tag = ref.tag();
    f.title = tag->title().to8Bit(true);
    f.album = tag->album().to8Bit(true);
    f.artist = tag->artist().to8Bit(true);
}

void ReadTags(MediaFile& f, TagCache* cache) {
    if (Lower(f.path.extension().string()) != ".mp3") return;
    TagCache::Key key;
    struct stat st {};
    // Without a cache, or when the file cannot be stated, the tags are still read but not stored.
    const bool known = cache != nullptr && lstat(f.path.c_str(), &st) == 0;
    if (known) {
        key.size = static_cast<std::uint64_t>(st.st_size);
        // Widened before multiplying so that the nanoseconds are computed in 64 bits: 2 s and 5 ns
        // give 2000000005.
        key.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        if (cache->Take(f, key)) return;
    }
    ReadFileTags(f);
    // Also stores empty tags, so an untagged MP3 is not opened again. The key was taken before
    // reading: a file changed in between is kept under its old key and misses next time.
    if (known) cache->Put(f, key);
}

void ScanFolder(const fs::path& dir, const std::string& name, int depth, MediaLibrary& lib, const ScanHooks& hooks) {
    // Tested once per folder: a folder already begun is still listed whole, and what was found so
    // far stays in `lib`.
    if (hooks.stop != nullptr && hooks.stop->load()) return;
    std::vector<fs::path> files, folders;
    std::error_code ec;
    // The error code overloads keep a bad folder from throwing; the entries read before the error
    // are still used.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        fs::file_status st = it->symlink_status(sec);
        if (sec || fs::is_symlink(st)) continue;
        if (fs::is_directory(st)) folders.push_back(it->path());
        if (fs::is_regular_file(st)) files.push_back(it->path());
    }
    // Directory order is unspecified, and positions in the lists become the serials of the receive
    // mapping. The order is bytewise: "10.mp3" comes before "2.mp3", "B" before "a".
    auto byName = [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); };
    std::sort(files.begin(), files.end(), byName);
    std::sort(folders.begin(), folders.end(), byName);

    MediaFolder music{name, {}}, photo{name, {}}, video{name, {}};
    for (const auto& path : files) {
        std::optional<MediaType> type = MediaTypeOf(path);
        if (!type) continue;
        MediaFile f{path.filename().string(), path, {}, {}, {}};
        switch (*type) {
            case MediaType::Music:
                ReadTags(f, hooks.cache);
                music.files.push_back(std::move(f));
                break;
            case MediaType::Photo: photo.files.push_back(std::move(f)); break;
            case MediaType::Video: video.files.push_back(std::move(f)); break;
        }
    }
    const struct {
        MediaType type;
        MediaFolder& folder;
        std::vector<MediaFolder>& list;
    } kept[] = {{MediaType::Music, music, lib.music},
                {MediaType::Photo, photo, lib.photo},
                {MediaType::Video, video, lib.video}};
    for (const auto& k : kept) {
        if (k.folder.files.empty()) continue;
        // The hook must run before the move below, which empties the folder.
        if (hooks.folder) hooks.folder(k.type, k.folder);
        k.list.push_back(std::move(k.folder));
    }

    // The root has depth 0, so files in a folder at depth 8 are still listed, but not its
    // subfolders.
    if (depth >= kMaxDepth) return;
    for (const auto& sub : folders) ScanFolder(sub, sub.filename().string(), depth + 1, lib, hooks);
}

}  // namespace

const std::vector<MediaFolder>& MediaLibrary::List(MediaType type) const {
    switch (type) {
        case MediaType::Music: return music;
        case MediaType::Photo: return photo;
        case MediaType::Video: return video;
    }
    return video;
}

std::optional<MediaType> MediaTypeOf(const fs::path& file) {
    struct Ext {
        const char* ext;
        MediaType type;
    };
    static const Ext kExts[] = {{".mp3", MediaType::Music}, {".wma", MediaType::Music}, {".wav", MediaType::Music},
                                {".jpg", MediaType::Photo}, {".png", MediaType::Photo}, {".bmp", MediaType::Photo},
                                {".avi", MediaType::Video}, {".mp4", MediaType::Video}, {".mpg", MediaType::Video}};
    // A file named just ".mp3" has no extension for `std::filesystem` and so is no media.
    std::string ext = Lower(file.extension().string());
    for (const auto& e : kExts)
        if (ext == e.ext) return e.type;
    return std::nullopt;
}

MediaLibrary ScanMediaFolder(const fs::path& root) { return ScanMediaFolder(root, ScanHooks{}); }

MediaLibrary ScanMediaFolder(const fs::path& root, const ScanHooks& hooks) {
    MediaLibrary lib;
    std::error_code ec;
    // This check follows links, so the root itself may be a link to a folder; links below it are
    // skipped.
    if (!fs::is_directory(root, ec)) return lib;
    ScanFolder(root, "-", 0, lib, hooks);
    return lib;
}

}  // namespace board
