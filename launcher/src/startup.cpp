// The launcher's start-up: every shared object, the settings record, the devices, the screen
// programs, the dispatcher thread and the words that tell the MCU the system is up.
#include <cstring>

#include "framework/sys_data.h"
#include "kestrun.h"
#include "lumavex/lumavex.h"

// Holds the launcher's shared objects and brings the system up. OnInitDialog runs the steps one
// after another on one thread: it creates the mappings, reads the settings, loads skins and
// background, opens the devices, starts the four screen programs and then the dispatcher thread,
// and at last tells the MCU that the start is done. The steps pass their results on through the
// globals here, so their order matters. A mapping that can't be made ends the start-up, while a
// device that fails to open or answer is logged and the rest goes on.
LauncherState g_State;
// Guards the process list and its counts in g_State; g_RecordLock below guards g_AppComInfo and is
// recursive, so a thread that already holds it may take it again.
std::mutex g_ProcLock;
std::recursive_mutex g_RecordLock;

AppComInfo g_AppComInfo;
HANDLE g_hCommMap = nullptr;
BYTE* g_pCommMap = nullptr;
HANDLE g_hZipMap = nullptr;
BYTE* ZipMapFileAddr = nullptr;
HANDLE g_hImgMap = nullptr;
std::uintptr_t ImgMapFileAddr = 0;
HANDLE g_hDrawMutex = nullptr;
HANDLE g_hSynEvent = nullptr;
HANDLE g_hSysSaveEvent = nullptr;
HANDLE g_hInitOK = nullptr;
HANDLE g_hSdcardRemoved = nullptr;
HANDLE g_hNaviFgEvent = nullptr;
HANDLE g_hNaviBgEvent = nullptr;
// Both device handles start at INVALID_HANDLE_VALUE, not null, because that is what CreateFileW
// returns on failure; WriteMcuCommand tests for this value.
HANDLE g_hIrcom = INVALID_HANDLE_VALUE;
HANDLE g_hSpi = INVALID_HANDLE_VALUE;
HANDLE g_hDispatchWait[3] = {};
volatile BYTE* g_pBspArgs = nullptr;
HWND g_hKestrunWnd = nullptr;
HINSTANCE g_hKestrunInst = nullptr;
int g_nScreenWidth = 800;
int g_nScreenHeight = 480;
HANDLE g_hBackground = nullptr;

namespace {

const DWORD kSpiStartBlock[10] = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0};

HANDLE OpenDevice(LPCWSTR name) {
    HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) NKDbgPrintfW(u"Error %d opening device '%s' \r\n", GetLastError(), name);
    return h;
}

// Creates and maps one of the two image mappings; a failure shows its box.
BYTE* CreateImageMapping(LPCWSTR name, DWORD size, HANDLE* mapping, LPCWSTR createFailed, LPCWSTR mapFailed) {
    *mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
    if (*mapping == nullptr) {
        MessageBoxW(nullptr, createFailed, KESTRUN_TITLE, MB_OK);
        return nullptr;
    }
    auto* view = static_cast<BYTE*>(MapViewOfFile(*mapping, FILE_MAP_ALL_ACCESS, 0, 0, size));
    if (view == nullptr) {
        // The mapping is given back when its view fails, so the caller's handle is null after
        // either failure.
        CloseHandle(*mapping);
        *mapping = nullptr;
        MessageBoxW(nullptr, mapFailed, KESTRUN_TITLE, MB_OK);
        return nullptr;
    }
    // CreateFileMappingW opens an existing mapping of the same name instead of making a new one,
    // so its content is cleared here in either case.
    std::memset(view, 0, size);
    return view;
}

}  // namespace

void ResetLauncherState() {
    g_State.OsdClosed = 0;
    g_State.VideoPresent = 0;
    g_State.SpiReceiveArmed = 0;
    g_State.LcdEdgeMemo = 0;
    // These fields start at 0xFF, so that a real 0 in them can be told from the starting state.
    g_State.PlayerLastPayload = 0xFF;
    g_State.PlayerSubState = 0xFF;
    g_State.PreviousMode = 0xFF;
    g_State.CurrentSkinGroup = 0xFF;
    g_State.LastActiveSource = 0xFF;
    g_State.Mode12Payload = 0xFF;
    g_State.ForceLevelEscape = 0;
    g_State.NaviAutoCommandSent = 0;
    g_State.UpgradeLock = 0;
    g_State.CurrentApp = 0;
    g_State.PreviousApp = 0;
    g_State.NaviStartRequest = FALSE;
    g_State.NaviStarted = FALSE;
    g_State.NaviProcessId = 0;
    g_State.NaviWindow = nullptr;
    // Taken just for the process fields below; it is released when the function returns.
    std::lock_guard<std::mutex> lock(g_ProcLock);
    std::memset(g_State.ProcessIdList, 0, sizeof(g_State.ProcessIdList));
    g_State.ProcessBaseline = 0;
    g_State.ProcessCountAfterNavi = 0;
}

