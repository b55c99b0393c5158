// Reporting what cannot be drawn, once per thing, so a paint loop does not flood the log.
#include <mutex>
#include <set>

#include "internal.h"
#include "platform/unit.h"
#include "platform/win_file.h"

namespace lvx {
namespace {

constexpr std::size_t kMaxRemembered = 512;  // past this, further misses go unreported

}  // namespace

void DebugLine(std::u16string_view text) {
    std::u16string line(text);
    OutputDebugStringW(line.c_str());
}

void LogOnce(std::string_view kind, std::u16string_view what) {
    static std::mutex lock;
    static std::set<std::u16string> seen;
    std::u16string key = plat::ToUtf16(kind);
    key += u": ";
    key += what;
    {
        std::lock_guard<std::mutex> g(lock);
        if (seen.size() >= kMaxRemembered || !seen.insert(key).second) return;
    }
    DebugLine(u"[Lumavex] " + key + u"\r\n");
}

}  // namespace lvx
