// The default skin as the build stages it: the background layout read by the framework's layout
// walk and its pictures put into the shared background, every theme file unpacked by kexpand
// (found where the unit looks for libraries) into its image area and read as a pack, the fonts
// the launcher adds, and the build's recolouring of theme sources.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "framework/skin_parser.h"
#include "lumavex/lumavex.h"
#include "lvx_unit.h"
#include "pack.h"
#include "platform/win.h"
#include "skinpack.h"

namespace {

namespace fs = std::filesystem;
using DeCompressFn = int (*)(const unsigned char*, unsigned long, unsigned char*, unsigned long*);

// The mapping is 20 MiB. Area 0 takes the first 12 MiB and area 1 the 8 MiB from kAreaOneOffset
// on.
constexpr DWORD kImgMapSize = 0x1400000;
constexpr DWORD kAreaOneOffset = 0xC00000;
constexpr DWORD kZipMapSize = 0x400000;

// The staged folders a unit needs here, copied into this test's own flash store once.
class DefaultSkinTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The parent folders are made first because
    // fs::copy does not create missing ones, and overwrite_existing lets the copy go over files
    // already there. The error checked is the one from the copy.
    static void SetUpTestSuite() {
        const fs::path flash = lvxtest::TheUnit().flash;
        for (const char* part : {"VirodeDuzo/KVR/Skin", "VirodeDuzo/KVR/FONT", "Windows"}) {
            std::error_code ec;
            fs::create_directories(flash / part, ec);
            fs::copy(fs::path(KVR_STAGED_FLASH) / part, flash / part,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
            ASSERT_FALSE(ec) << part << ": " << ec.message();
        }
    }
    static fs::path Skin() { return fs::path(lvxtest::TheUnit().flash) / "VirodeDuzo" / "KVR" / "Skin"; }
    // A file that cannot be opened gives an empty vector, so callers have to check for that
    // themselves.
    static std::vector<unsigned char> Bytes(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {});
    }
};

// ---- background --------------------------------------------------------------------------------

TEST_F(DefaultSkinTest, BackgroundLayoutNamesSixFullScreenPicturesThatDrawDark) {
    // The launcher's walk: seven sections, IMAGE only, six entries.
    SkinImage table[6] = {};
    SkinSectionTable sections[7] = {};
    // All seven sections share one table of six entries, so the test does not depend on which
    // section of the layout holds the pictures.
    for (SkinSectionTable& s : sections) {
        s.KindMask = SKIN_MASK_IMAGE;
        s.Images = table;
        s.ImageCount = 6;
    }
    const SkinLayoutTable layout{u"\\VirodeDuzo\\KVR\\SKIN\\bg.inf", 7, sections};
    ASSERT_EQ(1, WalkSkinLayout(&layout));

    const std::vector<unsigned char> index = Bytes(Skin() / "bg.pak");
    // The reader is handed a view of index, so index is kept for as long as pack is in use.
    auto pack = lvx::PackReader::Open(std::as_bytes(std::span(index)));
    ASSERT_TRUE(pack);
    std::set<std::u16string> names;
    for (const SkinImage& img : table) {
        const std::u16string name(img.Name);
        ASSERT_FALSE(name.empty());
        // A set drops repeated names, so the count of six further down proves that no picture is
        // listed twice.
        names.insert(name);
        auto entry = pack->Find(name);
        ASSERT_TRUE(entry) << plat::ToUtf8(name);
        EXPECT_EQ(800, entry->width);
        EXPECT_EQ(480, entry->height);
    }
    EXPECT_EQ(6u, names.size()) << "six different pictures";

    HANDLE bg = Bg_ImageCreateBuffer();
    ASSERT_NE(nullptr, bg);
    ASSERT_TRUE(Bg_ImageResLoad("\\VirodeDuzo\\KVR\\SKIN\\bg.pak"));
    std::vector<std::vector<WORD>> shown;
    for (const SkinImage& img : table) {
        // The data file is opened afresh for each picture and closed before drawing, so the
        // drawing has to work from what Bg_ReleaseObject placed in the buffer.
        HANDLE f = CreateFileW(u"\\VirodeDuzo\\KVR\\SKIN\\bg.dat", GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, f);
        ASSERT_TRUE(Bg_ReleaseObject(bg, &img, f)) << plat::ToUtf8(img.Name);
        CloseHandle(f);
        // Starts all white. Pixels the draw call leaves alone count as full brightness and push
        // the means up, so a picture drawn only in part tends to fail the dark check too.
        std::vector<WORD> buf(800 * 480, 0xFFFF);
        ASSERT_TRUE(Bg_DrawUiObject(buf.data(), bg));
        // Dark enough for white text on top: the mean of each channel stays in its lower third.
        double r = 0, g = 0, b = 0;
        // Red and blue have 5 bits and green has 6, so dividing by 31 and 63 brings each to the
        // range 0 to 1. The word 0x0841, for example, adds about 0.03 to each sum.
        for (WORD p : buf) {
            r += (p >> 11) / 31.0;
            g += ((p >> 5) & 63) / 63.0;
            b += (p & 31) / 31.0;
        }
        const double n = static_cast<double>(buf.size());
        EXPECT_LT(r / n, 0.33) << plat::ToUtf8(img.Name);
        EXPECT_LT(g / n, 0.33) << plat::ToUtf8(img.Name);
        EXPECT_LT(b / n, 0.33) << plat::ToUtf8(img.Name);
        shown.push_back(std::move(buf));
    }
    // Compares each picture with the one before it, which catches a buffer that still holds the
    // previous picture.
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i - 1], shown[i]) << i;
}

