// Scanning a medium's folder: the lists, their order, the tags and the single-byte names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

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

}  // namespace
