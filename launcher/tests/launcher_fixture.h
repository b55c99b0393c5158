// A launcher without its start-up: "CommMapFile" and the two image mappings are buffers of the
// test, the sync objects are unnamed, and a fake program thread answers for the screen programs as
// they would (device commands, releases), noting what it was sent.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/records.h"
#include "kestrun.h"
#include "lumavex/lumavex.h"
#include "test_unit.h"

namespace ltest {

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        plat::AllowHostPrograms(true);  // the tests start the launcher's programs from the build tree
        fs::remove_all(kvrtest::FlashPath() + "/VirodeDuzo/KVR/Skin");
        fs::create_directories(kvrtest::FlashPath() + "/VirodeDuzo/KVR/Skin");
        fs::copy_file(KVR_KEXPAND_DLL, kvrtest::FlashPath() + "/VirodeDuzo/KVR/kexpand.dll",
                      fs::copy_options::overwrite_existing);
        fs::remove(kvrtest::FlashPath() + "/VirodeDuzo/SysData.dat");
        comm_.assign(COMM_MAP_SIZE, 0);
        zip_.assign(ZIP_MAP_SIZE, 0);
        img_.assign(IMG_MAP_SIZE, 0);
        g_pCommMap = comm_.data();
        ZipMapFileAddr = zip_.data();
        ImgMapFileAddr = reinterpret_cast<std::uintptr_t>(img_.data());
        ResetLauncherState();
        ArmDispatcher();
        ClearZipSlots();
        std::memset(&g_AppComInfo, 0, sizeof(g_AppComInfo));
        g_AppComInfo.SysFlags = SYSF_DEFAULT;
        g_AppComInfo.DisplayLevel = DISPLAY_LEVEL_DEFAULT;
        std::memset(ProgramTable, 0, sizeof(ProgramTable));
        g_hDrawMutex = CreateMutexW(nullptr, FALSE, nullptr);
        g_hSynEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // The fake owns the programs' events and waits on its own copies of them: a test may take a
        // program out of the table while the fake runs.
        for (int i = 0; i < 4; ++i) {
            const BYTE index = kFakeOrder[i];
            events_[i] = CreateEventW(nullptr, FALSE, FALSE, nullptr);
            ProgramTable[index].hIrcomEvent = events_[i];
            ProgramTable[index].LoadedIndex = index;
            ProgramTable[index].bResumed = TRUE;
        }
        fake_ = std::thread([this] { FakePrograms(); });
    }
    void TearDown() override {
        SetEvent(stop_);
        fake_.join();
        for (ProgramSlot& s : ProgramTable)  // events the launcher made in the test
            if (s.hIrcomEvent != nullptr &&
                std::find(std::begin(events_), std::end(events_), s.hIrcomEvent) == std::end(events_))
                CloseHandle(s.hIrcomEvent);
        for (HANDLE& e : events_) {
            CloseHandle(e);
            e = nullptr;
        }
        std::memset(ProgramTable, 0, sizeof(ProgramTable));
        CloseHandle(stop_);
        CloseHandle(g_hDrawMutex);
        CloseHandle(g_hSynEvent);
        g_hDrawMutex = g_hSynEvent = nullptr;
        g_pCommMap = nullptr;
        ZipMapFileAddr = nullptr;
        ImgMapFileAddr = 0;
    }

    // The status record: Length, Mode, then byte patches {offset, value}.
    void Record(BYTE length, BYTE mode, std::initializer_list<std::pair<int, BYTE>> patches = {}) {
        std::memset(comm_.data(), 0, MCU_RECORD_MAX);
        comm_[0] = length;
        comm_[1] = mode;
        for (const auto& [offset, value] : patches) comm_[offset] = value;
    }
    // A program saved its settings with the display library and told the launcher so.
    void SaveConfigAndTellTheLauncher(AppComInfo& record) {
        ASSERT_TRUE(DD_SaveSystemConfig(&record));
        const DWORD cmd = SYSCMD_CONFIG_SAVED;
        std::memcpy(comm_.data() + COMM_SYS_COMMAND, &cmd, 4);
        HandleSysCommand();
    }
    void Status(BYTE mode, std::initializer_list<std::pair<int, BYTE>> patches = {}) {
        Record(0x7F, mode, patches);
        HandleStatusRecord();
    }
    CommMapLayout* Map() { return reinterpret_cast<CommMapLayout*>(comm_.data()); }
    DWORD SlotCode() const {
        DWORD v;
        std::memcpy(&v, comm_.data() + COMM_MESSAGE_SLOT + 4, 4);
        return v;
    }
    DWORD DeviceCode() const {
        DWORD v;
        std::memcpy(&v, comm_.data() + COMM_DEVICE_SLOT + 4, 4);
        return v;
    }
    void ClearSlots() {
        std::memset(comm_.data() + COMM_MESSAGE_SLOT, 0, APP_COM_INFO_SIZE);
        std::memset(comm_.data() + COMM_DEVICE_SLOT, 0, APP_COM_INFO_SIZE);
        std::memset(comm_.data() + COMM_SKIN_SWITCH, 0, SKIN_SWITCH_NOTE_SIZE);
    }
    std::vector<std::string> Heard() {
        std::lock_guard<std::mutex> l(lock_);
        return heard_;
    }
    bool HeardLine(const std::string& s) {
        for (const std::string& h : Heard())
            if (h == s) return true;
        return false;
    }
    // A program the fake does not answer for (it has "hung").
    void Silence(BYTE index) { silent_ = index; }

    std::vector<BYTE> comm_, zip_, img_;

private:
    void Note(const std::string& s) {
        std::lock_guard<std::mutex> l(lock_);
        heard_.push_back(s);
    }
    static std::string Hex(DWORD v) {
        char b[16];
        std::snprintf(b, sizeof b, "%08X", v);
        return b;
    }
    void FakePrograms() {
        HANDLE objects[5] = {stop_};
        for (int i = 0; i < 4; ++i) objects[i + 1] = events_[i];
        for (;;) {
            const DWORD r = WaitForMultipleObjects(5, objects, FALSE, INFINITE);
            if (r == WAIT_OBJECT_0 || r >= WAIT_OBJECT_0 + 5) return;
            const BYTE index = kFakeOrder[r - WAIT_OBJECT_0 - 1];
            if (index == silent_) continue;
            DWORD code = 0;
            if ((index == APP_BLUETOOTH || index == APP_VISTREL) && TakeSlotMessage(&Map()->Device, &code)) {
                Note("dev " + std::to_string(index) + " " + Hex(code));
                const DWORD base = code & AV_CMD_MASK;
                if (index == APP_VISTREL && (base == AV_CMD_OSD_CLOSE || base == AV_CMD_SUBMODE)) SetEvent(g_hSynEvent);
                continue;
            }
            if (TakeSlotMessage(&Map()->Message, &code)) {
                Note("msg " + std::to_string(index) + " " + Hex(code));
                if (code == APP_RELEASE(index)) SetEvent(g_hSynEvent);
            }
        }
    }

    static constexpr BYTE kFakeOrder[4] = {APP_SETTING, APP_TUNER, APP_BLUETOOTH, APP_VISTREL};

    std::thread fake_;
    HANDLE stop_ = nullptr;
    HANDLE events_[4] = {};
    std::mutex lock_;
    std::vector<std::string> heard_;
    std::atomic<BYTE> silent_{0};
};

}  // namespace ltest
