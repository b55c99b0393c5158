// Binding to the program's window, and which program's screen is up, read from "CommMapFile".
#include <atomic>
#include <cstring>
#include <mutex>

#include "framework/unit_contract.h"
#include "internal.h"
#include "platform/win_kernel.h"

namespace lvx {
namespace {

constexpr std::size_t kModeOffset = COMM_MCU_STATUS + MCUREC_MODE;
constexpr std::size_t kSlotHandleIdOffset = COMM_MESSAGE_SLOT + 4;  // AppHandleId of the message slot
constexpr std::size_t kSwitchNoteOffset = COMM_SKIN_SWITCH;         // new Mode, its group, previous Mode
constexpr DWORD kFirstSwitchCode = 0x100;
constexpr DWORD kLastSwitchCode = 0x6FF;
constexpr DWORD kReleaseMask = 0xFFFF00FF;
constexpr DWORD kReleaseCode = 0xFFA50000;

std::atomic<HWND> g_window{nullptr};
std::atomic<int> g_initState{0};

struct ModeHistory {
    std::mutex lock;
    DWORD lastSwitch = 0;  // the last switch notice this process saw in the slot
    int current = -1;      // the Mode seen at the last look
    int previous = 0;
};
ModeHistory& History() { return Lasting<ModeHistory>(); }

DWORD LoadWord(std::byte* map, std::size_t offset) {
    return std::atomic_ref<DWORD>(*reinterpret_cast<DWORD*>(map + offset)).load(std::memory_order_acquire);
}
BYTE LoadByte(std::byte* map, std::size_t offset) {
    return std::atomic_ref<BYTE>(*reinterpret_cast<BYTE*>(map + offset)).load(std::memory_order_acquire);
}

// Follows the Mode byte, so the previous Mode is known even between two switch notes.
void TrackMode(ModeHistory& h, int mode) {
    if (h.current >= 0 && mode != h.current) h.previous = h.current;
    h.current = mode;
}

}  // namespace
}  // namespace lvx

BOOL DD_Init(HWND window) {
    lvx::g_window.store(window);
    lvx::g_initState.store(1);
    return TRUE;
}

int DD_GetInitState() { return lvx::g_initState.load(); }

DWORD DD_GetRegisterAppId() {
    std::byte* map = lvx::CommMap();
    if (!map) return 0;
    const DWORD code = lvx::LoadWord(map, lvx::kSlotHandleIdOffset);
    const int mode = lvx::LoadByte(map, lvx::kModeOffset);
    lvx::ModeHistory& h = lvx::History();
    std::lock_guard<std::mutex> g(h.lock);
    lvx::TrackMode(h, mode);
    if ((code & lvx::kReleaseMask) == lvx::kReleaseCode) return 0;  // nobody is in front during a release
    // Re-posts may leave a device command in the slot; the last switch notice still holds.
    if (code >= lvx::kFirstSwitchCode && code <= lvx::kLastSwitchCode) h.lastSwitch = code;
    if (h.lastSwitch == 0) return 0;
    return (h.lastSwitch & 0xFF00) | static_cast<DWORD>(mode);
}

DWORD DD_GetRegisterLastMode() {
    std::byte* map = lvx::CommMap();
    if (!map) return 0;
    const int mode = lvx::LoadByte(map, lvx::kModeOffset);
    const int noteNew = lvx::LoadByte(map, lvx::kSwitchNoteOffset);
    const int notePrevious = lvx::LoadByte(map, lvx::kSwitchNoteOffset + 2);
    lvx::ModeHistory& h = lvx::History();
    std::lock_guard<std::mutex> g(h.lock);
    lvx::TrackMode(h, mode);
    // The launcher's note of the last Mode change names the previous Mode exactly; without a note
    // for the current Mode (it writes none for some Modes) the history of this process serves.
    if (noteNew == mode && (noteNew != 0 || notePrevious != 0)) return static_cast<DWORD>(notePrevious);
    return static_cast<DWORD>(h.previous);
}
