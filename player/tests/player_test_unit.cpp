/*
 * Replaces the player's device and OSD function tables with functions that write each call as a
 * line of text into a journal, so that tests can compare whole call sequences. SetUp installs the
 * tables after resetting the player's state, and TearDown gives the platform's own back. In
 * between, a test lays records, notices or commands into the mapping, wakes the player or touches
 * it, and takes the journals. Taking a journal also empties it, so each take shows what happened
 * since the last one. The journals are globals of this unit, so tests must run one after another
 * in a process.
 */
#include "player_test_unit.h"

#include <cstdio>
#include <cstring>

#include "osd/osd.h"

namespace playertest {
namespace {

// The journal functions are plain functions without an object to hold state, so what they record
// lives here and SetUp must clear it for each test.
std::vector<std::string> g_cam;
std::vector<std::string> g_mcu;
std::vector<WORD> g_words;
// Counts status reads and may run past the end of g_words; JournalCam limits it when it picks a
// word.
std::size_t g_nextWord = 0;

void JournalWrite(const BYTE* bytes, DWORD length) {
    std::string s;
    // Room for a space, two hex digits and the terminator. The first byte has no space before it,
    // so a record reads "40 1F 00".
    char b[4];
    for (DWORD i = 0; i < length; ++i) {
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", bytes[i]);
        s += b;
    }
    g_mcu.push_back(s);
}

// The call is recorded before it is answered, so one with a missing or too small output buffer is
// still in the journal. The result is TRUE for every code, so no test here sees a failing video
// input.
BOOL JournalCam(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize) {
    g_cam.push_back(CamCallName(code, in, inSize));
    if (code == CAM_IOCTL_GET_ASIC && out != nullptr && outSize >= 2) {
        // With the words 0x40, 0x80 the reads give 0x40, 0x80, 0x80 and so on. The empty list must
        // be tested first, because size() - 1 would wrap around to a huge index.
        const WORD w = g_words.empty() ? ASIC_NO_VIDEO : g_words[std::min(g_nextWord, g_words.size() - 1)];
        ++g_nextWord;
        // The word is stored low byte first, and byte by byte, so the buffer needs no alignment.
        static_cast<BYTE*>(out)[0] = static_cast<BYTE>(w);
        static_cast<BYTE*>(out)[1] = static_cast<BYTE>(w >> 8);
    }
    return TRUE;
}

int NoIpodControl() { return 0; }
int NoItemName(char*, char*) { return 0; }
void NoIpodTitle(char*) {}

// ---- The OSD journal -------------------------------------------------------------------------------
std::vector<std::string> g_osd;

// Each coordinate word packs two values: the high half is the place in the sheet and the low half
// the place on the screen. x 0x000A0064 and y 0x00140032 print as "10,20 100,50".
std::string Words(DWORD xWord, DWORD yWord, int w, int h) {
    char b[64];
    std::snprintf(b, sizeof b, "%u,%u %u,%u %dx%d", HIWORD(xWord), HIWORD(yWord), LOWORD(xWord), LOWORD(yWord), w, h);
    return b;
}
// Each 16-bit unit outside ASCII becomes one '?', and a null pointer gives an empty string.
std::string Narrow(LPCWSTR s) {
    std::string out;
    for (; s != nullptr && *s != 0; ++s) out += *s < 0x80 ? static_cast<char>(*s) : '?';
    return out;
}
BOOL OsdInit(const DWORD* palette, LPCWSTR sheet, int key) {
    char b[96];
    // The theme number comes from the distance between the pointer and the first palette: 512
    // entries on is theme 2. This holds only for a pointer into OsdPalettes. A long sheet name is
    // cut to fit the buffer.
    std::snprintf(b, sizeof b, "init theme %d %s key %d", static_cast<int>((palette - OsdPalettes[0]) / 256),
                  Narrow(sheet).c_str(), key);
    g_osd.push_back(b);
    return TRUE;
}
BOOL OsdShow(DWORD x, DWORD y, int w, int h) {
    g_osd.push_back("sheet " + Words(x, y, w, h));
    return TRUE;
}
BOOL OsdShowX(DWORD x, DWORD y, int w, int h) {
    g_osd.push_back("sheetx " + Words(x, y, w, h));
    return TRUE;
}
BOOL OsdBrush(int x, int y, int w, int h, int index) {
    char b[64];
    std::snprintf(b, sizeof b, "fill %d,%d %dx%d %d", x, y, w, h, index);
    g_osd.push_back(b);
    return TRUE;
}
void OsdClear() { g_osd.push_back("clear"); }
BOOL OsdPresent() {
    g_osd.push_back("show");
    return TRUE;
}
void OsdRelease() { g_osd.push_back("release"); }
// Text takes two calls: this one names the slot with its text and font, and OsdDraw later places
// that slot. The slot number links the two journal lines. The font is read without a check, so it
// must not be null.
BOOL OsdText(LPCWSTR text, const LOGFONTW* font, int height, DWORD colour, int slot) {
    char b[64];
    std::snprintf(b, sizeof b, " h%d w%ld c%06X", height, static_cast<long>(font->lfWidth), colour);
    g_osd.push_back("text " + std::to_string(slot) + " '" + Narrow(text) + "'" + b);
    return TRUE;
}
BOOL OsdDraw(int x, int y, int slot) {
    g_osd.push_back("draw " + std::to_string(slot) + " " + std::to_string(x) + "," + std::to_string(y));
    return TRUE;
}
void OsdClose() { g_osd.push_back("close"); }
void OsdLayer(int layer, int on) { g_osd.push_back("layer " + std::to_string(layer) + (on ? " on" : " off")); }
// The entries are matched to the fields of OsdOps by position. OsdShow and OsdShowX have the same
// signature, as do OsdClear, OsdRelease and OsdClose, so a swap among them would compile and only
// mix up the journal.
const OsdOps kJournalOsd = {OsdInit,    OsdShow, OsdShowX, OsdBrush, OsdClear, OsdPresent,
                            OsdRelease, OsdText, OsdDraw,  OsdClose, OsdLayer};

}  // namespace

std::string CamCallName(DWORD code, const void* in, DWORD inSize) {
    std::string name;
    switch (code) {
        case CAM_IOCTL_PREVIEW_ON: name = "PREVIEW_ON"; break;
        case IOCTL_CAM_STOP: name = "STOP"; break;
        case IOCTL_CAM_STOP_VIDEO: name = "STOP_VIDEO"; break;
        case CAM_IOCTL_GET_ASIC: name = "GET_ASIC"; break;
        case IOCTL_CAM_SETCOLKEY: name = "SETCOLKEY"; break;
        case CAM_IOCTL_SAMSUNG_CAM: name = "SELECT_CAMERA"; break;
        case IOCTL_CAM_SETWBCOORD: name = "SETWBCOORD"; break;
        case CAM_IOCTL_SAMSUNG_PREVIEW_STOP: name = "PREVIEW_STOP"; break;
        // An unknown code still leaves a line, so an unexpected call makes the comparison fail
        // instead of passing unseen.
        default: name = "?"; break;
    }
    // Only a 4-byte input is shown as a value; input of another size leaves the name alone.
    if (in != nullptr && inSize == 4) {
        DWORD v = 0;
        std::memcpy(&v, in, 4);
        char b[16];
        std::snprintf(b, sizeof b, " 0x%X", v);
        name += b;
    }
    return name;
}

// The reset comes first, so whatever it sets is replaced by what follows. OsdIcons must be zeroed
// before SetButtonRects, which fills entries 3 and 9 of it.
void PlayerTest::SetUp() {
    ResetPlayerState();
    g_bPlayerBusy = 0;
    g_cam.clear();
    g_mcu.clear();
    g_words.clear();
    g_nextWord = 0;
    g_PlayerIo = {JournalWrite, JournalCam, NoIpodControl, NoItemName, NoIpodTitle};
    g_OsdOps = kJournalOsd;
    g_osd.clear();
    std::memset(&m_AppComInfo, 0, sizeof m_AppComInfo);
    std::memset(OsdIcons, 0, sizeof OsdIcons);
    SetButtonRects();
}

// The tables are globals, so without this later tests in the same process would still write to the
// journal.
void PlayerTest::TearDown() {
    g_PlayerIo = g_PlatformPlayerIo;
    g_OsdOps = g_LumavexOsdOps;
}

void PlayerTest::SetButtonRects() {
    // Every table a grid: button n of a table at x = 40 (n - 1), y 0, 40 x 40.
    auto grid = [](TouchRectTable* t, DWORD n) {
        for (DWORD i = 0; i < n; ++i) t[i] = {static_cast<LONG>(40 * i), 0, static_cast<LONG>(40 * i + 40), 40};
    };
    grid(ControlRects, 19);
    grid(ControlRects18, 18);
    grid(StatusBarRects, 10);
    grid(IpodRects, 17);
    // The progress bar and the level slider both span x 100..500.
    OsdIcons[3] = {u"bar", 100, 300, 400, 20};
    OsdIcons[9] = {u"slider", 100, 300, 400, 20};
}

// Clearing the record first means nothing carries over from the previous one. The message and
// device slots lie outside the cleared range, so a notice put earlier stays pending. The patches
// come last and can therefore replace even the length and the Mode.
void PlayerTest::PutRecord(BYTE mode, std::vector<std::pair<BYTE, BYTE>> patches) {
    std::memset(m_map.data(), 0, MCU_RECORD_MAX);
    m_map[0] = 0x7F;
    m_map[1] = mode;
    for (auto [offset, value] : patches) m_map[offset] = value;
}

void PlayerTest::PutShowNotice(BYTE mode, DWORD language) {
    auto* slot = reinterpret_cast<MessageSlot*>(m_map.data() + COMM_MESSAGE_SLOT);
    slot->AppDataState = APPCOM_SWITCH;
    slot->AppHandleId = MakeAppId(APP_VISTREL, mode);
    slot->LanguageId = language;
}

void PlayerTest::PutDeviceCommand(DWORD code) {
    auto* slot = reinterpret_cast<DeviceComInfo*>(m_map.data() + COMM_DEVICE_SLOT);
    slot->AppDataState = APPCOM_MESSAGE;
    slot->AppHandleId = code;
}

// Also restarts the count, so the next status read gets the first word of the new list.
void PlayerTest::Asic(std::vector<WORD> words) {
    g_words = std::move(words);
    g_nextWord = 0;
}

std::vector<std::string> PlayerTest::TakeCam() { return std::exchange(g_cam, {}); }
std::vector<std::string> PlayerTest::TakeMcu() { return std::exchange(g_mcu, {}); }
std::vector<std::string> PlayerTest::TakeOsd() { return std::exchange(g_osd, {}); }

void PlayerTest::Paint() {
    // Some UI modes may have no painter; then nothing is drawn and the OSD journal stays as it
    // was.
    PlayerPainter p = PainterOf(UiMode);
    if (p != nullptr) p(nullptr);
}

// The global g_ptTouch is set as well as the argument, since the handlers go by it. With up false
// the button stays held, which lets a test fire the long-press timer before the release. A release
// is followed by the pending action, where a short press does its work.
void PlayerTest::Touch(POINT p, bool up) {
    g_ptTouch = p;
    OnTouchDown(0, &p);
    if (!up) return;
    OnTouchUp(0, &p);
    RunPendingAction();
}

}  // namespace playertest
