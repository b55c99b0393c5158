// Mappings written wrong, by mistake or on purpose: every getter answers from what lies inside the
// view and nothing else. The view is fenced by inaccessible pages, so a read past it fails the test
// with a fault in every build, not only under the sanitizers.
#include <gtest/gtest.h>

#include "mapping_builder.h"
#include "receive/mirelo.h"

namespace {

constexpr DWORD S = 4096;  // the view's size

using Lay = void (*)(const MappingBuilder&);

struct Case {
    const char* what;
    Lay lay;
    DWORD dir, file;  // what is asked for (also the playing item)
    // Expected return values, in the order the test calls the getters: folder total, files in the
    // folder, folder name, item, playing item's names.
    int total, totalFile, dirName, dirItem, playName;
};

// Sets only the header's address and count; the records are laid separately, so a case can make
// the two disagree.
void Music(const MappingBuilder& m, DWORD at, WORD count) {
    m.Header().MusicDirList = at;
    m.Header().MusicDirCount = count;
}

const Case kCases[] = {
    {"list address far past the view", [](const MappingBuilder& m) { Music(m, 0xFFFFFFF0u, 3); }, 0, 0, 0, 0, 0, 0, 0},
    {"list address at the view's end", [](const MappingBuilder& m) { Music(m, S, 1); }, 0, 0, 0, 0, 0, 0, 0},
    {"fixed part crosses the end", [](const MappingBuilder& m) { Music(m, S - 6, 1); }, 0, 0, 0, 0, 0, 0, 0},
    {"name claimed past the end",
     [](const MappingBuilder& m) {
         // The 12 fixed bytes and 8 name bytes end exactly at the view's end, but length 40 claims
         // 28 name bytes. The folder is then not counted at all.
         Music(m, S - 20, 1);
         m.PutDir(S - 20, 0, 1, 0x400, "eightbyt", 40);
         m.PutFile(0x400, 0, "x.mp3");
     },
     0, 0, 0, 0, 0, 0, 0},
    {"unterminated name up to the last byte",
     [](const MappingBuilder& m) {
         // 12 + 30 bytes end on the view's last byte, so this record is whole and all five getters
         // must find it.
         Music(m, S - 42, 1);
         m.PutDir(S - 42, 0, 1, 0x400, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
         m.PutFile(0x400, 0, "x.mp3");
     },
     0, 0, 1, 1, 1, 5, 1},
    {"folder record length 0",
     [](const MappingBuilder& m) {
         Music(m, 0x400, 2);
         // Length 0 gives no step to the next record: the intact second folder at 0x410 is not
         // reached, and asking for serial 1 yields 0.
         DWORD next = m.PutDir(0x400, 0, 2, 0x800, "zero", 0);
         m.PutDir(next, 1, 1, 0x800, "one");
         m.PutFile(0x800, 0, "x.mp3");
     },
     1, 0, 1, 0, 0, 0, 0},
    {"folder record length huge",
     [](const MappingBuilder& m) {
         Music(m, 0x400, 2);
         DWORD next = m.PutDir(0x400, 0, 2, 0x800, "huge", 0xFFFF);
         m.PutDir(next, 1, 1, 0x800, "one");
         m.PutFile(0x800, 0, "x.mp3");
     },
     1, 0, 1, 0, 0, 0, 0},
    {"folder count larger than the records",
     [](const MappingBuilder& m) {
         // Two 13-byte records fill the last 26 bytes, so the walk has to stop there despite a
         // count of 500. Serial 2 is below that count, hence 0 files and not -1.
         Music(m, S - 26, 500);
         DWORD next = m.PutDir(S - 26, 0, 1, 0x800, "a");
         m.PutDir(next, 1, 1, 0x800, "b");
         m.PutFile(0x800, 0, "x.mp3");
     },
     2, 0, 2, 0, 0, 0, 0},
    {"first file outside the view",
     [](const MappingBuilder& m) {
         Music(m, 0x400, 1);
         m.PutDir(0x400, 0, 1, S + 100, "d");
     },
     0, 0, 1, 1, 1, 0, 0},
    {"first file address wraps",
     [](const MappingBuilder& m) {
         // 0xFFFFFFFC plus the 8 fixed bytes of a file record wraps to 4 in 32 bits, so a bounds
         // check on the sum would accept it.
         Music(m, 0x400, 1);
         m.PutDir(0x400, 0, 1, 0xFFFFFFFCu, "d");
     },
     0, 0, 1, 1, 1, 0, 0},
    {"file count larger than the files",
     [](const MappingBuilder& m) {
         Music(m, 0x400, 1);
         // Two 9-byte files end the view. The claimed 1000 is still returned as the file count,
         // while serial 999 is not found.
         m.PutDir(0x400, 0, 1000, S - 18, "d");
         DWORD next = m.PutFile(S - 18, 0, "a");
         m.PutFile(next, 1, "b");
     },
     0, 999, 1, 1000, 1, 0, 0},
    {"file record length 0",
     [](const MappingBuilder& m) {
         Music(m, 0x400, 1);
         m.PutDir(0x400, 0, 2, 0x800, "d");
         DWORD next = m.PutFile(0x800, 0, "a", 0);
         m.PutFile(next, 1, "b");
     },
     0, 1, 1, 2, 1, 0, 0},
    {"file name claimed past the end",
     [](const MappingBuilder& m) {
         Music(m, 0x400, 1);
         m.PutDir(0x400, 0, 1, S - 10, "d");
         m.PutFile(S - 10, 0, "ab", 40);
     },
     0, 0, 1, 1, 1, 0, 0},
    {"file fixed part crosses the end",
     [](const MappingBuilder& m) {
         Music(m, 0x400, 1);
         m.PutDir(0x400, 0, 1, S - 4, "d");
     },
     0, 0, 1, 1, 1, 0, 0},
};

TEST(MireloHostile, AnswersFromInsideTheViewOnly) {
    for (const auto& c : kCases) {
        GuardedView view(S);
        ASSERT_TRUE(view.Attach());
        MappingBuilder map(view.span());
        c.lay(map);
        // High nibble 2 makes GetPlayItemName search the music list, the one the cases lay.
        map.Header().DiscStatus3 = 0x20;
        map.Header().CurDirSn = static_cast<WORD>(c.dir);
        map.Header().CurFileSn = static_cast<WORD>(c.file);

        NameBuf name, dirName, fileName;
        int kind = 0;
        EXPECT_EQ(GetMusicDirTotal(), c.total) << c.what;
        EXPECT_EQ(GetMusicDirTotalFile(c.dir), c.totalFile) << c.what;
        EXPECT_EQ(GetMusicDirName(c.dir, name.b), c.dirName) << c.what;
        EXPECT_EQ(GetMusicDirItem(c.dir, c.file, &kind, name.b), c.dirItem) << c.what;
        EXPECT_EQ(GetPlayItemName(dirName.b, fileName.b), c.playName) << c.what;
        // Detach before the view's destructor unmaps the pages, or the library would keep a
        // pointer into them.
        MireloAttachView(nullptr, 0);
    }
}

}  // namespace
