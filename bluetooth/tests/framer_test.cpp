// The receive ring and the CR LF framer: lines split over reads, several lines in one read, lone
// CR and LF, empty lines, over-long lines and reads larger than the ring.
#include <cstring>

#include "bt_test_unit.h"

namespace bttest {
namespace {

class FramerTest : public BtTest {
protected:
    static void Feed(std::string_view bytes) {
        ParseModuleData(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    }
};

struct FrameCase {
    const char* name;
    std::vector<std::string> reads;
    std::string mcu;     // "FR" sends 20 01, "FH" 20 02: one word per dispatched line
    const char* number;  // what the last "FD" line left in PhoneLink.Number
};

TEST_F(FramerTest, DispatchesEachCompleteLineOnce) {
    const FrameCase cases[] = {
        {"split over reads", {"F", "D01", "23\r", "\n"}, "20 01", "0123"},
        {"two lines in one read", {"FR\r\nFH\r\n"}, "20 01 20 02", ""},
        {"lines across reads", {"FR\r\nF", "H\r\nFD5\r", "\n"}, "20 01 20 02 20 01", "5"},
        {"LF without CR does not end a line", {"FD12\n34\r\n"}, "20 01", "12\n34"},
        {"CR without LF stays in the line", {"FD12\r34\r\n"}, "20 01", "12"},
        {"an empty line is dropped", {"\r\n\r\nFR\r\n"}, "20 01", ""},
        {"unknown letters are dropped", {"ZZ1\r\nSS\r\nSN\r\nFR\r\n"}, "20 01", ""},
        {"no end yet", {"FR\r"}, "", ""},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (const std::string& r : c.reads) Feed(r);
        EXPECT_EQ(TakeMcu(), c.mcu);
        EXPECT_EQ(std::string(PhoneLink.Number, strnlen(PhoneLink.Number, BT_NUMBER_LEN)), c.number);
    }
}

TEST_F(FramerTest, BetweenLinesTheLineBufferIsEmpty) {
    Feed("FD0123456789\r\nFR");
    EXPECT_EQ(ModuleLineCount, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ModuleLine), 2), "FR");
    for (DWORD i = 2; i < MODULE_LINE_MAX; ++i) ASSERT_EQ(ModuleLine[i], 0) << i;
}

TEST_F(FramerTest, AnOverlongLineIsCutAndTheNextLineIsFramed) {
    // "FD" and 3000 digits: the line is taken cut (its number keeps its first 30 characters), and
    // what follows is framed as usual.
    std::string digits(3000, '7');
    digits[0] = '1';
    Feed("FD" + digits.substr(0, 1500));
    Feed(digits.substr(1500) + "\r\nFR\r\n");
    EXPECT_EQ(TakeMcu(), "20 01 20 01");
    EXPECT_EQ(std::string(PhoneLink.Number, BT_NUMBER_LEN), digits.substr(0, 30));
    EXPECT_EQ(ModuleLineCount, 0);
}

TEST_F(FramerTest, AReadLargerThanTheRingLosesNothing) {
    std::string burst;
    for (int i = 0; i < 400; ++i) burst += "FR\r\n";  // 1600 bytes in one read
    Feed(burst);
    const std::string words = TakeMcu();
    EXPECT_EQ(words.size(), 400 * 6 - 1);
    EXPECT_TRUE(RxRingIsEmpty(RxRing));
}

TEST_F(FramerTest, TheRingHoldsAtMost1023Bytes) {
    RxRingReset(RxRing);
    int n = 0;
    while (!RxRingIsFull(RxRing)) RxRingPut(RxRing, static_cast<BYTE>(n++));
    EXPECT_EQ(n, 1023);
    for (int i = 0; i < n; ++i) ASSERT_EQ(RxRingGet(RxRing), static_cast<BYTE>(i));
    EXPECT_TRUE(RxRingIsEmpty(RxRing));
}

}  // namespace
}  // namespace bttest
