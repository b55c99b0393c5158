// The playback screen on a whole unit with a media folder: the USB icon brings the Tuner's
// playback screen with the playing file's tags, next and previous move the item.
#include <gtest/gtest.h>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "kvrtest/picture.h"
#include "tuner_unit_run.h"

#if defined(KVR_MEDIA_FIXTURE_DIR)

namespace tunersys {
namespace {

// The browser at rest after this point: it took what came and nothing of it moves.
std::string BrowserSettled(const std::string& name) {
    return "mark " + name + "\nexpect-event mark " + name + "\n" + kSettled;
}
// A finger held on the thumb keeps the rows following it: three frames show where they went.
std::string BrowserFrames(const std::string& name) {
    return "mark " + name + "\nexpect-event mark " + name +
           "\nexpect-event frame frame\nexpect-event frame frame\nexpect-event frame frame\n";
}
// What the board writes shows a paint or more later, and the browser's first paint is its fade-in:
// a tap before the Tuner shows the page would land on the screen before it. Each of these holds
// only once the page is there to be touched.
constexpr const char* kMusicTabLit = "probe 46 140 #E53935 tol 40 within 5000\n";
// The iPod's top menu: its rows' signs are drawn only once the page is taken and the fade is over
// (here the right edge of the Albums sign's ring).
constexpr const char* kIpodTop = "probe 146 207 #ECEFF1 tol 40 within 5000\n";
// A list of two pages: the thumb at the top, on its first; at the bottom, on its last, and there the
// first row's "z" at its resting place (its lower bar, then its upper, which no row passes on the way).
constexpr const char* kIpodFirstPage = "probe 724 120 #E53935 tol 40 within 5000\n";
constexpr const char* kIpodLastPage =
    "probe 724 420 #E53935 tol 40 within 5000\nprobe 160 109 #FFFFFF tol 40 within 5000\n"
    "probe 160 95 #FFFFFF tol 40 within 5000\n";
constexpr int kTags[4] = {230, 160, 780, 310};
// The default picture's edges at their resting places: the content has slid in. Coming in from
// either side, one edge passes the other's place on the way; the last probe holds only at rest.
constexpr const char* kAtRest =
    "probe 32 240 #E53935 tol 40 within 5000\nprobe 177 240 #E53935 tol 40 within 5000\n"
    "probe 32 240 #E53935 tol 40 within 5000\n";

// The home page's USB icon (closed row, slot 2) sends 34 04; the MCU plays the stick's first file.
std::string FromUsb(const std::string& body) {
    return "expect-foreground \"Setting\" within 20000\n"
           "probe 175 399 #E53935 within 5000\n"
           "tap 314 427\nexpect-cmd 34 04 within 3000\n"
           "expect-foreground \"Tuner\" within 10000\n" +
           body + "end\n";
}

TEST(TunerPlayback, TheUsbIconShowsThePlayingFilesTagsAndNextMovesTheItem) {
    TunerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const systest::fs::path first = u.base() / "first.png", next = u.base() / "next.png", back = u.base() / "back.png";
    // Two seconds into the item its tags are read: the model's record says how far it played.
    const std::string tagsDue = "mode 30 40=02 45=00 46=00 47=03\n";
    // The model answers next and previous with the new item's record, time 0: the script's record
    // goes after it, or the tags would not be due. Any status line would do for the first answer,
    // but the second would match the script's own record after the first (47=03).
    const std::string answered = "expect-event status \"47=00\" within 3000\n";
    // Folder 3 ("Rock") holds two songs of one album.
    const int code =
        u.Run(FromUsb("media play 3 0\n" + tagsDue + kAtRest + kSettled + "screenshot " + first.string() + "\n" +
                      "tap 480 440\nexpect-cmd 40 01 within 3000\n" + answered + tagsDue + kAtRest + kSettled +
                      "screenshot " + next.string() + "\n" + "tap 214 440\nexpect-cmd 40 02 within 3000\n" + answered +
                      tagsDue + kAtRest + kSettled + "screenshot " + back.string() + "\n"),
              {"--headless", "--timeout", "60", "--media", KVR_MEDIA_FIXTURE_DIR});
    ASSERT_EQ(0, code) << u.Output();
    const auto a = systest::ReadPng(first), b = systest::ReadPng(next), c = systest::ReadPng(back);
    ASSERT_TRUE(a && b && c);
    EXPECT_GT(a->Differences(*b, kTags), 300) << "the next file's tags";
    EXPECT_EQ(a->Differences(*c, kTags), 0) << "the first file's tags again";
}

// A copy of the media folder whose two "Rock" songs have the titles given (UTF-8), tagged as an
// outside tagging tool would.
bool RetitledMedia(const systest::fs::path& to, const char* first, const char* second) {
    std::error_code ec;
    systest::fs::copy(KVR_MEDIA_FIXTURE_DIR, to, systest::fs::copy_options::recursive, ec);
    if (ec) return false;
    for (const auto& [file, title] : {std::pair{"highway.mp3", first}, std::pair{"night drive.mp3", second}}) {
        TagLib::FileRef ref((to / "Rock" / file).c_str(), false);
        if (ref.isNull() || ref.tag() == nullptr) return false;
        ref.tag()->setTitle(TagLib::String(title, TagLib::String::UTF8));
        if (!ref.save()) return false;
    }
    return true;
}

// The playback screen of the first "Rock" song, retitled, two seconds in, under `language`.
std::optional<systest::Picture> PlayingShot(const char* title, std::uint32_t language = 0) {
    TunerUnit u;
    if (!u.Prepare(0, language)) return std::nullopt;
    const systest::fs::path media = u.base() / "media", shot = u.base() / "shot.png";
    if (!RetitledMedia(media, title, "Night Drive")) return std::nullopt;
    const int code = u.Run(FromUsb("media play 3 0\nmode 30 40=02 45=00 46=00 47=03\n" + std::string(kAtRest) +
                                   kSettled + "screenshot " + shot.string() + "\n"),
                           {"--headless", "--timeout", "60", "--media", media.string()});
    if (code != 0) {
        ADD_FAILURE() << u.Output();
        return std::nullopt;
    }
    return systest::ReadPng(shot);
}

// A Russian title shows in its letters: against a unit whose title is as many question marks the
// title row differs, the artist row below it does not. Were the Cyrillic letters lost on the way
// (written as '?', or widened in another code page), the two title rows would match too.
TEST(TunerPlayback, ACyrillicTitleShowsInItsOwnLetters) {
    const auto cyrillic = PlayingShot(
        "\xD0\x94\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB3\xD0\xB0 "
        "\xD0\xB4\xD0\xBE\xD0\xBC\xD0\xBE\xD0\xB9");
    const auto marks = PlayingShot("?????? ?????");
    ASSERT_TRUE(cyrillic && marks);
    constexpr int kTitleRow[4] = {230, 170, 780, 210}, kArtistRow[4] = {230, 220, 780, 260};
    EXPECT_EQ(cyrillic->Differences(*marks, kArtistRow), 0) << "the same artist at the same place";
    EXPECT_GT(cyrillic->Differences(*marks, kTitleRow), 300) << "the Cyrillic title against the question marks";
}

// Under German the Tuner widens 8-bit text in the western code page, which has no Cyrillic
// letters: the board follows the language and the Russian title reaches it as UTF-16, drawn as
// under English, where the medium's own code page carries it.
TEST(TunerPlayback, ACyrillicTitleShowsInItsOwnLettersUnderAnotherLanguage) {
    const char* title =
        "\xD0\x94\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB3\xD0\xB0 "
        "\xD0\xB4\xD0\xBE\xD0\xBC\xD0\xBE\xD0\xB9";
    constexpr std::uint32_t kGerman = 8;
    const auto german = PlayingShot(title, kGerman), english = PlayingShot(title);
    const auto marks = PlayingShot("?????? ?????", kGerman);
    ASSERT_TRUE(german && english && marks);
    constexpr int kTitleRow[4] = {230, 170, 780, 210};
    EXPECT_EQ(german->Differences(*english, kTitleRow), 0) << "the same letters as under English";
    EXPECT_GT(german->Differences(*marks, kTitleRow), 300) << "not question marks";
}

// The first "Rock" song's playback screen, from a copy of the media folder that `tag` changed.
std::optional<systest::Picture> TaggedShot(const std::function<bool(const systest::fs::path& song)>& tag) {
    TunerUnit u;
    if (!u.Prepare()) return std::nullopt;
    const systest::fs::path media = u.base() / "media", shot = u.base() / "shot.png";
    std::error_code ec;
    systest::fs::copy(KVR_MEDIA_FIXTURE_DIR, media, systest::fs::copy_options::recursive, ec);
    if (ec || !tag(media / "Rock" / "highway.mp3")) {
        ADD_FAILURE() << "cannot tag the copy of the media folder";
        return std::nullopt;
    }
    const int code = u.Run(FromUsb("media play 3 0\nmode 30 40=02 45=00 46=00 47=03\n" + std::string(kAtRest) +
                                   kSettled + "screenshot " + shot.string() + "\n"),
                           {"--headless", "--timeout", "60", "--media", media.string()});
    if (code != 0) {
        ADD_FAILURE() << u.Output();
        return std::nullopt;
    }
    return systest::ReadPng(shot);
}

// The song's tags as Debian's eyeD3 writes them: the old ones removed, then title and artist in
// the given version and encoding ("-1" for ID3v1, which is Latin-1).
bool ToolTagged(const systest::fs::path& song, const std::string& version, const char* title, const char* artist) {
    const std::string file = "'" + song.string() + "'";
    const std::string quiet = " >/dev/null 2>&1";
    return std::system(("eyeD3 -Q --remove-all " + file + quiet).c_str()) == 0 &&
           std::system(("eyeD3 -Q " + version + " -t '" + title + "' -a '" + artist + "' " + file + quiet).c_str()) ==
               0;
}

// The same title and artist through the library the board reads tags with, no album.
bool LibraryTagged(const systest::fs::path& song, const char* title, const char* artist) {
    TagLib::FileRef ref(song.c_str(), false);
    if (ref.isNull() || ref.tag() == nullptr) return false;
    ref.tag()->setTitle(TagLib::String(title, TagLib::String::UTF8));
    ref.tag()->setArtist(TagLib::String(artist, TagLib::String::UTF8));
    ref.tag()->setAlbum(TagLib::String());
    return ref.save();
}

// Files tagged by an outside tool in ID3v2.3 UTF-16, ID3v2.4 UTF-8 and ID3v1 show their title and
// artist on the playback screen as the same texts tagged otherwise do, and not the fixture's own.
TEST(TunerPlayback, TagsWrittenByATaggingToolShowInEachVersion) {
    ASSERT_EQ(std::system("command -v eyeD3 >/dev/null 2>&1"), 0) << "eyeD3 is missing: tools/deps.sh installs it";
    struct Case {
        const char* what;
        std::string version;
        const char* title;
        const char* artist;
    };
    const Case kCases[] = {
        {"ID3v2.3 UTF-16", "--to-v2.3 --encoding utf16", "\xCE\x94\xCF\x81\xCF\x8C\xCE\xBC\xCE\xBF\xCF\x82",
         "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1"},
        {"ID3v2.4 UTF-8", "--to-v2.4 --encoding utf8", "\xD0\x94\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB3\xD0\xB0",
         "\xD0\xA0\xD0\xB5\xD0\xBA\xD0\xB0"},
        {"ID3v1", "-1", "Vieux Caf\xC3\xA9", "No\xC3\xABl"},
    };
    const auto fixture = TaggedShot([](const systest::fs::path&) { return true; });
    ASSERT_TRUE(fixture);
    for (const Case& c : kCases) {
        const auto tool =
            TaggedShot([&](const systest::fs::path& song) { return ToolTagged(song, c.version, c.title, c.artist); });
        const auto library =
            TaggedShot([&](const systest::fs::path& song) { return LibraryTagged(song, c.title, c.artist); });
        ASSERT_TRUE(tool && library) << c.what;
        EXPECT_EQ(tool->Differences(*library, kTags), 0) << c.what;
        EXPECT_GT(tool->Differences(*fixture, kTags), 300) << c.what << ": not the fixture's tags";
    }
}

// A receive mapping a driver spoiled: an artwork address outside the mapping, every list's folder
// count at 65535, the photo list's address outside, folder 0 claiming 65535 files. The playback
// screen shows its default picture, the browser's lists and tabs, the drag and the thumb go on
// painting, and the Tuner is still there at the end.
TEST(TunerPlayback, AHostileReceiveMappingIsShownAsWhatItHoldsAndNothingFails) {
    TunerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const std::string spoil =
        "media poke 4 0A 00 00 00\n"                // item data and a picture present
        "media poke 508 C8 00 C8 00 00 00 F0 7F\n"  // a 200 x 200 picture far outside
        "media poke 32 FF FF FF FF FF FF\n"         // 65535 folders in each list
        "media poke 12 00 00 F0 7F\n"               // the photo list outside the mapping
        "media poke 1030 FF FF\n";                  // the first folder's 65535 files
    const int code =
        u.Run(FromUsb(std::string(kAtRest) + spoil + "mode 30 40=02 45=00 46=00 47=03\n" + kAtRest + kSettled +
                      "tap 613 440\nexpect-cmd 08 13 within 3000\n" + "expect-event status \"status\" within 3000\n" +
                      kMusicTabLit + BrowserSettled("music") + "tap 46 240\nexpect-cmd 08 FF within 3000\n" +
                      BrowserSettled("photo") + "tap 46 340\nexpect-cmd 08 FF within 3000\n" + BrowserSettled("video") +
                      "tap 46 140\nexpect-cmd 08 FF within 3000\n" + BrowserSettled("music again") +
                      "drag 400 400 400 150 300\n" + BrowserSettled("dragged") +
                      "down 770 120\nmove 770 300\nmove 770 420\n" + BrowserFrames("thumb") + "up 770 420\n" +
                      BrowserSettled("end") + "expect-foreground \"Tuner\" within 3000\n"),
              {"--headless", "--timeout", "60", "--media", KVR_MEDIA_FIXTURE_DIR});
    ASSERT_EQ(0, code) << u.Output();
    EXPECT_EQ(u.Events().find("\"kind\":\"process-end\",\"name\":\"Tuner.exe\""), std::string::npos)
        << "the Tuner never ended";
}

// The playback screen's list key opens the browser on the stick's root: its folders, then the
// root's own file. A tap on the third row opens "Rock", a tap on its second row plays that file.
TEST(TunerPlayback, TheBrowserOpensAFolderAndPlaysItsSecondFile) {
    TunerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.Run(
        FromUsb(std::string(kAtRest) +
                "tap 613 440\nexpect-cmd 08 13 within 3000\n"
                "expect-event status \"status\" within 3000\n" +
                kMusicTabLit + BrowserSettled("list") + "tap 400 280\nexpect-cmd 08 FF within 3000\n" +
                BrowserSettled("folder") + "tap 400 200\nexpect-cmd 40 22 00 03 00 01 01 within 3000\n" + kAtRest),
        {"--headless", "--timeout", "60", "--media", KVR_MEDIA_FIXTURE_DIR});
    ASSERT_EQ(0, code) << u.Output();
    EXPECT_NE(u.Events().find("\"why\":\"play\",\"source\":\"usb\",\"list\":\"music\",\"dir\":3,\"file\":1"),
              std::string::npos)
        << "the MCU plays Rock's second file and the playback screen is back";
}

// The iPod presents the stick's music as menus. With four more songs in a folder "Zz" (songs 6..9
// of the Songs list) the list has two pages: the Songs entry of the top menu opens the first, a
// pull upward asks for the next, which slides in, and its first row plays song 8, Zz's third file.
TEST(TunerPlayback, TheIpodPagesOpenAListPageOnAndPlayASong) {
    TunerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const systest::fs::path media = u.base() / "media";
    std::error_code ec;
    systest::fs::copy(KVR_MEDIA_FIXTURE_DIR, media, systest::fs::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    systest::fs::create_directory(media / "Zz", ec);
    for (const char* name : {"z1.wav", "z2.wav", "z3.wav", "z4.wav"})
        systest::fs::copy_file(media / "Mixed" / "song.wav", media / "Zz" / name, ec);
    ASSERT_FALSE(ec) << ec.message();
    const int code = u.Run(
        FromUsb(
            std::string(kAtRest) + "mode 31 40=04\nexpect-event media \"\\\"source\\\":\\\"ipod\\\"\" within 3000\n" +
            kIpodTop + BrowserSettled("top") + "tap 400 250\nexpect-cmd 40 23 00 03 within 3000\n" +
            "expect-event media \"\\\"why\\\":\\\"ipod\\\"\" within 3000\n" + kIpodFirstPage + BrowserSettled("songs") +
            "down 400 420\nmove 400 330\nmove 400 280\nexpect-cmd 40 25 within 3000\nup 400 280\n" +
            "expect-event media \"\\\"why\\\":\\\"ipod\\\"\" within 3000\n" + kIpodLastPage + BrowserSettled("slid") +
            "tap 400 106\nexpect-cmd 40 23 00 00 within 3000\n"),
        {"--headless", "--timeout", "60", "--media", media.string()});
    ASSERT_EQ(0, code) << u.Output();
    EXPECT_NE(u.Events().find("\"why\":\"play\",\"source\":\"ipod\",\"list\":\"music\",\"dir\":4,\"file\":2"),
              std::string::npos)
        << "the second page's first song plays";
}

}  // namespace
}  // namespace tunersys

#endif
