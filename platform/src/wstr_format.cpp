// printf-style formatting over UTF-16 with the original OS's conventions: %s is a wide string, %S
// and %hs narrow ones (UTF-8 here), 'l' is a 32-bit size as the original's long is, 'll' and 'I64'
// 64-bit. %n is refused: it would let a format write into memory.
#include "wstr_format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/unit.h"
#include "platform/win_file.h"

namespace plat {
namespace {

// Keeps at most `limit` units but counts them all.
struct Out {
    std::u16string& s;
    // Compared with the size of `s`, so text already in the string counts towards it.
    std::size_t limit;
    std::size_t total = 0;
    void Put(char16_t c, std::size_t n = 1) {
        // The size test keeps `limit - s.size()` from wrapping below zero. With limit 5, size 3
        // and n 4, two units are appended and `total` still grows by 4.
        if (s.size() < limit) s.append(std::min(n, limit - s.size()), c);
        total += n;
    }
    void Put(std::u16string_view v) {
        if (s.size() < limit) s.append(v.substr(0, limit - s.size()));
        total += v.size();
    }
};

struct Conversion {
    bool left = false, zero = false, plus = false, space = false, alt = false;
    int width = 0;
    // -1 means none was given, which differs from 0: "%.0d" prints nothing for the value 0.
    int precision = -1;
    enum Size { kDefault, kShort, kChar, kLong, kLongLong } size = kDefault;
    bool narrow = false;  // 'h' on c/s
    bool wide = false;    // 'l' or 'w' on c/s
};

void Padded(Out& out, const Conversion& sp, std::u16string_view body) {
    std::size_t pad = sp.width > 0 && static_cast<std::size_t>(sp.width) > body.size() ? sp.width - body.size() : 0;
    if (!sp.left) out.Put(u' ', pad);
    out.Put(body);
    if (sp.left) out.Put(u' ', pad);
}

// Takes the magnitude and sign apart, so the most negative value needs no special case. For "%06d"
// and -42 the digits are collected as "24", reversed to "42", and three zeros go in before the "-"
// is prefixed: "-00042".
void Integer(Out& out, const Conversion& sp, std::uint64_t magnitude, bool negative, int base, bool upper,
             bool isSigned) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // The longest case is a 64-bit value in octal, which takes 22 digits.
    char16_t buf[24];
    int n = 0;
    for (std::uint64_t v = magnitude; v; v /= static_cast<unsigned>(base))
        buf[n++] = static_cast<char16_t>(digits[v % base]);
    // With an explicit precision, zero gets no digit here; the padding loop below supplies as many
    // zeros as the precision asks for.
    if (sp.precision < 0 && magnitude == 0) buf[n++] = u'0';
    std::u16string num;
    for (int i = n; i < sp.precision; ++i) num += u'0';
    for (int i = n - 1; i >= 0; --i) num += buf[i];
    std::u16string prefix;
    if (negative)
        prefix = u"-";
    else if (isSigned && sp.plus)
        prefix = u"+";
    else if (isSigned && sp.space)
        prefix = u" ";
    if (sp.alt && magnitude != 0 && base == 16) prefix += upper ? u"0X" : u"0x";
    // Adds a zero only where none leads already: "%#o" prints 8 as "010" but 0 as plain "0".
    if (sp.alt && base == 8 && (num.empty() || num[0] != u'0')) prefix += u"0";
    // The '0' flag yields to '-' and to a precision. The zeros are added to `num`, so they land
    // between the sign or "0x" and the digits.
    if (sp.zero && !sp.left && sp.precision < 0) {
        std::size_t len = prefix.size() + num.size();
        if (sp.width > 0 && static_cast<std::size_t>(sp.width) > len) num.insert(0, sp.width - len, u'0');
    }
    Padded(out, sp, prefix + num);
}

void Text(Out& out, const Conversion& sp, std::u16string_view text) {
    // For text the precision is a maximum length. It also cuts the "(null)" placeholder: "%.3s"
    // prints "(nu".
    if (sp.precision >= 0 && static_cast<std::size_t>(sp.precision) < text.size()) text = text.substr(0, sp.precision);
    Padded(out, sp, text);
}

// Tests the precision before reading the next unit, so an array without a terminator can be
// printed when a precision covers its length.
std::u16string_view WideArg(const char16_t* s, int precision) {
    if (!s) return u"(null)";
    std::size_t n = 0;
    while ((precision < 0 || n < static_cast<std::size_t>(precision)) && s[n]) ++n;
    return {s, n};
}

std::u16string NarrowArg(const char* s, int precision) {
    if (!s) return u"(null)";
    // Here the precision limits the bytes read, before conversion; Text then applies it again to
    // the UTF-16 units.
    std::size_t n = precision < 0 ? std::strlen(s) : strnlen(s, static_cast<std::size_t>(precision));
    return ToUtf16(std::string_view(s, n));
}

// A floating conversion through the C library, for completeness: the programs print none.
void Floating(Out& out, const Conversion& sp, char conv, double v) {
    // Rebuilds the conversion for snprintf: at most '%', five flags, "*.*", the letter and the
    // terminator, 11 characters. Width and precision travel as arguments.
    char fmt[32];
    char* p = fmt;
    *p++ = '%';
    if (sp.left) *p++ = '-';
    if (sp.zero) *p++ = '0';
    if (sp.plus) *p++ = '+';
    if (sp.space) *p++ = ' ';
    if (sp.alt) *p++ = '#';
    *p++ = '*';
    *p++ = '.';
    *p++ = '*';
    *p++ = conv;
    *p = 0;
    char buf[512];
    int n = std::snprintf(buf, sizeof buf, fmt, std::min(sp.width, 500),
                          sp.precision < 0 ? 6 : std::min(sp.precision, 300), v);
    if (n < 0) return;
    // snprintf returns the length it wanted, which can exceed the buffer: 1e308 with "%.300f"
    // needs 610 characters. The loop therefore stops at the 511 that were stored.
    for (int i = 0; i < n && i < static_cast<int>(sizeof buf) - 1; ++i) out.Put(static_cast<char16_t>(buf[i]));
}

// Moves `f` past the digits and returns 0 when there are none, so "%.d" means precision 0.
// Clamping at each step keeps `v * 10` from overflowing.
int ReadNumber(const char16_t*& f) {
    long v = 0;
    while (*f >= u'0' && *f <= u'9') {
        v = std::min(v * 10 + (*f - u'0'), 1L << 20);  // a larger width is a broken format, not output
        ++f;
    }
    return static_cast<int>(v);
}

}  // namespace

