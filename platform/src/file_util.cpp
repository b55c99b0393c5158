// Host file descriptors, locks, atomic replacement and error codes for the files part of the layer.
#include "file_util.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace plat {

// Wraps the host calls that the file code builds on, so that descriptors are closed on every
// return and interrupted reads, writes and lock waits are retried. Reset closes the descriptor it
// holds before taking the new one, and the lock, the folder flush and the file helpers rely on
// that ownership for cleanup. WriteFileAtomically joins the pieces in a fixed order: write a
// temporary, flush it, rename it over the target, flush the folder.
void UniqueFd::Reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
}

FileLock::FileLock(const std::string& lockPath) {
    UniqueFd fd(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!fd) return;
    int r;
    do {
        r = flock(fd.get(), LOCK_EX);
    } while (r != 0 && errno == EINTR);
    // The descriptor is kept only once the lock is granted, so locked() tells whether both steps
    // worked; closing it gives the lock up.
    if (r == 0) fd_ = std::move(fd);
}

// Several host errors share one code, so the original errno cannot be recovered from the result.
DWORD ErrorFromErrno(int err) {
    switch (err) {
        case 0: return ERROR_SUCCESS;
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ELOOP: return ERROR_ACCESS_DENIED;
        case EEXIST: return ERROR_FILE_EXISTS;
        case EMFILE:
        case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case ENOSPC:
        case EFBIG:
        case EDQUOT: return ERROR_WRITE_FAULT;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        default: return ERROR_GEN_FAILURE;
    }
}

namespace {

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        // A short write only advances the view (6 of 10 bytes leaves 4 to go); a result of zero
        // counts as failure, so the loop cannot spin.
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

void SyncFolderOf(const std::string& hostPath) {
    const std::size_t cut = hostPath.find_last_of('/');
    // "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives the current folder.
    const std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : hostPath.substr(0, cut);
    UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) fsync(fd.get());
}

bool WriteFileAtomically(const std::string& path, std::string_view contents) {
    static std::atomic<unsigned> counter{0};
    // The process id separates processes and the counter separates calls within one, so concurrent
    // writers never share a temporary.
    const std::string tmp = path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(counter++);
    {
        const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
        UniqueFd fd(open(tmp.c_str(), flags, 0644));
        if (!fd && errno == EEXIST) {
            // Left by a killed process that had our process id: no live writer uses this name.
            unlink(tmp.c_str());
            fd.Reset(open(tmp.c_str(), flags, 0644));
        }
        if (!fd) return false;
        // The data must be on disk before the rename, or a power cut could leave the new name on
        // incomplete contents.
        if (!WriteAll(fd.get(), contents) || fsync(fd.get()) != 0) {
            unlink(tmp.c_str());
            return false;
        }
    }
    if (rename(tmp.c_str(), path.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    SyncFolderOf(path);
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd) return std::nullopt;
    std::string out;
    char buf[8192];
    for (;;) {
        ssize_t n = read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // An error part way drops what was read; an empty file still returns an empty string.
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

bool HasWildcard(std::u16string_view component) { return component.find_first_of(u"*?") != std::u16string_view::npos; }

}  // namespace plat
