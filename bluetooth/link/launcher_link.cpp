// AppCommThread: the launcher's device commands, its release and show notices, and the status
// records of the Bluetooth Modes with their clock, source, call and media keys.
#include <cstring>

#include "bt_link.h"
#include "framework/app_frame.h"
#include "bt_page.h"
#include "lumavex/lumavex.h"

namespace {

constexpr UINT MEDIA_LATCH_MS = 1200;
constexpr UINT CALL_END_REPORT_MS = 300;
constexpr UINT CALL_CLEANUP_MS = 2000;
constexpr BYTE MEDIA_KEY_NEXT = 1;
constexpr BYTE MEDIA_KEY_PREVIOUS = 2;
constexpr BYTE MEDIA_KEY_PLAY_PAUSE = 3;
constexpr BYTE KEY_END_CALL = 0x01;
constexpr BYTE KEY_ACCEPT_CALL = 0x02;

// The record bytes the main page's record keeps under their own numbers.
constexpr BYTE kMainPageBytes[] = {0x16, 0x19, 0x1B, 0x1E, 0x20, 0x23, 0x40, 0x41, 0x42, 0x43};

// The slot is shared with the player: a command of the player's (0xFFAxx4nn) stays for the player,
// and this wake goes on with the message slot and the record.
bool HoldsBtDeviceCommand(AppComInfo* slot) {
    const DWORD state = std::atomic_ref<DWORD>(slot->AppDataState).load(std::memory_order_acquire);
    const DWORD code = std::atomic_ref<DWORD>(slot->AppHandleId).load(std::memory_order_acquire);
    return (state & APPCOM_PENDING) != 0 && (code & 0xFFF0FF00u) == 0xFFA00300u;
}

void OnDeviceCommand(const AppComInfo* slot, DWORD code) {
    AppComInfo copy;
    CopySlot(slot, &copy);
    switch (code) {
        case BT_CMD_RESET:
            if (!(copy.SysFlags & SYSF_BT_CLEAR)) return;
            SendModuleCommand("deFFFFFFFFFFFF\r\n");
            DeleteFileW(FAVOURITES_PATH);
            return;
        case BT_CMD_OPTIONS: {
            m_AppComInfo = copy;
            const BYTE a = (copy.SysFlags & SYSF_BT_OPTION_A) ? 1 : 0;
            const BYTE b = (copy.SysFlags & SYSF_BT_OPTION_B) ? 1 : 0;
            if (a == OptionA && b == OptionB) return;
            OptionA = a;
            OptionB = b;
            SendAutoFlags();
            return;
        }
        case BT_CMD_OPTION24: {
            SendVersionRequest();
            const BYTE record[7] = {0x08, 0x19, 0, 0, 0, 0, static_cast<BYTE>((copy.SysFlags & SYSF_BIT24) ? 1 : 0)};
            SendMcuBytes(record, sizeof(record));
            return;
        }
        case BT_CMD_SOURCE_LEFT:
            BtStatus[BTS_ACTIVE_SOURCE] = 255;
            if (!(MusicLink.LinkState & LINK_CONNECTED)) return;
            SendModuleCommand("ms\r\n");
            MusicPausedByUs = 0;
            MusicLink.PlayState = 0;
            return;
        default: return;
    }
}

void ReleaseDisplay() {
    WaitForSingleObject(g_hDrawMutex, INFINITE);
    DD_ReleaseAllObjects();
    SetEvent(g_hSynEvent);
    ReleaseMutex(g_hDrawMutex);
    DD_ReleaseAllTexture();
}

void TakeShowNotice(const AppComInfo* slot, const BYTE* record) {
    if (DD_GetInitState() == 0) DD_Init(g_hAppWnd);
    CopySlot(slot, &m_AppComInfo);
    if (m_AppComInfo.LanguageId != LoadedLanguage) {
        // Painters read the entries while they paint, under the drawing mutex.
        WaitForSingleObject(g_hDrawMutex, INFINITE);
        LoadLanguageTexts(m_AppComInfo.LanguageId, &g_BtTexts);
        LoadedLanguage = m_AppComInfo.LanguageId;
        ReleaseMutex(g_hDrawMutex);
    }
    UiMode = UI_MODE_NONE;
    PageDrawn = 0;
    if (record[MCUREC_MODE] == MCU_MODE_BT) BtStatus[BTS_PAGE_SELECT] = record[BTS_PAGE_SELECT];
    if (!(m_AppComInfo.SysFlags & SYSF_BT_UPGRADE)) QueryModuleState();
}

void MediaKey(BYTE key) {
    if (!(MusicLink.LinkState & LINK_CONNECTED) || MediaKeyLatch != 0) return;
    switch (key) {
        case MEDIA_KEY_PREVIOUS: SendModuleCommand("mb\r\n"); break;
        case MEDIA_KEY_NEXT: SendModuleCommand("mf\r\n"); break;
        case MEDIA_KEY_PLAY_PAUSE:
            if (MusicLink.PlayState != 0 && MusicPausedByUs != 1) {
                SendModuleCommand("mu\r\n");
                MusicPausedByUs = 1;
            } else {
                SendModuleCommand("mp\r\n");
                MusicPausedByUs = 0;
            }
            break;
        default: return;
    }
    MediaKeyLatch = 1;
    BtStartTimer(BT_TIMER_MEDIA_LATCH, MEDIA_LATCH_MS);
}

void CallKeys(BYTE keys) {
    const bool connected = (PhoneLink.LinkState & LINK_CONNECTED) != 0;
    if ((keys & KEY_END_CALL) && PhoneLink.CallState != CALL_NONE && connected) {
        SendMcuWord(MCU_GRP_BT, BT_WORD_CALL_ENDED);
        SendModuleCommand("fh\r\n");
        BtMode = 0;
        PhoneLink.CallState = CALL_ENDED;
        // The call is over: no more "call active" reports to the MCU.
        StopCallClockAndReport();
        if (CallEndTimers == 0) {
            BtStartTimer(BT_TIMER_CALL_END_REPORT, CALL_END_REPORT_MS);
            CallEndTimers = 1;
            BtStartTimer(BT_TIMER_CALL_CLEANUP, CALL_CLEANUP_MS);
        }
    }
    if ((keys & KEY_ACCEPT_CALL) && PhoneLink.CallState == CALL_RINGING && connected) {
        SendModuleCommand("fa\r\n");
        PhoneLink.CallState = CALL_ACTIVE;
        SendMcuWord(MCU_GRP_BT, BT_WORD_CALL_SETUP);
    }
}

// The page the record chooses, or 0 for a Mode that is not the program's.
int PageOfRecord(const BYTE* r) {
    switch (r[MCUREC_MODE]) {
        case MCU_MODE_BT:
            for (DWORD i = 2; i <= 0x14; ++i) BtStatus[i] = r[i];
            for (BYTE i : kMainPageBytes) BtStatus[i] = r[i];
            ClockKnown = 1;
            MediaKey(BtStatus[BTS_MEDIA_KEY]);
            CallKeys(BtStatus[BTS_KEY_FLAGS]);
            return BtStatus[BTS_PAGE_SELECT] == PAGE_SELECT_UPGRADE ? UI_MODE_UPGRADE : UI_MODE_MAIN;
        case MCU_MODE_BT_51: return UI_MODE_MAIN;
        case MCU_MODE_BT_53:
            BtStatus[7] = r[2];
            BtStatus[8] = r[3];
            BtStatus[9] = r[4];
            BtStatus[0x16] = r[0xF0];
            BtStatus[0x1B] = r[8];
            ClockKnown = 1;
            return UI_MODE_MAIN;
        default: return 0;
    }
}

}  // namespace