// ---- theme files -------------------------------------------------------------------------------

struct Group {
    const char* prefix;
    // The letter case is part of the file name and differs between groups: index 1 gives
    // "Tuner_Amber.dat" but "Setting_amber.dat".
    std::array<const char*, 6> words;  // by colour index
    // 0 unpacks to the start of the mapping, 1 to kAreaOneOffset. The groups with 0 overwrite one
    // another in turn.
    int area;
};
constexpr Group kGroups[] = {
    {"Tuner", {"Red", "Amber", "Green", "Blue", "Purple", "Yellow"}, 0},
    {"Setting", {"Red", "amber", "green", "blue", "purple", "Yellow"}, 0},
    {"BlueTooth", {"Red", "amber", "green", "blue", "purple", "Yellow"}, 0},
    {"Vistrel", {"Red", "Amber", "green", "blue", "purple", "yellow"}, 0},
    {"Dynamic", {"Red", "amber", "green", "Blue", "purple", "yellow"}, 1},
};

TEST_F(DefaultSkinTest, ThirtyThemeFilesUnderTheirExactNames) {
    std::set<std::string> want;
    for (const Group& g : kGroups)
        for (const char* w : g.words) want.insert(std::string(g.prefix) + "_" + w + ".dat");
    // Five groups of six words. A repeated name would shrink the set and be caught here, before
    // the folder is looked at.
    ASSERT_EQ(30u, want.size());
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(Skin())) {
        const std::string name = e.path().filename().string();
        // The search from position 0 is a test for the prefix with its underscore. Files such as
        // bg.dat match no group and are passed over.
        for (const Group& g : kGroups)
            if (name.rfind(std::string(g.prefix) + "_", 0) == 0 && e.path().extension() == ".dat") found.insert(name);
    }
    EXPECT_EQ(want, found);  // a name in the wrong letter case would show up on both sides
}

