// From source pictures through the packer to the screen: a theme file unpacked by kexpand into the
// unit's image mapping and attached at its address; the Demo's pack and frame file; the
// background files; the packer's own reading of PNG and SVG.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "lumavex/lumavex.h"
#include "lvx_unit.h"
#include "platform/win.h"
#include "skinpack.h"
#include "test_pack.h"

namespace {

namespace fs = std::filesystem;
using DeCompressFn = int (*)(const unsigned char*, unsigned long, unsigned char*, unsigned long*);

// The tests here share this folder and may overwrite each other's files, so each one writes what
// it needs before reading it.
fs::path SkinDir() {
    const fs::path p = fs::path(lvxtest::TheUnit().flash) / "VirodeDuzo" / "KVR" / "Skin";
    fs::create_directories(p);
    return p;
}

// A failed ASSERT leaves only this helper; the calling test runs on and fails later, when the
// picture is read.
void WritePng(const fs::path& path, const skinpack::Rgba& img) {
    png_image p{};
    p.version = PNG_IMAGE_VERSION;
    p.width = static_cast<png_uint_32>(img.width);
    p.height = static_cast<png_uint_32>(img.height);
    p.format = PNG_FORMAT_RGBA;
    // The 0 after the pixels is the row stride and means rows packed without gaps, which is how px
    // has to be laid out.
    ASSERT_TRUE(png_image_write_to_file(&p, path.c_str(), 0, img.px.data(), 0, nullptr));
}

// A dark grey that is not 0, so a pixel left alone can be told from one painted black.
std::vector<WORD> Screen() { return std::vector<WORD>(800 * 480, 0x0841); }

TEST(RoundTripTest, ThemeFileUnpackedIntoTheMappingDrawsTheSource) {
    const fs::path dir = SkinDir();
    const skinpack::Rgba full = lvxtest::Picture(800, 480);
    const skinpack::Rgba icon = lvxtest::Picture(40, 30);
    WritePng(dir / "full.png", full);
    WritePng(dir / "icon.png", icon);
    std::ofstream(dir / "setting.txt") << "# a test skin\nimage Setting_bg full.png\nimage Icon icon.png\n";
    std::string error;
    auto items = skinpack::ReadManifest((dir / "setting.txt").string(), &error);
    ASSERT_TRUE(items) << error;
    // These are the bytes of a theme file, kept in memory and handed straight to DeCompress.
    const std::vector<std::uint8_t> theme = skinpack::Compress(skinpack::BuildPack(*items));

    // The launcher's side: the mapping and kexpand.
    HANDLE m = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0x1400000, u"KVR_IMGMAPFILE");
    ASSERT_NE(nullptr, m);
    auto* img = static_cast<unsigned char*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(nullptr, img);
    void* lib = dlopen(KEXPAND_MODULE, RTLD_NOW);
    ASSERT_NE(nullptr, lib);
    auto decompress = reinterpret_cast<DeCompressFn>(dlsym(lib, "DeCompress"));
    ASSERT_NE(nullptr, decompress);
    // The room in area 0 before the call; DeCompress puts the unpacked size in its place.
    unsigned long len = 0xC00000;
    ASSERT_EQ(1, decompress(theme.data(), theme.size(), img, &len));

    // The program's side.
    ASSERT_TRUE(Mem_ImageResLoad("\\VirodeDuzo\\KVR\\Skin\\Setting_Red.pak", 0, img));
    std::vector<WORD> buf = Screen();
    ASSERT_TRUE(DD_DrawUiObject(buf.data(), 0, u"Setting_bg", 0, 0, 1));
    // Every 7th row and every 3rd column is enough to show a shift or a wrong stride, and ASSERT
    // stops at the first wrong pixel instead of reporting thousands.
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 800; x += 3) ASSERT_EQ(lvxtest::Rgb565Of(full, x, y), buf[y * 800 + x]) << x << "," << y;
    // The 40 x 30 icon at 760,450 just fits the corner: its last pixel 39,29 lands on 799,479.
    ASSERT_TRUE(DD_DrawUiObject(buf.data(), 0, u"Icon", 760, 450, 512));
    EXPECT_EQ(lvxtest::Rgb565Of(icon, 39, 29), buf[479 * 800 + 799]);

    // Another group unpacked into the area later is seen without attaching again.
    std::vector<skinpack::Item> other{skinpack::MakeItem(u"Tuner1", lvxtest::Picture(5, 5))};
    const auto theme2 = skinpack::Compress(skinpack::BuildPack(other));
    // Has to be set again, because the first call left the size of the first pack here.
    len = 0xC00000;
    ASSERT_EQ(1, decompress(theme2.data(), theme2.size(), img, &len));
    // The old name must be gone and the new one found, although Mem_ImageResLoad was called only
    // once. This shows that lookups read the mapping as it is now.
    EXPECT_FALSE(DD_DrawUiObject(buf.data(), 0, u"Icon", 0, 0, 512));
    EXPECT_TRUE(DD_DrawUiObject(buf.data(), 0, u"Tuner1", 0, 0, 513));
    dlclose(lib);
}

