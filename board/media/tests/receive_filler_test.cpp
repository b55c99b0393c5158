// The filler writes the mapping, the receive library's getters read it back.
#include <gtest/gtest.h>

#include <cstring>

#include "board/receive_filler.h"
#include "mirelo_view.h"
#include "receive/mirelo.h"

namespace {

using board::IpodMenu;
using board::MediaSource;
using board::MediaState;
using board::MediaType;

// The tests fill a byte vector from a media library and a state, attach it to the receive library
// and read it back through the getters, or decode its records directly. The getters take no view
// argument, so a test must fill and attach before it reads, and the fixture replaces the
// attachment at its end. Most expectations rest on one limit: a name or tag keeps at most 30
// bytes, which this helper applies to the expected text. The library comes from the scanned
// fixture folder or is built by hand where exact counts matter.
std::string Cut30(const std::string& s) { return s.substr(0, 30); }

// The search for the end stops after n bytes, so a buffer the getter left without a terminating
// zero is not read past its 32 bytes.
std::string Text(const char* b, std::size_t n = 32) { return std::string(b, strnlen(b, n)); }

class ReceiveFiller : public ::testing::Test {
protected:
    void SetUp() override { lib = board::ScanMediaFolder(KVR_MEDIA_FIXTURE); }
    // The attached view belongs to this fixture and is freed with it. Attaching null first keeps
    // the getters of a later test from reading freed memory.
    void TearDown() override { MireloAttachView(nullptr, 0); }
    bool Fill(const MediaState& s) {
        // The view is attached only when the fill succeeded, so one true result covers both steps.
        return board::FillReceiveMapping(view, lib, s) && MireloAttachView(view.data(), view.size());
    }
    board::MediaLibrary lib;
    std::vector<std::uint8_t> view = std::vector<std::uint8_t>(MIRELO_MAP_SIZE);
};

// The getters of one media type side by side, so that a single test can run the same checks on
// music, photo and video.
struct ListApi {
    MediaType type;
    int (*total)();
    int (*totalFile)(DWORD);
    int (*dirName)(DWORD, char*);
    int (*dirItem)(DWORD, DWORD, int*, char*);
};
const ListApi kLists[] = {
    {MediaType::Music, GetMusicDirTotal, GetMusicDirTotalFile, GetMusicDirName, GetMusicDirItem},
    {MediaType::Photo, GetPhotoDirTotal, GetPhotoDirTotalFile, GetPhotoDirName, GetPhotoDirItem},
    {MediaType::Video, GetVideoDirTotal, GetVideoDirTotalFile, GetVideoDirName, GetVideoDirItem},
};

TEST_F(ReceiveFiller, GettersReadBackEveryFolderAndFile) {
    ASSERT_TRUE(Fill(MediaState{}));
    for (const auto& l : kLists) {
        const auto& folders = lib.List(l.type);
        // An empty list would let the loops below pass without checking anything.
        ASSERT_FALSE(folders.empty());
        EXPECT_EQ(l.total(), static_cast<int>(folders.size()));
        // The number one past the last folder gives -1, which keeps it apart from a folder that
        // has no files.
        EXPECT_EQ(l.totalFile(static_cast<DWORD>(folders.size())), -1);
        for (DWORD sn = 0; sn < folders.size(); ++sn) {
            char name[32] = {};
            ASSERT_EQ(l.dirName(sn, name), 1) << sn;
            EXPECT_EQ(Text(name), Cut30(board::ToCodePage(folders[sn].name, 1252)));
            ASSERT_EQ(l.totalFile(sn), static_cast<int>(folders[sn].files.size()));
            for (DWORD f = 0; f < folders[sn].files.size(); ++f) {
                char item[32] = {};
                int kind = 0;
                std::string want = Cut30(board::ToCodePage(folders[sn].files[f].name, 1252));
                // The getter returns the length of the name in bytes after the cut, not merely a
                // success flag.
                EXPECT_EQ(l.dirItem(sn, f, &kind, item), static_cast<int>(want.size()));
                EXPECT_EQ(Text(item), want);
                EXPECT_EQ(kind, 2);
            }
        }
    }
    char item[32] = {};
    int kind = 0;
    // The second file of Jazz has a name of 42 characters; 30 of them are kept, and the ending
    // .mp3 is lost with the rest.
    EXPECT_EQ(GetMusicDirItem(1, 1, &kind, item), 30);
    EXPECT_EQ(Text(item), "a_very_long_file_name_for_the_");
}

// The bytes themselves, as a reader other than the library would see them.
TEST_F(ReceiveFiller, RecordsOfTheFixtureByteForByte) {
    ASSERT_TRUE(board::FillReceiveMapping(view, lib, MediaState{}));
    ReceiveHeader h;
    // Records are copied out rather than read through a cast pointer, because they follow each
    // other without padding: the second folder record starts 13 bytes after the first, at an odd
    // offset.
    std::memcpy(&h, view.data(), sizeof h);
    EXPECT_EQ(h.IpodOffset, 180u);
    EXPECT_EQ(h.MusicDirList, 0x400u);
    EXPECT_EQ(h.MusicDirCount, 4u);
    EXPECT_EQ(h.PhotoDirCount, 2u);
    EXPECT_EQ(h.VideoDirCount, 1u);

    // Music folders "-", "Jazz", "Mixed", "Rock" back to back, then the files of "-".
    MediaDirRecord d;
    std::memcpy(&d, view.data() + h.MusicDirList, sizeof d);
    // A folder record is 12 bytes plus its name without a terminating zero: 12 + 1 for "-".
    EXPECT_EQ(d.RecLen, 13u);
    EXPECT_EQ(d.DirSn, 0u);
    EXPECT_EQ(d.FileCount, 1u);
    EXPECT_EQ(view[h.MusicDirList + 12], '-');
    // The lengths are those of "-", "Jazz" (12 + 4), "Mixed" (12 + 5) and "Rock" (12 + 4), 62
    // bytes together. FirstFile counts from the start of the view, not from the start of the list.
    EXPECT_EQ(d.FirstFile, h.MusicDirList + 13 + 16 + 17 + 16);
    std::memcpy(&d, view.data() + h.MusicDirList + 13, sizeof d);
    EXPECT_EQ(d.RecLen, 16u);
    EXPECT_EQ(d.DirSn, 1u);
    EXPECT_EQ(d.FileCount, 2u);

    MediaFileRecord f;
    // The files begin right after those 62 bytes. A file record is 8 bytes plus its name, so the 9
    // characters of "intro.mp3" stand at 62 + 8 = 70.
    std::memcpy(&f, view.data() + h.MusicDirList + 62, sizeof f);
    EXPECT_EQ(f.RecLen, 8u + 9u);
    EXPECT_EQ(f.FileSn, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.data()) + h.MusicDirList + 70, 9), "intro.mp3");
    EXPECT_GT(h.PhotoDirList, h.MusicDirList);
    EXPECT_GT(h.VideoDirList, h.PhotoDirList);
}

