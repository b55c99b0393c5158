// The message thread: the launcher's release and show notices, and the decode of each status
// record into SystemStatus, the per-page stores and the page to show.
#include <cstring>

#include "framework/app_frame.h"
#include "framework/mode_table.h"
#include "home_state.h"
#include "lumavex/lumavex.h"

// Turns wake-ups on the shared mapping into program state. The launcher's slot message comes
// first: a release frees the display objects and ends the wake-up, while a show notice copies the
// slot and resets the page state. Unless it was a release, the status record is then copied and
// decoded, its mode byte choosing the status indices to refresh, the payload to store and the page
// to show. Single values reach the UI thread as atomics, payloads under g_StoreLock.
std::atomic<BYTE> SystemStatus[SYSTEM_STATUS_SIZE];
std::mutex g_StoreLock;
char StatusTexts[2][STATUS_TEXT_BYTES];
BYTE SettingsStatus[4];
BYTE ToneSetting[6];
BYTE SoundFieldStatus[6];
std::atomic<BYTE> g_bSoundField66{1};
BYTE SoundLevelStatus[2];
BYTE GroupC5Status[15];
BYTE FactoryStatus[9];
AppComInfo m_AppComInfo;
std::atomic<DWORD> g_dwSysFlags;
std::atomic<BYTE> g_byMode;
// 255 lies outside the language file table, so the first show notice that names another id loads
// its texts.
std::atomic<DWORD> LoadedLanguageId{255};

