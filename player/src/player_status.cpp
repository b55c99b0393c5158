// The player's message thread: the launcher's device commands, release and show notices, and the
// status record of each wake-up, turned into the UI mode the UI thread paints; and that paint step.
#include <cstring>

#include "lumavex/lumavex.h"
#include "player_state.h"

// Control starts in AppCommThread: a status event goes to HandleIrcomWakeUp, which carries out a
// waiting device command, or else takes the record, any release or show notice, the video input
// step and then Dispatch. Dispatch chooses the UI mode through SetUiMode, which also raises
// RedrawRequest. UiMain, on the UI thread, spends that request by calling the painter of the
// current mode. The threads share atomics for plain values and RecordLock for the record copies.
// The drawing mutex comes before RecordLock wherever both are held.
std::atomic<DWORD> UiMode{UI_NONE};
std::atomic<DWORD> PrevUiMode{UI_NONE};
std::atomic<BOOL> RedrawRequest{FALSE};
std::atomic<DWORD> CurMode{0xFF};
std::atomic<DWORD> LastAvMode{0};
FrozenFlag UiFrozen;
std::atomic<bool> OverlayShown{false};
std::atomic<bool> InfoPending{false};
std::atomic<bool> VideoScreenShown{false};
std::atomic<bool> OsdOpen{false};
std::atomic<BYTE> StatusCode{0};
// 0xFF stands for no language loaded yet, so the first show notice with another LanguageId loads
// the texts.
std::atomic<DWORD> LanguageIndex{0xFF};
std::atomic<BYTE> VolumeByte{0};

BYTE LastStatusRecord[MCU_RECORD_MAX];
AppComInfo m_AppComInfo;
BYTE MediaStatusRecord[MEDIA_STATUS_SIZE];
BYTE AvInputStatus[0x1C];

