// Two one-time steps of the start-up: the touch calibration of a unit that was never calibrated,
// and the search of the memory card for upgrade files, which sets the upgrade lock.
#include <cstring>

#include "kestrun.h"
#include "framework/saved_file.h"

namespace {

// Runs two independent start-up steps. The calibration step uses a file as its memory: while the
// file exists nothing is done, otherwise the touch panel is calibrated and the calibration text
// from the registry is saved as that file. The upgrade search reads an ident from the registry,
// builds file patterns from it and looks for a match on the storage card, which it does only when
// the length byte in the shared map holds 0x5A.
constexpr const WCHAR* CALIBRATION_MARK = u"\\VirodeDuzo\\desktop.ini";
// Written whole first, then renamed: a kill in the middle never leaves an empty mark, which would
// keep the unit from calibrating again.
constexpr const WCHAR* CALIBRATION_MARK_NEW = u"\\VirodeDuzo\\desktop.new";
constexpr DWORD IDENT_KEEP = 29;

void BuildPattern(WCHAR* out, std::size_t units, LPCWSTR a, LPCWSTR b) {
    _snwprintf(out, units, u"\\Storage Card\\%s%s", a, b);
}

bool Found(LPCWSTR pattern) {
    WIN32_FIND_DATAW data{};
    HANDLE search = FindFirstFileW(pattern, &data);
    if (search == INVALID_HANDLE_VALUE || search == nullptr) return false;
    FindClose(search);
    return true;
}

}  // namespace

// Returns 0 when the mark was already there and 1 once TouchCalibrate has run. If the registry key
// cannot be opened no mark is written, so the next call calibrates again.
DWORD CalibrateTouchOnce() {
    HANDLE mark = CreateFileW(CALIBRATION_MARK, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (mark != INVALID_HANDLE_VALUE) {
        CloseHandle(mark);
        return 0;
    }
    TouchCalibrate();
    HKEY key = nullptr;
    const LONG err = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\TOUCH", 0, KEY_ALL_ACCESS, &key);
    if (err != ERROR_SUCCESS) {
        NKDbgPrintfW(u"TCHCAL : Failed to open touch registry key, errorcode = %d\r\n", err);
        return 1;
    }
    BYTE data[512];
    std::memset(data, 0, sizeof(data));
    DWORD size = sizeof(data);
    DWORD type = 0;
    if (RegQueryValueExW(key, u"CalibrationData", nullptr, &type, data, &size) != ERROR_SUCCESS)
        std::memset(data, 0, sizeof(data));
    RegCloseKey(key);
    // Counts the text up to its first zero unit, at most 256 units; the terminator is not saved.
    // Bytes 41 00 42 00 00 00 give 2 units, so 4 bytes are written.
    DWORD units = 0;
    const DWORD maxUnits = sizeof(data) / sizeof(WCHAR);
    while (units < maxUnits && (data[2 * units] != 0 || data[2 * units + 1] != 0)) ++units;
    SaveFileWhole(CALIBRATION_MARK, CALIBRATION_MARK_NEW, data, units * sizeof(WCHAR));
    return 1;
}

// Copies at most IDENT_KEEP units, adds no terminator and leaves `out` untouched on failure, so
// the caller must pass a zeroed buffer of at least 30 units.
void GetOSVersion(WCHAR* out) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"\\Ident", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    BYTE data[64];
    std::memset(data, 0, sizeof(data));
    DWORD size = sizeof(data);
    DWORD type = 0;
    const LONG err = RegQueryValueExW(key, u"Path", nullptr, &type, data, &size);
    if (err != ERROR_SUCCESS) {
        NKDbgPrintfW(u"GetOSVersion : Failed to read HKEY_LOCAL_MACHINE\\Path, errorcode = %d\r\n", err);
        RegCloseKey(key);
        return;
    }
    for (DWORD i = 0; i < IDENT_KEEP; ++i) {
        const WCHAR c = static_cast<WCHAR>(data[2 * i] | (data[2 * i + 1] << 8));
        if (c == 0) break;
        out[i] = c;
    }
    RegCloseKey(key);
}

DWORD CheckMcuUpdateFile() {
    WCHAR identPath[32] = {};
    GetOSVersion(identPath);
    WCHAR identPrefix[32] = {};
    for (DWORD i = 0; i < IDENT_KEEP && identPath[i] != 0 && identPath[i] != u'@'; ++i) identPrefix[i] = identPath[i];
    {
        // The lock covers the change of SysFlags only. It ends before the search, whose pauses
        // would otherwise hold up the other thread.
        std::lock_guard<std::recursive_mutex> lock(g_RecordLock);
        g_AppComInfo.SysFlags &= ~SYSF_STATUS_5A;
        if (g_pCommMap == nullptr || g_pCommMap[MCUREC_LENGTH] != 0x5A) return 0;
        g_AppComInfo.SysFlags |= SYSF_STATUS_5A;
    }
    WCHAR pattern[MAX_PATH];
    // An ident of "ABC@1" gives the prefix "ABC" and the patterns "ABC@@MCU\*.bin",
    // "ABC@@BT\*.dfu" and "ABC@1\*.*" under the card's folder. The first match returns 1; without
    // one, the nine rounds pause for about 900 ms in total.
    for (int attempt = 0; attempt < 9; ++attempt) {
        BuildPattern(pattern, MAX_PATH, identPrefix, u"@@MCU\\*.bin");
        NKDbgPrintfW(u"[Kestrun] CheckMcuUpdateFile0 fname=%s\r\n", pattern);
        if (Found(pattern)) return 1;
        BuildPattern(pattern, MAX_PATH, identPrefix, u"@@BT\\*.dfu");
        NKDbgPrintfW(u"[Kestrun] CheckMcuUpdateFile1 fname=%s\r\n", pattern);
        if (Found(pattern)) return 1;
        BuildPattern(pattern, MAX_PATH, identPath, u"\\*.*");
        if (Found(pattern)) return 1;
        Sleep(100);
    }
    return 0;
}