TEST(RoundTripTest, DemoPackAndFrameFile) {
    const fs::path dir = SkinDir();
    std::vector<skinpack::Item> items;
    // The heights are 480, 479 and 478, so each frame has its own last row to check.
    for (int i = 0; i < 3; ++i)
        items.push_back(skinpack::MakeItem(u"frame" + std::u16string(1, static_cast<char16_t>(u'0' + i)),
                                           lvxtest::Picture(800, 480 - i)));
    std::vector<std::uint8_t> index, data;
    skinpack::BuildIndex(items, index, data);
    ASSERT_TRUE(skinpack::WriteFile((dir / "5930_Demo.pak").string(), index));
    ASSERT_TRUE(skinpack::WriteFile((dir / "5930_Demo.dat").string(), data));
    // The limit is the size of one raw frame, 768000 bytes, while the three raw frames together
    // take 2299200.
    EXPECT_LT(data.size(), 800u * 480 * 2);  // packed

    ASSERT_TRUE(Demo_ImageResLoad("\\VirodeDuzo\\KVR\\Skin\\5930_Demo.pak"));
    HANDLE frames = CreateFileW(u"\\VirodeDuzo\\KVR\\Skin\\5930_Demo.dat", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, frames);
    std::vector<WORD> buf = Screen();
    // Out of order and with one repeat, so frames must be found by name and drawing the same one
    // twice must work too.
    for (int i : {2, 0, 1, 1}) {
        const std::u16string name = u"frame" + std::u16string(1, static_cast<char16_t>(u'0' + i));
        ASSERT_TRUE(Demo_DrawUiObject(buf.data(), name.c_str(), frames, 0, 0, 0));
        const skinpack::Rgba want = lvxtest::Picture(800, 480 - i);
        EXPECT_EQ(lvxtest::Rgb565Of(want, 799, 479 - i), buf[(479 - i) * 800 + 799]) << i;
    }
    EXPECT_FALSE(Demo_DrawUiObject(buf.data(), u"frame9", frames, 0, 0, 0));
    CloseHandle(frames);
    // A frame file cut short draws nothing.
    std::vector<std::uint8_t> cut(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2));
    // Half of the data under another name, used with the full index that is still loaded.
    ASSERT_TRUE(skinpack::WriteFile((dir / "short.dat").string(), cut));
    HANDLE shortFile = CreateFileW(u"\\VirodeDuzo\\KVR\\Skin\\short.dat", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
    DD_ReleaseAllObjects();  // drops the decoded frame
    EXPECT_FALSE(Demo_DrawUiObject(buf.data(), u"frame2", shortFile, 0, 0, 0));
    CloseHandle(shortFile);
    Demo_ImageResUnLoad();
    // With the pack unloaded, a name that drew before must be refused.
    EXPECT_FALSE(Demo_DrawUiObject(buf.data(), u"frame0", nullptr, 0, 0, 0));
}

