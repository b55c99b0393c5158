// A stand-in screen program for the launcher's whole-unit tests, built on the application frame.
// One executable serves as Tuner, Setting, BlueTooth, Vistrel and Demo: its file name says which.
// It answers the launcher as the programs do (ready, release, switch notices, device commands),
// paints a plain colour while it is in front, and logs everything it receives on the debug output
// so that scripts can expect it.
//
// KVR_STANDIN holds per-program options: "Name:opt,opt;Name:opt", options
//   noinit          never report ready
//   exit-at-start   end at once, before reporting ready
//   exit-on-release end when asked to release the display, without answering
//   stop-at-start   stop (SIGSTOP) before reporting ready: alive, but it never answers
//   stop-on-release stop (SIGSTOP) when asked to release the display, without answering
//   busy=N          after each wake-up's work, stay busy N ms (a long paint) before waiting again
//   theme=N         after the first switch notice, save the settings with SkinColour N
//   dynamic=N       the same with DynamicBg N
//   request=HEX/V1/V2  after the first switch notice, send this request
#include <signal.h>
#include <strings.h>

#include <cstdlib>

#include <cstring>
#include <string>

#include "framework/app_frame.h"
#include "framework/records.h"
#include "lumavex/lumavex.h"
#include "platform/unit.h"

namespace {

struct Options {
    bool noInit = false;
    bool exitAtStart = false;
    bool exitOnRelease = false;
    bool stopAtStart = false;
    bool stopOnRelease = false;
    DWORD busyMs = 0;
    int theme = -1;
    int dynamic = -1;
    DWORD request = 0;
    BYTE requestV1 = 0;
    BYTE requestV2 = 0;
};

BYTE g_Index = APP_TUNER;
std::string g_Name = "Tuner";
Options g_Opt;
AppComInfo g_Info;
std::atomic<int> g_Redraw{1};
std::atomic<int> g_SwitchCount{0};
HANDLE g_hDraw = nullptr;
HANDLE g_hSyn = nullptr;

const WORD kColours[7] = {0, 0x07E0, 0x001F, 0xF800, 0xFFE0, 0, 0xF81F};

void Log(const std::string& text) {
    OutputDebugStringW(plat::ToUtf16("[Standin " + g_Name + "] " + text + "\r\n").c_str());
}

std::string Hex(DWORD v, int width = 0) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%0*X", width, v);
    return b;
}

Options ParseOptions(const std::string& name) {
    Options o;
    const char* env = std::getenv("KVR_STANDIN");
    if (env == nullptr) return o;
    std::string all = env;
    std::size_t pos = 0;
    while (pos <= all.size()) {
        std::size_t end = all.find(';', pos);
        if (end == std::string::npos) end = all.size();
        std::string part = all.substr(pos, end - pos);
        pos = end + 1;
        const std::size_t colon = part.find(':');
        if (colon == std::string::npos || part.substr(0, colon) != name) continue;
        std::string opts = part.substr(colon + 1) + ",";
        for (std::size_t p = 0, c; (c = opts.find(',', p)) != std::string::npos; p = c + 1) {
            std::string opt = opts.substr(p, c - p);
            if (opt == "noinit") o.noInit = true;
            if (opt == "exit-at-start") o.exitAtStart = true;
            if (opt == "exit-on-release") o.exitOnRelease = true;
            if (opt == "stop-at-start") o.stopAtStart = true;
            if (opt == "stop-on-release") o.stopOnRelease = true;
            if (opt.rfind("busy=", 0) == 0) o.busyMs = static_cast<DWORD>(std::atoi(opt.c_str() + 5));
            if (opt.rfind("theme=", 0) == 0) o.theme = std::atoi(opt.c_str() + 6);
            if (opt.rfind("dynamic=", 0) == 0) o.dynamic = std::atoi(opt.c_str() + 8);
            if (opt.rfind("request=", 0) == 0) {
                unsigned code = 0, v1 = 0, v2 = 0;
                std::sscanf(opt.c_str() + 8, "%x/%u/%u", &code, &v1, &v2);
                o.request = code;
                o.requestV1 = static_cast<BYTE>(v1);
                o.requestV2 = static_cast<BYTE>(v2);
            }
        }
    }
    return o;
}

