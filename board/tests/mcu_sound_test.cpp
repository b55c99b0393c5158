// The MCU model's audio settings: each page's words and the record bytes of its Mode, the audio
// menu's order, and the first-use language record.
#include <gtest/gtest.h>

#include <vector>

#include "mcu_record.h"
#include "mcu_settings.h"
#include "mcu_sound.h"

namespace board {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Sends command words to the sound model together with the Mode the unit shows, then checks the
// Mode of the answer and the bytes of that Mode's status record. The caller passes the shown Mode
// with every word, and the tests lean on this to walk the menu by feeding each answer into the
// next call. Record fills fresh status fields from the model, so it shows the settings as they
// stand after the word. The last test does the same with the settings model, which takes the
// language setup record.
Bytes Record(const McuSound& s, std::uint8_t mode) {
    StatusFields f;
    f.mode = mode;
    s.Fill(f);
    return BuildStatusRecord(f);
}

struct WordCase {
    const char* what;
    std::uint8_t shown;  // the Mode the unit shows
    Bytes word;
    std::uint8_t answer;  // the Mode of the record sent back, 0 for none
    std::size_t at;       // a record byte the word changed
    std::uint8_t value;
};

// GoogleTest finds this overload by the argument's type and prints the row's description in its
// messages instead of the raw bytes of the struct.
void PrintTo(const WordCase& c, std::ostream* os) { *os << c.what; }

class SoundWord : public ::testing::TestWithParam<WordCase> {};

TEST_P(SoundWord, ChangesItsPagesRecord) {
    const WordCase& c = GetParam();
    McuSound s;
    const McuSound::Answer a = s.OnCommand(c.word, c.shown);
    // A word that is not known has no Mode worth checking, so the test stops here.
    ASSERT_TRUE(a.known);
    EXPECT_EQ(a.mode, c.answer);
    // With an answer of 0 no record is sent back, so the change is read from the record of the
    // page that is showing.
    const std::uint8_t mode = c.answer != 0 ? c.answer : c.shown;
    const Bytes r = Record(s, mode);
    // Records differ in length by Mode, so the offset is checked before it is used as an index.
    ASSERT_GT(r.size(), c.at);
    EXPECT_EQ(r[c.at], c.value);
}

// Each row runs on a new McuSound, so a relative step is measured from the starting values: "step
// up" gives 17 and "step left" gives 15. Values past a scale are held at its end and not refused:
// treble 40 becomes 28, pad point 90 becomes 32, test level 200 becomes 10 and region 9 becomes 6.
// The row marks exclude each other, which is why C5 13 is checked twice: item 4 sets 0x40 + 3 and
// the first item's byte 0x40 reads 0.
INSTANTIATE_TEST_SUITE_P(
    Pages, SoundWord,
    ::testing::Values(
        WordCase{"bass level", 0x62, {0xC3, 0x10, 20}, 0x62, 0x40, 20},
        WordCase{"treble level past the scale", 0x62, {0xC3, 0x12, 40}, 0x62, 0x42, 28},
        WordCase{"middle centre frequency 3", 0x62, {0xC3, 0x07}, 0x62, 0x44, 3},
        WordCase{"preset 4 brings its own levels", 0x62, {0xC3, 0x33}, 0x62, 0x0C, 4},
        WordCase{"a turned knob makes the user's preset", 0x62, {0xC3, 0x11, 3}, 0x62, 0x0C, 1},
        WordCase{"reset is the flat preset", 0x62, {0xC3, 0x0F}, 0x62, 0x0C, 7},
        WordCase{"pad point", 0x64, {0xC0, 0x3F, 5, 30}, 0x64, 0x40, 5},
        WordCase{"pad point past the pad", 0x64, {0xC0, 0x3F, 5, 90}, 0x64, 0x41, 32},
        WordCase{"step up", 0x64, {0xC0, 0x34}, 0x64, 0x41, 17},
        WordCase{"step left", 0x64, {0xC0, 0x37}, 0x64, 0x40, 15},
        WordCase{"right front seat", 0x66, {0xC0, 0x41}, 0x66, 0x40, 2},
        WordCase{"any rear seat", 0x66, {0xC0, 0x46}, 0x66, 0x40, 4},
        WordCase{"subwoofer off", 0x65, {0xC0, 0x39}, 0x65, 0x0A, 0},
        WordCase{"crossover 160 Hz", 0x65, {0xC0, 0x3E}, 0x65, 0x41, 3},
        WordCase{"subwoofer level up", 0x65, {0xC0, 0x3A}, 0x65, 0x40, 9},
        WordCase{"sound option 3", 0x67, {0xC0, 0x4D}, 0x67, 0x40, 3},
        WordCase{"test sound's third choice", 0x60, {0xC2, 0x07}, 0x60, 0xC2, 5},
        WordCase{"test level from the bar", 0x60, {0xC2, 0x10, 9}, 0x60, 0xC3, 9},
        WordCase{"test level past the bar", 0x60, {0xC2, 0x10, 200}, 0x60, 0xC3, 10},
        WordCase{"test level down", 0x60, {0xC2, 0x05}, 0x60, 0xC3, 4},
        WordCase{"first-row item 4 takes the row's mark", 0x68, {0xC5, 0x13}, 0x68, 0x43, 1},
        WordCase{"and leaves the first item's", 0x68, {0xC5, 0x13}, 0x68, 0x40, 0},
        WordCase{"second-row item 6", 0x68, {0xC5, 0x1B}, 0x68, 0x4B, 1},
        WordCase{"the next state", 0x68, {0xC5, 0x01}, 0x68, 0x54, 3},
        WordCase{"state 3 shows the next value", 0x68, {0xC5, 0x01}, 0x68, 0x55, 2},
        WordCase{"the C6 page's first switch", 0x69, {0xC6, 0x01}, 0x69, 0x20, 0},
        WordCase{"its second switch", 0x69, {0xC6, 0x30}, 0x69, 0x1E, 0x04},
        WordCase{"its choice 2", 0x69, {0xC6, 0x23}, 0x69, 0x22, 2},
        WordCase{"its choice 3", 0x69, {0xC6, 0x22}, 0x69, 0x22, 3},
        WordCase{"factory options: DAB", 0xFA, {0xF5, 2, 1, 0, 1, 1, 0, 1, 3, 0, 0, 1}, 0xFA, 0x44, 1},
        WordCase{"factory options: RDS clock at 0x4A", 0xFA, {0xF5, 2, 1, 0, 1, 1, 0, 1, 3, 0, 0, 0}, 0xFA, 0x4A, 0},
        WordCase{"factory options: a region past 6", 0xFA, {0xF5, 9, 1, 0, 1, 1, 0, 1, 3, 0, 0, 1}, 0xFA, 0x40, 6}));

TEST(McuSound, LevelsStopAtTheirEnds) {
    McuSound s;
    // One such word gives level 9, as the table above shows, so 20 of them run well past the end
    // at 16.
    for (int i = 0; i < 20; ++i) s.OnCommand(Bytes{0xC0, 0x3A}, 0x65);
    EXPECT_EQ(s.Snapshot().subwooferLevel, 16);
    // The pad spans 0 to 32, so 40 steps down are enough to reach the edge from anywhere on it.
    for (int i = 0; i < 40; ++i) s.OnCommand(Bytes{0xC0, 0x35}, 0x64);
    EXPECT_EQ(s.Snapshot().fieldY, 0);
}

TEST(McuSound, TheAudioMenuLeadsFromTheSettingsPageThroughItsPagesBack) {
    McuSound s;
    // Each answered Mode is the shown Mode of the next line, so a change in the order of pages
    // breaks the chain at that line. The same word can lead to different pages: 08 01 goes on to
    // the next page on some and ends at 0x60 from 0xFA.
    EXPECT_EQ(s.OnCommand(Bytes{0xC0, 0x90}, 0x60).mode, 0x62);
    EXPECT_EQ(s.OnCommand(Bytes{0x08, 0x01}, 0x62).mode, 0x64);
    EXPECT_EQ(s.OnCommand(Bytes{0xC0, 0x33}, 0x64).mode, 0x65);
    EXPECT_EQ(s.OnCommand(Bytes{0xC0, 0x4A}, 0x65).mode, 0x67);
    // The sound field's own tab switches between the pad and the seats.
    EXPECT_EQ(s.OnCommand(Bytes{0xC0, 0x32}, 0x67).mode, 0x64);
    EXPECT_EQ(s.OnCommand(Bytes{0xC0, 0x32}, 0x64).mode, 0x66);
    EXPECT_EQ(s.OnCommand(Bytes{0x08, 0x01}, 0x66).mode, 0x68);
    EXPECT_EQ(s.OnCommand(Bytes{0x08, 0x01}, 0x68).mode, 0x69);
    EXPECT_EQ(s.OnCommand(Bytes{0x08, 0x01}, 0x69).mode, 0xFA);
    EXPECT_EQ(s.OnCommand(Bytes{0x08, 0x01}, 0xFA).mode, 0x60);
    // Elsewhere back is not the audio menu's.
    EXPECT_FALSE(s.OnCommand(Bytes{0x08, 0x01}, 0x10).known);
}

TEST(McuSound, SettingsWordsOfOtherPagesAreNotTaken) {
    McuSound s;
    // McuSettings handles this word and answers it with Mode 0x10, so the sound model must leave
    // it unknown.
    EXPECT_FALSE(s.OnCommand(Bytes{0xC0, 0x19}, 0x60).known);  // factory reset
    EXPECT_FALSE(s.OnCommand(Bytes{0xC3}, 0x62).known);        // too short
    EXPECT_FALSE(s.OnCommand(Bytes{0xC3, 0x10}, 0x62).known);  // a level word without its level
}

TEST(McuSettings, LanguageSetupRecordSetsTheChoiceAndGoesHome) {
    McuSettings s;
    // The second byte is the language offered, read back at 0x27, and the third is the choice,
    // read back at 0x15.
    const McuSettings::Answer a = s.OnCommand(Bytes{0xF0, 0x05, 0x04}, 0x18);
    EXPECT_TRUE(a.known);
    EXPECT_EQ(a.mode, 0x10);
    StatusFields f;
    f.mode = 0x18;
    s.Fill(f);
    const Bytes r = BuildStatusRecord(f);
    EXPECT_EQ(r[0x15], 4);
    EXPECT_EQ(r[0x27], 5);  // the language the setup offers
    // A value the list does not have leaves the choice.
    s.OnCommand(Bytes{0xF0, 0x01, 0x06}, 0x18);
    // New fields make sure that the 4 comes from the model and not from the first Fill.
    StatusFields g;
    g.mode = 0x18;
    s.Fill(g);
    EXPECT_EQ(BuildStatusRecord(g)[0x15], 4);
}

}  // namespace
}  // namespace board