TEST_F(ReceiveFiller, PlayingMusicFileGivesItsNamesAndTags) {
    MediaState s;
    // Both numbers count from 0, so this is the second file of the second music folder, Jazz.
    s.curDir = 1;
    s.curFile = 1;
    s.discStatus = {0x04, 0x03, 0x02, 0x01};
    ASSERT_TRUE(Fill(s));
    DWORD dir = 0, file = 0;
    ASSERT_EQ(GetPlayItemSn(&dir, &file), 1);
    EXPECT_EQ(dir, 1u);
    EXPECT_EQ(file, 1u);
    char d[32] = {}, f[32] = {};
    ASSERT_EQ(GetPlayItemName(d, f), 1);
    EXPECT_EQ(Text(d), "Jazz");
    EXPECT_EQ(Text(f), "a_very_long_file_name_for_the_");
    // The four bytes are read little-endian as 0x01020304. The high nibble of the top byte is then
    // replaced by 2 for music, which turns 01 into 21.
    EXPECT_EQ(GetDvdStatus(), 0x21020304u);

    char title[32] = {}, artist[32] = {}, album[32] = {};
    ASSERT_EQ(GetCurID3Title(title), 1);
    ASSERT_EQ(GetCurID3Artist(artist), 1);
    ASSERT_EQ(GetCurID3Album(album), 1);
    EXPECT_EQ(Text(title), "A Title That Is Much Longer Th");
    EXPECT_EQ(Text(artist), "Blue Quartet");
    EXPECT_EQ(Text(album), "Late Set");
}

