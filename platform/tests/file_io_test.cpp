// Files through their handles, and the whole-file operations.
#include <cstring>

#include "file_unit_fixture.h"

namespace {

namespace fs = std::filesystem;

// Drives the file calls with unit paths and compares the outcome with the host's files through
// Put, Get and std::filesystem, so return values, last errors and bytes on disk are all covered.
// Each last error is read straight after the call it belongs to, because the next call may change
// it. Several tests are one long sequence in which a step relies on the files and the file pointer
// that earlier steps left behind.
class FileIoTest : public FileUnitTest {
protected:
    static std::string ReadAll(HANDLE h) {
        std::string out(GetFileSize(h, nullptr), '\0');
        DWORD read = 0;
        EXPECT_TRUE(ReadFile(h, out.data(), static_cast<DWORD>(out.size()), &read, nullptr));
        out.resize(read);
        return out;
    }
};

TEST_F(FileIoTest, CreateWriteReadDeleteRoundTrip) {
    fs::create_directories(flash_ / "VirodeDuzo");
    HANDLE h =
        CreateFileW(u"\\VirodeDuzo\\SysData.dat", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // The length is given because the text holds zero bytes; without it the string would end at
    // the first one.
    const std::string bytes("\xFF\xFE<\0S\0/\0>\0\x01", 11);  // a UTF-16 text and an odd last byte
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    EXPECT_EQ(bytes.size(), written);
    EXPECT_EQ(bytes.size(), GetFileSize(h, nullptr));
    // The write left the pointer at 11. ReadAll sizes its buffer by the whole file but reads from
    // the pointer, so it needs the pointer back at the start.
    EXPECT_EQ(0u, SetFilePointer(h, 0, nullptr, FILE_BEGIN));
    EXPECT_EQ(bytes, ReadAll(h));
    // A value the call has to overwrite: a read at the end succeeds and must set the count to 0
    // itself.
    DWORD read = 99;
    char more[4];
    EXPECT_TRUE(ReadFile(h, more, sizeof more, &read, nullptr));  // the end reads as 0 bytes
    EXPECT_EQ(0u, read);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(bytes, Get(flash_ / "VirodeDuzo/SysData.dat"));

    h = CreateFileW(u"\\virodeduzo\\SYSDATA.DAT", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // 11 - 9 = 2, just behind the two-byte mark, where "<" starts.
    EXPECT_EQ(2u, SetFilePointer(h, -9, nullptr, FILE_END));
    char two[2];
    ASSERT_TRUE(ReadFile(h, two, 2, &read, nullptr));
    EXPECT_EQ(0, std::memcmp(two, "<\0", 2));
    EXPECT_FALSE(WriteFile(h, "x", 1, &written, nullptr));  // opened for reading only
    EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
    // The read left the pointer at 4, so -20 would land before the start of the file. The result
    // is the all-ones value that INVALID_FILE_SIZE also stands for.
    EXPECT_EQ(INVALID_FILE_SIZE, SetFilePointer(h, -20, nullptr, FILE_CURRENT));
    CloseHandle(h);

    EXPECT_TRUE(DeleteFileW(u"\\VirodeDuzo\\sysdata.dat"));
    EXPECT_FALSE(fs::exists(flash_ / "VirodeDuzo/SysData.dat"));
    EXPECT_EQ(INVALID_HANDLE_VALUE,
              CreateFileW(u"\\VirodeDuzo\\SysData.dat", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
    EXPECT_FALSE(DeleteFileW(u"\\VirodeDuzo\\SysData.dat"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST_F(FileIoTest, DispositionsActAsTheOriginal) {
    // The two "always" dispositions succeed on an existing file and still report
    // ERROR_ALREADY_EXISTS, which tells a caller whether the file was there. CREATE_ALWAYS empties
    // it, OPEN_ALWAYS keeps "old". An unknown disposition such as 99 must leave the file as it
    // was.
    const struct {
        DWORD disposition;
        bool exists;
        bool opens;
        DWORD error;           // last error after the call
        const char* contents;  // the file afterwards; nullptr: no file
    } kCases[] = {
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {99, true, false, ERROR_INVALID_PARAMETER, "old"},
    };
    const fs::path file = flash_ / "f.dat";
    for (const auto& c : kCases) {
        // Each case starts without the file, so what the previous disposition left does not count.
        fs::remove(file);
        if (c.exists) Put(file, "old");
        // A marker no case expects: a successful open must set the last error too, to
        // ERROR_SUCCESS or ERROR_ALREADY_EXISTS, and not leave the old value standing.
        SetLastError(12345);
        HANDLE h = CreateFileW(u"\\f.dat", GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition, 0, nullptr);
        const std::string what =
            "disposition " + std::to_string(c.disposition) + (c.exists ? " on a file" : " on none");
        EXPECT_EQ(c.opens, h != INVALID_HANDLE_VALUE) << what;
        // Checked before CloseHandle, which could change the last error.
        EXPECT_EQ(c.error, GetLastError()) << what;
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        EXPECT_EQ(c.contents != nullptr, fs::exists(file)) << what;
        if (c.contents) {
            EXPECT_EQ(c.contents, Get(file)) << what;
        }
    }
}

TEST_F(FileIoTest, FoldersAreNotFiles) {
    fs::create_directories(flash_ / "VirodeDuzo/KVR");
    EXPECT_EQ(INVALID_HANDLE_VALUE,
              CreateFileW(u"\\VirodeDuzo\\kvr", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
    // CREATE_ALWAYS makes the file but not the folder it should lie in.
    EXPECT_EQ(INVALID_HANDLE_VALUE,
              CreateFileW(u"\\NoFolder\\x.dat", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, GetLastError());
    EXPECT_FALSE(DeleteFileW(u"\\VirodeDuzo\\KVR"));
    EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
}

TEST_F(FileIoTest, SetEndOfFileCutsAtThePointer) {
    Put(flash_ / "t.bin", "0123456789");
    HANDLE h = CreateFileW(u"\\t.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // The upper half of the 64-bit distance, read and written by the call; 0 and 4 together mean
    // offset 4.
    LONG high = 0;
    EXPECT_EQ(4u, SetFilePointer(h, 4, &high, FILE_BEGIN));
    EXPECT_EQ(0, high);
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_TRUE(FlushFileBuffers(h));
    // Starts at 7 to show that the call writes the upper half even when it is 0.
    DWORD sizeHigh = 7;
    EXPECT_EQ(4u, GetFileSize(h, &sizeHigh));
    EXPECT_EQ(0u, sizeHigh);
    CloseHandle(h);
    // Cutting at offset 4 keeps the bytes 0 to 3.
    EXPECT_EQ("0123", Get(flash_ / "t.bin"));
}

TEST_F(FileIoTest, MoveCopyAndFolders) {
    Put(flash_ / "VirodeDuzo/a.txt", "A");
    Put(flash_ / "VirodeDuzo/b.txt", "B");
    // The target differs from b.txt only in case, so it counts as existing and the move must not
    // replace it.
    EXPECT_FALSE(MoveFileW(u"\\VirodeDuzo\\a.txt", u"\\VirodeDuzo\\B.TXT"));
    EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());
    EXPECT_TRUE(MoveFileW(u"\\VirodeDuzo\\A.txt", u"\\VirodeDuzo\\c.txt"));
    EXPECT_EQ("A", Get(flash_ / "VirodeDuzo/c.txt"));
    EXPECT_FALSE(fs::exists(flash_ / "VirodeDuzo/a.txt"));
    EXPECT_TRUE(MoveFileW(u"\\VirodeDuzo\\c.txt", u"\\VirodeDuzo\\C.TXT"));  // only the case changes
    // On a host that tells case apart, this shows that the entry itself was renamed and the move
    // was not skipped as a move onto itself.
    EXPECT_TRUE(fs::exists(flash_ / "VirodeDuzo/C.TXT"));
    EXPECT_FALSE(MoveFileW(u"\\VirodeDuzo\\none.txt", u"\\VirodeDuzo\\d.txt"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());

    // TRUE forbids replacing a file. Copying reports ERROR_FILE_EXISTS here, where moving reported
    // ERROR_ALREADY_EXISTS.
    EXPECT_FALSE(CopyFileW(u"\\VirodeDuzo\\b.txt", u"\\VirodeDuzo\\C.txt", TRUE));
    EXPECT_EQ(ERROR_FILE_EXISTS, GetLastError());
    EXPECT_TRUE(CopyFileW(u"\\VirodeDuzo\\b.txt", u"\\VirodeDuzo\\C.txt", FALSE));
    // The copy goes into the existing C.TXT under its host spelling; no second file named C.txt
    // takes its place.
    EXPECT_EQ("B", Get(flash_ / "VirodeDuzo/C.TXT"));
    EXPECT_FALSE(CopyFileW(u"\\VirodeDuzo\\b.txt", u"\\VIRODEDUZO\\B.txt", FALSE));  // onto itself
    EXPECT_EQ(ERROR_SHARING_VIOLATION, GetLastError());
    // A copy that opened its target first would have emptied the source, so the contents are
    // checked as well as the error.
    EXPECT_EQ("B", Get(flash_ / "VirodeDuzo/b.txt"));

    ASSERT_TRUE(plat::SetCardDir(card_.string()));
    EXPECT_TRUE(CopyFileW(u"\\VirodeDuzo\\b.txt", u"\\Storage Card\\b.txt", TRUE));
    EXPECT_EQ("B", Get(card_ / "b.txt"));

    EXPECT_TRUE(CreateDirectoryW(u"\\VirodeDuzo\\KVR", nullptr));
    EXPECT_TRUE(fs::is_directory(flash_ / "VirodeDuzo/KVR"));
    EXPECT_FALSE(CreateDirectoryW(u"\\virodeduzo\\kvr", nullptr));
    EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());
    // Only the last component is created; the missing parent "x" is an error.
    EXPECT_FALSE(CreateDirectoryW(u"\\x\\y", nullptr));
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, GetLastError());
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, GetFileAttributesW(u"\\VIRODEDUZO\\KVR"));
    EXPECT_EQ(FILE_ATTRIBUTE_ARCHIVE, GetFileAttributesW(u"\\VirodeDuzo\\b.txt"));
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, GetFileAttributesW(u"\\Storage Card"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(u"\\VirodeDuzo\\none"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());

    // One file inside is enough for the folder removal to be refused; it is taken out again before
    // the removal that succeeds.
    Put(flash_ / "VirodeDuzo/KVR/x", "x");
    EXPECT_FALSE(RemoveDirectoryW(u"\\VirodeDuzo\\KVR"));
    EXPECT_EQ(145u, GetLastError());  // not empty
    // The card's folder is the place where the card shows, not a folder a program can remove.
    EXPECT_FALSE(RemoveDirectoryW(u"\\Storage Card"));
    EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
    fs::remove(flash_ / "VirodeDuzo/KVR/x");
    EXPECT_TRUE(RemoveDirectoryW(u"\\VirodeDuzo\\kvr"));
    EXPECT_FALSE(fs::exists(flash_ / "VirodeDuzo/KVR"));
}

}  // namespace
