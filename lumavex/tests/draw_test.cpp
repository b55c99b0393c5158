// Drawing images of an attached pack: clipping at every edge, the modes, turning, fills, pixels.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "internal.h"
#include "lvx_unit.h"
#include "test_pack.h"

namespace {

// Fills the buffer before drawing, so a pixel that still holds it counts as untouched.
constexpr std::uint16_t kSentinel = 0x1234;

// Each test gets a new pack attached as area 0 and a screen full of the sentinel. TearDown
// detaches the area while mem_ still exists, since the fixture's members are destroyed only after
// it.
class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        pic_ = lvxtest::Picture(10, 8);
        std::vector<skinpack::Item> items;
        items.push_back(skinpack::MakeItem(u"pic", pic_));
        // Alpha 128 of 255 is about half covered.
        items.push_back(skinpack::MakeItem(u"half", lvxtest::Picture(4, 4, 128)));
        skinpack::Rgba keyed = lvxtest::Picture(4, 1);
        // FF 00 FF packs to 0xF81F in RGB565.
        keyed.px[0] = 0xFF, keyed.px[1] = 0x00, keyed.px[2] = 0xFF;  // pixel 0 in the key colour
        items.push_back(skinpack::MakeItem(u"keyed", keyed));
        skinpack::Rgba bar(lvxtest::Picture(6, 2));
        items.push_back(skinpack::MakeItem(u"bar", bar));
        mem_ = std::make_unique<lvxtest::AlignedBytes>(skinpack::BuildPack(items), 1 << 16);
        ASSERT_TRUE(lvx::AttachArea(0, reinterpret_cast<const std::byte*>(mem_->data), 1 << 16));
        buf_.assign(lvx::kPixels, kSentinel);
    }
    void TearDown() override { lvx::DetachAreas(); }
    // No range check: callers stay within the screen.
    std::uint16_t At(int x, int y) const { return buf_[static_cast<std::size_t>(y) * lvx::kWidth + x]; }

    skinpack::Rgba pic_;
    std::unique_ptr<lvxtest::AlignedBytes> mem_;
    std::vector<WORD> buf_;
};

TEST_F(DrawTest, ClipsAtEveryEdge) {
    struct Case {
        int x, y;
    };
    // The image is 10 x 8 on an 800 x 480 screen, so x of -9 or 799 leaves one column visible,
    // while -10 and 800 leave none. The INT_MAX cases would overflow if the right edge were
    // computed as x plus width in int.
    static const Case kCases[] = {{0, 0},   {-5, 3},      {795, 3},           {300, -6},        {300, 476},
                                  {-9, -7}, {799, 479},   {-10, 0},           {800, 0},         {0, -8},
                                  {0, 480}, {INT_MIN, 0}, {INT_MAX, INT_MAX}, {INT_MAX - 3, 10}};
    for (const Case& c : kCases) {
        buf_.assign(lvx::kPixels, kSentinel);
        ASSERT_TRUE(DD_DrawUiObject(buf_.data(), 0, u"pic", c.x, c.y, 512));
        for (int y = 0; y < lvx::kHeight; ++y)
            for (int x = 0; x < lvx::kWidth; ++x) {
                // Widened before subtracting, because x - INT_MIN does not fit an int.
                const long long ix = static_cast<long long>(x) - c.x, iy = static_cast<long long>(y) - c.y;
                const bool inside = ix >= 0 && iy >= 0 && ix < pic_.width && iy < pic_.height;
                // The whole screen is compared, so a write outside the image's rectangle fails the
                // test as surely as a wrong pixel inside it.
                const std::uint16_t want =
                    inside ? lvxtest::Rgb565Of(pic_, static_cast<int>(ix), static_cast<int>(iy)) : kSentinel;
                ASSERT_EQ(want, At(x, y)) << "image at " << c.x << "," << c.y << " pixel " << x << "," << y;
            }
    }
}

// Takes the third kind of argument, the mode, through three values: 0 copies colours as they are,
// 512 applies the alpha bytes, and 1 leaves out pixels in the key colour.
TEST_F(DrawTest, AlphaAndKeyModes) {
    ASSERT_TRUE(DD_DrawUiObject(buf_.data(), 0, u"half", 0, 0, 0));  // mode 0 copies the colour
    EXPECT_EQ(lvxtest::Rgb565Of(lvxtest::Picture(4, 4), 1, 1), At(1, 1));
    buf_.assign(lvx::kPixels, 0);
    ASSERT_TRUE(DD_DrawUiObject(buf_.data(), 0, u"half", 0, 0, 512));  // half covered over black
    const std::uint16_t full = lvxtest::Rgb565Of(lvxtest::Picture(4, 4), 3, 3);
    // The tolerance of 1 allows for rounding: a full red of 31 at 128/255 is about 15.6, so 15 and
    // 16 both pass.
    EXPECT_NEAR((At(3, 3) >> 11) & 31, ((full >> 11) & 31) / 2, 1);
    EXPECT_NEAR(At(3, 3) & 31, (full & 31) / 2, 1);

    buf_.assign(lvx::kPixels, kSentinel);
    ASSERT_TRUE(DD_DrawUiObject(buf_.data(), 0, u"keyed", 0, 0, 1));
    EXPECT_EQ(kSentinel, At(0, 0));  // the key colour is a hole
    EXPECT_NE(kSentinel, At(1, 0));
    // Drawn one row lower, onto pixels the keyed draw did not touch.
    ASSERT_TRUE(DD_DrawUiObject(buf_.data(), 0, u"keyed", 0, 1, 0));
    EXPECT_EQ(lvx::kKeyColour, At(0, 1));  // without the key bit it is a colour like another
}