// Names and tags reach the getters in the code page of the state; a double-byte name is cut at a
// whole character.
TEST_F(ReceiveFiller, NamesAndTagsAreWrittenInTheStatesCodePage) {
    struct Case {
        unsigned codePage;
        const char *folder, *file, *title;
        const char *wantFolder, *wantFile, *wantTitle;
    };
    // Sixteen Han characters take 32 bytes in code page 936, and 30 bytes hold fifteen of them.
    // Both strings must outlive the table below, which keeps only pointers to their text.
    const std::string han16 = [] {
        std::string s;
        for (int i = 0; i < 16; ++i) s += "\xE4\xB8\xAD";
        return s;
    }();
    const std::string gbk15 = [] {
        std::string s;
        for (int i = 0; i < 15; ++i) s += "\xD6\xD0";
        return s;
    }();
    const Case kCases[] = {
        {1251, "\xD0\xA0\xD0\xBE\xD0\xBA", "\xD0\xB4\xD0\xB0.mp3", "\xD0\x94\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB3\xD0\xB0",
         "\xD0\xEE\xEA", "\xE4\xE0.mp3", "\xC4\xEE\xF0\xEE\xE3\xE0"},
        {1253, "\xCE\xA9", "\xCE\xB1.mp3", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", "\xD9", "\xE1.mp3",
         "\xD9\xEC\xDD\xE3\xE1"},
        {936, "\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD.mp3", han16.c_str(), "\xD6\xD0\xCE\xC4", "\xD6\xD0.mp3",
         gbk15.c_str()},
        {1252, "\xD0\xA0", "a.mp3", "Caf\xC3\xA9", "?", "a.mp3", "Caf\xE9"},
    };
    for (const auto& c : kCases) {
        // The scanned library is replaced by one with a single file, so the default state, which
        // names no folder or file here, plays that one.
        lib = {};
        lib.music.push_back({c.folder, {{c.file, c.file, c.title, "", ""}}});
        MediaState s;
        s.codePage = c.codePage;
        ASSERT_TRUE(Fill(s)) << c.codePage;
        char d[32] = {}, f[32] = {}, title[32] = {};
        ASSERT_EQ(GetPlayItemName(d, f), 1);
        ASSERT_EQ(GetCurID3Title(title), 1);
        EXPECT_EQ(Text(d), c.wantFolder) << c.codePage;
        EXPECT_EQ(Text(f), c.wantFile) << c.codePage;
        EXPECT_EQ(Text(title), c.wantTitle) << c.codePage;
    }
}

// A tag the code page cannot hold goes as UTF-16 after FF FE, 14 units at most, never half a
// surrogate pair; a name has no such form and keeps its question marks.
TEST_F(ReceiveFiller, ATagOfAnotherScriptGoesAsUtf16) {
    struct Case {
        const char* title;
        std::u16string want;
    };
    // Twenty letters are cut to 14. With the two marker bytes, 14 units of two bytes make 30
    // bytes, the same room a single-byte tag has.
    const std::string long16 = [] {
        std::string s;
        for (int i = 0; i < 20; ++i) s += "\xD0\x94";
        return s;
    }();
    // One letter missing from the code page sends the whole tag as UTF-16, including the é that
    // 1252 does have. In the third case 13 letters leave one unit free, but the note needs two, so
    // it is dropped whole.
    const Case kCases[] = {
        {"\xD0\x94 \xC3\xA9", u"\u0414 \u00E9"},
        {long16.c_str(), std::u16string(14, u'\u0414')},
        {"abcdefghijklm\xF0\x9F\x8E\xB5", u"abcdefghijklm"},  // a pair that would not fit whole
        {"\xCE\xA9\xD0\x94", u"\u03A9\u0414"},
    };
    for (const auto& c : kCases) {
        lib = {};
        lib.music.push_back({"\xD0\xA0", {{"a.mp3", "a.mp3", c.title, "", ""}}});
        MediaState s;
        s.codePage = 1252;
        ASSERT_TRUE(Fill(s));
        char title[32] = {}, d[32] = {}, f[32] = {};
        ASSERT_EQ(GetCurID3Title(title), 1);
        ASSERT_EQ(static_cast<unsigned char>(title[0]), 0xFF);
        ASSERT_EQ(static_cast<unsigned char>(title[1]), 0xFE);
        std::u16string got;
        for (int i = 0; i < 14; ++i) {
            // The low byte comes first: 14 04 gives 0x0414. Going through unsigned char matters
            // where char is signed, since a byte of 0x80 or more would otherwise fill the upper
            // bits with ones.
            const auto unit = static_cast<char16_t>(static_cast<unsigned char>(title[2 + 2 * i]) |
                                                    static_cast<unsigned char>(title[3 + 2 * i]) << 8);
            if (unit == 0) break;
            got += unit;
        }
        EXPECT_TRUE(got == c.want) << c.title;
        ASSERT_EQ(GetPlayItemName(d, f), 1);
        EXPECT_EQ(Text(d), "?");
    }
}

