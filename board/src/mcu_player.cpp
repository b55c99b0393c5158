/*
 * Holds one playback state (item, elapsed seconds, playing and stopped flags) that OnWord and Tick
 * change and Fill turns into record bytes. The public methods that touch the state take the mutex,
 * so words, ticks and records may come from different threads. NextItem serves both the skip words
 * and the end of an item, and relies on its caller's lock.
 */
#include "mcu_player.h"
#include <algorithm>

namespace board {
namespace {

// Payload offsets (record byte - 0x40).
constexpr std::size_t kSource = 0x00, kKind = 0x01, kTotal = 0x02, kElapsed = 0x05, kItemTotal = 0x0A,
                      kItemCurrent = 0x0C, kTitleTotal = 0x0E, kTitleCurrent = 0x0F, kToggle = 0x10, kInfo = 0x15,
                      kPayload = 0x2B;
constexpr std::uint8_t kDisc = 1, kDvd = 3, kPlaying = 3, kInfoPause = 3, kInfoStop = 4;

// Three plain binary bytes, hours first: 212 seconds become 0, 3, 32.
void PutTime(std::uint8_t* at, int seconds) {
    at[0] = static_cast<std::uint8_t>(seconds / 3600);
    at[1] = static_cast<std::uint8_t>(seconds / 60 % 60);
    at[2] = static_cast<std::uint8_t>(seconds % 60);
}

}  // namespace

void AvMediaModel::Fill(StatusFields* f) const {
    std::lock_guard<std::mutex> g(mutex_);
    f->common.push_back({0x16, 0xFF});
    if (f->mode == kAvStatus) {
        f->payload.assign(1, 1);  // the first input
        return;
    }
    std::vector<std::uint8_t> p(kPayload, 0);
    p[kSource] = kDisc;
    p[kKind] = kDvd;
    PutTime(&p[kTotal], kItemSeconds);
    PutTime(&p[kElapsed], elapsed_);
    p[kItemTotal + 1] = kItems;
    p[kItemCurrent + 1] = static_cast<std::uint8_t>(item_);
    p[kTitleTotal] = 1;
    p[kTitleCurrent] = 1;
    p[kToggle] = playing_ ? kPlaying : 0;
    // Stopped is tested first, since playing_ is false after a stop as well as in a pause.
    p[kInfo] = stopped_ ? kInfoStop : playing_ ? 0 : kInfoPause;
    f->payload = std::move(p);
}

// Adding kItems keeps the dividend from going negative: from item 1, step -1 gives 11 % 12 + 1 =
// 12; from item 12, step 1 gives 24 % 12 + 1 = 1.
void AvMediaModel::NextItem(int step) {
    item_ = (item_ - 1 + step + kItems) % kItems + 1;
    elapsed_ = 0;
}

bool AvMediaModel::OnWord(std::span<const std::uint8_t> r) {
    if (r.size() < 2 || r[0] != 0x40) return false;
    std::lock_guard<std::mutex> g(mutex_);
    switch (r[1]) {
        case 0x03:  // play / pause
            playing_ = stopped_ || !playing_;
            stopped_ = false;
            return true;
        case 0x0A:  // stop
            playing_ = false;
            stopped_ = true;
            elapsed_ = 0;
            return true;
        case 0x02: NextItem(1); return true;
        case 0x01: NextItem(-1); return true;
        case 0x1F:  // seek: 40 1F 00 hh mm ss 00
            if (r.size() < 6) return false;
            // Held to 211, so the next tick while playing rolls into the next item.
            elapsed_ = std::min(r[3] * 3600 + r[4] * 60 + r[5], kItemSeconds - 1);
            return true;
        default: return false;
    }
}

bool AvMediaModel::Tick() {
    std::lock_guard<std::mutex> g(mutex_);
    if (!playing_) return false;
    if (++elapsed_ >= kItemSeconds) NextItem(1);
    return true;
}

int AvMediaModel::Item() const {
    std::lock_guard<std::mutex> g(mutex_);
    return item_;
}

int AvMediaModel::Elapsed() const {
    std::lock_guard<std::mutex> g(mutex_);
    return elapsed_;
}

bool AvMediaModel::Playing() const {
    std::lock_guard<std::mutex> g(mutex_);
    return playing_;
}

}  // namespace board
