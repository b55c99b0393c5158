// The compressed skin files: their paths, their places in the zip mapping, the order in which the
// skin groups are unpacked, theme changes, and files or outputs that would not fit.
#include <lz4.h>

#include <fstream>

#include "launcher_fixture.h"
#include "lumavex/lumavex.h"

namespace ltest {
namespace {

// Fills the skin slots with small LZ4 files whose unpacked bytes begin with an eight-character
// marker, then reads the image mapping to see which file was unpacked where. Files must be written
// before LoadAllZipSkins, which brings them into the zip mapping; a status mode or a saved
// settings record then triggers the unpacking. Tests overwrite an area between steps, so a marker
// that returns proves a new unpack and one that stays away proves there was none.
class SkinTest : public LauncherTest {
protected:
    // A theme file whose unpacked bytes start with `marker` and run to `rawSize` bytes.
    static void WriteTheme(LPCWSTR unitPath, const std::string& marker, std::uint32_t rawSize = 4096,
                           std::uint32_t claimedRaw = 0) {
        std::vector<char> raw(rawSize, 0);
        std::memcpy(raw.data(), marker.data(), marker.size());
        std::vector<char> packed(LZ4_compressBound(static_cast<int>(rawSize)));
        const int n =
            LZ4_compress_default(raw.data(), packed.data(), static_cast<int>(rawSize), static_cast<int>(packed.size()));
        // In a helper, ASSERT only returns from the helper: on failure no file is written and the
        // calling test runs on.
        ASSERT_GT(n, 0);
        // The 16-byte header holds the magic, the unpacked size, the packed size and a zero. A
        // claimedRaw of 0 means the true size; any other value makes the header lie about it.
        const std::uint32_t header[4] = {0x315A584B, claimedRaw != 0 ? claimedRaw : rawSize,
                                         static_cast<std::uint32_t>(n), 0};
        std::ofstream f(*plat::HostPath(std::u16string_view(unitPath)), std::ios::binary);
        f.write(reinterpret_cast<const char*>(header), sizeof header);
        f.write(packed.data(), n);
    }
    std::string Area(DWORD offset, std::size_t n = 8) const {
        // The explicit length keeps zero bytes, so a cleared area compares equal to std::string(8,
        // '\0') and not to an empty string.
        return std::string(reinterpret_cast<const char*>(img_.data() + offset), n);
    }
    void WriteRedTheme() {
        WriteTheme(SkinPath(1, 0), "SETTING0");
        WriteTheme(SkinPath(2, 0), "TUNERRR0");
        WriteTheme(SkinPath(3, 0), "BLUETTH0");
        WriteTheme(SkinPath(4, 0), "VISTREL0");
        WriteTheme(SkinPath(5, 0), "DYNAMIC0");
    }
};

TEST_F(SkinTest, PathsFollowTheThemeTable) {
    struct Case {
        BYTE slot;
        DWORD colour;
        const char16_t* path;
    };
    // The last case has a colour outside the table: 9 falls back to the red file.
    const Case kCases[] = {
        {2, 3, u"\\VirodeDuzo\\KVR\\Skin\\Tuner_Blue.dat"},     {1, 3, u"\\VirodeDuzo\\KVR\\Skin\\Setting_blue.dat"},
        {1, 1, u"\\VirodeDuzo\\KVR\\Skin\\Setting_amber.dat"},  {5, 0, u"\\VirodeDuzo\\KVR\\Skin\\Dynamic_Red.dat"},
        {4, 5, u"\\VirodeDuzo\\KVR\\Skin\\Vistrel_yellow.dat"}, {3, 9, u"\\VirodeDuzo\\KVR\\Skin\\BlueTooth_Red.dat"},
    };
    for (const Case& c : kCases) EXPECT_EQ(0, wcscmp(SkinPath(c.slot, c.colour), c.path)) << int(c.slot);
    EXPECT_EQ(nullptr, SkinPath(0, 0));
    EXPECT_EQ(nullptr, SkinPath(6, 0));
}

TEST_F(SkinTest, FilesLieBackToBackAndGroupsUnpackInModeOrder) {
    WriteRedTheme();
    LoadAllZipSkins();
    // Starts at 2 because each slot is compared with the one before it; slot 1 is checked against
    // the start of the mapping below.
    for (BYTE s = 2; s <= 5; ++s)
        EXPECT_EQ(ZipSlotTable[s - 1].Address + ZipSlotTable[s - 1].Size, ZipSlotTable[s].Address) << int(s);
    EXPECT_EQ(zip_.data(), ZipSlotTable[1].Address);

    Status(MCU_MODE_RADIO);
    EXPECT_EQ("TUNERRR0", Area(0));
    EXPECT_EQ("DYNAMIC0", Area(IMG_AREA1_OFFSET));
    std::memset(img_.data() + IMG_AREA1_OFFSET, 0, 16);
    Status(MCU_MODE_BT);
    EXPECT_EQ("BLUETTH0", Area(0));
    EXPECT_EQ("DYNAMIC0", Area(IMG_AREA1_OFFSET)) << "the Dynamic skin comes again with group 3";
    std::memset(img_.data() + IMG_AREA1_OFFSET, 0, 16);
    Status(MCU_MODE_HOME);
    EXPECT_EQ("SETTING0", Area(0));
    EXPECT_EQ(std::string(8, '\0'), Area(IMG_AREA1_OFFSET)) << "group 1 leaves the Dynamic area alone";
    // Wiping the marker makes a repeated unpack visible: HOME has already loaded group 1, so
    // SETTINGS must leave these zeros.
    std::memset(img_.data(), 0, 16);
    Status(MCU_MODE_SETTINGS);
    EXPECT_EQ(std::string(8, '\0'), Area(0)) << "the same group is not unpacked again";
    Status(MCU_MODE_5A);
    EXPECT_EQ("TUNERRR0", Area(0));
    EXPECT_EQ(APP_SETTING, g_State.CurrentApp) << "0x5A unpacks the Tuner's group but keeps the program";
}

TEST_F(SkinTest, ThemeChangeFromBluetoothUnpacksGroup3Only) {
    WriteRedTheme();
    WriteTheme(SkinPath(3, 3), "BLUETTH3");
    LoadAllZipSkins();
    Status(MCU_MODE_BT);
    ASSERT_EQ("BLUETTH0", Area(0));
    // Dashes instead of zeros, so that even a write of zeros into the Dynamic area would be
    // noticed.
    std::memset(img_.data() + IMG_AREA1_OFFSET, '-', 8);
    AppComInfo q = g_AppComInfo;
    // 0x350 >> 8 is 3, the BlueTooth slot; the Tuner test below uses 0x220, which gives 2.
    q.AppHandleId = 0x350;
    q.SkinColour = 3;
    SaveConfigAndTellTheLauncher(q);
    EXPECT_EQ("BLUETTH3", Area(0));
    EXPECT_EQ("--------", Area(IMG_AREA1_OFFSET)) << "the Dynamic area keeps its old colour";
    EXPECT_EQ(3u, g_AppComInfo.SkinColour);
    EXPECT_EQ(SKIN_GROUP_BLUETOOTH, g_State.CurrentSkinGroup);
}

TEST_F(SkinTest, ThemeChangeFromTheTunerUnpacksItsGroupAndTheDynamicSkin) {
    WriteRedTheme();
    WriteTheme(SkinPath(2, 3), "TUNERRR3");
    WriteTheme(SkinPath(5, 3), "DYNAMIC3");
    LoadAllZipSkins();
    Status(MCU_MODE_RADIO);
    AppComInfo q = g_AppComInfo;
    q.AppHandleId = 0x220;
    q.SkinColour = 3;
    SaveConfigAndTellTheLauncher(q);
    EXPECT_EQ("TUNERRR3", Area(0));
    EXPECT_EQ("DYNAMIC0", Area(IMG_AREA1_OFFSET)) << "the Dynamic skin keeps its own colour (DynamicBg 0)";
    // SkinColour is already 3 here, so DynamicBg is the only setting that changes in this second
    // save.
    q.DynamicBg = 3;
    ASSERT_TRUE(DD_SaveSystemConfig(&q));
    HandleSysCommand();
    EXPECT_EQ("DYNAMIC3", Area(IMG_AREA1_OFFSET));
}

TEST_F(SkinTest, FilesAndOutputsThatWouldNotFitAreRefused) {
    WriteRedTheme();
    // Slot 2 would run past the 4 MB mapping once slot 1 lies before it.
    {
        std::ofstream big(*plat::HostPath(std::u16string_view(SkinPath(2, 0))), std::ios::binary);
        // The file is exactly as large as the mapping: it would fit at offset 0, but not behind
        // slot 1.
        std::vector<char> junk(ZIP_MAP_SIZE, 'j');
        big.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    // The Dynamic skin unpacks to 9 MB: more than its 8 MB area.
    WriteTheme(SkinPath(5, 0), "DYNAMIC9", 9 * 1024 * 1024);
    LoadAllZipSkins();
    EXPECT_EQ(0u, ZipSlotTable[2].Size);
    EXPECT_GT(ZipSlotTable[3].Size, 0u) << "later files still load";
    EXPECT_EQ(0u, DeCompressZipFile(2));
    EXPECT_EQ(0u, DeCompressZipFile(5));
    EXPECT_EQ(std::string(8, '\0'), Area(IMG_AREA1_OFFSET));
    EXPECT_EQ(4096u, DeCompressZipFile(1));
    EXPECT_EQ("SETTING0", Area(0));
    // A header that claims more than the block holds, and a slot of garbage.
    WriteTheme(SkinPath(4, 0), "VISTREL0", 4096, 8192);
    // Reloads slot 4 alone; the block unpacks to 4096 bytes while its header claims 8192, so the
    // mismatch shows only when unpacking.
    LoadZipSkin(SkinPath(4, 0), 4);
    EXPECT_EQ(0u, DeCompressZipFile(4));
    // Overwrites the header too, while Size stays nonzero, so the refusal comes from the contents
    // and not from an empty slot.
    std::memset(ZipSlotTable[3].Address, 0x5A, ZipSlotTable[3].Size);
    EXPECT_EQ(0u, DeCompressZipFile(3));
    EXPECT_EQ(0u, DeCompressZipFile(0));
    EXPECT_EQ(0u, DeCompressZipFile(6));
}

TEST_F(SkinTest, WithoutSkinFilesNothingIsUnpacked) {
    LoadAllZipSkins();
    for (BYTE s = 1; s <= 5; ++s) EXPECT_EQ(0u, ZipSlotTable[s].Size);
    Status(MCU_MODE_RADIO);
    // The group is recorded and the Tuner's code set even though nothing could be unpacked:
    // missing skins do not hold up a mode change.
    EXPECT_EQ(SKIN_GROUP_TUNER, g_State.CurrentSkinGroup);
    EXPECT_EQ(0x220u, SlotCode());
}

}  // namespace
}  // namespace ltest