bool HandleBtWake(BYTE* commMap) {
    if (commMap == nullptr) return false;
    auto* device = reinterpret_cast<AppComInfo*>(commMap + COMM_DEVICE_SLOT);
    auto* message = reinterpret_cast<AppComInfo*>(commMap + COMM_MESSAGE_SLOT);
    DWORD code = 0;
    if (HoldsBtDeviceCommand(device) && TakeSlotMessage(device, &code)) {
        // The message slot may hold another program's message now: it waits for the next wake,
        // which the launcher gives this program while it waits for a release.
        BtStateGuard lock(g_BtLock);
        OnDeviceCommand(device, code);
        return false;
    }
    const DWORD searchBit = std::atomic_ref<DWORD>(device->SysFlags).load(std::memory_order_acquire) & SYSF_BT_SEARCH;
    BYTE record[MCU_RECORD_MAX] = {};
    const bool taken = TakeSlotMessage(message, &code);
    if (taken && code == APP_RELEASE_BLUETOOTH) {
        ReleaseDisplay();
        return false;
    }
    CopyMcuStatusRecord(commMap, record);
    BtStateGuard lock(g_BtLock);
    m_AppComInfo.SysFlags = (m_AppComInfo.SysFlags & ~SYSF_BT_SEARCH) | searchBit;
    if (taken && IsSwitchNoticeFor(code, APP_BLUETOOTH)) TakeShowNotice(message, record);
    CurrentMode = record[MCUREC_MODE];
    const int page = PageOfRecord(record);
    if (page == 0) return true;
    SetUiMode(page, 0);
    RedrawRequest = 1;
    return true;
}

DWORD AppCommThread(LPVOID) {
    for (;;) {
        if (WaitForSingleObject(g_hIrcomEvent, INFINITE) == WAIT_FAILED) return 0;
        HandleBtWake(g_pCommMap);
        WakeFrameLoop();  // the record it took may ask for a paint
    }
}
