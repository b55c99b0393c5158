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

std::vector<std::string> Names(const std::vector<MediaFolder>& list)
{
    std::vector<std::string> out;
    for (const auto& d : list) {
        std::string line = d.name + ":";
        for (const auto& f : d.files) line += " " + f.name;
        out.push_back(line);
    }
    return out;
}

TEST(MediaScan, FixtureGivesFoldersByFileType)
{
    board::MediaLibrary lib = board::ScanMediaFolder(KVR_MEDIA_FIXTURE);
    EXPECT_EQ(Names(lib.music),
              (std::vector<std::string>{"-: intro.mp3", "Jazz: Caf\xE9.mp3 a_very_long_file_name_for_the_cut_test.mp3",
                                        "Mixed: song.wav", "Rock: highway.mp3 night drive.mp3"}));
    EXPECT_EQ(Names(lib.photo), (std::vector<std::string>{"Mixed: shot.png", "Photos: moon.PNG sun.png"}));
    EXPECT_EQ(Names(lib.video), (std::vector<std::string>{"Clips: intro.avi"}));
}

TEST(MediaScan, Mp3TagsAreRead)
{
    board::MediaLibrary lib = board::ScanMediaFolder(KVR_MEDIA_FIXTURE);
    ASSERT_EQ(lib.music.size(), 4u);
    const board::MediaFile& highway = lib.music[3].files[0];
    EXPECT_EQ(highway.title, "Highway Song");
    EXPECT_EQ(highway.artist, "The Wheels");
    EXPECT_EQ(highway.album, "Road Trip");
    EXPECT_EQ(lib.music[1].files[0].title, "Caf\xE9 Au Lait");
    const board::MediaFile& wav = lib.music[2].files[0];
    EXPECT_EQ(wav.title + wav.artist + wav.album, "") << "only MP3 tags are read";
}

TEST(MediaScan, FileTypesByExtension)
{
    struct Case {
        const char* name;
        std::optional<MediaType> type;
    };
    const Case kCases[] = {{"a.mp3", MediaType::Music}, {"a.WMA", MediaType::Music}, {"a.wav", MediaType::Music},
                           {"a.jpg", MediaType::Photo}, {"a.Png", MediaType::Photo}, {"a.bmp", MediaType::Photo},
                           {"a.avi", MediaType::Video}, {"a.mp4", MediaType::Video}, {"a.MPG", MediaType::Video},
                           {"a.txt", std::nullopt},     {"mp3", std::nullopt},       {"a.mp3.bak", std::nullopt}};
    for (const auto& c : kCases) EXPECT_EQ(board::MediaTypeOf(c.name), c.type) << c.name;
}

TEST(MediaScan, NamesBecomeLatin1)
{
    struct Case {
        std::string utf8, latin1;
    };
    const Case kCases[] = {{"plain", "plain"},
                           {"Caf\xC3\xA9", "Caf\xE9"},
                           {"\xC3\xBF", "\xFF"},
                           {"euro \xE2\x82\xAC", "euro ?"},
                           {"\xF0\x9F\x8E\xB5 note", "? note"},
                           {"cut \xC3", "cut ?"},
                           {"\x80lone", "?lone"},
                           {"\xC3(", "?("}};
    for (const auto& c : kCases) EXPECT_EQ(board::ToSingleByte(c.utf8), c.latin1) << c.utf8;
}

class MediaScanFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() /
               ("kvrmedia-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Touch(const fs::path& rel)
    {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << "x";
    }
    fs::path root;
};

TEST_F(MediaScanFolder, LinksAreNotFollowed)
{
    Touch("Real/a.mp3");
    fs::create_directory_symlink(root / "Real", root / "Link");
    fs::create_symlink(root / "Real" / "a.mp3", root / "b.mp3");
    board::MediaLibrary lib = board::ScanMediaFolder(root);
    EXPECT_EQ(Names(lib.music), (std::vector<std::string>{"Real: a.mp3"}));
}

TEST_F(MediaScanFolder, NestedFoldersAreListedDepthFirst)
{
    Touch("B/x.jpg");
    Touch("A/Inner/y.jpg");
    Touch("A/z.jpg");
    board::MediaLibrary lib = board::ScanMediaFolder(root);
    EXPECT_EQ(Names(lib.photo), (std::vector<std::string>{"A: z.jpg", "Inner: y.jpg", "B: x.jpg"}));
    EXPECT_TRUE(lib.music.empty());
}

TEST_F(MediaScanFolder, MissingRootGivesAnEmptyLibrary)
{
    board::MediaLibrary lib = board::ScanMediaFolder(root / "absent");
    EXPECT_TRUE(lib.music.empty() && lib.photo.empty() && lib.video.empty());
}

