// The MCU as the player's sources: the records of the disc, the iPod and the AV input, and how
// the media words and the running clock move the play position.
#include <gtest/gtest.h>

#include <vector>

#include "mcu_player.h"

namespace {

using board::AvMediaModel;
using Bytes = std::vector<std::uint8_t>;

// Each test builds its own model, moves it with Tick and OnWord, and reads the result through the
// getters or through a status record. Record starts from an empty set of status fields, lets the
// model fill in the part for the asked mode and turns that into bytes. It takes the model as
// const, so a record can be read between two steps without moving the play position. Inside a test
// the state carries over from step to step.
Bytes Record(const AvMediaModel& m, std::uint8_t mode) {
    board::StatusFields f;
    f.mode = mode;
    m.Fill(&f);
    return board::BuildStatusRecord(f);
}

TEST(AvMediaModel, RecordsCarryTheDiscsTrackAndPositionWithoutANotice) {
    AvMediaModel m;
    m.Tick();
    m.Tick();
    for (std::uint8_t mode : {AvMediaModel::kMedia, AvMediaModel::kIpod}) {
        const Bytes r = Record(m, mode);
        ASSERT_GT(r.size(), 0x6Au);
        EXPECT_EQ(r[0x16], 0xFF);
        EXPECT_EQ(r[0x40], 1);
        EXPECT_EQ(r[0x41], 3);
        // Bytes 0x42 to 0x44 are the track's length in hours, minutes and seconds, 0:03:32 or 212
        // s. Bytes 0x45 to 0x47 are the position, 2 s after the two ticks.
        EXPECT_EQ(Bytes(r.begin() + 0x42, r.begin() + 0x48), (Bytes{0, 3, 32, 0, 0, 2}));
        EXPECT_EQ(r[0x4B], AvMediaModel::kItems);
        EXPECT_EQ(r[0x4D], 1);
        EXPECT_EQ(r[0x50], 3) << "playing";
        EXPECT_EQ(r[0x55], 0) << "no status line";
    }
    const Bytes av = Record(m, AvMediaModel::kAvStatus);
    EXPECT_EQ(av[0x16], 0xFF);
    EXPECT_EQ(av[0x40], 1);
}

TEST(AvMediaModel, MediaWordsMoveTheTrackAndThePosition) {
    struct Case {
        Bytes word;
        bool known;
        int item, elapsed;
        bool playing;
        std::uint8_t statusLine;
    } cases[] = {
        {{0x40, 0x03}, true, 1, 5, false, 3},                                 // pause
        {{0x40, 0x03}, true, 1, 5, true, 0},                                  // play again
        {{0x40, 0x1F, 0x00, 0x00, 0x02, 0x05, 0x00}, true, 1, 125, true, 0},  // seek to 2:05
        {{0x40, 0x1F, 0x00, 0x01, 0x00, 0x00, 0x00}, true, 1, 211, true, 0},  // past the end: the last second
        {{0x40, 0x02}, true, 2, 0, true, 0},
        {{0x40, 0x01}, true, 1, 0, true, 0},
        {{0x40, 0x01}, true, AvMediaModel::kItems, 0, true, 0},   // before the first: the last
        {{0x40, 0x0A}, true, AvMediaModel::kItems, 0, false, 4},  // stop
        {{0x40, 0x03}, true, AvMediaModel::kItems, 0, true, 0},   // play after a stop
        {{0x40, 0x55}, false, AvMediaModel::kItems, 0, true, 0},
        {{0x08, 0x02}, false, AvMediaModel::kItems, 0, true, 0},
    };
    AvMediaModel m;
    // The rows share this one model, so each starts where the row before ended and their order
    // matters. The ticks give the 5 s that the first two rows expect, and 40 03 pauses in one and
    // resumes in the other.
    for (int i = 0; i < 5; ++i) m.Tick();
    for (const Case& c : cases) {
        EXPECT_EQ(m.OnWord(c.word), c.known) << int(c.word[1]);
        EXPECT_EQ(m.Item(), c.item) << int(c.word[1]);
        EXPECT_EQ(m.Elapsed(), c.elapsed) << int(c.word[1]);
        EXPECT_EQ(m.Playing(), c.playing) << int(c.word[1]);
        EXPECT_EQ(Record(m, AvMediaModel::kMedia)[0x55], c.statusLine) << int(c.word[1]);
    }
}

TEST(AvMediaModel, TheClockRunsOnlyWhilePlayingAndTheLastSecondStartsTheNextTrack) {
    AvMediaModel m;
    m.OnWord(Bytes{0x40, 0x1F, 0x00, 0x00, 0x03, 0x31, 0x00});  // 3:31, the last second
    EXPECT_TRUE(m.Tick());
    EXPECT_EQ(m.Item(), 2);
    EXPECT_EQ(m.Elapsed(), 0);
    // The word toggles, so here it pauses the playing track and the next tick must leave the
    // position at 0.
    m.OnWord(Bytes{0x40, 0x03});
    EXPECT_FALSE(m.Tick());
    EXPECT_EQ(m.Elapsed(), 0);
}

}  // namespace
