// The MCU's part in the audio pages of the Setting program: the tone settings and presets, the
// listening point and position, the subwoofer, the sound option, the test sound's choice and
// level, the audio setup page's marks and state, the group C6 page's switches and choice, and
// the factory options. It keeps what was set for as long as the board runs, so a
// reboot of the unit shows the same values, as the MCU's own memory would.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>

namespace board {

struct StatusFields;

class McuSound {
public:
    struct Answer {
        bool known = false;
        std::uint8_t mode = 0;  // 0: no record
    };
    // A word or record from the unit, with the Mode the unit shows.
    Answer OnCommand(std::span<const std::uint8_t> record, std::uint8_t shownMode);
    // The bytes of the audio Modes (and the test sound's bytes of the settings Mode).
    void Fill(StatusFields& f) const;

    // What the pages show, for tests.
    struct Values {
        std::array<std::uint8_t, 6> tone;  // levels 0..28, then centre-frequency choices 1..4
        std::uint8_t preset;               // 1..8
        std::uint8_t fieldX, fieldY;       // 0..32
        std::uint8_t position;             // 1..7
        bool subwooferOn;
        std::uint8_t subwooferLevel;           // 0..16
        std::uint8_t crossover;                // 1..3
        std::uint8_t option;                   // 1..3
        std::uint8_t testChoice;               // 2, 1 or 5
        std::uint8_t testLevel;                // 0..10
        std::uint8_t c5Marked[2];              // the marked item of each row of the audio setup page, 0..5
        std::uint8_t c5State;                  // 1..3: the state line the page shows
        std::uint8_t c5Value;                  // 1..12: what the state line shows in state 3
        bool c6RowZero;                        // the group C6 page's first switch (status byte 0x20)
        bool c6RowTwo;                         // its second switch (bit 2 of status byte 0x1E)
        std::uint8_t c6Choice;                 // its choice, 1..3 (status byte 0x22)
        std::array<std::uint8_t, 11> factory;  // the factory options, record bytes 0x40..0x4A
    };
    Values Snapshot() const;

private:
    bool OnTone(std::span<const std::uint8_t> r);
    bool OnSetting(std::span<const std::uint8_t> r, std::uint8_t shownMode, Answer& a);
    bool OnTest(std::span<const std::uint8_t> r);
    bool OnGroupC5(std::span<const std::uint8_t> r);
    bool OnGroupC6(std::span<const std::uint8_t> r);
    mutable std::mutex lock_;
    Values v_{{14, 14, 14, 1, 1, 1},
              1,
              16,
              16,
              1,
              true,
              8,
              2,
              1,
              2,
              5,
              {0, 0},
              2,
              1,
              true,
              false,
              1,
              {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1}};
    bool positionPage_ = false;  // the sound field page shows the position variant (Mode 0x66)
};

}  // namespace board
