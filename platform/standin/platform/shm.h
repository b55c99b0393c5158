// Shared-memory building blocks of the layer: named segments, futex words and robust mutexes.
// Waits are built on futex words rather than process-shared condition variables, because a
// condition variable is left broken for good when a process is killed while waiting on it.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// A POSIX shared-memory segment mapped into this process. The first process to open a name creates
// it, sizes it, runs `init` on the zeroed memory and then marks it ready; later openers wait for the
// mark. The segment stays in /dev/shm until Unlink (the board removes its unit's segments).
class SharedSegment {
public:
    using InitFn = void (*)(void* base, std::size_t size);
    SharedSegment() = default;
    SharedSegment(const SharedSegment&) = delete;
    SharedSegment& operator=(const SharedSegment&) = delete;
    SharedSegment(SharedSegment&& o) noexcept;
    SharedSegment& operator=(SharedSegment&& o) noexcept;
    ~SharedSegment();

    // `fixedAddress` places the mapping there (never over an existing mapping) or fails.
    // The first 64 bytes belong to the segment's header; user data starts at data().
    bool Open(const std::string& name, std::size_t dataSize, InitFn init, void* fixedAddress = nullptr,
              bool* created = nullptr);
    void Close();
    static bool Unlink(const std::string& name);

    void* data() const { return base_ ? static_cast<char*>(base_) + kHeader : nullptr; }
    void* base() const { return base_; }
    std::size_t dataSize() const { return size_ > kHeader ? size_ - kHeader : 0; }
    explicit operator bool() const { return base_ != nullptr; }

    static constexpr std::size_t kHeader = 64;

private:
    void* base_ = nullptr;
    std::size_t size_ = 0;
};

// Futex on a 32-bit word in shared memory. Returns 0 when woken (or the value differed), ETIMEDOUT
// after timeoutMs; timeoutMs < 0 waits without limit.
int FutexWait(std::atomic<std::uint32_t>* word, std::uint32_t expected, long timeoutMs);
// Wakes up to `count` waiters.
void FutexWake(std::atomic<std::uint32_t>* word, int count = 0x7fffffff);

// A process-shared robust mutex placed in shared memory. A lock whose owner died is made
// consistent and taken (the data it guards must tolerate a half-done update).
struct RobustMutex {
    pthread_mutex_t m;
    void Init();
    void lock();
    void unlock();
};

// Milliseconds of a monotonic clock shared by all processes of the machine.
std::uint64_t MonotonicMs();

}  // namespace plat
