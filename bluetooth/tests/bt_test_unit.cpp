/*
 * Gives each Bluetooth test a fresh state whose outside ends can be observed. SetUp resets the
 * state, then points the module port and the MCU handle at files, the timers at a recorder and the
 * comm map at a zeroed mapping. A test feeds module lines in through Indication and collects what
 * the code wrote through the Take methods, which hand over only what is new since the previous
 * take. TearDown closes the files and the mapping, while the events and the mutex live on for
 * later tests.
 */
#include "bt_test_unit.h"

#include <cstring>

namespace bttest {
namespace {

constexpr char kModuleFile[] = "module_tx.bin";
constexpr char kMcuFile[] = "irc_words.bin";

// The history is emptied by TakeTimers, while the map below keeps the timers still running with
// their latest interval.
std::vector<TimerEvent> g_events;
std::map<UINT, UINT> g_running;

void RecordStart(UINT id, UINT ms) {
    g_events.push_back(Started(id, ms));
    g_running[id] = ms;
}
void RecordStop(UINT id) {
    g_events.push_back(Stopped(id));
    g_running.erase(id);
}
constexpr BtTimerSink kRecorder = {RecordStart, RecordStop};

// Shared for reading, so the file can be read back while the code under test still holds it open
// for writing.
HANDLE OpenSink(const char* name) {
    kvrtest::RemoveFlashFile(name);
    const std::string unitPath = std::string("\\") + name;
    const std::u16string wide(unitPath.begin(), unitPath.end());
    return CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
}

// With 10 bytes already read and 14 in the file, this returns the last 4 and moves the mark to 14.
// The min keeps substr from throwing if the file is shorter than the mark.
std::string Since(const char* file, std::size_t* read) {
    const std::string all = kvrtest::ReadFlashBytes(file);
    const std::string out = all.substr(std::min(*read, all.size()));
    *read = all.size();
    return out;
}

}  // namespace

std::string Hex(std::string_view bytes) {
    std::string s;
    char buf[4];
    // Unsigned, so that 0xC0 prints as C0 and isn't sign-extended past the buffer's two digits.
    for (unsigned char b : bytes) {
        if (!s.empty()) s += ' ';
        std::snprintf(buf, sizeof buf, "%02X", b);
        s += buf;
    }
    return s;
}

void BtTest::SetUp() {
    ResetBtState();
    g_pBtTimers = &kRecorder;
    g_events.clear();
    g_running.clear();
    ModulePort = OpenSink(kModuleFile);
    ASSERT_NE(ModulePort.load(), INVALID_HANDLE_VALUE);
    g_hIrcom = OpenSink(kMcuFile);
    ASSERT_NE(g_hIrcom, INVALID_HANDLE_VALUE);
    moduleRead_ = mcuRead_ = 0;
    mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, COMM_MAP_SIZE, COMM_MAP_NAME);
    ASSERT_NE(mapping_, nullptr);
    commMap_ = static_cast<BYTE*>(MapViewOfFile(mapping_, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(commMap_, nullptr);
    // A named mapping that already exists is opened with its old contents, so it is cleared here.
    std::memset(commMap_, 0, COMM_MAP_SIZE);
    g_pCommMap = commMap_;
    if (g_hSysSaveEvent == nullptr) g_hSysSaveEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // The event outlives a test, so a signal left unread by the previous one is dropped.
    ResetEvent(g_hSysSaveEvent);
    if (g_hDrawMutex == nullptr) g_hDrawMutex = CreateMutexW(nullptr, FALSE, nullptr);
    if (g_hSynEvent == nullptr) g_hSynEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    AllocRxRing();
    ModuleLineCount = 0;
    LastLineByte = 0;
    std::memset(ModuleLine, 0, sizeof(ModuleLine));
}

void BtTest::TearDown() {
    const HANDLE port = ModulePort.exchange(INVALID_HANDLE_VALUE);
    if (port != INVALID_HANDLE_VALUE) CloseHandle(port);
    if (g_hIrcom != INVALID_HANDLE_VALUE) CloseHandle(g_hIrcom);
    g_hIrcom = INVALID_HANDLE_VALUE;
    // Cleared before the view is unmapped, so the global doesn't point at released memory.
    g_pCommMap = nullptr;
    if (commMap_ != nullptr) UnmapViewOfFile(commMap_);
    if (mapping_ != nullptr) CloseHandle(mapping_);
}

void BtTest::Indication(std::string_view text) {
    const std::string line = std::string(text) + "\r\n";
    DispatchModuleLine(reinterpret_cast<const BYTE*>(line.data()), static_cast<DWORD>(line.size()));
}

std::string BtTest::TakeModule() { return Since(kModuleFile, &moduleRead_); }
std::string BtTest::TakeMcu() { return Hex(Since(kMcuFile, &mcuRead_)); }

std::vector<TimerEvent> BtTest::TakeTimers() {
    std::vector<TimerEvent> out;
    out.swap(g_events);
    return out;
}

std::map<UINT, UINT> BtTest::RunningTimers() { return g_running; }

// The request bytes are copied either way; the result tells whether the event was signalled. The
// event resets itself on a successful wait, so a second call without a new signal returns false.
bool BtTest::TakeRequest(LauncherRequest* out) {
    std::memcpy(out, commMap_ + COMM_LAUNCHER_REQUEST, sizeof(*out));
    return WaitForSingleObject(g_hSysSaveEvent, 0) == WAIT_OBJECT_0;
}

}  // namespace bttest
