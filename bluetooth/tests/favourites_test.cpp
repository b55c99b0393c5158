// The favourites file and the start-up commands.
#include <cstring>

#include "bt_test_unit.h"

namespace bttest {
namespace {

// Checks the favourites file on the test flash, then the clearing of the phonebook page and the
// start-up commands. LoadFavourites reads 400 bytes, 10 slots of 40, into FavouriteTable;
// SaveFavourites builds a .new file beside the old one and then puts it in its place. When the
// favourites file is missing, a load falls back on a complete .new, so a save cut short between
// the two steps loses nothing. The table is global, so tests overwrite it before a load to tell
// loaded bytes from old ones.
constexpr char kFile[] = "VirodeDuzo/KVR/Skin/BT_FavorData.dat";

class FavouritesTest : public BtTest {};

// A short file is refused and deleted, yet the 399 bytes read from it stay in the table, as the
// comparison over n bytes shows. Of the 450-byte file the first 400 bytes count, and the file
// stays.
TEST_F(FavouritesTest, LoadsByLength) {
    struct C {
        const char* name;
        std::size_t size;
        int result;
        bool kept;
    };
    const C cases[] = {{"exactly 400", 400, 1, true}, {"399 is damaged", 399, 0, false}, {"longer", 450, 1, true}};
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes(c.size, '\0');
        for (std::size_t i = 0; i < c.size; ++i) bytes[i] = static_cast<char>('0' + i % 10);
        // The slot's first byte is zero with digits behind it, so a load that copied slots as
        // strings would lose those digits.
        bytes[40] = '\0';  // slot 2 partly empty
        kvrtest::WriteFlashBytes(kFile, bytes);
        std::memset(FavouriteTable, 0xEE, sizeof(FavouriteTable));
        EXPECT_EQ(LoadFavourites(), c.result);
        const std::size_t n = c.size < 400 ? c.size : 400;
        EXPECT_EQ(std::memcmp(FavouriteTable, bytes.data(), n), 0);
        bool exists = false;
        kvrtest::ReadFlashBytes(kFile, &exists);
        EXPECT_EQ(exists, c.kept);
    }
    kvrtest::RemoveFlashFile(kFile);
    EXPECT_EQ(LoadFavourites(), 0);
}

TEST_F(FavouritesTest, SaveThenLoadRoundTrips) {
    std::memcpy(FavouriteTable[0], "0123456789", 10);
    std::memcpy(FavouriteTable[9], "+4930123", 8);
    EXPECT_EQ(SaveFavourites(), 1);
    EXPECT_EQ(kvrtest::ReadFlashBytes(kFile), std::string(reinterpret_cast<const char*>(FavouriteTable), 400));
    char saved[FAVOURITE_SLOTS][FAVOURITE_LEN];
    std::memcpy(saved, FavouriteTable, sizeof(saved));
    // Zeroed so that the last comparison cannot pass on values still in memory.
    std::memset(FavouriteTable, 0, sizeof(FavouriteTable));
    EXPECT_EQ(LoadFavourites(), 1);
    EXPECT_EQ(std::memcmp(saved, FavouriteTable, sizeof(saved)), 0);
}

TEST_F(FavouritesTest, AFailedSaveKeepsTheLastFile) {
    const std::string good(400, '7');
    kvrtest::WriteFlashBytes(kFile, good);
    // A folder where the save's new file would go makes the save fail.
    std::filesystem::create_directories(kvrtest::FlashPath("VirodeDuzo/KVR/Skin/BT_FavorData.new"));
    // The table differs from the file on flash, so the 7 found at the end can only have come from
    // the old file.
    std::memset(FavouriteTable, '1', sizeof(FavouriteTable));
    EXPECT_EQ(SaveFavourites(), 0);
    std::filesystem::remove(kvrtest::FlashPath("VirodeDuzo/KVR/Skin/BT_FavorData.new"));
    EXPECT_EQ(kvrtest::ReadFlashBytes(kFile), good);
    EXPECT_EQ(LoadFavourites(), 1);
    EXPECT_EQ(FavouriteTable[0][0], '7');
}

TEST_F(FavouritesTest, ASaveReplacesTheFileWholeAndAnInterruptedOneLosesNothing) {
    constexpr char kNew[] = "VirodeDuzo/KVR/Skin/BT_FavorData.new";
    const std::string old(400, '7');
    kvrtest::WriteFlashBytes(kFile, old);
    // A second name of the old file: a file written in place would change under it.
    const std::filesystem::path link = kvrtest::FlashPath(std::string(kFile) + ".old");
    // create_hard_link fails if the name already exists, as it would after a run that stopped
    // early.
    std::filesystem::remove(link);
    std::filesystem::create_hard_link(kvrtest::FlashPath(kFile), link);
    std::memset(FavouriteTable, '1', sizeof(FavouriteTable));
    EXPECT_EQ(SaveFavourites(), 1);
    EXPECT_EQ(kvrtest::ReadFlashBytes(kFile), std::string(400, '1'));
    EXPECT_EQ(kvrtest::ReadFlashBytes(std::string(kFile) + ".old"), old);
    EXPECT_FALSE(std::filesystem::exists(kvrtest::FlashPath(kNew)));
    std::filesystem::remove(link);

    // Cut after the old file went: the whole new file is the favourites; a short one is not.
    struct C {
        std::size_t size;
        int result;
    };
    // The 400-byte .new is loaded and becomes the favourites file. The 399-byte one leaves the
    // table at zero, unlike a short favourites file, whose bytes do reach the table.
    for (const C& c : {C{400, 1}, C{399, 0}}) {
        kvrtest::RemoveFlashFile(kFile);
        kvrtest::WriteFlashBytes(kNew, std::string(c.size, '5'));
        std::memset(FavouriteTable, 0, sizeof(FavouriteTable));
        EXPECT_EQ(LoadFavourites(), c.result) << c.size;
        EXPECT_EQ(FavouriteTable[0][0], c.result ? '5' : '\0') << c.size;
        bool exists = false;
        kvrtest::ReadFlashBytes(kFile, &exists);
        EXPECT_EQ(exists, c.result == 1) << c.size;
        kvrtest::RemoveFlashFile(kNew);
    }
}

TEST_F(FavouritesTest, ClearBookPageLeavesTheListState) {
    // BookState and BookPageCount must survive the clearing, while the fill, the group bits, the
    // sub-list flag and the texts go to zero. Non-zero starting values make a missed reset show.
    BookState = 0x12;
    BookPageCount = 4;
    BookFill = 3;
    BookGroupBits = 5;
    BookSubList = 1;
    std::memset(&BookPage, 'x', sizeof(BookPage));
    ClearBookPage();
    EXPECT_EQ(BookState, 0x12);
    EXPECT_EQ(BookPageCount, 4);
    EXPECT_EQ(BookFill, 0);
    EXPECT_EQ(BookGroupBits, 0);
    EXPECT_EQ(BookSubList, 0);
    const BookPageTexts zero{};
    EXPECT_EQ(std::memcmp(&BookPage, &zero, sizeof(zero)), 0);
}

TEST_F(FavouritesTest, StartUpCommandsCarryTheOptions) {
    struct C {
        DWORD flags;
        const char* options;
    };
    // After ss, option B sets the first digit and option A the third; the second and fourth are 1
    // in each of the four cases.
    const C cases[] = {{SYSF_BT_OPTION_A, "ss0111\r\n"},
                       {SYSF_BT_OPTION_B, "ss1101\r\n"},
                       {SYSF_BT_OPTION_A | SYSF_BT_OPTION_B, "ss1111\r\n"},
                       {0, "ss0101\r\n"}};
    for (const C& c : cases) {
        SCOPED_TRACE(c.options);
        // The flags go into the shared map and not into m_AppComInfo: SendModuleInit has to fetch
        // them itself, which the last check of the loop confirms.
        reinterpret_cast<AppComInfo*>(commMap_ + COMM_MESSAGE_SLOT)->SysFlags = c.flags;
        SendModuleInit();
        EXPECT_EQ(TakeModule(), std::string("so\r\nsnQVM5830\r\nsv1\r\n") + c.options + "qf\r\n");
        EXPECT_EQ(m_AppComInfo.SysFlags, c.flags);
    }
}

}  // namespace
}  // namespace bttest
