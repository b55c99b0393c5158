// What the dispatcher does when a program has saved its settings or sent a request, and when the
// memory card has been removed.
#include <cstring>

#include "framework/sys_data.h"
#include "kestrun.h"
#include "lumavex/lumavex.h"

namespace {

// Carries out what another program has left in the communication mapping, and what a removed
// memory card calls for. HandleSysCommand reads the command word and either takes over a saved
// settings record through TakeSavedConfig or hands a copied request to CarryOutRequest, which acts
// on its group and item. Both change the shared g_AppComInfo and so run under g_RecordLock, as
// does HandleCardRemoved. Skin choices above SKIN_CHOICE_MAX become 0 before they are stored, and
// RepostRecord puts the record back into the message slot.
DWORD Clamp(DWORD v) { return v > SKIN_CHOICE_MAX ? 0 : v; }

void SetFlag(DWORD flag, bool on) {
    if (on)
        g_AppComInfo.SysFlags |= flag;
    else
        g_AppComInfo.SysFlags &= ~flag;
}

void TakeSavedConfig() {
    AppComInfo q;
    std::memset(&q, 0, sizeof(q));
    if (DD_GetSystemConfig(&q) == 0) return;
    if (q.DynamicBg != g_AppComInfo.DynamicBg) {
        g_AppComInfo.DynamicBg = Clamp(q.DynamicBg);
        // The draw mutex is held over both steps, because the file in slot 5 and the picture
        // unpacked from it must change together for whoever draws under that mutex.
        WaitForSingleObject(g_hDrawMutex, INFINITE);
        LoadZipSkin(SkinPath(5, g_AppComInfo.DynamicBg), 5);
        DeCompressZipFile(5);
        ReleaseMutex(g_hDrawMutex);
    }
    bool colourChanged = false;
    if (q.SkinColour != g_AppComInfo.SkinColour) {
        g_AppComInfo.SkinColour = Clamp(q.SkinColour);
        colourChanged = true;
    }
    if (q.BgIndex != g_AppComInfo.BgIndex) {
        g_AppComInfo.BgIndex = Clamp(q.BgIndex);
        LoadBgImage(g_AppComInfo.BgIndex);
    }
    if (q.LanguageId != g_AppComInfo.LanguageId) g_AppComInfo.LanguageId = q.LanguageId;
    if (q.SysFlags & SYSF_NAVI_ENABLED) {
        // Up to its terminator, and never more than the field holds.
        DWORD n = 0;
        while (n < 64 && q.NaviPath[n] != 0) ++n;
        std::memcpy(g_AppComInfo.NaviPath, q.NaviPath, n * sizeof(WCHAR));
        // A path of 10 units copies 20 bytes and gets its zero at index 10; one that fills all 64
        // gets none, since index 64 lies outside the field.
        if (n < 64) g_AppComInfo.NaviPath[n] = 0;
    }
    // The flag word is replaced, not merged, so a flag clear in q ends up clear here. With
    // SYSF_NAVI_ENABLED clear, the earlier NaviPath stays in the record.
    g_AppComInfo.SysFlags = q.SysFlags;
    SaveSysData(&g_AppComInfo);
    if (colourChanged) {
        WaitForSingleObject(g_hDrawMutex, INFINITE);
        // All slots are read again, as each file starts where the sizes of the earlier slots end
        // and a new colour can change those sizes. SkinColour must already be stored, because the
        // paths are built from it.
        LoadAllZipSkins();
        // The sender is bits 8 to 15, so 0x0302 gives 3. Slots 1 to 4 unpack into the same image
        // area, so just the sender's skin goes there; slot 5 has an area of its own.
        const BYTE sender = static_cast<BYTE>((q.AppHandleId >> 8) & 0xFF);
        if (sender == APP_TUNER) {
            DeCompressZipFile(2);
            DeCompressZipFile(5);
        } else {
            DeCompressZipFile(sender);
        }
        ReleaseMutex(g_hDrawMutex);
    }
}

void CarryOutRequest(const LauncherRequest& r) {
    const BYTE group = RequestGroup(r.RequestCode);
    const BYTE item = RequestItem(r.RequestCode);
    const bool on = r.Value1 == 1;
    switch (group) {
        case 1:
            switch (item) {
                case 1: g_AppComInfo.SysFlags |= SYSF_BT_SEARCH; break;
                case 2:
                case 3:
                case 6:
                    SetFlag(item == 2 ? SYSF_BT_OPTION_A : item == 3 ? SYSF_BT_OPTION_B : SYSF_BIT24, on);
                    SaveSysData(&g_AppComInfo);
                    PostBluetoothCommand(item == 6 ? BT_CMD_OPTION24 : BT_CMD_OPTIONS, 0);
                    break;
                case 4: SetFlag(SYSF_BIT9, on); break;
                case 5:
                    PostBluetoothCommand(BT_CMD_RESET, 5, SYSF_BT_CLEAR);
                    g_AppComInfo.SysFlags = SYSF_FACTORY_RESET;
                    g_AppComInfo.LanguageId = 0;
                    g_AppComInfo.SkinColour = 0;
                    g_AppComInfo.BgIndex = 0;
                    g_AppComInfo.DynamicBg = 0;
                    std::memset(g_AppComInfo.NaviPath, 0, sizeof(g_AppComInfo.NaviPath));
                    SaveSysData(&g_AppComInfo);
                    break;
                case 7: g_AppComInfo.SysFlags |= SYSF_ESC_ON_MODE; break;
                default: break;
            }
            break;
        case 2:
            if (item == 0xFD) {
                g_State.UpgradeLock = 0;
            } else if (item == 0xFB && r.Value1 < 6) {
                LoadBgImage(r.Value1);
                g_AppComInfo.BgIndex = r.Value1;
                SaveSysData(&g_AppComInfo);
            }
            break;
        case 3:
            switch (item) {
                case 1:
                    SetFlag(SYSF_BT_PHONE_LINK, on);
                    SetFlag(SYSF_BT_MUSIC_LINK, r.Data[0] == 1);
                    RepostRecord();
                    break;
                case 2:
                    g_AppComInfo.SysFlags &= ~SYSF_BT_SEARCH;
                    RepostRecord();
                    break;
                case 3:
                    SetFlag(SYSF_BT_UPGRADE, on);
                    SaveSysData(&g_AppComInfo);
                    break;
                case 4:
                    // Value1 is a byte count here, not a switch; 64 or more leaves both the
                    // version and the message slot as they were.
                    if (r.Value1 < 64) {
                        std::memcpy(g_AppComInfo.BtVersion, r.Data, r.Value1);
                        RepostRecord();
                    }
                    break;
                default: break;
            }
            break;
        case 4:
            if (item == 1) g_State.VideoPresent = r.Value1;
            break;
        default: break;
    }
}

}  // namespace

