// A second process for the kernel tests. Its command line is one of:
//   marker <path> <code>        writes <path> first thing in main and exits with <code>
//   exit <code>                 returns <code> from main
//   exitprocess <code> [<path>] ExitProcess(<code>); <path> is written should static destructors run
//   wait-event <name> <ms>      1 when the event came, 2 on time-out, 3 on failure
//   hold-mutex <name> <ready>   takes the mutex, sets event <ready>, then sleeps for 20 s
//   take-mutex <name> <took> <after> <m>  waits for the mutex (<m> 1: beside an event never set),
//                               sets event <took> while it owns it, releases it; 1 when taken after
//                               event <after> was set (- for none), 5 when taken before
//   map-check <name> <addr>     maps the named mapping; checks its address and contents, answers
//   attach <addr>               reaches a mapping through AttachSharedAddress; checks, answers
//   wait-process <pid> <ms>     waits for another process; 100 + its exit code
//   year                        the unit's local year - 2000
//   bsp <word>                  maps the board-support area; 0 when offset 100 holds <word>
//   ping <in> <out> <n>         n times: wait for event <in>, set event <out>
//   lowmem <bytes>              sets the unit's available-memory figure and exits
// Numbers are decimal, addresses and words hexadecimal.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mutex_taker.h"
#include "platform/unit.h"
#include "platform/win.h"

namespace {

constexpr std::uint32_t kMagic = 0x1234ABCD;
constexpr std::uint32_t kReply = 0x600D;

// Writes its path when destroyed: the process ran its static destructors on the way out.
struct DestructorWitness {
    std::string path;
    ~DestructorWitness() {
        if (!path.empty()) std::ofstream(path) << "destroyed";
    }
};
DestructorWitness g_witness;

std::vector<std::string> Words(const char* line) {
    std::istringstream in(line ? line : "");
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

std::u16string W(const std::string& s) { return plat::ToUtf16(s); }

void* Address(const std::string& hex) { return reinterpret_cast<void*>(std::strtoull(hex.c_str(), nullptr, 16)); }

// A program initialiser of our own: it must not run while the process is suspended either.
struct InitMarker {
    InitMarker() {
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t nul = all.find('\0');
        if (nul == std::string::npos) return;
        auto w = Words(all.c_str() + nul + 1);
        if (w.size() >= 2 && w[0] == "marker") std::ofstream(w[1] + ".init") << "init";
    }
} g_initMarker;

int WaitEvent(const std::string& name, DWORD ms) {
    auto n = W(name);
    HANDLE e = CreateEventW(nullptr, FALSE, FALSE, n.c_str());
    if (!e) return 3;
    DWORD r = WaitForSingleObject(e, ms);
    return r == WAIT_OBJECT_0 ? 1 : r == WAIT_TIMEOUT ? 2 : 3;
}

int HoldMutex(const std::string& name, const std::string& ready) {
    auto n = W(name), r = W(ready);
    HANDLE m = CreateMutexW(nullptr, FALSE, n.c_str());
    HANDLE e = CreateEventW(nullptr, TRUE, FALSE, r.c_str());
    if (!m || !e || WaitForSingleObject(m, 5000) != WAIT_OBJECT_0) return 3;
    SetEvent(e);
    Sleep(20000);
    return 0;
}

int TakeMutex(const std::string& name, const std::string& took, const std::string& after, bool beside) {
    auto n = W(name), k = W(took), a = W(after);
    return kvrtest::TakeMutexAndSignal(n.c_str(), k.c_str(), after == "-" ? nullptr : a.c_str(), beside);
}

int MapCheck(const std::string& name, void* want) {
    auto n = W(name);
    HANDLE h = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, n.c_str());
    if (!h || GetLastError() != ERROR_ALREADY_EXISTS) return 9;
    auto* p = static_cast<std::uint32_t*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (p != want) return 10;
    if (p[0] != kMagic) return 11;
    p[1] = kReply;
    return UnmapViewOfFile(p) && CloseHandle(h) ? 0 : 12;
}

int Attach(void* at) {
    if (!plat::AttachSharedAddress(at)) return 20;
    auto* p = static_cast<std::uint32_t*>(at);
    if (p[0] != kMagic) return 21;
    p[1] = kReply;
    return plat::AttachSharedAddress(static_cast<char*>(at) + 16) ? 0 : 22;
}

int WaitProcess(DWORD pid, DWORD ms) {
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!h) return 30;
    if (WaitForSingleObject(h, ms) != WAIT_OBJECT_0) return 31;
    DWORD code = 0;
    if (!GetExitCodeProcess(h, &code)) return 32;
    return static_cast<int>(100 + code);
}

