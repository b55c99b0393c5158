// The tag cache file: "KVRTAGS2" (tags in UTF-8; the Latin-1 tags of "KVRTAGS1" files are read
// afresh), a 32-bit entry count, then per entry the path (16-bit length),
// the file's size and modification time (64 bits each), and its title, album and artist (16-bit
// length each), all little-endian. Every length is checked against what is left before it is used.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "board/media_library.h"

namespace board {
namespace {

constexpr char kMagic[8] = {'K', 'V', 'R', 'T', 'A', 'G', 'S', '2'};
// Far above what any medium of the unit holds; a larger file is not ours.
constexpr std::uint64_t kMaxFileBytes = 64u << 20;
constexpr std::uint32_t kMaxEntries = 1u << 20;
constexpr std::size_t kMaxText = 4096;

class Reader {
public:
    explicit Reader(const std::string& bytes) : s_(bytes) {}
    bool Bytes(void* out, std::size_t n) {
        if (n > s_.size() - at_) return false;
        std::memcpy(out, s_.data() + at_, n);
        at_ += n;
        return true;
    }
    template <typename T>
    bool Number(T* out) {
        unsigned char b[sizeof(T)];
        if (!Bytes(b, sizeof b)) return false;
        std::uint64_t v = 0;
        for (std::size_t i = sizeof b; i-- > 0;) v = (v << 8) | b[i];
        *out = static_cast<T>(v);
        return true;
    }
    bool Text(std::string* out) {
        std::uint16_t n = 0;
        if (!Number(&n) || n > kMaxText || n > s_.size() - at_) return false;
        out->assign(s_.data() + at_, n);
        at_ += n;
        return true;
    }
    bool AtEnd() const { return at_ == s_.size(); }

private:
    const std::string& s_;
    std::size_t at_ = 0;
};

template <typename T>
void PutNumber(std::string& out, T v) {
    auto u = static_cast<std::uint64_t>(v);
    for (std::size_t i = 0; i < sizeof(T); ++i, u >>= 8) out.push_back(static_cast<char>(u & 0xFF));
}

bool PutText(std::string& out, const std::string& s) {
    if (s.size() > kMaxText) return false;
    PutNumber(out, static_cast<std::uint16_t>(s.size()));
    out += s;
    return true;
}

// The whole file, refused when it is not a plain file of a sane size (links are not followed).
bool ReadWhole(const std::filesystem::path& file, std::string* out) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= kMaxFileBytes;
    if (ok) {
        out->resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < out->size()) {
            const ssize_t n = read(fd, out->data() + got, out->size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        ok = got == out->size();
    }
    close(fd);
    return ok;
}

}  // namespace

bool TagCache::Load(const std::filesystem::path& file) {
    loaded_.clear();
    std::string bytes;
    if (!ReadWhole(file, &bytes)) return false;
    Reader r(bytes);
    char magic[sizeof kMagic];
    std::uint32_t count = 0;
    if (!r.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || !r.Number(&count) ||
        count > kMaxEntries)
        return false;
    std::map<std::string, Entry> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string path;
        Entry e;
        if (!r.Text(&path) || !r.Number(&e.key.size) || !r.Number(&e.key.mtimeNs) || !r.Text(&e.title) ||
            !r.Text(&e.album) || !r.Text(&e.artist))
            return false;
        entries[std::move(path)] = std::move(e);
    }
    if (!r.AtEnd()) return false;
    loaded_ = std::move(entries);
    return true;
}

bool TagCache::Take(MediaFile& f, const Key& key) {
    const std::string path = f.path.string();
    auto it = loaded_.find(path);
    if (it == loaded_.end() || !(it->second.key == key)) return false;
    f.title = it->second.title;
    f.album = it->second.album;
    f.artist = it->second.artist;
    used_[path] = it->second;
    ++hits_;
    return true;
}

void TagCache::Put(const MediaFile& f, const Key& key) {
    used_[f.path.string()] = Entry{key, f.title, f.album, f.artist};
}

bool TagCache::Save(const std::filesystem::path& file) const {
    std::string out(kMagic, sizeof kMagic);
    PutNumber(out, std::uint32_t{0});
    std::uint32_t count = 0;
    for (const auto& [path, e] : used_) {
        std::string one;
        if (!PutText(one, path)) continue;
        PutNumber(one, e.key.size);
        PutNumber(one, e.key.mtimeNs);
        // A tag too long to keep is read again next time rather than kept cut.
        if (!PutText(one, e.title) || !PutText(one, e.album) || !PutText(one, e.artist)) continue;
        if (out.size() + one.size() > kMaxFileBytes || count == kMaxEntries) break;
        out += one;
        ++count;
    }
    for (std::size_t i = 0; i < 4; ++i) out[sizeof kMagic + i] = static_cast<char>((count >> (8 * i)) & 0xFF);

    const std::filesystem::path temp = file.string() + ".new";
    unlink(temp.c_str());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    std::size_t put = 0;
    while (put < out.size()) {
        const ssize_t n = write(fd, out.data() + put, out.size() - put);
        if (n <= 0) break;
        put += static_cast<std::size_t>(n);
    }
    const bool ok = close(fd) == 0 && put == out.size();
    if (!ok || rename(temp.c_str(), file.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace board