TEST_F(ReceiveFiller, PlayingPhotoHasNoTags) {
    MediaState s;
    s.playType = MediaType::Photo;
    s.curDir = 1;
    s.curFile = 1;
    s.discStatus = {0, 0, 0, 0x27};
    ASSERT_TRUE(Fill(s));
    char d[32] = {}, f[32] = {}, t[32] = {};
    ASSERT_EQ(GetPlayItemName(d, f), 1);
    EXPECT_EQ(Text(d), "Photos");
    EXPECT_EQ(Text(f), "sun.png");
    // The last status byte is the top one of the value: 0x27 keeps its 7 and gets C for photo in
    // place of the 2.
    EXPECT_EQ(GetDvdStatus() >> 24, 0xC7u) << "the kind replaces the high nibble only";
    EXPECT_EQ(GetCurID3Title(t) + GetCurID3Artist(t) + GetCurID3Album(t), 0);
}

TEST_F(ReceiveFiller, IpodSourcePresentsMenuPages) {
    MediaState s;
    s.source = MediaSource::Ipod;
    s.ipodMenu = IpodMenu::Songs;
    s.ipodControlStatus = 1;
    s.ipodCurPage = 4;
    s.ipodPageStatus = 9;
    s.ipodDeviceName = "Fixture iPod";
    ASSERT_TRUE(Fill(s));
    // The folder lists read as empty although the library is full, because with this source the
    // music is offered through the menu pages instead.
    EXPECT_EQ(GetMusicDirTotal() + GetPhotoDirTotal() + GetVideoDirTotal(), 0);
    EXPECT_EQ(GetIPODControlStatus(), 1);
    EXPECT_EQ(GetIPODCurPage(), 4);
    EXPECT_EQ(GetIPODPageStatus(), 9);
    // All six music files count as songs, the WAV file too; having no title, it appears under its
    // file name below.
    EXPECT_EQ(GetIPODTotal(), 6);
    EXPECT_EQ(GetIPODCursor(), 1);
    char b[32] = {};
    GetIPODTitle(b);
    EXPECT_EQ(Text(b), "Music>Songs");
    GetIPODDeviceName(b);
    EXPECT_EQ(Text(b), "Fixture iPod");
    // A page has eight slots. Six songs fill the first six, and the other two must read as empty
    // text.
    const char* kSongs[] = {
        "Intro", "Caf\xE9 Au Lait", "A Title That Is Much Longer Th", "song.wav", "Highway Song", "Night Drive", "",
        ""};
    for (int i = 0; i < 8; ++i) {
        // Left uninitialised, so an empty slot passes only if the getter itself writes the
        // terminating zero.
        char item[32];
        GetIPODItem(item, i);
        EXPECT_EQ(Text(item).substr(0, 30), kSongs[i]) << i;
    }

    // The same view is filled again for another menu, so nothing of the song page may remain. The
    // fixture names three different artists, and slot 2 holds the third.
    s.ipodMenu = IpodMenu::Artists;
    ASSERT_TRUE(Fill(s));
    EXPECT_EQ(GetIPODTotal(), 3);
    GetIPODItem(b, 2);
    EXPECT_EQ(Text(b), "The Wheels");
}

