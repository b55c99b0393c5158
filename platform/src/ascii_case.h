// The one ASCII case fold of the platform: file, key, class and device names match without regard
// to the case of A-Z, as the original system's do. Other letters keep their case here (the string
// functions' wider fold, for Latin-1, Greek and Cyrillic, is their own).
#pragma once

#include <string>
#include <string_view>

namespace plat {

constexpr char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
constexpr char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

constexpr bool AsciiEqualNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

inline std::u16string AsciiUppercase(std::u16string_view s) {
    std::u16string out(s);
    for (auto& c : out) c = AsciiUpper(c);
    return out;
}

inline std::u16string AsciiLowercase(std::u16string_view s) {
    std::u16string out(s);
    for (auto& c : out) c = AsciiLower(c);
    return out;
}

}  // namespace plat
