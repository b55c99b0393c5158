/*
 * Keeps the state of the modelled player and turns it into record bytes. The time played is not
 * ticked: it is pausedAt_ plus, while playing, the whole seconds since start_, and the words that
 * play, pause or seek rewrite these fields. The state sits under lock_, which is not recursive, so
 * the hooks are copied under it and called once it is released; a hook may then call back into the
 * player.
 */
#include "mcu_media.h"

namespace board {
namespace {

constexpr std::uint8_t kGroupMedia = 0x40;
constexpr std::uint8_t kFilesFromFolders = 4;
constexpr std::uint8_t kStatePlaying = 3, kStatePaused = 1;

}  // namespace

void MediaPlayer::SetHooks(MediaHooks hooks) {
    std::lock_guard g(lock_);
    hooks_ = std::move(hooks);
}

std::uint32_t MediaPlayer::Elapsed() const {
    std::lock_guard g(lock_);
    if (!playing_) return pausedAt_;
    return pausedAt_ +
           static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start_).count());
}

bool MediaPlayer::Playing() const {
    std::lock_guard g(lock_);
    return playing_;
}

// The caller must hold lock_, as it is not taken here.
void MediaPlayer::Restart() {
    playing_ = true;
    pausedAt_ = 0;
    start_ = Clock::now();
}

void MediaPlayer::Fill(StatusFields* f) const {
    // Asked before the lock below is taken, since Elapsed takes lock_ itself.
    const std::uint32_t e = Elapsed();
    MediaPosition at;
    MediaHooks hooks;
    {
        std::lock_guard g(lock_);
        hooks = hooks_;
    }
    if (hooks.position) at = hooks.position();
    f->common.emplace_back(0x16, 0xFF);  // no notice
    if (f->payload.empty()) f->payload.assign(1, 0);
    // Payload index 0 is record byte 0x40, so the last index used, 0x24, is byte 0x64 and needs a
    // size of 0x25.
    f->payload.resize(0x25, 0);
    if (f->mode == 0x31) f->payload[0x24] = 1;  // the list the browser shows: music
    std::uint8_t* p = f->payload.data();
    if (!at.ok) return;  // nothing to play: content 0
    std::lock_guard g(lock_);
    p[0x01] = kFilesFromFolders;
    // The length of a file is not known to the model: total 0.
    p[0x05] = static_cast<std::uint8_t>(e / 3600 & 0x1F);
    // 3725 s gives 1, 2 and 5 in the three time bytes.
    p[0x06] = static_cast<std::uint8_t>(e / 60 % 60);
    p[0x07] = static_cast<std::uint8_t>(e % 60);
    p[0x08] = shuffle_ ? 0x01 : 0x00;
    p[0x0A] = static_cast<std::uint8_t>(at.files >> 8);
    p[0x0B] = static_cast<std::uint8_t>(at.files & 0xFF);
    // Files count from 1 in the record: file 299 is sent as 300, in bytes 0x01 and 0x2C.
    p[0x0C] = static_cast<std::uint8_t>((at.file + 1) >> 8);
    p[0x0D] = static_cast<std::uint8_t>((at.file + 1) & 0xFF);
    p[0x10] = playing_ ? kStatePlaying : kStatePaused;
    p[0x11] = repeat_;
}

int MediaPlayer::OnIpodWord(std::span<const std::uint8_t> r) {
    std::function<int(std::span<const std::uint8_t>)> ipod;
    {
        std::lock_guard g(lock_);
        ipod = hooks_.ipod;
    }
    const int answer = ipod ? ipod(r) : 0;
    if (answer == 2) {
        std::lock_guard g(lock_);
        Restart();
    }
    return answer;
}

bool MediaPlayer::OnWord(std::span<const std::uint8_t> r) {
    if (r.size() < 2 || r[0] != kGroupMedia) return false;
    MediaHooks hooks;
    {
        std::lock_guard g(lock_);
        hooks = hooks_;
    }
    const MediaPosition at = hooks.position ? hooks.position() : MediaPosition{};
    auto play = [&](std::uint16_t dir, std::uint16_t file) {
        // A missing hook or one that refuses leaves the time and the play state as they were; the
        // word still counts as handled.
        if (hooks.play && hooks.play(dir, file)) {
            std::lock_guard g(lock_);
            Restart();
        }
    };
    const std::uint8_t code = r[1];
    if (r.size() == 2 && (code == 0x01 || code == 0x02)) {
        // 40 01 goes on to the next file, 40 02 back to the previous, round the folder.
        if (at.ok && at.files > 0) {
            const int step = code == 0x01 ? 1 : -1;
            // Adding at.files keeps the sum from going below zero: of 5 files, back from 0 is (0 +
            // 5 - 1) % 5 = 4, and on from 4 is 0.
            play(at.dir, static_cast<std::uint16_t>((at.file + at.files + step) % at.files));
        }
        return true;
    }
    if (r.size() == 2 && code == 0x03) {
        std::lock_guard g(lock_);
        if (playing_) {
            // The stretch since start_ moves into the total here. Resuming then needs a fresh
            // start_, or the pause would count as played.
            pausedAt_ += static_cast<std::uint32_t>(
                std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start_).count());
            playing_ = false;
        } else {
            playing_ = true;
            start_ = Clock::now();
        }
        return true;
    }
    if (r.size() == 2 && code == 0x20) {
        std::lock_guard g(lock_);
        repeat_ = static_cast<std::uint8_t>((repeat_ + 1) % 4);
        return true;
    }
    if (r.size() == 2 && code == 0x0C) {
        std::lock_guard g(lock_);
        shuffle_ = !shuffle_;
        return true;
    }
    if (r.size() == 6 && code == 0x1F) {  // seek: hours, minutes, seconds
        std::lock_guard g(lock_);
        // 1:02:03 becomes 3723 s. With the new start_ a playing item counts on from there; a
        // paused one stays paused.
        pausedAt_ = static_cast<std::uint32_t>(r[3]) * 3600 + r[4] * 60u + r[5];
        start_ = Clock::now();
        return true;
    }
    if (r.size() == 7 && code == 0x22) {  // open: folder and item, big-endian
        play(static_cast<std::uint16_t>(r[2] << 8 | r[3]), static_cast<std::uint16_t>(r[4] << 8 | r[5]));
        return true;
    }
    return r.size() == 2;  // the other media words: the MCU answers with a record
}

}  // namespace board
