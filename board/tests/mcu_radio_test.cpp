// The MCU's radio: its records and how the tuner words move the frequency inside the band's limits.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mcu_radio.h"

namespace {

using board::RadioModel;
using Bytes = std::vector<std::uint8_t>;

// Drives a radio model with tuner words and checks the band, the frequency and the status record
// bytes that follow. Each test, or each row of the step table, starts with a new model on band 1
// at 8810, which is 88.10 MHz, and the words then build on each other. Word sends with the radio
// up, while the one direct OnWord call passes false for a radio that is not. In the records a
// frequency takes two bytes, high byte first.
std::vector<std::uint8_t> Record(const RadioModel& radio) {
    board::StatusFields f;
    f.mode = 0x20;
    radio.Fill(&f);
    return board::BuildStatusRecord(f);
}

bool Word(RadioModel& radio, Bytes w) { return radio.OnWord(w, true); }

TEST(RadioModel, RecordCarriesBandFrequencyStationAndPresets) {
    RadioModel radio;
    const Bytes r = Record(radio);
    EXPECT_EQ(r[0x16], 0xFF) << "no notice";
    EXPECT_EQ(r[0x42], 1);
    EXPECT_EQ(r[0x43] << 8 | r[0x44], 8810);
    EXPECT_EQ(r[0x45], 1) << "the first preset is tuned";
    EXPECT_EQ(r[0x47], 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[0x48]), 7), "RADIO 1");
    // Preset k lies at 0x50 + 2 * (k - 1), so 0x50 is preset 1 and 0x5A is preset 6.
    EXPECT_EQ(r[0x50] << 8 | r[0x51], 8810);
    EXPECT_EQ(r[0x5A] << 8 | r[0x5B], 10450);
}

TEST(RadioModel, TuneWordIsClampedToTheBand) {
    RadioModel radio;
    EXPECT_TRUE(Word(radio, {0x12, 0x27, 0x10}));  // 100.00 MHz
    EXPECT_EQ(radio.Frequency(), 10000);
    // 0x3000 is 12288, above the top of 10800, and the 0x0010 sent next is 16, below the bottom of
    // 8750. Both words are still taken and tune to the nearer limit.
    EXPECT_TRUE(Word(radio, {0x12, 0x30, 0x00}));
    EXPECT_EQ(radio.Frequency(), 10800);
    EXPECT_TRUE(Word(radio, {0x12, 0x00, 0x10}));
    EXPECT_EQ(radio.Frequency(), 8750);
    EXPECT_FALSE(Word(radio, {0x12, 0x27}));
    EXPECT_FALSE(Word(radio, {0x08, 0x01}));
}

struct StepCase {
    std::uint8_t region;
    int from, up, down;
};

TEST(RadioModel, StepsByTheRegionsStepAndWrapsAtTheEnds) {
    // Region 1 steps by 20 and ends at 10790, so one step up from there wraps to 8750. Region 2
    // steps by 10 up to 10800, and region 0 by 5, where a step down from 8750 wraps to 10800.
    const std::vector<StepCase> cases = {{1, 10790, 8750, 10770}, {2, 10800, 8750, 10790}, {0, 8750, 8755, 10800}};
    for (const StepCase& c : cases) {
        RadioModel radio;
        radio.SetRegion(c.region);
        Word(radio, {0x12, static_cast<std::uint8_t>(c.from >> 8), static_cast<std::uint8_t>(c.from & 0xFF)});
        Word(radio, {0x02, 0x02});
        EXPECT_EQ(radio.Frequency(), c.up) << int(c.region);
        // The step up has moved the frequency, so the start is tuned again before the step down.
        Word(radio, {0x12, static_cast<std::uint8_t>(c.from >> 8), static_cast<std::uint8_t>(c.from & 0xFF)});
        Word(radio, {0x02, 0x01});
        EXPECT_EQ(radio.Frequency(), c.down) << int(c.region);
    }
}

TEST(RadioModel, SeekStopsOnStationsAndWraps) {
    RadioModel radio;
    Word(radio, {0x02, 0x0D});
    EXPECT_EQ(radio.Frequency(), 8980);
    // The first seek down goes from 8980 back to the station at 8810, and only the second one
    // wraps.
    Word(radio, {0x02, 0x0E});
    Word(radio, {0x02, 0x0E});
    EXPECT_EQ(radio.Frequency(), 10700) << "below the first station the seek wraps to the last";
    const Bytes r = Record(radio);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[0x48]), 7), "TRAFFIC");
    EXPECT_EQ(r[0x45], 0) << "no preset holds it";
}

