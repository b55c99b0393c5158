// Debug output, message boxes and string resources.
#include <unistd.h>

#include <algorithm>

#include "file_unit_fixture.h"

namespace {

class DebugOutputTest : public FileUnitTest {
protected:
    // As a script's board has it: every line as it comes.
    void SetUp() override {
        FileUnitTest::SetUp();
        setenv("KVR_LOG_ALL", "1", 1);
    }
    void TearDown() override {
        unsetenv("KVR_LOG_ALL");
        FileUnitTest::TearDown();
    }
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

// Unless every line is asked for (a script's board sets KVR_LOG_ALL), a line this process logged a
// little before is counted: its text again with "repeated" every 600 times and when the text leaves
// the table of the last 16. Stderr gets every line.
TEST_F(DebugOutputTest, RepeatedLinesAreCountedUnlessEveryLineIsAskedFor) {
    unsetenv("KVR_LOG_ALL");
    testing::internal::CaptureStderr();
    // A run of its own: the process's table outlives a test (--gtest_repeat).
    static int run = 0;
    const std::u16string tail = u" " + std::u16string(1, static_cast<char16_t>(u'a' + run++ % 26)) + u"\r\n";
    for (int i = 0; i < 1201; ++i) {
        OutputDebugStringW((u"++UI SHOW +++" + tail).c_str());
        OutputDebugStringW((u"--UI SHOW--" + tail).c_str());
    }
    OutputDebugStringW((u"[Repeats] once" + tail).c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(2403u, static_cast<std::size_t>(std::count(err.begin(), err.end(), '\n')));
    std::vector<std::string> lines = Events("debug");
    ASSERT_EQ(7u, lines.size());
    for (int i : {0, 2, 4}) EXPECT_NE(std::string::npos, lines[i].find("\"text\":\"++UI SHOW +++ ")) << i;
    EXPECT_EQ(std::string::npos, lines[0].find("repeated"));
    EXPECT_NE(std::string::npos, lines[2].find(",\"repeated\":600}"));
    EXPECT_NE(std::string::npos, lines[5].find("\"text\":\"--UI SHOW-- "));
    EXPECT_NE(std::string::npos, lines[5].find(",\"repeated\":600}"));
    EXPECT_NE(std::string::npos, lines[6].find("[Repeats] once"));
    // Once more, then sixteen other texts push it out of the table with the count it had not written.
    OutputDebugStringW((u"++UI SHOW +++" + tail).c_str());
    for (int i = 0; i < 16; ++i) OutputDebugStringW((u"[Repeats] other " + std::u16string(1, u'a' + i) + tail).c_str());
    lines = Events("debug");
    ASSERT_EQ(24u, lines.size());
    EXPECT_EQ(1, std::count_if(lines.begin() + 7, lines.end(), [](const std::string& l) {
                  return l.find("\"text\":\"++UI SHOW +++ ") != std::string::npos &&
                         l.find(",\"repeated\":1}") != std::string::npos;
              }));
    setenv("KVR_LOG_ALL", "1", 1);
    for (int i = 0; i < 3; ++i) OutputDebugStringW(u"[Repeats] all\r\n");
    EXPECT_EQ(27u, Events("debug").size()) << "every line as it comes";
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