// The name of the first image of the pack the launcher unpacked at `area`, or "-".
std::string FirstImageName(std::uintptr_t area) {
    if (area == 0 || !plat::AttachSharedAddress(reinterpret_cast<const void*>(area))) return "-";
    const BYTE* p = reinterpret_cast<const BYTE*>(area);
    DWORD magic = 0, count = 0, entryOffset = 0;
    std::memcpy(&magic, p, 4);
    std::memcpy(&count, p + 8, 4);
    std::memcpy(&entryOffset, p + 12, 4);
    if (magic != 0x5058564C || count == 0 || entryOffset < 32 || entryOffset > 0x100000) return "-";
    std::u16string name;
    for (int i = 0; i < 31; ++i) {
        WCHAR c = 0;
        std::memcpy(&c, p + entryOffset + 2 * i, 2);
        if (c == 0) break;
        name.push_back(c);
    }
    return plat::ToUtf8(name);
}

void ReleaseDisplay() {
    if (g_Opt.exitOnRelease) {
        Log("ends instead of releasing");
        ExitProcess(3);
    }
    if (g_Opt.stopOnRelease) {
        // Out of the paint in progress first: a program stopped with the drawing mutex held would
        // stop every other program's paint too, which is not what this models.
        g_Redraw = 0;
        WaitForSingleObject(g_hDraw, INFINITE);
        ReleaseMutex(g_hDraw);
        Log("stops instead of releasing");
        raise(SIGSTOP);
    }
    Log("release");  // before the answer, so that the log keeps the order of events
    WaitForSingleObject(g_hDraw, INFINITE);
    DD_ReleaseAllObjects();
    SetEvent(g_hSyn);
    ReleaseMutex(g_hDraw);
    if (g_Index != APP_VISTREL) DD_ReleaseAllTexture();
}

void AfterFirstSwitch() {
    if (g_Opt.theme >= 0 || g_Opt.dynamic >= 0) {
        AppComInfo saved = g_Info;
        if (g_Opt.theme >= 0) saved.SkinColour = static_cast<DWORD>(g_Opt.theme);
        if (g_Opt.dynamic >= 0) saved.DynamicBg = static_cast<DWORD>(g_Opt.dynamic);
        DD_SaveSystemConfig(&saved);
        SetEvent(SysSave_CreateEvent());
        Log("saved settings");
    }
    if (g_Opt.request != 0) {
        LauncherRequest r{};
        r.RequestCode = g_Opt.request;
        r.Value1 = g_Opt.requestV1;
        r.Data[0] = g_Opt.requestV2;
        DD_AppSendToKSR(&r);
        SetEvent(SysSave_CreateEvent());
        Log("sent request " + Hex(g_Opt.request));
    }
}

void DeviceCommand(DWORD code) {
    Log("device " + Hex(code, 8));  // logged before any answer, as the release is
    if (g_Index != APP_VISTREL) return;
    const DWORD base = code & AV_CMD_MASK;
    if (base == AV_CMD_OSD_CLOSE || base == AV_CMD_SUBMODE || base == AV_CMD_PREVIEW_STOP) SetEvent(g_hSyn);
}

