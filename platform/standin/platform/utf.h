// The one UTF-16 / UTF-8 codec of the stand-ins: the platform's paths, registry and debug output,
// the display library's texts, the board's event log and the skin tools all go through it.
// Header-only, so the build tools use it without linking the platform.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat::utf {

constexpr bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
constexpr char32_t kReplacement = 0xFFFD;

// The code point at s[*i], advancing *i past it: a surrogate pair joins, a lone surrogate comes
// back as it is (the caller decides what it means). *i < s.size().
constexpr char32_t NextFromUtf16(std::u16string_view s, std::size_t* i) {
    char32_t c = s[(*i)++];
    if (IsHighSurrogate(c) && *i < s.size() && IsLowSurrogate(s[*i])) {
        c = 0x10000 + ((c - 0xD800) << 10) + (s[(*i)++] - 0xDC00);
    }
    return c;
}

// The code point at s[*i], advancing *i past it: a malformed or cut sequence gives U+FFFD and
// skips only the bytes read so far; a whole sequence that spells no code point (a surrogate, an
// overlong form, past U+10FFFF) is one U+FFFD. *i < s.size().
constexpr char32_t NextFromUtf8(std::string_view s, std::size_t* i) {
    const auto b = static_cast<unsigned char>(s[*i]);
    std::size_t len = 1;
    if (b < 0x80) {
        ++*i;
        return b;
    }
    if ((b & 0xE0) == 0xC0)
        len = 2;
    else if ((b & 0xF0) == 0xE0)
        len = 3;
    else if ((b & 0xF8) == 0xF0)
        len = 4;
    if (len == 1 || *i + len > s.size()) {
        ++*i;
        return kReplacement;
    }
    char32_t c = b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        const auto cb = static_cast<unsigned char>(s[*i + k]);
        if ((cb & 0xC0) != 0x80) {
            *i += k;
            return kReplacement;
        }
        c = (c << 6) | (cb & 0x3F);
    }
    *i += len;
    // A surrogate has no UTF-8 form and a longer form than needed spells another text (an overlong
    // '\\' or newline would pass a check on the bytes): both read as one U+FFFD.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    return c > 0x10FFFF || IsSurrogate(c) || c < kLeast[len] ? kReplacement : c;
}

// UTF-8 has no form for a surrogate: one is written as U+FFFD.
inline void AppendUtf8(std::string* out, char32_t c) {
    if (IsSurrogate(c) || c > 0x10FFFF) c = kReplacement;
    if (c < 0x80) {
        *out += static_cast<char>(c);
    } else if (c < 0x800) {
        *out += static_cast<char>(0xC0 | (c >> 6));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out += static_cast<char>(0xE0 | (c >> 12));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (c >> 18));
        *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

inline void AppendUtf16(std::u16string* out, char32_t c) {
    if (c >= 0x10000 && c <= 0x10FFFF) {
        c -= 0x10000;
        *out += static_cast<char16_t>(0xD800 + (c >> 10));
        *out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        *out += static_cast<char16_t>(c > 0x10FFFF ? kReplacement : c);
    }
}

inline std::string Utf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) AppendUtf8(&out, NextFromUtf16(s, &i));
    return out;
}

inline std::u16string Utf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) AppendUtf16(&out, NextFromUtf8(s, &i));
    return out;
}

}  // namespace plat::utf
