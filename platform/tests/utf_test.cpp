// The stand-ins' one UTF-16 / UTF-8 codec.
#include "platform/utf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using plat::utf::Utf16;
using plat::utf::Utf8;

TEST(Utf, WellFormedTextRoundTrips) {
    struct Case {
        std::u16string utf16;
        std::string utf8;
    };
    const Case kCases[] = {
        {u"", ""},
        {u"Kestrun", "Kestrun"},
        {u"\u00E9", "\xC3\xA9"},
        {u"\u4E2D\u6587", "\xE4\xB8\xAD\xE6\x96\x87"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"a\U0010FFFFz", "a\xF4\x8F\xBF\xBFz"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(c.utf8, Utf8(c.utf16)) << c.utf8;
        EXPECT_EQ(c.utf16, Utf16(c.utf8)) << c.utf8;
    }
}

TEST(Utf, ALoneSurrogateBecomesTheReplacementInUtf8) {
    const std::u16string high = {u'a', char16_t(0xD83D), u'b'};
    const std::u16string low = {char16_t(0xDE00)};
    const std::u16string reversed = {char16_t(0xDE00), char16_t(0xD83D)};
    EXPECT_EQ(
        "a\xEF\xBF\xBD"
        "b",
        Utf8(high));
    EXPECT_EQ("\xEF\xBF\xBD", Utf8(low));
    EXPECT_EQ("\xEF\xBF\xBD\xEF\xBF\xBD", Utf8(reversed));
}

TEST(Utf, MalformedUtf8GivesOneReplacementPerBadStepAndResumes) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case kCases[] = {
        {"\x80z", u"\uFFFDz"},                              // a continuation byte alone
        {"\xFFz", u"\uFFFDz"},                              // no sequence starts so
        {"a\xE4\xB8", u"a\uFFFD\uFFFD"},                    // cut at the end: each byte on its own
        {"\xE4z\xB8\xAD", u"\uFFFDz\uFFFD\uFFFD"},          // broken after one byte
        {"\xF7\xBF\xBF\xBFz", u"\uFFFDz"},                  // past U+10FFFF
        {"\xED\xA6\xA6z", u"\uFFFDz"},                      // a surrogate, which UTF-16 would take as half a pair
        {"\xC1\x9C\xC0\x8A", u"\uFFFD\uFFFD"},              // overlong '\\' and newline
        {"\xE0\x80\xAF\xF0\x80\x80\xAF", u"\uFFFD\uFFFD"},  // overlong '/', in three and four bytes
    };
    for (const auto& c : kCases) EXPECT_EQ(c.utf16, Utf16(c.utf8)) << testing::PrintToString(c.utf8);
}

TEST(Utf, CodePointsOfUtf16KeepALoneSurrogateForTheCaller) {
    const std::u16string s = {u'x', char16_t(0xD83D), char16_t(0xDE00), char16_t(0xDC00)};
    std::u32string points;
    for (std::size_t i = 0; i < s.size();) points += plat::utf::NextFromUtf16(s, &i);
    EXPECT_EQ((std::u32string{U'x', U'\U0001F600', char32_t(0xDC00)}), points);
}

}  // namespace