TEST_F(ReceiveFiller, IpodSecondPageStartsAtItemNine) {
    lib = {};
    lib.music.push_back({"All", {}});
    for (int i = 0; i < 10; ++i)
        lib.music[0].files.push_back({"f" + std::to_string(i), {}, "Song " + std::to_string(i), "", ""});
    MediaState s;
    s.source = MediaSource::Ipod;
    s.ipodMenu = IpodMenu::Songs;
    s.ipodPage = 1;
    ASSERT_TRUE(Fill(s));
    // The cursor counts from 1 across all pages: page 1 starts after eight items, at 9. Its slots
    // 0 and 1 hold "Song 8" and "Song 9", and slot 2 is already past the ten songs.
    EXPECT_EQ(GetIPODCursor(), 9);
    EXPECT_EQ(GetIPODTotal(), 10);
    char b[32] = {};
    GetIPODItem(b, 1);
    EXPECT_EQ(Text(b), "Song 9");
    GetIPODItem(b, 2);
    EXPECT_EQ(Text(b), "");
}

TEST_F(ReceiveFiller, AnIpodEntryPlaysItsFirstSong) {
    using Song = std::pair<std::uint16_t, std::uint16_t>;
    lib = {};
    lib.music.push_back({"-", {{"a.mp3", {}, "A", "One", "Xan"}}});
    lib.music.push_back({"Two", {{"b.mp3", {}, "B", "Two", "Yul"}, {"c.mp3", {}, "C", "One", "Xan"}}});
    struct Case {
        IpodMenu menu;
        std::size_t index;
        std::optional<Song> want;
    };
    // A song is a pair of folder and file number. Songs are counted across the folders, so index 2
    // is c.mp3, the second file of folder 1. An artist or album gives the first song that bears
    // it, a playlist the first file of its folder. The top menu and an index past the end give
    // nothing.
    const Case cases[] = {
        {IpodMenu::Top, 0, std::nullopt},       {IpodMenu::Playlists, 1, Song{1, 0}},
        {IpodMenu::Artists, 1, Song{1, 0}},     {IpodMenu::Albums, 0, Song{0, 0}},
        {IpodMenu::Songs, 2, Song{1, 1}},       {IpodMenu::Songs, 3, std::nullopt},
        {IpodMenu::Playlists, 2, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(board::IpodMenuSong(lib, c.menu, c.index), c.want) << static_cast<int>(c.menu) << "/" << c.index;
    EXPECT_EQ(board::IpodMenuPageKind(IpodMenu::Top), 4);
    EXPECT_EQ(board::IpodMenuPageKind(IpodMenu::Songs), 1);
}

TEST_F(ReceiveFiller, ArtworkIsReachableThroughItsAddress) {
    MediaState s;
    // The picture bit is asked for here but there are no pixels, so the filler must drop it and
    // keep the other one.
    s.rxStatus = MIRELO_RX_ITEM_DATA | MIRELO_RX_PICTURE;
    ASSERT_TRUE(Fill(s));
    EXPECT_EQ(GetMireloStatus(), MIRELO_RX_ITEM_DATA) << "no picture without artwork";

    s.artWidth = 2;
    s.artHeight = 3;
    s.artInfo = 5;
    s.artPixels = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x1234};
    // Now the state asks for no bit at all, and the picture bit must come from the artwork alone.
    s.rxStatus = 0;
    ASSERT_TRUE(Fill(s));
    EXPECT_EQ(GetMireloStatus(), MIRELO_RX_PICTURE);
    DWORD w = 0, h = 0, info = 0, px = 0;
    GetIPODId3PhotoInfo(&w, &h, &info, &px);
    EXPECT_EQ(w, 2u);
    EXPECT_EQ(h, 3u);
    EXPECT_EQ(info, 5u);
    // The getter gives an address within the mapping, which has to be turned into a pointer
    // together with the length needed: 2 × 3 pixels of two bytes, 12 bytes.
    const BYTE* pixels = MireloAddress(px, w * h * 2);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(std::memcmp(pixels, s.artPixels.data(), 12), 0);
}

TEST_F(ReceiveFiller, TooSmallViewIsLeftAsItWas) {
    // The lists start at 0x400 (1024), so 1100 bytes leave only 76 for them, too few for the
    // fixture. The fill pattern then shows whether a refused call wrote anything.
    std::vector<std::uint8_t> small(1100, 0xAB);
    EXPECT_FALSE(board::FillReceiveMapping(small, lib, MediaState{}));
    EXPECT_EQ(std::count(small.begin(), small.end(), 0xAB), 1100);

    board::MediaLibrary none;
    // The same size is enough without folders, so the refusal above came from the lists and not
    // from the fixed part.
    EXPECT_TRUE(board::FillReceiveMapping(small, none, MediaState{})) << "an empty medium fits";
}

}  // namespace
