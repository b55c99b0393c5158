// The dispatcher thread: for each new status record the fixed sequence of steps (navigation watch
// and edges, Bluetooth source, flags, memory watchdog, display level and panel, upgrade lock, the
// player's OSD, the skin group, the program in front, Escape after a calibration).
#include <cstring>

#include "kestrun.h"
#include "lumavex/lumavex.h"

namespace {

constexpr DWORD KEYEVENTF_SILENT = 0x0004;

// Returns a reference into the shared map, so assigning to it changes the record itself. The map
// must not be null, which HandleStatusRecord checks before the first step.
BYTE& RecordByte(DWORD offset) { return g_pCommMap[offset]; }

bool InUpgradeRange(BYTE m) { return m >= 0xA0 && m <= 0xAF; }

// When the message cannot be registered its number is 0 and the broadcast is left out, but the
// event is still set.
void BroadcastNaviEdge(LPCWSTR message, HANDLE event) {
    const UINT msg = RegisterWindowMessageW(message);
    if (msg != 0) PostMessageW(HWND_BROADCAST, msg, 0, 0);
    if (event != nullptr) SetEvent(event);
    Sleep(1);
}

void SetFlag(DWORD flag, bool on) {
    if (on)
        g_AppComInfo.SysFlags |= flag;
    else
        g_AppComInfo.SysFlags &= ~flag;
}

// Step 7: the display level, the Mode 0x12 hand-over to the player, the panel's video path.
BYTE DisplayLevelStep(BYTE m, DWORD flags) {
    const bool byte8 = (flags & MODEF_LEVEL_BYTE8) != 0;
    const BYTE panel = byte8 ? RecordByte(7) : RecordByte(MCUREC_LCD_CONTROL);
    const BYTE display = byte8 ? RecordByte(8) : RecordByte(MCUREC_DISPLAY_CONTROL);
    const DWORD level = display & 0x0F;
    // ForceLevelEscape sends the level once even if it equals the stored one; ArmDispatcher sets
    // it so that the first level step reaches the display.
    if (level != g_AppComInfo.DisplayLevel || g_State.ForceLevelEscape) {
        g_State.ForceLevelEscape = 0;
        g_AppComInfo.DisplayLevel = level > 3 ? 3 : level;
        SetDisplayEscape(DISPLAY_ESC_LEVEL, g_AppComInfo.DisplayLevel);
    }
    if (flags & MODEF_SPI_AND_PLAYER) {
        const BYTE payload = RecordByte(MCUREC_MODE_PAYLOAD);
        // The first pass stores whatever payload is there. Once armed, only a changed payload
        // below 4 restarts the receive, so a 0x14 leaves Mode12Payload as it was.
        if (!g_State.SpiReceiveArmed || (payload != g_State.Mode12Payload && payload < 4)) {
            g_State.SpiReceiveArmed = 1;
            StartSpiReceive();
            g_State.Mode12Payload = payload;
        }
        const BYTE source = RecordByte(MCUREC_ACTIVE_SOURCE);
        if ((source == 4 || source == 5) && payload == 0x14) {
            if (g_State.VideoPresent == 0) {
                const BYTE volume = RecordByte(MCUREC_VOLUME);
                // The top two volume bits choose the mode: 0x40 leads to MCU_MODE_E4 with the
                // volume copied to byte 2, 0x3F to MCU_MODE_E1 with a payload of 1 or 2 for source
                // 4 or 5.
                if (volume & 0xC0) {
                    RecordByte(2) = volume;
                    m = MCU_MODE_E4;
                } else {
                    m = MCU_MODE_E1;
                    RecordByte(MCUREC_MODE_PAYLOAD) = source == 4 ? 1 : 2;
                }
                // The new mode goes into the record as well as back to the caller, so the two
                // agree in the later steps.
                RecordByte(MCUREC_MODE) = m;
            } else {
                RequestPlayerVideoState();
            }
        }
    }
    // After this the next record with MODEF_SPI_AND_PLAYER starts the receive again, even if its
    // payload has not changed.
    if ((RecordByte(0x1A) & 0x04) && g_State.Mode12Payload == 3) g_State.SpiReceiveArmed = 0;
    if (!(flags & MODEF_NO_PANEL)) {
        if (panel & 0x08) {
            // The memo makes the call once, when the bit rises; a bit that stays set over many
            // records does nothing more until it has dropped. Bit 0x10 below works the same way
            // with its own memo bit.
            if (!(g_State.LcdEdgeMemo & 0x08)) {
                g_State.LcdEdgeMemo |= 0x08;
                LcdVidOnOff(0);
            }
        } else {
            g_State.LcdEdgeMemo &= ~0x08;
        }
        if (panel & 0x10) {
            if (!(g_State.LcdEdgeMemo & 0x10)) {
                g_State.LcdEdgeMemo |= 0x10;
                LcdVidOnOff(1);
            }
        } else {
            g_State.LcdEdgeMemo &= ~0x10;
        }
    }
    return m;
}

void SkinStep(BYTE m) {
    const BYTE group = FindModeInfo(m).SkinGroup;
    // Held over both the unpacking and the note, so a holder of the same mutex does not run
    // between the two.
    WaitForSingleObject(g_hDrawMutex, INFINITE);
    // Group 0 leaves the current skin in place, and a group already loaded is not unpacked again.
    // A group above 4 is recorded without unpacking.
    if (group != 0 && group != g_State.CurrentSkinGroup) {
        if (group <= 4) {
            DeCompressZipFile(group);
            if (group == SKIN_GROUP_TUNER || group == SKIN_GROUP_BLUETOOTH) DeCompressZipFile(SKIN_GROUP_DYNAMIC);
        }
        g_State.CurrentSkinGroup = group;
    }
    // Sent even when the group stays the same. PreviousMode is still the old mode here, because
    // HandleStatusRecord updates it last.
    PostSkinSwitch(group, m, g_State.PreviousMode);
    ReleaseMutex(g_hDrawMutex);
}

void PlayerSubStateStep(BYTE m, const ModeInfo& info) {
    if (info.PlayerSubState == PLAYER_SUBSTATE_NONE) return;
    const BYTE payload = RecordByte(MCUREC_MODE_PAYLOAD);
    if (info.Flags & MODEF_SUBSTATE_PAYLOAD) {
        // Here a new payload alone is enough to send the sub-mode again; without
        // MODEF_SUBSTATE_PAYLOAD just a change of sub-state counts.
        if (!(g_State.PlayerSubState == info.PlayerSubState && g_State.PlayerLastPayload == payload)) {
            g_State.PlayerSubState = info.PlayerSubState;
            // When the payload decides, 1 gives sub-mode 0 and any other value gives 1.
            SendPlayerSubMode((info.Flags & MODEF_SUBMODE_BY_PAYLOAD) ? (payload == 1 ? 0 : 1) : info.PlayerSubMode);
            if ((info.Flags & MODEF_BACK_TO_PREVIOUS) && g_State.CurrentApp == APP_VISTREL)
                g_State.CurrentApp = g_State.PreviousApp.load();
        }
        g_State.PlayerLastPayload = payload;
        return;
    }
    if (g_State.PlayerSubState != info.PlayerSubState) {
        g_State.PlayerSubState = info.PlayerSubState;
        SendPlayerSubMode(info.PlayerSubMode);
    }
    (void)m;
}

void ProgramStep(BYTE m) {
    const ModeInfo& info = FindModeInfo(m);
    switch (info.Program) {
        case APP_SETTING:
        case APP_TUNER:
        case APP_BLUETOOTH: SwitchToApp(info.Program, m); return;
        case APP_VISTREL:
            // The player gets its sub-mode before the switch to it.
            PlayerSubStateStep(m, info);
            SwitchToApp(APP_VISTREL, m);
            return;
        case APP_DEMO:
            // Unlike the programs above, the Demo is not switched to again on each record, but it
            // is once it has ended.
            if (g_State.CurrentApp != APP_DEMO || ProgramEnded(APP_DEMO)) SwitchToApp(APP_DEMO, m);
            return;
        case APP_CLEARED: g_State.CurrentApp = APP_CLEARED; return;
        case APP_NAVI: NaviStep(); return;
        default: break;
    }
    if (info.Flags & MODEF_FLAGS_FROM_RECORD) {
        const BYTE payload = RecordByte(MCUREC_MODE_PAYLOAD);
        // Each flag follows its bit in both directions: payload 0x02 clears SYSF_BT_CLEAR and sets
        // SYSF_BIT9.
        SetFlag(SYSF_BT_CLEAR, payload & 0x01);
        SetFlag(SYSF_BIT9, payload & 0x02);
        SetFlag(SYSF_BIT24, RecordByte(MCUREC_OPTION_BITS) & 0x20);
        PostBluetoothCommand(BT_CMD_RESET, 5);
    } else if (info.Flags & MODEF_LEVEL_FROM_PAYLOAD) {
        DWORD level = RecordByte(MCUREC_MODE_PAYLOAD);
        // Keeps the level within 1 to 3: 0 becomes 1 and 7 becomes 3.
        if (level > 3) level = 3;
        if (level == 0) level = 1;
        g_AppComInfo.DisplayLevel = level;
        SetDisplayEscape(DISPLAY_ESC_LEVEL, level);
    } else if (info.Flags & MODEF_LEVEL_FROM_BYTE4) {
        // Here 0 is let through, and the level goes to the display without being stored in
        // DisplayLevel.
        const BYTE level = RecordByte(4);
        SetDisplayEscape(DISPLAY_ESC_LEVEL, level > 3 ? 3 : level);
    }
}

}  // namespace

