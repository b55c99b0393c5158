// "Home_ID.inf" and the icon order check, the icon rules of both layouts, the date, and the swap
// by dwell.
#include <cstring>

#include "setting_test_unit.h"

namespace settingtest {
namespace {

constexpr char kHomeId[] = "VirodeDuzo/Home_ID.inf";
// The lengths are given because the order contains zero bytes: nine ids and nine empty slots fill
// all 18 places.
const std::string kDefault9 = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9) + std::string(9, '\0');

// The copy goes by length, since the first empty slot would otherwise end the string.
std::string Order() { return std::string(reinterpret_cast<const char*>(HomeOrder), HOME_SLOTS); }

using HomeOrderTest = SettingTest;

TEST_F(HomeOrderTest, MissingFileIsCreatedWithTheDefaultOrder) {
    RemoveFlashFile(kHomeId);
    LoadHomeIdFile();
    EXPECT_EQ(Order(), kDefault9);
    EXPECT_EQ(ReadFlashBytes(kHomeId), kDefault9);
}

TEST_F(HomeOrderTest, WholeFileIsTaken) {
    const std::string custom = std::string("\x03\x01\x02\x09\x05\x06\x07\x08\x04", 9) + std::string(9, '\0');
    WriteFlashBytes(kHomeId, custom);
    LoadHomeIdFile();
    EXPECT_EQ(Order(), custom);
}

// A file must have exactly 18 bytes, with no id twice and none out of range. The long case has 19
// bytes, and id 25 is beyond the icons. Anything else falls back to the whole default order, with
// no part of the file kept.
TEST_F(HomeOrderTest, FilesFromOutsideThatDoNotFitGiveTheDefaultOrder) {
    const std::string cases[] = {
        std::string("\x03\x01\x02\x09\x05", 5),                                          // short
        std::string("\x03\x01\x02\x09\x05\x06\x07\x08\x04", 9) + std::string(10, '\0'),  // long
        std::string("\x01\x01\x02\x03\x04\x05\x06\x07\x08", 9) + std::string(9, '\0'),   // duplicate
        std::string("\x19\x01\x02\x03\x04\x05\x06\x07\x08", 9) + std::string(9, '\0'),   // id 25
        std::string(),                                                                   // empty
    };
    for (const std::string& bytes : cases) {
        // Filling the order with 7 first shows that each default comes from this load and is not
        // left over from the previous case.
        std::memset(HomeOrder, 7, sizeof(HomeOrder));
        WriteFlashBytes(kHomeId, bytes);
        LoadHomeIdFile();
        EXPECT_EQ(Order(), kDefault9) << bytes.size();
    }
}

TEST_F(HomeOrderTest, ASaveReplacesTheFileWholeAndAnInterruptedOneLosesNothing) {
    constexpr char kNew[] = "VirodeDuzo/Home_ID.new";
    const std::string custom = std::string("\x03\x01\x02\x09\x05\x06\x07\x08\x04", 9) + std::string(9, '\0');
    WriteFlashBytes(kHomeId, kDefault9);
    LoadHomeIdFile();
    // A second name of the old file: a file written in place would change under it.
    const std::filesystem::path old = FlashPath(kHomeId) + ".old";
    // A link left by an interrupted run would make create_hard_link fail.
    std::filesystem::remove(old);
    std::filesystem::create_hard_link(FlashPath(kHomeId), old);
    // This changes the order in memory alone; the file still holds the default until the save.
    std::memcpy(HomeOrder, custom.data(), HOME_SLOTS);
    SaveHomeIdFile();
    EXPECT_EQ(ReadFlashBytes(kHomeId), custom);
    // The second name still shows the default bytes, so the save built a new file and swapped it
    // in. The check after it makes sure that the intermediate name is gone too.
    EXPECT_EQ(ReadFlashBytes(std::string(kHomeId) + ".old"), kDefault9);
    EXPECT_FALSE(std::filesystem::exists(FlashPath(kNew)));
    std::filesystem::remove(old);

    // Cut after the old file went: the whole new file is the order.
    RemoveFlashFile(kHomeId);
    // This is the state between removing the old file and renaming the new one. The load must take
    // the order from the new file and also put it under its usual name, as the last check shows.
    WriteFlashBytes(kNew, custom);
    std::memset(HomeOrder, 0, sizeof(HomeOrder));
    LoadHomeIdFile();
    EXPECT_EQ(Order(), custom);
    EXPECT_EQ(ReadFlashBytes(kHomeId), custom);
}

TEST_F(HomeOrderTest, CheckFitsTheOrderToTheLayoutAndSaves) {
    LoadHomeIdFile();
    SystemStatus[21] = 0x00;  // eight icons
    // The default order has nine ids but this layout has eight icons, so id 9 goes and its slot
    // becomes zero. The check writes the result to the file itself and records the options it was
    // made for.
    CheckHomeOrder();
    const std::string eight = std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8) + std::string(10, '\0');
    EXPECT_EQ(Order(), eight);
    EXPECT_EQ(ReadFlashBytes(kHomeId), eight);
    EXPECT_EQ(LastHomeOptions.load(), 0x00);
    // A long file is cut to the order when it is written.
    WriteFlashBytes(kHomeId, eight + "tail");
    // The file has 18 + 4 = 22 bytes before the save and 18 after it, so no old tail survives to
    // make the next load reject the length.
    SaveHomeIdFile();
    EXPECT_EQ(ReadFlashBytes(kHomeId), eight);
}

