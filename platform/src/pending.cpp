// Weak placeholders for the parts of the layer that other files define; each is replaced by the
// real definition as that file joins the library.
#include "local_handles.h"
#include "platform/unit.h"

#define KVR_WEAK __attribute__((weak))

namespace plat {
KVR_WEAK bool CloseKernelHandle(HANDLE) { return false; }
KVR_WEAK HANDLE OpenDevice(std::u16string_view, DWORD, DWORD) {
    SetLastError(ERROR_DEV_NOT_EXIST);
    return INVALID_HANDLE_VALUE;
}
KVR_WEAK bool IsDeviceName(std::u16string_view) { return false; }
KVR_WEAK std::string CardDir() { return {}; }
KVR_WEAK bool SetCardDir(const std::string&) { return false; }
KVR_WEAK std::optional<std::string> HostPath(std::u16string_view) { return std::nullopt; }
KVR_WEAK std::optional<std::string> HostPath(std::string_view) { return std::nullopt; }
KVR_WEAK bool AttachSharedAddress(const void*) { return false; }
KVR_WEAK void SetAvailableMemory(std::uint32_t) {}
KVR_WEAK std::vector<std::string> AddedFontFiles() { return {}; }
}  // namespace plat