TEST_F(DefaultSkinTest, EveryThemeUnpacksIntoItsAreaAndAttachesAsAPack) {
    // A mapping with a name and no file behind it, made at the full size so that both areas lie in
    // one view.
    HANDLE m = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kImgMapSize, u"KVR_IMGMAPFILE");
    ASSERT_NE(nullptr, m);
    auto* img = static_cast<unsigned char*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(nullptr, img);

    for (int colour = 0; colour < 6; ++colour) {
        // Added up per colour, because the limit checked after the inner loop is for the five
        // files of one colour together.
        unsigned long zipped = 0;
        for (const Group& g : kGroups) {
            const std::string file = std::string(g.prefix) + "_" + g.words[colour] + ".dat";
            SCOPED_TRACE(file);
            const std::vector<unsigned char> src = Bytes(Skin() / file);
            ASSERT_FALSE(src.empty());
            zipped += static_cast<unsigned long>(src.size());

            // As the launcher calls it: the library by its bare name, once per unpack.
            HMODULE lib = LoadLibraryW(u"kexpand.dll");
            ASSERT_NE(nullptr, lib);
            auto decompress = reinterpret_cast<DeCompressFn>(GetProcAddressW(lib, u"DeCompress"));
            ASSERT_NE(nullptr, decompress);
            unsigned char* area = img + (g.area ? kAreaOneOffset : 0);
            // On the way in this is the room in the area, 0xC00000 bytes for area 0 or 0x800000
            // for area 1. After the call it is the unpacked size, which sets the length of the
            // span read as a pack.
            unsigned long len = g.area ? kImgMapSize - kAreaOneOffset : kAreaOneOffset;
            // Spoils the start of the area, so the pack left there by the group before cannot pass
            // for the result of this unpack.
            std::memset(area, 0xAB, 64);  // what an earlier group left
            const int ok = decompress(src.data(), static_cast<unsigned long>(src.size()), area, &len);
            FreeLibrary(lib);
            ASSERT_EQ(1, ok);

            auto pack = lvx::PackReader::Open(std::as_bytes(std::span(area, len)));
            ASSERT_TRUE(pack) << "the unpacked bytes are a whole pack";
            // Asks for the pixels of every entry, so a pack with a sound header but an entry whose
            // pixels cannot be reached still fails.
            for (std::uint32_t i = 0; i < pack->count(); ++i) {
                auto e = pack->At(i);
                ASSERT_TRUE(e);
                EXPECT_TRUE(pack->Pixels(*e)) << plat::ToUtf8(lvx::NameOf(e->name));
            }
            const std::string packPath = "\\VirodeDuzo\\KVR\\Skin\\" + file;
            // Takes the start of the whole mapping along with the area number, not the address of
            // the area.
            EXPECT_TRUE(Mem_ImageResLoad(packPath.c_str(), g.area, img));
        }
        EXPECT_LE(zipped, kZipMapSize) << "colour " << colour << ": the five files fit the zip mapping";
    }
    // Done only after the last colour, since every unpack and attach above uses this view.
    UnmapViewOfFile(img);
    CloseHandle(m);
}

// ---- fonts -------------------------------------------------------------------------------------

TEST_F(DefaultSkinTest, FontsTheLauncherAddsOpenAndCoverTheirScripts) {
    struct Case {
        // The same font under two names: the unit's path goes to AddFontResourceW, the path below
        // the flash folder to FreeType.
        const char16_t* unitPath;
        const char* hostPath;
        // Sample characters, not a full survey: Latin letters for both fonts, three Han characters
        // for the first, and a digit and an accented letter for the second.
        std::vector<char32_t> covered;
    };
    const Case kCases[] = {
        {u"\\VirodeDuzo\\KVR\\FONT\\SM.ttf", "VirodeDuzo/KVR/FONT/SM.ttf", {U'A', U'z', 0x4E2D, 0x6587, 0x97F3}},
        {u"\\windows\\tahoma.ttf", "Windows/tahoma.ttf", {U'A', U'z', U'0', 0x00E9}},
    };
    FT_Library ft = nullptr;
    ASSERT_EQ(0, FT_Init_FreeType(&ft));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.hostPath);
        EXPECT_EQ(1, AddFontResourceW(c.unitPath));
        const fs::path file = fs::path(lvxtest::TheUnit().flash) / c.hostPath;
        FT_Face face = nullptr;
        ASSERT_EQ(0, FT_New_Face(ft, file.c_str(), 0, &face));
        EXPECT_TRUE(FT_IS_SCALABLE(face));
        // FreeType returns glyph index 0 for a character the font does not have.
        for (char32_t ch : c.covered)
            EXPECT_NE(0u, FT_Get_Char_Index(face, ch)) << std::hex << static_cast<unsigned>(ch);
        // Each face is released before the library that made it.
        FT_Done_Face(face);
    }
    FT_Done_FreeType(ft);
    const std::vector<std::string> added = plat::AddedFontFiles();
    EXPECT_EQ(2u, added.size());
}

// ---- recolouring of theme sources ----------------------------------------------------------------

