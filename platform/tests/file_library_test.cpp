// Libraries loaded by their unit names, and fonts added for the whole unit.
#include <sys/wait.h>

#include <algorithm>

#include "file_unit_fixture.h"

namespace {

namespace fs = std::filesystem;

// Checks loading by unit name, symbol lookup and the unit's list of added fonts. Install copies
// one test module to a chosen place in the flash store, so a test decides which folders hold a
// copy and can tell from the loaded module which one was taken. The font test adds files under
// several spellings and compares the resulting list of host paths, in this process and in a child.
class FileLibraryTest : public FileUnitTest {
protected:
    void Install(const fs::path& unitFile) {
        fs::create_directories(unitFile.parent_path());
        fs::copy_file(KVR_TEST_MODULE, unitFile, fs::copy_options::overwrite_existing);
    }
};

TEST_F(FileLibraryTest, BareNamesAreFoundInTheSystemFolders) {
    Install(flash_ / "VirodeDuzo/KVR/kvrtest.dll");
    // The only copy lies in "\VirodeDuzo\KVR", so the bare name has to be searched for there, and
    // in any case.
    HMODULE m = LoadLibraryW(u"KVRTEST.DLL");
    ASSERT_NE(nullptr, m);
    auto add = reinterpret_cast<int (*)(int, int)>(GetProcAddressW(m, u"KvrTestAdd"));
    ASSERT_NE(nullptr, add);
    EXPECT_EQ(5, add(2, 3));
    EXPECT_EQ(nullptr, GetProcAddressW(m, u"DeCompress"));
    EXPECT_EQ(ERROR_PROC_NOT_FOUND, GetLastError());
    EXPECT_TRUE(FreeLibrary(m));

    // "\Windows\" comes first; a name without an extension is a ".dll".
    Install(flash_ / "Windows/kvrtest.dll");
    HMODULE w = LoadLibraryW(u"kvrtest");
    ASSERT_NE(nullptr, w);
    HMODULE k = LoadLibraryW(u"\\VirodeDuzo\\KVR\\kvrtest.dll");
    ASSERT_NE(nullptr, k);
    EXPECT_NE(w, k);  // two files, two modules with their own state
    auto countW = reinterpret_cast<int (*)()>(GetProcAddressW(w, u"KvrTestCount"));
    auto countK = reinterpret_cast<int (*)()>(GetProcAddressW(k, u"KvrTestCount"));
    ASSERT_TRUE(countW && countK);
    // Two calls on one module and one on the other give 1, 2 and 1; a shared counter would give 3
    // for the last.
    EXPECT_EQ(1, countW());
    EXPECT_EQ(2, countW());
    EXPECT_EQ(1, countK());
    EXPECT_TRUE(FreeLibrary(w));
    EXPECT_TRUE(FreeLibrary(k));
}

TEST_F(FileLibraryTest, FailuresAreReported) {
    Put(flash_ / "Windows/notalib.dll", "not an ELF file");
    // A file that is no library and a folder both report the same error as a missing module; only
    // the empty name counts as a bad parameter.
    const struct {
        const char16_t* name;
        DWORD error;
    } kCases[] = {
        {u"missing.dll", ERROR_MOD_NOT_FOUND}, {u"\\Windows\\missing.dll", ERROR_MOD_NOT_FOUND},
        {u"notalib.dll", ERROR_MOD_NOT_FOUND}, {u"\\Windows", ERROR_MOD_NOT_FOUND},
        {u"", ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(nullptr, LoadLibraryW(c.name)) << plat::ToUtf8(c.name);
        EXPECT_EQ(c.error, GetLastError()) << plat::ToUtf8(c.name);
    }
    int local = 0;
    // A valid address that LoadLibraryW never returned: being non-null must not be enough to pass
    // as a module.
    auto bogus = reinterpret_cast<HMODULE>(&local);
    EXPECT_EQ(nullptr, GetProcAddressW(bogus, u"KvrTestAdd"));
    EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
    EXPECT_FALSE(FreeLibrary(bogus));
}

TEST_F(FileLibraryTest, FontsAddedAreSeenByTheWholeUnit) {
    Put(flash_ / "VirodeDuzo/KVR/FONT/SM.ttf", "font");
    Put(flash_ / "Windows/tahoma.ttf", "font");
    // The list holds resolved host paths, which is how different spellings of one file become one
    // entry.
    const std::string sm = fs::canonical(flash_ / "VirodeDuzo/KVR/FONT/SM.ttf").string();
    const std::string tahoma = fs::canonical(flash_ / "Windows/tahoma.ttf").string();
    EXPECT_EQ(1, AddFontResourceW(u"\\VirodeDuzo\\KVR\\FONT\\SM.ttf"));
    EXPECT_EQ(1, AddFontResourceW(u"\\windows\\tahoma.ttf"));
    EXPECT_EQ(1, AddFontResourceW(u"\\VIRODEDUZO\\kvr\\font\\sm.TTF"));  // the same file once
    EXPECT_EQ(0, AddFontResourceW(u"\\windows\\missing.ttf"));
    EXPECT_EQ((std::vector<std::string>{sm, tahoma}), plat::AddedFontFiles());

    pid_t child = fork();
    // _exit ends the child without running the exit handlers inherited from the test program; the
    // result travels back as the exit status.
    if (child == 0) _exit(plat::AddedFontFiles() == std::vector<std::string>{sm, tahoma} ? 0 : 1);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_TRUE(RemoveFontResourceW(u"\\VirodeDuzo\\KVR\\FONT\\SM.ttf"));
    // SM.ttf was added twice, yet one removal takes it out: adds of the same file are not counted.
    EXPECT_FALSE(RemoveFontResourceW(u"\\VirodeDuzo\\KVR\\FONT\\SM.ttf"));
    EXPECT_EQ((std::vector<std::string>{tahoma}), plat::AddedFontFiles());
}

}  // namespace
