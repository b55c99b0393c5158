// Scanning a medium's folder: the lists, their order, the tags and the single-byte names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>

#include "board/media_library.h"

namespace {

namespace fs = std::filesystem;
using board::MediaFolder;
using board::MediaType;

// The tests scan a folder, flatten each list into "folder: file file" strings with this helper and
// compare whole vectors, so a wrong order fails just as a missing name does. The code page tests
// need no disk: they work on plain strings and on libraries built by hand. MediaScanFolder gives a
// test its own temporary tree, and TagCacheTest builds on it with a copy of the fixture and a
// cache file. There each scan loads the cache, hands it to the scanner through the hooks and saves
// it afterwards, so what one scan learned reaches the next only through that file.
std::vector<std::string> Names(const std::vector<MediaFolder>& list) {
    std::vector<std::string> out;
    for (const auto& d : list) {
        std::string line = d.name + ":";
        for (const auto& f : d.files) line += " " + f.name;
        out.push_back(line);
    }
    return out;
}

TEST(MediaScan, FixtureGivesFoldersByFileType) {
    board::MediaLibrary lib = board::ScanMediaFolder(KVR_MEDIA_FIXTURE);
    // Files lying in the root itself are listed under the folder name "-". Names puts one space
    // before each file, so the Rock line holds two files, highway.mp3 and "night drive.mp3".
    EXPECT_EQ(Names(lib.music), (std::vector<std::string>{
                                    "-: intro.mp3", "Jazz: Caf\xC3\xA9.mp3 a_very_long_file_name_for_the_cut_test.mp3",
                                    "Mixed: song.wav", "Rock: highway.mp3 night drive.mp3"}));
    // Mixed stands in both the music and the photo list, each time with the files of that type
    // alone. The ending is matched in either case, but the name keeps its own spelling, as
    // moon.PNG shows.
    EXPECT_EQ(Names(lib.photo), (std::vector<std::string>{"Mixed: shot.png", "Photos: moon.PNG sun.png"}));
    EXPECT_EQ(Names(lib.video), (std::vector<std::string>{"Clips: intro.avi"}));
}

TEST(MediaScan, Mp3TagsAreRead) {
    board::MediaLibrary lib = board::ScanMediaFolder(KVR_MEDIA_FIXTURE);
    // An assertion rather than an expectation, because the lines below index this list up to 3.
    // The positions follow the sorted order of the fixture: 1 is Jazz, 2 is Mixed, 3 is Rock.
    ASSERT_EQ(lib.music.size(), 4u);
    const board::MediaFile& highway = lib.music[3].files[0];
    EXPECT_EQ(highway.title, "Highway Song");
    EXPECT_EQ(highway.artist, "The Wheels");
    EXPECT_EQ(highway.album, "Road Trip");
    EXPECT_EQ(lib.music[1].files[0].title, "Caf\xC3\xA9 Au Lait");
    const board::MediaFile& wav = lib.music[2].files[0];
    EXPECT_EQ(wav.title + wav.artist + wav.album, "") << "only MP3 tags are read";
}

TEST(MediaScan, FileTypesByExtension) {
    struct Case {
        const char* name;
        std::optional<MediaType> type;
    };
    // The ending counts in any case, and only the last one does: "a.mp3.bak" is no music. A bare
    // "mp3" has no dot and so no ending at all.
    const Case kCases[] = {{"a.mp3", MediaType::Music}, {"a.WMA", MediaType::Music}, {"a.wav", MediaType::Music},
                           {"a.jpg", MediaType::Photo}, {"a.Png", MediaType::Photo}, {"a.bmp", MediaType::Photo},
                           {"a.avi", MediaType::Video}, {"a.mp4", MediaType::Video}, {"a.MPG", MediaType::Video},
                           {"a.txt", std::nullopt},     {"mp3", std::nullopt},       {"a.mp3.bak", std::nullopt}};
    for (const auto& c : kCases) EXPECT_EQ(board::MediaTypeOf(c.name), c.type) << c.name;
}

TEST(MediaScan, NamesAreWrittenInTheCodePageOfTheirScript) {
    struct Case {
        const char* utf8;
        unsigned codePage;
        const char* bytes;
    };
    const Case kCases[] = {{"plain", 1252, "plain"},
                           {"Caf\xC3\xA9", 1252, "Caf\xE9"},
                           {"euro \xE2\x82\xAC", 1252, "euro \x80"},
                           {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 1251, "\xCF\xF0\xE8\xE2\xE5\xF2"},
                           {"\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", 1253, "\xD9\xEC\xDD\xE3\xE1"},
                           {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", 1255, "\xF9\xEC\xE5\xED"},
                           {"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", 1256, "\xE3\xD1\xCD\xC8\xC7"},
                           {"\xC5\x81\xC3\xB3\x64\xC5\xBA", 1250, "\xA3\xF3\x64\x9F"},
                           {"\xE4\xB8\xAD\xE6\x96\x87 CD", 936, "\xD6\xD0\xCE\xC4 CD"},
                           {"\xE4\xB8\xAD\xE6\x96\x87", 950, "\xA4\xA4\xA4\xE5"},
                           // What the code page lacks, and broken UTF-8, become '?'.
                           {"\xD0\x9F\xD1\x80\xD0\xB8", 1252, "???"},
                           {"\xF0\x9F\x8E\xB5 note", 1251, "? note"},
                           {"cut \xC3", 1252, "cut ?"},
                           {"\x80lone", 1251, "?lone"},
                           {"\xC3(", 1252, "?("}};
    for (const auto& c : kCases)
        EXPECT_EQ(board::ToCodePage(c.utf8, c.codePage), c.bytes) << c.utf8 << " in " << c.codePage;
}

TEST(MediaScan, TheScriptOfMostLettersChoosesTheCodePage) {
    struct Case {
        const char* folder;
        const char* title;
        std::uint8_t index;
    };
    // The file is named a.mp3 in every case, yet a single Greek letter in the folder name still
    // gives 5. Plain ASCII letters must therefore not outvote another script. In the last case
    // three Cyrillic letters beat one Greek letter.
    const Case kCases[] = {{"-", "Highway Song", 4},
                           {"-", "Caf\xC3\xA9 Au Lait", 4},
                           {"-", "\xD0\x94\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB3\xD0\xB0", 3},
                           {"-", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", 5},
                           {"-", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", 7},
                           {"-", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", 8},
                           {"-", "\xE4\xB8\xAD\xE6\x96\x87", 0},
                           {"-", "\xC5\x81\xC3\xB3\x64\xC5\xBA", 2},
                           // Names decide before tags (a tag may go as UTF-16, a name may not).
                           {"\xCE\xA9", "\xD0\x94\xD0\x94", 5},
                           // The script with more letters among the names wins.
                           {"\xCE\xA9 \xD0\x94\xD0\xBE\xD1\x80", "", 3}};
    for (const auto& c : kCases) {
        board::MediaLibrary lib;
        // The fields given are the name, the path and the title; the two remaining tags stay
        // empty, so only the folder name and the title differ between cases.
        lib.music.push_back({c.folder, {{"a.mp3", "a.mp3", c.title, "", ""}}});
        EXPECT_EQ(board::CodePageIndexFor(lib), c.index) << c.title;
    }
    // Indices 0 to 10 each have a code page. Index 11, the first one past them, gives 1252 at the
    // end of this test instead of 0.
    for (std::uint8_t i = 0; i < 11; ++i) EXPECT_NE(board::CodePageOfIndex(i), 0u);
    // Under a language other than English the programs widen names in the language's code page.
    board::MediaLibrary greek;
    // On its own this library gives index 5. A 5 below therefore means that the content decided
    // (languages 0 and 12), and another value means that the language overruled the Greek name.
    greek.music.push_back({"\xCE\xA9", {}});
    const std::pair<std::uint32_t, std::uint8_t> kLanguages[] = {{0, 5}, {5, 3}, {8, 4}, {3, 1},
                                                                 {4, 0}, {6, 7}, {7, 8}, {12, 5}};
    for (const auto& [language, index] : kLanguages)
        EXPECT_EQ(board::CodePageIndexForLanguage(language, greek), index) << language;
    EXPECT_EQ(board::CodePageOfIndex(3), 1251u);
    EXPECT_EQ(board::CodePageOfIndex(0), 936u);
    EXPECT_EQ(board::CodePageOfIndex(11), 1252u);
}

class MediaScanFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests apart that run at the same time in several
        // processes.
        root = fs::temp_directory_path() / ("kvrmedia-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root);
    }
    void TearDown() override {
        // With an error code remove_all does not throw, so a failed clean-up cannot turn a passed
        // test into a failed one.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Touch(const fs::path& rel) {
        fs::create_directories((root / rel).parent_path());
        // The stream is a temporary and closes at the end of the statement, so the byte is on disk
        // before a scan starts. The content is no real media; the lists go by the ending.
        std::ofstream(root / rel) << "x";
    }
    fs::path root;
};

TEST_F(MediaScanFolder, LinksAreNotFollowed) {
    Touch("Real/a.mp3");
    fs::create_directory_symlink(root / "Real", root / "Link");
    // One link to a folder and one to a file. If they were followed, the list would also show
    // "Link: a.mp3" and "-: b.mp3".
    fs::create_symlink(root / "Real" / "a.mp3", root / "b.mp3");
    board::MediaLibrary lib = board::ScanMediaFolder(root);
    EXPECT_EQ(Names(lib.music), (std::vector<std::string>{"Real: a.mp3"}));
}

TEST_F(MediaScanFolder, NestedFoldersAreListedDepthFirst) {
    Touch("B/x.jpg");
    Touch("A/Inner/y.jpg");
    Touch("A/z.jpg");
    board::MediaLibrary lib = board::ScanMediaFolder(root);
    // A folder's own files come before its subfolders, and a subfolder carries only its last name,
    // "Inner". B was made first but comes last, so the order is by name and not by creation.
    EXPECT_EQ(Names(lib.photo), (std::vector<std::string>{"A: z.jpg", "Inner: y.jpg", "B: x.jpg"}));
    EXPECT_TRUE(lib.music.empty());
}

TEST_F(MediaScanFolder, MissingRootGivesAnEmptyLibrary) {
    board::MediaLibrary lib = board::ScanMediaFolder(root / "absent");
    EXPECT_TRUE(lib.music.empty() && lib.photo.empty() && lib.video.empty());
}

// The tag cache: a second scan of an unchanged folder reads no tag again, a changed file is read
// afresh, and a cache file that is not what was written reads as empty.
class TagCacheTest : public MediaScanFolder {
protected:
    void SetUp() override {
        // The base class must run first, since it sets the root that both paths below are built
        // on.
        MediaScanFolder::SetUp();
        media = root / "usb";
        // The tests append to files, move their times and remove them, so they work on a copy and
        // leave the shared fixture as it is.
        fs::copy(KVR_MEDIA_FIXTURE, media, fs::copy_options::recursive);
        // The cache lies beside the scanned folder, not inside it, so writing it does not change
        // what is scanned.
        cacheFile = root / "media-tags.cache";
    }
    // Counts only MP3 files, as these are the ones a scan can take from the cache; the WAV file in
    // the fixture carries no tags and must not be expected as a hit.
    static std::size_t Mp3Count(const board::MediaLibrary& lib) {
        std::size_t n = 0;
        for (const auto& d : lib.music)
            for (const auto& f : d.files) n += board::MediaTypeOf(f.path) && f.path.extension() == ".mp3";
        return n;
    }
    static std::vector<std::string> Tags(const board::MediaLibrary& lib) {
        std::vector<std::string> out;
        for (const auto& d : lib.music)
            for (const auto& f : d.files) out.push_back(f.name + "|" + f.title + "|" + f.album + "|" + f.artist);
        return out;
    }
    // Scans with a cache loaded from the file; the number of tags it took from the cache.
    std::size_t ScanWithCache(board::MediaLibrary* lib, bool save = true) {
        board::TagCache cache;
        // The result is ignored on purpose: the first scan has no file yet, and a failed load
        // leaves the cache empty, which simply means no hits. A new cache object for each scan
        // makes sure that hits come from the file and not from memory.
        cache.Load(cacheFile);
        board::ScanHooks hooks;
        hooks.cache = &cache;
        *lib = board::ScanMediaFolder(media, hooks);
        // Saving writes only the entries used in this scan, which is how a removed file drops out.
        // Callers pass false to keep a damaged file in place.
        if (save) {
            EXPECT_TRUE(cache.Save(cacheFile));
        }
        return cache.Hits();
    }
    fs::path media, cacheFile;
};

TEST_F(TagCacheTest, ASecondScanReusesWhatTheFirstReadAndRereadsAChangedFile) {
    const board::MediaLibrary fresh = board::ScanMediaFolder(media);
    board::MediaLibrary lib;
    EXPECT_EQ(0u, ScanWithCache(&lib)) << "no cache yet";
    EXPECT_EQ(Tags(fresh), Tags(lib));
    const std::size_t mp3s = Mp3Count(fresh);
    // The count is unsigned and 2 is taken from it below; more than 2 also leaves at least one
    // file that must still be a hit.
    ASSERT_GT(mp3s, 2u);
    EXPECT_EQ(mp3s, ScanWithCache(&lib)) << "every MP3 from the cache";
    EXPECT_EQ(Tags(fresh), Tags(lib));

    // A file that grew, and one whose time moved on, are read again; a removed one drops out.
    std::ofstream(media / "Rock" / "highway.mp3", std::ios::app) << "more";
    // Only the time changes here, the size stays, so this covers the other half of the key. The
    // explicit five seconds do not depend on how finely the file system stores times.
    fs::last_write_time(media / "intro.mp3", fs::last_write_time(media / "intro.mp3") + std::chrono::seconds(5));
    EXPECT_EQ(mp3s - 2, ScanWithCache(&lib));
    EXPECT_EQ(Tags(fresh), Tags(lib)) << "the tags read again are the same";
    fs::remove(media / "Jazz" / "Caf\xC3\xA9.mp3");
    // With five MP3 files the scan before had three hits. Now four files are left and all are
    // hits, so the two that were read again were saved with their new size and time.
    EXPECT_EQ(mp3s - 1, ScanWithCache(&lib));
    EXPECT_EQ(mp3s - 1, ScanWithCache(&lib)) << "the removed file was not kept";
}

TEST_F(TagCacheTest, ACacheFileThatIsNotWhatWasWrittenReadsAsEmpty) {
    board::MediaLibrary lib;
    ScanWithCache(&lib);
    std::ifstream in(cacheFile, std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header takes 12 bytes, 8 of magic and 4 of count, and the first entry's path length
    // follows at 12 and 13, which are overwritten below.
    ASSERT_GT(good.size(), 12u);
    const std::vector<std::string> want = Tags(board::ScanMediaFolder(media));

    // Every shorter length must fail. Cut to 12 bytes, for example, the header is whole but
    // promises entries, and the first path length cannot be read.
    for (std::size_t n = 0; n < good.size(); ++n) {
        std::ofstream(cacheFile, std::ios::binary | std::ios::trunc) << good.substr(0, n);
        board::TagCache cache;
        EXPECT_FALSE(cache.Load(cacheFile)) << "cut to " << n << " bytes";
    }
    std::vector<std::pair<std::string, std::string>> cases = {
        {"cut in its last entry", good.substr(0, good.size() - 1)}};
    std::string bad = good;
    bad[0] = 'X';
    cases.push_back({"another magic", bad});
    cases.push_back({"bytes after the last entry", good + "x"});
    bad = good;
    // Little-endian this makes the count 0x7FFFFFFF, far over the limit of 1048576, so Load
    // refuses it before it reads an entry.
    bad[8] = static_cast<char>(0xFF), bad[9] = static_cast<char>(0xFF), bad[10] = static_cast<char>(0xFF),
    bad[11] = 0x7F;
    cases.push_back({"a count far above the entries", bad});
    bad = good;
    // The path length becomes 65535, above the 4096 bytes allowed for a text.
    bad[12] = static_cast<char>(0xFF), bad[13] = static_cast<char>(0xFF);
    cases.push_back({"a path longer than the file", bad});
    for (const auto& [what, bytes] : cases) {
        std::ofstream(cacheFile, std::ios::binary | std::ios::trunc) << bytes;
        board::TagCache cache;
        EXPECT_FALSE(cache.Load(cacheFile)) << what;
        EXPECT_EQ(0u, ScanWithCache(&lib, false)) << what;
        EXPECT_EQ(want, Tags(lib)) << what;
    }
    // A link in the cache's place is not followed.
    std::ofstream(root / "elsewhere", std::ios::binary) << good;
    // The link cannot be created while a file of that name exists. The target holds the good
    // bytes, so the refusal below can come only from the link.
    fs::remove(cacheFile);
    fs::create_symlink(root / "elsewhere", cacheFile);
    board::TagCache cache;
    EXPECT_FALSE(cache.Load(cacheFile));
}

TEST_F(MediaScanFolder, FoldersArePassedOnAsTheyAreListedAndAStopEndsTheScan) {
    Touch("A/a.mp3");
    Touch("A/b.jpg");
    Touch("B/c.mp3");
    Touch("C/d.mp3");
    std::vector<std::string> seen;
    std::atomic<bool> stop{false};
    board::ScanHooks hooks;
    hooks.folder = [&](MediaType type, const MediaFolder& f) {
        seen.push_back(std::to_string(static_cast<int>(type)) + f.name);
        // The stop is set while B is being passed on. B still stays in the result, since it was
        // already listed; only what comes after it is left out.
        if (f.name == "B") stop = true;
    };
    hooks.stop = &stop;
    board::MediaLibrary lib = board::ScanMediaFolder(root, hooks);
    // The digit is the media type, 0 for music and 1 for photo. A holds both and is passed on once
    // for each.
    EXPECT_EQ(seen, (std::vector<std::string>{"0A", "1A", "0B"}));
    EXPECT_EQ(Names(lib.music), (std::vector<std::string>{"A: a.mp3", "B: c.mp3"})) << "C is not scanned";
}

}  // namespace