// Appends to `s` until it holds `limit` units, but returns the length of the whole result, so
// callers can tell that it was cut.
std::size_t FormatWide(std::u16string& s, std::size_t limit, const char16_t* f, std::va_list args) {
    Out out{s, limit};
    if (!f) return 0;
    std::va_list ap;
    // Reads from a copy, which leaves the caller's `args` where it was.
    va_copy(ap, args);
    while (*f) {
        if (*f != u'%') {
            out.Put(*f++);
            continue;
        }
        ++f;
        Conversion sp;
        for (;; ++f) {
            if (*f == u'-')
                sp.left = true;
            else if (*f == u'0')
                sp.zero = true;
            else if (*f == u'+')
                sp.plus = true;
            else if (*f == u' ')
                sp.space = true;
            else if (*f == u'#')
                sp.alt = true;
            else
                break;
        }
        if (*f == u'*') {
            ++f;
            int w = va_arg(ap, int);
            // A negative '*' width means left-aligned with the positive width. INT32_MIN has no
            // positive counterpart, so it becomes INT32_MAX before the cap.
            if (w < 0) {
                sp.left = true;
                w = w == INT32_MIN ? INT32_MAX : -w;
            }
            sp.width = std::min(w, 1 << 20);
        } else {
            sp.width = ReadNumber(f);
        }
        if (*f == u'.') {
            ++f;
            if (*f == u'*') {
                ++f;
                int p = va_arg(ap, int);
                sp.precision = p < 0 ? -1 : std::min(p, 1 << 20);
            } else {
                sp.precision = ReadNumber(f);
            }
        }
        // Longer prefixes are tested before shorter ones, or "ll" would be taken as "l" with a
        // stray 'l' as the conversion.
        if (f[0] == u'I' && f[1] == u'6' && f[2] == u'4') {
            sp.size = Conversion::kLongLong;
            f += 3;
        } else if (f[0] == u'I' && f[1] == u'3' && f[2] == u'2') {
            sp.size = Conversion::kLong;
            f += 3;
        } else if (f[0] == u'l' && f[1] == u'l') {
            sp.size = Conversion::kLongLong;
            f += 2;
        } else if (f[0] == u'h' && f[1] == u'h') {
            sp.size = Conversion::kChar;
            sp.narrow = true;
            f += 2;
        } else if (*f == u'l' || *f == u'w') {
            sp.size = Conversion::kLong;
            // The same letter sets both fields: integers look at `size`, characters and strings at
            // `wide`.
            sp.wide = true;
            ++f;
        } else if (*f == u'h') {
            sp.size = Conversion::kShort;
            sp.narrow = true;
            ++f;
        }
        const char16_t conv = *f;
        // A format that ends inside a conversion, such as "50%", prints nothing for that part.
        if (!conv) break;
        ++f;
        switch (conv) {
            case u'd':
            case u'i': {
                // Variadic calls promote short and char to int, so those are read as int and then
                // narrowed: "%hd" turns 70000 into 4464.
                std::int64_t v;
                if (sp.size == Conversion::kLongLong)
                    v = va_arg(ap, long long);
                else if (sp.size == Conversion::kShort)
                    v = static_cast<short>(va_arg(ap, int));
                else if (sp.size == Conversion::kChar)
                    v = static_cast<signed char>(va_arg(ap, int));
                else
                    v = va_arg(ap, int);
                // Negating in unsigned arithmetic is defined for INT64_MIN too and gives 2^63.
                std::uint64_t mag = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
                Integer(out, sp, mag, v < 0, 10, false, true);
                break;
            }
            case u'u':
            case u'x':
            case u'X':
            case u'o': {
                std::uint64_t v;
                if (sp.size == Conversion::kLongLong)
                    v = va_arg(ap, unsigned long long);
                else if (sp.size == Conversion::kShort)
                    v = static_cast<unsigned short>(va_arg(ap, unsigned));
                else if (sp.size == Conversion::kChar)
                    v = static_cast<unsigned char>(va_arg(ap, unsigned));
                else
                    v = va_arg(ap, unsigned);
                int base = conv == u'u' ? 10 : conv == u'o' ? 8 : 16;
                Integer(out, sp, v, false, base, conv == u'X', false);
                break;
            }
            case u'p': {
                auto v = reinterpret_cast<std::uintptr_t>(va_arg(ap, void*));
                Conversion ps = sp;
                // The precision forces every digit: 16 with 8-byte pointers, zero-filled and in
                // upper case. Dropping '#' leaves out the "0X" prefix.
                ps.precision = static_cast<int>(2 * sizeof(void*));
                ps.alt = false;
                Integer(out, ps, v, false, 16, true, false);
                break;
            }
            case u'c':
            case u'C': {
                int v = va_arg(ap, int);
                // %c is wide unless 'h' is given, and %C is narrow unless 'l' or 'w' is. The
                // string case below follows the same rule.
                bool narrow = conv == u'c' ? sp.narrow : !sp.wide;
                // Going through unsigned char stops sign extension: a char of -23 becomes 0x00E9,
                // not 0xFFE9.
                char16_t c = narrow ? static_cast<char16_t>(static_cast<unsigned char>(v)) : static_cast<char16_t>(v);
                Text(out, sp, std::u16string_view(&c, 1));
                break;
            }
            case u's':
            case u'S': {
                bool narrow = conv == u's' ? sp.narrow : !sp.wide;
                if (narrow) {
                    Text(out, sp, NarrowArg(va_arg(ap, const char*), sp.precision));
                } else {
                    Text(out, sp, WideArg(va_arg(ap, const char16_t*), sp.precision));
                }
                break;
            }
            case u'e':
            case u'E':
            case u'f':
            case u'F':
            case u'g':
            case u'G': Floating(out, sp, static_cast<char>(conv), va_arg(ap, double)); break;
            // The argument is still consumed, so the conversions after it read the right ones.
            case u'n': (void)va_arg(ap, void*); break;
            default:
                out.Put(conv);  // "%%" and unknown conversions print the character itself
                break;
        }
    }
    va_end(ap);
    return out.total;
}

}  // namespace plat

