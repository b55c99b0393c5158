// Address-space reservations, the board-support area and the memory figures of the unit.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "kernel_table.h"
#include "platform/kernel_board.h"
#include "platform/unit.h"

using namespace plat::kern;

namespace {

// Maps address space with mmap and mprotect, lays the unit's shared board page over a reservation,
// and reports memory figures. VirtualAlloc without an address records the new range in a map
// private to this process; committing, VirtualCopy and VirtualFree accept only ranges found there,
// under one mutex. CreateBspArea has to run before VirtualCopy, which opens the shared object but
// does not create it. The free-memory override sits in the unit's table, so a figure set by one
// process is seen by others that read that table.
constexpr DWORD kPagePhysical = 0x400;  // VirtualCopy: the source is a physical address >> 8
constexpr DWORD kMemDecommit = 0x4000;
constexpr std::size_t kBspBytes = 4096;  // one page holds the 104-byte area

std::mutex g_reserveLock;
std::map<std::uintptr_t, std::size_t> g_reservations;  // base -> length

std::size_t PageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

std::string BspName() { return "/" + plat::UnitName() + "-bsp"; }

// PAGE_NOCACHE is masked off before the match, so PAGE_READWRITE | PAGE_NOCACHE gives read and
// write. Other combinations return false and leave *prot untouched.
bool ProtectionOf(DWORD protect, int* prot) {
    switch (protect & ~PAGE_NOCACHE) {
        case PAGE_NOACCESS: *prot = PROT_NONE; return true;
        case PAGE_READONLY: *prot = PROT_READ; return true;
        case PAGE_READWRITE: *prot = PROT_READ | PROT_WRITE; return true;
        default: return false;
    }
}

LPVOID Fail(DWORD err) {
    SetLastError(err);
    return nullptr;
}

// The reservation that holds [a, a + n), under g_reserveLock.
bool InReservation(std::uintptr_t a, std::size_t n) {
    // upper_bound gives the first base above a; since reservations do not overlap, the one before
    // it is the only candidate.
    auto it = g_reservations.upper_bound(a);
    if (it == g_reservations.begin()) return false;
    --it;
    // Comparing n with the length first keeps the last subtraction from wrapping. With base
    // 0x10000 and length 0x3000, a = 0x12000 passes for n = 0x1000 (0x2000 <= 0x2000) and fails
    // for n = 0x2000 (0x2000 > 0x1000).
    return a >= it->first && n <= it->second && a - it->first <= it->second - n;
}

std::uint64_t MachineAvailable() {
    // MemAvailable counts reclaimable caches, as the unit's figure of free memory would.
    FILE* f = std::fopen("/proc/meminfo", "re");
    unsigned long long kb = 0;
    if (f) {
        char line[128];
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) break;
        }
        std::fclose(f);
    }
    // kb is still zero when the file could not be opened or has no such line; plain free RAM from
    // sysinfo, counted in mem_unit blocks, then stands in.
    if (kb) return kb * 1024ull;
    struct sysinfo si {};
    sysinfo(&si);
    return static_cast<std::uint64_t>(si.freeram) * si.mem_unit;
}

// Saturates instead of truncating: 8 GiB becomes 0xFFFFFFFF, where a bare cast would give 0.
DWORD Clamp32(std::uint64_t v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(v); }

}  // namespace

