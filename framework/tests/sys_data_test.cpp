/*
 * Checks how the settings record is loaded, corrected and saved. The stored file is the memory
 * image of an AppComInfo, so the tests build records, write their bytes and compare what comes
 * back. A load works on top of a record that already has contents, and when given a map it also
 * leaves the result in the message slot. The fixture removes the settings file and the save's
 * intermediate file before each test, but the static map keeps its contents from one test to the
 * next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "framework/sys_data.h"
#include "test_unit.h"

namespace {

constexpr const char* kFile = "VirodeDuzo/SysData.dat";
constexpr const char* kNew = "VirodeDuzo/SysData.new";

std::string Bytes(const AppComInfo& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof(r)); }

// A record as the launcher holds it before the load: the slot's contents and the version text.
AppComInfo StartRecord() {
    AppComInfo r;
    // The fill makes untouched fields recognisable: a DWORD that the load leaves alone reads
    // 0x5C5C5C5C.
    std::memset(&r, 0x5C, sizeof(r));
    r.AppDataState = 0;
    return r;
}

// A stored record with every field set to something recognisable.
AppComInfo StoredRecord() {
    AppComInfo r{};
    r.AppHandleId = 0x210;
    r.LanguageId = 4;
    // The path has 21 characters and a terminator, 22 units of two bytes, hence 44.
    std::memcpy(r.NaviPath, u"\\Storage Card\\nav.exe", 44);
    r.SysFlags = SYSF_NAVI_ENABLED | SYSF_BT_OPTION_B | SYSF_BT_SEARCH;
    r.SkinColour = 3;
    r.BgIndex = 5;
    r.DynamicBg = 1;
    r.DisplayLevel = 2;
    r.Reserved = 0x12345678;
    return r;
}

class SysData : public ::testing::Test {
protected:
    // Removing a file that does not exist is not an error, so this also works before the first
    // test.
    void SetUp() override {
        std::filesystem::remove(fwtest::FlashPath(kFile));
        std::filesystem::remove(fwtest::FlashPath(kNew));
    }
    static BYTE s_map[COMM_MAP_SIZE];
};
BYTE SysData::s_map[COMM_MAP_SIZE];

TEST_F(SysData, MissingFileGivesTheDefaultsOnTopOfTheRecord) {
    AppComInfo r = StartRecord();
    // Without this the slot comparison below could be met by a copy left over from another test.
    std::memset(s_map, 0, sizeof(s_map));
    EXPECT_TRUE(LoadSysData(&r, s_map));
    EXPECT_EQ(DISPLAY_LEVEL_DEFAULT, r.DisplayLevel);
    EXPECT_EQ(SYSF_DEFAULT, r.SysFlags);
    EXPECT_EQ(0x5C5C5C5Cu, r.LanguageId);  // the rest stays as the slot had it
    EXPECT_EQ(0, std::memcmp(s_map + COMM_MESSAGE_SLOT, &r, sizeof(r)));
    bool exists = true;
    fwtest::ReadFlashBytes(kFile, &exists);
    EXPECT_FALSE(exists) << "nothing is written until the first save";
}

TEST_F(SysData, StoredValuesAreCheckedOnLoad) {
    struct Case {
        const char* what;
        DWORD flags, colour, bg, dyn;
        DWORD wantFlags, wantColour, wantBg, wantDyn;
    };
    // Bad values are replaced one by one and the load still succeeds. Colour 9 and background 6
    // become 0, while 5 and 1 pass. Colour 0x80000000 also becomes 0, so a value that would be
    // negative as a signed number does not slip under the limit. Of the flags, the low 16 bits of
    // 0xFFFFFFFF are dropped, leaving 0xFFFF0000.
    const Case cases[] = {
        {"in range", SYSF_NAVI_ENABLED | SYSF_BT_OPTION_A, 5, 0, 4, SYSF_NAVI_ENABLED | SYSF_BT_OPTION_A, 5, 0, 4},
        {"all flags, colours past the range", 0xFFFFFFFF, 9, 6, 0xFFFFFFFF, 0xFFFF0000, 0, 0, 0},
        {"run-time bits only", SYSF_BT_SEARCH | SYSF_ESC_ON_MODE | SYSF_NAVI_STARTED, 0x80000000, 1, 2, 0, 0, 1, 2},
    };
    for (const auto& c : cases) {
        AppComInfo stored = StoredRecord();
        stored.SysFlags = c.flags;
        stored.SkinColour = c.colour;
        stored.BgIndex = c.bg;
        stored.DynamicBg = c.dyn;
        fwtest::WriteFlashBytes(kFile, Bytes(stored));
        AppComInfo r = StartRecord();
        EXPECT_TRUE(LoadSysData(&r, s_map)) << c.what;
        EXPECT_EQ(c.wantFlags, r.SysFlags) << c.what;
        EXPECT_EQ(c.wantColour, r.SkinColour) << c.what;
        EXPECT_EQ(c.wantBg, r.BgIndex) << c.what;
        EXPECT_EQ(c.wantDyn, r.DynamicBg) << c.what;
        // Fields outside the four corrected ones must come through unchanged.
        EXPECT_EQ(stored.LanguageId, r.LanguageId) << c.what;
        EXPECT_EQ(stored.DisplayLevel, r.DisplayLevel) << c.what;
        EXPECT_EQ(stored.Reserved, r.Reserved) << c.what;
        EXPECT_EQ(0, std::memcmp(s_map + COMM_MESSAGE_SLOT, &r, sizeof(r))) << c.what;
    }
}

TEST_F(SysData, ShortFileIsDeletedAndItsBytesKept) {
    AppComInfo stored = StoredRecord();
    stored.SysFlags = 0xFFFFFFFF;
    stored.SkinColour = 7;
    // This keeps offsets 0 to 418, so offset 419 is the first that the file cannot supply.
    fwtest::WriteFlashBytes(kFile, Bytes(stored).substr(0, 419));
    AppComInfo r = StartRecord();
    // The result is false, yet the record stays usable: the bytes that were read are kept and pass
    // the same corrections, so colour 7 becomes 0. A null map means that no copy is made.
    EXPECT_FALSE(LoadSysData(&r, nullptr));
    EXPECT_EQ(0xFFFF0000u, r.SysFlags);
    EXPECT_EQ(0u, r.SkinColour);
    EXPECT_EQ(stored.DisplayLevel, r.DisplayLevel);
    EXPECT_EQ(0x5Cu, reinterpret_cast<const BYTE*>(&r)[419]) << "the byte the file lacks stays as it was";
    bool exists = true;
    fwtest::ReadFlashBytes(kFile, &exists);
    EXPECT_FALSE(exists);

    // The next start finds no file and runs on the defaults.
    AppComInfo next = StartRecord();
    EXPECT_TRUE(LoadSysData(&next, nullptr));
    EXPECT_EQ(SYSF_DEFAULT, next.SysFlags);
}

TEST_F(SysData, SaveWritesExactlyTheRecordAndReplacesTheOldFile) {
    // The old content is longer than a record, so a save that wrote over it without cutting it
    // would leave a tail of x and fail the comparison.
    fwtest::WriteFlashBytes(kFile, std::string(1000, 'x'));
    AppComInfo r = StoredRecord();
    ASSERT_TRUE(SaveSysData(&r));
    EXPECT_EQ(Bytes(r), fwtest::ReadFlashBytes(kFile));
    r.LanguageId = 9;
    ASSERT_TRUE(SaveSysData(&r));
    EXPECT_EQ(Bytes(r), fwtest::ReadFlashBytes(kFile));
    bool exists = true;
    fwtest::ReadFlashBytes(kNew, &exists);
    EXPECT_FALSE(exists) << "no temporary file is left behind";

    AppComInfo back = StartRecord();
    EXPECT_TRUE(LoadSysData(&back, nullptr));
    EXPECT_EQ(9u, back.LanguageId);
    // The save stores the run-time flags as they are, as the byte comparison above shows; it is
    // the load that strips them.
    EXPECT_EQ(r.SysFlags & ~SYSF_RUNTIME_MASK, back.SysFlags);
}

TEST_F(SysData, AnInterruptedSaveLosesNothing) {
    // Cut before the old file went: a half-written new file is ignored.
    AppComInfo old = StoredRecord();
    fwtest::WriteFlashBytes(kFile, Bytes(old));
    fwtest::WriteFlashBytes(kNew, Bytes(old).substr(0, 100));
    AppComInfo r = StartRecord();
    EXPECT_TRUE(LoadSysData(&r, nullptr));
    EXPECT_EQ(old.LanguageId, r.LanguageId);

    // Cut after the old file went: the complete new file is the settings.
    std::filesystem::remove(fwtest::FlashPath(kFile));
    AppComInfo fresh = StoredRecord();
    // 2 differs from the 4 that StoredRecord sets, so it shows that the value came from the new
    // file.
    fresh.LanguageId = 2;
    fwtest::WriteFlashBytes(kNew, Bytes(fresh));
    AppComInfo r2 = StartRecord();
    EXPECT_TRUE(LoadSysData(&r2, nullptr));
    EXPECT_EQ(2u, r2.LanguageId);
    // The load does more than read the new file: afterwards its bytes are found under the regular
    // name.
    EXPECT_EQ(Bytes(fresh), fwtest::ReadFlashBytes(kFile));
}

}  // namespace
