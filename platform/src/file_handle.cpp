// Files opened with CreateFileW: a host file descriptor behind a process-local handle. Names of the
// device form ("IRC1:", "COM3:") go to the device part of the layer instead.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <memory>

#include "file_util.h"
#include "local_handles.h"

namespace plat {
namespace {

// Implements CreateFileW and the file object behind its handles. CreateFileW passes device names
// on, turns access and disposition into open flags, resolves the unit path and accepts only
// regular files; the descriptor then moves into a FileObject registered as a local handle. Reads,
// writes, seeks and truncation share the descriptor's one file position, so each starts where the
// last left off unless an OVERLAPPED record gives an offset. Failures are reported through the
// last error.
BOOL Fail(DWORD err) {
    SetLastError(err);
    return FALSE;
}

class FileObject : public LocalObject {
public:
    FileObject(UniqueFd fd, DWORD access) : fd_(std::move(fd)), access_(access) {}

    BOOL Read(void* buffer, DWORD size, DWORD* read, OVERLAPPED* ov) override {
        // Checked here because the descriptor alone does not tell: a file opened with neither
        // access bit is opened read-only on the host.
        if (!(access_ & GENERIC_READ)) return Fail(ERROR_ACCESS_DENIED);
        // This moves the shared position, and it stays after the data read; the old position is
        // not restored.
        if (ov && !SeekTo(ov)) return FALSE;
        auto* p = static_cast<char*>(buffer);
        DWORD done = 0;
        while (done < size) {
            ssize_t n = ::read(fd_.get(), p + done, size - done);
            // A signal came before any data did; the call is simply repeated.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                if (read) *read = done;
                return Fail(errno == EISDIR ? ERROR_ACCESS_DENIED : ERROR_READ_FAULT);
            }
            // End of file is a success with a short count: asking for 16 bytes of a 10-byte file
            // reads 10, then 0, and reports 10. At the end itself the count is 0.
            if (n == 0) break;
            done += static_cast<DWORD>(n);
        }
        if (read) *read = done;
        return TRUE;
    }

    BOOL Write(const void* buffer, DWORD size, DWORD* written, OVERLAPPED* ov) override {
        if (!(access_ & GENERIC_WRITE)) return Fail(ERROR_ACCESS_DENIED);
        if (ov && !SeekTo(ov)) return FALSE;
        const auto* p = static_cast<const char*>(buffer);
        DWORD done = 0;
        while (done < size) {
            ssize_t n = ::write(fd_.get(), p + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            // A result of 0 counts as a failure too, or the loop could spin without progress. The
            // caller still learns how many bytes went out before it.
            if (n <= 0) {
                if (written) *written = done;
                return Fail(n < 0 ? ErrorFromErrno(errno) : ERROR_WRITE_FAULT);
            }
            done += static_cast<DWORD>(n);
        }
        if (written) *written = done;
        return TRUE;
    }

    DWORD Seek(LONG distance, LONG* high, DWORD method) override {
        std::int64_t move = distance;
        // With a high word the two halves form one signed 64-bit distance, and the low half is
        // taken as unsigned: high -1 with distance -16 is -16, but high 0 with distance -1 is
        // 4294967295. Without it, distance keeps its own sign.
        if (high)
            move = static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(*high)) << 32) |
                                             static_cast<std::uint32_t>(distance));
        int whence = SEEK_SET;
        switch (method) {
            case FILE_BEGIN: whence = SEEK_SET; break;
            case FILE_CURRENT: whence = SEEK_CUR; break;
            case FILE_END: whence = SEEK_END; break;
            default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_FILE_SIZE;
        }
        off_t base = lseek(fd_.get(), 0, whence);
        if (base < 0) {
            SetLastError(ErrorFromErrno(errno));
            return INVALID_FILE_SIZE;
        }
        // From base 100 a move of -200 gives -100 and is refused. Without a high word the largest
        // position allowed is 0xFFFFFFFE, as 0xFFFFFFFF is the failure value INVALID_FILE_SIZE.
        std::int64_t target = static_cast<std::int64_t>(base) + move;
        // Without a high word the caller can only hold a 32-bit position.
        if (target < 0 || (!high && target > std::numeric_limits<std::uint32_t>::max() - 1)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_FILE_SIZE;
        }
        if (lseek(fd_.get(), static_cast<off_t>(target), SEEK_SET) < 0) {
            SetLastError(ErrorFromErrno(errno));
            return INVALID_FILE_SIZE;
        }
        if (high) *high = static_cast<LONG>(static_cast<std::uint64_t>(target) >> 32);
        // A position whose low word is 0xFFFFFFFF is told from a failure by the last error.
        SetLastError(ERROR_SUCCESS);
        return static_cast<DWORD>(target);
    }

    DWORD Size(DWORD* high) override {
        struct stat st;
        if (fstat(fd_.get(), &st) != 0) {
            SetLastError(ErrorFromErrno(errno));
            return INVALID_FILE_SIZE;
        }
        auto size = static_cast<std::uint64_t>(st.st_size);
        if (high) *high = static_cast<DWORD>(size >> 32);
        // Cleared because a size whose low word is 0xFFFFFFFF looks like the failure value.
        SetLastError(ERROR_SUCCESS);
        return static_cast<DWORD>(size);
    }

    BOOL Flush() override { return fsync(fd_.get()) == 0 ? TRUE : Fail(ErrorFromErrno(errno)); }

    BOOL Truncate() override {
        if (!(access_ & GENERIC_WRITE)) return Fail(ERROR_ACCESS_DENIED);
        // The file ends at the current position, so callers seek first. A position past the end
        // makes the file longer, filled with zeros.
        off_t pos = lseek(fd_.get(), 0, SEEK_CUR);
        if (pos < 0 || ftruncate(fd_.get(), pos) != 0) return Fail(ErrorFromErrno(errno));
        return TRUE;
    }

