// Text textures at the reference font sizes, their placement, and code-page conversion.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "internal.h"
#include "lvx_unit.h"

namespace {

struct Ink {
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    bool any() const { return minX <= maxX; }
};

Ink InkOf(const std::vector<WORD>& buf, WORD background) {
    Ink k;
    for (int y = 0; y < lvx::kHeight; ++y)
        for (int x = 0; x < lvx::kWidth; ++x)
            if (buf[static_cast<std::size_t>(y) * lvx::kWidth + x] != background) {
                k.minX = std::min(k.minX, x), k.maxX = std::max(k.maxX, x);
                k.minY = std::min(k.minY, y), k.maxY = std::max(k.maxY, y);
            }
    return k;
}

HFONT Font(int height, int width, int weight = FW_NORMAL, const char16_t* face = u"Tahoma") {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    lf.lfPitchAndFamily = FF_SWISS;
    std::u16string_view f(face);
    std::copy(f.begin(), f.end(), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

// The programs' font for a layout FontSize: the cell height is FontSize * 1.4 truncated, the width
// FontSize * 0.38 truncated, in double precision.
TEST(TextTest, ReferenceSizesGiveTheirCells) {
    struct Case {
        int fontSize, height, width;
    };
    static const Case kCases[] = {{10, 14, 3}, {20, 28, 7}, {25, 35, 9}, {30, 42, 11}, {45, 62, 17}, {50, 70, 19}};
    for (const Case& c : kCases) {
        const int h = static_cast<int>(c.fontSize * 1.4);
        const int w = static_cast<int>(c.fontSize * 0.38);
        ASSERT_EQ(c.height, h) << c.fontSize;
        ASSERT_EQ(c.width, w) << c.fontSize;
        HFONT f = Font(h, w, FW_BOLD);
        lvx::Coverage cov;
        ASSERT_TRUE(lvx::RenderText(u"Hg", f, h, cov));
        EXPECT_EQ(c.height, cov.height) << c.fontSize;  // a 45 makes a 62-pixel cell
        EXPECT_GT(cov.width, 0);
        // Ink reaches from near the top (H) to near the bottom (the tail of g) and stays inside.
        int top = cov.height, bottom = -1;
        for (int y = 0; y < cov.height; ++y)
            for (int x = 0; x < cov.width; ++x)
                if (cov.alpha[static_cast<std::size_t>(y) * cov.width + x] > 64) top = std::min(top, y), bottom = y;
        EXPECT_LT(top, c.height / 3) << c.fontSize;
        EXPECT_GT(bottom, c.height * 2 / 3) << c.fontSize;
        EXPECT_TRUE(DeleteObject(f));
    }
}

TEST(TextTest, NarrowerWidthMakesNarrowerText) {
    HFONT wide = Font(42, 0), narrow = Font(42, 11);
    lvx::Coverage a, b;
    ASSERT_TRUE(lvx::RenderText(u"Radio", wide, 42, a));
    ASSERT_TRUE(lvx::RenderText(u"Radio", narrow, 42, b));
    EXPECT_LT(b.width, a.width);
    DeleteObject(wide);
    DeleteObject(narrow);
    EXPECT_FALSE(DeleteObject(wide));  // gone already
}

TEST(TextTest, ChineseFallsBackToACapableFace) {
    HFONT f = Font(28, 0);
    lvx::Coverage cov;
    ASSERT_TRUE(lvx::RenderText(u"\u6536\u97f3\u673a", f, 28, cov));  // three CJK characters
    int inked = 0;
    for (std::uint8_t a : cov.alpha) inked += a > 128;
    EXPECT_GT(inked, 60);
    EXPECT_GT(cov.width, 3 * 20);
    DeleteObject(f);
}

TEST(TextTest, AlignedInTheRectangleAndClipped) {
    HFONT f = Font(28, 0);
    ASSERT_TRUE(DD_CreateTexture(u"AB", f, 28, 0xFFFFFF, 3));
    DeleteObject(f);  // the texture outlives its font
    std::vector<WORD> buf(lvx::kPixels, 0);
    const RECT r{100, 100, 500, 160};
    Ink ink[3];
    for (int align = 0; align < 3; ++align) {
        std::fill(buf.begin(), buf.end(), 0);
        ASSERT_TRUE(DD_DrawTexture(buf.data(), &r, align, 3));
        ink[align] = InkOf(buf, 0);
        ASSERT_TRUE(ink[align].any());
        EXPECT_GE(ink[align].minX, r.left);
        EXPECT_LT(ink[align].maxX, r.right);
        EXPECT_GE(ink[align].minY, r.top);
        EXPECT_LT(ink[align].maxY, r.bottom);
    }
    EXPECT_LT(ink[0].minX, 110);
    EXPECT_NEAR((ink[1].minX + ink[1].maxX) / 2, 300, 6);
    EXPECT_GT(ink[2].maxX, 490);
    // A rectangle hanging off the screen and narrower than the text clips both ways.
    std::fill(buf.begin(), buf.end(), 0);
    const RECT off{790, 470, 795, 520};
    ASSERT_TRUE(DD_DrawTexture(buf.data(), &off, 0, 3));
    const Ink k = InkOf(buf, 0);
    if (k.any()) {
        EXPECT_GE(k.minX, 790);
        EXPECT_LT(k.maxX, 795);
    }
    DD_ReleaseTexture(3);
    EXPECT_FALSE(DD_DrawTexture(buf.data(), &r, 0, 3));
    EXPECT_FALSE(DD_CreateTexture(u"x", nullptr, 20, 0, LUMAVEX_TEXTURE_SLOTS));
}

TEST(TextTest, BackgroundColourTakesTheEdges) {
    HFONT f = Font(35, 0);
    DD_SetTextureBgColor(0x4208);
    ASSERT_TRUE(DD_CreateTexture(u"O", f, 35, 0xFFFFFF, 0));
    DD_SetTextureBgColor(LUMAVEX_NO_BG_COLOUR);
    DeleteObject(f);
    std::vector<WORD> buf(lvx::kPixels, 0xF800);
    const RECT r{0, 0, 100, 50};
    ASSERT_TRUE(DD_DrawTexture(buf.data(), &r, 0, 0));
    // Partly covered pixels mix white with the grey, never with the red below.
    bool sawMix = false;
    for (WORD p : buf) {
        if (p == 0xF800 || p == 0xFFFF) continue;
        sawMix = true;
        const int red = p >> 11, green = (p >> 5) & 63;
        EXPECT_NEAR(red * 2, green, 3) << std::hex << p;
    }
    EXPECT_TRUE(sawMix);
    DD_ReleaseAllTexture();
}

TEST(CodePageTest, KnownStrings) {
    struct Case {
        UINT cp;
        const char* bytes;
        const char16_t* text;
    };
    static const Case kCases[] = {
        {936, "\xD6\xD0\xCE\xC4", u"\u4e2d\u6587"},
        {950, "\xA4\xA4\xA4\xE5", u"\u4e2d\u6587"},
        {1251, "\xCF\xF0\xE8\xE2\xE5\xF2", u"\u041f\u0440\u0438\u0432\u0435\u0442"},
        {1252, "Caf\xE9", u"Caf\u00e9"},
        {65001, "\xE4\xB8\xAD", u"\u4e2d"},
        // Code pages with combining marks hold each letter back until the next one comes.
        {1255, "\xF9\xEC\xE5\xED", u"\u05e9\u05dc\u05d5\u05dd"},
        {1258, "Vi\xEAt abc", u"Vi\u00eat abc"},
    };
    for (const Case& c : kCases) {
        ASSERT_NE(0u, CodePageSetting(c.cp)) << c.cp;
        WCHAR wide[32];
        const int n = MByteToWChar(c.bytes, wide, 0);
        EXPECT_EQ(std::u16string(c.text), std::u16string(wide, static_cast<std::size_t>(n))) << c.cp;
        EXPECT_EQ(0, wide[n]);
        char narrow[32];
        const int m = WCharToMByte(c.text, narrow, sizeof narrow);
        EXPECT_EQ(std::string(c.bytes), std::string(narrow, static_cast<std::size_t>(m))) << c.cp;
    }
    EXPECT_EQ(0u, CodePageSetting(4242));  // unknown: refused, the old one kept
    EXPECT_EQ(1258u, CodePageSetting(1252));
}

TEST(CodePageTest, CountsLimitBothSides) {
    CodePageSetting(936);
    WCHAR wide[8];
    std::fill(std::begin(wide), std::end(wide), u'#');
    // Six bytes, three characters; a count of 4 takes two whole characters.
    EXPECT_EQ(2, MByteToWChar("\xD6\xD0\xCE\xC4\xD6\xD0", wide, 4));
    EXPECT_EQ(0, wide[2]);
    EXPECT_EQ(u'#', wide[3]);
    char narrow[4];
    std::memset(narrow, '#', sizeof narrow);
    // Room for one two-byte character and the zero: the second character is left out whole.
    EXPECT_EQ(2, WCharToMByte(u"\u4e2d\u6587", narrow, 4));
    EXPECT_EQ(0, narrow[2]);
    EXPECT_EQ(0, WCharToMByte(u"\u4e2d", narrow, 2));
    EXPECT_EQ(0, narrow[0]);
    CodePageSetting(1252);
}

}  // namespace