void PostSkinSwitch(BYTE group, BYTE mode, BYTE previousMode) {
    if (g_pCommMap == nullptr) return;
    SkinSwitchNote note;
    std::memset(&note, 0, sizeof(note));
    note.Mode = mode;
    note.SkinGroup = group;
    note.PreviousMode = previousMode;
    std::memcpy(g_pCommMap + COMM_SKIN_SWITCH, &note, sizeof(note));
}

// Despite its name, NaviAutoCommandSent at 1 means that the command is still to be sent:
// HandleStatusRecord requires it to be set and clears it on sending.
void ArmDispatcher() {
    g_State.ForceLevelEscape = 1;
    g_State.NaviAutoCommandSent = 1;
}

void HandleStatusRecord() {
    if (g_pCommMap == nullptr) return;
    // Held for all the steps, since they both read and rewrite the record. The mutex is recursive,
    // so a step may take it again on this thread.
    std::lock_guard<std::recursive_mutex> lock(g_RecordLock);
    BYTE m = RecordByte(MCUREC_MODE);

    NaviExitWatch();

    if (g_State.PreviousMode == MCU_MODE_NAVI && m != MCU_MODE_NAVI)
        BroadcastNaviEdge(NAVI_BG_MESSAGE, g_hNaviBgEvent);
    else if (g_State.PreviousMode != MCU_MODE_NAVI && m == MCU_MODE_NAVI)
        BroadcastNaviEdge(NAVI_FG_MESSAGE, g_hNaviFgEvent);

    const BYTE source = RecordByte(MCUREC_ACTIVE_SOURCE);
    // Leaving source 7 is reported once, because the remembered source is replaced right after.
    if (g_State.LastActiveSource == 7 && source != 7) PostBluetoothCommand(BT_CMD_SOURCE_LEFT, 1);
    g_State.LastActiveSource = source;

    // Must come before the next test: in MCU_MODE_13 without payload bit 0x02 the running flag is
    // gone by then, and the automatic command is not sent.
    if (m == MCU_MODE_LANGUAGE || (m == MCU_MODE_13 && !(RecordByte(MCUREC_MODE_PAYLOAD) & 0x02)))
        g_AppComInfo.SysFlags &= ~SYSF_NAVI_RUNNING;

    if ((g_AppComInfo.SysFlags & SYSF_NAVI_RUNNING) && m == MCU_MODE_13 && g_State.NaviAutoCommandSent &&
        (g_AppComInfo.SysFlags & SYSF_STATUS_5A)) {
        g_State.NaviAutoCommandSent = 0;
        WriteMcuCommand(MCU_CMD_NAVI_AUTO, 2);
    }

    MEMORYSTATUS ms{};
    ms.dwLength = sizeof(ms);
    GlobalMemoryStatus(&ms);
    if (ms.dwAvailPhys <= LOW_MEMORY_LIMIT) KillNaviProcesses();

    const DWORD flags = FindModeInfo(m).Flags;
    if (!(flags & MODEF_NO_LEVEL)) m = DisplayLevelStep(m, flags);

    // While the lock is set, a mode outside 0xA0 to 0xAF is turned into the upgrade menu, in the
    // record too. The one exception is MCU_MODE_BT with payload 4.
    if (g_State.UpgradeLock && !InUpgradeRange(m) && !(m == MCU_MODE_BT && RecordByte(MCUREC_MODE_PAYLOAD) == 4)) {
        m = MCU_MODE_UPGRADE_MENU;
        RecordByte(MCUREC_MODE) = m;
    }

    // Looked up again because the level step or the upgrade lock may have changed the mode since
    // the flags were read.
    const ModeInfo& info = FindModeInfo(m);
    if (info.Flags & MODEF_PLAYER) {
        // Re-arms the closing below, which then runs once on leaving the player and not again for
        // each later record.
        g_State.OsdClosed = 0;
    } else if (!(info.Flags & MODEF_KEEP_OSD) && !g_State.OsdClosed) {
        g_State.OsdClosed = 1;
        WaitForSingleObject(g_hDrawMutex, INFINITE);
        OSD_Close();
        SendPlayerOsdClose();
        ReleaseMutex(g_hDrawMutex);
    }

    if (m != g_State.PreviousMode && !(info.Flags & MODEF_NO_SKIN_NOTE)) SkinStep(m);

    ProgramStep(m);

    if (m != g_State.PreviousMode && (g_AppComInfo.SysFlags & SYSF_ESC_ON_MODE)) {
        // Cleared before the key goes out, so one request gives one Escape press and release.
        g_AppComInfo.SysFlags &= ~SYSF_ESC_ON_MODE;
        keybd_event(VK_ESCAPE, 0, KEYEVENTF_SILENT, 0);
        keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
    }
    // Stays last: the navigation edges, the skin step and the Escape step all compare against the
    // mode of the record before.
    g_State.PreviousMode = m;
}

DWORD LauncherDispatchThread(LPVOID) {
    ArmDispatcher();
    for (;;) {
        // Waits for any one of the three handles. If several are signalled, the lowest index is
        // returned, so a status record goes before a system command or a card removal.
        const DWORD r = WaitForMultipleObjects(3, g_hDispatchWait, FALSE, INFINITE);
        switch (r) {
            case WAIT_OBJECT_0: HandleStatusRecord(); break;
            case WAIT_OBJECT_0 + 1: HandleSysCommand(); break;
            case WAIT_OBJECT_0 + 2: HandleCardRemoved(); break;
            default:
                // A wait that cannot be made at all would otherwise spin this thread.
                if (r == WAIT_FAILED) Sleep(10);
                break;
        }
    }
    return 0;
}
