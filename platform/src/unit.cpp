// The unit's identity and folders.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/shm.h"
#include "platform/unit.h"
#include "platform/utf.h"

namespace plat {
namespace {

// A variable that is set but empty counts as unset and yields the fallback.
std::string Env(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

bool MakeDirs(const std::string& path) {
    std::string cur;
    // Runs one step past the end so that the last component is made too. For "/tmp/a" the empty
    // prefix before the first slash is skipped, then "/tmp" and "/tmp/a" are created; EEXIST is
    // not an error.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!cur.empty() && mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
        if (i < path.size()) cur += path[i];
    }
    return true;
}

}  // namespace

std::string UnitName() { return Env("KVR_UNIT", "kvr"); }

std::string FlashDir() { return Env("KVR_FLASH", "unit/flash"); }

std::string RuntimeDir() {
    // The board's default when it did not name one (it always does for the unit's programs).
    std::string dir = Env("KVR_RUN", Env("XDG_RUNTIME_DIR", "/tmp") + "/kvr-" + UnitName());
    MakeDirs(dir);
    return dir;
}

std::string ToUtf8(std::u16string_view s) { return utf::Utf8(s); }

std::u16string ToUtf16(std::string_view s) { return utf::Utf16(s); }

std::string JsonString(std::string_view s) {
    std::string out = "\"";
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

std::string ProcessTag() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "?";
    // readlink adds no terminator, so the length it returned bounds the string.
    std::string path(buf, static_cast<std::size_t>(n));
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // string.
    std::string base = path.substr(path.find_last_of('/') + 1);
    if (base.size() > 4 && strcasecmp(base.c_str() + base.size() - 4, ".exe") == 0) base.resize(base.size() - 4);
    return base;
}

}  // namespace plat