using namespace plat;

// Always terminated when count > 0; returns the length, or -1 when the result was cut.
int wvsnprintfW(LPWSTR buffer, std::size_t count, LPCWSTR format, std::va_list args) {
    if (!buffer || count == 0) return -1;
    std::u16string s;
    // One unit is held back for the terminator. With count 5, "abcd" returns 4, while "abcde"
    // stores "abcd" and returns -1.
    std::size_t total = FormatWide(s, count - 1, format, args);
    std::copy(s.begin(), s.end(), buffer);
    buffer[s.size()] = 0;
    return total < count ? static_cast<int>(total) : -1;
}

// Takes no buffer size, so the caller's buffer must have room for the result, up to 1024 units. A
// longer text is cut, and the length of the cut text is returned rather than an error.
int wsprintfW(LPWSTR buffer, LPCWSTR format, ...) {
    constexpr std::size_t kLimit = 1024;  // units with the terminator, as the original
    if (!buffer) return 0;
    std::va_list args;
    va_start(args, format);
    std::u16string s;
    FormatWide(s, kLimit - 1, format, args);
    va_end(args);
    std::copy(s.begin(), s.end(), buffer);
    buffer[s.size()] = 0;
    return static_cast<int>(s.size());
}

int _snwprintf(LPWSTR buffer, std::size_t count, LPCWSTR format, ...) {
    std::va_list args;
    va_start(args, format);
    std::u16string s;
    // The limit is the full `count`, so a text that fills the buffer exactly gets no terminator.
    // With count 4, "abc" returns 3 and is terminated, "abcd" returns 4 without one, and "abcde"
    // stores "abcd" and returns -1.
    std::size_t total = FormatWide(s, count, format, args);
    va_end(args);
    // Without a buffer, only an empty result counts as success.
    if (!buffer) return total == 0 ? 0 : -1;
    std::copy(s.begin(), s.end(), buffer);
    if (total < count) buffer[total] = 0;
    if (total > count) return -1;
    return static_cast<int>(total);
}
