// The message thread: the launcher's release and show notices, and what each status record
// leaves in the kept bytes and record copies, the screen it switches to and the upgrade replies.
#include <cstring>

#include "lumavex/lumavex.h"
#include "tuner_state.h"

// 255 is no Mode of the table, so it stands for no record taken yet.
std::atomic<BYTE> CurrentMode{255};
std::atomic<DWORD> UiMode;
std::atomic<DWORD> PrevUiMode;
std::atomic<BOOL> RedrawRequest;
std::atomic<DWORD> AnimationRunning;
DWORD AnimationTick;
std::atomic<DWORD> PaintedScreen;
std::atomic<DWORD> ScreenBuilt;
std::atomic<DWORD> ScreenSaved;
std::atomic<DWORD> BrowserPlayFlag;
// Starts at 255 so that the first show notice with any other language loads the texts.
std::atomic<DWORD> LoadedLanguage{255};
std::atomic<BYTE> TuneHoldState;

// Indexed by the record's own byte number, so KeptStatus[0x40] is record byte 0x40. Each byte is
// atomic on its own; a group of them is not updated as one.
std::atomic<BYTE> KeptStatus[KEPT_STATUS_SIZE];
std::atomic<BYTE> MediaSourceStatus[MEDIA_STATUS_SIZE];
std::atomic<BYTE> MediaStateCode;
// Guards what can't be read in one atomic step: the station name, the info page texts and
// m_AppComInfo.
std::mutex g_StoreLock;
char StationName[STATION_NAME_BYTES];
InfoPageTexts InfoPageData;
UpgradeRequestData UpgradeRequest;
std::atomic<DWORD> UpgradeTotal;
AppComInfo m_AppComInfo;
// This and the skin colour are copies of m_AppComInfo fields, kept atomic so that readers need not
// take g_StoreLock.
std::atomic<DWORD> g_dwSysFlags;
std::atomic<DWORD> g_dwSkinColour;

// The Mode table of the Tuner. 0x21 asks for no paint of its own: the switch raises it.
const TunerModeRow g_TunerModes[] = {
    {0x12, UI_MODE_MEDIA_STATUS, true, SERVE_NONE},  {0x1A, UI_MODE_STYLE, true, SERVE_NONE},
    {0x5A, UI_MODE_STYLE, true, SERVE_NONE},         {0x20, UI_MODE_RADIO, true, SERVE_NONE},
    {0x21, UI_MODE_WAVE, false, SERVE_NONE},         {0x30, UI_MODE_PLAYBACK, true, SERVE_NONE},
    {0x31, UI_MODE_BROWSER, true, SERVE_NONE},       {0xA0, UI_MODE_UPGRADE, true, SERVE_MCU_AFTER},
    {0xA1, UI_MODE_UPGRADE, true, SERVE_MCU_BEFORE}, {0xA2, UI_MODE_UPGRADE, true, SERVE_NONE},
    {0xA4, UI_MODE_UPGRADE, true, SERVE_BT_AFTER},   {0xA5, UI_MODE_UPGRADE, true, SERVE_BT_AFTER},
    {0xA6, UI_MODE_UPGRADE, true, SERVE_NONE},       {0xFB, UI_MODE_INFO, true, SERVE_NONE},
    {0xFD, UI_MODE_UPGRADE_MENU, true, SERVE_NONE},
};
const DWORD g_TunerModeCount = sizeof(g_TunerModes) / sizeof(g_TunerModes[0]);

const TunerModeRow* FindTunerMode(BYTE mode) {
    for (DWORD i = 0; i < g_TunerModeCount; ++i)
        if (g_TunerModes[i].Mode == mode) return &g_TunerModes[i];
    return nullptr;
}

// Packs the kept media bytes without gaps: 0x40 to 0x4D become 0 to 13, 0x50 to 0x54 become 14 to
// 18, and 0x64 becomes 19. Any other byte gives -1, which must not be used as an index.
int MediaStatusIndex(DWORD byte) {
    if (byte >= 0x40 && byte <= 0x4D) return static_cast<int>(byte - 0x40);
    if (byte >= 0x50 && byte <= 0x54) return static_cast<int>(byte - 0x50 + 14);
    if (byte == 0x64) return 19;
    return -1;
}