void WriteMcuCommand(const BYTE* bytes, DWORD count) {
    // Without an open device the command is dropped quietly, which lets the start-up go on when
    // the MCU port is missing.
    if (g_hIrcom == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(g_hIrcom, bytes, count, &written, nullptr);
}

void SetDisplayEscape(int code, DWORD value) {
    HDC dc = GetDC(nullptr);
    ExtEscape(dc, code, sizeof(value), reinterpret_cast<LPCSTR>(&value), 0, nullptr);
    ReleaseDC(nullptr, dc);
}

void StartSpiReceive() {
    if (!DeviceIoControl(g_hSpi, SPI_IOCTL_SDMA_RX, nullptr, 0, nullptr, 0, nullptr, nullptr))
        OutputDebugStringW(u"[DeviceIoControl] --SPI_IOCTL_SDMA_RX  Failed!!!\r\n");
}

void AudioDriverMessage(UINT device, UINT message, DWORD p1, DWORD p2) {
    // waveOutMessage accepts a device number in place of an open handle, hence the cast; device 0
    // becomes the handle value 0.
    waveOutMessage(reinterpret_cast<HWAVEOUT>(static_cast<std::uintptr_t>(device)), message, p1, p2);
}

namespace {

// The start-up's steps, in the order OnInitDialog takes them. A step that returns false has shown
// or logged why, and the start-up ends there.

void LoadBackground() {
    // The layout fills the picture table and the next call creates the buffer; LoadBgImage uses
    // both later, so this step must come before it.
    LoadBgLayout();
    g_hBackground = Bg_ImageCreateBuffer();
    Bg_ImageResLoad("\\VirodeDuzo\\KVR\\SKIN\\bg.pak");
}

void CreateDrawObjects() {
    g_hDrawMutex = G2D_CreateMutex();
    g_hSynEvent = DD_CreateSynEvent();
    // LoadZipSkin adds up the sizes of the earlier slots to place a file, and a file that can't be
    // opened leaves its slot's size alone, so the sizes have to start at 0.
    ClearZipSlots();
}

bool MapCommFile() {
    g_hCommMap = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, COMM_MAP_SIZE, COMM_MAP_NAME);
    if (g_hCommMap == nullptr) {
        MessageBoxW(nullptr, u"CreateFileMapping Failed!", KESTRUN_TITLE, MB_OK);
        return false;
    }
    g_pCommMap = static_cast<BYTE*>(MapViewOfFile(g_hCommMap, FILE_MAP_ALL_ACCESS, 0, 0, COMM_MAP_SIZE));
    if (g_pCommMap == nullptr) {
        CloseHandle(g_hCommMap);
        g_hCommMap = nullptr;
        MessageBoxW(nullptr, u"MapViewOfFile failed!", KESTRUN_TITLE, MB_OK);
        return false;
    }
    return true;
}

void TakeRecordFromMessageSlot() {
    std::memcpy(&g_AppComInfo, g_pCommMap + COMM_MESSAGE_SLOT, sizeof(g_AppComInfo));
    // wcsncpy writes no terminator when the text has 31 units or more. Clearing the field first
    // leaves a zero at index 31, so a text of 40 units is cut to 31 and still ends.
    std::memset(g_AppComInfo.ArmVersion, 0, sizeof(g_AppComInfo.ArmVersion));
    wcsncpy(g_AppComInfo.ArmVersion, ARM_VERSION_TEXT, 31);
}

bool MapSkinArchives() {
    ZipMapFileAddr =
        CreateImageMapping(ZIP_MAP_NAME, ZIP_MAP_SIZE, &g_hZipMap, u"Kestrun ::CreateFileMapping hZipMapFile Failed!",
                           u"Kestrun :: MapViewOfFile ZipMapFileAddr failed!");
    return ZipMapFileAddr != nullptr;
}

bool MapImageArea() {
    BYTE* imgView =
        CreateImageMapping(IMG_MAP_NAME, IMG_MAP_SIZE, &g_hImgMap, u"Kestrun ::CreateFileMapping hImgMapFile Failed!",
                           u"Kestrun :: MapViewOfFile ImgMapFileAddr failed!");
    if (imgView == nullptr) return false;
    // The address is kept as an integer, which is how AppLoading is given it; 0 means not mapped,
    // and DeCompressZipFile then unpacks nothing.
    ImgMapFileAddr = reinterpret_cast<std::uintptr_t>(imgView);
    return true;
}

void LogSysConfig() {
    NKDbgPrintfW(u"[Kestrun] SYSCFG=%s\r\n", g_AppComInfo.ArmVersion);
    g_AppComInfo.ArmVersion[31] = 0;
}

void LoadSettings() {
    LoadSysData(&g_AppComInfo, g_pCommMap);
    g_AppComInfo.ArmVersion[31] = 0;  // a stored text need not end inside its field
}

bool MapBspArea() {
    // Reserves address space only; no memory stands behind it until VirtualCopy ties it to the
    // physical area.
    void* area = VirtualAlloc(nullptr, BSP_ARGS_SIZE, MEM_RESERVE, PAGE_NOACCESS);
    if (area == nullptr) {
        OutputDebugStringW(u"[CKestrunDlg]:common Argument Area  VirtualAlloc failed!\r\n");
        return false;
    }
    // The physical address is passed divided by 256, so 0x12345600 would go in as 0x123456.
    // PAGE_NOCACHE makes reads fetch what is in the memory now, not an older cached value.
    if (!VirtualCopy(area, reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(BSP_ARGS_PHYS >> 8)), BSP_ARGS_SIZE,
                     PAGE_READWRITE | PAGE_NOCACHE | 0x400)) {
        OutputDebugStringW(u"[CKestrunDlg]::BSP Common Argument Are VirtualCopy failed!\r\n");
        return false;
    }
    g_pBspArgs = static_cast<volatile BYTE*>(area);
    return true;
}

