// The upgrade thread: the entry commands, the ".dfu" file of the card read whole, the run, its
// outcome in the log, to the launcher and to the MCU, and the text link started again.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bt_link.h"
#include "dfu.h"
#include "framework/app_frame.h"

DfuCommand EnterCommand;
DfuCommand QueryCommand;
DfuCommand PreludeCommand;
std::atomic<DWORD> UpgradeResult{DFU_RESULT_RUNNING};
std::atomic<DWORD> UpgradeFileSize{0};
WCHAR UpgradeFilePath[MAX_PATH];

namespace {

constexpr DWORD ORG_BAUD = 115200;
constexpr DWORD HIGH_BAUD = 115200;
constexpr WORD TX_SIZE = 1080;
constexpr BYTE CMD_TYPE = 0;
constexpr DWORD LINK_PAUSE_MS = 1000;
constexpr BYTE MCU_CMD_BT_UPGRADE_OK = 0xF2;

const BYTE* g_Image = nullptr;
DWORD g_ImageSize = 0;
DWORD g_ReadPos = 0;

// The thread's lines are 8-bit texts.
void DfuLog(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    WCHAR wide[256];
    DWORD i = 0;
    for (; line[i] != 0 && i + 1 < 256; ++i) wide[i] = static_cast<unsigned char>(line[i]);
    wide[i] = 0;
    OutputDebugStringW(wide);
}

void Fill(DfuCommand* c, const void* bytes, DWORD n) {
    std::memcpy(c->Bytes, bytes, n);
    c->Length = static_cast<BYTE>(n);
}

DWORD WideLength(const WCHAR* s) {
    DWORD n = 0;
    while (s[n] != 0) ++n;
    return n;
}

bool EndsWith(const WCHAR* name, const char* tail) {
    const DWORD n = WideLength(name);
    const DWORD t = static_cast<DWORD>(std::strlen(tail));
    if (n < t) return false;
    for (DWORD i = 0; i < t; ++i)
        if (name[n - t + i] != static_cast<WCHAR>(tail[i])) return false;
    return true;
}

// The end of every upgrade that got as far as the port: threads and port gone, the text link
// back, the outcome to the launcher (1 keeps its upgrade state for a new attempt) and the page.
void Finish(bool failed, DWORD result) {
    DfuClosePort();
    if (hDfuTxEvent != nullptr) {
        CloseHandle(hDfuTxEvent);
        hDfuTxEvent = nullptr;
    }
    Sleep(LINK_PAUSE_MS);
    const int linked = StartModuleLink();
    Sleep(LINK_PAUSE_MS);
    {
        BtStateGuard lock(g_BtLock);
        BtRequest.Value1 = failed ? 1 : 0;
        SendBtRequest(REQ_BT_UPGRADE_STATE);
        UpgradeResult = result;
        RedrawRequest = 1;
    }
    WakeFrameLoop();  // the page shows the result, with nothing else to ask for a paint
    // The answer to the run's last version query went with the upgrade port: the new firmware's
    // version is asked for again on the text link, so that it reaches the launcher.
    if (linked && result == DFU_RESULT_DONE) SendModuleCommand("qf\r\n");
    OutputDebugStringW(linked ? u"[Bluetooth] module link started again after the upgrade\r\n"
                              : u"[Bluetooth] module link did not start again after the upgrade\r\n");
    if (result == DFU_RESULT_DONE) {
        const BYTE ok = MCU_CMD_BT_UPGRADE_OK;
        SendMcuBytes(&ok, 1);
    }
}

}  // namespace

bool SetDfuEntryCommands(int type) {
    EnterCommand = {};
    QueryCommand = {};
    PreludeCommand = {};
    switch (type) {
        case 0:
            Fill(&PreludeCommand, "so\r\n", 4);
            Fill(&QueryCommand, "qf\r\n", 4);
            Fill(&EnterCommand, "du\r\n", 4);
            return true;
        case 1:
            Fill(&QueryCommand, "i\r\n", 3);
            Fill(&EnterCommand, "r1\r\n", 4);
            return true;
        case 2:
            Fill(&QueryCommand, "COMMON_V\r\n", 10);
            Fill(&EnterCommand, "AT#DU\r\n", 7);
            return true;
        case 3:
            Fill(&QueryCommand, "COMMON_V\r\n", 10);
            Fill(&EnterCommand, "AT-DU\r\n", 7);
            return true;
        case 4: {
            static const BYTE kQuery[] = {0x0B, 0x00, 0xFF};
            static const BYTE kEnter[] = {0x70, 0x00, 0xFF};
            Fill(&QueryCommand, kQuery, 3);
            Fill(&EnterCommand, kEnter, 3);
            return true;
        }
        default: return false;
    }
}

int FindDfuFile(LPCWSTR folder) {
    const DWORD folderLen = WideLength(folder);
    WCHAR pattern[MAX_PATH];
    if (folderLen + 5 > MAX_PATH) return 0;
    std::memcpy(pattern, folder, folderLen * sizeof(WCHAR));
    std::memcpy(pattern + folderLen, u"\\*.*", 5 * sizeof(WCHAR));
    WIN32_FIND_DATAW data{};
    const HANDLE search = FindFirstFileW(pattern, &data);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
        if (data.cFileName[0] == u'.') continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (!EndsWith(data.cFileName, ".DFU") && !EndsWith(data.cFileName, ".dfu")) continue;
        const DWORD nameLen = WideLength(data.cFileName);
        if (folderLen + 1 + nameLen + 1 > MAX_PATH) continue;
        std::memcpy(UpgradeFilePath, folder, folderLen * sizeof(WCHAR));
        UpgradeFilePath[folderLen] = u'\\';
        std::memcpy(UpgradeFilePath + folderLen + 1, data.cFileName, (nameLen + 1) * sizeof(WCHAR));
        break;
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return 1;
}

