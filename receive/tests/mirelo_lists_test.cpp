// The directory and item getters of the three lists and the playing item's names.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "mapping_builder.h"
#include "receive/mirelo.h"

namespace {

// One list's header fields and getters, so that the same checks can run over music, photo and
// video in a loop.
struct ListApi {
    const char* name;
    DWORD ReceiveHeader::*first;
    WORD ReceiveHeader::*count;
    int (*total)();
    int (*totalFile)(DWORD);
    int (*dirName)(DWORD, char*);
    int (*dirItem)(DWORD, DWORD, int*, char*);
    // What dirItem returns for a folder serial equal to the count: -1 for music and photo, 0 for
    // video.
    int itemPastCount;
};

const ListApi kLists[] = {
    {"music", &ReceiveHeader::MusicDirList, &ReceiveHeader::MusicDirCount, GetMusicDirTotal, GetMusicDirTotalFile,
     GetMusicDirName, GetMusicDirItem, -1},
    {"photo", &ReceiveHeader::PhotoDirList, &ReceiveHeader::PhotoDirCount, GetPhotoDirTotal, GetPhotoDirTotalFile,
     GetPhotoDirName, GetPhotoDirItem, -1},
    {"video", &ReceiveHeader::VideoDirList, &ReceiveHeader::VideoDirCount, GetVideoDirTotal, GetVideoDirTotalFile,
     GetVideoDirName, GetVideoDirItem, 0},
};

class MireloLists : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(view.Attach()); }
    void TearDown() override { MireloAttachView(nullptr, 0); }
    // Declared before `map`, which takes its span: members are built in this order. TearDown
    // detaches the library before the view is unmapped.
    GuardedView view{16384};
    MappingBuilder map{view.span()};
};

TEST_F(MireloLists, TotalStopsAtTheFirstFolderWithoutFiles) {
    for (const auto& l : kLists) {
        // The walk ends at "Empty", so the folder "C" behind it is not counted despite its seven
        // files and a header count of 3.
        map.PutList(
            l.first, l.count, 0x400,
            {{0, "A", {"1", "2", "3", "4", "5"}}, {1, "Empty", {}}, {2, "C", {"1", "2", "3", "4", "5", "6", "7"}}});
        EXPECT_EQ(l.total(), 1) << l.name;
        map.PutList(l.first, l.count, 0x400, {{0, "A", {"1"}}, {1, "B", {"1", "2"}}, {2, "C", {"1"}}});
        EXPECT_EQ(l.total(), 3) << l.name;
        map.Header().*l.count = 2;  // the count bounds the walk even where more records follow
        EXPECT_EQ(l.total(), 2) << l.name;
        map.Header().*l.count = 0;
    }
}

TEST_F(MireloLists, TotalFileByFolderSerial) {
    for (const auto& l : kLists) {
        // Serials need not follow the records' order; one serial below the count is missing.
        map.PutList(l.first, l.count, 0x400, {{2, "Two", {"a", "b"}}, {0, "Zero", {"a", "b", "c"}}, {7, "Seven", {}}});
        // The count is 3 and the serials are 2, 0 and 7. A serial below the count with no record
        // gives 0; one at or above the count gives -1.
        EXPECT_EQ(l.totalFile(0), 3) << l.name;
        EXPECT_EQ(l.totalFile(2), 2) << l.name;
        EXPECT_EQ(l.totalFile(1), 0) << l.name << ": below the count, no such folder";
        EXPECT_EQ(l.totalFile(3), -1) << l.name << ": equal to the count";
        // Cut to 16 bits this would be serial 0 and find "Zero"; -1 shows that the full DWORD is
        // held against the count.
        EXPECT_EQ(l.totalFile(0x10000), -1) << l.name;
        map.Header().*l.count = 0;
    }
}

TEST_F(MireloLists, FolderNamesAreCutAtThirtyBytesWithoutTerminator) {
    const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";  // 40 bytes
    struct Case {
        int recLen;
        std::size_t copied;
    };
    // Bytes copied are the record length less the 12 fixed bytes, kept between 0 and 30: 50 gives
    // 38, cut to 30; 20 gives 8; 12, 4 and 0 give none.
    const Case kCases[] = {{50, 30}, {20, 8}, {12, 0}, {4, 0}, {0, 0}};
    for (const auto& c : kCases) {
        // All 40 name bytes are written whatever recLen says, so the claimed length and the
        // 30-byte limit alone decide what is copied.
        map.PutDir(0x400, 0, 1, 0x800, longName, c.recLen);
        map.Header().MusicDirList = 0x400;
        map.Header().MusicDirCount = 1;
        char buf[32];
        std::memset(buf, '#', sizeof buf);
        // The return value tells that the folder was found, not how much was copied: it is 1 even
        // for an empty name.
        ASSERT_EQ(GetMusicDirName(0, buf), 1) << c.recLen;
        EXPECT_EQ(std::string(buf, c.copied), longName.substr(0, c.copied)) << c.recLen;
        EXPECT_EQ(buf[c.copied], '#') << c.recLen << ": nothing written past the name";
        EXPECT_EQ(buf[31], '#');
    }
    NameBuf untouched;
    // Serial 1 equals the count. The name getter answers 0 here, where the file total getter
    // answers -1.
    EXPECT_EQ(GetMusicDirName(1, untouched.b), 0);
    EXPECT_EQ(untouched.Str(), "");
}