namespace {

// The record byte each SystemStatus index is taken from (0 for the unused indices 4, 15, 19).
constexpr BYTE kStatusSource[SYSTEM_STATUS_SIZE] = {0x02, 0x03, 0x04, 0x05, 0,    0x07, 0x08, 0x09,
                                                    0x0D, 0x0A, 0x0B, 0x0C, 0x15, 0x19, 0x1B, 0,
                                                    0x1A, 0x1E, 0x20, 0,    0x22, 0x23, 0x27};
// Refreshed by every Mode of the table but the version Mode.
constexpr BYTE kCommonIndices[] = {0, 1, 2, 3, 5, 6, 7, 8, 14, 18, 20, 21};

struct ModeDecode {
    BYTE Mode;
    DWORD UiMode;
    BYTE Indices[6];  // further SystemStatus indices, 0xFF ends
};
constexpr BYTE END = 0xFF;
constexpr ModeDecode kModes[] = {
    {MCU_MODE_HOME, UI_MODE_HOME, {9, 10, 13, 16, 17, END}},
    {MCU_MODE_VERSION, UI_MODE_VERSION, {END}},
    {MCU_MODE_LANGUAGE, UI_MODE_LANGUAGE, {9, 10, 12, 17, 22, END}},
    {MCU_MODE_SETTINGS, UI_MODE_SETTINGS, {9, 10, 12, 16, 17, 22}},
    {MCU_MODE_TONE, UI_MODE_TONE, {11, 17, END}},
    {MCU_MODE_EXE_LIST, UI_MODE_EXE_LIST, {9, 10, 12, 17, END}},
    {MCU_MODE_64, UI_MODE_SOUND_FIELD, {9, 10, 12, 17, END}},
    {MCU_MODE_66, UI_MODE_SOUND_FIELD, {9, 10, 12, 17, END}},
    {MCU_MODE_65, UI_MODE_SUBWOOFER, {9, 10, 12, 17, END}},
    {MCU_MODE_67, UI_MODE_SOUND_OPTION, {9, 10, 12, 17, END}},
    {MCU_MODE_68, UI_MODE_GROUP_C5, {9, 10, 12, 17, END}},
    {MCU_MODE_69, UI_MODE_GROUP_C6, {9, 10, 12, 16, 17, END}},
    {MCU_MODE_FACTORY, UI_MODE_FACTORY, {9, 10, 12, 16, END}},
};

const ModeDecode* FindMode(BYTE mode) {
    for (const auto& m : kModes)
        if (m.Mode == mode) return &m;
    return nullptr;
}

// Moves one byte from its place in the record to its status index: index 5 is filled from record
// byte 0x07, index 8 from 0x0D.
void CopyIndex(const BYTE* record, BYTE index) {
    if (index < SYSTEM_STATUS_SIZE) SystemStatus[index] = record[kStatusSource[index]];
}

// Takes a fixed 20 bytes, so the field needs no terminator in the record. Neighbouring texts
// touch: 0x40 plus 20 is 0x54, where the second version text starts.
void CopyText(const BYTE* record, DWORD first, char* out) {
    std::memcpy(out, record + first, STATUS_TEXT_BYTES - 1);
    out[STATUS_TEXT_BYTES - 1] = 0;
}

// The payload a Mode keeps, under the store lock.
void KeepPayload(BYTE mode, const BYTE* r) {
    std::lock_guard<std::mutex> lock(g_StoreLock);
    // Some stores serve several modes and hold what the latest one wrote. StatusTexts is filled by
    // the version and the settings mode from different offsets, and MCU_MODE_67 replaces only the
    // first SoundLevelStatus byte, leaving the second from the last MCU_MODE_65 record.
    switch (mode) {
        case MCU_MODE_VERSION:
            CopyText(r, 0x40, StatusTexts[0]);
            CopyText(r, 0x54, StatusTexts[1]);
            break;
        case MCU_MODE_SETTINGS:
            SettingsStatus[0] = r[0x40];
            SettingsStatus[1] = r[0x43];
            SettingsStatus[2] = r[0xC2];
            SettingsStatus[3] = r[0xC3];
            CopyText(r, 0x86, StatusTexts[0]);
            CopyText(r, 0x9A, StatusTexts[1]);
            break;
        case MCU_MODE_TONE: std::memcpy(ToneSetting, r + 0x40, sizeof(ToneSetting)); break;
        case MCU_MODE_64:
        case MCU_MODE_66:
            std::memcpy(SoundFieldStatus, r + 0x40, sizeof(SoundFieldStatus));
            // Both modes share one store and one UI mode, so this flag is what still tells them
            // apart.
            g_bSoundField66 = mode == MCU_MODE_66 ? 1 : 0;
            break;
        case MCU_MODE_65:
            SoundLevelStatus[0] = r[0x40];
            SoundLevelStatus[1] = r[0x41];
            break;
        case MCU_MODE_67: SoundLevelStatus[0] = r[0x40]; break;
        case MCU_MODE_68:
            std::memcpy(GroupC5Status, r + 0x40, 13);
            GroupC5Status[13] = r[0x54];
            GroupC5Status[14] = r[0x55];
            break;
        case MCU_MODE_FACTORY:
            std::memcpy(FactoryStatus, r + 0x40, 8);
            FactoryStatus[8] = r[0x4A];
            break;
        default: break;
    }
}

void ReleaseDisplay(DWORD code) {
    // Painters draw under this mutex, so the wait keeps the objects from being released in the
    // middle of a paint.
    WaitForSingleObject(g_hDrawMutex, INFINITE);
    NKDbgPrintfW(u"[Setting] ++++Release DD_OBJECT %x\r\n", code);
    DD_ReleaseAllObjects();
    SetEvent(g_hSynEvent);
    NKDbgPrintfW(u"[Setting] ----Release DD_OBJECT\r\n");
    ReleaseMutex(g_hDrawMutex);
    DD_ReleaseAllTexture();
    // No UI_MODE value is 0, so the next BeginPageFrame sees a new page and makes its paint a
    // first one.
    PaintedUiMode = 0;
    g_bSettingsAltPage = FALSE;
}

void TakeShowNotice(const AppComInfo* slot) {
    if (DD_GetInitState() == 0) DD_Init(g_hAppWnd);
    // Copied out under the store lock so that the slower text loading below runs without holding
    // it.
    DWORD language;
    {
        std::lock_guard<std::mutex> lock(g_StoreLock);
        CopySlot(slot, &m_AppComInfo);
        // Clears the lowest bit in the program's own copy; the slot is not written here.
        m_AppComInfo.AppHandleId &= ~1u;
        g_dwSysFlags = m_AppComInfo.SysFlags;
        language = m_AppComInfo.LanguageId;
        NKDbgPrintfW(u"m_AppComInfo.AppComInfo.AppHandleId = %x\r\n", m_AppComInfo.AppHandleId);
        NKDbgPrintfW(u"m_AppComInfo.AppComInfo.AppDataState = %x\r\n", m_AppComInfo.AppDataState);
    }
    if (language != LoadedLanguageId.load()) {
        // Painters read the entries while they paint, under the drawing mutex.
        WaitForSingleObject(g_hDrawMutex, INFINITE);
        LoadLanguageTexts(language, g_LangTexts);
        LoadedLanguageId = language;
        ReleaseMutex(g_hDrawMutex);
    }
    PaintedUiMode = 0;
    // With UiMode at 0, the record decoded later in the same wake-up gets past SetUiMode's
    // equality test, even if it names the page that was shown before.
    UiMode = 0;
    g_bPageReady = FALSE;
    HomeState = 0;
    g_bSettingsAltPage = FALSE;
}

}  // namespace

