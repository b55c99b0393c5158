/*
 * Runs one firmware transfer at a time as a chain of requests and checked answers. Start sends the
 * opening request, OnRecord compares each answer with the reference bytes, and SendNext asks for
 * the next piece or ends the transfer through Finish. A watch thread ends a transfer whose latest
 * request has gone unanswered too long, and Wait lets a caller block until the end. All of them
 * share the state under mutex_, and the send and end callbacks run with it held, so a callback
 * must not call back into the model.
 */
#include "mcu_upgrade.h"

#include <algorithm>

namespace board {
namespace {

constexpr std::uint8_t kMcuStart = 0xA0, kMcuBlock = 0xA1, kMcuDone = 0xA2;
constexpr std::uint8_t kModuleStart = 0xA4, kModuleBlock = 0xA5, kModuleDone = 0xA6;
// The Tuner shows every MCU end Mode as a success: a failed MCU upgrade keeps the old firmware and
// shows the upgrade menu again instead.
constexpr std::uint8_t kUpgradeMenu = 0xFD;
constexpr std::uint32_t kMcuBlockBytes = 128;
constexpr std::uint8_t kModuleFailed = 0xFF;

// Reads n bytes, high byte first: 01 2C gives 300. The caller checks the record's length first,
// and n may be at most 4 to fit the result.
std::uint32_t Big(std::span<const std::uint8_t> r, std::size_t at, std::size_t n) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v = v << 8 | r[at + i];
    return v;
}

}  // namespace

UpgradeModel::UpgradeModel(SendFn send, EndFn onEnd, std::chrono::milliseconds answerLimit)
    : send_(std::move(send)), onEnd_(std::move(onEnd)), answerLimit_(answerLimit), watch_([this] { Watch(); }) {}

// The flag is set under the mutex so the watch cannot miss it between its test and its wait. A
// transfer still running is dropped without Finish, so no end record or callback follows.
UpgradeModel::~UpgradeModel() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    watch_.join();
}

bool UpgradeModel::Start(UpgradeKind kind, std::vector<std::uint8_t> reference, std::string* error) {
    std::lock_guard lock(mutex_);
    if (running_) {
        *error = "an upgrade is already running";
        return false;
    }
    kind_ = kind;
    reference_ = std::move(reference);
    received_.clear();
    blocks_ = next_ = 0;
    length_ = 0;
    started_ = false;
    outcome_ = {};
    waited_ = ended_;  // a wait from now on is for this upgrade
    // Set before the request goes out, because OnRecord turns away records while nothing runs.
    running_ = true;
    asked_ = Clock::now();
    changed_.notify_all();
    // On failure Finish still counts an end, so a Wait after a false return here gets this failure
    // at once.
    if (!send_(kind == UpgradeKind::kMcu ? kMcuStart : kModuleStart, {})) {
        Finish(false, "the start request could not be sent");
        *error = outcome_.message;
        return false;
    }
    return true;
}

bool UpgradeModel::Refuse(UpgradeKind kind, const std::string& why) {
    std::lock_guard lock(mutex_);
    if (running_) return false;
    // Finish picks the end record by kind_, so it must be set before the call. Levelling waited_
    // first makes the refusal the end that the next Wait returns.
    kind_ = kind;
    reference_.clear();
    received_.clear();
    started_ = false;
    waited_ = ended_;
    Finish(false, why);
    return true;
}

// Every ending passes through here, once per upgrade, with mutex_ held. Raising ended_ is what
// releases Wait; a waiter wakes only after the caller gives up the mutex, so onEnd_ has returned
// by then.
void UpgradeModel::Finish(bool ok, std::string message) {
    running_ = false;
    outcome_ = {true, ok, std::move(message)};
    ++ended_;
    // The MCU says how it ended: the MCU transfer's end Mode, or the module's with its result.
    if (kind_ == UpgradeKind::kMcu)
        send_(ok ? kMcuDone : kUpgradeMenu, {});
    else
        send_(kModuleDone, {{2, static_cast<std::uint8_t>(ok ? 0 : kModuleFailed)}});
    if (onEnd_) onEnd_(kind_, outcome_);
    done_.notify_all();
}

// Has to be read while the request is still open; the callers build their message from it before
// Finish runs.
std::string UpgradeModel::Awaited() const {
    if (!started_) return "the start request";
    return kind_ == UpgradeKind::kMcu ? "block " + std::to_string(next_) : "offset " + std::to_string(next_);
}

void UpgradeModel::Watch() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        // With nothing running there is no deadline, so the thread sleeps until Start or the
        // destructor signals. Looping back rechecks everything after a spurious wake.
        if (!running_) {
            changed_.wait(lock);
            continue;
        }
        // Each request moves the deadline on; the watch looks again when the old one passes.
        const Clock::time_point deadline = asked_ + answerLimit_;
        // With a 5000 ms limit, a request at 0 and the next at 3000, the thread wakes at 5000,
        // finds the deadline now at 8000 and sleeps again.
        if (Clock::now() >= deadline) {
            Finish(false, "no answer to " + Awaited() + " within " + std::to_string(answerLimit_.count()) + " ms");
            continue;
        }
        changed_.wait_until(lock, deadline);
    }
}

