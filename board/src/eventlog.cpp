// A small JSON reader for the flat objects of the event log, and a follower of its files.
#include "eventlog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/unit.h"
#include "platform/utf.h"

namespace board {
namespace {

// Walks once through a line from left to right, with no way back: a method that fails may leave
// the position inside a value, so ParseLogLine gives up at the first failure. The text is viewed,
// not copied, and must outlive the cursor.
class Cursor {
public:
    explicit Cursor(std::string_view s) : s_(s) {}
    void SkipSpace() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) ++i_;
    }
    bool Eat(char c) {
        SkipSpace();
        if (i_ >= s_.size() || s_[i_] != c) return false;
        ++i_;
        return true;
    }
    bool AtEnd() {
        SkipSpace();
        return i_ >= s_.size();
    }
    char Peek() {
        SkipSpace();
        return i_ < s_.size() ? s_[i_] : '\0';
    }

    // Bytes other than a backslash or the closing quote are copied as they are, so UTF-8 text
    // passes through whole. Without a closing quote the result is false and `out` holds what was
    // read so far.
    bool String(std::string* out) {
        if (!Eat('"')) return false;
        out->clear();
        while (i_ < s_.size()) {
            char c = s_[i_++];
            if (c == '"') return true;
            if (c != '\\') {
                *out += c;
                continue;
            }
            if (i_ >= s_.size()) return false;
            char e = s_[i_++];
            switch (e) {
                case '"': *out += '"'; break;
                case '\\': *out += '\\'; break;
                case '/': *out += '/'; break;
                case 'b': *out += '\b'; break;
                case 'f': *out += '\f'; break;
                case 'n': *out += '\n'; break;
                case 'r': *out += '\r'; break;
                case 't': *out += '\t'; break;
                case 'u': {
                    std::uint32_t cp = 0;
                    if (!Hex4(&cp)) return false;
                    if (plat::utf::IsHighSurrogate(cp) && i_ + 1 < s_.size() && s_[i_] == '\\' && s_[i_ + 1] == 'u') {
                        i_ += 2;
                        std::uint32_t lo = 0;
                        if (!Hex4(&lo)) return false;
                        cp = plat::utf::IsLowSurrogate(lo) ? 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00)
                                                           : plat::utf::kReplacement;
                    }
                    plat::utf::AppendUtf8(out, cp);  // a lone surrogate becomes U+FFFD
                    break;
                }
                default: return false;
            }
        }
        return false;
    }

    // Any other value, returned as its text (nested objects and arrays whole).
    bool Raw(std::string* out) {
        SkipSpace();
        const std::size_t start = i_;
        int depth = 0;
        while (i_ < s_.size()) {
            char c = s_[i_];
            // A string is read as a unit, so brackets and commas inside it neither change the
            // depth nor end the value.
            if (c == '"') {
                std::string ignored;
                if (!String(&ignored)) return false;
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            if (c == '}' || c == ']') {
                // At depth 0 a closing bracket belongs to the enclosing object and stays for the
                // caller. In {"a":[1,2],"b":3} the comma inside the array is passed at depth 1,
                // the one after it ends the value, and `out` gets [1,2].
                if (depth == 0) break;
                --depth;
            }
            if (c == ',' && depth == 0) break;
            ++i_;
        }
        if (depth != 0 || i_ == start) return false;
        std::size_t end = i_;
        while (end > start && (s_[end - 1] == ' ' || s_[end - 1] == '\t')) --end;
        out->assign(s_.substr(start, end - start));
        return true;
    }

private:
    bool Hex4(std::uint32_t* out) {
        if (i_ + 4 > s_.size()) return false;
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            char c = s_[i_++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        *out = v;
        return true;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

// Text left over after the digits makes the result 0, so 12.5 does not pass as 12. An empty
// string, which Field gives for a missing name, yields 0 too.
std::uint64_t ToNumber(const std::string& s) {
    char* end = nullptr;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    return end && *end == '\0' ? v : 0;
}

}  // namespace

std::optional<LogEntry> ParseLogLine(std::string_view line) {
    Cursor c(line);
    if (!c.Eat('{')) return std::nullopt;
    LogEntry e;
    if (!c.Eat('}')) {
        do {
            std::string key, value;
            // Reached again after each comma, so a comma right before the closing brace fails here
            // for want of a key.
            if (!c.String(&key) || !c.Eat(':')) return std::nullopt;
            if (c.Peek() == '"') {
                if (!c.String(&value)) return std::nullopt;
            } else if (!c.Raw(&value)) {
                return std::nullopt;
            }
            // A key that comes twice keeps its last value.
            e.fields[key] = std::move(value);
        } while (c.Eat(','));
        if (!c.Eat('}')) return std::nullopt;
    }
    if (!c.AtEnd()) return std::nullopt;
    e.t = ToNumber(e.Field("t"));
    e.pid = static_cast<std::uint32_t>(ToNumber(e.Field("pid")));
    e.proc = e.Field("proc");
    e.kind = e.Field("kind");
    e.line.assign(line);
    return e;
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A two-digit hex number at `at`, or -1.
int HexByte(std::string_view s, std::size_t at) {
    if (at + 2 > s.size()) return -1;
    const int hi = HexDigit(s[at]), lo = HexDigit(s[at + 1]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> StatusRecordLog::Take(const LogEntry& e) {
    if (e.kind != "status") return std::nullopt;
    auto bytes = e.fields.find("bytes");
    if (bytes != e.fields.end()) {
        // "AA BB CC": a byte every three characters
        const std::string& t = bytes->second;
        std::vector<std::uint8_t> r;
        for (std::size_t at = 0; at < t.size(); at += 3) {
            const int v = HexByte(t, at);
            // "AA BB CC" is read at 0, 3 and 6; the blank is checked only where a character
            // follows the two digits, since the last byte has none.
            if (v < 0 || (at + 2 < t.size() && t[at + 2] != ' ')) {
                // With this record unreadable, the base for later changes is gone; keeping the
                // older one would apply them to the wrong bytes.
                last_.clear();
                return std::nullopt;
            }
            r.push_back(static_cast<std::uint8_t>(v));
        }
        last_ = r;
        return r;
    }
    auto changed = e.fields.find("changed");
    if (changed == e.fields.end() || last_.empty()) return std::nullopt;
    // "OO=VV OO=VV": five characters and a blank each
    const std::string& t = changed->second;
    // Changes go into a copy, so last_ takes over only a record whose changes were applied to the
    // end.
    std::vector<std::uint8_t> r = last_;
    for (std::size_t at = 0; at < t.size(); at += 6) {
        const int offset = HexByte(t, at), value = HexByte(t, at + 3);
        // The order of the tests matters: a valid value at at + 3 proves that the text holds five
        // characters from `at`, so t[at + 2] exists. "0D=1F" sets byte 13 to 31 and needs a record
        // of at least 14 bytes.
        if (offset < 0 || value < 0 || t[at + 2] != '=' || static_cast<std::size_t>(offset) >= r.size() ||
            (at + 5 < t.size() && t[at + 5] != ' ')) {
            last_.clear();
            return std::nullopt;
        }
        r[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(value);
    }
    last_ = r;
    return r;
}

namespace {

std::int64_t Nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

}  // namespace

EventLogReader::EventLogReader(std::string path) : path_(std::move(path)) {
    const std::size_t slash = path_.find_last_of('/');
    oldPath_ = (slash == std::string::npos ? std::string() : path_.substr(0, slash + 1)) + plat::kOldEventLogName;
}

EventLogReader::~EventLogReader() {
    Close();
    DropFinished();
}

void EventLogReader::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void EventLogReader::DropFinished() {
    if (finishedFd_ >= 0) close(finishedFd_);
    finishedFd_ = -1;
}

// Expects fd_ to be closed already, as it is overwritten here. On failure fd_ is -1, while id_,
// offset_ and partial_ keep their old values.
bool EventLogReader::OpenFile(const std::string& path) {
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);  // a link in the log's place is not read
    if (fd_ < 0) return false;
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        Close();
        return false;
    }
    id_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    offset_ = 0;
    // A half line left from the file before must not be joined to the first line of this one.
    partial_.clear();
    return true;
}

bool EventLogReader::OpenNext() {
    // A finished file that is gone was replaced by the next one set aside; that one (renamed after
    // the last write into the finished file) comes before the file under the name.
    struct stat finished {};
    if (finishedFd_ >= 0 && fstat(finishedFd_, &finished) == 0 && finished.st_nlink == 0) {
        struct stat old {};
        // Taken only if it is another file than the finished one and its change time, which a
        // rename sets, is later than the last write into the finished one; an older leftover is
        // passed over.
        if (stat(oldPath_.c_str(), &old) == 0 &&
            FileId{static_cast<std::uint64_t>(old.st_dev), static_cast<std::uint64_t>(old.st_ino)} != finishedId_ &&
            Nanoseconds(old.st_ctim) > Nanoseconds(finished.st_mtim) && OpenFile(oldPath_)) {
            DropFinished();
            return true;
        }
    }
    if (!OpenFile(path_)) return false;  // none yet: the finished file stays to be looked at again
    DropFinished();
    return true;
}

void EventLogReader::ReadRest(std::vector<LogEntry>* out) {
    struct stat st {};
    if (fstat(fd_, &st) == 0 && static_cast<std::uint64_t>(st.st_size) < offset_) {
        offset_ = 0;  // the file was emptied and started anew
        partial_.clear();
    }
    char buf[65536];
    for (;;) {
        // The position comes from offset_, not from the descriptor. An error ends the loop just as
        // the end of the file does, and the next call goes on from the same offset.
        const ssize_t n = pread(fd_, buf, sizeof buf, static_cast<off_t>(offset_));
        if (n <= 0) break;
        offset_ += static_cast<std::uint64_t>(n);
        partial_.append(buf, static_cast<std::size_t>(n));
    }
    std::size_t start = 0;
    for (std::size_t nl; (nl = partial_.find('\n', start)) != std::string::npos; start = nl + 1) {
        if (auto e = ParseLogLine(std::string_view(partial_).substr(start, nl - start))) out->push_back(std::move(*e));
    }
    // What follows the last newline waits for the next call: of {"a":1}, a newline and {"b" only
    // {"b" is left.
    partial_.erase(0, start);
}

std::vector<LogEntry> EventLogReader::Poll() {
    std::vector<LogEntry> out;
    // A file that lost the name leads to the next one; three steps reach every file still there.
    for (int step = 0; step < 3; ++step) {
        if (fd_ < 0 && !OpenNext()) break;
        ReadRest(&out);
        struct stat named {};
        // A failed stat counts as a lost name too. Lines appended between the read above and the
        // rename are what the second ReadRest picks up.
        if (stat(path_.c_str(), &named) == 0 &&
            FileId{static_cast<std::uint64_t>(named.st_dev), static_cast<std::uint64_t>(named.st_ino)} == id_)
            break;
        // Set aside or removed: nothing is written into it any more, so what it holds now is all.
        ReadRest(&out);
        DropFinished();
        // The descriptor is handed over, not closed: while it is open, its inode number cannot go
        // to a new file, so finishedId_ cannot match one by chance.
        finishedFd_ = fd_;
        finishedId_ = id_;
        fd_ = -1;
    }
    return out;
}

void EventLogReader::SkipToEnd() {
    Close();
    DropFinished();
    // With no file yet, the next Poll reads the one that appears from its start.
    if (!OpenFile(path_)) return;
    struct stat st {};
    offset_ = fstat(fd_, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

}  // namespace board
