// Touch calibration from the settings menu: the launcher is told first, the board's calibration
// screen runs, and the result is kept in the marker file the launcher looks for at start-up.
#include <cstring>

#include "lumavex/lumavex.h"
#include "settings_page.h"
#include "framework/saved_file.h"

namespace {

constexpr LPCWSTR CALIBRATION_MARK = u"\\VirodeDuzo\\desktop.ini";
// Written whole first, then renamed: a kill in the middle never leaves an empty marker, which would
// keep the unit from calibrating again.
constexpr LPCWSTR CALIBRATION_MARK_NEW = u"\\VirodeDuzo\\desktop.new";
constexpr DWORD CALIBRATION_BYTES = 512;

}  // namespace

// A calibration that cannot be read from the registry leaves the marker file as it was and says so.
int RunTouchCalibration() {
    LauncherRequest request;
    std::memset(&request, 0, sizeof(request));
    request.RequestCode = REQ_TOUCH_CALIBRATION;
    DD_AppSendToKSR(&request);
    SetEvent(g_hSysSaveEvent);
    Sleep(1);
    TouchCalibrate();
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\TOUCH", 0, KEY_ALL_ACCESS, &key);
    if (opened != ERROR_SUCCESS) {
        NKDbgPrintfW(u"[Setting] touch calibration: no touch registry key, error %d\r\n", static_cast<int>(opened));
        return 1;
    }
    BYTE data[CALIBRATION_BYTES];
    std::memset(data, 0, sizeof(data));
    DWORD size = sizeof(data);
    DWORD type = 0;
    const LONG read = RegQueryValueExW(key, u"CalibrationData", nullptr, &type, data, &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS) {
        NKDbgPrintfW(u"[Setting] touch calibration: CalibrationData not read, error %d\r\n", static_cast<int>(read));
        return 1;
    }
    DWORD units = 0;
    const DWORD maxUnits = (size < sizeof(data) ? size : sizeof(data)) / sizeof(WCHAR);
    while (units < maxUnits && (data[2 * units] != 0 || data[2 * units + 1] != 0)) ++units;
    SaveFileWhole(CALIBRATION_MARK, CALIBRATION_MARK_NEW, data, units * sizeof(WCHAR));
    return 1;
}