namespace {

constexpr DWORD SUBMODE_PAUSE_MS = 200;
constexpr DWORD VIDEO_STATE_PAUSE_MS = 100;
constexpr DWORD NO_SIGNAL_REPAINT_CHECKS = 10;
// In record byte 0x16 this value leaves an open overlay alone; any other value sends UI_CONTROL or
// UI_STATUS_BAR back to UI_INFO.
constexpr BYTE STATUS_NONE = 0xFF;

// Copy offset and the record byte it comes from; two-byte values take two rows.
struct MediaRow {
    BYTE Copy;
    BYTE Record;
};
// Rows must stay in rising order of Copy, because CopyMediaRows stops at the first row past its
// limit. Copy offset 0x25 has no row and keeps whatever it held. The last row, 0x45, fills the
// last byte of MediaStatusRecord.
constexpr MediaRow kMediaRows[] = {
    {0x00, 0x02}, {0x01, 0x03}, {0x02, 0x04}, {0x03, 0x05}, {0x04, 0x06}, {0x05, 0x07}, {0x06, 0x08}, {0x07, 0x09},
    {0x08, 0x0A}, {0x09, 0x0B}, {0x0A, 0x0C}, {0x0B, 0x0D}, {0x0C, 0x0E}, {0x0D, 0x0F}, {0x0E, 0x10}, {0x0F, 0x11},
    {0x10, 0x12}, {0x11, 0x13}, {0x12, 0x14}, {0x13, 0x15}, {0x14, 0x16}, {0x15, 0x19}, {0x16, 0x1B}, {0x17, 0x1C},
    {0x18, 0x1E}, {0x19, 0x20}, {0x1A, 0x23}, {0x1B, 0x40}, {0x1C, 0x41}, {0x1D, 0x42}, {0x1E, 0x43}, {0x1F, 0x44},
    {0x20, 0x45}, {0x21, 0x46}, {0x22, 0x47}, {0x23, 0x48}, {0x24, 0x49}, {0x26, 0x4A}, {0x27, 0x4B}, {0x28, 0x4C},
    {0x29, 0x4D}, {0x2A, 0x4E}, {0x2B, 0x4F}, {0x2C, 0x50}, {0x2D, 0x51}, {0x2E, 0x52}, {0x2F, 0x53}, {0x30, 0x54},
    {0x31, 0x55}, {0x32, 0x56}, {0x33, 0x57}, {0x34, 0x58}, {0x35, 0x59}, {0x36, 0x5A}, {0x37, 0x5B}, {0x38, 0x5C},
    {0x39, 0x5D}, {0x3A, 0x5E}, {0x3B, 0x5F}, {0x3C, 0x60}, {0x3D, 0x61}, {0x3E, 0x62}, {0x3F, 0x63}, {0x40, 0x65},
    {0x41, 0x66}, {0x42, 0x67}, {0x43, 0x68}, {0x44, 0x69}, {0x45, 0x6A},
};

// A code whose second byte names the player.
bool ForPlayer(DWORD code) { return ((code >> 8) & 0xFF) == APP_VISTREL; }

// Compares and remembers in one step, so a second call with the same record returns false. It must
// run once per record.
bool Changed(const BYTE* record, DWORD bytes) {
    const bool changed = std::memcmp(record, LastStatusRecord, bytes) != 0;
    std::memcpy(LastStatusRecord, record, bytes);
    return changed;
}

// Runs on the message thread, so its pauses hold up the next wake-up. Handled commands are
// answered by setting g_hSynEvent, except the video state request, which is answered through
// SendVideoState.
void CarryOutDeviceCommand(DWORD code) {
    switch (code & AV_CMD_MASK) {
        case AV_CMD_OSD_CLOSE& AV_CMD_MASK:
            // The switch sees the masked code, so other codes of the same group land here too and
            // are turned away.
            if (code != AV_CMD_OSD_CLOSE) return;
            SetPreviewMode(2);
            // Frozen before the event is set, so whoever waits for the event finds new paints
            // already held off.
            UiFrozen = true;
            SetEvent(g_hSynEvent);
            return;
        case AV_CMD_SUBMODE:
            CamSetWbCoord(code & 0xFF);
            Sleep(SUBMODE_PAUSE_MS);
            SetEvent(g_hSynEvent);
            return;
        case AV_CMD_VIDEO_STATE_BASE: {
            ReportedVideoState = 0;
            DWORD state = 0;
            BYTE word[2] = {};
            CamGetAsic(word);
            // A picture counts as present when the no-video bit is clear in two reads 100 ms
            // apart; one set bit answers 0.
            if (!(word[0] & ASIC_NO_VIDEO)) {
                Sleep(VIDEO_STATE_PAUSE_MS);
                CamGetAsic(word);
                if (!(word[0] & ASIC_NO_VIDEO)) {
                    state = 1;
                    ReportedVideoState = 1;
                }
            }
            SendVideoState(state);
            return;
        }
        case AV_CMD_PREVIEW_STOP:
            CamPreviewStop(code & 0xFF);
            SetEvent(g_hSynEvent);
            return;
        default: return;
    }
}

void ReleaseDisplay() {
    // Waiting for the drawing mutex lets a running paint finish before its objects are released.
    // The event is set once they are gone.
    WaitForSingleObject(g_hDrawMutex, INFINITE);
    KillTimer(g_hAppWnd, TIMER_LONG_PRESS);
    DD_ReleaseAllObjects();
    SetEvent(g_hSynEvent);
    ReleaseMutex(g_hDrawMutex);
}

void TakeShowNotice(const BYTE* commMap, BYTE mode) {
    if (DD_GetInitState() == 0) DD_Init(g_hAppWnd);
    {
        std::lock_guard<std::mutex> g(RecordLock());
        std::memcpy(&m_AppComInfo, commMap + COMM_MESSAGE_SLOT, sizeof m_AppComInfo);
    }
    // The texts are loaded again when the language differs from the one last loaded, not at each
    // notice.
    if (m_AppComInfo.LanguageId != LanguageIndex) {
        LanguageIndex = m_AppComInfo.LanguageId;
        // Painters read the entries while they paint, under the drawing mutex.
        WaitForSingleObject(g_hDrawMutex, INFINITE);
        LoadPlayerLanguageTexts(m_AppComInfo.LanguageId);
        ReleaseMutex(g_hDrawMutex);
    }
    if (mode == MCU_MODE_AV_MEDIA || mode == MCU_MODE_AV_VOLUME) {
        SelectVideoInput(0);
    } else {
        // Cleared by hand because SelectVideoInput changes nothing when channel 1 is already
        // selected. The same holds for the two signal values below.
        if (mode == MCU_MODE_AV_INPUT) PreviewOn = false;
        SignalState = 0;
        SignalChecks = 0;
        SelectVideoInput(1);
    }
    if (DD_GetRegisterLastMode() == MCU_MODE_PLAYER_HOLD) PreviewOn = false;
    OverlayShown = false;
    OsdOpen = false;
    // Stored directly rather than through SetUiMode. The next unforced SetUiMode to a real screen
    // then counts as a change.
    UiMode = UI_NONE;
    PrevUiMode = UI_NONE;
    DragActive = false;
    VideoScreenShown = false;
    CameraAdjusted = false;
    // Must follow SelectVideoInput, which may store 0xFF here. With 0, a later stop is not skipped
    // as already done.
    PreviewMode = 0;
    // Neither 0 nor 1, so DispatchInputScreen shows the info screen at the next record whether or
    // not there is a picture.
    ShownPreviewState = 0xFF;
    RedrawRequest = true;
}

// Modes 0xE3 and 0xE6: the info screen again when the picture comes or goes, and once more at the
// tenth check without a signal.
void DispatchInputScreen() {
    // While this is set, PageTouchDown opens no overlay.
    InfoPending = true;
    const DWORD p = PreviewOn ? 1 : 0;
    if (p != ShownPreviewState || SignalChecks == NO_SIGNAL_REPAINT_CHECKS) {
        ShownPreviewState = p;
        SetUiMode(UI_INFO, true);
    }
    if (UiMode == UI_VOLUME) SetUiMode(UI_INFO, false);
}

// Runs after UpdateVideoInput and works from that step's results: p says the picture is running, v
// that its screen has been shown. While p is set and v is not, the picture's screen is forced
// again at each record.
void Dispatch(BYTE mode, const BYTE* record, bool changed) {
    const bool p = PreviewOn;
    const bool v = VideoScreenShown;
    switch (mode) {
        case MCU_MODE_AV_MEDIA:
            CopyMediaRows(record, MediaStatusRecord, 0x45);
            StatusCode = record[0x16];
            // Either of these two flag bits puts the full notice before all other screens of this
            // Mode.
            if (MediaStatusRecord[MS_MEDIA_FLAGS] & 0x30) {
                SetUiMode(UI_NOTICE_FULL, false);
            } else if (!v) {
                if (p) {
                    InfoPending = true;
                    SetUiMode(UI_INFO, true);
                }
            } else if (UiMode == UI_VOLUME || UiMode == UI_NOTICE_FULL) {
                SetUiMode(UI_INFO, false);
            } else if (StatusCode != STATUS_NONE && UiMode == UI_CONTROL) {
                SetUiMode(UI_INFO, false);
            } else {
                RedrawRequest = changed;
            }
            break;
        case MCU_MODE_E1: {
            // The old source is read first, and the copy stops at 0x1A, one short of
            // MS_MEDIA_SOURCE, so the comparison below still sees the old value. A new source
            // starts the signal count afresh.
            const BYTE source = AvInputStatus[MS_MEDIA_SOURCE];
            CopyMediaRows(record, AvInputStatus, 0x1A);
            if (record[0x40] != source) {
                {
                    std::lock_guard<std::mutex> g(RecordLock());
                    AvInputStatus[MS_MEDIA_SOURCE] = record[0x40];
                }
                SignalChecks = 0;
            }
            StatusCode = record[0x16];
            if (!p) {
                SetUiMode(UI_STATUS_BAR_NO_VIDEO, true);
                break;
            }
            if (!v) {
                InfoPending = true;
                SetUiMode(UI_INFO, true);
            } else if (UiMode == UI_VOLUME) {
                SetUiMode(UI_INFO, false);
            } else if (StatusCode != STATUS_NONE && UiMode == UI_STATUS_BAR) {
                SetUiMode(UI_INFO, false);
            } else {
                RedrawRequest = changed;
            }
            // p is true here, since the branch without a picture has left. So 1 is sent once, and
            // again only after a device command has set the reported state back to 0.
            if ((p ? 1u : 0u) != ReportedVideoState) {
                ReportedVideoState = p ? 1 : 0;
                SendVideoState(p ? 1 : 0);
            }
            break;
        }
        case MCU_MODE_AV_INPUT: DispatchInputScreen(); break;
        case MCU_MODE_AV_VOLUME:
            VolumeByte = record[0x02];
            // Bit 7 repaints at each record. Bit 6 alone, as in 0x45, repaints when the record
            // changed or the volume screen was not up yet. With neither bit the screen stays as it
            // is.
            if (VolumeByte & 0x80)
                SetUiMode(UI_VOLUME, true);
            else if (VolumeByte & 0x40)
                SetUiMode(UI_VOLUME, changed);
            break;
        case MCU_MODE_AV_IPOD:
            CopyMediaRows(record, MediaStatusRecord, 0x3F);
            StatusCode = record[0x16];
            if (!p) {
                SetUiMode(UI_IPOD_NO_VIDEO, changed);
            } else if (!v) {
                InfoPending = true;
                SetUiMode(UI_NOTICE, true);
            } else if (!OverlayShown) {
                // With the overlay hidden the notice is the base screen. With it shown, the mode
                // is left alone so that a record does not close it.
                SetUiMode(UI_NOTICE, changed);
            } else {
                RedrawRequest = changed;
            }
            break;
        case MCU_MODE_E6:
            StatusCode = record[0x16];
            DispatchInputScreen();
            break;
        case MCU_MODE_AV_TOUCH:
            CopyMediaRows(record, MediaStatusRecord, 0x1B);
            // In this Mode the volume is in byte 0x09, not in 0x02 as in the volume Mode's record.
            VolumeByte = record[0x09];
            InfoPending = true;
            if (v)
                SetUiMode((record[0x1E] & 0x40) ? UI_SIDE_BAR : UI_PASS_THROUGH, false);
            else if (p)
                SetUiMode(UI_PASS_THROUGH, true);
            break;
        default: break;
    }
}

}  // namespace