// The tag cache: a second scan of an unchanged folder reads no tag again, a changed file is read
// afresh, and a cache file that is not what was written reads as empty.
class TagCacheTest : public MediaScanFolder {
protected:
    void SetUp() override
    {
        MediaScanFolder::SetUp();
        media = root / "usb";
        fs::copy(KVR_MEDIA_FIXTURE, media, fs::copy_options::recursive);
        cacheFile = root / "media-tags.cache";
    }
    static std::size_t Mp3Count(const board::MediaLibrary& lib)
    {
        std::size_t n = 0;
        for (const auto& d : lib.music)
            for (const auto& f : d.files) n += board::MediaTypeOf(f.path) && f.path.extension() == ".mp3";
        return n;
    }
    static std::vector<std::string> Tags(const board::MediaLibrary& lib)
    {
        std::vector<std::string> out;
        for (const auto& d : lib.music)
            for (const auto& f : d.files) out.push_back(f.name + "|" + f.title + "|" + f.album + "|" + f.artist);
        return out;
    }
    // Scans with a cache loaded from the file; the number of tags it took from the cache.
    std::size_t ScanWithCache(board::MediaLibrary* lib, bool save = true)
    {
        board::TagCache cache;
        cache.Load(cacheFile);
        board::ScanHooks hooks;
        hooks.cache = &cache;
        *lib = board::ScanMediaFolder(media, hooks);
        if (save) {
            EXPECT_TRUE(cache.Save(cacheFile));
        }
        return cache.Hits();
    }
    fs::path media, cacheFile;
};

TEST_F(TagCacheTest, ASecondScanReusesWhatTheFirstReadAndRereadsAChangedFile)
{
    const board::MediaLibrary fresh = board::ScanMediaFolder(media);
    board::MediaLibrary lib;
    EXPECT_EQ(0u, ScanWithCache(&lib)) << "no cache yet";
    EXPECT_EQ(Tags(fresh), Tags(lib));
    const std::size_t mp3s = Mp3Count(fresh);
    ASSERT_GT(mp3s, 2u);
    EXPECT_EQ(mp3s, ScanWithCache(&lib)) << "every MP3 from the cache";
    EXPECT_EQ(Tags(fresh), Tags(lib));

    // A file that grew, and one whose time moved on, are read again; a removed one drops out.
    std::ofstream(media / "Rock" / "highway.mp3", std::ios::app) << "more";
    fs::last_write_time(media / "intro.mp3", fs::last_write_time(media / "intro.mp3") + std::chrono::seconds(5));
    EXPECT_EQ(mp3s - 2, ScanWithCache(&lib));
    EXPECT_EQ(Tags(fresh), Tags(lib)) << "the tags read again are the same";
    fs::remove(media / "Jazz" / "Caf\xC3\xA9.mp3");
    EXPECT_EQ(mp3s - 1, ScanWithCache(&lib));
    EXPECT_EQ(mp3s - 1, ScanWithCache(&lib)) << "the removed file was not kept";
}

TEST_F(TagCacheTest, ACacheFileThatIsNotWhatWasWrittenReadsAsEmpty)
{
    board::MediaLibrary lib;
    ScanWithCache(&lib);
    std::ifstream in(cacheFile, std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(good.size(), 12u);
    const std::vector<std::string> want = Tags(board::ScanMediaFolder(media));

    for (std::size_t n = 0; n < good.size(); ++n) {
        std::ofstream(cacheFile, std::ios::binary | std::ios::trunc) << good.substr(0, n);
        board::TagCache cache;
        EXPECT_FALSE(cache.Load(cacheFile)) << "cut to " << n << " bytes";
    }
    std::vector<std::pair<std::string, std::string>> cases = {{"cut in its last entry", good.substr(0, good.size() - 1)}};
    std::string bad = good;
    bad[0] = 'X';
    cases.push_back({"another magic", bad});
    cases.push_back({"bytes after the last entry", good + "x"});
    bad = good;
    bad[8] = static_cast<char>(0xFF), bad[9] = static_cast<char>(0xFF), bad[10] = static_cast<char>(0xFF), bad[11] = 0x7F;
    cases.push_back({"a count far above the entries", bad});
    bad = good;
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
    fs::remove(cacheFile);
    fs::create_symlink(root / "elsewhere", cacheFile);
    board::TagCache cache;
    EXPECT_FALSE(cache.Load(cacheFile));
}

TEST_F(MediaScanFolder, FoldersArePassedOnAsTheyAreListedAndAStopEndsTheScan)
{
    Touch("A/a.mp3");
    Touch("A/b.jpg");
    Touch("B/c.mp3");
    Touch("C/d.mp3");
    std::vector<std::string> seen;
    std::atomic<bool> stop{false};
    board::ScanHooks hooks;
    hooks.folder = [&](MediaType type, const MediaFolder& f) {
        seen.push_back(std::to_string(static_cast<int>(type)) + f.name);
        if (f.name == "B") stop = true;
    };
    hooks.stop = &stop;
    board::MediaLibrary lib = board::ScanMediaFolder(root, hooks);
    EXPECT_EQ(seen, (std::vector<std::string>{"0A", "1A", "0B"}));
    EXPECT_EQ(Names(lib.music), (std::vector<std::string>{"A: a.mp3", "B: c.mp3"})) << "C is not scanned";
}

}  // namespace
