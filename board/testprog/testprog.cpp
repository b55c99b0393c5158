// kvr-testprog: a small program of our own (not one of the head unit's) that the board's tests boot.
// It shows a full-screen window "TestProg" of the class "KAVROWIN", paints the panel's primary
// surface in one colour (KVR_TESTPROG_COLOR, "#RRGGBB"), answers each touch-down with the command
// record {08, 01, x/4, y/4} on "IRC1:", and reports device changes as debug lines. With
// KVR_TESTPROG_CALIBRATE set it runs the platform's touch calibration first and reports the result.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "board/panel_shm.h"
#include "framework/unit_contract.h"
#include "platform/shm.h"
#include "platform/unit.h"
#include "platform/win.h"

namespace {

constexpr std::uint32_t kDefaultColour = 0x3366CC;

HANDLE g_irc = INVALID_HANDLE_VALUE;
plat::SharedSegment g_panel;

std::uint32_t Colour() {
    const char* v = std::getenv("KVR_TESTPROG_COLOR");
    if (!v || std::strlen(v) != 7 || v[0] != '#') return kDefaultColour;
    char* end = nullptr;
    unsigned long c = std::strtoul(v + 1, &end, 16);
    return end && *end == '\0' ? static_cast<std::uint32_t>(c) : kDefaultColour;
}

void Debug(const std::string& text) {
    std::u16string w = plat::ToUtf16("[TestProg] " + text + "\r\n");
    OutputDebugStringW(w.c_str());
}

// Paints straight into the panel segment; only the board may create it, so it must exist already.
void Paint() {
    const std::string name = plat::UnitName() + board::kPanelSegmentSuffix;
    struct stat st {};
    if (stat(("/dev/shm/" + name).c_str(), &st) != 0 || !g_panel.Open(name, sizeof(board::PanelShared), nullptr)) {
        Debug("no panel");
        return;
    }
    auto* p = static_cast<board::PanelShared*>(g_panel.data());
    if (p->magic != board::kPanelMagic) return;
    const std::uint32_t rgb = Colour();
    const auto c = static_cast<std::uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x1F));
    std::lock_guard g(p->primaryLock);
    for (int i = 0; i < board::kPanelPixels; ++i) p->primary[i] = c;
    std::memset(p->lastClient, 0, sizeof p->lastClient);
    std::strncpy(p->lastClient, "TestProg", sizeof p->lastClient - 1);
    p->primarySeq.fetch_add(1, std::memory_order_release);
}

void CalibrateAndReport() {
    if (!TouchCalibrate()) {
        Debug("calibration failed");
        return;
    }
    HKEY key = nullptr;
    WCHAR data[256] = {};
    DWORD size = sizeof data - sizeof(WCHAR);  // keeps a terminator whatever the value holds
    DWORD type = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\TOUCH", 0, KEY_READ, &key) == 0) {
        RegQueryValueExW(key, u"CalibrationData", nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
        RegCloseKey(key);
    }
    Debug("calibrated " + plat::ToUtf8(data));
}

LRESULT WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_LBUTTONDOWN: {
            const int x = LOWORD(static_cast<std::uintptr_t>(lp)), y = HIWORD(static_cast<std::uintptr_t>(lp));
            const BYTE record[4] = {0x08, 0x01, static_cast<BYTE>(x / 4), static_cast<BYTE>(y / 4)};
            DWORD written = 0;
            WriteFile(g_irc, record, sizeof record, &written, nullptr);
            return 0;
        }
        case WM_DEVICECHANGE: {
            DWORD type = 0;
            if (lp) type = reinterpret_cast<const DEV_BROADCAST_HDR*>(lp)->dbch_devicetype;
            char text[80];
            std::snprintf(text, sizeof text, "WM_DEVICECHANGE 0x%04X type %u", static_cast<unsigned>(wp),
                          static_cast<unsigned>(type));
            Debug(text);
            return DefWindowProcW(wnd, msg, wp, lp);
        }
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(wnd, msg, wp, lp);
    }
}

}  // namespace

int main() {
    g_irc = CreateFileW(IRCOM_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
    if (g_irc == INVALID_HANDLE_VALUE) Debug("no IRC1:");
    WNDCLASSW cls{};
    cls.lpfnWndProc = WndProc;
    cls.lpszClassName = APP_CLASS_NAME;
    RegisterClassW(&cls);
    HWND wnd = CreateWindowExW(WS_EX_TOPMOST, APP_CLASS_NAME, u"TestProg", WS_POPUP | WS_VISIBLE, 0, 0,
                               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr,
                               nullptr);
    if (!wnd) {
        Debug("no window");
        return 1;
    }
    ShowWindow(wnd, SW_SHOW);
    SetForegroundWindow(wnd);
    Paint();
    Debug("started");
    if (std::getenv("KVR_TESTPROG_CALIBRATE")) CalibrateAndReport();
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return static_cast<int>(m.wParam);
}
