// The unit's event log as every process writes it: whole lines appended to a file kept open, and
// the file set aside once it reached its size.
//
// No line goes into a file after it was set aside, and none past the size: a writer holds a lock
// on the file while it makes sure the file is still the one under the log's name, sets it aside
// when the line would not fit, and appends. So a reader that sees a new file under the name and
// then reads the old one to its end has every line of the old one.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/shm.h"
#include "platform/unit.h"

namespace plat {
namespace {

constexpr std::uint64_t kSmallestLimit = 1024;

std::uint64_t LimitFromEnvironment() {
    const char* v = std::getenv("KVR_LOG_BYTES");
    if (v == nullptr || *v == '\0') return kDefaultEventLogBytes;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(v, &end, 10);
    if (*end != '\0' || n == 0) return kDefaultEventLogBytes;
    return n < kSmallestLimit ? kSmallestLimit : n;
}

class EventLogFile {
public:
    EventLogFile()
        : path_(RuntimeDir() + "/" + kEventLogName),
          oldPath_(RuntimeDir() + "/" + kOldEventLogName),
          limit_(LimitFromEnvironment()) {}

    // Appends `line`, or `wholeLine` when `series` (see LogEventSeries) is not the file's.
    bool Append(const std::string& line, const std::string* wholeLine = nullptr, std::uint64_t* series = nullptr) {
        std::lock_guard<std::mutex> g(lock_);
        const std::size_t longest = wholeLine ? std::max(line.size(), wholeLine->size()) : line.size();
        // The file may be set aside by another process between the open and the lock: a few
        // rounds settle it. Should renaming fail, the line goes into the file as it is.
        for (int round = 0; round < 4; ++round) {
            if (fd_ < 0 && !Open()) return false;
            flock(fd_, LOCK_EX);
            struct stat named {};
            if (stat(path_.c_str(), &named) != 0 || named.st_ino != ino_ || named.st_dev != dev_) {
                Close();  // set aside or removed: the log goes on in whatever file has its name now
                continue;
            }
            const auto size = static_cast<std::uint64_t>(named.st_size);
            if (size > 0 && size + longest > limit_ && rename(path_.c_str(), oldPath_.c_str()) == 0) {
                Close();
                continue;
            }
            // While this process holds the file open its inode cannot be reused: the number of
            // the opening tells the file apart.
            const bool sameFile = series == nullptr || *series == opening_;
            const std::string& text = sameFile ? line : *wholeLine;
            if (series) *series = opening_;
            const ssize_t w = write(fd_, text.data(), text.size());
            (void)w;
            flock(fd_, LOCK_UN);
            return sameFile;
        }
        return false;
    }

private:
    bool Open() {
        // A link planted in place of the log is not followed.
        fd_ = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) return false;
        struct stat st {};
        if (fstat(fd_, &st) != 0) {
            Close();
            return false;
        }
        ino_ = st.st_ino;
        dev_ = st.st_dev;
        ++opening_;
        return true;
    }
    void Close() {
        close(fd_);  // gives up the lock with it
        fd_ = -1;
    }

    std::mutex lock_;
    const std::string path_;
    const std::string oldPath_;
    const std::uint64_t limit_;
    int fd_ = -1;
    ino_t ino_ = 0;
    dev_t dev_ = 0;
    std::uint64_t opening_ = 0;
};

EventLogFile& File() {
    // Never destroyed: threads may still log while the process ends; the file closes with it.
    static EventLogFile* const file = new EventLogFile;
    return *file;
}

std::string Line(std::string_view kind, std::string_view fields) {
    static const std::string tag = ProcessTag();
    std::string line = "{\"t\":" + std::to_string(MonotonicMs()) + ",\"pid\":" + std::to_string(getpid()) +
                       ",\"proc\":" + JsonString(tag) + ",\"kind\":" + JsonString(kind);
    if (!fields.empty()) {
        line += ',';
        line += fields;
    }
    line += "}\n";
    return line;
}

}  // namespace

void LogEvent(std::string_view kind, std::string_view fields) { File().Append(Line(kind, fields)); }

bool LogEveryLine() {
    const char* v = std::getenv("KVR_LOG_ALL");
    return v != nullptr && *v != '\0' && std::string_view(v) != "0";
}

bool LogEventSeries(std::string_view kind, std::string_view fields, std::string_view wholeFields, std::uint64_t* file) {
    const std::string whole = Line(kind, wholeFields);
    return File().Append(Line(kind, fields), &whole, file);
}

}  // namespace plat
