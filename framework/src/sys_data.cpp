#include "framework/sys_data.h"

#include <cstring>

#include "platform/win.h"

namespace {

// Reads up to `size` bytes; the count read.
DWORD ReadUpTo(HANDLE file, void* buffer, DWORD size) {
    DWORD total = 0;
    while (total < size) {
        DWORD got = 0;
        if (!ReadFile(file, static_cast<BYTE*>(buffer) + total, size - total, &got, nullptr) || got == 0) break;
        total += got;
    }
    return total;
}

HANDLE OpenForReading(LPCWSTR path) {
    return CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A save that was cut between removing the old file and renaming the new one leaves only the new
// file, complete: it is the settings.
HANDLE OpenSettings() {
    HANDLE file = OpenForReading(SYS_DATA_PATH);
    if (file != INVALID_HANDLE_VALUE) return file;
    HANDLE fresh = OpenForReading(SYS_DATA_NEW_PATH);
    if (fresh == INVALID_HANDLE_VALUE) return fresh;
    DWORD size = GetFileSize(fresh, nullptr);
    CloseHandle(fresh);
    if (size != APP_COM_INFO_SIZE || !MoveFileW(SYS_DATA_NEW_PATH, SYS_DATA_PATH)) return INVALID_HANDLE_VALUE;
    return OpenForReading(SYS_DATA_PATH);
}

DWORD ClampChoice(DWORD v) { return v > SKIN_CHOICE_MAX ? 0 : v; }

}  // namespace

bool LoadSysData(AppComInfo* rec, BYTE* commMap) {
    if (rec == nullptr) return false;
    rec->DisplayLevel = DISPLAY_LEVEL_DEFAULT;
    rec->SysFlags = SYSF_DEFAULT;
    bool whole = true;
    HANDLE file = OpenSettings();
    if (file != INVALID_HANDLE_VALUE) {
        DWORD got = ReadUpTo(file, rec, APP_COM_INFO_SIZE);
        CloseHandle(file);
        if (got < APP_COM_INFO_SIZE) {
            DeleteFileW(SYS_DATA_PATH);
            whole = false;
        }
        rec->SysFlags &= ~SYSF_RUNTIME_MASK;
        rec->DynamicBg = ClampChoice(rec->DynamicBg);
        rec->SkinColour = ClampChoice(rec->SkinColour);
        rec->BgIndex = ClampChoice(rec->BgIndex);
    }
    if (commMap != nullptr) std::memcpy(commMap + COMM_MESSAGE_SLOT, rec, sizeof(AppComInfo));
    return whole;
}

bool SaveSysData(const AppComInfo* rec) {
    if (rec == nullptr) return false;
    HANDLE file = CreateFileW(SYS_DATA_NEW_PATH, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, rec, APP_COM_INFO_SIZE, &written, nullptr);
    ok = ok && written == APP_COM_INFO_SIZE && FlushFileBuffers(file);
    CloseHandle(file);
    if (!ok) {
        DeleteFileW(SYS_DATA_NEW_PATH);
        return false;
    }
    // Renaming does not replace an existing file here: the old one goes only once the new one is
    // whole on the store.
    if (MoveFileW(SYS_DATA_NEW_PATH, SYS_DATA_PATH)) return true;
    DeleteFileW(SYS_DATA_PATH);
    return MoveFileW(SYS_DATA_NEW_PATH, SYS_DATA_PATH) != FALSE;
}
