// The search for executables on the memory card, for the navigation program choice.
#include <mutex>
#include <string>
#include <vector>

#include "internal.h"
#include "platform/win_file.h"

namespace lvx {
namespace {

// Collect compares with "less than", so a full path has at most 63 characters; longer ones are
// left out of the list, not cut.
constexpr std::size_t kPathField = 64;  // the settings record's path field, zero included
constexpr std::size_t kMaxItems = 256;

struct Search {
    std::mutex lock;
    std::vector<std::u16string> items;
};
Search& S() { return Lasting<Search>(); }

std::u16string Join(std::u16string folder, std::u16string_view name) {
    if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
    folder += name;
    return folder;
}

// The case of ASCII letters is ignored, so "NAVI.EXE" and "navi.Exe" both match.
bool EndsWithExe(std::u16string_view name) {
    if (name.size() < 4) return false;
    std::u16string_view ext = name.substr(name.size() - 4);
    const char16_t* want = u".exe";
    for (std::size_t i = 0; i < 4; ++i) {
        char16_t c = ext[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != want[i]) return false;
    }
    return true;
}

// Executables of one folder; with `depth` > 0 also of its sub-folders.
void Collect(const std::u16string& folder, int depth, std::vector<std::u16string>& out) {
    WIN32_FIND_DATAW fd{};
    const std::u16string pattern = Join(folder, u"*");
    HANDLE h = FindFirstFileW(pattern.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    std::vector<std::u16string> subFolders;
    do {
        // Forces a terminator into the last element, so the view built next cannot run past the
        // array.
        fd.cFileName[259] = 0;
        const std::u16string_view name(fd.cFileName);
        if (name.empty()) continue;
        const std::u16string path = Join(folder, name);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (depth > 0) subFolders.push_back(path);
        } else if (EndsWithExe(name) && path.size() < kPathField && out.size() < kMaxItems) {
            out.push_back(path);
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    // Sub-folders are entered only after FindClose, so one search handle is open at a time.
    // DirSearchExeFile starts with depth 1, which reaches the folder and its direct sub-folders
    // but nothing deeper.
    for (const std::u16string& sub : subFolders) Collect(sub, depth - 1, out);
}

}  // namespace
}  // namespace lvx

void InitDirSearchExeFile() {
    lvx::Search& s = lvx::S();
    std::lock_guard<std::mutex> g(s.lock);
    s.items.clear();
}

// Adds to the list and returns its total length, not the number found by this call: folders with 3
// and then 2 programs return 3 and then 5. InitDirSearchExeFile starts a new list. A null folder
// adds nothing and returns the present length.
DWORD DirSearchExeFile(LPCWSTR folder) {
    lvx::Search& s = lvx::S();
    std::vector<std::u16string> found;
    if (folder) lvx::Collect(std::u16string(folder), 1, found);
    // Taken only after the card has been read, so a slow search does not block GetExeFileItem.
    std::lock_guard<std::mutex> g(s.lock);
    for (std::u16string& p : found)
        if (s.items.size() < lvx::kMaxItems) s.items.push_back(std::move(p));
    return static_cast<DWORD>(s.items.size());
}

LPCWSTR GetExeFileItem(DWORD index) {
    lvx::Search& s = lvx::S();
    // An index past the end gives an empty string, not null, so a caller can use the result
    // without a null check.
    std::lock_guard<std::mutex> g(s.lock);
    // The string stays valid until the next InitDirSearchExeFile.
    if (index >= s.items.size()) return u"";
    return s.items[index].c_str();
}
