// The upgrade servers against files on the card: every block of every fixture, byte for byte.
#include <filesystem>
#include <fstream>

#include "tuner_test_unit.h"
#include "upgrade_data.h"

namespace tunertest {
namespace {

// Bytes run 3, 10, 17 and so on, repeating after 256. Neighbouring 128-byte blocks differ in every
// byte, but blocks two apart are equal, so the block number in a reply has to be checked
// separately.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return bytes;
}

// Serves both TEST_P and TEST_F. GetParam may be called only in the TEST_P cases; GoogleTest
// aborts when it is used without a parameter.
class UpgradeServer : public TunerTest, public ::testing::WithParamInterface<std::size_t> {
protected:
    void Put(const std::string& folder, const std::string& name, const std::string& bytes) {
        const std::string dir = CardFolder() + "/" + folder;
        std::filesystem::create_directories(dir);
        // The temporary stream closes at the end of the statement, so the whole file is on disk
        // before the server is asked for it.
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
    // Sets the request as globals, runs the server once and returns just that reply. The server
    // returns 1 even when it sends nothing, so a refusal shows as an empty result.
    std::vector<BYTE> Mcu(BYTE mode, WORD block = 0) {
        CurrentMode = mode;
        UpgradeRequest.McuBlock = block;
        EXPECT_EQ(SendMcuUpgradeData(), 1);
        return TakeWords();
    }
    std::vector<BYTE> Module(BYTE mode, DWORD offset = 0, BYTE length = 0) {
        CurrentMode = mode;
        UpgradeRequest.ModuleOffset = offset;
        UpgradeRequest.ModuleLength = length;
        EXPECT_EQ(SendBtUpgradeData(), 1);
        return TakeWords();
    }
};

TEST_P(UpgradeServer, McuFileBlockByBlock) {
    const std::string file = Pattern(GetParam());
    Put("5830@@MCU", "firmware.bin", file);
    const DWORD blocks = BlockCount(static_cast<DWORD>(file.size()), 128);
    EXPECT_EQ(Mcu(0xA0), (std::vector<BYTE>{0xA0, static_cast<BYTE>(blocks >> 8), static_cast<BYTE>(blocks)}));
    EXPECT_EQ(UpgradeTotal.load(), blocks);
    std::string received;
    // Blocks are numbered from 1, which is why 0 and blocks + 1 are both refused further down.
    for (DWORD n = 1; n <= blocks; ++n) {
        const std::vector<BYTE> reply = Mcu(0xA1, static_cast<WORD>(n));
        // Three header bytes and 128 of data; the last block is sent at full length too.
        ASSERT_EQ(reply.size(), 131u) << n;
        EXPECT_EQ(reply[0], 0xA1);
        EXPECT_EQ(reply[1] << 8 | reply[2], static_cast<int>(n));
        received.append(reinterpret_cast<const char*>(reply.data() + 3), 128);
    }
    std::string padded = file;
    // Zeros fill the last block: 1000 bytes arrive as 8 blocks, 1024 bytes, the final 24 of them
    // zero.
    padded.resize(blocks * 128, '\0');
    EXPECT_EQ(received, padded);
    EXPECT_TRUE(Mcu(0xA1, 0).empty());
    EXPECT_TRUE(Mcu(0xA1, static_cast<WORD>(blocks + 1)).empty());
    EXPECT_TRUE(Mcu(0xA2).empty()) << "other Modes get no reply";
}

TEST_P(UpgradeServer, ModuleFileByOffsetAndLength) {
    const std::string file = Pattern(GetParam());
    Put("5830@@BT", "module.dfu", file);
    const DWORD size = static_cast<DWORD>(file.size());
    EXPECT_EQ(Module(0xA4), (std::vector<BYTE>{0xA4, 0, 0, static_cast<BYTE>(size >> 24), static_cast<BYTE>(size >> 16),
                                               static_cast<BYTE>(size >> 8), static_cast<BYTE>(size)}));
    // The total counts 220-byte blocks after the size request, but holds the size in bytes once
    // data requests begin, as checked in the loop.
    EXPECT_EQ(UpgradeTotal.load(), BlockCount(size, 220));
    std::string received;
    // Offsets count from 1. A file of 1024 bytes takes six requests, the last at 1001 with 24 real
    // bytes; an empty file takes none.
    for (DWORD offset = 1; offset <= size; offset += 200) {
        const std::vector<BYTE> reply = Module(0xA5, offset, 200);
        ASSERT_EQ(reply.size(), 208u);
        EXPECT_EQ(reply[0], 0xA5);
        EXPECT_EQ(static_cast<DWORD>(reply[1] << 24 | reply[2] << 16 | reply[3] << 8 | reply[4]), offset);
        EXPECT_EQ(reply[5], 200);
        EXPECT_EQ(reply[6] | reply[7], 0);
        received.append(reinterpret_cast<const char*>(reply.data() + 8), 200);
        EXPECT_EQ(UpgradeTotal.load(), size);
    }
    std::string padded = file;
    padded.resize(received.size(), '\0');
    EXPECT_EQ(received, padded);
}

// The sizes cover an empty file, a single byte, both sides of the 128-byte block edge, a partly
// filled last block and an exact multiple.
INSTANTIATE_TEST_SUITE_P(Sizes, UpgradeServer, ::testing::Values(0, 1, 127, 128, 1000, 1024));

TEST_F(UpgradeServer, ModuleTailIsPaddedAndOffsetZeroIsRefused) {
    const std::string file = Pattern(1000);
    Put("5830@@BT", "module.dfu", file);
    EXPECT_EQ(Module(0xA4), (std::vector<BYTE>{0xA4, 0, 0, 0, 0, 0x03, 0xE8}));
    EXPECT_EQ(UpgradeTotal.load(), 5u);
    const std::vector<BYTE> tail = Module(0xA5, 990, 20);
    ASSERT_EQ(tail.size(), 28u);
    // Offset 990 is index 989, so 11 of the 20 bytes asked for exist. They follow the 8 header
    // bytes, and the 9 zeros of padding start at byte 19.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tail.data() + 8), 11), file.substr(989));
    EXPECT_EQ(std::vector<BYTE>(tail.begin() + 19, tail.end()), std::vector<BYTE>(9, 0));
    EXPECT_TRUE(Module(0xA5, 0, 20).empty());
    EXPECT_TRUE(Module(0xA5, 1, 0).empty());
}

TEST_F(UpgradeServer, NoFileNoReply) {
    EXPECT_TRUE(Mcu(0xA0).empty());
    EXPECT_TRUE(Module(0xA4).empty());
    // The name decides here, not the size: a one-byte firmware.bin is served in the block test.
    Put("5830@@MCU", "notes.txt", "x");
    EXPECT_TRUE(Mcu(0xA0).empty());
}

TEST_F(UpgradeServer, McuFileTooLargeForTheBlockCountIsRefused) {
    const std::string dir = CardFolder() + "/5830@@MCU";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/big.bin").close();
    // The block count travels in two bytes, so 65535 is the largest it can hold. Resizing gives a
    // file of over 8 MB without writing its contents.
    std::filesystem::resize_file(dir + "/big.bin", 65535u * 128u + 1u);  // one block past the count
    EXPECT_TRUE(Mcu(0xA0).empty());
    std::filesystem::resize_file(dir + "/big.bin", 65535u * 128u);
    EXPECT_EQ(Mcu(0xA0), (std::vector<BYTE>{0xA0, 0xFF, 0xFF}));
}

TEST(UpgradePercent, ComputedWithoutOverflow) {
    EXPECT_EQ(UpgradePercentHundredths(1234, 5000), 2468u);
    // 4000000000 times 10000 does not fit in 32 bits, so the product needs a wider type. The rows
    // after it show that fractions are cut off and that a total of zero gives 0 instead of a
    // division by zero.
    EXPECT_EQ(UpgradePercentHundredths(4000000000u, 4000000000u), 10000u);
    EXPECT_EQ(UpgradePercentHundredths(1, 3), 3333u);
    EXPECT_EQ(UpgradePercentHundredths(5, 0), 0u);
}

}  // namespace
}  // namespace tunertest