// False means only that sending failed. After a Finish it returns true, or OnRecord would end the
// same upgrade a second time.
bool UpgradeModel::SendNext() {
    if (kind_ == UpgradeKind::kMcu) {
        if (next_ >= blocks_) {
            Finish(received_ == reference_,
                   received_ == reference_ ? "the MCU holds the file's " + std::to_string(received_.size()) + " bytes"
                                           : "the MCU's bytes differ from the file");
            return true;
        }
        // Blocks count from 1, and next_ stays at the block asked for until its answer is
        // accepted.
        ++next_;
        asked_ = Clock::now();
        return send_(kMcuBlock, {{2, static_cast<std::uint8_t>(next_ >> 8)}, {3, static_cast<std::uint8_t>(next_)}});
    }
    // Offsets count from 1 and follow from what was received: a 450-byte file is asked for at 1,
    // 201 and 401 with lengths 200, 200 and 50, and offset 451 then ends it.
    const std::uint32_t offset = static_cast<std::uint32_t>(received_.size()) + 1;
    if (offset > reference_.size()) {
        Finish(received_ == reference_,
               received_ == reference_ ? "the module holds the file's " + std::to_string(received_.size()) + " bytes"
                                       : "the module's bytes differ from the file");
        return true;
    }
    next_ = offset;
    asked_ = Clock::now();
    length_ = static_cast<std::uint8_t>(std::min<std::size_t>(kModuleChunk, reference_.size() - received_.size()));
    return send_(kModuleBlock, {{2, static_cast<std::uint8_t>(offset >> 24)},
                                {3, static_cast<std::uint8_t>(offset >> 16)},
                                {4, static_cast<std::uint8_t>(offset >> 8)},
                                {5, static_cast<std::uint8_t>(offset)},
                                {6, length_}});
}

// True means the record belonged to the running transfer, even if it made it fail. Records of the
// other transfer's kinds are turned away without touching the state.
bool UpgradeModel::OnRecord(std::span<const std::uint8_t> r) {
    std::lock_guard lock(mutex_);
    if (!running_ || r.empty()) return false;
    const std::uint8_t kind = r[0];
    const bool mcu = kind_ == UpgradeKind::kMcu;
    if (mcu ? (kind != kMcuStart && kind != kMcuBlock) : (kind != kModuleStart && kind != kModuleBlock)) return false;
    const std::size_t size = reference_.size();
    if (mcu && kind == kMcuStart) {
        // Rounds up, so 300 bytes need (300 + 127) / 128 = 3 blocks.
        const std::uint32_t want = static_cast<std::uint32_t>((size + kMcuBlockBytes - 1) / kMcuBlockBytes);
        if (r.size() != 3 || Big(r, 1, 2) != want) {
            Finish(false, "the start answer does not announce " + std::to_string(want) + " blocks");
            return true;
        }
        blocks_ = want;
        started_ = true;
    } else if (mcu) {
        // Every block answer is 131 bytes long, the last one too. Testing started_ also keeps
        // next_ at 1 or more below, where next_ - 1 would wrap from 0.
        if (!started_ || r.size() != 3 + kMcuBlockBytes || Big(r, 1, 2) != next_) {
            Finish(false, "block " + std::to_string(next_) + ": a short answer or another block's");
            return true;
        }
        const std::size_t first = static_cast<std::size_t>(next_ - 1) * kMcuBlockBytes;
        // For 300 bytes, block 3 starts at 256 and holds 44 bytes of the file; the other 84 must
        // be zero and are not kept.
        const std::size_t n = std::min<std::size_t>(kMcuBlockBytes, size - first);
        const bool padded =
            std::all_of(r.begin() + 3 + static_cast<long>(n), r.end(), [](std::uint8_t b) { return b == 0; });
        if (!std::equal(r.begin() + 3, r.begin() + 3 + static_cast<long>(n),
                        reference_.begin() + static_cast<long>(first)) ||
            !padded) {
            Finish(false, "block " + std::to_string(next_) + " differs from the file");
            return true;
        }
        received_.insert(received_.end(), r.begin() + 3, r.begin() + 3 + static_cast<long>(n));
    } else if (kind == kModuleStart) {
        // Two zero bytes come before the four-byte size, so 450 bytes are announced as 00 00 00 00
        // 01 C2.
        if (r.size() != 7 || Big(r, 1, 2) != 0 || Big(r, 3, 4) != size) {
            Finish(false, "the start answer does not give the file's " + std::to_string(size) + " bytes");
            return true;
        }
        started_ = true;
    } else {
        // The answer repeats the offset and length asked for, and its data starts at byte 8, so 50
        // bytes of data make a record of 58.
        if (!started_ || r.size() != 8u + length_ || Big(r, 1, 4) != next_ || r[5] != length_) {
            Finish(false, "offset " + std::to_string(next_) + ": a short answer or another offset's");
            return true;
        }
        if (!std::equal(r.begin() + 8, r.end(), reference_.begin() + static_cast<long>(next_ - 1))) {
            Finish(false, "offset " + std::to_string(next_) + " differs from the file");
            return true;
        }
        received_.insert(received_.end(), r.begin() + 8, r.end());
    }
    if (!SendNext()) Finish(false, "the next request could not be sent");
    return true;
}

UpgradeOutcome UpgradeModel::Wait(std::chrono::milliseconds within) {
    std::unique_lock lock(mutex_);
    // Comparing the counters, not running_, lets an end that came before this call count. Without
    // one, a running upgrade is failed here, while an idle model returns an unfinished outcome and
    // leaves waited_ alone.
    if (!done_.wait_for(lock, within, [&] { return ended_ > waited_; })) {
        if (!running_) return {false, false, "no upgrade ended within " + std::to_string(within.count()) + " ms"};
        Finish(false, "no answer to " + Awaited());
    }
    waited_ = ended_;
    return outcome_;
}

std::vector<std::uint8_t> UpgradeModel::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

}  // namespace board
