// The board's media link end to end: a headless board with a media folder, and the receive library's
// client booted inside the unit. The client starts the SPI link, reads the receive mapping through
// the library and says what it read; the script checks it and changes the board's media state.
#include <gtest/gtest.h>

#include "kvrtest/board_run.h"

#if defined(KVR_MIRELO_CLIENT_EXE) && defined(KVR_MEDIA_FIXTURE_DIR)

namespace systest {
namespace {

// The path as the unit's programs see it; it has to name the same place in the flash store that
// SetUp copies the client to, or the board has nothing to boot.
const char* const kClientPath = "\\VirodeDuzo\\KVR\\MireloClient.exe";

class MediaLink : public ::testing::Test {
protected:
    void SetUp() override {
        // copy_file makes no folders and throws when the target exists, so this relies on BoardRun
        // having laid out the KVR folder and on each test owning a fresh one.
        fs::copy_file(KVR_MIRELO_CLIENT_EXE, b.flash() / "VirodeDuzo" / "KVR" / "MireloClient.exe");
    }
    // `media` is passed through untouched: a bare folder shows up under the USB source, while
    // "sd=" before it puts the folder under the SD source.
    int Run(const std::string& script, const std::string& media) {
        return b.Run(script, {"--headless", "--boot", kClientPath, "--media", media});
    }
    BoardRun b;
};

// Each change of the board's state is followed by the report it must cause. Items are named
// folder.file from 0, so "media play 1 1" is the second file of the second folder. The long file
// name and the long title are both expected cut to 30 characters. The four status bytes come back
// as one number with the first byte lowest: 04 03 02 21 reads as 0x21020304. The photo step
// expects empty tags, which shows that the song's tags do not linger.
TEST_F(MediaLink, ClientReadsTheMediumAndFollowsTheBoardsState) {
    const int code =
        Run("expect-log \"[MireloClient] spi started\"\n"
            "# the lists are ready once the link has written them\n"
            "expect-log \"report 1 status 0x00000002\"\n"
            "# the library's command asks the link for the data again\n"
            "expect-log \"report 2 end\"\n"
            "# the folder is scanned while the unit boots, so the reports so far may hold a part of the lists:\n"
            "# the source served afresh is served again once its scan is done, should it be served in part\n"
            "media source usb\n"
            "expect-log \"music folders 4 photo folders 2 video folders 1\"\n"
            "expect-log \"music folder 1 'Jazz' files 2\"\n"
            "expect-log \"music 1.1 'a_very_long_file_name_for_the_' bytes 30 kind 2\"\n"
            "expect-log \"photo folder 1 'Photos' files 2\"\n"
            "expect-log \"playing 0.0 '-' 'intro.mp3' found 1\"\n"
            "expect-log \"id3 title 'Intro' album 'Fixture' artist 'Kvr Band'\"\n"
            "expect-log \"ipod device '' title ''\"\n"
            "media play 1 1\n"
            "expect-log \"playing 1.1 'Jazz' 'a_very_long_file_name_for_the_' found 1\"\n"
            "expect-log \"id3 title 'A Title That Is Much Longer Th' album 'Late Set' artist 'Blue Quartet'\"\n"
            "# the end of that report, whichever number the scan's own reports gave it\n"
            "expect-log \" end\"\n"
            "media status 04 03 02 21\n"
            "expect-log \"disc 0x21020304\"\n"
            "media play photo 1 0\n"
            "expect-log \"playing 1.0 'Photos' 'moon.PNG' found 1\"\n"
            "expect-log \"id3 title '' album '' artist ''\"\n"
            "media source ipod\n"
            "expect-log \"music folders 0 photo folders 0 video folders 0\"\n"
            "expect-log \"ipod device 'iPod' title 'Music' total 4 cursor 1\"\n"
            "expect-log \"ipod item 3 'Songs'\"\n"
            "# a media status record of the MCU names the USB source again\n"
            "mode 31 40=02\n"
            "expect-log \"music folders 4 photo folders 2 video folders 1\"\n"
            "expect-log \"playing 0.0 '-' 'intro.mp3' found 1\"\n"
            "end\n",
            KVR_MEDIA_FIXTURE_DIR);
    EXPECT_EQ(0, code) << b.output();
}

// Only the SD source gets a folder here, so the start-up and disc reports must count nothing. Byte
// 0x40 = 03 in the mode record selects SD just as the later "media source sd" does.
TEST_F(MediaLink, SourcesHaveTheirOwnFoldersAndAMissingItemFailsTheScript) {
    const int code =
        Run("expect-log \"report 1 status\"\n"
            "expect-log \"music folders 0 photo folders 0 video folders 0\"\n"
            "expect-log \"report 2 end\"\n"
            "mode 30 40=03\n"
            "expect-log \"music folders 4 photo folders 2 video folders 1\"\n"
            "media source disc\n"
            "expect-log \"music folders 0 photo folders 0 video folders 0\"\n"
            "media source sd\n"
            "expect-log \"music folders 4\"\n"
            "media play 3 2\n"
            "end\n",
            std::string("sd=") + KVR_MEDIA_FIXTURE_DIR);
    // The script has to stop with 1 at the bad item instead of reaching "end".
    EXPECT_EQ(1, code) << b.output();
    // The number counts script lines from 1, so a line added or removed above "media play 3 2"
    // changes it.
    EXPECT_NE(std::string::npos, b.output().find("script line 10: media play 3 2")) << b.output();
    // Folder 3 itself exists, being the last of the four counted from 0; it is the file index 2
    // that is out of range.
    EXPECT_NE(std::string::npos, b.output().find("the music list of source sd has no file 2 in folder 3"))
        << b.output();
}

}  // namespace
}  // namespace systest

#endif
