// Unit paths on the host: "\Storage Card\..." is the inserted memory card, every other rooted path
// lies in the flash store. The original file system ignores letter case, so each component is
// looked up case-insensitively among the host folder's entries.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "file_util.h"
#include "kernel_table.h"
#include "platform/unit.h"
#include "platform/win_kernel.h"

namespace plat {
namespace {

// Turns a path as a program on the unit writes it into a host path inside the store it names.
// ResolveUnitPath splits and checks the components, picks the store, walks down from its real path
// one entry at a time, and finally compares real paths so that a link cannot lead out of the
// store. HostPath keeps only the resulting string. CardDir and SetCardDir share the card's folder
// through the kernel table under its lock, so a change there affects later lookups.
constexpr std::size_t kMaxPathUnits = 259;
constexpr std::size_t kMaxComponentUnits = 255;

std::optional<std::string> RealPath(const std::string& path) {
    // With a null buffer realpath allocates its result, so it is owned here; it fails unless the
    // whole path exists.
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    if (!real) return std::nullopt;
    return std::string(real.get());
}

// Both paths must already be canonical. The separator test matters: with root "/srv/card",
// "/srv/card2" shares the prefix but has '2' at index 9 and is refused.
bool Inside(const std::string& real, const std::string& root) {
    if (real == root) return true;
    if (root == "/") return true;
    return real.size() > root.size() && real.compare(0, root.size(), root) == 0 && real[root.size()] == '/';
}

bool ValidComponent(std::u16string_view c) {
    for (char16_t u : c) {
        if (u < 0x20) return false;
        switch (u) {
            case u'<':
            case u'>':
            case u':':
            case u'"':
            case u'|':
            case u'*':
            case u'?': return false;
            default: break;
        }
    }
    return true;
}

// Splits at '\' and '/', leaving out empty and "." components.
std::vector<std::u16string_view> Components(std::u16string_view path) {
    // The pieces are views into `path`, whose text must outlive them.
    std::vector<std::u16string_view> out;
    std::size_t start = 0;
    // Runs one step past the end so that a last component without a trailing separator is kept:
    // "\a\.\b" gives "a" and "b".
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != u'\\' && path[i] != u'/') continue;
        std::u16string_view c = path.substr(start, i - start);
        if (!c.empty() && c != u".") out.push_back(c);
        start = i + 1;
    }
    return out;
}

// The entry of `dir` that matches `name` ignoring case: the exact spelling when it exists, else
// the first in byte order, so that the choice is stable when several spellings exist.
std::optional<std::string> FindEntry(const std::string& dir, std::u16string_view name) {
    const std::string exact = ToUtf8(name);
    struct stat st;
    // lstat also finds a link whose target is gone; ResolveUnitPath then refuses it instead of
    // taking the name as free.
    if (lstat((dir + "/" + exact).c_str(), &st) == 0) return exact;
    UniqueDir d(opendir(dir.c_str()));
    if (!d) return std::nullopt;
    std::optional<std::string> best;
    while (dirent* e = readdir(d.get())) {
        std::string_view n(e->d_name);
        if (n == "." || n == "..") continue;
        if (!AsciiEqualNoCase(ToUtf16(n), name)) continue;
        // readdir promises no order, so the scan goes on after a match: for "readme", "README"
        // wins over "Readme" because 'E' sorts before 'e'.
        if (!best || n < *best) best = std::string(n);
    }
    return best;
}

std::nullopt_t Fail(DWORD err) {
    SetLastError(err);
    return std::nullopt;
}

}  // namespace

std::optional<ResolvedPath> ResolveUnitPath(std::u16string_view unitPath) {
    if (unitPath.size() > kMaxPathUnits) return Fail(ERROR_FILENAME_EXCED_RANGE);
    std::vector<std::u16string_view> parts = Components(unitPath);
    for (auto c : parts) {
        if (c == u"..") return Fail(ERROR_ACCESS_DENIED);
        if (c.size() > kMaxComponentUnits) return Fail(ERROR_FILENAME_EXCED_RANGE);
        if (!ValidComponent(c)) return Fail(ERROR_INVALID_NAME);
    }
    std::size_t first = 0;
    std::string store;
    // Only the first component can select the card; "\Docs\Storage Card" is a flash path.
    if (!parts.empty() && AsciiEqualNoCase(parts[0], u"storage card")) {
        store = CardDir();
        if (store.empty()) return Fail(ERROR_PATH_NOT_FOUND);
        first = 1;
    } else {
        store = FlashDir();
    }
    auto root = RealPath(store);
    if (!root) return Fail(ERROR_PATH_NOT_FOUND);

    ResolvedPath r;
    r.root = *root;
    r.host = *root;
    r.exists = true;
    r.isDir = true;
    // Nothing is left after choosing the store, as for "\" (0 == 0) or "\Storage Card" (1 == 1).
    r.isRoot = first == parts.size();
    r.onCard = first == 1;
    for (std::size_t i = first; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        auto entry = FindEntry(r.host, parts[i]);
        if (!entry) {
            // Only the last part may be missing, which lets callers create it.
            if (!last) return Fail(ERROR_PATH_NOT_FOUND);
            r.host += "/" + ToUtf8(parts[i]);
            r.exists = false;
            r.isDir = false;
            break;
        }
        r.host += "/" + *entry;
        struct stat st;
        if (stat(r.host.c_str(), &st) != 0) {
            // A link to nowhere: where it points cannot be checked, so it is not followed.
            return Fail(ERROR_ACCESS_DENIED);
        }
        r.isDir = S_ISDIR(st.st_mode);
        if (!last && !r.isDir) return Fail(ERROR_PATH_NOT_FOUND);
    }
    std::string existing = r.host;
    // A missing entry has no real path, so its folder is checked: "/srv/flash/a" for a new
    // "/srv/flash/a/n.txt".
    if (!r.exists) existing = r.host.substr(0, r.host.find_last_of('/'));
    auto real = RealPath(existing);
    if (!real) return Fail(ERROR_PATH_NOT_FOUND);
    if (!Inside(*real, r.root)) return Fail(ERROR_ACCESS_DENIED);
    return r;
}

std::optional<std::string> HostPath(std::u16string_view unitPath) {
    auto r = ResolveUnitPath(unitPath);
    if (!r) return std::nullopt;
    return r->host;
}

std::optional<std::string> HostPath(std::string_view unitPathUtf8) { return HostPath(ToUtf16(unitPathUtf8)); }

std::string CardDir() {
    kern::Table* t = kern::Get();
    if (!t) return {};
    kern::Locked l(t);
    return std::string(t->cardDir, strnlen(t->cardDir, sizeof t->cardDir));
}

bool SetCardDir(const std::string& hostDir) {
    std::string real;
    // An empty `hostDir` skips the checks and leaves `real` empty, so the stored path is cleared
    // and the card counts as absent.
    if (!hostDir.empty()) {
        auto r = RealPath(hostDir);
        struct stat st;
        if (!r || r->size() > kern::kCardDirMax || stat(r->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
        real = *r;
    }
    kern::Table* t = kern::Get();
    if (!t) return false;
    kern::Locked l(t);
    std::memset(t->cardDir, 0, sizeof t->cardDir);
    std::memcpy(t->cardDir, real.data(), real.size());
    return true;
}

}  // namespace plat