namespace {

// Which Modes keep which record bytes (the code-page byte 0x1F is kept from every record apart).
struct KeptRange {
    BYTE First;
    BYTE Last;
    // Slots left out of the table are zero, so a list shorter than eight needs no written end
    // mark.
    BYTE Modes[8];  // 0 ends
};
constexpr KeptRange kKeptRanges[] = {
    {0x02, 0x0D, {0x12, 0x1A, 0x5A, 0x20, 0x30, 0x31}},
    {0x0E, 0x14, {0x12, 0x1A, 0x5A, 0x30}},
    {0x15, 0x15, {0x20}},
    {0x16, 0x16, {0x12, 0x1A, 0x5A, 0x20, 0x21, 0x30, 0x31}},
    {0x19, 0x19, {0x12, 0x1A, 0x5A, 0x31}},
    {0x1A, 0x1A, {0x12, 0x1A, 0x5A, 0x30, 0x31}},
    {0x1B, 0x1B, {0x12, 0x1A, 0x5A, 0x20, 0x21, 0x30, 0x31}},
    {0x1C, 0x1C, {0x1A, 0x5A, 0x20, 0x30}},
    {0x1D, 0x1D, {0x20}},
    {0x1E, 0x1E, {0x12, 0x1A, 0x5A, 0x20, 0x30, 0x31}},
    {0x20, 0x22, {0x12, 0x1A, 0x5A, 0x20, 0x30, 0x31}},
    {0x23, 0x23, {0x12, 0x1A, 0x5A, 0x20, 0x21, 0x30, 0x31}},
    {0x24, 0x24, {0x12}},
    {0x40, 0x73, {0x20}},  // the radio payload; 0x48..0x4F, the station name, also as a text
};
constexpr BYTE RECORD_STATION_NAME = 0x48;

bool KeepsRange(const KeptRange& r, BYTE mode) {
    for (BYTE m : r.Modes) {
        if (m == 0) return false;
        if (m == mode) return true;
    }
    return false;
}

// Bytes not listed for this Mode keep what an earlier record left. Byte 0x40, for example, still
// holds the last radio record's value on the other screens.
void KeepBytes(const BYTE* r, BYTE mode) {
    for (const auto& range : kKeptRanges) {
        if (!KeepsRange(range, mode)) continue;
        for (DWORD b = range.First; b <= range.Last; ++b) KeptStatus[b] = r[b];
    }
}

// A text of `size` bytes from the record, always terminated.
void CopyText(const BYTE* r, DWORD first, char* out, DWORD size) {
    // The buffer must hold size + 1 bytes, as the terminator goes after the copied text.
    std::memcpy(out, r + first, size);
    out[size] = 0;
}

void KeepMediaStatus(const BYTE* r, BYTE mode) {
    for (DWORD b = 0x40; b <= 0x4D; ++b) MediaSourceStatus[MediaStatusIndex(b)] = r[b];
    // Bytes 0x53 and 0x64 are taken only from 0x31 records, so a 0x30 record leaves their last
    // values in place.
    for (DWORD b = 0x50; b <= 0x54; ++b)
        if (mode == 0x31 || b != 0x53) MediaSourceStatus[MediaStatusIndex(b)] = r[b];
    if (mode == 0x31) MediaSourceStatus[MediaStatusIndex(0x64)] = r[0x64];
}

void KeepRecord(const BYTE* r, BYTE mode) {
    KeepBytes(r, mode);
    switch (mode) {
        // In this Mode byte 0x40 goes to a variable of its own and does not overwrite the radio
        // state kept under the same number.
        case 0x12: MediaStateCode = r[0x40]; break;
        case 0x20: {
            std::lock_guard<std::mutex> lock(g_StoreLock);
            CopyText(r, RECORD_STATION_NAME, StationName, STATION_NAME_BYTES - 1);
            break;
        }
        case 0x30:
        case 0x31: KeepMediaStatus(r, mode); break;
        case 0xA1: UpgradeRequest.McuBlock = static_cast<WORD>(r[2] << 8 | r[3]); break;
        case 0xA5:
            // High byte first: 0x00, 0x01, 0x02, 0x03 gives 66051. The casts keep a top byte of
            // 0x80 or more from being shifted into the sign of an int.
            UpgradeRequest.ModuleOffset =
                static_cast<DWORD>(r[2]) << 24 | static_cast<DWORD>(r[3]) << 16 | static_cast<DWORD>(r[4]) << 8 | r[5];
            UpgradeRequest.ModuleLength = r[6];
            break;
        case 0xA6: UpgradeRequest.ModuleResult = r[2]; break;
        case 0xFB: {
            std::lock_guard<std::mutex> lock(g_StoreLock);
            // The fields follow one another without gaps: four texts of 30 bytes from 0x04, then
            // twice a label of 10 and a table of 50, ending at byte 0xF3.
            const DWORD texts[4] = {0x04, 0x22, 0x40, 0x5E};
            for (DWORD i = 0; i < 4; ++i) CopyText(r, texts[i], InfoPageData.Texts[i], 30);
            CopyText(r, 0x7C, InfoPageData.Labels[0], 10);
            CopyText(r, 0xB8, InfoPageData.Labels[1], 10);
            CopyText(r, 0x86, InfoPageData.Tables[0], 50);
            CopyText(r, 0xC2, InfoPageData.Tables[1], 50);
            break;
        }
        default: break;
    }
}

// The texts are refilled under the drawing mutex, so that no paint shows a half-copied entry.
void ReloadTexts(DWORD language) {
    WaitForSingleObject(g_hDrawMutex, INFINITE);
    LoadLanguageTexts(language, g_LangTexts);
    LoadedLanguage = language;
    ReleaseMutex(g_hDrawMutex);
}

void ReleaseDisplay() {
    WaitForSingleObject(g_hDrawMutex, INFINITE);
    NKDbgPrintfW(u"[Tuner] ++++Release DD_OBJECT\r\n");
    DD_ReleaseAllObjects();
    // Signalled only after the objects are gone, while the drawing mutex still keeps any paint
    // out.
    SetEvent(g_hSynEvent);
    ReleaseMutex(g_hDrawMutex);
    // Released textures are remade by the next paint, which takes the same mutex.
    WaitForSingleObject(g_hDrawMutex, INFINITE);
    DD_ReleaseAllTexture();
    ReleaseMutex(g_hDrawMutex);
    PaintedScreen = 0;
}

// Puts the screen state back to its start. HandleWakeUp goes on to the status record in the same
// wake-up, and that record sets the screen again.
void TakeShowNotice(const AppComInfo* slot) {
    if (DD_GetInitState() == 0) DD_Init(g_hAppWnd);
    DWORD language;
    {
        std::lock_guard<std::mutex> lock(g_StoreLock);
        CopySlot(slot, &m_AppComInfo);
        g_dwSysFlags = m_AppComInfo.SysFlags;
        g_dwSkinColour = m_AppComInfo.SkinColour;
        // Copied out so that the texts are loaded after g_StoreLock is released and the store is
        // not blocked while waiting for the drawing mutex.
        language = m_AppComInfo.LanguageId;
    }
    UiMode = UI_MODE_NONE;
    if (language != LoadedLanguage.load()) ReloadTexts(language);
    std::atomic_ref<DWORD>(AnimationTick).store(0);
    ScreenSaved = 0;
    ScreenBuilt = 0;
    BrowserPlayFlag = 0;
    PaintedScreen = 0;
    WaitForSingleObject(g_hDrawMutex, INFINITE);
    DD_ReleaseAllTexture();
    ReleaseMutex(g_hDrawMutex);
}

// Both MCU values send the same data; whether it goes before or after the screen switch is decided
// by the caller.
void CallServer(UpgradeServe serve) {
    if (serve == SERVE_MCU_AFTER || serve == SERVE_MCU_BEFORE) SendMcuUpgradeData();
    if (serve == SERVE_BT_AFTER) SendBtUpgradeData();
}

}  // namespace

