// The audio pages on a whole unit: a knob turned by a drag, a preset picked on the strip, the
// listening point moved on the pad, the subwoofer's level set, a test sound played and the
// first-use language chosen, each shown from the MCU model's answer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "setting_unit_run.h"

namespace settingsys {
namespace {

constexpr const char* kDefaultRow = "probe 175 399 #E53935 within 5000\nprobe 403 427 #E53935\n";
// The program has drawn all that came and nothing of it moves any more.
constexpr const char* kSettled = "expect-rest \"Setting\" within 10000\n";
// From the home page to the general settings page, then its audio group: its button lit and the
// general group's not, and the group's rows slid in.
const std::string kOpenAudioGroup = std::string("tap 743 427\nprobe 42 182 #E53935 within 3000\n") + kSettled +
                                    "tap 289 182\nexpect-cmd 34 13 within 3000\nprobe 782 130 #E53935 within 5000\n" +
                                    kSettled +
                                    "tap 84 331\nexpect-cmd C0 05 within 3000\nprobe 30 331 #8C3431 within 5000\n"
                                    "probe 30 140 #293039 within 5000\n" +
                                    kSettled;
// The audio group's first item opens the tone page: the bass knob's frequency mark is drawn.
const std::string kOpenTone =
    std::string("tap 400 120\nexpect-cmd C0 90 within 3000\nprobe 106 231 #E53935 within 5000\n") + kSettled;
// The tone page's back word leads on to the sound field page: the pad's marker is drawn where the
// lower group ends its slide-in. The marker turns for as long as the page is shown, so the page
// never rests: its marker is the sign, and what follows are touches the page takes at any paint.
constexpr const char* kOpenSoundField = "tap 760 40\nexpect-cmd 08 01 within 3000\nprobe 432 248 #E53935 within 5000\n";
// Back from the sound field page: the audio setup page, the first item of each row marked.
const std::string kOpenAudioSetup =
    std::string("tap 760 40\nexpect-cmd 08 01 within 3000\nprobe 84 112 #E53935 within 5000\nprobe 84 208 #E53935\n") +
    kSettled;
// Back from the audio setup page: the group C6 page, its rows' dividers drawn.
const std::string kOpenGroupC6 =
    std::string("tap 760 40\nexpect-cmd 08 01 within 3000\nprobe 300 158 #4A555A within 5000\n") + kSettled;
// Back from the group C6 page: the factory options, the scroll thumb at the top. The page paints
// on every pass (its lists scroll on the paints), so the thumb is the sign that it is in front.
constexpr const char* kOpenFactory = "tap 760 40\nexpect-cmd 08 01 within 3000\nprobe 782 100 #E53935 within 5000\n";
// The group C6 list stands open five paints after the touch on its row, then six more; the factory
// option page's language pop-up seven after its row's.
constexpr int kGroupC6ListOpening = 11;
constexpr int kFactoryPopupOpening = 7;
// The MCU's answer to what the release at this point sent: the program took the next record of
// this Mode after the release.
std::string Answered(const std::string& release, const std::string& mode) {
    return "expect-log \"WM_LBUTTONUP " + release + "\" within 3000\nexpect-log \"mode=0x" + mode + "\" within 3000\n";
}

// The last status record of a Mode the model sent, as bytes.
std::vector<int> LastStatusOf(const std::string& log, int mode) {
    std::vector<int> last;
    for (const auto& r : systest::StatusRecords(systest::ParseEventLog(log)))
        if (r.size() > 1 && r[1] == mode) last.assign(r.begin(), r.end());
    return last;
}

int CountOf(const std::vector<std::string>& words, const std::string& w) {
    return static_cast<int>(std::count(words.begin(), words.end(), w));
}

TEST(SoundPagesRun, AKnobTurnedByADragSendsItsLevelAndShowsItsPointer) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // From straight above the bass knob's centre (level 0 shown as flat) round to its right: +8.
    const int code = u.RunScript(std::string(kDefaultRow) + kOpenAudioGroup + kOpenTone +
                                 "drag 145 111 245 211 300\nexpect-cmd C3 10 16 within 3000\n"
                                 "probe 229 220 #E53935 within 3000\n");
    ASSERT_EQ(0, code) << u.Output();
    const std::vector<int> tone = LastStatusOf(u.Events(), 0x62);
    ASSERT_GT(tone.size(), 0x45u);
    EXPECT_EQ(tone[0x40], 22) << "the MCU reports the level the knob was turned to";
}

TEST(SoundPagesRun, AStepOnThePresetStripPicksTheNextPreset) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunScript(std::string(kDefaultRow) + kOpenAudioGroup + kOpenTone +
                                 "tap 50 445\nexpect-cmd C3 31 within 3000\n" + kSettled);
    ASSERT_EQ(0, code) << u.Output();
    const std::vector<int> tone = LastStatusOf(u.Events(), 0x62);
    ASSERT_GT(tone.size(), 0x45u);
    EXPECT_EQ(tone[0x0C], 2) << "the MCU reports the preset picked";
    EXPECT_NE(tone[0x40], 14) << "and the levels the preset brings";
    // The strip came to rest on it (it moves on and waits for the MCU's word until then): no
    // other preset was sent.
    const std::vector<std::string> words = SettingCommands(u.Events());
    for (const std::string& w : words) EXPECT_TRUE(w.rfind("C3 3", 0) != 0 || w == "C3 31") << w;
}

