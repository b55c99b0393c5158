// The medium's UTF-8 names and tags in the code page the media programs widen them with.
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

#include "board/media_library.h"

namespace board {
namespace {

constexpr std::array<unsigned, 11> kCodePages = {936, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

// One UTF-8 sequence at `i`: its length and code point, or length 0 when it is broken.
std::size_t Decode(std::string_view s, std::size_t i, std::uint32_t* cp) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    std::uint32_t v = len == 1 ? c : c & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        v = (v << 6) | (cc & 0x3F);
    }
    *cp = v;
    return len;
}

// The code-page index of a script, or -1 for a character that names none.
int IndexOfScript(std::uint32_t cp) {
    struct Range {
        std::uint32_t from, to;
        int index;
    };
    static const Range kRanges[] = {{0x0100, 0x024F, 2}, {0x0370, 0x03FF, 5}, {0x0400, 0x04FF, 3},
                                    {0x0590, 0x05FF, 7}, {0x0600, 0x06FF, 8}, {0x3000, 0x30FF, 0},
                                    {0x3400, 0x9FFF, 0}, {0xF900, 0xFAFF, 0}, {0xFF00, 0xFFEF, 0}};
    for (const auto& r : kRanges)
        if (cp >= r.from && cp <= r.to) return r.index;
    return -1;
}

std::string IconvName(unsigned cp) {
    if (cp == 936) return "GBK";
    if (cp == 950) return "BIG5";
    return "CP" + std::to_string(cp);
}

}  // namespace

unsigned CodePageOfIndex(std::uint8_t index) { return index < kCodePages.size() ? kCodePages[index] : 1252; }

std::uint8_t CodePageIndexFor(const MediaLibrary& lib) {
    // Names reach the programs only as 8-bit text, tags may go as UTF-16: the script with the most
    // letters among the names decides, among the tags only when the names are all western.
    std::array<std::size_t, kCodePages.size()> names{}, tags{};
    auto count = [](std::string_view text, std::array<std::size_t, kCodePages.size()>& into) {
        for (std::size_t i = 0; i < text.size();) {
            if (static_cast<unsigned char>(text[i]) < 0x80) {  // ASCII counts for no script
                ++i;
                continue;
            }
            std::uint32_t cp = 0;
            const std::size_t len = Decode(text, i, &cp);
            if (len == 0) {
                ++i;
                continue;
            }
            if (const int index = IndexOfScript(cp); index >= 0) ++into[static_cast<std::size_t>(index)];
            i += len;
        }
    };
    for (const auto* list : {&lib.music, &lib.photo, &lib.video})
        for (const auto& d : *list) {
            count(d.name, names);
            for (const auto& f : d.files) {
                count(f.name, names);
                for (const auto* text : {&f.title, &f.artist, &f.album}) count(*text, tags);
            }
        }
    for (const auto* counts : {&names, &tags}) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < counts->size(); ++i)
            if ((*counts)[i] > (*counts)[best]) best = i;
        if ((*counts)[best] > 0) return static_cast<std::uint8_t>(best);
    }
    return kCodePageIndexWestern;
}

std::uint8_t CodePageIndexForLanguage(std::uint32_t language, const MediaLibrary& lib) {
    // The programs' text files by LanguageId: Portuguese, Spanish, Chinese (traditional, then
    // simplified), Russian, Hebrew twice (the second read with the Arabic page), German, Italian,
    // Dutch, French.
    static constexpr unsigned kLanguagePages[] = {0, 1252, 1252, 950, 936, 1251, 1255, 1256, 1252, 1252, 1252, 1252};
    if (language >= 1 && language < std::size(kLanguagePages))
        for (std::size_t i = 0; i < kCodePages.size(); ++i)
            if (kCodePages[i] == kLanguagePages[language]) return static_cast<std::uint8_t>(i);
    return CodePageIndexFor(lib);
}

std::string ToCodePage(std::string_view utf8, unsigned codePage) {
    // Every code page of the list keeps ASCII as it is: most names need no converter at all (a
    // folder of 20 000 files is written into the mapping again and again while it is scanned).
    const bool known = std::find(kCodePages.begin(), kCodePages.end(), codePage) != kCodePages.end();
    if (known && std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    const iconv_t cd = iconv_open(IconvName(codePage).c_str(), "UTF-8");
    for (std::size_t i = 0; i < utf8.size();) {
        std::uint32_t cp = 0;
        const std::size_t len = Decode(utf8, i, &cp);
        if (len == 0) {
            out += '?';
            ++i;
            continue;
        }
        char buf[8];
        char* in = const_cast<char*>(utf8.data() + i);
        std::size_t inLeft = len;
        char* o = buf;
        std::size_t outLeft = sizeof buf;
        const bool ok = cd != reinterpret_cast<iconv_t>(-1) &&
                        iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1);
        if (ok && inLeft == 0)
            out.append(buf, sizeof buf - outLeft);
        else
            out += '?';
        i += len;
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    return out;
}

bool FitsCodePage(std::string_view utf8, unsigned codePage) {
    const std::string out = ToCodePage(utf8, codePage);
    return std::count(out.begin(), out.end(), '?') == std::count(utf8.begin(), utf8.end(), '?');
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        std::uint32_t cp = 0;
        const std::size_t len = Decode(utf8, i, &cp);
        if (len == 0) {
            out += u'?';
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

}  // namespace board