TEST_F(MireloLists, ItemsByFolderAndFileSerial) {
    for (const auto& l : kLists) {
        map.PutList(l.first, l.count, 0x400, {{0, "Root", {"first.mp3", "second.mp3"}}, {1, "Sub", {"only.mp3"}}});
        NameBuf name;
        int kind = 0;
        // The result is the number of name bytes copied, 10 for "second.mp3".
        EXPECT_EQ(l.dirItem(0, 1, &kind, name.b), 10) << l.name;
        EXPECT_EQ(name.Str(), "second.mp3") << l.name;
        EXPECT_EQ(kind, 2) << l.name;

        NameBuf other;
        int otherKind = 9;
        EXPECT_EQ(l.dirItem(1, 1, &otherKind, other.b), 0) << l.name << ": no such file";
        // Folder 1 does hold file serial 0, so a serial cut to 16 bits would wrongly return
        // "only.mp3".
        EXPECT_EQ(l.dirItem(1, 0x10000, &otherKind, other.b), 0) << l.name << ": serials compare as 16 bits";
        EXPECT_EQ(l.dirItem(2, 0, &otherKind, other.b), l.itemPastCount) << l.name;
        EXPECT_EQ(otherKind, 9) << l.name;
        EXPECT_EQ(other.Str(), "") << l.name;
        map.Header().*l.count = 0;
    }
}

TEST_F(MireloLists, FileRecordOfFixedLengthOnlyIsFoundEmpty) {
    DWORD files = 0x800;
    map.PutDir(0x400, 0, 2, files, "D");
    map.Header().MusicDirList = 0x400;
    map.Header().MusicDirCount = 1;
    // Length 8 is the fixed part alone: a name of no bytes, yet a valid step to the next record.
    DWORD next = map.PutFile(files, 0, "", 8);
    map.PutFile(next, 1, "long-file-name-over-thirty-bytes.mp3");
    char buf[32];
    std::memset(buf, '#', sizeof buf);
    int kind = 0;
    EXPECT_EQ(GetMusicDirItem(0, 0, &kind, buf), 0);
    // A found file with an empty name returns 0, just like a missing one; the kind being set tells
    // them apart.
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(buf[0], '#');
    EXPECT_EQ(GetMusicDirItem(0, 1, &kind, buf), 30);
    EXPECT_EQ(std::string(buf, 30), std::string("long-file-name-over-thirty-bytes.mp3").substr(0, 30));
    EXPECT_EQ(buf[30], '#');
}

TEST_F(MireloLists, PlayItemNameSearchesTheListOfTheMediaKind) {
    // The three lists sit at separate addresses and use the same serials, so the names returned
    // show which list was searched.
    map.PutList(&ReceiveHeader::MusicDirList, &ReceiveHeader::MusicDirCount, 0x400, {{0, "Music", {"a", "song"}}});
    map.PutList(&ReceiveHeader::PhotoDirList, &ReceiveHeader::PhotoDirCount, 0x800, {{0, "Photo", {"a", "pic"}}});
    map.PutList(&ReceiveHeader::VideoDirList, &ReceiveHeader::VideoDirCount, 0xC00, {{0, "Video", {"a", "clip"}}});
    map.Header().CurDirSn = 0;
    map.Header().CurFileSn = 1;
    struct Case {
        BYTE discStatus3;
        const char* dir;
        const char* file;
    };
    // The high nibble picks the list: 2 and F give music, C gives photo, and the others tried
    // here, 3 and 0, give video. 0x21 and 0x2F agree, so the low nibble does not matter.
    const Case kCases[] = {{0x21, "Music", "song"}, {0xF0, "Music", "song"}, {0xC5, "Photo", "pic"},
                           {0x3F, "Video", "clip"}, {0x00, "Video", "clip"}, {0x2F, "Music", "song"}};
    for (const auto& c : kCases) {
        map.Header().DiscStatus3 = c.discStatus3;
        NameBuf dir, file;
        EXPECT_EQ(GetPlayItemName(dir.b, file.b), 1) << int(c.discStatus3);
        EXPECT_EQ(dir.Str(), c.dir) << int(c.discStatus3);
        EXPECT_EQ(file.Str(), c.file) << int(c.discStatus3);
    }
}

TEST_F(MireloLists, PlayItemNameWithoutTheFileKeepsTheFolderName) {
    // Serial 4 lies above the count of 1, yet the playing item's folder is found: this lookup does
    // not refuse serials by the count as the file total getter does.
    map.PutList(&ReceiveHeader::MusicDirList, &ReceiveHeader::MusicDirCount, 0x400, {{4, "Rock", {"a"}}});
    map.Header().DiscStatus3 = 0x20;
    map.Header().CurDirSn = 4;
    map.Header().CurFileSn = 1;
    NameBuf dir, file;
    // A return of 0 does not mean that both buffers are untouched: the folder name is written
    // before the file search fails.
    EXPECT_EQ(GetPlayItemName(dir.b, file.b), 0);
    EXPECT_EQ(dir.Str(), "Rock");
    EXPECT_EQ(file.Str(), "");

    map.Header().CurDirSn = 5;
    NameBuf none;
    EXPECT_EQ(GetPlayItemName(none.b, file.b), 0);
    EXPECT_EQ(none.Str(), "");
}

}  // namespace