void DecodeStatusRecord(const BYTE* record) {
    const BYTE mode = record[MCUREC_MODE];
    NKDbgPrintfW(u"\r\n[Setting] mode=0x%x\r\n", static_cast<unsigned>(mode));
    g_byMode = mode;
    const bool altPage = g_bSettingsAltPage.load();
    // Done before the table lookup, so a record with an unknown mode also ends the alternate page.
    if (mode != MCU_MODE_SETTINGS) g_bSettingsAltPage = FALSE;
    const ModeDecode* m = FindMode(mode);
    // An unknown mode has already changed g_byMode, but the status bytes, the stores, the page and
    // the redraw flag stay as they were.
    if (m == nullptr) return;
    if (mode != MCU_MODE_VERSION)
        for (BYTE i : kCommonIndices) CopyIndex(record, i);
    // A row that uses all six places, as the MCU_MODE_SETTINGS one does, has no END; the array's
    // own bound stops the loop there.
    for (BYTE i : m->Indices) {
        if (i == END) break;
        CopyIndex(record, i);
    }
    // Status and payload are in place before SetUiMode names the page that shows them.
    KeepPayload(mode, record);
    const DWORD ui = (mode == MCU_MODE_SETTINGS && altPage) ? UI_MODE_TEST_SOUND : m->UiMode;
    SetUiMode(ui, 0);
    // Needed besides SetUiMode, which returns early when the page is unchanged; the new values
    // must be painted all the same.
    g_bRedraw = TRUE;
}

bool HandleWakeUp(BYTE* commMap) {
    if (commMap == nullptr) return false;
    auto* slot = reinterpret_cast<AppComInfo*>(commMap + COMM_MESSAGE_SLOT);
    DWORD code = 0;
    if (TakeSlotMessage(slot, &code)) {
        if (code == APP_RELEASE_SETTING) {
            ReleaseDisplay(code);
            return false;
        }
        // A slot message that is neither a release nor a show notice for this program is passed
        // over, and the record is still decoded.
        if (IsSwitchNoticeFor(code, APP_SETTING)) TakeShowNotice(slot);
    }
    // One copy of the record, so that a record the MCU side writes meanwhile is never read half.
    BYTE record[MCU_RECORD_MAX] = {};
    CopyMcuStatusRecord(commMap, record);
    DecodeStatusRecord(record);
    return true;
}

// Ignores HandleWakeUp's result on purpose of the loop: after a release the thread goes back to
// waiting and can take the next show notice. Only a failed wait ends it.
DWORD AppCommThread(LPVOID) {
    for (;;) {
        if (WaitForSingleObject(g_hIrcomEvent, INFINITE) == WAIT_FAILED) return 0;
        HandleWakeUp(g_pCommMap);
        WakeFrameLoop();  // what it copied may ask for a paint
    }
}