LPVOID VirtualAlloc(LPVOID address, DWORD size, DWORD allocationType, DWORD protect) {
    int prot = 0;
    if (size == 0 || !ProtectionOf(protect, &prot) || !(allocationType & (MEM_RESERVE | MEM_COMMIT))) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    const std::size_t page = PageSize();
    // Rounds up to whole pages: with 4096-byte pages, 5000 becomes 8192.
    const std::size_t len = (static_cast<std::size_t>(size) + page - 1) / page * page;
    std::lock_guard<std::mutex> g(g_reserveLock);
    if (address) {  // committing pages of an earlier reservation
        const auto a = reinterpret_cast<std::uintptr_t>(address) / page * page;
        // A given address works only for committing inside one recorded reservation; reserving at
        // a chosen address is refused.
        if (!(allocationType & MEM_COMMIT) || !InReservation(a, len)) return Fail(ERROR_INVALID_PARAMETER);
        if (mprotect(reinterpret_cast<void*>(a), len, prot) != 0) return Fail(ERROR_NOT_ENOUGH_MEMORY);
        return reinterpret_cast<LPVOID>(a);
    }
    // A range that is only reserved stays inaccessible until a later commit calls mprotect on it,
    // though protect must be valid even here.
    if (!(allocationType & MEM_COMMIT)) prot = PROT_NONE;
    void* p = mmap(nullptr, len, prot, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    g_reservations[reinterpret_cast<std::uintptr_t>(p)] = len;
    return p;
}

BOOL VirtualCopy(LPVOID dest, LPVOID source, DWORD size, DWORD protect) {
    const auto src = reinterpret_cast<std::uintptr_t>(source);
    // The source may be the address itself or the address shifted right by 8. kPagePhysical does
    // not choose between them; it is only stripped before the protection check.
    const bool bsp = src == BSP_ARGS_PHYS || src == (BSP_ARGS_PHYS >> 8);
    int prot = 0;
    const std::size_t page = PageSize();
    const auto d = reinterpret_cast<std::uintptr_t>(dest);
    if (!bsp || size == 0 || size > kBspBytes || d % page || !ProtectionOf(protect & ~kPagePhysical, &prot)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(g_reserveLock);
    // The whole page is checked, not just size bytes, because MAP_FIXED below replaces a whole
    // page and would silently displace a mapping outside the reservation.
    if (!InReservation(d, kBspBytes)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int fd = shm_open(BspName().c_str(), O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {  // the board has not made the area
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    void* p = mmap(dest, kBspBytes, prot, MAP_SHARED | MAP_FIXED, fd, 0);
    close(fd);
    if (p == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

BOOL VirtualFree(LPVOID address, DWORD size, DWORD freeType) {
    const auto a = reinterpret_cast<std::uintptr_t>(address);
    std::lock_guard<std::mutex> g(g_reserveLock);
    if (freeType == MEM_RELEASE) {
        // Release takes the exact base and a size of 0, so a reservation goes as a whole or not at
        // all.
        auto it = g_reservations.find(a);
        if (size != 0 || it == g_reservations.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        munmap(address, it->second);
        g_reservations.erase(it);
        return TRUE;
    }
    const std::size_t page = PageSize();
    const std::size_t len = (static_cast<std::size_t>(size) + page - 1) / page * page;
    // Decommitting leaves the entry in g_reservations, so VirtualAlloc can commit the same pages
    // again.
    if (freeType != kMemDecommit || a % page || size == 0 || !InReservation(a, len)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Fresh inaccessible pages drop the old contents.
    void* p = mmap(address, len, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? FALSE : TRUE;
}

bool plat::CreateBspArea(DWORD mcuEventHandle) {
    int fd = shm_open(BspName().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A new shared object has length zero, and touching a mapped page beyond its end would raise
    // SIGBUS.
    if (ftruncate(fd, kBspBytes) != 0) {
        close(fd);
        return false;
    }
    void* p = mmap(nullptr, kBspBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (p == MAP_FAILED) return false;
    auto* bytes = static_cast<unsigned char*>(p);
    // An area left from before is opened as well, so the arguments are cleared before the handle
    // goes in.
    std::memset(bytes, 0, BSP_ARGS_SIZE);
    std::memcpy(bytes + BSP_MCU_EVENT_OFFSET, &mcuEventHandle, sizeof mcuEventHandle);
    munmap(p, kBspBytes);
    return true;
}

void plat::SetAvailableMemory(std::uint32_t bytes) {
    Table* t = Get();
    if (!t) return;
    Locked l(t);
    t->availMemOverride = bytes;
    // The setter's pid lets GlobalMemoryStatus drop the figure once that process is gone. Setting
    // 0 bytes brings the measured figure back.
    t->availMemSetter = getpid();
}

void GlobalMemoryStatus(MEMORYSTATUS* ms) {
    if (!ms) return;
    struct sysinfo si {};
    sysinfo(&si);
    const std::uint64_t total = static_cast<std::uint64_t>(si.totalram) * si.mem_unit;
    std::uint64_t avail = MachineAvailable();
    if (Table* t = Get()) {
        Locked l(t);
        // Memory a process claimed to use comes back when it ends, however it ended.
        if (t->availMemOverride && t->availMemSetter != 0 && plat::ThreadGone(t->availMemSetter, t->availMemSetter))
            t->availMemOverride = 0;
        if (t->availMemOverride) avail = t->availMemOverride;
    }
    std::memset(ms, 0, sizeof *ms);
    ms->dwLength = sizeof *ms;
    ms->dwTotalPhys = Clamp32(total);
    ms->dwAvailPhys = Clamp32(avail);
    // Keeps the division below from dividing by zero if sysinfo gave no total.
    const DWORD t32 = ms->dwTotalPhys ? ms->dwTotalPhys : 1;
    // With 1000 bytes in total and 250 available the load is 100 - 25 = 75. An override may exceed
    // the total, and the unsigned subtraction would then wrap, so that case gives 0.
    ms->dwMemoryLoad =
        ms->dwAvailPhys >= t32 ? 0 : static_cast<DWORD>(100 - std::uint64_t{ms->dwAvailPhys} * 100 / t32);
    // No page file; the virtual figures are fixed because nothing on the unit reads them.
    ms->dwTotalVirtual = 0x7FFE0000;
    ms->dwAvailVirtual = 0x7FFE0000;
}
