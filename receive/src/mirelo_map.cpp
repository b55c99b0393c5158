// Mapping the receive area, its event and the one command the library sends to the SPI driver.
#include "framework/unit_contract.h"
#include "mirelo_view.h"
#include "platform/win.h"
#include "receive/mirelo.h"

static HANDLE hMemorymap = nullptr;

int MireloInit(void) {
    HANDLE map = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, MIRELO_MAP_SIZE, MIRELO_MAP_NAME);
    if (map == nullptr) {
        RETAILMSG(1, (TEXT("[HSPI] CreateFileMapping:  create hMemorymap failed.\r\n")));
        return 0;
    }
    void* view = MapViewOfFile(map, FILE_MAP_ALL_ACCESS, 0, 0, MIRELO_MAP_SIZE);
    if (view == nullptr) {
        CloseHandle(map);
        hMemorymap = nullptr;
        RETAILMSG(1, (TEXT("[HSPI] MapViewOfFile:   hMemorymap failed.\r\n")));
        return 0;
    }
    // A second init maps the area again; the first handle and view stay open for the program's life.
    hMemorymap = map;
    return MireloAttachView(view, MIRELO_MAP_SIZE) ? 1 : 0;
}

HANDLE CreateMireloEvent(void) { return CreateEventW(nullptr, FALSE, FALSE, MIRELO_EVENT_NAME); }

void SetMireloCmd(DWORD command) {
    HANDLE dev = CreateFileW(TEXT("HSP1:"), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (dev == INVALID_HANDLE_VALUE) {
        RETAILMSG(1, (TEXT("Error %d opening device '%s' \r\n"), GetLastError(), TEXT("HSP1:")));
        return;
    }
    DWORD returned = 0;
    if (!DeviceIoControl(dev, SPI_IOCTL_SDMA_RX_CMD, &command, sizeof command, nullptr, 0, &returned, nullptr))
        RETAILMSG(1, (TEXT("[MIRELO] --SPI SPI_IOCTL_SDMA_RX_CMD Failed!!!\r\n")));
    CloseHandle(dev);
}