// The dispatcher waits on the MCU status event (its handle lies in the BSP area), the save event
// and the card removal.
void CreateDispatchEvents() {
    // The events made here directly reset themselves and start unsignalled: one signal releases
    // one wait.
    g_hInitOK = CreateEventW(nullptr, FALSE, FALSE, INIT_OK_EVENT_NAME);
    g_hSdcardRemoved = CreateEventW(nullptr, FALSE, FALSE, SDCARD_REMOVED_EVENT_NAME);
    g_hSysSaveEvent = SysSave_CreateEvent();
    DWORD mcuEvent = 0;
    // The area holds the handle as a 32-bit value, which is widened to a HANDLE below. MapBspArea
    // must have succeeded first, as g_pBspArgs is null until then.
    std::memcpy(&mcuEvent, const_cast<const BYTE*>(g_pBspArgs) + BSP_MCU_EVENT_OFFSET, sizeof(mcuEvent));
    g_hDispatchWait[0] = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(mcuEvent));
    g_hDispatchWait[1] = g_hSysSaveEvent;
    g_hDispatchWait[2] = g_hSdcardRemoved;
}

void CreateNaviEvents() {
    g_hNaviFgEvent = CreateEventW(nullptr, FALSE, FALSE, NAVI_FG_EVENT);
    g_hNaviBgEvent = CreateEventW(nullptr, FALSE, FALSE, NAVI_BG_EVENT);
}

void ClearProgramTable() {
    std::memset(ProgramTable, 0, sizeof(ProgramTable));
    g_State.NaviProcessId = 0;
    g_State.NaviWindow = nullptr;
}

void OpenDevices() {
    g_hIrcom = OpenDevice(IRCOM_DEVICE_NAME);
    g_hSpi = OpenDevice(u"HSP1:");
}

void StartSpiLink() {
    if (!DeviceIoControl(g_hSpi, SPI_IOCTL_START, const_cast<DWORD*>(kSpiStartBlock), sizeof(kSpiStartBlock), nullptr,
                         0, nullptr, nullptr))
        OutputDebugStringW(u"[CKestrunDlg]OnInitDialog --SPI SPI_IOCTL_START Failed!!!\r\n");
    if (!DeviceIoControl(g_hSpi, SPI_IOCTL_START_STAGE2, nullptr, 0, nullptr, 0, nullptr, nullptr))
        OutputDebugStringW(u"[CKestrunDlg]OnInitDialog --SPI SPI_IOCTL_START Failed!!!\r\n");
}

