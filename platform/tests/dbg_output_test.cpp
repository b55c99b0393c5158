// Debug output, message boxes and string resources.
#include <unistd.h>

#include "file_unit_fixture.h"

namespace {

class DebugOutputTest : public FileUnitTest {
protected:
    // Lines of the unit's event log of one kind.
    std::vector<std::string> Events(const std::string& kind) {
        std::vector<std::string> out;
        std::istringstream in(Get(run_ / "events.jsonl"));
        for (std::string line; std::getline(in, line);) {
            if (line.find("\"kind\":\"" + kind + "\"") != std::string::npos) out.push_back(line);
        }
        return out;
    }
    std::string Tag() const { return "[" + plat::ProcessTag() + ":" + std::to_string(getpid()) + "] "; }
};

TEST_F(DebugOutputTest, LinesGoToStderrAndTheEventLog) {
    testing::internal::CaptureStderr();
    OutputDebugStringW(u"[Setting] +++PlaformInit\r\n");
    NKDbgPrintfW(u"Error %d opening device '%s' \r\n", 55, u"IRC1:");
    OutputDebugStringW(u"\r\n[Setting] mode=0x20\r\nsecond\r\n");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Tag() + "[Setting] +++PlaformInit\n" + Tag() + "Error 55 opening device 'IRC1:' \n" + Tag() +
                  "[Setting] mode=0x20\n" + Tag() + "second\n",
              err);
    auto lines = Events("debug");
    ASSERT_EQ(3u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("\"text\":\"[Setting] +++PlaformInit\\r\\n\""));
    EXPECT_NE(std::string::npos, lines[1].find("\"text\":\"Error 55 opening device 'IRC1:' \\r\\n\""));
    EXPECT_NE(std::string::npos, lines[2].find("\"text\":\"\\r\\n[Setting] mode=0x20\\r\\nsecond\\r\\n\""));
}

TEST_F(DebugOutputTest, TheLogIsNeverWrittenThroughALink) {
    OutputDebugStringW(u"first\r\n");  // the log exists and the layer has its path
    const std::filesystem::path log = run_ / "events.jsonl", victim = outside_ / "victim.txt";
    Put(victim, "untouched\n");
    std::filesystem::remove(log);
    std::filesystem::create_symlink(victim, log);
    testing::internal::CaptureStderr();
    OutputDebugStringW(u"second\r\n");
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("second"));
    EXPECT_EQ("untouched\n", Get(victim));
}

TEST_F(DebugOutputTest, MessageBoxesAreLoggedAndAnswered) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(IDOK, MessageBoxW(nullptr, u"CreateFileMapping Failed!", u"Kestrun", MB_OK));
    EXPECT_EQ(IDYES, MessageBoxW(nullptr, u"Reset?", u"Setting", MB_YESNO | MB_ICONWARNING));
    EXPECT_EQ(IDOK, AfxMessageBox(u"MapViewOfFile failed!"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("CreateFileMapping Failed!"));
    auto lines = Events("msgbox");
    ASSERT_EQ(3u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("\"text\":\"CreateFileMapping Failed!\",\"caption\":\"Kestrun\""));
    EXPECT_NE(std::string::npos, lines[2].find("\"caption\":\"" + plat::ProcessTag() + "\""));
}

// The unit has no loudspeaker: what would be heard is logged, and only a wave file plays.
TEST_F(DebugOutputTest, SoundsAreLoggedAndOnlyWaveFilesPlay) {
    Put(flash_ / "Beep.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
    Put(flash_ / "Text.wav", "not a wave file");
    EXPECT_TRUE(sndPlaySoundW(u"\\Beep.wav", SND_ASYNC | SND_LOOP));
    EXPECT_FALSE(sndPlaySoundW(u"\\Text.wav", SND_ASYNC));
    EXPECT_EQ(ERROR_BAD_FORMAT, GetLastError());
    EXPECT_FALSE(sndPlaySoundW(u"\\Missing.wav", SND_SYNC));
    EXPECT_TRUE(sndPlaySoundW(nullptr, SND_ASYNC));
    const auto lines = Events("sound");
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::string::npos,
              lines[0].find("\"action\":\"play\",\"file\":\"\\\\Beep.wav\",\"async\":true,\"loop\":true"))
        << lines[0];
    EXPECT_NE(std::string::npos, lines[1].find("\"action\":\"stop\"")) << lines[1];
}

TEST_F(DebugOutputTest, StringResourcesAreCutToTheBuffer) {
    static const StringResource kTable[] = {{1, u"Kestrun"}, {3, u"KAVROWIN"}};
    RegisterStringResources(kTable, 2);
    WCHAR buf[16];
    EXPECT_EQ(8, LoadStringW(nullptr, 3, buf, 16));
    EXPECT_EQ(std::u16string(u"KAVROWIN"), buf);
    EXPECT_EQ(4, LoadStringW(nullptr, 1, buf, 5));
    EXPECT_EQ(std::u16string(u"Kest"), buf);
    EXPECT_EQ(0, LoadStringW(nullptr, 2, buf, 16));
    EXPECT_EQ(0, buf[0]);
    EXPECT_EQ(0, LoadStringW(nullptr, 1, buf, 0));
}

}  // namespace