TEST_F(DrawTest, TurnsAboutTheCentre) {
    // A 6 x 2 bar turned by 90 degrees stands 2 wide and 6 high about the same centre.
    ASSERT_TRUE(DD_DrawUiObjectRotate(buf_.data(), u"bar", 100, 100, 90, 0));
    // The limits start reversed, so the first changed pixel sets all four. If nothing was drawn,
    // the size checks below fail.
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    for (int y = 80; y < 120; ++y)
        for (int x = 80; x < 120; ++x)
            if (At(x, y) != kSentinel) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    EXPECT_EQ(2, maxX - minX + 1);
    EXPECT_EQ(6, maxY - minY + 1);
    // Clockwise: the bar's left end (its pixel 0,0) comes to the top right.
    EXPECT_EQ(lvxtest::Rgb565Of(lvxtest::Picture(6, 2), 0, 0), At(maxX, minY));
    // Turned at a corner of the screen it stays inside the buffer.
    EXPECT_TRUE(DD_DrawUiObjectRotate(buf_.data(), u"pic", 0, 479, 45, 0));
    EXPECT_TRUE(DD_DrawUiObjectRotate(buf_.data(), u"pic", 799, 0, -30, 0));
}

TEST_F(DrawTest, BrushClipsAndPixelsRead) {
    // Right and bottom are exclusive and lie past the screen, so the fill must stop at 799, 479.
    // The pixel at 789 is just left of the rectangle.
    const RECT r{790, 470, 900, 600};
    ASSERT_TRUE(DD_BrushRect(buf_.data(), &r, 0x07E0));
    EXPECT_EQ(0x07E0, At(799, 479));
    EXPECT_EQ(0x07E0, At(790, 470));
    EXPECT_EQ(kSentinel, At(789, 479));
    // A rectangle with its corners swapped succeeds but paints nothing; 20, 20 lies between the
    // corners and would change if they were put in order.
    const RECT inverted{50, 50, 10, 10};
    ASSERT_TRUE(DD_BrushRect(buf_.data(), &inverted, 0));
    EXPECT_EQ(kSentinel, At(20, 20));

    // 9, 7 is the last pixel of the 10 x 8 image; x = 10 is one past its row and reads as 0.
    EXPECT_EQ(lvxtest::Rgb565Of(pic_, 9, 7), DD_GetUiObjectPixel(u"pic", 9, 7, 0));
    EXPECT_EQ(0u, DD_GetUiObjectPixel(u"pic", 10, 0, 0));
    int w = 0, h = 0;
    ASSERT_TRUE(Mem_GetUiObjectInfo(u"pic", &w, &h, 0));
    EXPECT_EQ(10, w);
    EXPECT_EQ(8, h);
    ASSERT_TRUE(GetFileInfo("bar", 0, &w, &h));
    EXPECT_EQ(6, w);
}

TEST_F(DrawTest, MissingImageDrawsNothing) {
    EXPECT_FALSE(DD_DrawUiObject(buf_.data(), 0, u"nope", 0, 0, 512));
    EXPECT_FALSE(DD_DrawUiObject(buf_.data(), 0, u"Pic", 0, 0, 512));  // names match exactly
    EXPECT_FALSE(Mem_GetUiObjectInfo(u"nope", nullptr, nullptr, 0));
    EXPECT_FALSE(DD_DrawUiObject(nullptr, 0, u"pic", 0, 0, 512));
    // One pass at the end is enough, since none of the calls above may change a pixel.
    for (WORD p : buf_) ASSERT_EQ(kSentinel, p);
}

// Level 0 keeps the destination and 32 replaces it with the source. The first calls build on each
// other's result, so their order matters.
TEST(BlendTest, LevelsOutOf32) {
    std::vector<WORD> dst(lvx::kPixels, 0xFFFF), src(lvx::kPixels, 0x0000);
    SW_Mem_AlphaBlend(dst.data(), src.data(), 800, 480, 0, 0);
    EXPECT_EQ(0xFFFF, dst[0]);
    SW_Mem_AlphaBlend(dst.data(), src.data(), 800, 480, 16, 0);
    // Each channel is halved and rounded down: 31, 63, 31 becomes 15, 31, 15, which packs to
    // 0x7BEF.
    EXPECT_EQ(0x7BEF, dst[1000]);  // half of white, per channel
    SW_Mem_AlphaBlend(dst.data(), nullptr, 800, 480, 16, 0);
    // Halves the previous result again: 15, 31, 15 becomes 7, 15, 7, or 0x39E7.
    EXPECT_EQ(0x39E7, dst[1000]);  // a null source dims toward black
    std::fill(src.begin(), src.end(), 0xF800);
    SW_Mem_AlphaBlend(dst.data(), src.data(), 800, 480, 32, 0);
    EXPECT_EQ(0xF800, dst[lvx::kPixels - 1]);
    // A smaller area leaves the rest alone.
    std::fill(dst.begin(), dst.end(), 0);
    // The area is 10 wide and 2 high while rows stay 800 apart, so index 10 is just right of it
    // and 2 * 800 is the first pixel below it.
    SW_Mem_AlphaBlend(dst.data(), src.data(), 10, 2, 32, 0);
    EXPECT_EQ(0xF800, dst[9]);
    EXPECT_EQ(0, dst[10]);
    EXPECT_EQ(0, dst[2 * 800]);
}

}  // namespace