void HandleStatusRecord(const BYTE* record) {
    const BYTE mode = record[MCUREC_MODE];
    CurrentMode = mode;
    // A changed code-page byte reloads the texts even if the language is the same. The new byte is
    // stored first, so the next record with the same value does not reload them again.
    if (record[0x1F] != KeptStatus[0x1F].load()) {
        KeptStatus[0x1F] = record[0x1F];
        DWORD language;
        {
            std::lock_guard<std::mutex> lock(g_StoreLock);
            language = m_AppComInfo.LanguageId;
        }
        ReloadTexts(language);
    }
    // Any other Mode ends playback opened from the browser. For 0x31 the flag survives and turns
    // the browser row into the playback screen below.
    if (mode != 0x31) BrowserPlayFlag = 0;
    const TunerModeRow* row = FindTunerMode(mode);
    // An unknown Mode has by now updated CurrentMode and the code page, but keeps no bytes and
    // leaves the screen as it is.
    if (row == nullptr) return;
    // The bytes are kept before the screen switches, so that the new screen finds this record's
    // values and not the previous ones.
    KeepRecord(record, mode);
    DWORD ui = row->UiMode;
    if (mode == 0x31 && BrowserPlayFlag.load() != 0) ui = UI_MODE_PLAYBACK;
    if (row->Serve == SERVE_MCU_BEFORE) CallServer(row->Serve);
    SetUiMode(ui, 0);
    if (row->Serve != SERVE_MCU_BEFORE) CallServer(row->Serve);
    if (mode == 0x20) {
        // The user's frequency stays up for two radio records after the tune word.
        const BYTE hold = TuneHoldState.load();
        // 2 becomes 3 on the first record and 3 becomes 0 on the second; 0 and 1 are left alone.
        if (hold == 2 || hold == 3) TuneHoldState = hold + 1 >= 4 ? 0 : hold + 1;
    }
    if (row->Redraw) RedrawRequest = 1;
}

