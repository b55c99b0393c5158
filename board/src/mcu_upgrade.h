// The MCU's side of a firmware upgrade: it asks the Tuner for a file on the card block by block
// (its own firmware by 128-byte block number, the Bluetooth module's by byte offset and length),
// checks every answer against the file and keeps what it received. Each answer leads to the next
// request; a missing, short or corrupt answer ends the upgrade as failed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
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
    static constexpr std::uint8_t kModuleChunk = 200;

    explicit UpgradeModel(SendFn send);
    // Starts an upgrade that must deliver `reference` (the file's bytes); false when one runs.
    bool Start(UpgradeKind kind, std::vector<std::uint8_t> reference, std::string* error);
    // Every record the programs wrote: true when it was an answer to the running upgrade.
    bool OnRecord(std::span<const std::uint8_t> record);
    // Waits up to `within` for the end; an upgrade still waiting for an answer then fails.
    UpgradeOutcome Wait(std::chrono::milliseconds within);
    // What was received so far (the whole file once an upgrade succeeded).
    std::vector<std::uint8_t> Received() const;

private:
    bool SendNext();                            // under mutex_
    void Finish(bool ok, std::string message);  // under mutex_

    SendFn send_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    bool running_ = false;
    UpgradeKind kind_ = UpgradeKind::kMcu;
    std::vector<std::uint8_t> reference_;
    std::vector<std::uint8_t> received_;
    std::uint32_t blocks_ = 0;  // MCU: blocks the Tuner announced
    std::uint32_t next_ = 0;    // MCU: block number asked for; module: offset asked for (from 1)
    std::uint8_t length_ = 0;   // module: length asked for
    bool started_ = false;      // the start reply came
    UpgradeOutcome outcome_;
};

}  // namespace board