// One wake-up: a device command is all it takes (it looks at nothing else then), else the status
// record and the message slot.
void WakeUp() {
    auto* map = reinterpret_cast<CommMapLayout*>(g_pCommMap);
    DWORD code = 0;
    if ((g_Index == APP_BLUETOOTH || g_Index == APP_VISTREL) && TakeSlotMessage(&map->Device, &code)) {
        DeviceCommand(code);
        return;
    }
    BYTE record[MCU_RECORD_MAX] = {};
    CopyMcuStatusRecord(g_pCommMap, record);
    if (TakeSlotMessage(&map->Message, &code)) {
        if (code == APP_RELEASE(g_Index)) {
            ReleaseDisplay();
            return;
        }
        if (IsSwitchNoticeFor(code, g_Index)) {
            if (DD_GetInitState() == 0) DD_Init(g_hAppWnd);
            CopySlot(&map->Message, &g_Info);
            Log("switch " + Hex(code) + " flags " + Hex(g_Info.SysFlags, 8) + " colour " +
                std::to_string(g_Info.SkinColour) + " skin " + FirstImageName(ImgMapFileAddr) + " / " +
                FirstImageName(ImgMapFileAddr + 0xC00000));
            g_Redraw = 1;
            if (g_SwitchCount++ == 0) AfterFirstSwitch();
            return;
        }
        Log("ignored " + Hex(code));
    }
    Log("status mode " + Hex(record[1], 2) + " byte2 " + Hex(record[2], 2) + " byte40 " + Hex(record[0x40], 2));
}

DWORD StandinCommThread(LPVOID) {
    for (;;) {
        if (WaitForSingleObject(g_hIrcomEvent, INFINITE) != WAIT_OBJECT_0) continue;
        WakeUp();
        if (g_Opt.busyMs != 0) Sleep(g_Opt.busyMs);
    }
    return 0;
}

int StandinPlaformInit() {
    g_hDraw = G2D_CreateMutex();
    g_hSyn = DD_CreateSynEvent();
    Log("init");
    if (g_Opt.exitAtStart) ExitProcess(2);
    if (g_Opt.stopAtStart) {
        Log("stops before ready");
        raise(SIGSTOP);
    }
    const AppFrameProfile* p = FindAppFrameProfile(g_Index);
    if (!g_Opt.noInit && p != nullptr && p->InitOkBy == INITOK_BY_PLAFORMINIT) SignalInitOK();
    return 1;
}

void StandinUiMain() {
    const bool front = g_Index == APP_DEMO ? DD_GetInitState() != 0 : (DD_GetRegisterAppId() >> 8) == g_Index;
    if (!front || g_Redraw.exchange(0) == 0) return;
    WaitForSingleObject(g_hDraw, INFINITE);
    WORD* buffer = DD_GetBufferAddr();
    if (buffer != nullptr) {
        const RECT all = {0, 0, LUMAVEX_WIDTH, LUMAVEX_HEIGHT};
        DD_BrushRect(buffer, &all, kColours[g_Index]);
        DD_Show();
    }
    ReleaseMutex(g_hDraw);
}

AppFrameHooks g_Hooks = {APP_TUNER,
                         StandinPlaformInit,
                         StandinCommThread,
                         StandinUiMain,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr};

}  // namespace

const AppFrameHooks g_AppFrameHooks = g_Hooks;

int main(int argc, char** argv) {
    const std::string tag = plat::ProcessTag();
    static const struct {
        const char* Name;
        BYTE Index;
    } kNames[] = {{"Setting", APP_SETTING},
                  {"Tuner", APP_TUNER},
                  {"BlueTooth", APP_BLUETOOTH},
                  {"Vistrel", APP_VISTREL},
                  {"Demo", APP_DEMO}};
    for (const auto& n : kNames)
        if (strcasecmp(tag.c_str(), n.Name) == 0) {
            g_Index = n.Index;
            g_Name = n.Name;
        }
    g_Opt = ParseOptions(g_Name);
    g_Hooks.AppIndex = g_Index;
    g_pAppFrame = &g_Hooks;
    WCHAR commandLine[64] = {};
    if (argc > 1) {
        for (int i = 0; i < 63 && argv[1][i] != 0; ++i) commandLine[i] = static_cast<WCHAR>(argv[1][i]);
    }
    Log(std::string("started with ") + (argc > 1 ? argv[1] : ""));
    RegisterAppStrings(FindAppFrameProfile(g_Index));
    return WinMain(nullptr, nullptr, commandLine, SW_SHOW);
}
