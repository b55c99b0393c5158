// The process list and the navigation watchdog, the command line of the programs, and the
// first-boot checks (identity prefix, upgrade-file search, calibration mark).
#include <filesystem>
#include <fstream>

#include "framework/app_frame.h"
#include "launcher_fixture.h"

namespace ltest {
namespace {

using NavigationTest = LauncherTest;

// For a process that is still running this gives the system's "still active" value, so wait for
// its end first. If the query fails the result is 0, which cannot be mistaken for the 1 the
// watchdog test expects.
DWORD ExitCode(HANDLE process) {
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return code;
}

// The watchdog works on the process list noted after the navigation start. Entries up to the
// baseline belong to the system, and of the two added here the Demo is one of the launcher's own
// programs, so the navigation process is the one that must go.
TEST_F(NavigationTest, WatchdogEndsTheNavigationProcessesButNotTheSystemsOwn) {
    DWORD list[MAX_SYS_PROC] = {};
    // The count has to be taken before either program starts; the ids in the local list are not
    // used.
    g_State.ProcessBaseline = EnumerateProc(list);
    // A Demo started after the launcher's start-up, then the navigation program.
    ASSERT_TRUE(CKestrunDlg::AppLoading(plat::ToUtf16(KVR_NAVI_EXE).c_str(), APP_DEMO, 0x1234));
    // The start leaves the main thread to be resumed by the caller. 0xFFFFFFFF is how ResumeThread
    // reports failure.
    ASSERT_NE(0xFFFFFFFFu, ResumeThread(ProgramTable[APP_DEMO].hThread));
    PROCESS_INFORMATION navi{};
    ASSERT_TRUE(kvrtest::StartProcess(KVR_NAVI_EXE, "nowindow", false, &navi));
    g_State.ProcessCountAfterNavi = EnumerateProc(g_State.ProcessIdList);
    ASSERT_EQ(g_State.ProcessBaseline + 2, g_State.ProcessCountAfterNavi);

    plat::SetAvailableMemory(LOW_MEMORY_LIMIT);  // exactly 2 MB counts as low
    Status(MCU_MODE_RADIO);
    plat::SetAvailableMemory(0);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(navi.hProcess, 5000));
    // Exit code 1 shows that the process was ended from outside rather than closing by itself.
    EXPECT_EQ(1u, ExitCode(navi.hProcess));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(ProgramTable[APP_DEMO].hProcess, 200)) << "Demo keeps running";
    // The Demo has survived on purpose, so the test ends it and waits before closing its handles.
    // TearDown closes the events in the table but no process or thread handles.
    TerminateProcess(ProgramTable[APP_DEMO].hProcess, 0);
    WaitForSingleObject(ProgramTable[APP_DEMO].hProcess, 5000);
    CloseHandle(ProgramTable[APP_DEMO].hProcess);
    CloseHandle(ProgramTable[APP_DEMO].hThread);
    CloseHandle(navi.hProcess);
    CloseHandle(navi.hThread);
}

// The same program file runs here and memory is down to 1 MB, below the 2 MB limit, but no
// navigation start was noted in the state. The watchdog must go by that note and not by the name
// of the running program.
TEST_F(NavigationTest, WatchdogWithoutANavigationProgramEndsNothing) {
    PROCESS_INFORMATION other{};
    ASSERT_TRUE(kvrtest::StartProcess(KVR_NAVI_EXE, "nowindow", false, &other));
    plat::SetAvailableMemory(0x100000);
    Status(MCU_MODE_RADIO);
    plat::SetAvailableMemory(0);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(other.hProcess, 200));
    TerminateProcess(other.hProcess, 0);
    WaitForSingleObject(other.hProcess, 5000);
    CloseHandle(other.hProcess);
    CloseHandle(other.hThread);
}

// The status record just raises a request; the start itself is made by RunNaviStart, which the
// test calls in place of the UI thread. SetUp cleared NaviPath, so the start has no program to run
// and must leave CurrentApp at 0.
TEST_F(NavigationTest, NavigationModeAsksTheUiThreadForAStart) {
    Status(MCU_MODE_RADIO);
    Status(MCU_MODE_NAVI);
    EXPECT_TRUE(HeardLine("msg 2 FFA50200")) << "the program in front is released first";
    EXPECT_TRUE(g_State.NaviStartRequest);
    EXPECT_EQ(SKIN_GROUP_NAVI, g_State.CurrentSkinGroup) << "group 6 unpacks nothing, but it is the group now";
    // Without a chosen program the start fails back to nothing in front.
    RunNaviStart();
    EXPECT_FALSE(g_State.NaviStartRequest);
    EXPECT_EQ(0, g_State.CurrentApp);
}