TEST(SoundPagesRun, ATouchOnThePadMovesTheListeningPoint) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunScript(std::string(kDefaultRow) + kOpenAudioGroup + kOpenTone + kOpenSoundField +
                                 "tap 500 180\nexpect-cmd C0 3F 19 1C within 3000\n"
                                 "probe 495 176 #E53935 within 3000\n");
    ASSERT_EQ(0, code) << u.Output();
    const std::vector<int> field = LastStatusOf(u.Events(), 0x64);
    ASSERT_GT(field.size(), 0x41u);
    EXPECT_EQ(field[0x40], 0x19);
    EXPECT_EQ(field[0x41], 0x1C);
}

TEST(SoundPagesRun, TheSubwooferLevelGoesUpAndItsBarFollows) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // The ninth segment of the level bar lights once the level is 9.
    const int code =
        u.RunScript(std::string(kDefaultRow) + kOpenAudioGroup + kOpenTone + kOpenSoundField +
                    "tap 727 242\nexpect-cmd C0 33 within 3000\nprobe 247 385 #E53935 within 5000\n" + kSettled +
                    "tap 437 305\nexpect-cmd C0 3A within 3000\nprobe 272 385 #E53935 within 3000\n");
    ASSERT_EQ(0, code) << u.Output();
    const std::vector<int> sub = LastStatusOf(u.Events(), 0x65);
    ASSERT_GT(sub.size(), 0x41u);
    EXPECT_EQ(sub[0x40], 9);
    EXPECT_EQ(sub[0x0A] & 0x20, 0x20) << "the subwoofer is on";
}

TEST(SoundPagesRun, TheTestSoundPagePlaysItsSoundForAChoice) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // The audio group's second item opens the test sound page; its third choice lights once the
    // MCU reports it.
    const int code =
        u.RunScript(std::string(kDefaultRow) + kOpenAudioGroup +
                    "tap 400 200\nexpect-cmd C0 14 within 3000\nprobe 660 290 #ECEFF1 within 5000\n" + kSettled +
                    "tap 210 350\nexpect-cmd C2 07 within 3000\nprobe 62 350 #E53935 within 3000\n"
                    // The page plays its sound once the MCU has answered; the run waits for it.
                    "expect-event sound test.wav within 5000\n");
    ASSERT_EQ(0, code) << u.Output();
    int played = 0;
    for (const systest::LogEntry& e : systest::ParseEventLog(u.Events()))
        if (e.kind == "sound" && e.Field("action") == "play" && e.Field("file").find("test.wav") != std::string::npos)
            ++played;
    EXPECT_EQ(played, 1);
}

TEST(SoundPagesRun, AnAudioSetupItemTakesItsRowsMarkFromTheMcu) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // Back from the sound field page is the audio setup page: the first item of each row marked.
    const int code =
        u.RunScript(std::string(kDefaultRow) + kOpenAudioGroup + kOpenTone + kOpenSoundField + kOpenAudioSetup +
                    "tap 252 136\nexpect-cmd C5 12 within 3000\nprobe 276 112 #E53935 within 3000\n");
    ASSERT_EQ(0, code) << u.Output();
    const std::vector<int> c5 = LastStatusOf(u.Events(), 0x68);
    ASSERT_GT(c5.size(), 0x55u);
    EXPECT_EQ(c5[0x42], 1);
    EXPECT_EQ(c5[0x40], 0) << "the row has one mark";
    EXPECT_EQ(c5[0x46], 1);
}