TEST(RadioModel, BandWordGoesRoundTheFiveBandsWithTheirLimits) {
    RadioModel radio;
    radio.SetRegion(1);
    // The first word already leads from band 1 to band 2, so the loop starts at 2. Tuning to
    // 0xFFFF shows each band's upper limit: 10790 on bands 2 and 3, 1720 on bands 4 and 5.
    for (std::uint8_t band = 2; band <= 5; ++band) {
        Word(radio, {0x02, 0x03});
        EXPECT_EQ(radio.Band(), band);
        Word(radio, {0x12, 0xFF, 0xFF});
        EXPECT_EQ(radio.Frequency(), band < 4 ? 10790 : 1720);
    }
    Word(radio, {0x02, 0x03});
    EXPECT_EQ(radio.Band(), 1);
}

TEST(RadioModel, PresetsAreStoredAndRecalled) {
    RadioModel radio;
    Word(radio, {0x12, 0x27, 0x10});
    Word(radio, {0x02, 0x18});  // store preset 3
    // Recalling preset 1 first moves the radio away from 10000, so the recall of preset 3 has to
    // bring that frequency back.
    Word(radio, {0x02, 0x10});
    EXPECT_EQ(radio.Frequency(), 8810);
    Word(radio, {0x02, 0x12});
    EXPECT_EQ(radio.Frequency(), 10000);
    const Bytes r = Record(radio);
    EXPECT_EQ(r[0x45], 3);
    EXPECT_EQ(r[0x54] << 8 | r[0x55], 10000);
}

// What the record says the screen shows: the station's name over a station, the frequency
// between stations, the programme-type list while it is open.
TEST(RadioModel, StateByteFollowsStationAndList) {
    RadioModel radio;
    EXPECT_EQ(Record(radio)[0x40], 6) << "RADIO 1 is tuned";
    Word(radio, {0x02, 0x02});
    EXPECT_EQ(Record(radio)[0x40], 1) << "no station 50 kHz higher";
    EXPECT_TRUE(Word(radio, {0x08, 0x13}));
    EXPECT_EQ(Record(radio)[0x40], 7);
    EXPECT_TRUE(Word(radio, {0x11, 22}));  // the list's traffic type: the next station of that type
    const Bytes r = Record(radio);
    EXPECT_EQ(r[0x40], 6);
    EXPECT_EQ(r[0x43] << 8 | r[0x44], 10700);
    EXPECT_EQ(r[0x0B] & 0x80, 0x80) << "a traffic station lights TP";
}

TEST(RadioModel, CommonRadioKeysActOnlyWhileTheRadioIsUp) {
    RadioModel radio;
    EXPECT_FALSE(radio.OnWord(Bytes{0x08, 0x0A}, false)) << "08 0A means nothing off the radio";
    EXPECT_EQ(radio.Band(), 1);
    struct Case {
        Bytes word;
        std::uint8_t band;
    };
    // 08 0A is the AM key and 08 09 the FM key. A key pressed on its own kind of band goes to the
    // next one, as from 4 to 5. Coming from the other kind it returns to the band it last held, so
    // the last two rows give 5 and 2 rather than 4 and 1.
    const std::vector<Case> cases = {
        {{0x08, 0x0A}, 4}, {{0x08, 0x0A}, 5}, {{0x08, 0x09}, 1},
        {{0x08, 0x09}, 2}, {{0x08, 0x0A}, 5}, {{0x08, 0x09}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Word(radio, c.word));
        EXPECT_EQ(radio.Band(), c.band);
    }
    const Bytes r = Record(radio);
    EXPECT_EQ(r[0x0A] & 0x88, 0x08) << "the FM key is lit";
    EXPECT_EQ(r[0x41] >> 6, 2) << "the AM key remembers AM2";
}

TEST(RadioModel, MenuWordsSwitchRdsAndTheSensitivity) {
    RadioModel radio;
    EXPECT_EQ(Record(radio)[0x0B] & 0x12, 0x12) << "RDS on, distant stations";
    EXPECT_TRUE(Word(radio, {0x02, 0x23}));
    EXPECT_TRUE(Word(radio, {0x02, 0x21}));
    EXPECT_EQ(Record(radio)[0x0B] & 0x12, 0) << "RDS off, local stations only";
    Word(radio, {0x08, 0x0A});
    // RDS was switched off above, so this word would turn it on again, but on AM its bit 0x02 must
    // stay clear.
    Word(radio, {0x02, 0x23});
    EXPECT_EQ(Record(radio)[0x0B] & 0x02, 0) << "no RDS on AM";
}

TEST(RadioModel, AutoStoreFillsThePresetsWithTheStations) {
    RadioModel radio;
    Word(radio, {0x08, 0x0A});  // AM1
    EXPECT_TRUE(Word(radio, {0x02, 0x0A}));
    const Bytes r = Record(radio);
    const int want[] = {603, 810, 999, 1215};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(r[0x50 + 2 * k] << 8 | r[0x51 + 2 * k], want[k]) << k;
    EXPECT_EQ(radio.Frequency(), 603);
}

}  // namespace
