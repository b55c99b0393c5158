// Unit paths on the host: case-insensitive components, the memory card, and paths that would leave
// the unit's folders.
#include <sys/wait.h>

#include "file_unit_fixture.h"

namespace {

namespace fs = std::filesystem;

// Checks how plat::HostPath turns a unit path into a host path, and which last error it leaves
// when it refuses one. The tests build real folders, files and links in the flash store, on the
// card and outside both, then look up paths that reach them in different ways. Expected paths are
// made canonical, since a resolved path no longer shows any links above the test's folders. The
// card is state that SetCardDir changes, so that test depends on its order of steps.
class FilePathTest : public FileUnitTest {};

TEST_F(FilePathTest, ComponentsMatchWhateverTheirCase) {
    Put(flash_ / "VirodeDuzo/KVR/Skin/bg.inf", "x");
    Put(flash_ / "Windows/tahoma.ttf", "x");
    const fs::path bg = fs::canonical(flash_ / "VirodeDuzo/KVR/Skin/bg.inf");
    // Existing components take the host's spelling. The last one may be missing and is then kept
    // as written: "SKIN\new.dat" becomes "Skin/new.dat", which lets a caller create the file.
    const struct {
        const char16_t* unit;
        fs::path host;
    } kCases[] = {
        {u"\\VirodeDuzo\\KVR\\SKIN\\bg.inf", bg},
        {u"\\virodeduzo\\kvr\\skin\\BG.INF", bg},
        {u"/VirodeDuzo/KVR/Skin/bg.inf", bg},
        {u"VirodeDuzo\\KVR\\.\\Skin\\\\bg.inf", bg},  // relative, ".", doubled separator
        {u"\\windows\\tahoma.ttf", fs::canonical(flash_ / "Windows/tahoma.ttf")},
        {u"\\VirodeDuzo\\KVR\\SKIN\\new.dat", fs::canonical(flash_ / "VirodeDuzo/KVR/Skin") / "new.dat"},
        {u"\\", fs::canonical(flash_)},
    };
    for (const auto& c : kCases) {
        auto host = plat::HostPath(std::u16string_view(c.unit));
        ASSERT_TRUE(host.has_value()) << plat::ToUtf8(c.unit);
        EXPECT_EQ(c.host.string(), *host) << plat::ToUtf8(c.unit);
    }
    // The overload for narrow strings has to follow the same rules.
    EXPECT_EQ(bg.string(), plat::HostPath(std::string_view("\\VIRODEDUZO\\kvr\\Skin\\bg.inf")).value_or(""));
}

TEST_F(FilePathTest, RefusesPathsThatLeaveTheUnit) {
    Put(outside_ / "secret.txt", "secret");
    Put(flash_ / "VirodeDuzo/a.txt", "a");
    // Four kinds of link: a folder outside, a file outside, a target outside that does not exist,
    // and a folder within the flash store. Only the last may be followed.
    fs::create_directory_symlink(outside_, flash_ / "out");
    fs::create_symlink(outside_ / "secret.txt", flash_ / "VirodeDuzo/leak.txt");
    fs::create_symlink(outside_ / "nothing.txt", flash_ / "dangling.txt");
    fs::create_directory_symlink(flash_ / "VirodeDuzo", flash_ / "inside");
    // ".." is refused even where the result would stay inside the flash store, as in the second
    // case. The dangling link counts as leaving the unit and not as a missing file, because
    // creating it would write outside.
    const struct {
        const char16_t* unit;
        DWORD error;  // 0: allowed
    } kCases[] = {
        {u"\\..\\outside\\secret.txt", ERROR_ACCESS_DENIED},
        {u"\\VirodeDuzo\\..\\a.txt", ERROR_ACCESS_DENIED},
        {u"\\out\\secret.txt", ERROR_ACCESS_DENIED},
        {u"\\out\\new.txt", ERROR_ACCESS_DENIED},
        {u"\\VirodeDuzo\\leak.txt", ERROR_ACCESS_DENIED},
        {u"\\dangling.txt", ERROR_ACCESS_DENIED},
        {u"\\inside\\a.txt", 0},
        {u"\\VirodeDuzo\\a*.txt", ERROR_INVALID_NAME},
        {u"\\nofolder\\a.txt", ERROR_PATH_NOT_FOUND},
        {u"\\VirodeDuzo\\a.txt\\b", ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : kCases) {
        // Clears the error of the previous case, so the check below sees only what this lookup
        // set.
        SetLastError(0);
        auto host = plat::HostPath(std::u16string_view(c.unit));
        EXPECT_EQ(c.error == 0, host.has_value()) << plat::ToUtf8(c.unit);
        if (c.error) {
            EXPECT_EQ(c.error, GetLastError()) << plat::ToUtf8(c.unit);
        }
    }
    // Nothing can be written through the link that points out.
    HANDLE h = CreateFileW(u"\\out\\secret.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_EQ(INVALID_HANDLE_VALUE, h);
    // CREATE_ALWAYS empties a file it opens, so intact contents show that the refusal came before
    // the open.
    EXPECT_EQ("secret", Get(outside_ / "secret.txt"));
}

TEST_F(FilePathTest, NamesLongerThanTheLimitAreRefused) {
    const std::string folder(200, 'd');
    // The folder has to exist, or the lookup would fail for a missing path and not for the length.
    std::filesystem::create_directories(flash_ / folder);
    // 259 units: the longest name
    std::u16string name = u"\\" + plat::ToUtf16(folder) + u"\\" + std::u16string(57, u'a');
    // 1 + 200 + 1 + 57 = 259; the letter added below makes 260, one too many.
    ASSERT_EQ(259u, name.size());
    EXPECT_TRUE(plat::HostPath(std::u16string_view(name)).has_value());
    name += u'a';
    EXPECT_FALSE(plat::HostPath(std::u16string_view(name)).has_value());
    EXPECT_EQ(ERROR_FILENAME_EXCED_RANGE, GetLastError());
    // Only 257 units in all, so the total is within the limit, but the single component has 256
    // characters and the host allows 255.
    EXPECT_FALSE(plat::HostPath(std::u16string_view(u"\\" + std::u16string(256, u'a'))).has_value());
    EXPECT_EQ(ERROR_FILENAME_EXCED_RANGE, GetLastError());  // one component past the host's limit
}

TEST_F(FilePathTest, StorageCardIsTheInsertedCard) {
    Put(card_ / "a.bin", "card");
    SetLastError(0);
    // The file is there on the host, but without an inserted card its path leads nowhere.
    EXPECT_FALSE(plat::HostPath(std::u16string_view(u"\\Storage Card\\a.bin")).has_value());
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, GetLastError());
    EXPECT_EQ("", plat::CardDir());
    // Only the board inserts a card: a file in the runtime folder naming one is nothing.
    Put(run_ / "card", card_.string() + "\n");
    EXPECT_EQ("", plat::CardDir());
    EXPECT_FALSE(plat::HostPath(std::u16string_view(u"\\Storage Card\\a.bin")).has_value());

    ASSERT_TRUE(plat::SetCardDir(card_.string()));
    EXPECT_EQ(fs::canonical(card_).string(), plat::CardDir());
    EXPECT_EQ((fs::canonical(card_) / "a.bin").string(),
              plat::HostPath(std::u16string_view(u"\\storage card\\A.BIN")).value_or(""));
    EXPECT_EQ(fs::canonical(card_).string(), plat::HostPath(std::u16string_view(u"\\Storage Card")).value_or(""));
    // A link on the card that points into the flash store leaves the card.
    fs::create_directory_symlink(flash_, card_ / "flash");
    // The flash store belongs to the unit, yet a card path may not end there: each path is held to
    // the folder it started in.
    EXPECT_FALSE(plat::HostPath(std::u16string_view(u"\\Storage Card\\flash\\x")).has_value());
    EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());

    // Another process of the unit sees the card at once.
    pid_t child = fork();
    // The child answers through its exit status, which the parent checks below.
    if (child == 0) _exit(plat::CardDir() == fs::canonical(card_).string() ? 0 : 1);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ASSERT_TRUE(plat::SetCardDir(""));
    EXPECT_FALSE(plat::HostPath(std::u16string_view(u"\\Storage Card\\a.bin")).has_value());
    // A folder that does not exist cannot be inserted, and the failed call leaves the card out.
    EXPECT_FALSE(plat::SetCardDir((base_ / "no-such-folder").string()));
    EXPECT_EQ("", plat::CardDir());
}

}  // namespace
