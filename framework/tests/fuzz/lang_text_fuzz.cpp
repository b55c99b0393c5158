// Language text files are outside data: the table loader and the text composition over arbitrary
// bytes.
#include <cstddef>
#include <cstdint>

#include "framework/lang_text.h"

namespace {
SkinLangText g_entries[4];
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 20) return 0;
    SkinParser p;
    if (p.OpenBytes(data, static_cast<DWORD>(size)) != 0) return 0;
    DWORD filled = FillLanguageTable(&p, g_entries, 4);
    for (DWORD i = 0; i < filled; ++i) {
        WCHAR out[SKIN_TEXT_MAX];
        ComposeLanguageText(&g_entries[i], nullptr, out);
        if (FindLanguageText(g_entries, 4, g_entries[i].TextId) == nullptr) __builtin_trap();
    }
    return 0;
}
