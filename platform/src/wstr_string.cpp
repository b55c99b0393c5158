// The wide-string helpers of the C library the programs use, over char16_t (the host's wchar_t is
// 32-bit). Numbers parse into the original's 32-bit long range.
#include <climits>
#include <cstdint>

#include "platform/win_file.h"

namespace {

// Upper and lower case of the Latin-1, Greek and Cyrillic letters the skins' languages use.
char16_t Lower(char16_t c) {
    // 0xD7, the multiplication sign, sits among the capitals and must stay as it is.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 32);
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return static_cast<char16_t>(c + 32);
    if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);
    // These Cyrillic capitals sit 80 below their small letters: 0x401 becomes 0x451.
    if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);
    return c;
}

char16_t Upper(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 32);
    // 0x3C2, the final sigma, stays as it is because 0x3A2, 32 below it, is no letter.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 32);
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
    return c;
}

bool Space(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

int Digit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'z') return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
    // 99 exceeds the largest base, 36, so the digit loop in Parse stops at any other unit, the
    // terminator included.
    return 99;
}

// Parses sign, prefix and digits as strtoul does; `overflow` tells that the magnitude passed 2^32-1.
std::uint64_t Parse(const WCHAR* s, WCHAR** end, int base, bool& negative, bool& overflow) {
    negative = overflow = false;
    const WCHAR* p = s;
    // Set before the early returns, so a bad base or a text without digits leaves the end at the
    // start of the string.
    if (end) *end = const_cast<WCHAR*>(s);
    if (!s || base < 0 || base == 1 || base > 36) return 0;
    while (Space(*p)) ++p;
    if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
    // The prefix counts only when a hex digit follows: "0xg" reads as 0 and ends at the x.
    if ((base == 0 || base == 16) && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && Digit(p[2]) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = p[0] == u'0' ? 8 : 10;
    }
    std::uint64_t v = 0;
    const WCHAR* first = p;
    for (; Digit(*p) < base; ++p) {
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(Digit(*p));
        if (v > UINT32_MAX) {
            overflow = true;
            // Held at 2^32, the value cannot wrap 64 bits however many digits follow, and the loop
            // still moves past them all.
            v = UINT32_MAX + 1ULL;
        }
    }
    if (p == first) return 0;  // no digits: nothing consumed
    if (end) *end = const_cast<WCHAR*>(p);
    return v;
}

}  // namespace

std::size_t wcslen(const WCHAR* s) {
    std::size_t n = 0;
    while (s[n]) ++n;
    return n;
}

WCHAR* wcscpy(WCHAR* d, const WCHAR* s) {
    WCHAR* r = d;
    while ((*d++ = *s++)) {
    }
    return r;
}

WCHAR* wcsncpy(WCHAR* d, const WCHAR* s, std::size_t n) {
    std::size_t i = 0;
    // A source of n or more units leaves no terminator: "abc" with n = 3 fills d with just those
    // three.
    for (; i < n && s[i]; ++i) d[i] = s[i];
    for (; i < n; ++i) d[i] = 0;
    return d;
}

WCHAR* wcscat(WCHAR* d, const WCHAR* s) {
    wcscpy(d + wcslen(d), s);
    return d;
}

int wcscmp(const WCHAR* a, const WCHAR* b) { return wcsncmp(a, b, SIZE_MAX); }

int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        if (!a[i]) return 0;
    }
    return 0;
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) { return _wcsnicmp(a, b, SIZE_MAX); }

int _wcsnicmp(const WCHAR* a, const WCHAR* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        // Both sides fold to lower case before ordering, so 'A' counts as 0x61 and sorts after '_'
        // (0x5F).
        char16_t x = Lower(a[i]), y = Lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
        if (!x) return 0;
    }
    return 0;
}

const WCHAR* wcschr(const WCHAR* s, WCHAR c) {
    for (;; ++s) {
        // Tested before the terminator, so searching for 0 returns the end of the string.
        if (*s == c) return s;
        if (!*s) return nullptr;
    }
}

const WCHAR* wcsrchr(const WCHAR* s, WCHAR c) {
    const WCHAR* found = nullptr;
    for (;; ++s) {
        if (*s == c) found = s;
        if (!*s) return found;
    }
}

const WCHAR* wcsstr(const WCHAR* s, const WCHAR* sub) {
    if (!*sub) return s;
    for (; *s; ++s) {
        std::size_t i = 0;
        while (sub[i] && s[i] == sub[i]) ++i;
        // At the end of s the inner loop stops on the mismatch with sub's next unit, so it does
        // not read beyond the terminator.
        if (!sub[i]) return s;
    }
    return nullptr;
}

long wcstol(const WCHAR* s, WCHAR** end, int base) {
    bool neg, over;
    std::uint64_t v = Parse(s, end, base, neg, over);
    // A negative magnitude may reach 0x80000000, one more than a positive one. Parse holds
    // overflow at 2^32, above both limits, so `over` needs no check here.
    if (neg) return v > 0x80000000ULL ? INT32_MIN : -static_cast<long>(v);
    return v > INT32_MAX ? INT32_MAX : static_cast<long>(v);
}

unsigned long wcstoul(const WCHAR* s, WCHAR** end, int base) {
    bool neg, over;
    std::uint64_t v = Parse(s, end, base, neg, over);
    // Overflow wins over the sign: "-4294967296" gives UINT32_MAX, while "-1" wraps modulo 2^32 to
    // 0xFFFFFFFF below.
    if (over) return UINT32_MAX;
    auto r = static_cast<std::uint32_t>(v);
    return neg ? static_cast<std::uint32_t>(0u - r) : r;
}

int _wtoi(const WCHAR* s) { return static_cast<int>(wcstol(s, nullptr, 10)); }

WCHAR towupper16(WCHAR c) { return Upper(c); }
WCHAR towlower16(WCHAR c) { return Lower(c); }
