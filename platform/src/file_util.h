// Helpers shared by the files, registry, fonts and library parts of the layer: unit path
// resolution, host file descriptors, whole-file locks and atomic file replacement.
#pragma once

#include <dirent.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ascii_case.h"
#include "platform/win_types.h"

namespace plat {

// Owns one host file descriptor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& o) noexcept {
        if (this != &o) Reset(std::exchange(o.fd_, -1));
        return *this;
    }
    ~UniqueFd() { Reset(); }
    void Reset(int fd = -1);
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};
using UniqueDir = std::unique_ptr<DIR, DirCloser>;

// Holds an exclusive flock on a lock file for its lifetime (the file is created when missing). The
// helpers below never open through a link that stands in the place of the file itself.
class FileLock {
public:
    explicit FileLock(const std::string& lockPath);
    bool locked() const { return static_cast<bool>(fd_); }

private:
    UniqueFd fd_;
};

// Error code of the OS layer for a host errno value.
DWORD ErrorFromErrno(int err);

// Makes the folder holding `hostPath` durable (its entries, after a rename, a create or a removal),
// so that a power cut cannot undo what a save did.
void SyncFolderOf(const std::string& hostPath);

// Replaces `path` with `contents` so that a reader sees either the old or the new file, never a
// part of one, and so that a power cut leaves one of the two whole (a temporary beside it, flushed,
// renamed, then the folder flushed).
bool WriteFileAtomically(const std::string& path, std::string_view contents);
// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

struct ResolvedPath {
    std::string host;     // host path (absolute)
    std::string root;     // host folder of the store the path lies in (flash or card), absolute
    bool exists = false;  // the last component exists
    bool isDir = false;   // ... and is a folder
    bool isRoot = false;  // the path names the store's root itself ("\" or "\Storage Card")
    bool onCard = false;  // the store is the memory card
};

// Maps a unit path to the host. On failure returns nothing and sets the layer's last error:
// ERROR_PATH_NOT_FOUND (a folder on the way is missing, or no card), ERROR_ACCESS_DENIED (".." or a
// path that leaves the store), ERROR_INVALID_NAME (a character no file name may hold),
// ERROR_FILENAME_EXCED_RANGE (more than 259 units).
std::optional<ResolvedPath> ResolveUnitPath(std::u16string_view unitPath);

// True when the last path component holds '*' or '?'.
bool HasWildcard(std::u16string_view component);

}  // namespace plat
