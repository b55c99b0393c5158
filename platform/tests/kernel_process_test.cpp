// Processes: suspended starts, exit codes, termination, waits by other processes, snapshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel_table.h"
#include "test_unit.h"

namespace {

using kvrtest::ChildProgram;
using kvrtest::FinishProcess;
using kvrtest::StartProcess;
using kvrtest::WaitUntil;

// The helper program behind nearly every test here. Its command line says what to do, and its exit
// code is the main way a result comes back.
const std::string kPeer = ChildProgram("kernel_peer");

bool Exists(const std::string& p) { return std::filesystem::exists(p); }

TEST(KernelProcesses, ASuspendedChildRunsNothingBeforeResume) {
    // The child is given this path and the exit code 5. The file with .init added stands for its
    // initialisers, the plain one for its main.
    const std::string marker = kvrtest::UnitRoot() + "/marker";
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(StartProcess(kPeer, "marker " + marker + " 5", true, &pi));
    EXPECT_NE(pi.dwProcessId, 0u);
    // In this layer the first thread of a process has the same id as the process.
    EXPECT_EQ(pi.dwThreadId, pi.dwProcessId);
    // The child has reached its start gate: everything before it is the layer's own start-up.
    ASSERT_TRUE(WaitUntil([&] { return plat::kern::AtStartGate(pi.hThread); }));
    // Looking only after the gate is reached gives the check its meaning: before that, the files
    // could be missing just because the child was slow to start.
    EXPECT_FALSE(Exists(marker + ".init")) << "a program initialiser ran";
    EXPECT_FALSE(Exists(marker)) << "main ran";
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    // A suspended process counts as running: its code is STILL_ACTIVE, and a wait on it times out.
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_TIMEOUT);

    // The return value is the suspend count before the call. It was 1 and drops to 0, which lets
    // the child run.
    EXPECT_EQ(ResumeThread(pi.hThread), 1u);
    EXPECT_EQ(FinishProcess(pi), 5u);
    EXPECT_TRUE(Exists(marker + ".init"));
    EXPECT_TRUE(Exists(marker));
}

// Lines of the unit's event log that hold both texts.
int EventCount(const std::string& kind, const std::string& fields) {
    // Plain text search, no JSON parsing: the fields must stand in the log side by side and in the
    // order the caller wrote them. If the log cannot be opened, the loop does not run and the
    // count is 0.
    std::ifstream in(kvrtest::RunPath() + "/events.jsonl");
    int n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.find(kind) != std::string::npos && line.find(fields) != std::string::npos;
    return n;
}

TEST(KernelProcesses, ExitCodesOfEveryWayOut) {
    struct Case {
        const char* cmd;
        DWORD code;
    };
    // Full 32-bit codes survive where the program hands them over itself.
    const Case cases[] = {{"exit 7", 7}, {"exit 0", 0}, {"exit 300", 300}, {"exitprocess 74565", 74565}};
    for (const auto& c : cases) {
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(StartProcess(kPeer, c.cmd, false, &pi)) << c.cmd;
        // A POSIX exit status alone keeps only 8 bits: 300 would come back as 44 and 74565 as 69.
        // These rows fail if the code travels only that way.
        EXPECT_EQ(FinishProcess(pi), c.code) << c.cmd;
        // The event log has the start and the end with the same code.
        const std::string child = ",\"child\":" + std::to_string(pi.dwProcessId);
        // The text goes on after the id with a comma, so child 12 is not mistaken for child 123.
        // Expecting exactly 1 also catches an event logged twice.
        EXPECT_EQ(1, EventCount("\"kind\":\"process-start\"", child + ",\"suspended\":false")) << c.cmd;
        EXPECT_EQ(1, EventCount("\"kind\":\"process-end\"", child + ",\"code\":" + std::to_string(c.code))) << c.cmd;
    }
    // ExitProcess ends the process with its other threads, without running static destructors
    // under them.
    const std::string witness = kvrtest::UnitRoot() + "/destroyed";
    PROCESS_INFORMATION ended{};
    ASSERT_TRUE(StartProcess(kPeer, "exitprocess 9 " + witness, false, &ended));
    EXPECT_EQ(FinishProcess(ended), 9u);
    // The child was given this path for a static destructor to write to, so a missing file means
    // that none ran.
    EXPECT_FALSE(std::filesystem::exists(witness));
    PROCESS_INFORMATION pi{};
    // Started suspended, so that it cannot reach its own exit with 1 first. The 42 can then only
    // come from TerminateProcess.
    ASSERT_TRUE(StartProcess(kPeer, "exit 1", true, &pi));
    EXPECT_TRUE(TerminateProcess(pi.hProcess, 42));
    EXPECT_EQ(WaitForSingleObject(pi.hThread, 10000), WAIT_OBJECT_0);  // its thread ended with it
    DWORD threadCode = 0;
    EXPECT_TRUE(GetExitCodeThread(pi.hThread, &threadCode));
    EXPECT_EQ(threadCode, 42u);
    // The first end stands: the second call fails, and the code read below is still 42, not 43.
    EXPECT_FALSE(TerminateProcess(pi.hProcess, 43));  // already ended
    EXPECT_EQ(FinishProcess(pi), 42u);
}