// Built at the first call, which the language makes thread-safe. The mutex is not recursive: code
// that holds it, such as the touch hooks and painters, must not call CopyMediaRows.
std::mutex& RecordLock() {
    static std::mutex lock;
    return lock;
}

// Takes RecordLock itself, so call it without the lock. `out` must hold at least last + 1 bytes:
// AvInputStatus, with 0x1C bytes, allows up to 0x1B. An hour byte of 0x97 is stored as 0x17, which
// is 23.
void CopyMediaRows(const BYTE* record, BYTE* out, DWORD last) {
    std::lock_guard<std::mutex> g(RecordLock());
    for (const MediaRow& row : kMediaRows) {
        if (row.Copy > last) break;
        out[row.Copy] = record[row.Record];
    }
    // The clock hour keeps only its hour bits.
    if (last >= 0x05) out[0x05] = static_cast<BYTE>(record[0x07] & 0x1F);
}

// Three single bytes hold hours, minutes and seconds: 1, 2, 3 gives 3600 + 120 + 3 = 3723. It
// takes no lock, so the caller holds RecordLock.
DWORD TotalTimeSeconds() {
    return MediaStatusRecord[MS_TOTAL_TIME] * 3600u + MediaStatusRecord[MS_TOTAL_TIME + 1] * 60u +
           MediaStatusRecord[MS_TOTAL_TIME + 2];
}