TEST(SoundPagesRun, AChoiceInTheGroupC6ListIsTheValueTheMcuReportsBack) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // The audio menu on to the group C6 page; row 1 opens the list with choice 1 marked; choice 2
    // goes to the MCU, and the list opened again marks it.
    const int code = u.RunScript(std::string(kDefaultRow) + kOpenAudioGroup + kOpenTone + kOpenSoundField +
                                 kOpenAudioSetup + kOpenGroupC6 + "tap 400 200\nexpect-cmd 08 FE within 3000\n" +
                                 PaintsAfter("list", kGroupC6ListOpening) + "probe 684 108 #E53935 within 5000\n" +
                                 // The list closes with the choice; the page then rests until the MCU's answer.
                                 "tap 631 223\nexpect-cmd C6 23 within 3000\n" + kSettled +
                                 "tap 400 200\nexpect-cmd 08 FE within 3000\nprobe 684 188 #E53935 within 5000\n");
    ASSERT_EQ(0, code) << u.Output();
    const std::vector<int> c6 = LastStatusOf(u.Events(), 0x69);
    ASSERT_GT(c6.size(), 0x22u);
    EXPECT_EQ(c6[0x22], 2);
}

TEST(SoundPagesRun, AFactoryOptionTappedGoesToTheMcuAndComesBackFlipped) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // After the group C6 page the menu shows the factory options; the third row is the tuner's TA.
    const int code = u.RunScript(std::string(kDefaultRow) + kOpenAudioGroup + kOpenTone + kOpenSoundField +
                                 kOpenAudioSetup + kOpenGroupC6 + kOpenFactory +
                                 "tap 600 280\nexpect-cmd F5 01 00 01 01 00 00 00 01 00 00 01 within 3000\n" +
                                 Answered("600 280", "fa"));
    ASSERT_EQ(0, code) << u.Output();
    const std::vector<int> fac = LastStatusOf(u.Events(), 0xFA);
    ASSERT_GT(fac.size(), 0x4Au);
    EXPECT_EQ(fac[0x41], 0) << "the MCU reports the option the page flipped";
    EXPECT_EQ(fac[0x40], 1);
}

TEST(SoundPagesRun, TheFactoryLanguageIsChosenInItsPopup) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // The list dragged to its end (the thumb at the bottom: its last top row; the tap's touch stops
    // the list where it stands), its last row opens the language pop-up, the chosen first row
    // ticked; the pop-up's second row is the second language value (4).
    const int code = u.RunScript(
        std::string(kDefaultRow) + kOpenAudioGroup + kOpenTone + kOpenSoundField + kOpenAudioSetup + kOpenGroupC6 +
        kOpenFactory + "drag 400 440 400 120 400\nprobe 782 440 #E53935 within 5000\n" +
        "tap 600 440\nexpect-cmd 08 FE within 3000\n" + PaintsAfter("pop-up", kFactoryPopupOpening) +
        "probe 695 120 #E53935 within 5000\n" +
        "tap 631 199\nexpect-cmd F5 01 01 01 01 00 00 00 04 00 00 01 within 3000\n" + Answered("631 199", "fa"));
    ASSERT_EQ(0, code) << u.Output();
    const std::vector<int> fac = LastStatusOf(u.Events(), 0xFA);
    ASSERT_GT(fac.size(), 0x4Au);
    EXPECT_EQ(fac[0x47], 4);
}

TEST(SoundPagesRun, TheFirstUseLanguageIsStoredAndTheHomePageShowsIt) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare(8)) << u.MakeOutput();
    // The unit starts in the setup: the list offers English and Russian; Russian, then the second
    // list's third row, then the confirm. A list takes a touch once it has opened all the way (its
    // red lower edge is drawn), and the confirm once the list has closed (the first row shows the
    // chosen language's name, a stroke of its "Р").
    const int code = u.Run(
        "expect-foreground \"Setting\" within 20000\nprobe 650 453 #E53935 within 8000\n"
        "tap 631 179\nexpect-cmd 08 FF within 3000\n"
        "probe 700 245 #ECEFF1 within 8000\nprobe 650 453 #E53935 within 8000\n"
        "tap 631 246\nexpect-cmd 08 FF within 3000\nprobe 595 126 #E7EBE7 within 8000\n"
        "tap 650 440\nexpect-cmd F0 05 04 within 3000\n" +
            std::string(kDefaultRow) +
            // The launcher writes the record on its own thread: the unit ends once it is written.
            "expect-log \"SysCommand a5a50100 done\" within 10000\nend\n",
        {"--headless", "--timeout", "60", "--start-mode", "18"});
    ASSERT_EQ(0, code) << u.Output();
    const std::string record = systest::ReadAll(u.flash() / "VirodeDuzo" / "SysData.dat");
    ASSERT_GE(record.size(), offsetof(AppComInfo, LanguageId) + 4);
    std::uint32_t language = 0;
    std::memcpy(&language, record.data() + offsetof(AppComInfo, LanguageId), 4);
    EXPECT_EQ(language, 5u) << "the settings record keeps Russian";
    EXPECT_EQ(CountOf(SettingCommands(u.Events()), "F0 05 04"), 1);
}

}  // namespace
}  // namespace settingsys
