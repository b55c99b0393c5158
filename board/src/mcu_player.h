// The MCU as the player's sources: the disc playing its tracks (a DVD), the iPod, and the AV
// input's status, with a clock that runs while they play, and how the player's media words move
// them. The player shows what these records say; nothing here knows how the player draws it.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>

#include "mcu_record.h"

namespace board {

class AvMediaModel {
public:
    static constexpr std::uint8_t kMedia = 0xE0, kAvStatus = 0xE1, kIpod = 0xE5;
    static constexpr int kItems = 12;
    static constexpr int kItemSeconds = 212;  // 3:32 an item

    // A Mode whose records carry this model's bytes.
    static bool Serves(std::uint8_t mode) { return mode == kMedia || mode == kAvStatus || mode == kIpod; }
    // No notice (0x16 = 255) and the source's payload from 0x40.
    void Fill(StatusFields* f) const;
    // A media word ({40, code} or the seek record 40 1F 00 hh mm ss 00) under the player's Modes:
    // true when it was one and the state moved.
    bool OnWord(std::span<const std::uint8_t> record);
    // One second of play: true when the position moved.
    bool Tick();

    int Item() const;
    int Elapsed() const;
    bool Playing() const;

private:
    void NextItem(int step);

    mutable std::mutex mutex_;
    int item_ = 1;
    int elapsed_ = 0;
    bool playing_ = true;
    bool stopped_ = false;
};

}  // namespace board
