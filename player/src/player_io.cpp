// The player's two devices: command records to the MCU ("IRC1:", one write each, whose result is
// not examined) and the control codes of the video input ("CIS1:"). Tests put their own journal in
// place of the platform's calls.
#include "player_state.h"
#include "receive/mirelo.h"

namespace {

void PlatformWriteMcu(const BYTE* bytes, DWORD length) {
    DWORD written = 0;
    WriteFile(g_hIrcom, bytes, length, &written, nullptr);
}

BOOL PlatformCamControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize) {
    DWORD returned = 0;
    return DeviceIoControl(g_hCamDevice, code, const_cast<void*>(in), inSize, out, outSize, &returned, nullptr);
}

int PlatformIpodControlStatus() { return GetIPODControlStatus(); }
int PlatformPlayItemName(char* folder, char* file) { return GetPlayItemName(folder, file); }
void PlatformIpodTitle(char* title) { GetIPODTitle(title); }

}  // namespace

const PlayerIo g_PlatformPlayerIo = {PlatformWriteMcu, PlatformCamControl, PlatformIpodControlStatus,
                                     PlatformPlayItemName, PlatformIpodTitle};
PlayerIo g_PlayerIo = g_PlatformPlayerIo;

void SendMcuRecord(const BYTE* bytes, DWORD length) { g_PlayerIo.WriteMcu(bytes, length); }
