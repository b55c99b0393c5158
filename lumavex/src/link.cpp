// The launcher link: requests and saved settings records handed to the launcher through
// "CommMapFile", and the saved record kept where the launcher's process can fetch it.
#include <atomic>
#include <cstring>
#include <mutex>

#include "framework/unit_contract.h"
#include "internal.h"
#include "platform/win_kernel.h"

namespace lvx {
namespace {

constexpr std::size_t kRequestOffset = COMM_LAUNCHER_REQUEST;
constexpr std::size_t kSysCommandOffset = COMM_SYS_COMMAND;
constexpr DWORD kSysCmdRequest = 0xA5A50001;
constexpr DWORD kSysCmdConfigSaved = 0xA5A50100;

// The saved record lives in a small named mapping of its own, so that the launcher finds the last
// record saved by any program whatever the programs later write into "CommMapFile".
struct SavedConfig {
    DWORD valid;
    BYTE record[LUMAVEX_CONFIG_SIZE];
};
constexpr DWORD kSavedConfigSize = sizeof(SavedConfig);

SavedConfig* Saved() { return reinterpret_cast<SavedConfig*>(MapNamedOnce(u"LumavexSavedConfig", kSavedConfigSize)); }

HANDLE SavedLock() {
    static HANDLE h = CreateMutexW(nullptr, FALSE, u"LumavexSavedConfigLock");
    return h;
}

void WriteSysCommand(std::byte* map, DWORD value) {
    std::atomic_ref<DWORD>(*reinterpret_cast<DWORD*>(map + kSysCommandOffset)).store(value, std::memory_order_release);
}

}  // namespace

std::byte* CommMap() { return MapNamedOnce(COMM_MAP_NAME, COMM_MAP_SIZE); }

}  // namespace lvx

BOOL DD_AppSendToKSR(const void* request) {
    if (!request) return FALSE;
    std::byte* map = lvx::CommMap();
    if (!map) return FALSE;
    std::memcpy(map + lvx::kRequestOffset, request, LUMAVEX_REQUEST_SIZE);
    lvx::WriteSysCommand(map, lvx::kSysCmdRequest);
    return TRUE;
}

BOOL DD_SaveSystemConfig(const void* appComInfo) {
    if (!appComInfo) return FALSE;
    lvx::SavedConfig* saved = lvx::Saved();
    std::byte* map = lvx::CommMap();
    if (!saved || !map) return FALSE;
    HANDLE lock = lvx::SavedLock();
    const DWORD w = lock ? WaitForSingleObject(lock, INFINITE) : WAIT_FAILED;
    std::memcpy(saved->record, appComInfo, LUMAVEX_CONFIG_SIZE);
    saved->valid = 1;
    if (w == WAIT_OBJECT_0 || w == WAIT_ABANDONED) ReleaseMutex(lock);
    lvx::WriteSysCommand(map, lvx::kSysCmdConfigSaved);
    return TRUE;
}

BOOL DD_GetSystemConfig(void* appComInfo) {
    if (!appComInfo) return FALSE;
    lvx::SavedConfig* saved = lvx::Saved();
    if (!saved) return FALSE;
    HANDLE lock = lvx::SavedLock();
    const DWORD w = lock ? WaitForSingleObject(lock, INFINITE) : WAIT_FAILED;
    const bool have = saved->valid == 1;
    if (have) std::memcpy(appComInfo, saved->record, LUMAVEX_CONFIG_SIZE);
    if (w == WAIT_OBJECT_0 || w == WAIT_ABANDONED) ReleaseMutex(lock);
    return have ? TRUE : FALSE;
}