void SendVideoState(DWORD state) {
    NKDbgPrintfW(u"[Vistrel] ----requst video state == %d\r\n", static_cast<int>(state));
    LauncherRequest request{};
    request.RequestCode = REQ_VIDEO_STATE;
    request.Value1 = static_cast<BYTE>(state);
    DD_AppSendToKSR(&request);
    SetEvent(g_hSysSaveEvent);
}

// Without force, asking for the current mode does nothing and even leaves a freeze in place.
// Otherwise the switch ends any drag, unfreezes the UI and restarts the touch count. A forced
// repaint of the same mode makes PrevUiMode equal to UiMode.
void SetUiMode(DWORD mode, bool force) {
    if (mode == UiMode && !force) return;
    PrevUiMode = UiMode.load();
    UiMode = mode;
    RedrawRequest = true;
    DragActive = false;
    UiFrozen = false;
    TouchCount = 0;
}

bool HandleIrcomWakeUp(BYTE* commMap) {
    if (commMap == nullptr) return false;
    auto* device = reinterpret_cast<DeviceComInfo*>(commMap + COMM_DEVICE_SLOT);
    // The slot also carries the Bluetooth program's commands: only the player's own are taken.
    if ((device->AppDataState & APPCOM_PENDING) && ForPlayer(device->AppHandleId)) {
        // Cleared before the work, whose pauses last up to 200 ms, so a command that arrives
        // meanwhile keeps its pending bit.
        device->AppDataState &= ~APPCOM_PENDING;
        CarryOutDeviceCommand(device->AppHandleId);
        return false;
    }
    // One copy of the record, so that a record the MCU side writes meanwhile is never read half.
    BYTE record[MCU_RECORD_MAX] = {};
    const DWORD bytes = CopyMcuStatusRecord(commMap, record);
    const bool changed = Changed(record, bytes);
    const BYTE mode = record[MCUREC_MODE];

    auto* slot = reinterpret_cast<MessageSlot*>(commMap + COMM_MESSAGE_SLOT);
    if (slot->AppDataState & APPCOM_PENDING) {
        const DWORD code = slot->AppHandleId;
        // Another program's message stays for that program.
        if (code == APP_RELEASE_VISTREL) {
            slot->AppDataState &= ~APPCOM_PENDING;
            ReleaseDisplay();
            return false;
        }
        if (ForPlayer(code)) {
            slot->AppDataState &= ~APPCOM_PENDING;
            // Goes on below after the notice, so the same record fills the state that was just
            // reset.
            TakeShowNotice(commMap, mode);
        }
    }
    {
        std::lock_guard<std::mutex> g(RecordLock());
        std::memcpy(&m_AppComInfo, commMap + COMM_MESSAGE_SLOT, sizeof m_AppComInfo);
    }
    FollowMediaCodePage(m_AppComInfo.LanguageId, record[0x1F]);
    const DWORD previous = LastAvMode;
    // The volume Mode is left out, so E0, E4, E0 does not count as entering E0 again and the
    // running picture is not stopped.
    if (mode != MCU_MODE_AV_VOLUME) LastAvMode = mode;
    // Must come before Dispatch, which reads the PreviewOn, VideoScreenShown and SignalChecks that
    // this step sets.
    UpdateVideoInput(mode, previous, record);
    Dispatch(mode, record, changed);
    CurMode = mode;
    // The UI thread sleeps while no paint is asked for: a new screen (the camera's above all) is
    // painted at once.
    if (RedrawRequest) WakeFrameLoop();
    return true;
}

