/*
 * Loads and saves one fixed-size settings record. A load sets two defaults, reads the saved file
 * over them, corrects the values read and, if given a map, copies the record into its message
 * slot.
 */
#include "framework/sys_data.h"

#include <cstring>

#include "framework/saved_file.h"
#include "platform/win.h"

namespace {

// Reads up to `size` bytes; the count read.
DWORD ReadUpTo(HANDLE file, void* buffer, DWORD size) {
    // ReadFile may deliver less than asked, so reading goes on until the buffer is full or nothing
    // more comes.
    DWORD total = 0;
    while (total < size) {
        DWORD got = 0;
        if (!ReadFile(file, static_cast<BYTE*>(buffer) + total, size - total, &got, nullptr) || got == 0) break;
        total += got;
    }
    return total;
}

// A value above the maximum becomes 0, not the maximum.
DWORD ClampChoice(DWORD v) { return v > SKIN_CHOICE_MAX ? 0 : v; }

}  // namespace

bool LoadSysData(AppComInfo* rec, BYTE* commMap) {
    if (rec == nullptr) return false;
    rec->DisplayLevel = DISPLAY_LEVEL_DEFAULT;
    rec->SysFlags = SYSF_DEFAULT;
    // Stays true when there is no file; only a short one gives false.
    bool whole = true;
    HANDLE file = OpenSavedFile(SYS_DATA_PATH, SYS_DATA_NEW_PATH, APP_COM_INFO_SIZE);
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
    return rec != nullptr && SaveFileWhole(SYS_DATA_PATH, SYS_DATA_NEW_PATH, rec, APP_COM_INFO_SIZE);
}
