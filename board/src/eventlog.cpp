// A small JSON reader for the flat objects of the event log.
#include "eventlog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/utf.h"

namespace board {
namespace {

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
            if (c == '"') {
                std::string ignored;
                if (!String(&ignored)) return false;
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            if (c == '}' || c == ']') {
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
            if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
            else return false;
        }
        *out = v;
        return true;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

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
            if (!c.String(&key) || !c.Eat(':')) return std::nullopt;
            if (c.Peek() == '"') {
                if (!c.String(&value)) return std::nullopt;
            } else if (!c.Raw(&value)) {
                return std::nullopt;
            }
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

std::vector<LogEntry> EventLogReader::Poll() {
    std::vector<LogEntry> out;
    int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return out;
    struct stat st {};
    if (fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) < offset_) {
        offset_ = 0;  // the log was started anew
        partial_.clear();
    }
    char buf[65536];
    for (;;) {
        ssize_t n = pread(fd, buf, sizeof buf, static_cast<off_t>(offset_));
        if (n <= 0) break;
        offset_ += static_cast<std::uint64_t>(n);
        partial_.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    std::size_t start = 0;
    for (std::size_t nl; (nl = partial_.find('\n', start)) != std::string::npos; start = nl + 1) {
        if (auto e = ParseLogLine(std::string_view(partial_).substr(start, nl - start))) out.push_back(std::move(*e));
    }
    partial_.erase(0, start);
    return out;
}

void EventLogReader::SkipToEnd() {
    struct stat st {};
    offset_ = stat(path_.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    partial_.clear();
}

}  // namespace board