private:
    // A non-overlapped file given an OVERLAPPED record starts at the record's offset.
    bool SeekTo(const OVERLAPPED* ov) {
        // Offset must be joined as unsigned: OffsetHigh 1 and Offset 0 mean byte 4294967296.
        auto offset = static_cast<off_t>((static_cast<std::uint64_t>(ov->OffsetHigh) << 32) | ov->Offset);
        if (lseek(fd_.get(), offset, SEEK_SET) < 0) {
            SetLastError(ErrorFromErrno(errno));
            return false;
        }
        return true;
    }

    UniqueFd fd_;
    DWORD access_;
};

HANDLE FailHandle(DWORD err) {
    SetLastError(err);
    return INVALID_HANDLE_VALUE;
}

// The device part of a name ("IRC1:" of "IRC1:" or "COM3:x"), or empty when it has none.
std::u16string_view DevicePart(std::u16string_view name) {
    auto colon = name.find(u':');
    if (colon == std::u16string_view::npos) return {};
    auto dev = name.substr(0, colon + 1);
    return IsDeviceName(dev) ? dev : std::u16string_view{};
}

}  // namespace

}  // namespace plat

using namespace plat;

// Share mode, security attributes and the template handle are ignored.
HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD flags, HANDLE) {
    if (!name) return FailHandle(ERROR_INVALID_PARAMETER);
    std::u16string_view n(name);
    if (auto dev = DevicePart(n); !dev.empty()) return OpenDevice(dev, access, flags);

    int oflags = O_CLOEXEC;
    const bool rd = access & GENERIC_READ, wr = access & GENERIC_WRITE;
    oflags |= wr ? (rd ? O_RDWR : O_WRONLY) : O_RDONLY;
    switch (disposition) {
        // O_EXCL lets the host decide as well: a file created by someone else after the existence
        // check below still makes the open fail.
        case CREATE_NEW: oflags |= O_CREAT | O_EXCL; break;
        case CREATE_ALWAYS: oflags |= O_CREAT | O_TRUNC; break;
        case OPEN_EXISTING: break;
        case OPEN_ALWAYS: oflags |= O_CREAT; break;
        case TRUNCATE_EXISTING:
            if (!wr) return FailHandle(ERROR_INVALID_PARAMETER);
            oflags |= O_TRUNC;
            break;
        default: return FailHandle(ERROR_INVALID_PARAMETER);
    }

    auto path = ResolveUnitPath(n);
    if (!path) return INVALID_HANDLE_VALUE;
    if (path->isDir) return FailHandle(ERROR_ACCESS_DENIED);
    if (!path->exists && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING))
        return FailHandle(ERROR_FILE_NOT_FOUND);
    if (path->exists && disposition == CREATE_NEW) return FailHandle(ERROR_FILE_EXISTS);

    // Not blocking on open: a FIFO on a card must not hang the caller before it is refused below.
    UniqueFd fd(open(path->host.c_str(), oflags | O_NONBLOCK, 0644));
    if (!fd) return FailHandle(ErrorFromErrno(errno));
    struct stat st;
    // Checks the opened descriptor rather than the path, so what is tested is the very file that
    // will be used.
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return FailHandle(ERROR_ACCESS_DENIED);
    // O_NONBLOCK was wanted for the open alone; the other flags are kept as they are.
    fcntl(fd.get(), F_SETFL, fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);

    HANDLE h = AddLocal(std::make_shared<FileObject>(std::move(fd), access));
    if (h == INVALID_HANDLE_VALUE) return h;
    // As on the original OS: the "always" dispositions tell whether the file was there before.
    const bool told = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    // path->exists dates from before the open. Asking now would find the file in either case,
    // since the open has created it if it was missing.
    SetLastError(told && path->exists ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}