// Returns true only when a status record was handled; a null map or a release notice gives false.
bool HandleWakeUp(BYTE* commMap) {
    if (commMap == nullptr) return false;
    auto* slot = reinterpret_cast<AppComInfo*>(commMap + COMM_MESSAGE_SLOT);
    DWORD code = 0;
    if (TakeSlotMessage(slot, &code)) {
        if (code == APP_RELEASE_TUNER) {
            ReleaseDisplay();
            // Leaving here keeps the record from switching to a screen just after the display was
            // released.
            return false;
        }
        if (IsSwitchNoticeFor(code, APP_TUNER)) TakeShowNotice(slot);
    }
    const DWORD flags = std::atomic_ref<DWORD>(slot->SysFlags).load();
    {
        std::lock_guard<std::mutex> lock(g_StoreLock);
        // Only the phone link bit follows the shared slot on each wake-up. The other flags stay as
        // the last show notice set them.
        m_AppComInfo.SysFlags = (m_AppComInfo.SysFlags & ~SYSF_BT_PHONE_LINK) | (flags & SYSF_BT_PHONE_LINK);
        g_dwSysFlags = m_AppComInfo.SysFlags;
    }
    // One copy of the record, so that a record the MCU side writes meanwhile is never read half.
    BYTE record[MCU_RECORD_MAX] = {};
    CopyMcuStatusRecord(commMap, record);
    HandleStatusRecord(record);
    return true;
}

DWORD AppCommThread(LPVOID) {
    for (;;) {
        // A failed wait ends the thread instead of letting it spin.
        if (WaitForSingleObject(g_hIrcomEvent, INFINITE) != WAIT_OBJECT_0) return 0;
        HandleWakeUp(g_pCommMap);
        WakeFrameLoop();  // the record it took may ask for a paint
    }
}