void DfuSetImage(const BYTE* image, DWORD size) {
    g_Image = image;
    g_ImageSize = size;
    g_ReadPos = 0;
}

void DfuReadFileData(BYTE* destination, DWORD n) {
    // Never past the image: what it does not hold reads as zeros.
    const DWORD left = g_ReadPos < g_ImageSize ? g_ImageSize - g_ReadPos : 0;
    const DWORD copy = n < left ? n : left;
    if (copy != 0) std::memcpy(destination, g_Image + g_ReadPos, copy);
    if (copy < n) std::memset(destination + copy, 0, n - copy);
    g_ReadPos += copy;
}

DWORD DfuThread(LPVOID) {
    if (!SetDfuEntryCommands(CMD_TYPE)) {
        DfuLog("Command Set Set Fail\n");
        return 0;
    }
    hDfuTxEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::memset(DfuRxRing.Bytes, 0, sizeof DfuRxRing.Bytes);
    DfuRxRing.WriteIndex = 0;
    DfuRxRing.ReadIndex = 0;
    DfuRxRing.Dropped = 0;
    DfuBindBuffers(&DfuRxRing, &DfuRxBuffer, &DfuTxBuffer, &DfuAckBuffer);
    UpgradeFilePath[0] = 0;
    UpgradeProgress = 0;
    UpgradeFileSize = 0;
    UpgradeResult = DFU_RESULT_RUNNING;
    DfuOpenPort(ORG_BAUD, &DfuRxRing);
    StartDfuIdleThread();

    // Every way the file can fail to be there ends the upgrade with a result, the module untouched.
    if (!FindDfuFile(DFU_FOLDER) || UpgradeFilePath[0] == 0) {
        DfuLog("No upgrade file in the card's 5830@@BT folder\n");
        Finish(false, DFU_RESULT_NO_FILE);
        return 0;
    }
    const HANDLE file = CreateFileW(UpgradeFilePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DfuLog("Cannot open the upgrade file\n");
        Finish(false, DFU_RESULT_NO_FILE);
        return 0;
    }
    const DWORD size = GetFileSize(file, nullptr);
    if (size == INVALID_FILE_SIZE) {
        DfuLog("Get file size error:%ul\n", static_cast<unsigned>(GetLastError()));
        CloseHandle(file);
        Finish(false, DFU_RESULT_NO_FILE);
        return 0;
    }
    // Nothing to download in a file no longer than its suffix; no heap block for a file far larger
    // than any module image.
    if (size <= DFU_SUFFIX || size > DFU_FILE_MAX) {
        DfuLog("DFU file size %u is out of range\n", static_cast<unsigned>(size));
        CloseHandle(file);
        Finish(false, DFU_RESULT_NO_FILE);
        return 0;
    }
    BYTE* image = static_cast<BYTE*>(std::malloc(size + 1));
    DWORD got = 0;
    if (image == nullptr || !ReadFile(file, image, size, &got, nullptr) || got != size) {
        CloseHandle(file);
        std::free(image);
        DfuLog("DFU Need Size is different to ReadFile Size\n");
        Finish(false, DFU_RESULT_NO_FILE);
        return 0;
    }
    DfuSetImage(image, size);
    UpgradeFileSize = size;

    DfuStart(size, ORG_BAUD, HIGH_BAUD, TX_SIZE, CMD_TYPE);
    DfuLog("\t\tBT_DFU_FileSize=%d  OrgBaudRate=%d HighSpeedBaudRate=%d tx_size=%d CmdType=%d\r\n",
           static_cast<int>(size), static_cast<int>(ORG_BAUD), static_cast<int>(HIGH_BAUD), TX_SIZE, CMD_TYPE);
    const DWORD started = GetTickCount();
    DfuRun();
    const bool failed = g_Dfu.ErrorCode != 0;
    if (failed) {
        DfuLog("\nError occurs during DFU Progressing\r\n");
        DfuLog("\tCurrent Stage is %u\r\n", static_cast<unsigned>(g_Dfu.Stage));
        DfuLog("\tCurrent EVENT is %u\r\n", static_cast<unsigned>(g_Dfu.Event));
        DfuLog("\tError Code is 0x%x\r\n", static_cast<unsigned>(g_Dfu.ErrorCode));
        if (g_Dfu.Event == DFU_EV_ERROR) DfuLog("\t\tAdvErrCode is %u\r\n", static_cast<unsigned>(g_Dfu.AdvErrCode));
    } else {
        UpgradeProgress = size;
        {
            BtStateGuard lock(g_BtLock);
            UpgradeDone = 1;
        }
        DfuLog("\nDevice Upgrade Completed !!, total time:%ld sec\r\n\r\n\r\n",
               static_cast<long>((GetTickCount() - started) / 1000));
    }
    DfuClosePort();
    DfuSetImage(nullptr, 0);
    std::free(image);
    CloseHandle(file);
    Finish(failed, failed ? DFU_RESULT_FAILED : DFU_RESULT_DONE);
    return 0;
}

int StartDfuThread() {
    const HANDLE thread = CreateThread(nullptr, 0, DfuThread, g_hAppWnd, 0, nullptr);
    if (thread == nullptr) {
        OutputDebugStringW(u"\r\n[Bluetooth]======Create hDFUThread Failed!=======\r\n");
        return 0;
    }
    CloseHandle(thread);
    return 1;
}
