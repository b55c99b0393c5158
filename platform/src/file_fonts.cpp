// Fonts added at run time. The list is unit-wide (a file in the runtime folder) because the launcher
// adds the fonts and every program's display library looks them up.
#include <algorithm>
#include <sstream>
#include <vector>

#include "file_util.h"
#include "platform/unit.h"
#include "platform/win_file.h"
#include "platform/win_kernel.h"

namespace plat {
namespace {

// Keeps the added fonts as a text file of host paths, one per line. AddFontResourceW and
// RemoveFontResourceW resolve the unit path to a host path, then read, change and rewrite the list
// while holding a lock on a separate file. AddedFontFiles reads without that lock and relies on
// the list being replaced atomically.
std::string ListPath() { return RuntimeDir() + "/fonts.list"; }
std::string LockPath() { return RuntimeDir() + "/fonts.lock"; }

std::vector<std::string> ReadList() {
    std::vector<std::string> out;
    auto text = ReadWholeFile(ListPath());
    // A list that cannot be read counts as empty, as it is before the first font is added.
    if (!text) return out;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

bool WriteList(const std::vector<std::string>& list) {
    std::string text;
    for (const auto& p : list) text += p + "\n";
    return WriteFileAtomically(ListPath(), text);
}

}  // namespace

std::vector<std::string> AddedFontFiles() { return ReadList(); }

}  // namespace plat

using namespace plat;

int AddFontResourceW(LPCWSTR fileName) {
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto r = ResolveUnitPath(fileName);
    if (!r) return 0;
    if (!r->exists || r->isDir) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // Taken before the list is read and held until return; otherwise two processes could start
    // from the same list and the later write would lose the other's font.
    FileLock lock(LockPath());
    if (!lock.locked()) {
        SetLastError(ERROR_GEN_FAILURE);
        return 0;
    }
    auto list = ReadList();
    // A font is listed once however often it is added, so a single removal undoes repeated adds.
    if (std::find(list.begin(), list.end(), r->host) != list.end()) return 1;
    list.push_back(r->host);
    if (!WriteList(list)) {
        SetLastError(ERROR_WRITE_FAULT);
        return 0;
    }
    return 1;
}

BOOL RemoveFontResourceW(LPCWSTR fileName) {
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Existence is not checked, unlike when adding, so a font whose file is already gone can still
    // be taken off the list.
    auto r = ResolveUnitPath(fileName);
    if (!r) return FALSE;
    FileLock lock(LockPath());
    if (!lock.locked()) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    auto list = ReadList();
    auto it = std::find(list.begin(), list.end(), r->host);
    if (it == list.end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    list.erase(it);
    if (!WriteList(list)) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}
