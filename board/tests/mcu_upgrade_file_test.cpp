// The file the MCU installs from the card: the first match of its kind's search, read whole, and
// the cards that give none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "devices_test_unit.h"
#include "mcu_upgrade.h"
#include "platform/unit.h"

namespace {

namespace fs = std::filesystem;
using board::UpgradeKind;
using Bytes = std::vector<std::uint8_t>;

// Builds a card as a real folder on disk, points the platform at it and reads the upgrade file
// back through ReadCardUpgradeFile. SetUp makes the folder and must run before Put or a table row
// adds files to it, and TearDown resets the card setting and deletes the folder. The derived
// parameterised fixture reuses this for cards that must give an error text and no bytes.
class CardFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter gives each test of the run its own folder, and remove_all clears what an
        // earlier run may have left under the same name.
        card_ = fs::path(plat::RuntimeDir()) / ("card-" + std::to_string(counter_++));
        fs::remove_all(card_);
        fs::create_directories(card_);
        ASSERT_TRUE(plat::SetCardDir(card_.string()));
    }
    void TearDown() override {
        plat::SetCardDir("");
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be deleted does
        // not fail the test.
        fs::remove_all(card_, ec);
    }
    void Put(const std::string& relative, const std::string& bytes) {
        fs::create_directories((card_ / relative).parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before a test reads it.
        std::ofstream(card_ / relative, std::ios::binary) << bytes;
    }
    fs::path card_;
    static inline int counter_ = 0;
};

TEST_F(CardFile, TheFirstMatchInNameOrderIsReadWhole) {
    // b.bin is written first, so getting a.bin shows that the name decides and not the order of
    // creation.
    Put("5830@@MCU/b.bin", "second");
    // The length is given because the text holds a zero byte, at which a plain C string would end
    // after "fir".
    Put("5830@@MCU/a.bin", std::string("fir\0st", 6));
    Put("5830@@MCU/0.dfu", "not the MCU's");
    Put("5830@@bt/Module.DFU", "module");
    Bytes bytes;
    std::string why;
    ASSERT_TRUE(board::ReadCardUpgradeFile(UpgradeKind::kMcu, &bytes, &why)) << why;
    EXPECT_EQ(bytes, (Bytes{'f', 'i', 'r', 0, 's', 't'}));
    ASSERT_TRUE(board::ReadCardUpgradeFile(UpgradeKind::kModule, &bytes, &why)) << why;
    EXPECT_EQ(bytes, (Bytes{'m', 'o', 'd', 'u', 'l', 'e'})) << "names and folders match in any case";
}

TEST_F(CardFile, AFileLargerThanTheReadChunkComesWhole) {
    std::string big(200000, 0);
    // As 7 is odd, i * 7 cut to a byte takes each of the 256 values before it repeats. The vector
    // comparison below also checks the length.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    Put("5830@@BT/m.dfu", big);
    Bytes bytes;
    std::string why;
    ASSERT_TRUE(board::ReadCardUpgradeFile(UpgradeKind::kModule, &bytes, &why)) << why;
    EXPECT_EQ(bytes, Bytes(big.begin(), big.end()));
}

struct NoFile {
    const char* what;
    std::function<void(const fs::path& card)> make;
    const char* why;
};

void PrintTo(const NoFile& c, std::ostream* os) { *os << c.what; }

// CardFile already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class CardWithoutFile : public CardFile, public ::testing::WithParamInterface<NoFile> {};

TEST_P(CardWithoutFile, GivesNoBytesAndSaysWhy) {
    GetParam().make(card_);
    // The vector starts filled so that the check for empty proves the failed read cleared it.
    Bytes bytes{1, 2, 3};
    std::string why;
    EXPECT_FALSE(board::ReadCardUpgradeFile(UpgradeKind::kMcu, &bytes, &why));
    EXPECT_TRUE(bytes.empty());
    EXPECT_NE(why.find(GetParam().why), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(Table, CardWithoutFile,
                         ::testing::Values(NoFile{"an empty card", [](const fs::path&) {},
                                                  "no file \\Storage Card\\5830@@MCU\\*.bin"},
                                           NoFile{"only a module file in the MCU folder",
                                                  [](const fs::path& c) {
                                                      fs::create_directories(c / "5830@@MCU");
                                                      std::ofstream(c / "5830@@MCU" / "m.dfu") << "x";
                                                  },
                                                  "no file"},
                                           NoFile{"a folder as the first match",
                                                  [](const fs::path& c) {
                                                      // The folder sorts before b.bin, and as the first
                                                      // match it fails the read; the search does not go on
                                                      // to the good file.
                                                      fs::create_directories(c / "5830@@MCU" / "a.bin");
                                                      std::ofstream(c / "5830@@MCU" / "b.bin") << "x";
                                                  },
                                                  "a.bin cannot be"},
                                           NoFile{"more than the MCU can count in blocks",
                                                  [](const fs::path& c) {
                                                      fs::create_directories(c / "5830@@MCU");
                                                      std::ofstream(c / "5830@@MCU" / "big.bin").close();
                                                      // 0xFFFF blocks of 128 bytes are 8388480 bytes, so
                                                      // this is one byte too many. Resizing sets the
                                                      // length without writing the data from the test.
                                                      fs::resize_file(c / "5830@@MCU" / "big.bin", 0xFFFFu * 128u + 1);
                                                  },
                                                  "larger than the 8388480 bytes"}));

TEST_F(CardFile, NoCardGivesNoFile) {
    plat::SetCardDir("");
    Bytes bytes;
    std::string why;
    EXPECT_FALSE(board::ReadCardUpgradeFile(UpgradeKind::kModule, &bytes, &why));
    EXPECT_NE(why.find("no file"), std::string::npos) << why;
}

}  // namespace
