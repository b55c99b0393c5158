// The favourites page's keys: a row dials its number, an edit key opens the keypad on its slot, the
// keypad edits the number and its store key writes the file.
#include <cstring>

#include "bt_test_unit.h"
#include "main_state.h"
#include "platform/tests/test_unit.h"

namespace bttest {
namespace {

// Drives FavouriteKey with the link up and BtMode 5, the state in which it takes keys, over ten
// rows holding 061000000 to 061000009. A row key sends its number to the module, an edit key
// copies the number into FavouriteEdit and opens the keypad, and the keypad changes that text
// until the store key puts it into the table and the file. FavouriteEditSlot counts from 1, so
// slot 3 is FavouriteRows[2]. A FALSE result means the key was not taken as a favourites key.
class FavouriteKeysTest : public BtTest {
protected:
    void SetUp() override {
        BtTest::SetUp();
        PhoneLink.LinkState = 1;
        BtTab = 0;
        BtMode = 5;
        for (int s = 0; s < 10; ++s) {
            const std::string n = "06100000" + std::to_string(s);
            std::memcpy(FavouriteRows[s], n.data(), n.size());
        }
    }
    static std::string Edit() { return std::string(FavouriteEdit, strnlen(FavouriteEdit, sizeof(FavouriteEdit))); }
    static std::string FileBytes() { return kvrtest::ReadFlashBytes(kFile); }
    void TearDown() override {
        // The store test leaves a real file in the test flash; removing it keeps its numbers out
        // of the next test.
        kvrtest::RemoveFlashFile(kFile);
        BtTest::TearDown();
    }
    static constexpr char kFile[] = "VirodeDuzo/KVR/Skin/BT_FavorData.dat";
};

TEST_F(FavouriteKeysTest, ARowDialsItsSlotAndAnEmptyOneDoesNothing) {
    // Key 26 is the first visible row, so 27 with the list scrolled by 2 reaches index 1 + 2 = 3,
    // the number ending in 3.
    ListTopRow = 2;
    EXPECT_TRUE(FavouriteKey(27));  // the second row shows slot 4
    const std::string number = "061000003";
    EXPECT_EQ(TakeModule(), "fd" + number + std::string(40 - number.size(), '\0') + "\r\n");
    EXPECT_EQ(TakeMcu(), "08 FF");
    EXPECT_EQ(std::string(PhoneLink.Number), number);

    // An empty slot still returns TRUE, so the FALSE further down comes from the link state and
    // not from the missing number.
    std::memset(FavouriteRows[3], 0, FAVOURITE_LEN);
    EXPECT_TRUE(FavouriteKey(27));
    EXPECT_EQ(TakeModule(), "");
    EXPECT_EQ(TakeMcu(), "") << "an empty slot does nothing";

    PhoneLink.LinkState = 2;
    EXPECT_FALSE(FavouriteKey(27)) << "without the link the rows are the device list's";
}

TEST_F(FavouriteKeysTest, TheEditKeyOfAScrolledListEditsTheSlotItShows) {
    // Key 38 edits the first visible row: 0 + 2 gives index 2, kept as slot 3.
    ListTopRow = 2;
    EXPECT_TRUE(FavouriteKey(38));
    EXPECT_EQ(FavouriteKeypadOpen, 1u);
    EXPECT_EQ(FavouriteEditSlot, 3);
    EXPECT_EQ(Edit(), "061000002");
    EXPECT_EQ(FavouriteEditCount, 9);
    EXPECT_EQ(TakeMcu(), "08 FF");
}

TEST_F(FavouriteKeysTest, TheEditTextKeepsThirtyNineDigitsAndDeletesFromTheEnd) {
    std::memset(FavouriteRows[0], 0, FAVOURITE_LEN);
    FavouriteKey(38);
    TakeMcu();
    // The 39th digit lands at index 38 and the count stays there. A further digit is refused,
    // unlike on the dial pad, which drops its oldest one.
    for (int k = 0; k < 39; ++k) FavouriteKey(9);
    EXPECT_EQ(Edit(), std::string(39, '1'));
    EXPECT_EQ(FavouriteEditCount, 38);
    TakeMcu();
    FavouriteKey(10);
    EXPECT_EQ(Edit(), std::string(39, '1'));
    EXPECT_EQ(TakeMcu(), "") << "the 40th digit writes nothing, not even the key's beep";
    FavouriteKey(12);
    EXPECT_EQ(Edit(), std::string(38, '1')) << "the first delete clears the 39th";
    EXPECT_EQ(FavouriteEditCount, 38);
    FavouriteKey(12);
    EXPECT_EQ(Edit(), std::string(37, '1'));
    FavouriteKey(16);
    EXPECT_EQ(Edit(), "");
    EXPECT_EQ(FavouriteEditCount, 0);
    FavouriteKey(12);
    EXPECT_EQ(FavouriteEditCount, 0) << "a delete of nothing stays at 0";
}

TEST_F(FavouriteKeysTest, AFortyCharacterNumberOpensWithACountOf38AndItsDeleteLeavesNothingBehind) {
    // The row is full, with no terminator. The count is still capped at 38, so one delete has to
    // clear bytes 38 and 39 together; a 7 left in byte 39 would be stored behind the text that is
    // shown.
    std::memcpy(FavouriteRows[0], std::string(40, '7').data(), 40);
    FavouriteKey(38);
    EXPECT_EQ(FavouriteEditCount, 38);
    EXPECT_EQ(Edit(), std::string(40, '7'));
    FavouriteKey(12);
    EXPECT_EQ(Edit(), std::string(38, '7'));
    EXPECT_EQ(FavouriteEdit[39], 0) << "the store writes what the edit text shows";
}

TEST_F(FavouriteKeysTest, TheStoreKeyWritesTheFileAndReadsItBack) {
    FavouriteKey(39);  // slot 2
    FavouriteKey(16);
    // These ids type 1, 2, 3, 4 and 0; 12 is left out because it is the delete key.
    for (int id : {9, 10, 11, 13, 22}) FavouriteKey(id);
    TakeMcu();
    // Set by hand so that the store key's reset to 0 shows.
    FavouritesPrepared = 1;
    FavouriteKey(20);
    EXPECT_EQ(FavouriteKeypadOpen, 0u);
    EXPECT_EQ(FavouritesPrepared, 0u) << "the rows are made again from the table";
    EXPECT_EQ(FavouriteEditSlot, 0);
    EXPECT_EQ(Edit(), "");
    EXPECT_EQ(TakeMcu(), "08 FF");
    const std::string file = FileBytes();
    ASSERT_EQ(file.size(), 400u);
    // Slot 2 starts at byte 40, and the 35 zeros prove that nothing of the earlier number stays
    // behind the five new digits.
    EXPECT_EQ(file.substr(40, 40), "12340" + std::string(35, '\0'));
    EXPECT_EQ(std::string(FavouriteTable[1]), "12340");

    FavouriteKey(39);
    FavouriteKey(16);
    FavouriteKey(20);
    EXPECT_EQ(FileBytes().substr(40, 40), std::string(40, '\0')) << "an empty edit text removes the favourite";
}

TEST_F(FavouriteKeysTest, TheKeysBelongToTheFavouritesOnly) {
    BtMode = 0;
    EXPECT_FALSE(FavouriteKey(38));
    BtMode = 5;
    PhoneLink.CallState = CALL_ACTIVE;
    EXPECT_FALSE(FavouriteKey(26));
    PhoneLink.CallState = CALL_NONE;
    FavouriteKeypadOpen = 1;
    EXPECT_FALSE(FavouriteKey(26)) << "the rows are hidden behind the keypad";
    EXPECT_FALSE(FavouriteKey(21)) << "the keypad has no star";
}

}  // namespace
}  // namespace bttest
