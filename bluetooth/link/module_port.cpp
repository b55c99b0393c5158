// "COM3:" at 115200 8N1 and the module receive thread.
#include <cstdlib>

#include "bt_link.h"
#include "port_line.h"

std::atomic<HANDLE> ModulePort{INVALID_HANDLE_VALUE};
HANDLE LinkStopEvent = nullptr;
HANDLE RecvThread = nullptr;

namespace {

constexpr DWORD PORT_QUEUE_SIZE = 1024;

bool ApplyLineSettings(HANDLE port, DWORD baud, BYTE byteSize, BYTE stopBits, BYTE parity) {
    SetCommMask(port, EV_RXCHAR);
    SetupComm(port, PORT_QUEUE_SIZE, PORT_QUEUE_SIZE);
    // A port that refuses the settings once is given them a second time before the link gives up.
    return SetPortLine(port, baud, byteSize, stopBits, parity) || SetPortLine(port, baud, byteSize, stopBits, parity);
}

bool ApplyTimeouts(HANDLE port) {
    COMMTIMEOUTS t{};
    if (!GetCommTimeouts(port, &t)) return false;
    t.ReadIntervalTimeout = 100;
    t.ReadTotalTimeoutMultiplier = 1;
    t.ReadTotalTimeoutConstant = 100;
    t.WriteTotalTimeoutMultiplier = 0;
    t.WriteTotalTimeoutConstant = 0;
    return SetCommTimeouts(port, &t) != 0;
}

}  // namespace

int OpenPort(LPCWSTR name, DWORD baud, BYTE byteSize, BYTE stopBits, BYTE parity) {
    HANDLE port = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ModulePort = port;
    if (port == INVALID_HANDLE_VALUE) {
        OutputDebugStringW(u"\r\n[Bluetooth]======openport COM 3 failed!=======\r\n");
        return 0;
    }
    if (!ApplyLineSettings(port, baud, byteSize, stopBits, parity)) {
        OutputDebugStringW(u"\r\n[Bluetooth]======cannot set the port,please check it!=======\r\n");
        ClosePort();
        return 0;
    }
    if (!ApplyTimeouts(port)) {
        OutputDebugStringW(u"\r\n[Bluetooth]======cannot set timeout value!=======\r\n");
        ClosePort();
        return 0;
    }
    PurgeComm(port, PURGE_TXCLEAR | PURGE_RXCLEAR);
    return 1;
}

int ClosePort() {
    HANDLE port = ModulePort.exchange(INVALID_HANDLE_VALUE);
    if (port == INVALID_HANDLE_VALUE) return 0;
    SetCommMask(port, 0);  // wakes a receive thread waiting for a port event
    PurgeComm(port, PURGE_TXCLEAR | PURGE_RXCLEAR);
    CloseHandle(port);
    return 1;
}

DWORD CommRecvTread(LPVOID) {
    // The port of this link: a later link start opens a port of its own.
    const HANDLE port = ModulePort.load();
    const HANDLE stop = LinkStopEvent;
    BYTE* buffer = static_cast<BYTE*>(std::calloc(RECV_BUFFER_SIZE, 1));
    if (buffer == nullptr) return 0;
    for (;;) {
        DWORD events = 0;
        const BOOL waited = WaitCommEvent(port, &events, nullptr);
        SetCommMask(port, EV_RXCHAR | EV_CTS | EV_DSR);
        DWORD got = 0;
        if (waited && (events & EV_RXCHAR)) {
            DWORD errors = 0;
            COMSTAT stat{};
            ClearCommError(port, &errors, &stat);
            const DWORD want = stat.cbInQue < RECV_BUFFER_SIZE ? stat.cbInQue : RECV_BUFFER_SIZE;
            if (want != 0 && !ReadFile(port, buffer, want, &got, nullptr)) got = 0;
        }
        if (WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) break;
        // A port that is gone (closed under us) wakes every wait at once: end rather than spin.
        if (!waited && ModulePort.load() != port) break;
        if (got != 0) {
            BtStateGuard lock(g_BtLock);
            ParseModuleData(buffer, got);
        }
    }
    std::free(buffer);
    return 0;
}

int StartModuleLink() {
    if (!OpenPort(u"COM3:", CBR_115200, 8, ONESTOPBIT, NOPARITY)) {
        OutputDebugStringW(u"\r\n[Bluetooth] OpenPort COM3 Failed!\r\n");
        return 0;
    }
    LinkStopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    RecvThread = CreateThread(nullptr, 0, CommRecvTread, nullptr, 0, nullptr);
    if (RecvThread == nullptr) {
        OutputDebugStringW(u"\r\n[Bluetooth]======Create CommRecvTread Failed!=======\r\n");
        return 0;
    }
    if (!(m_AppComInfo.SysFlags & SYSF_BT_UPGRADE)) SendModuleInit();
    return 1;
}

void StopModuleLink() {
    // The thread is told to end and its port closed under it; it touches neither the ring nor the
    // line once its wait returns on the closed port, and the upgrade opens a port of its own.
    if (LinkStopEvent != nullptr) SetEvent(LinkStopEvent);
    ClosePort();
    if (RecvThread != nullptr) {
        CloseHandle(RecvThread);
        RecvThread = nullptr;
    }
}
