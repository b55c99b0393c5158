// The registry file is outside bytes: whatever it holds, the reader must not fail, and what it
// read must survive being saved and read again (a save that loses or changes a value is a fault).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "reg_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const plat::reg::Registry first = plat::reg::Parse(text);
    const std::string saved = plat::reg::Serialize(first);
    const plat::reg::Registry back = plat::reg::Parse(saved);
    if (back.keys.size() != first.keys.size()) std::abort();
    for (const auto& [folded, key] : first.keys) {
        auto it = back.keys.find(folded);
        if (it == back.keys.end() || it->second.path != key.path) std::abort();
        if (it->second.values.size() != key.values.size()) std::abort();
        for (std::size_t i = 0; i < key.values.size(); ++i) {
            const auto& a = key.values[i];
            const auto& b = it->second.values[i];
            if (a.name != b.name || a.type != b.type || a.data != b.data) std::abort();
        }
    }
    if (plat::reg::Serialize(back) != saved) std::abort();
    return 0;
}
