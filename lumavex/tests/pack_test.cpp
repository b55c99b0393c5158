// The pack reader facing truncated and corrupt bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "pack.h"
#include "test_pack.h"

namespace {

// The opaque "a" is stored as Rgb565, 3 * 2 * 2 = 12 bytes; "b" has alpha 7 throughout and needs 2
// * 5 * 3 = 30 bytes as Rgb565Alpha.
std::vector<std::uint8_t> SmallPack() {
    std::vector<skinpack::Item> items;
    items.push_back(skinpack::MakeItem(u"a", lvxtest::Picture(3, 2)));
    items.push_back(skinpack::MakeItem(u"b", lvxtest::Picture(2, 5, 7)));
    return skinpack::BuildPack(items);
}

// Goes the way a caller does, through Open, Find and Pixels, and gives nullopt at the first
// refusal. The view points into bytes, which must outlive it.
std::optional<lvx::ImageView> Lookup(const std::vector<std::uint8_t>& bytes, std::u16string_view name) {
    auto r = lvx::PackReader::Open({reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()});
    if (!r) return std::nullopt;
    auto e = r->Find(name);
    return e ? r->Pixels(*e) : std::nullopt;
}

// Every pixel of a view lies inside the bytes it was read from.
void ExpectInside(const std::vector<std::uint8_t>& bytes, const lvx::ImageView& v) {
    const auto* lo = bytes.data();
    const auto* hi = bytes.data() + bytes.size();
    // An Indexed8 view has no rgb pointer, so its index pointer marks the start.
    const auto* start = reinterpret_cast<const std::uint8_t*>(v.rgb ? static_cast<const void*>(v.rgb) : v.index);
    // For Rgb565Alpha this counts the alpha bytes as well, which follow the colour words, so one
    // range covers both.
    const std::size_t n = lvx::PixelBytes(v.format, v.width, v.height);
    EXPECT_GE(start, lo);
    EXPECT_LE(start + n, hi);
}

TEST(PackTest, ReadsWhatThePackerWrote) {
    const auto bytes = SmallPack();
    auto a = Lookup(bytes, u"a");
    ASSERT_TRUE(a);
    EXPECT_EQ(3, a->width);
    EXPECT_EQ(lvx::PixelFormat::Rgb565, a->format);
    auto b = Lookup(bytes, u"b");
    ASSERT_TRUE(b);
    EXPECT_EQ(lvx::PixelFormat::Rgb565Alpha, b->format);
    // Index 9 is the last of the 2 * 5 alpha bytes.
    EXPECT_EQ(7, b->alpha[9]);
    EXPECT_FALSE(Lookup(bytes, u"c"));
}

// Open itself must refuse, before any lookup. The cuts fall in the header, the entry table and the
// pixels; once the header is whole, its totalSize still exceeds the bytes left.
TEST(PackTest, EveryTruncationIsRefused) {
    const auto bytes = SmallPack();
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(lvx::PackReader::Open({reinterpret_cast<const std::byte*>(cut.data()), cut.size()})) << n;
    }
}

TEST(PackTest, CorruptFieldsAreRefused) {
    struct Case {
        const char* what;
        std::size_t offset;  // into the pack
        std::uint32_t value;
        int width;  // bytes written
    };
    const std::size_t e0 = sizeof(lvx::PackHeader);  // the first entry, "a"
    // Each row breaks one field. The count 0x10000000 times 80 bytes per entry wraps to 0 in 32
    // bits, so a narrow product would let it through. The misaligned offset 0x41 plus 12 bytes
    // still lies inside the pack, so a range check alone would miss it.
    const Case kCases[] = {
        {"magic", 0, 0x12345678, 4},
        {"count past the end", 8, 0x10000000, 4},
        {"entry table past the end", 12, 0x7FFFFFF0, 4},
        {"total size past the bytes", 16, 0x7FFFFFF0, 4},
        {"width 0", e0 + 64, 0, 2},
        {"width past the data", e0 + 64, 4000, 2},
        {"unknown format", e0 + 68, 9, 1},
        {"unknown storage", e0 + 69, 9, 1},
        {"offset past the end", e0 + 72, 0xFFFFFFF0, 4},
        {"misaligned offset", e0 + 72, 0x41, 4},
        {"size not the pixels", e0 + 76, 4, 4},
    };
    for (const Case& c : kCases) {
        auto bytes = SmallPack();
        // Copies only the low bytes of the value, which come first in little-endian order, so a
        // one-byte format change leaves the storage byte beside it alone.
        std::memcpy(bytes.data() + c.offset, &c.value, static_cast<std::size_t>(c.width));
        auto a = Lookup(bytes, u"a");
        EXPECT_FALSE(a) << c.what;
        // Reached only when the refusal above failed; it then tells whether the accepted view also
        // leaves the bytes.
        if (a) ExpectInside(bytes, *a);
        // The other entry, when still found, stays inside the bytes too.
        if (auto b = Lookup(bytes, u"b")) ExpectInside(bytes, *b);
    }
}

TEST(PackTest, ExternalEntriesDecodeOnlyWhole) {
    std::vector<skinpack::Item> items;
    items.push_back(skinpack::MakeItem(u"f", lvxtest::Picture(8, 8)));
    std::vector<std::uint8_t> index, data;
    skinpack::BuildIndex(items, index, data);
    auto r = lvx::PackReader::Open({reinterpret_cast<const std::byte*>(index.data()), index.size()});
    ASSERT_TRUE(r);
    auto e = r->Find(u"f");
    ASSERT_TRUE(e);
    EXPECT_FALSE(r->Pixels(*e));  // its pixels are not in the index
    std::vector<std::byte> out;
    // With a single item, the whole data file is that entry's bytes.
    std::span<const std::byte> all(reinterpret_cast<const std::byte*>(data.data()), data.size());
    ASSERT_TRUE(lvx::DecodeExternal(*e, all, out));
    // Pixel 7, 7 of an 8 x 8 image is at 7 * 8 + 7 = 63.
    EXPECT_EQ(lvxtest::Rgb565Of(lvxtest::Picture(8, 8), 7, 7), lvx::ViewOf(*e, out.data()).rgb[63]);
    EXPECT_FALSE(lvx::DecodeExternal(*e, all.first(all.size() - 1), out));
    std::vector<std::uint8_t> broken = data;
    // The first byte of an LZ4 block holds the lengths of its first literals and match, so
    // flipping it upsets the decoding. Raw pixels with one changed byte would still have the right
    // size.
    broken[0] ^= 0xFF;
    EXPECT_FALSE(lvx::DecodeExternal(*e, {reinterpret_cast<const std::byte*>(broken.data()), broken.size()}, out));
}

}  // namespace
