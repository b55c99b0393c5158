// Every command record the programs wrote to "IRC1:", in arrival order, for the script's
// expectations and the benchmark.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

namespace board {

class CommandLog {
public:
    using Record = std::vector<std::uint8_t>;

    void Add(std::span<const std::uint8_t> record) {
        {
            std::lock_guard lock(mutex_);
            records_.emplace_back(record.begin(), record.end());
        }
        cv_.notify_all();
    }
    std::size_t Size() const {
        std::lock_guard lock(mutex_);
        return records_.size();
    }
    // Waits until a record at index >= `from` equals `want`; its index, or -1 after the time-out or
    // once `stop` says so.
    long WaitFor(const Record& want, std::size_t from, std::chrono::milliseconds within,
                 const std::function<bool()>& stop) const {
        const auto deadline = std::chrono::steady_clock::now() + within;
        std::unique_lock lock(mutex_);
        std::size_t next = from;
        for (;;) {
            for (; next < records_.size(); ++next)
                if (records_[next] == want) return static_cast<long>(next);
            if (stop && stop()) return -1;
            if (std::chrono::steady_clock::now() >= deadline) return -1;
            // Short slices so that a stop request is seen without a notification.
            cv_.wait_for(lock, std::chrono::milliseconds(20));
        }
    }
    // Records from index `from` on, at most the last `max` of them.
    std::vector<Record> Since(std::size_t from, std::size_t max) const {
        std::lock_guard lock(mutex_);
        std::vector<Record> out;
        if (from >= records_.size()) return out;
        std::size_t start = records_.size() - from > max ? records_.size() - max : from;
        out.assign(records_.begin() + static_cast<long>(start), records_.end());
        return out;
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    std::vector<Record> records_;
};

}  // namespace board
