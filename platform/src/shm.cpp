/*
 * Creates or joins named POSIX shared memory and supplies what processes need to cooperate in it:
 * futex waits, a process-shared robust mutex and a monotonic clock. The process whose exclusive
 * create succeeds sizes the object, runs the init callback and publishes a ready word in the
 * header. The others wait for the size, map the object, then wait on that word before Open returns
 * true. Closing drops the local mapping, while the name lives on until Unlink.
 */
#include "platform/shm.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace plat {
namespace {

// Must not be zero: a freshly sized object reads as zeros, which has to mean "not initialised
// yet".
constexpr std::uint32_t kReadyMagic = 0x4B565231;  // "KVR1"

struct SegmentHeader {
    std::atomic<std::uint32_t> ready;
    std::uint32_t size;
};
static_assert(sizeof(SegmentHeader) <= SharedSegment::kHeader);

// POSIX shared memory names start with a slash, so "kvr" becomes "/kvr" and "/kvr" stays as it is.
std::string ShmName(const std::string& name) { return name.empty() || name[0] != '/' ? "/" + name : name; }

}  // namespace

SharedSegment::SharedSegment(SharedSegment&& o) noexcept
    : base_(std::exchange(o.base_, nullptr)), size_(std::exchange(o.size_, 0)) {}

SharedSegment& SharedSegment::operator=(SharedSegment&& o) noexcept {
    if (this != &o) {
        Close();
        base_ = std::exchange(o.base_, nullptr);
        size_ = std::exchange(o.size_, 0);
    }
    return *this;
}

SharedSegment::~SharedSegment() { Close(); }

void SharedSegment::Close() {
    if (base_) munmap(base_, size_);
    base_ = nullptr;
    size_ = 0;
}

bool SharedSegment::Unlink(const std::string& name) { return shm_unlink(ShmName(name).c_str()) == 0; }

bool SharedSegment::Open(const std::string& name, std::size_t dataSize, InitFn init, void* fixedAddress,
                         bool* created) {
    Close();
    const std::string shm = ShmName(name);
    const std::size_t total = kHeader + dataSize;
    bool mine = true;
    // O_EXCL lets exactly one process create the name; the one that gets EEXIST joins as a second
    // party and must not initialise.
    int fd = shm_open(shm.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        mine = false;
        fd = shm_open(shm.c_str(), O_RDWR | O_CLOEXEC, 0600);
    }
    if (fd < 0) return false;
    if (mine) {
        if (ftruncate(fd, static_cast<off_t>(total)) != 0) {
            close(fd);
            shm_unlink(shm.c_str());
            return false;
        }
    } else {
        // The creator may not have sized it yet.
        struct stat st {};
        for (int i = 0; i < 2000; ++i) {
            if (fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) >= total) break;
            usleep(1000);
        }
        // Mapping an object that is still too short would raise SIGBUS on access, so after about
        // two seconds (2000 waits of 1 ms) the open fails instead.
        if (static_cast<std::size_t>(st.st_size) < total) {
            close(fd);
            return false;
        }
    }
    int flags = MAP_SHARED;
    if (fixedAddress) flags |= MAP_FIXED_NOREPLACE;
    void* p = mmap(fixedAddress, total, PROT_READ | PROT_WRITE, flags, fd, 0);
    // The mapping keeps the object alive, so the descriptor is not needed any more.
    close(fd);
    if (p == MAP_FAILED) return false;
    if (fixedAddress && p != fixedAddress) {  // old kernels and valgrind ignore NOREPLACE
        munmap(p, total);
        return false;
    }
    base_ = p;
    size_ = total;
    auto* hdr = static_cast<SegmentHeader*>(p);
    if (mine) {
        hdr->size = static_cast<std::uint32_t>(dataSize);
        if (init) init(data(), dataSize);
        // Release pairs with the acquire loads below: whoever sees the magic also sees the size
        // and everything init wrote. Storing it earlier would expose half-built data.
        hdr->ready.store(kReadyMagic, std::memory_order_release);
        FutexWake(&hdr->ready);
    } else {
        for (int i = 0; i < 200 && hdr->ready.load(std::memory_order_acquire) != kReadyMagic; ++i)
            FutexWait(&hdr->ready, 0, 10);
        if (hdr->ready.load(std::memory_order_acquire) != kReadyMagic) {
            Close();
            return false;
        }
    }
    if (created) *created = mine;
    return true;
}

int FutexWait(std::atomic<std::uint32_t>* word, std::uint32_t expected, long timeoutMs) {
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
    timespec ts{};
    timespec* tsp = nullptr;
    if (timeoutMs >= 0) {
        ts.tv_sec = timeoutMs / 1000;
        ts.tv_nsec = (timeoutMs % 1000) * 1000000L;
        tsp = &ts;
    }
    long r = syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), FUTEX_WAIT, expected, tsp, nullptr, 0);
    if (r == 0) return 0;
    // Zero covers a wake-up, a changed word and a signal alike, so callers must look at the word
    // again; a negative timeoutMs waits without limit.
    return errno == ETIMEDOUT ? ETIMEDOUT : 0;
}

void FutexWake(std::atomic<std::uint32_t>* word, int count) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), FUTEX_WAKE, count, nullptr, nullptr, 0);
}

// Run once by the creator, since the attributes make the mutex usable from several processes and
// recoverable after its owner dies.
void RobustMutex::Init() {
    pthread_mutexattr_t a;
    pthread_mutexattr_init(&a);
    pthread_mutexattr_setpshared(&a, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&m, &a);
    pthread_mutexattr_destroy(&a);
}

void RobustMutex::lock() {
    // A dead owner leaves EOWNERDEAD once; the mutex must be marked consistent every time.
    if (pthread_mutex_lock(&m) == EOWNERDEAD) pthread_mutex_consistent(&m);
}

void RobustMutex::unlock() { pthread_mutex_unlock(&m); }

std::uint64_t MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

}  // namespace plat