int RunCMake(const std::vector<std::string>& args) {
    // Every argument is put in single quotes for the shell, so paths with spaces work but an
    // argument must not contain a single quote itself.
    std::string cmd = "'" KVR_CMAKE_COMMAND "'";
    for (const std::string& a : args) cmd += " '" + a + "'";
    cmd += " >/dev/null 2>&1";
    // std::system returns a wait status, from which the exit code has to be taken. If the shell
    // did not exit normally the result is -1, which also counts as failure.
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> RecolourArgs(const fs::path& src, const fs::path& out, const char* theme, const char* accent) {
    // The -D settings stand before -P because CMake's script mode needs variables defined ahead of
    // the script's name. The light, dark and deep shades are fixed, as the sources in this test
    // use @ACCENT@ alone.
    return {"-DSOURCE_DIR=" + src.string(),
            std::string("-DTHEME=") + theme,
            "-DOUT_DIR=" + out.string(),
            std::string("-DACCENT=") + accent,
            "-DACCENT_LIGHT=FFFFFF",
            "-DACCENT_DARK=000000",
            "-DACCENT_DEEP=000000",
            "-P",
            KVR_RECOLOUR_SCRIPT};
}

TEST_F(DefaultSkinTest, RecolouringGivesEachThemeItsShadesAndItsOwnImages) {
    const fs::path src = fs::path(lvxtest::TheUnit().root) / "theme-src";
    fs::create_directories(src);
    std::ofstream(src / "bar.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='2'>"
                                      "<rect width='4' height='2' fill='@ACCENT@'/></svg>";
    // The two marks differ in size, 2 and 3 pixels a side, so the width alone tells which file was
    // taken. No mark is written for green, which the last check of the test relies on.
    std::ofstream(src / "mark_red.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='2' height='2'>"
                                           "<rect width='2' height='2' fill='#00ff00'/></svg>";
    std::ofstream(src / "mark_blue.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='3' height='3'>"
                                            "<rect width='3' height='3' fill='#0000ff'/></svg>";
    std::ofstream(src / "solo.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'>"
                                       "<rect width='1' height='1' fill='@ACCENT@'/></svg>";
    // @THEME@ in the file name is replaced by the theme, so "red" takes mark_red.svg.
    std::ofstream(src / "manifest.txt") << "# shared\nimage Bar bar.svg\n\nimage Mark mark_@THEME@.svg\n";
    // Used for blue only. It adds Solo and names Bar a second time with the 1-pixel picture, so
    // blue ends with three items instead of four and a Bar of width 1.
    std::ofstream(src / "manifest_blue.txt") << "image Solo solo.svg\nimage Bar solo.svg\n";

    struct Case {
        const char* theme;
        const char* accent;
        // The accent cut down to 5, 6 and 5 bits: E5, 39, 35 become 28, 14 and 6, which pack into
        // 0xE1C6.
        std::uint16_t accent565;
        int markSide;
        std::size_t items;
        int barWidth;  // the blue theme's own manifest replaces Bar
    };
    const Case kCases[] = {
        {"red", "E53935", 0xE1C6, 2, 2, 4},
        {"blue", "1E88E5", 0x1C5C, 3, 3, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.theme);
        const fs::path out = fs::path(lvxtest::TheUnit().root) / (std::string("theme-") + c.theme);
        ASSERT_EQ(0, RunCMake(RecolourArgs(src, out, c.theme, c.accent)));
        std::string error;
        auto items = skinpack::ReadManifest((out / "manifest.txt").string(), &error);
        ASSERT_TRUE(items) << error;
        ASSERT_EQ(c.items, items->size());
        for (const skinpack::Item& it : *items) {
            // The pixels are held as bytes, so the first word is copied out instead of being read
            // through a cast pointer.
            std::uint16_t first;
            std::memcpy(&first, it.pixels.data(), 2);
            if (it.name == u"Bar") {
                EXPECT_EQ(c.barWidth, it.width);
                EXPECT_EQ(c.accent565, first);
            } else if (it.name == u"Mark") {
                EXPECT_EQ(c.markSide, it.width);
            } else {
                EXPECT_EQ(u"Solo", it.name);
                EXPECT_EQ(c.accent565, first);
            }
        }
    }
    // A theme whose per-theme file is missing stops the build with a message.
    EXPECT_NE(0, RunCMake(RecolourArgs(src, fs::path(lvxtest::TheUnit().root) / "theme-green", "green", "43A047")));
}

}  // namespace
