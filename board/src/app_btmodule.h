// The simulated Bluetooth module (sim/btmodule, its own program) on the master side of the
// module's pseudo-terminal: the board starts it, hands it directive lines (the script's "bt"
// lines) over a control socket, and ends it with the unit.
#pragma once

#include <mutex>
#include <string>

namespace board {

class BtModuleSim {
public:
    BtModuleSim() = default;
    BtModuleSim(const BtModuleSim&) = delete;
    BtModuleSim& operator=(const BtModuleSim&) = delete;
    ~BtModuleSim() { Stop(); }

    // Starts `exe` on `masterFd` (which stays the caller's), with a scenario file when not empty.
    bool Start(const std::string& exe, int masterFd, const std::string& scenario, std::string* error);
    // One directive; false with the module's answer (or what went wrong) in `*failure`.
    bool Send(const std::string& directive, std::string* failure);
    void Stop();
    bool Running() const { return pid_ > 0; }

private:
    std::mutex mutex_;  // one directive and its answer at a time
    int pid_ = -1;
    int control_ = -1;
};

// kvr-btmodule beside the board's own executable, or empty when there is none.
std::string DefaultBtModulePath();

}  // namespace board
