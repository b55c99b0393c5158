// The wide-string formatter and the string helpers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "platform/unit.h"
#include "platform/win.h"

namespace {

// Holds the wide formatters and string helpers to exact results, mostly through tables of input
// and expected output. F formats into a 256-unit buffer and turns a negative result into a marker
// text, so an overflow shows up as an ordinary mismatch. The formatters differ at the buffer's
// end: _snwprintf may leave out the terminator, while wsprintfW and wvsnprintfW keep room for it.
// Buffers filled with '#' show where writing stopped.
template <class... A>
std::u16string F(const char16_t* format, A... args) {
    WCHAR buf[256];
    int n = _snwprintf(buf, 256, format, args...);
    // Takes the length from the result, since a text of exactly 256 units would have no
    // terminator.
    return n < 0 ? u"<overflow>" : std::u16string(buf, static_cast<std::size_t>(n));
}

TEST(WideFormatTest, Conversions) {
    // Typed null pointers, so that F passes them on as string arguments; they print as "(null)",
    // which a precision of 3 cuts to "(nu".
    const char* nullNarrow = nullptr;
    const char16_t* nullWide = nullptr;
    char pointer[32];
    // Builds the expected %p text: upper-case hex padded with zeros to two digits per pointer
    // byte, 16 digits for an 8-byte pointer.
    std::snprintf(pointer, sizeof pointer, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&pointer)));
    // Some rows need a reason. With %hd only the low 16 bits count, so 70000 gives 70000 - 65536 =
    // 4464. A negative width taken from an argument means left alignment, and '-' overrides '0' in
    // %-08d. Zero with precision 0 prints nothing. An unknown conversion such as %q prints just
    // its letter, and a lone % at the end vanishes.
    const struct {
        std::u16string got;
        std::u16string want;
    } kCases[] = {
        {F(u"%d|%i|%u", -42, 7, -1), u"-42|7|4294967295"},
        {F(u"%5d|%-5d|%05d|%+d|% d", 42, 42, -42, 42, 42), u"   42|42   |-0042|+42| 42"},
        {F(u"%.3d|%8.3d|%-08d|%.0d", 7, -7, 7, 0), u"007|    -007|7       |"},
        {F(u"%*d|%-*d|%.*d", 4, 1, 4, 2, 3, 3), u"   1|2   |003"},
        {F(u"%*d", -4, 1), u"1   "},
        {F(u"%x|%X|%#x|%08X|%o", 255, 255, 255, 0xBEEF, 8), u"ff|FF|0xff|0000BEEF|10"},
        {F(u"%02d : %02d", 9, 5), u"09 : 05"},
        {F(u"%ld|%lu|%hd|%hu", 123456, 4000000000u, 70000, 70000), u"123456|4000000000|4464|4464"},
        {F(u"%I64d|%lld|%I64x", -1234567890123LL, 9000000000LL, 0x123456789ALL),
         u"-1234567890123|9000000000|123456789a"},
        {F(u"%s|%ls|%S|%hs", u"wide", u"long", "narrow", "half"), u"wide|long|narrow|half"},
        {F(u"[%8s][%-8s][%.2s][%8.3s]", u"abc", u"abc", u"abc", u"abcdef"), u"[     abc][abc     ][ab][     abc]"},
        {F(u"%s|%S|%.3s", nullWide, nullNarrow, nullWide), u"(null)|(null)|(nu"},
        {F(u"%.*s|%.*S", 2, u"wide", 3, "narrow"), u"wi|nar"},
        {F(u"%S", "gr\xC3\xBC\xC3\x9F"), u"gr\u00FC\u00DF"},
        {F(u"%c%c%hc%C|%3c", u'A', 0x416, 'n', 'N', u'z'), u"A\u0416nN|  z"},
        {F(u"100%%|%q|%"), u"100%|q|"},
        {F(u"%p", static_cast<void*>(&pointer)), plat::ToUtf16(pointer)},
        {F(u"%d %s", INT_MIN, u"end"), u"-2147483648 end"},
    };
    for (const auto& c : kCases) EXPECT_EQ(c.want, c.got) << plat::ToUtf8(c.want);
}

TEST(WideFormatTest, SnwprintfOverflowWritesCountUnitsAndNoTerminator) {
    // A count of 5 fits "hello" but not its terminator and still returns 5. At 3 the text is cut
    // and the result is -1.
    const struct {
        std::size_t count;
        int result;
        std::u16string stored;  // the units written, terminator included when one is
    } kCases[] = {
        {20, 5, std::u16string(u"hello\0", 6)},
        {6, 5, std::u16string(u"hello\0", 6)},
        {5, 5, u"hello"},
        {3, -1, u"hel"},
        {0, -1, u""},
    };
    for (const auto& c : kCases) {
        WCHAR buf[24];
        std::fill(std::begin(buf), std::end(buf), u'#');
        EXPECT_EQ(c.result, _snwprintf(buf, c.count, u"%s", u"hello")) << c.count;
        // Compares by length because the buffer may hold no terminator.
        EXPECT_EQ(c.stored, std::u16string(buf, c.stored.size())) << c.count;
        EXPECT_EQ(u'#', buf[c.stored.size()]) << c.count;  // nothing written past that
    }
}

