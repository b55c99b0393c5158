// Layout files are outside data: every reader of them runs here over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/skin_parser.h"

namespace {

SkinImage g_images[3], g_masks[2];
SkinText g_texts[4];
SkinFlag g_flags[2], g_buttons2[2];
SkinIcon g_icons[2], g_buttons1[3];
SkinFlash g_flashes[2];

// Each array is followed by its capacity, which must stay equal to the size declared above, or a
// filler that trusts it would write past the array. The second section is empty on purpose, with
// null arrays and zero counts, and the third accepts only two kinds, with room for one record
// each.
const SkinSectionTable g_sections[3] = {
    {0xFF, g_images, 3, g_texts, 4, g_flags, 2, g_icons, 2, g_buttons1, 3, g_masks, 2, g_buttons2, 2, g_flashes, 2},
    {},
    {SKIN_MASK_TEXT | SKIN_MASK_FLASH, nullptr, 0, g_texts, 1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr,
     0, g_flashes, 1},
};
const SkinLayoutTable g_layout = {u"\\fuzz.inf", 3, g_sections};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 20) return 0;
    SkinParser walk;
    if (walk.OpenBytes(data, static_cast<DWORD>(size)) == 0) WalkSkinSections(&walk, &g_layout);

    // The scanner and every attribute parser over each element the data holds.
    SkinParser p;
    if (p.OpenBytes(data, static_cast<DWORD>(size)) != 0) return 0;
    WCHAR text[SKIN_LINE_MAX];
    while (p.HasData()) {
        bool complete = false;
        p.NextElement(text, &complete);
        // An unfinished element at the end of the data leaves text unwritten, so the parsers must
        // not run on it.
        if (!complete) break;
        SkinLangText lang;
        SkinFlash flash;
        std::memset(&lang, 0, sizeof(lang));
        std::memset(&flash, 0, sizeof(flash));
        // Every parser gets the element whatever its kind, so each one also meets attributes meant
        // for another.
        p.ParseLanguage(text, &lang);
        p.ParseText(text, &g_texts[0]);
        p.ParseFlash(text, &flash);
        p.ParseFlag(text, &g_flags[0]);
        p.ParseIcon(text, &g_icons[0]);
        p.ParseImage(text, &g_images[0]);
    }
    SkinParser lines;
    lines.OpenBytes(data, static_cast<DWORD>(size));
    while (lines.ReadLine(text) != 0) {
    }
    return 0;
}