struct IconCase {
    BYTE Options;  // SystemStatus[21]
    BYTE Alt;      // SystemStatus[10]
    BYTE Id;
    int Image, Label, Entry;  // -1: none
};

class IconRules : public SettingTest, public ::testing::WithParamInterface<IconCase> {};

// Image, label and word are looked up separately, so an id may have a word without a picture, as
// id 19 does. With no word the function returns false, and table and entry are not looked at.
TEST_P(IconRules, ImageLabelAndWordStayInTheirTables) {
    const IconCase& c = GetParam();
    SystemStatus[21] = c.Options;
    SystemStatus[10] = c.Alt;
    EXPECT_EQ(HomeIconImageRecord(c.Id), c.Image);
    EXPECT_EQ(HomeIconLabelSlot(c.Id), c.Label);
    const CommandCodeTable* table = nullptr;
    DWORD entry = 0;
    EXPECT_EQ(HomeIconCommand(c.Id, &table, &entry), c.Entry >= 0);
    if (c.Entry >= 0) {
        EXPECT_EQ(static_cast<int>(entry), c.Entry);
        // Bit 0 of the options picks the table, so the same entry number can stand for different
        // words in the two layouts.
        EXPECT_EQ(table, (c.Options & 1) ? &HomeIconCodeTable : &HomeIconCodeTableAlt);
    }
}

// The pairs differ in one input each. Id 4 changes its image from 10 to 20 with Alt set, and id 12
// moves from entry 12 to 11 when option bit 2 is added. Ids 0 and 25 lie just outside the range
// and give nothing at all.
INSTANTIATE_TEST_SUITE_P(Layouts, IconRules,
                         ::testing::Values(IconCase{0x01, 0, 1, 7, 1, 0}, IconCase{0x01, 0, 4, 10, 4, 3},
                                           IconCase{0x01, 1, 4, 20, 14, 3}, IconCase{0x01, 0, 12, 19, 13, 12},
                                           IconCase{0x05, 0, 12, 18, 12, 11}, IconCase{0x01, 0, 13, 20, 14, 12},
                                           IconCase{0x01, 0, 19, -1, -1, 18}, IconCase{0x05, 0, 20, -1, -1, 19},
                                           IconCase{0x00, 0, 3, 9, 3, 2}, IconCase{0x00, 0, 4, 11, 5, 3},
                                           IconCase{0x00, 0, 11, 19, 13, 11}, IconCase{0x04, 0, 11, 18, 12, 10},
                                           IconCase{0x00, 0, 19, -1, -1, 18}, IconCase{0x00, 0, 20, -1, -1, -1},
                                           IconCase{0x01, 0, 0, -1, -1, -1}, IconCase{0x01, 0, 25, -1, -1, -1}));