int Bsp(DWORD want) {
    void* area = VirtualAlloc(nullptr, BSP_ARGS_SIZE, MEM_RESERVE, PAGE_NOACCESS);
    if (!area) return 40;
    if (!VirtualCopy(area, reinterpret_cast<void*>(BSP_ARGS_PHYS >> 8), BSP_ARGS_SIZE,
                     PAGE_READWRITE | PAGE_NOCACHE | 0x400)) {
        return 41;
    }
    DWORD word = 0;
    std::memcpy(&word, static_cast<char*>(area) + BSP_MCU_EVENT_OFFSET, sizeof word);
    static_cast<unsigned char*>(area)[0] = 0xB5;
    return word == want ? 0 : 42;
}

int Ping(const std::string& in, const std::string& out, long n) {
    auto a = W(in), b = W(out);
    HANDLE ein = CreateEventW(nullptr, FALSE, FALSE, a.c_str());
    HANDLE eout = CreateEventW(nullptr, FALSE, FALSE, b.c_str());
    for (long i = 0; i < n; ++i) {
        if (WaitForSingleObject(ein, 10000) != WAIT_OBJECT_0) return 51;
        SetEvent(eout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    auto w = Words(argc > 1 ? argv[1] : "");
    if (w.size() == 3 && w[0] == "marker") {
        std::ofstream(w[1]) << "main";
        return std::atoi(w[2].c_str());
    }
    if (w.size() == 2 && w[0] == "exit") return static_cast<int>(std::strtoul(w[1].c_str(), nullptr, 10));
    if ((w.size() == 2 || w.size() == 3) && w[0] == "exitprocess") {
        if (w.size() == 3) g_witness.path = w[2];
        ExitProcess(static_cast<UINT>(std::strtoul(w[1].c_str(), nullptr, 10)));
    }
    if (w.size() == 3 && w[0] == "wait-event") return WaitEvent(w[1], static_cast<DWORD>(std::atol(w[2].c_str())));
    if (w.size() == 3 && w[0] == "hold-mutex") return HoldMutex(w[1], w[2]);
    if (w.size() == 5 && w[0] == "take-mutex") return TakeMutex(w[1], w[2], w[3], w[4] == "1");
    if (w.size() == 3 && w[0] == "map-check") return MapCheck(w[1], Address(w[2]));
    if (w.size() == 2 && w[0] == "attach") return Attach(Address(w[1]));
    if (w.size() == 3 && w[0] == "wait-process") {
        return WaitProcess(static_cast<DWORD>(std::atol(w[1].c_str())), static_cast<DWORD>(std::atol(w[2].c_str())));
    }
    if (w.size() == 1 && w[0] == "year") {
        SYSTEMTIME st{};
        GetLocalTime(&st);
        return st.wYear - 2000;
    }
    if (w.size() == 2 && w[0] == "lowmem") {
        plat::SetAvailableMemory(static_cast<std::uint32_t>(std::strtoul(w[1].c_str(), nullptr, 10)));
        return 0;
    }
    if (w.size() == 2 && w[0] == "bsp") return Bsp(static_cast<DWORD>(std::strtoul(w[1].c_str(), nullptr, 16)));
    if (w.size() == 4 && w[0] == "ping") return Ping(w[1], w[2], std::atol(w[3].c_str()));
    std::fprintf(stderr, "kernel_peer: unknown command line\n");
    return 99;
}