TEST(KernelProcesses, BadStartsFailWithTheirErrors) {
    PROCESS_INFORMATION pi{};
    SetLastError(0);
    EXPECT_FALSE(StartProcess("\\VirodeDuzo\\KVR\\NoSuch.exe", "", false, &pi));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(StartProcess(kvrtest::UnitRoot() + "/missing", "", false, &pi));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A unit program reaches no host program by its host path, only what lies in the unit's folders.
    std::u16string host = u"/bin/true";
    plat::AllowHostPrograms(false);
    STARTUPINFOW si{sizeof si};
    EXPECT_FALSE(CreateProcessW(host.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // Needed again by the tests that follow, since they start kPeer by its host path.
    plat::AllowHostPrograms(true);
    // pi was zeroed at the top, and none of the failed starts so far has left a handle in it.
    EXPECT_EQ(pi.hProcess, nullptr);
    // With neither a program name nor a command line there is nothing to look up, so the arguments
    // are blamed and not a missing file.
    EXPECT_FALSE(CreateProcessW(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0);
    EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // An id that no process has gets the same error as id 0, not ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, 0x7FFFFFF0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(KernelProcesses, AnotherProcessSeesTheEndAndTheExitCode) {
    PROCESS_INFORMATION target{}, watcher{};
    // Held suspended so that it cannot end before the watcher has begun to wait.
    ASSERT_TRUE(StartProcess(kPeer, "exit 5", true, &target));
    ASSERT_TRUE(StartProcess(kPeer, "wait-process " + std::to_string(target.dwProcessId) + " 10000", false, &watcher));
    // The target is resumed only once a waiter is queued on it, so the test covers waking a
    // waiting process and not finding one that has already ended.
    ASSERT_TRUE(WaitUntil([&] { return plat::kern::WaiterCount(target.hProcess) >= 1; }));
    ResumeThread(target.hThread);
    // The expected 105 is the target's 5 with 100 added, which keeps the watcher's answer apart
    // from the target's own code.
    EXPECT_EQ(FinishProcess(watcher), 105u);
    EXPECT_EQ(FinishProcess(target), 5u);
}

std::vector<DWORD> SnapshotIds() {
    std::vector<DWORD> ids;
    HANDLE s = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0);
    // A failed snapshot gives an empty list, which the callers' comparisons then report.
    if (s == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32W e{};
    // The size must be set before the first call; a wrong one is refused, as the test below shows.
    e.dwSize = sizeof e;
    for (BOOL ok = Process32FirstW(s, &e); ok; ok = Process32NextW(s, &e)) ids.push_back(e.th32ProcessID);
    CloseToolhelp32Snapshot(s);
    return ids;
}

TEST(KernelProcesses, SnapshotsListLiveProcessesInCreationOrder) {
    std::vector<PROCESS_INFORMATION> kids(3);
    // Suspended children stay alive, so the list cannot change while it is compared.
    for (auto& pi : kids) ASSERT_TRUE(StartProcess(kPeer, "exit 0", true, &pi));
    std::vector<DWORD> ids = SnapshotIds();
    std::vector<DWORD> want{GetCurrentProcessId()};
    for (auto& pi : kids) want.push_back(pi.dwProcessId);
    // The comparison is exact, with this process first and its children after it. A child left
    // running by an earlier test would make it fail.
    EXPECT_EQ(ids, want);

    HANDLE s = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W e{};
    e.dwSize = sizeof e;
    ASSERT_TRUE(Process32FirstW(s, &e));
    // The first entry is this process, so the second step reaches kids[0], whose fields are
    // checked next.
    ASSERT_TRUE(Process32NextW(s, &e));
    EXPECT_EQ(e.dwSize, sizeof e);
    EXPECT_EQ(plat::ToUtf8(e.szExeFile), "platform_child_kernel_peer");
    EXPECT_EQ(e.th32ParentProcessID, GetCurrentProcessId());
    EXPECT_EQ(e.cntThreads, 1u);
    PROCESSENTRY32W small{};
    // Smaller than the structure, so the call must fail rather than write past what the caller
    // says it has.
    small.dwSize = 100;
    EXPECT_FALSE(Process32FirstW(s, &small));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    CloseToolhelp32Snapshot(s);
    EXPECT_FALSE(Process32FirstW(s, &e));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    // An ended process leaves the list; the newest stays last.
    ResumeThread(kids[1].hThread);
    EXPECT_EQ(FinishProcess(kids[1]), 0u);
    // want starts with this process, so kids[1] is want[2], the entry left out.
    EXPECT_EQ(SnapshotIds(), (std::vector<DWORD>{want[0], want[1], want[3]}));
    // The other two are still suspended and must be let go, or they would outlive the test.
    for (int i : {0, 2}) {
        ResumeThread(kids[i].hThread);
        FinishProcess(kids[i]);
    }
}

TEST(KernelProcesses, OpenProcessGivesAHandleThatTerminates) {
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(StartProcess(kPeer, "exit 0", true, &pi));
    // A second handle to the same process, found by id. Closing it below leaves the handles in pi
    // usable.
    HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, pi.dwProcessId);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(TerminateProcess(h, 1));
    EXPECT_EQ(WaitForSingleObject(h, 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(h));
    // The child would have exited with 0, so 1 shows that the termination came through the opened
    // handle.
    EXPECT_EQ(FinishProcess(pi), 1u);
}

TEST(KernelProcesses, StartsByUnitPathUnderTheFlashFolder) {
    const std::string dir = kvrtest::FlashPath() + "/VirodeDuzo/KVR";
    std::filesystem::create_directories(dir);
    // copy_file throws if the target exists, so the test relies on a flash folder that does not
    // hold Peer.exe yet.
    std::filesystem::copy_file(kPeer, dir + "/Peer.exe");
    if (!plat::HostPath(std::string_view("\\VirodeDuzo\\KVR\\Peer.exe")))
        GTEST_SKIP() << "no path mapping in this build";
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(StartProcess("\\VirodeDuzo\\KVR\\Peer.exe", "exit 3", true, &pi));
    HANDLE s = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W e{};
    e.dwSize = sizeof e;
    std::string last;
    // Entries come in creation order, so after the loop last holds the name of the newest process,
    // the child just started.
    for (BOOL ok = Process32FirstW(s, &e); ok; ok = Process32NextW(s, &e)) last = plat::ToUtf8(e.szExeFile);
    CloseToolhelp32Snapshot(s);
    // The name follows the file that was started, Peer.exe, although its contents are those of
    // kPeer.
    EXPECT_EQ(last, "Peer.exe");
    ResumeThread(pi.hThread);
    EXPECT_EQ(FinishProcess(pi), 3u);
}

TEST(KernelProcesses, SetLocalTimeMovesTheClockOfTheWholeUnit) {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    // Starting from the current time keeps the time of day, so only the date moves.
    SYSTEMTIME moved = st;
    moved.wYear = 2031;
    moved.wMonth = 2;
    moved.wDay = 28;
    ASSERT_TRUE(SetLocalTime(&moved));
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_EQ(now.wYear, 2031);
    EXPECT_EQ(now.wMonth, 2);
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(StartProcess(kPeer, "year", false, &pi));
    // The child starts after the change and reads the clock itself. The expected 31 is 2031 less
    // 2000.
    EXPECT_EQ(FinishProcess(pi), 31u);
}

}  // namespace
