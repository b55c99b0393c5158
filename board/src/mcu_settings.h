// The MCU's part in the general settings page: its clock (set by the date and time record), the
// settings the page shows and switches, and the records it answers the page's words with.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <span>
#include <vector>

namespace board {

struct StatusFields;

class McuSettings {
public:
    // What a word asks of the model: nothing, or a new record of this Mode.
    struct Answer {
        bool known = false;
        std::uint8_t mode = 0;  // 0: no record
    };
    // A word or record from the unit, with the Mode the unit shows.
    Answer OnCommand(std::span<const std::uint8_t> record, std::uint8_t shownMode);
    // The model's clock now (the host's clock moved by what the unit set).
    std::tm Now() const;
    bool Hour24() const { return hour24_.load(); }
    // The clock and, for the settings Mode, the page's bytes into a record's fields.
    void Fill(StatusFields& f) const;
    void Reset();

private:
    bool SetClock(std::span<const std::uint8_t> record);
    std::atomic<long long> offset_{0};
    std::atomic<bool> hour24_{true};
    mutable std::mutex lock_;
    std::uint8_t choice_ = 1;         // status byte 0x15
    std::uint8_t switches_ = 0;       // payload byte 0x40: bits 0 and 1
    std::uint8_t counter_ = 3;        // payload byte 0x43
    std::uint8_t localLanguage_ = 5;  // status byte 0x27: Russian
};

}  // namespace board