// Takes the overlay away and returns to its base screen: UI_INFO for the control page and status
// bar, UI_NOTICE for the iPod page.
void HandleNavigationWakeUp() {
    KillTimer(g_hAppWnd, TIMER_OVERLAY_HIDE);
    OverlayShown = false;
    const DWORD ui = UiMode;
    if (ui == UI_CONTROL || ui == UI_STATUS_BAR) SetUiMode(UI_INFO, false);
    if (ui == UI_IPOD) SetUiMode(UI_NOTICE, false);
}

DWORD AppCommThread(LPVOID) {
    for (;;) {
        HANDLE events[3] = {g_hIrcomEvent, g_hNavSdcardInsertEvent, g_hNaviVoiceStartEvent};
        // When several events are set, the wait reports the lowest index, so a status record goes
        // first.
        const DWORD r = WaitForMultipleObjects(3, events, FALSE, INFINITE);
        if (r == WAIT_OBJECT_0) {
            HandleIrcomWakeUp(g_pCommMap);
        } else if (r == WAIT_OBJECT_0 + 1 || r == WAIT_OBJECT_0 + 2) {
            HandleNavigationWakeUp();
            if (RedrawRequest) WakeFrameLoop();  // the screen it went back to, frozen or idle as the loop was
        } else if (r == WAIT_FAILED) {
            Sleep(10);  // a broken handle would make the wait return at once
        }
    }
}

void UiMain() {
    if (!RedrawRequest) return;
    WaitForSingleObject(g_hDrawMutex, INFINITE);
    // A request raised for a record whose Mode the launcher has not registered yet waits for it,
    // rather than being spent on the Mode before.
    if (!UiFrozen && DD_GetRegisterAppId() == (0x400u | CurMode) && DD_GetInitState() != 0) {
        // Cleared before UiMode is read, while SetUiMode stores the mode before raising the
        // request. A switch in between is therefore either painted now or still requested.
        RedrawRequest = false;
        PlayerPainter painter = PainterOf(UiMode);
        std::lock_guard<std::mutex> g(RecordLock());
        if (painter != nullptr) {
            HDC dc = GetDC(g_hAppWnd);
            painter(dc);
            ReleaseDC(g_hAppWnd, dc);
        }
    }
    ReleaseMutex(g_hDrawMutex);
}
