// A launcher device command posted to the player, as the launcher posts its own: the command in
// the DeviceComInfo slot of "CommMapFile" with its pending bit, then the player's event.
#include <cstdio>
#include <cstring>

#include "app_board.h"
#include "platform/unit.h"
#include "platform/win.h"

namespace board {
namespace {

constexpr DWORD kCommMapSize = 4096;
constexpr DWORD kDeviceSlot = 0xA00;
constexpr std::uint32_t kMessagePending = 0x03;

}  // namespace

bool Board::PostPlayerCommand(std::uint32_t code, std::string* error) {
    HANDLE map = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kCommMapSize, u"CommMapFile");
    if (map == nullptr) {
        *error = "no \"CommMapFile\"";
        return false;
    }
    auto* view = static_cast<std::uint8_t*>(MapViewOfFile(map, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
    if (view == nullptr) {
        CloseHandle(map);
        *error = "cannot map \"CommMapFile\"";
        return false;
    }
    // The player's event exists once the player runs; a command for no player is a script fault.
    HANDLE event = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Vistrel");
    bool ok = event != nullptr;
    if (ok) {
        std::memcpy(view + kDeviceSlot + 4, &code, 4);
        std::memcpy(view + kDeviceSlot, &kMessagePending, 4);
        SetEvent(event);
        CloseHandle(event);
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", code);
        plat::LogEvent("player-command", std::string("\"code\":\"") + hex + "\"");
    } else {
        *error = "the player's event \"Vistrel\" does not exist (the player is not running)";
    }
    UnmapViewOfFile(view);
    CloseHandle(map);
    return ok;
}

}  // namespace board
