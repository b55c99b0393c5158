// Whole-file operations on unit paths: delete, move, copy, folders and attributes. The roots of the
// flash store and of the card are never deleted, moved or replaced.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_util.h"
#include "platform/unit.h"
#include "platform/win_file.h"
#include "platform/win_kernel.h"

namespace plat {
namespace {

// Codes of the original OS that the shared header does not name.
constexpr DWORD kErrorDirNotEmpty = 145;
constexpr DWORD kErrorDirectory = 267;  // not a folder

BOOL Fail(DWORD err) {
    SetLastError(err);
    return FALSE;
}

// Resolves a path that must exist; sets ERROR_FILE_NOT_FOUND when only its last part is missing.
std::optional<ResolvedPath> Existing(LPCWSTR name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    auto r = ResolveUnitPath(name);
    if (!r) return std::nullopt;
    if (!r->exists) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return std::nullopt;
    }
    return r;
}

bool CopyContents(int from, int to) {
    char buf[65536];
    for (;;) {
        ssize_t n = read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        for (ssize_t off = 0; off < n;) {
            ssize_t w = write(to, buf + off, static_cast<std::size_t>(n - off));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            off += w;
        }
    }
}

// Copies a regular file; `exclusive` refuses an existing target, `durable` flushes the copy.
BOOL CopyHostFile(const std::string& from, const std::string& to, bool exclusive, bool durable = false) {
    UniqueFd src(open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!src) return Fail(ErrorFromErrno(errno));
    struct stat st;
    if (fstat(src.get(), &st) != 0 || !S_ISREG(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    struct stat dst;
    // Copying a file onto itself would truncate it before reading it.
    if (stat(to.c_str(), &dst) == 0 && dst.st_dev == st.st_dev && dst.st_ino == st.st_ino)
        return Fail(ERROR_SHARING_VIOLATION);
    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (exclusive ? O_EXCL : 0);
    UniqueFd out(open(to.c_str(), flags, st.st_mode & 0777));
    if (!out) return Fail(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno));
    fcntl(src.get(), F_SETFL, fcntl(src.get(), F_GETFL) & ~O_NONBLOCK);
    if (!CopyContents(src.get(), out.get()) || (durable && fsync(out.get()) != 0)) return Fail(ERROR_WRITE_FAULT);
    return TRUE;
}

}  // namespace
}  // namespace plat

using namespace plat;

BOOL DeleteFileW(LPCWSTR name) {
    auto r = Existing(name);
    if (!r) return FALSE;
    if (r->isDir) return Fail(ERROR_ACCESS_DENIED);
    if (unlink(r->host.c_str()) != 0) return Fail(ErrorFromErrno(errno));
    SyncFolderOf(r->host);
    return TRUE;
}

BOOL MoveFileW(LPCWSTR from, LPCWSTR to) {
    auto src = Existing(from);
    if (!src) return FALSE;
    if (!to) return Fail(ERROR_INVALID_PARAMETER);
    auto dst = ResolveUnitPath(to);
    if (!dst) return FALSE;
    if (src->isRoot || dst->isRoot) return Fail(ERROR_ACCESS_DENIED);
    std::string target = dst->host;
    if (dst->exists) {
        if (dst->host != src->host) return Fail(ERROR_ALREADY_EXISTS);
        // The same entry in another spelling: only the letter case changes.
        std::u16string_view t(to);
        auto cut = t.find_last_of(u"\\/");
        target = dst->host.substr(0, dst->host.find_last_of('/') + 1) +
                 ToUtf8(cut == std::u16string_view::npos ? t : t.substr(cut + 1));
        if (target == src->host) return TRUE;
    }
    // The unit's programs save by writing a new file, flushing it and renaming it: the rename is
    // made durable here, as the store does it on the unit.
    if (renameat2(AT_FDCWD, src->host.c_str(), AT_FDCWD, target.c_str(), dst->exists ? 0 : RENAME_NOREPLACE) == 0) {
        SyncFolderOf(target);
        if (src->host.substr(0, src->host.find_last_of('/')) != target.substr(0, target.find_last_of('/')))
            SyncFolderOf(src->host);
        return TRUE;
    }
    if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
    if (errno != EXDEV) return Fail(ErrorFromErrno(errno));
    // Between the flash store and the card: a file is copied and then removed; a folder is not moved.
    if (src->isDir) return Fail(ERROR_ACCESS_DENIED);
    if (!CopyHostFile(src->host, target, true, true)) return FALSE;
    SyncFolderOf(target);
    if (unlink(src->host.c_str()) != 0) {
        unlink(target.c_str());
        return Fail(ErrorFromErrno(errno));
    }
    SyncFolderOf(src->host);
    return TRUE;
}

BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
    auto src = Existing(from);
    if (!src) return FALSE;
    if (src->isDir) return Fail(ERROR_ACCESS_DENIED);
    if (!to) return Fail(ERROR_INVALID_PARAMETER);
    auto dst = ResolveUnitPath(to);
    if (!dst) return FALSE;
    if (dst->isDir) return Fail(ERROR_ACCESS_DENIED);
    if (dst->exists && failIfExists) return Fail(ERROR_FILE_EXISTS);
    return CopyHostFile(src->host, dst->host, failIfExists);
}

BOOL CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES) {
    if (!name) return Fail(ERROR_INVALID_PARAMETER);
    auto r = ResolveUnitPath(name);
    if (!r) return FALSE;
    if (r->exists) return Fail(ERROR_ALREADY_EXISTS);
    if (mkdir(r->host.c_str(), 0755) != 0) return Fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : ErrorFromErrno(errno));
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR name) {
    auto r = Existing(name);
    if (!r) return FALSE;
    if (r->isRoot) return Fail(ERROR_ACCESS_DENIED);
    if (!r->isDir) return Fail(kErrorDirectory);
    if (rmdir(r->host.c_str()) == 0) return TRUE;
    return Fail(errno == ENOTEMPTY || errno == EEXIST ? kErrorDirNotEmpty : ErrorFromErrno(errno));
}

DWORD GetFileAttributesW(LPCWSTR name) {
    auto r = Existing(name);
    if (!r) return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    if (stat(r->host.c_str(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
    return a;
}
