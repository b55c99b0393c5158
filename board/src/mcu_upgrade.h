// The MCU's side of a firmware upgrade: it asks the Tuner for a file on the card block by block
// (its own firmware by 128-byte block number, the Bluetooth module's by byte offset and length),
// checks every answer against the file and keeps what it received. Each answer leads to the next
// request; a missing, short or corrupt answer, or none within the answer limit, ends the upgrade
// as failed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace board {

enum class UpgradeKind { kMcu, kModule };

struct UpgradeOutcome {
    bool finished = false;
    bool ok = false;
    std::string message;  // what failed, or a summary
};

class UpgradeModel {
public:
    // Sends one status record of `mode` with `bytes` (offset, value) over its common bytes.
    using SendFn =
        std::function<bool(std::uint8_t mode, const std::vector<std::pair<std::uint8_t, std::uint8_t>>& bytes)>;
    // Told of every end, whoever started the upgrade.
    using EndFn = std::function<void(UpgradeKind kind, const UpgradeOutcome& outcome)>;
    static constexpr std::uint8_t kModuleChunk = 200;
    // The Tuner answers a request within milliseconds; one that stays unanswered this long means
    // it found no file to answer from (a card pulled, say), and the MCU gives up.
    static constexpr std::chrono::milliseconds kAnswerLimit{5000};

    explicit UpgradeModel(SendFn send, EndFn onEnd = {}, std::chrono::milliseconds answerLimit = kAnswerLimit);
    UpgradeModel(const UpgradeModel&) = delete;
    UpgradeModel& operator=(const UpgradeModel&) = delete;
    ~UpgradeModel();

    // Starts an upgrade that must deliver `reference` (the file's bytes); false when one runs.
    bool Start(UpgradeKind kind, std::vector<std::uint8_t> reference, std::string* error);
    // Ends at once as failed, with `why`: the MCU could not take the file it was asked to install.
    // False when an upgrade runs.
    bool Refuse(UpgradeKind kind, const std::string& why);
    // Every record the programs wrote: true when it was an answer to the running upgrade.
    bool OnRecord(std::span<const std::uint8_t> record);
    // Waits up to `within` for the end of the upgrade that runs, or of one that ended since the
    // last wait or start, or of the next to start; an upgrade still waiting for an answer at the
    // limit fails.
    UpgradeOutcome Wait(std::chrono::milliseconds within);
    // What was received so far (the whole file once an upgrade succeeded).
    std::vector<std::uint8_t> Received() const;

private:
    using Clock = std::chrono::steady_clock;
    bool SendNext();                            // under mutex_
    void Finish(bool ok, std::string message);  // under mutex_
    std::string Awaited() const;                // under mutex_: the request without an answer
    void Watch();                               // ends an upgrade whose request stays unanswered

    SendFn send_;
    EndFn onEnd_;
    const std::chrono::milliseconds answerLimit_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    std::condition_variable changed_;  // the watch: an upgrade started, or the model ends
    bool quit_ = false;
    bool running_ = false;
    UpgradeKind kind_ = UpgradeKind::kMcu;
    std::vector<std::uint8_t> reference_;
    std::vector<std::uint8_t> received_;
    std::uint32_t blocks_ = 0;  // MCU: blocks the Tuner announced
    std::uint32_t next_ = 0;    // MCU: block number asked for; module: offset asked for (from 1)
    std::uint8_t length_ = 0;   // module: length asked for
    bool started_ = false;      // the start reply came
    Clock::time_point asked_;   // when the last request went out
    std::uint64_t ended_ = 0;   // upgrades ended so far
    std::uint64_t waited_ = 0;  // ends that a wait took, or that a later start made stale
    UpgradeOutcome outcome_;
    std::thread watch_;  // last: it runs over the members above
};

// The file an upgrade of `kind` installs: the first "\Storage Card\5830@@MCU\*.bin" or
// "\Storage Card\5830@@BT\*.dfu" of the inserted card, read whole. False with `why` when there is
// none, or it cannot be opened or read, or it is larger than the transfer can carry.
bool ReadCardUpgradeFile(UpgradeKind kind, std::vector<std::uint8_t>* bytes, std::string* why);

}  // namespace board
