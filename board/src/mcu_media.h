// The MCU as the media player: it plays the item the media link serves, counts the time played,
// and answers the media group's words (next, previous, play/pause, seek, repeat, shuffle, open).
// The link holds the folders; the player reaches it through the hooks the board sets.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

#include "mcu_record.h"

namespace board {

struct MediaPosition {
    bool ok = false;  // there is a playing item
    std::uint16_t dir = 0, file = 0;
    std::uint16_t files = 0;    // in the playing folder
    std::uint16_t folders = 0;  // in the playing list
};

struct MediaHooks {
    std::function<MediaPosition()> position;
    std::function<bool(std::uint16_t dir, std::uint16_t file)> play;
    // The iPod's own words: 0 not one (or the iPod is not the source), 1 a page shown, 2 a song began.
    std::function<int(std::span<const std::uint8_t>)> ipod;
};

class MediaPlayer {
public:
    using Clock = std::chrono::steady_clock;
    void SetHooks(MediaHooks hooks);
    // The record bytes of Modes 0x30 and 0x31 from 0x41 on (byte 0x40, the source, stays the
    // caller's): files from folders, the track of the folder, the time played, the play state.
    void Fill(StatusFields* f) const;
    // A word of the media group ({40, n}, the seek and open records): true when it was one.
    bool OnWord(std::span<const std::uint8_t> record);
    // An iPod word (page, row, menu keys): 0 not one, 1 the iPod showed a page, 2 a song began.
    int OnIpodWord(std::span<const std::uint8_t> record);
    // The seconds played of the current item.
    std::uint32_t Elapsed() const;
    bool Playing() const;

private:
    void Restart();  // from 0 s, playing
    MediaHooks hooks_;
    mutable std::mutex lock_;
    bool playing_ = true;
    std::uint32_t pausedAt_ = 0;
    Clock::time_point start_ = Clock::now();
    std::uint8_t repeat_ = 0;
    bool shuffle_ = false;
};

}  // namespace board