TEST(WideFormatTest, WsprintfStopsAt1024UnitsWithTheTerminator) {
    // Longer than both the 1024-unit limit and the 1100-unit buffer, so only the limit keeps the
    // write inside.
    std::u16string big(2000, u'x');
    std::u16string buf(1100, u'#');
    EXPECT_EQ(1023, wsprintfW(buf.data(), u"%s", big.c_str()));
    EXPECT_EQ(std::u16string(1023, u'x'), buf.substr(0, 1023));
    EXPECT_EQ(u'\0', buf[1023]);
    EXPECT_EQ(u'#', buf[1024]);
    // Reuses the buffer: the new terminator at index 12 hides the rest of the old text.
    EXPECT_EQ(12, wsprintfW(buf.data(), u"Track %d/%d", 12, 345));
    EXPECT_EQ(u"Track 12/345", std::u16string(buf.c_str()));
}

// wvsnprintfW takes a va_list, which only a variadic function like this one can build from plain
// arguments.
int VFormat(WCHAR* buf, std::size_t count, const WCHAR* format, ...) {
    std::va_list args;
    va_start(args, format);
    int n = wvsnprintfW(buf, count, format, args);
    va_end(args);
    return n;
}

TEST(WideFormatTest, VsnprintfAlwaysTerminates) {
    WCHAR buf[8];
    std::fill(std::begin(buf), std::end(buf), u'#');
    // Count 4 keeps three digits and the terminator, but the result is -1 because the number was
    // cut. The value 123 below fills the same space exactly and returns 3.
    EXPECT_EQ(-1, VFormat(buf, 4, u"%d", 123456));
    EXPECT_EQ(std::u16string(u"123"), buf);
    EXPECT_EQ(u'#', buf[4]);
    EXPECT_EQ(3, VFormat(buf, 4, u"%d", 123));
    EXPECT_EQ(std::u16string(u"123"), buf);
    EXPECT_EQ(-1, VFormat(buf, 0, u"%d", 1));
}

TEST(WideStringTest, Helpers) {
    WCHAR pad[6];
    std::fill(std::begin(pad), std::end(pad), u'#');
    // Fills up to the count with zeros, so units 2 to 4 become zero and the sixth stays '#'.
    wcsncpy(pad, u"ab", 5);
    EXPECT_EQ(std::u16string(u"ab\0\0\0#", 6), std::u16string(pad, 6));
    WCHAR cat[16] = u"Storage";
    EXPECT_EQ(std::u16string(u"Storage Card"), wcscat(cat, u" Card"));
    EXPECT_EQ(12u, wcslen(cat));
    EXPECT_EQ(0, _wcsicmp(u"KAVROWIN", u"kavrowin"));
    EXPECT_EQ(0, _wcsicmp(u"\u0416\u00C4", u"\u0436\u00E4"));  // Cyrillic and Latin-1 letters too
    EXPECT_LT(_wcsicmp(u"abc", u"ABD"), 0);
    // Only ten units are compared, which leaves out the trailing x.
    EXPECT_EQ(0, _wcsnicmp(u"Type=IMAGEx", u"type=image", 10));
    EXPECT_GT(wcscmp(u"b", u"a"), 0);
    EXPECT_EQ(0, wcsncmp(u"abc", u"abd", 2));
    EXPECT_EQ(cat + 7, wcschr(cat, u' '));
    // Searching for the terminator finds it at index 12, the length of "Storage Card".
    EXPECT_EQ(cat + 12, wcschr(cat, u'\0'));
    EXPECT_EQ(nullptr, wcschr(cat, u'z'));
    EXPECT_EQ(cat + 10, wcsrchr(cat, u'r'));
    EXPECT_EQ(cat + 8, wcsstr(cat, u"Card"));
    EXPECT_EQ(nullptr, wcsstr(cat, u"card"));
    EXPECT_EQ(u'\u0416', towupper16(u'\u0436'));
    EXPECT_EQ(u'a', towlower16(u'A'));
    EXPECT_EQ(u'1', towupper16(u'1'));
}

TEST(WideStringTest, NumbersParseInThe32BitRange) {
    // Results are clamped to 32 bits even where long is wider, and the digits beyond the range are
    // still consumed. As unsigned, -17 wraps to 4294967296 - 17 = 4294967279. Base 0 reads the
    // prefix, so 017 is octal 15. A bare "0x" yields the 0 alone and stops before the x.
    const struct {
        const char16_t* text;
        int base;
        long value;
        unsigned long uvalue;
        std::size_t used;
    } kCases[] = {
        {u"  42abc", 10, 42, 42, 4},
        {u"-17", 10, -17, 4294967279ul, 3},
        {u"7e8000000000", 16, INT32_MAX, 0xFFFFFFFFul, 12},
        {u"0x1F", 0, 31, 31, 4},
        {u"ff", 16, 255, 255, 2},
        {u"017", 0, 15, 15, 3},
        {u"99999999999", 10, INT32_MAX, 0xFFFFFFFFul, 11},
        {u"-99999999999", 10, INT32_MIN, 0xFFFFFFFFul, 12},
        {u"x", 10, 0, 0, 0},
        {u"0x", 16, 0, 0, 1},
    };
    for (const auto& c : kCases) {
        WCHAR* end = nullptr;
        EXPECT_EQ(c.value, wcstol(c.text, &end, c.base)) << plat::ToUtf8(c.text);
        // The end pointer counts leading blanks and the sign as used, but stays at the start when
        // no digit was found.
        EXPECT_EQ(c.used, static_cast<std::size_t>(end - c.text)) << plat::ToUtf8(c.text);
        EXPECT_EQ(c.uvalue, wcstoul(c.text, nullptr, c.base)) << plat::ToUtf8(c.text);
    }
    EXPECT_EQ(-5, _wtoi(u"-5 dB"));
}

}  // namespace