// Weekdays count from Sunday as 0: 1 January 2012 was a Sunday and 29 February 2012 a Wednesday,
// 3.
TEST(HomeDate, WeekdaysFromTheMcuDate) {
    EXPECT_EQ(HomeWeekday(2012, 1, 1), 0u);
    EXPECT_EQ(HomeWeekday(2012, 2, 29), 3u);
    EXPECT_EQ(HomeWeekday(2026, 12, 21), 1u);
    EXPECT_EQ(HomeWeekday(2024, 7, 4), 4u);
    // A date of month 0 and day 0 has no right weekday, but the result must still be an index
    // below 7.
    EXPECT_LT(HomeWeekday(2012, 0, 0), 7u);
}

TEST_F(HomeOrderTest, DateTextOrderByLanguage) {
    auto put = [](DWORD n, const char16_t* t) {
        // The terminator is copied as well, and each unit takes two bytes.
        std::memcpy(g_LangTexts[n].Text, t, (std::char_traits<char16_t>::length(t) + 1) * 2);
    };
    // Text 105 is used for weekday 3 and text 110 for month 2. The underscore in the weekday text
    // comes out as a space.
    put(105, u"Wed_");
    put(110, u"Feb");
    WCHAR out[64];
    // The return value counts units without the terminator: "Wed 29 Feb" has 10.
    EXPECT_EQ(BuildHomeDateText(2012, 2, 29, 0, out), 10u);
    EXPECT_EQ(std::u16string(out), u"Wed 29 Feb");
    BuildHomeDateText(2012, 2, 29, 3, out);
    EXPECT_EQ(std::u16string(out), u"Feb29Wed ");
    const DWORD n = BuildHomeDateText(2012, 13, 29, 0, out);  // no month name past December
    // Just the end is compared: after the day and its space no month follows, instead of a text
    // from beyond the month names.
    EXPECT_EQ(std::u16string(out).substr(n - 3), u"29 ");
}

// ---- Swap by dwell -------------------------------------------------------------------------------
using DwellTest = SettingTest;

TEST_F(DwellTest, ShortDwellSwapsNothing) {
    LoadHomeIdFile();
    // Button ids start at 8 for slot 0, so 9 is slot 1 and 10 is slot 2.
    PressedButton = 8;  // slot 0 dragged
    EXPECT_FALSE(HomeDwellStep(9, true, 1000));
    EXPECT_FALSE(HomeDwellStep(9, true, 1400));
    EXPECT_FALSE(HomeDwellStep(0, false, 1450));  // left the panel
    EXPECT_FALSE(HomeDwellStep(10, true, 1500));  // a new dwell starts here
    // Each stay lasts 400 ms, too short on its own. Leaving the panel and moving to another slot
    // both restart the time, so the two stays don't add up.
    EXPECT_FALSE(HomeDwellStep(10, true, 1900));
    EXPECT_EQ(Order(), kDefault9);
}

TEST_F(DwellTest, LongDwellSwapsAndSaves) {
    LoadHomeIdFile();
    PressedButton = 8;
    g_ptTouch = {150, 40};
    EXPECT_FALSE(HomeDwellStep(9, true, 1000));
    // 500 ms over the same slot is enough for the swap.
    EXPECT_TRUE(HomeDwellStep(9, true, 1500));
    EXPECT_EQ(HomeOrder[0], 2);
    EXPECT_EQ(HomeOrder[1], 1);
    // The dragged icon now sits in slot 1, so the drag goes on from button 9. The touch-down point
    // moves to the finger for the same reason.
    EXPECT_EQ(PressedButton, 9u);
    EXPECT_EQ(SwapFromId, 9u);
    EXPECT_EQ(SwapToId, 8u);
    EXPECT_TRUE(g_bSwapAnim);
    EXPECT_EQ(TouchDownPoint.x, 150);
    EXPECT_EQ(ReadFlashBytes(kHomeId).substr(0, 2), std::string("\x02\x01", 2));
}

}  // namespace
}  // namespace settingtest
