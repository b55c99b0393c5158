// The medium's UTF-8 names and tags in the code page the media programs widen them with.
#include <iconv.h>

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

int IndexOfText(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::uint32_t cp = 0;
        const std::size_t len = Decode(s, i, &cp);
        if (len == 0) {
            ++i;
            continue;
        }
        if (const int index = IndexOfScript(cp); index >= 0) return index;
        i += len;
    }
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
    for (const auto* list : {&lib.music, &lib.photo, &lib.video})
        for (const auto& d : *list) {
            if (const int i = IndexOfText(d.name); i >= 0) return static_cast<std::uint8_t>(i);
            for (const auto& f : d.files)
                for (const auto* text : {&f.name, &f.title, &f.artist, &f.album})
                    if (const int i = IndexOfText(*text); i >= 0) return static_cast<std::uint8_t>(i);
        }
    return kCodePageIndexWestern;
}

std::string ToCodePage(std::string_view utf8, unsigned codePage) {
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

}  // namespace board
