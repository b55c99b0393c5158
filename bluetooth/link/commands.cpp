// Commands to the module, words to the MCU and requests to the launcher; the start-up sequence and
// the query of each show notice.
#include <cstring>

#include "bt_link.h"
#include "framework/app_frame.h"
#include "lumavex/lumavex.h"

namespace {

constexpr const char* ADVERTISED_NAME_COMMAND = "snQVM5830\r\n";
constexpr DWORD SEARCH_TIMEOUT_MS = 150000;

}  // namespace

// The port is read once, so the check and the write use the same handle even if another thread
// changes ModulePort between them. With the port closed the command is dropped, not kept for
// later.
void SendModuleBytes(const void* bytes, DWORD count) {
    const HANDLE port = ModulePort.load();
    if (port == INVALID_HANDLE_VALUE || bytes == nullptr || count == 0) return;
    DWORD written = 0;
    WriteFile(port, bytes, count, &written, nullptr);
}

// The length leaves out the terminating zero, so "so\r\n" goes out as 4 bytes.
void SendModuleCommand(const char* text) {
    if (text == nullptr) return;
    SendModuleBytes(text, static_cast<DWORD>(std::strlen(text)));
}

void SendMcuBytes(const BYTE* bytes, DWORD count) {
    DWORD written = 0;
    WriteFile(g_hIrcom, bytes, count, &written, nullptr);
}

void SendMcuWord(BYTE group, BYTE code) {
    const BYTE word[2] = {group, code};
    SendMcuBytes(word, 2);
}

// The record goes out here, so Value1 and Data have to be filled in before the call.
void SendBtRequest(DWORD code) {
    BtRequest.RequestCode = code;
    DD_AppSendToKSR(&BtRequest);
    SetEvent(g_hSysSaveEvent);
}

void SendLinkStateRequest() { SendBtRequest(REQ_BT_LINK_STATE); }

void SendVersionRequest() {
    // The version and "-A02" in 16 units; a longer version is cut to leave room for the suffix.
    static const WCHAR kSuffix[] = u"-A02";
    constexpr DWORD UNITS = 16;
    constexpr DWORD SUFFIX = 4;
    WCHAR text[UNITS] = {};
    DWORD n = 0;
    while (n < UNITS - SUFFIX && ModuleVersion[n] != 0) {
        text[n] = ModuleVersion[n];
        ++n;
    }
    for (DWORD i = 0; i < SUFFIX; ++i) text[n++] = kSuffix[i];
    // The length is in bytes: a version of 4 units makes 8 with the suffix, so 16. The longest, 12
    // and 4 units, gives 32 and has no terminator. The whole array is copied, so nothing of an
    // earlier request's text stays behind.
    BtRequest.Value1 = static_cast<BYTE>(n * 2);
    std::memcpy(BtRequest.Data, text, sizeof(text));
    SendBtRequest(REQ_BT_VERSION);
}

void SendAutoFlags() {
    // Sent by size, as the array has no terminator. With OptionA on and OptionB off it reads
    // "ss0111" and CR LF.
    const char command[8] = {'s', 's', OptionB ? '1' : '0', '1', OptionA ? '1' : '0', '1', '\r', '\n'};
    SendModuleBytes(command, sizeof(command));
}

void SendModuleInit() {
    SendModuleCommand("so\r\n");
    SendModuleCommand(ADVERTISED_NAME_COMMAND);
    SendModuleCommand("sv1\r\n");
    BtStateGuard lock(g_BtLock);
    // The launcher's record is refreshed before the options are taken from it, and they before
    // SendAutoFlags sends them. Without the mapping the record already held is used.
    if (g_pCommMap != nullptr) std::memcpy(&m_AppComInfo, g_pCommMap + COMM_MESSAGE_SLOT, sizeof(m_AppComInfo));
    OptionA = (m_AppComInfo.SysFlags & SYSF_BT_OPTION_A) ? 1 : 0;
    OptionB = (m_AppComInfo.SysFlags & SYSF_BT_OPTION_B) ? 1 : 0;
    SendAutoFlags();
    SendModuleCommand("qf\r\n");
}

namespace {

// Called with g_BtLock held. The upgrade page leaves tab and focus as they were.
void FocusByPageSelect() {
    switch (BtStatus[BTS_PAGE_SELECT]) {
        case PAGE_SELECT_MUSIC:
            PhoneLink.FocusTab = 2;
            IdleArmed = 0;
            MusicSourceRequested = 1;
            BtTab = 1;
            // Drops the other bits, 0x03 becoming 0x01, because QueryModuleState compares with
            // LINK_CONNECTED for equality.
            if (MusicLink.LinkState & LINK_CONNECTED) MusicLink.LinkState = LINK_CONNECTED;
            return;
        case PAGE_SELECT_UPGRADE: return;
        default:
            PhoneLink.FocusTab = 1;
            BtTab = 0;
            if (PhoneLink.LinkState & LINK_CONNECTED) PhoneLink.LinkState = LINK_CONNECTED;
            MusicSourceRequested = BtStatus[BTS_ACTIVE_SOURCE] == SOURCE_BT_AUDIO ? 1 : 0;
            return;
    }
}

}  // namespace

void QueryModuleState() {
    BtStateGuard lock(g_BtLock);
    BookSearchMode = 0;
    PhoneLink.SearchState = SEARCH_IDLE;
    PhoneLink.ConnectState = 0;
    MusicPausedByUs = 0;
    CallerNameKnown = 0;
    // Has to come before the list query below, which goes by the BtTab chosen here.
    FocusByPageSelect();
    if (m_AppComInfo.SysFlags & SYSF_BT_SEARCH) {
        BtRequest.Value1 = 0;
        SendBtRequest(REQ_BT_SEARCH_STARTED);
        SendModuleCommand("pq\r\n");
        PhoneLink.SearchState = SEARCH_RUNNING;
        BtStartTimer(BT_TIMER_SEARCH, SEARCH_TIMEOUT_MS);
        SearchRunning = 1;
        return;
    }
    SendModuleCommand("qc\r\n");
    if (BtTab == 0) {
        // A connected side with a list in hand is not asked again. Otherwise the fill restarts at
        // 0, so the answers do not land behind old entries.
        if (PhoneLink.LinkState == LINK_CONNECTED && PairedCount != 0) return;
        PairedFill = 0;
        SendModuleCommand("qd1\r\n");
    } else if (BtTab == 1) {
        if (MusicLink.LinkState == LINK_CONNECTED && PairedCount != 0) return;
        PairedFill = 0;
        SendModuleCommand("qd2\r\n");
    }
}
