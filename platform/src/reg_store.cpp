// The registry file, shared by the processes of the unit (its text form is reg_text.cpp's).
//
// Every call locks "<flash>/registry.lock", re-reads the file when its identity changed, and saves
// by writing a temporary file and renaming it over, so readers never see half a file.
#include "reg_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <optional>

#include "file_util.h"
#include "platform/unit.h"
#include "platform/utf.h"
#include "platform/win_file.h"

namespace plat::reg {
namespace {

// Identity of the file last read, to tell when another process has replaced it.
struct FileId {
    bool present = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime {};
    bool operator==(const FileId& o) const {
        return present == o.present && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileId IdOf(int fd) {
    FileId id;
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) return id;
    id.present = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtime = st.st_mtim;
    return id;
}

std::optional<std::string> ReadFd(int fd) {
    std::string out;
    char buf[8192];
    for (off_t off = 0;;) {
        ssize_t n = pread(fd, buf, sizeof buf, off);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return out;
        out.append(buf, static_cast<std::size_t>(n));
        off += n;
    }
}

struct Cache {
    std::mutex lock;
    bool loaded = false;
    std::string path;
    // The file last read stays open: its inode cannot be reused by a later file while we hold it,
    // so a file with the same identity is the same file.
    UniqueFd file;
    FileId id;
    Registry data;
};

Cache& TheCache() {
    static Cache c;
    return c;
}

}  // namespace

LONG Transact(const std::function<LONG(Registry&, bool& changed)>& fn) {
    auto& c = TheCache();
    std::lock_guard<std::mutex> g(c.lock);
    const std::string flash = FlashDir();
    const std::string path = flash + "/registry.txt";
    FileLock lock(flash + "/registry.lock");
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    FileId id = IdOf(fd.get());
    if (!c.loaded || c.path != path || !(id == c.id)) {
        auto text = id.present ? ReadFd(fd.get()) : std::optional<std::string>(std::string());
        ParseNote note;
        c.data = text ? Parse(*text, &note) : Registry{};
        if (note.refusedKeys) {
            const std::string line =
                "registry.txt: " + std::to_string(note.refusedKeys) + " key(s) refused (first at line " +
                std::to_string(note.firstRefusedLine) + "): deeper than " + std::to_string(kMaxKeyLevels) +
                " levels or a name longer than " + std::to_string(kMaxKeyNameUnits) + " characters\r\n";
            OutputDebugStringW(utf::Utf16(line).c_str());
        }
        c.id = id;
        c.path = path;
        c.file = std::move(fd);
        c.loaded = true;
    }
    Registry work = c.data;
    bool changed = false;
    LONG rc = fn(work, changed);
    if (!changed) return rc;
    if (!lock.locked() || !WriteFileAtomically(path, Serialize(work))) return ERROR_WRITE_FAULT;
    c.data = std::move(work);
    c.file.Reset(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    c.id = IdOf(c.file.get());
    return rc;
}

}  // namespace plat::reg