TEST(RoundTripTest, BackgroundFiles) {
    const fs::path dir = SkinDir();
    std::vector<skinpack::Item> items{skinpack::MakeItem(u"bg_0", lvxtest::Picture(800, 480)),
                                      skinpack::MakeItem(u"bg_1", lvxtest::Picture(100, 50))};
    std::vector<std::uint8_t> index, data;
    skinpack::BuildIndex(items, index, data);
    ASSERT_TRUE(skinpack::WriteFile((dir / "bg.pak").string(), index));
    ASSERT_TRUE(skinpack::WriteFile((dir / "bg.dat").string(), data));
    const auto inf = skinpack::BackgroundLayout(items);
    // Stops the test before the two bytes below are read from a shorter result.
    ASSERT_GE(inf.size(), 2u);
    // FF FE is the byte-order mark of UTF-16LE.
    EXPECT_EQ(0xFF, inf[0]);
    EXPECT_EQ(0xFE, inf[1]);

    HANDLE bg = Bg_ImageCreateBuffer();
    ASSERT_NE(nullptr, bg);
    std::vector<WORD> buf = Screen();
    EXPECT_FALSE(Bg_DrawUiObject(buf.data(), bg));  // no picture yet
    ASSERT_TRUE(Bg_ImageResLoad("\\VirodeDuzo\\KVR\\SKIN\\bg.pak"));
    HANDLE f = CreateFileW(u"\\VirodeDuzo\\KVR\\SKIN\\bg.dat", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    // Stands in for a layout record: a name of 32 units, then the size. The unset units are zero
    // and end the name. The size is left at 0, so the correct drawing below shows that it is not
    // needed from the record.
    struct {
        WCHAR Name[32];
        LONG width, height;
    } record{{u'b', u'g', u'_', u'1'}, 0, 0};
    ASSERT_TRUE(Bg_ReleaseObject(bg, &record, f));
    CloseHandle(f);
    ASSERT_TRUE(Bg_DrawUiObject(buf.data(), bg));
    // The last pixel of the 100 x 50 picture sits at 99,49, so it is drawn from the top left
    // corner without scaling.
    EXPECT_EQ(lvxtest::Rgb565Of(lvxtest::Picture(100, 50), 99, 49), buf[49 * 800 + 99]);
    // The row just below the picture. The buffer held 0x0841 there, so 0 means the draw call
    // painted it.
    EXPECT_EQ(0, buf[50 * 800 + 99]);  // black around a smaller picture
}

TEST(RoundTripTest, PackerReadsSvgAndIndexedSheets) {
    const fs::path dir = SkinDir();
    // The left half is red and the right half is left clear, so one picture tests both colour and
    // transparency.
    std::ofstream(dir / "dot.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                                      "<rect x='0' y='0' width='10' height='10' fill='#ff0000'/></svg>";
    std::ofstream pal(dir / "pal.txt");
    // Red stands at index 7 alone, so a red pixel can only match 7. Black fills every other line,
    // including the key index 0.
    for (int i = 0; i < 256; ++i) pal << (i == 7 ? "ff0000" : "000000") << "\n";
    // Closing writes out what is still buffered; ReadManifest opens the file by name a few lines
    // on.
    pal.close();
    std::ofstream(dir / "m.txt") << "image Dot dot.svg\nindexed sheet dot.svg pal.txt 0\n";
    std::string error;
    auto items = skinpack::ReadManifest((dir / "m.txt").string(), &error);
    ASSERT_TRUE(items) << error;
    ASSERT_EQ(2u, items->size());
    const skinpack::Item& dot = (*items)[0];
    EXPECT_EQ(20, dot.width);
    EXPECT_EQ(lvx::PixelFormat::Rgb565Alpha, dot.format);  // the right half is clear
    std::uint16_t left;
    // Column 2 of row 5 is pixel 102, at byte 204 with two bytes a pixel.
    std::memcpy(&left, &dot.pixels[(5 * 20 + 2) * 2], 2);
    EXPECT_EQ(0xF800, left);
    // The alpha plane starts after the 400 colour bytes. Column 15 of row 5 is pixel 115, so this
    // is byte 515, in the clear half.
    EXPECT_EQ(0, dot.pixels[20 * 10 * 2 + 5 * 20 + 15]);
    const skinpack::Item& sheet = (*items)[1];
    EXPECT_EQ(lvx::PixelFormat::Indexed8, sheet.format);
    // An indexed sheet has one byte per pixel, so the pixel number is the position.
    EXPECT_EQ(7, sheet.pixels[5 * 20 + 2]);
    EXPECT_EQ(0, sheet.pixels[5 * 20 + 15]);  // clear pixels take the key index
    std::ofstream badPal(dir / "badpal.txt");
    // One line in the middle is a word instead of six hex digits, so the reader has to check each
    // line and not just count them.
    for (int i = 0; i < 256; ++i) badPal << (i == 9 ? "red" : "000000") << "\n";
    badPal.close();
    // Bad lines are named, never the end of the packer.
    struct Case {
        const char* manifest;
        // A piece of the expected message. The number between the colons is the manifest line at
        // fault: 2 where a good line comes first, otherwise 1.
        const char* said;
    };
    // 256 is the first value past the 256 palette entries, and "seven" is no number at all.
    const Case cases[] = {
        {"image Missing nothing.png\n", "nothing.png"},
        {"image Dot dot.svg\nindexed sheet dot.svg badpal.txt\n", ":2: bad palette badpal.txt"},
        {"indexed sheet dot.svg pal.txt seven\n", ":1: bad key index seven"},
        {"indexed sheet dot.svg pal.txt 256\n", ":1: bad key index 256"},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "bad.txt") << c.manifest;
        // Cleared each time so that the message of the case before cannot satisfy the search.
        error.clear();
        EXPECT_FALSE(skinpack::ReadManifest((dir / "bad.txt").string(), &error)) << c.manifest;
        EXPECT_NE(std::string::npos, error.find(c.said)) << error;
    }
}

}  // namespace
