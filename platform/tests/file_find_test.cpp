// Folder searches with wildcards, on the flash store and the memory card.
#include <vector>

#include "file_unit_fixture.h"

namespace {

namespace fs = std::filesystem;

// Checks wildcard searches through one helper: Search runs a pattern from the first call to the
// close and returns what it found as Found entries, or hands out the error of a first call that
// failed. SetUp puts three files and a subfolder into a host folder and inserts that as the card,
// so patterns under "\Storage Card" have known results. Results are compared in order, so the
// order of the entries is checked as well.
struct Found {
    std::u16string name;
    DWORD attributes;
    DWORD size;
};

class FileFindTest : public FileUnitTest {
protected:
    void SetUp() override {
        FileUnitTest::SetUp();
        Put(card_ / "5830@@MCU/MCU_v1.BIN", "12345");
        Put(card_ / "5830@@MCU/b.bin", "b");
        Put(card_ / "5830@@MCU/readme", "");
        fs::create_directories(card_ / "5830@@MCU/sub");
        // A fatal failure here makes the test framework skip the test body, so no search runs
        // without a card.
        ASSERT_TRUE(plat::SetCardDir(card_.string()));
    }

    // Every entry the pattern finds, in order; `error` gets the last error of the first call when
    // nothing is found.
    static std::vector<Found> Search(const char16_t* pattern, DWORD* error = nullptr) {
        std::vector<Found> out;
        WIN32_FIND_DATAW d;
        HANDLE h = FindFirstFileW(pattern, &d);
        if (h == INVALID_HANDLE_VALUE) {
            // Read before any other call can change it. No search was opened, so there is nothing
            // to close on this path.
            if (error) *error = GetLastError();
            return out;
        }
        // The first call has already filled `d`, so the entry is stored before the next one is
        // asked for.
        do {
            out.push_back({d.cFileName, d.dwFileAttributes, d.nFileSizeLow});
        } while (FindNextFileW(h, &d));
        EXPECT_EQ(ERROR_NO_MORE_FILES, GetLastError());
        // A finished search keeps failing when asked again, and its handle still has to be closed.
        EXPECT_FALSE(FindNextFileW(h, &d));
        EXPECT_TRUE(FindClose(h));
        return out;
    }

    static std::vector<std::u16string> Names(const std::vector<Found>& found) {
        std::vector<std::u16string> n;
        for (const auto& f : found) n.push_back(f.name);
        return n;
    }
};

TEST_F(FileFindTest, WildcardsMatchAsOnTheOriginal) {
    using V = std::vector<std::u16string>;
    // "*.*" and "readme.*" also match a name without a dot, "?" stands for one character, and case
    // is ignored. A pattern without wildcards finds the entry itself, even the card's folder.
    // Capitals sort before small letters: MCU_v1.BIN comes before b.bin.
    const struct {
        const char16_t* pattern;
        V names;
    } kCases[] = {
        {u"\\Storage Card\\5830@@MCU\\*.*", {u"MCU_v1.BIN", u"b.bin", u"readme", u"sub"}},
        {u"\\Storage Card\\5830@@MCU\\*", {u"MCU_v1.BIN", u"b.bin", u"readme", u"sub"}},
        {u"\\Storage Card\\5830@@MCU\\*.bin", {u"MCU_v1.BIN", u"b.bin"}},
        {u"\\storage card\\5830@@mcu\\?.BIN", {u"b.bin"}},
        {u"\\Storage Card\\5830@@MCU\\MCU_v?.*", {u"MCU_v1.BIN"}},
        {u"\\Storage Card\\5830@@MCU\\readme.*", {u"readme"}},
        {u"\\Storage Card\\5830@@MCU\\README", {u"readme"}},
        {u"\\Storage Card\\\\5830@@MCU\\*.b?n", {u"MCU_v1.BIN", u"b.bin"}},
        {u"\\Storage Card\\*.*", {u"5830@@MCU"}},
        {u"\\Storage Card", {u"Storage Card"}},
    };
    for (const auto& c : kCases) EXPECT_EQ(c.names, Names(Search(c.pattern))) << plat::ToUtf8(c.pattern);
}

TEST_F(FileFindTest, EntriesTellFoldersAndSizes) {
    auto found = Search(u"\\Storage Card\\5830@@MCU\\*.*");
    ASSERT_EQ(4u, found.size());
    // Indexes follow the sorted order: 0 is MCU_v1.BIN with its 5 bytes, 1 is b.bin, 3 is the
    // folder sub. A plain file has exactly the archive attribute.
    EXPECT_EQ(FILE_ATTRIBUTE_ARCHIVE, found[0].attributes);
    EXPECT_EQ(5u, found[0].size);
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, found[3].attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(0u, found[1].attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(FileFindTest, NothingFoundSaysWhy) {
    // A folder that exists but holds no match gives "file not found"; a missing folder, or a file
    // used as one, gives "path not found". A ".." is refused before anything is listed.
    const struct {
        const char16_t* pattern;
        DWORD error;
    } kCases[] = {
        {u"\\Storage Card\\5830@@MCU\\*.dfu", ERROR_FILE_NOT_FOUND},
        {u"\\Storage Card\\5830@@BT\\*.dfu", ERROR_PATH_NOT_FOUND},
        {u"\\Storage Card\\5830@@MCU\\b.bin\\*.*", ERROR_PATH_NOT_FOUND},
        {u"\\Storage Card\\..\\*.*", ERROR_ACCESS_DENIED},
        {u"\\Storage Card\\5830@@MCU\\", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : kCases) {
        // Starts from 0 for each pattern, so an error left by the previous one cannot satisfy the
        // check.
        DWORD error = 0;
        EXPECT_TRUE(Search(c.pattern, &error).empty()) << plat::ToUtf8(c.pattern);
        EXPECT_EQ(c.error, error) << plat::ToUtf8(c.pattern);
    }
}

TEST_F(FileFindTest, TheCardShowsInTheRootWhileInserted) {
    fs::create_directories(flash_ / "VirodeDuzo");
    fs::create_directories(flash_ / "storage card");  // hidden by the card's own entry
    EXPECT_EQ((std::vector<std::u16string>{u"Storage Card", u"VirodeDuzo"}), Names(Search(u"\\*.*")));
    ASSERT_TRUE(plat::SetCardDir(""));
    // The flash store's own "storage card" folder stays hidden even with the card out.
    EXPECT_EQ((std::vector<std::u16string>{u"VirodeDuzo"}), Names(Search(u"\\*.*")));
    DWORD error = 0;
    EXPECT_TRUE(Search(u"\\Storage Card\\*.*", &error).empty());
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, error);
    // Without a card, its name is just a missing entry of the root, while a search below it lacks
    // its folder; hence the two different errors.
    EXPECT_TRUE(Search(u"\\Storage Card", &error).empty());
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, error);
}

TEST_F(FileFindTest, OnlySearchHandlesClose) {
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
    EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
    HANDLE file = CreateFileW(u"\\Storage Card\\b.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    WIN32_FIND_DATAW d;
    EXPECT_FALSE(FindNextFileW(file, &d));
    EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
    // Refusing the file handle must not close it: CloseHandle below still has to succeed.
    EXPECT_FALSE(FindClose(file));
    EXPECT_TRUE(CloseHandle(file));
}

}  // namespace