TEST_F(NavigationTest, ExitWatchNoticesTheEndOfTheNavigationProgram) {
    PROCESS_INFORMATION navi{};
    ASSERT_TRUE(kvrtest::StartProcess(KVR_NAVI_EXE, "nowindow exit-after=10", false, &navi));
    // The program is gone before the state claims that it runs, so the next record must find an id
    // whose process has ended.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(navi.hProcess, 5000));
    g_State.NaviProcessId = navi.dwProcessId;
    g_State.NaviStarted = TRUE;
    g_AppComInfo.SysFlags |= SYSF_NAVI_RUNNING;
    Status(MCU_MODE_RADIO);
    EXPECT_EQ(0u, g_State.NaviProcessId);
    EXPECT_FALSE(g_State.NaviStarted);
    EXPECT_FALSE(g_AppComInfo.SysFlags & SYSF_NAVI_RUNNING);
    // SetUp deleted the settings file, so its presence shows that the cleared running flag was
    // saved.
    EXPECT_TRUE(std::filesystem::exists(kvrtest::FlashPath() + "/VirodeDuzo/SysData.dat"));
    CloseHandle(navi.hProcess);
    CloseHandle(navi.hThread);
}

// The address is written as bare digits, without a prefix: UINTPTR_MAX takes 16 of them. With room
// for 3 characters, 0x12345 is cut to "12" and the terminator.
TEST(ImgMapFileAddrTest, CommandLineIsLowerCaseHexThatTheFrameReadsBack) {
    const std::uintptr_t kCases[] = {0, 0x1F, 0x7e8000800000, 0xABCDEF0123456789, UINTPTR_MAX};
    for (std::uintptr_t a : kCases) {
        WCHAR text[32];
        FormatImgMapFileAddr(a, text, 32);
        for (const WCHAR* p = text; *p; ++p) EXPECT_FALSE(*p >= u'A' && *p <= u'F');
        EXPECT_EQ(a, ParseImgMapFileAddr(text));
    }
    WCHAR text[32];
    FormatImgMapFileAddr(UINTPTR_MAX, text, 32);
    EXPECT_EQ(16u, wcslen(text));
    FormatImgMapFileAddr(0x12345, text, 3);
    EXPECT_EQ(0, wcscmp(text, u"12")) << "a short buffer is never overrun";
}

// Adds the two things the first-boot checks look at, the identity in the registry and a card with
// one file on it. Both outlive the call that sets them, so a test that needs a different identity
// or card sets it again.
class FirstBootTest : public LauncherTest {
protected:
    void SetIdent(const char16_t* path) {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"\\Ident", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                                 &key, nullptr));
        // The size is in bytes and includes the terminator: "NOSIGN" is 7 characters, so 14 bytes.
        RegSetValueExW(key, u"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                       static_cast<DWORD>((wcslen(path) + 1) * 2));
        RegCloseKey(key);
    }
    void Card(const std::string& file) {
        const std::string dir = kvrtest::UnitRoot() + "/card";
        // The old card is wiped first; a file left by the previous case could satisfy the search
        // in place of the new one.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(std::filesystem::path(dir + "/" + file).parent_path());
        std::ofstream(dir + "/" + file) << "x";
        plat::SetCardDir(dir);
    }
};

// The part of the identity before its "@" is the prefix for the MCU and BT folders: "M4620@QX"
// looks for "M4620@@MCU" and "M4620@@BT". The third pattern is a folder named after the whole
// identity. An identity without "@", such as "NOSIGN", serves whole as the prefix.
TEST_F(FirstBootTest, IdentityPrefixAndTheThreeUpgradePatterns) {
    struct Case {
        const char16_t* ident;
        const char* file;
    };
    const Case kCases[] = {
        {u"M4620@QX", "M4620@@MCU/fw.bin"},
        {u"M4620@QX", "M4620@@BT/m.dfu"},
        {u"M4620@QX", "M4620@QX/anything.txt"},
        {u"NOSIGN", "NOSIGN@@MCU/a.bin"},
    };
    for (const Case& c : kCases) {
        SetIdent(c.ident);
        Card(c.file);
        // A first record byte of 0x5A is what permits the search.
        comm_[0] = 0x5A;
        EXPECT_EQ(1u, CheckMcuUpdateFile()) << c.file;
        EXPECT_TRUE(g_AppComInfo.SysFlags & SYSF_STATUS_5A);
    }
    WCHAR ident[32] = {};
    GetOSVersion(ident);
    EXPECT_EQ(0, wcscmp(ident, u"NOSIGN"));
    // Takes the card out again so that later code does not find the upgrade file.
    plat::SetCardDir("");
}

// A matching file is on the card, yet the first byte 0x40 must keep it from being looked for: the
// call returns 0 within 100 ms and also clears a flag left set from before.
TEST_F(FirstBootTest, NoSearchUnlessTheFirstRecordSaysSo) {
    SetIdent(u"M4620@QX");
    Card("M4620@@MCU/fw.bin");
    comm_[0] = 0x40;
    g_AppComInfo.SysFlags |= SYSF_STATUS_5A;
    const DWORD start = GetTickCount();
    EXPECT_EQ(0u, CheckMcuUpdateFile());
    EXPECT_LT(GetTickCount() - start, 100u);
    EXPECT_FALSE(g_AppComInfo.SysFlags & SYSF_STATUS_5A);
    plat::SetCardDir("");
}

TEST_F(FirstBootTest, CalibrationMarkPresentEvenEmptySkipsTheCalibration) {
    // Opening the stream is enough to create the empty file, and SetUp has already made the
    // folder.
    std::ofstream(kvrtest::FlashPath() + "/VirodeDuzo/desktop.ini").flush();
    EXPECT_EQ(0u, CalibrateTouchOnce());
}

}  // namespace
}  // namespace ltest