void RepostRecord() {
    if (g_pCommMap == nullptr) return;
    DWORD slotState = 0;
    std::memcpy(&slotState, g_pCommMap + COMM_MESSAGE_SLOT, sizeof(slotState));
    // A slot still marked pending keeps its state word through the copy; otherwise 0 goes out. The
    // launcher's own record goes back to 0 afterwards.
    g_AppComInfo.AppDataState = (slotState & APPCOM_PENDING) ? slotState : 0;
    CopyRecordToSlot(&g_AppComInfo, COMM_MESSAGE_SLOT);
    g_AppComInfo.AppDataState = 0;
}

void HandleSysCommand() {
    if (g_pCommMap == nullptr) return;
    std::lock_guard<std::recursive_mutex> lock(g_RecordLock);
    DWORD command = 0;
    std::memcpy(&command, g_pCommMap + COMM_SYS_COMMAND, sizeof(command));
    if (command == SYSCMD_CONFIG_SAVED) {
        TakeSavedConfig();
    } else if (command == SYSCMD_REQUEST) {
        LauncherRequest r;
        std::memcpy(&r, g_pCommMap + COMM_LAUNCHER_REQUEST, sizeof(r));
        CarryOutRequest(r);
    }
    // Scripts that change a setting and then the Mode wait for this line: the dispatcher takes a
    // waiting status record before a waiting settings command.
    NKDbgPrintfW(u"[Kestrun] SysCommand %x done\r\n", command);
}

void HandleCardRemoved() {
    std::lock_guard<std::recursive_mutex> lock(g_RecordLock);
    g_AppComInfo.NaviPath[0] = 0;
    g_AppComInfo.NaviPath[1] = 0;
    // Saved before the restart below, so that the emptied path is what gets stored.
    SaveSysData(&g_AppComInfo);
    if (g_State.NaviStarted) {
        g_State.NaviStarted = FALSE;
        g_State.NaviStartRequest = FALSE;
        WriteMcuCommand(MCU_CMD_CARD_REMOVED_NAVI, 2);
        KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
    }
}
