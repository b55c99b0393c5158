// String resources: the frame registers the program's table before WinMain, LoadStringW reads it.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/win_file.h"

namespace {

struct StringTable {
    std::mutex lock;
    std::map<UINT, std::u16string> texts;
};

StringTable& Strings() {
    // Built on the first call, so a registration made during static initialisation finds the table
    // ready.
    static StringTable t;
    return t;
}

}  // namespace

void RegisterStringResources(const StringResource* table, std::size_t count) {
    if (!table) return;
    auto& t = Strings();
    std::lock_guard<std::mutex> g(t.lock);
    // Registering an id again replaces its text, and a null text is stored as empty.
    for (std::size_t i = 0; i < count; ++i) t.texts[table[i].id] = table[i].text ? table[i].text : u"";
}

int LoadStringW(HINSTANCE, UINT id, LPWSTR buffer, int bufferMax) {
    if (!buffer || bufferMax <= 0) return 0;
    auto& t = Strings();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.texts.find(id);
    if (it == t.texts.end()) {
        buffer[0] = 0;
        return 0;
    }
    // One unit is kept back for the terminator: a 6-unit text with bufferMax 4 is cut to 3, and 3
    // is returned.
    std::size_t n = std::min(it->second.size(), static_cast<std::size_t>(bufferMax - 1));
    std::copy_n(it->second.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}
