// A unit of its own for each test process: KVR_UNIT "t<pid>x", KVR_FLASH and KVR_RUN in a fresh
// folder under /tmp. It is set up before the first test runs (so before any call into the layer)
// and torn down after the last: every shared-memory object of the unit is unlinked and the folder
// removed. Including this header in any test file of a gtest binary is enough.
//
// The layer binds a process to the unit it names at its first kernel call, so one unit per test
// process is what works; ctest runs each test in a process of its own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/kernel_board.h"
#include "platform/unit.h"
#include "platform/win.h"

namespace kvrtest {

struct UnitFolders {
    std::string unit;
    std::string root;
    std::string flash;
    std::string run;
};

inline UnitFolders& Folders() {
    static UnitFolders f;
    return f;
}

inline const std::string& UnitName() { return Folders().unit; }
inline const std::string& UnitRoot() { return Folders().root; }
inline const std::string& FlashPath() { return Folders().flash; }
inline const std::string& RunPath() { return Folders().run; }

class UnitEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        UnitFolders& f = Folders();
        f.unit = "t" + std::to_string(getpid()) + "x";
        std::string tmpl = "/tmp/kvr-" + f.unit + "-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        f.root = buf.data();
        f.flash = f.root + "/flash";
        f.run = f.root + "/run";
        std::filesystem::create_directories(f.flash);
        std::filesystem::create_directories(f.run);
        setenv("KVR_UNIT", f.unit.c_str(), 1);
        setenv("KVR_FLASH", f.flash.c_str(), 1);
        setenv("KVR_RUN", f.run.c_str(), 1);
        plat::DestroyUnit();  // what a crashed earlier process with this pid may have left
    }
    void TearDown() override {
        setenv("KVR_UNIT", Folders().unit.c_str(), 1);  // a test may have pointed it elsewhere
        plat::DestroyUnit();
        std::error_code ec;
        std::filesystem::remove_all(Folders().root, ec);
    }
};

// gtest owns registered environments; one per binary however many files include this.
inline ::testing::Environment* const g_unitEnvironment = ::testing::AddGlobalTestEnvironment(new UnitEnvironment);

// Folders below the flash store, made once the unit exists: register one after including this
// header in the same file, so that it is set up after the unit and torn down before it.
class FlashFolders : public ::testing::Environment {
public:
    FlashFolders(std::initializer_list<const char*> relative) : relative_(relative.begin(), relative.end()) {}
    void SetUp() override {
        for (const std::string& r : relative_) std::filesystem::create_directories(FlashPath() + "/" + r);
    }

private:
    std::vector<std::string> relative_;
};

// Host path of a file below the flash store ("VirodeDuzo/KVR/Skin/x.inf").
inline std::string FlashPath(std::string_view relative) { return FlashPath() + "/" + std::string(relative); }

// Writes raw bytes to a file below the flash store, creating its folders.
inline void WriteFlashBytes(std::string_view relative, std::string_view bytes) {
    const std::filesystem::path p = FlashPath(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The file's bytes, or "" when it is missing; `exists` tells the two apart.
inline std::string ReadFlashBytes(std::string_view relative, bool* exists = nullptr) {
    std::ifstream f(FlashPath(relative), std::ios::binary);
    if (exists) *exists = static_cast<bool>(f);
    if (!f) return {};
    return std::string(std::istreambuf_iterator<char>(f), {});
}

inline void RemoveFlashFile(std::string_view relative) {
    std::error_code ec;
    std::filesystem::remove(FlashPath(relative), ec);
}

// UTF-16 little-endian bytes of a text with the byte-order mark first, as the skin files hold.
inline std::string Utf16File(std::u16string_view text) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

// Polls `done` until it holds or `timeoutMs` passes; true when it held.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

#ifdef KVR_TEST_CHILDREN
// Host path of the test child program built from children/<name>.cpp.
inline std::string ChildProgram(const std::string& name) {
    return std::string(KVR_TEST_CHILDREN) + "/platform_child_" + name;
}
#endif

// Starts `program` (a host path or unit path) with `cmdLine` through CreateProcessW.
inline bool StartProcess(const std::string& program, const std::string& cmdLine, bool suspended,
                         PROCESS_INFORMATION* pi) {
    plat::AllowHostPrograms(true);  // the test children live in the build tree
    std::u16string app = plat::ToUtf16(program);
    std::u16string cmd = plat::ToUtf16(cmdLine);
    STARTUPINFOW si{sizeof si};
    return CreateProcessW(app.c_str(), cmd.data(), nullptr, nullptr, FALSE, suspended ? CREATE_SUSPENDED : 0, nullptr,
                          nullptr, &si, pi) != FALSE;
}

// Waits for a started process to end and returns its exit code (STILL_ACTIVE after a time-out,
// when the process is killed).
inline DWORD FinishProcess(const PROCESS_INFORMATION& pi, DWORD timeoutMs = 10000) {
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(pi.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, timeoutMs);
    } else {
        GetExitCodeProcess(pi.hProcess, &code);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

}  // namespace kvrtest