void StartScreenPrograms() {
    const std::uintptr_t imgAddr = ImgMapFileAddr;
    for (int i = 0; i < 4; ++i) {
        const ProgramFile& f = g_ProgramFiles[i];
        // Each program is loaded and resumed before the next one is loaded, and gets the
        // launcher's address of the image mapping.
        CKestrunDlg::AppLoading(f.Path, f.AppIndex, imgAddr);
        CKestrunDlg::AppResume(f.AppIndex, f.Title);
    }
}

void AddFonts() {
    AddFontResourceW(u"\\VirodeDuzo\\KVR\\FONT\\SM.ttf");
    AddFontResourceW(u"\\windows\\tahoma.ttf");
    // Tells the windows already open, those of the screen programs among them, that the font list
    // has changed.
    SendMessageW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
}

void StartDispatcher() {
    HANDLE thread = CreateThread(nullptr, 0, LauncherDispatchThread, nullptr, 0, nullptr);
    if (thread != nullptr) {
        SetThreadPriority(thread, THREAD_PRIORITY_NORMAL);
        // Closing the handle doesn't stop the thread. From here on the dispatcher runs beside the
        // remaining steps, so those that touch the record or the process list take the matching
        // lock.
        CloseHandle(thread);
    }
}

void CalibrateTouchAndCheckMcuUpdate() {
    CalibrateTouchOnce();
    g_State.UpgradeLock = static_cast<BYTE>(CheckMcuUpdateFile());
}

void ResumeMcuReceive() {
    if (!DeviceIoControl(g_hIrcom, IRCOM_IOCTL_RESUME_RX, nullptr, 0, nullptr, 0, nullptr, nullptr))
        OutputDebugStringW(u"CKestrunDlg::OnInitDialog --resume IRCOM RXthread Failed!!!\r\n");
}

void TakeProcessBaseline() {
    std::lock_guard<std::mutex> lock(g_ProcLock);
    // Counted after the screen programs were started, so those still running are part of the
    // baseline.
    g_State.ProcessBaseline = EnumerateProc(g_State.ProcessIdList);
}

void AskForBtUpgradeWhenSet() {
    bool btUpgrade = false;
    {
        std::lock_guard<std::recursive_mutex> lock(g_RecordLock);
        // The flag is copied out under the lock, which is released before the write and the wait
        // below, so the dispatcher isn't held up by them.
        btUpgrade = (g_AppComInfo.SysFlags & SYSF_BT_UPGRADE) != 0;
    }
    // Both are needed: the stored request flag, and an UpgradeLock still set from
    // CheckMcuUpdateFile. A request of group 2, item 0xFD may have cleared the lock meanwhile.
    if (btUpgrade && g_State.UpgradeLock) {
        WriteMcuCommand(MCU_CMD_BT_UPGRADE, 2);
        Sleep(10);
    }
}

void LogSysConfigAtEnd() {
    std::lock_guard<std::recursive_mutex> lock(g_RecordLock);
    NKDbgPrintfW(u"[Kestrun] SYSCFG00=%s\r\n", g_AppComInfo.ArmVersion);
}

}  // namespace

BOOL CKestrunDlg::OnInitDialog() {
    ResetLauncherState();
    LoadBackground();
    CreateDrawObjects();
    if (!MapCommFile()) return 0;
    TakeRecordFromMessageSlot();
    if (!MapSkinArchives()) return 0;
    if (!MapImageArea()) return 0;
    LogSysConfig();
    // Has to follow MapCommFile, whose view it passes on, and come before the next two calls,
    // which pick their files and picture by the colour, DynamicBg and BgIndex in the record.
    LoadSettings();
    LoadAllZipSkins();
    LoadBgImage(g_AppComInfo.BgIndex);
    if (!MapBspArea()) return 0;
    CreateDispatchEvents();
    CreateNaviEvents();
    ClearProgramTable();
    OpenDevices();
    StartSpiLink();
    StartScreenPrograms();
    AddFonts();
    StartDispatcher();
    SetDisplayEscape(DISPLAY_ESC_INIT_BEGIN, 0);
    StartSpiReceive();
    CalibrateTouchAndCheckMcuUpdate();
    // Comes after StartDispatcher, so the thread that waits on the MCU status event has been
    // created before receiving resumes.
    ResumeMcuReceive();
    TakeProcessBaseline();
    SetDisplayEscape(DISPLAY_ESC_INIT_END, 0);
    AudioDriverMessage(0, AUDIO_MSG_START, 0, 0);
    AskForBtUpgradeWhenSet();
    WriteMcuCommand(MCU_CMD_START_DONE, 2);
    LogSysConfigAtEnd();
    return 1;
}
