// Folder searches: FindFirstFileW takes a snapshot of the matching entries, sorted by name, and
// FindNextFileW walks it. The inserted memory card shows as the folder "Storage Card" in the flash
// store's root, where a flash folder of that name would be hidden by it.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "file_util.h"
#include "local_handles.h"
#include "platform/unit.h"

namespace plat {
namespace {

// Answers Win32 folder searches from host directories. FindFirstFileW splits the pattern at its
// last separator, resolves the folder and has List collect the matching entries, each described
// through a stat. The vector moves into a FindObject behind a local handle; its first entry is
// given out at once, and FindNextFileW steps an index through the rest. The folder is not read
// again, so later changes in it do not show.
constexpr std::u16string_view kCardName = u"Storage Card";
constexpr std::size_t kMaxName = 259;

struct FoundEntry {
    std::u16string name;
    std::string hostName;  // for a stable order
    DWORD attributes = 0;
    std::uint64_t size = 0;
    FILETIME written{};
};

// Wildcard match ignoring case: '*' any run of units, '?' exactly one.
bool Match(std::u16string_view pattern, std::u16string_view name) {
    // Only the latest '*' is remembered. On a mismatch it swallows one more unit and matching
    // restarts right after it: for "*.mp3" and "a.b.mp3" the first dot matches, 'b' fails against
    // 'm', and the retry from 'b' reaches the second dot and then the end.
    std::size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::u16string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

// A name without a dot also matches as if it ended in one, so "*.*" and "abc.*" find "abc".
bool MatchName(std::u16string_view pattern, std::u16string_view name) {
    if (Match(pattern, name)) return true;
    return name.find(u'.') == std::u16string_view::npos && Match(pattern, std::u16string(name) + u".");
}

FILETIME FileTimeOf(const struct timespec& ts) {
    constexpr std::uint64_t kEpochDiff = 11644473600ULL;  // seconds from 1601 to 1970
    // FILETIME counts 100 ns steps: one second and 500 ns after 1970 gives 116444736010000005.
    // Before 1970 the unsigned cast wraps and the addition wraps it back, so -1 s becomes
    // 11644473599 s.
    std::uint64_t t = (static_cast<std::uint64_t>(ts.tv_sec) + kEpochDiff) * 10000000ULL +
                      static_cast<std::uint64_t>(ts.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

std::optional<FoundEntry> Describe(const std::string& hostPath, std::u16string name, std::string hostName) {
    struct stat st;
    // stat follows links, so a link is described by its target. One that leads nowhere is left
    // out, as is an entry deleted since readdir saw it.
    if (stat(hostPath.c_str(), &st) != 0) return std::nullopt;
    FoundEntry e;
    e.name = std::move(name);
    e.hostName = std::move(hostName);
    if (S_ISDIR(st.st_mode)) {
        e.attributes = FILE_ATTRIBUTE_DIRECTORY;
    } else {
        e.attributes = FILE_ATTRIBUTE_ARCHIVE;
        e.size = static_cast<std::uint64_t>(st.st_size);
    }
    // Judged by the owner's write bit alone, not by whether this process may write.
    if (!(st.st_mode & S_IWUSR)) e.attributes |= FILE_ATTRIBUTE_READONLY;
    e.written = FileTimeOf(st.st_mtim);
    return e;
}

void Fill(const FoundEntry& e, WIN32_FIND_DATAW* data) {
    *data = WIN32_FIND_DATAW{};
    data->dwFileAttributes = e.attributes;
    // Only the modification time is kept, so it also stands in for creation and last access.
    data->ftCreationTime = e.written;
    data->ftLastAccessTime = e.written;
    data->ftLastWriteTime = e.written;
    data->nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(e.size);
    // A longer name is cut to 259 units, which leaves room for the terminator.
    std::size_t n = std::min(e.name.size(), kMaxName);
    std::copy_n(e.name.data(), n, data->cFileName);
    data->cFileName[n] = 0;
}

class FindObject : public LocalObject {
public:
    explicit FindObject(std::vector<FoundEntry> entries) : entries_(std::move(entries)) {}
    // Called with the first entry already given out by FindFirstFileW.
    bool Next(WIN32_FIND_DATAW* data) {
        if (next_ >= entries_.size()) return false;
        Fill(entries_[next_++], data);
        return true;
    }

private:
    std::vector<FoundEntry> entries_;
    // Index of the next entry to give out. Once it equals the size, further calls keep failing and
    // leave the caller's record alone.
    std::size_t next_ = 0;
};

HANDLE FailHandle(DWORD err) {
    SetLastError(err);
    return INVALID_HANDLE_VALUE;
}

std::vector<FoundEntry> List(const ResolvedPath& folder, std::u16string_view pattern, bool flashRoot) {
    std::vector<FoundEntry> out;
    UniqueDir d(opendir(folder.host.c_str()));
    // A folder that cannot be opened gives an empty list, which FindFirstFileW reports as
    // ERROR_FILE_NOT_FOUND.
    if (!d) return out;
    while (dirent* de = readdir(d.get())) {
        std::string hostName(de->d_name);
        if (hostName == "." || hostName == "..") continue;
        std::u16string name = ToUtf16(hostName);
        // Skipped in any letter case, whether or not a card is in; the card's own entry is added
        // after the loop.
        if (flashRoot && AsciiEqualNoCase(name, kCardName)) continue;
        if (!MatchName(pattern, name)) continue;
        if (auto e = Describe(folder.host + "/" + hostName, std::move(name), hostName)) out.push_back(std::move(*e));
    }
    if (flashRoot && MatchName(pattern, kCardName)) {
        std::string card = CardDir();
        if (!card.empty()) {
            if (auto e = Describe(card, std::u16string(kCardName), "Storage Card")) out.push_back(std::move(*e));
        }
    }
    // readdir promises no order. Comparing host names byte by byte gives the same order on each
    // search of an unchanged folder.
    std::sort(out.begin(), out.end(), [](const FoundEntry& a, const FoundEntry& b) { return a.hostName < b.hostName; });
    return out;
}

}  // namespace
}  // namespace plat

using namespace plat;

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
    if (!pattern || !data) return FailHandle(ERROR_INVALID_PARAMETER);
    std::u16string_view p(pattern);
    if (p.size() > kMaxName) return FailHandle(ERROR_FILENAME_EXCED_RANGE);
    auto cut = p.find_last_of(u"\\/");
    // For "\Windows\*.dll" the folder is "\Windows" and the pattern "*.dll"; a bare "*.dll" leaves
    // the folder part empty.
    std::u16string_view folderPart = cut == std::u16string_view::npos ? std::u16string_view{} : p.substr(0, cut);
    std::u16string_view last = cut == std::u16string_view::npos ? p : p.substr(cut + 1);
    if (last == u"..") return FailHandle(ERROR_ACCESS_DENIED);
    if (last.empty() || last == u".") return FailHandle(ERROR_FILE_NOT_FOUND);

    auto folder = ResolveUnitPath(folderPart);
    if (!folder) return INVALID_HANDLE_VALUE;
    if (!folder->exists || !folder->isDir) return FailHandle(ERROR_PATH_NOT_FOUND);
    // The card's root is a root too, but the card must not be listed inside itself.
    const bool flashRoot = folder->isRoot && !folder->onCard;
    auto entries = List(*folder, last, flashRoot);
    if (entries.empty()) return FailHandle(ERROR_FILE_NOT_FOUND);
    auto search = std::make_shared<FindObject>(std::move(entries));
    // The list is not empty here, so this succeeds and leaves the index at 1 for FindNextFileW.
    search->Next(data);
    HANDLE h = AddLocal(search);
    if (h != INVALID_HANDLE_VALUE) SetLastError(ERROR_SUCCESS);
    return h;
}

BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data) {
    auto s = FindLocalAs<FindObject>(search);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!s->Next(data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE search) {
    // The type check comes first, so a handle of another kind is refused here rather than closed.
    if (!FindLocalAs<FindObject>(search) || !CloseLocal(search)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
