// "COM3:" opened for the upgrade: tiny driver queues, reads that never wait, a high-priority
// receive thread that moves every byte into the 256-byte ring, and a writer that sends each byte on
// its own and waits briefly for the transmitter to drain.
#include <cstdio>

#include "dfu.h"
#include "port_line.h"

HANDLE hDfuPort = INVALID_HANDLE_VALUE;
HANDLE hDfuRecvThread = nullptr;
HANDLE hDfuIdleThread = nullptr;
HANDLE hDfuTxEvent = nullptr;
HANDLE hDfuRxEvent = nullptr;
DfuRing DfuRxRing;
std::atomic<DWORD> UpgradeProgress{0};

namespace {

constexpr DWORD TX_DRAIN_WAIT_MS = 10;
constexpr DWORD IDLE_PERIOD_MS = 1000;

std::atomic<bool> g_RecvStop{false};
std::atomic<bool> g_IdleStop{false};
HANDLE g_IdleWake = nullptr;

void PortPutByte(BYTE b) {
    // The send buffer holds this one byte: every byte is written the moment it is queued.
    DWORD written = 0;
    WriteFile(hDfuPort, &b, 1, &written, nullptr);
    if (hDfuTxEvent != nullptr) {
        WaitForSingleObject(hDfuTxEvent, TX_DRAIN_WAIT_MS);
        ResetEvent(hDfuTxEvent);
    }
}

BOOL PortSetBaud(DWORD baud) {
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (hDfuPort != INVALID_HANDLE_VALUE && GetCommState(hDfuPort, &dcb)) {
        dcb.BaudRate = baud;
        if (SetCommState(hDfuPort, &dcb)) return TRUE;
    }
    // A port that cannot take the rate is given up: later changes fail at once, writes go nowhere.
    DfuClosePort();
    return FALSE;
}

void DrainInput(HANDLE port, DfuRing* ring) {
    for (;;) {
        DWORD errors = 0;
        COMSTAT stat{};
        if (!ClearCommError(port, &errors, &stat) || stat.cbInQue == 0) return;
        BYTE b = 0;
        DWORD got = 0;
        if (!ReadFile(port, &b, 1, &got, nullptr)) {
            char line[64];
            std::snprintf(line, sizeof line, "\r\n break GetLastError()=%d\r\n", static_cast<int>(GetLastError()));
            WCHAR wide[64];
            DWORD i = 0;
            for (; line[i] != 0 && i + 1 < 64; ++i) wide[i] = static_cast<unsigned char>(line[i]);
            wide[i] = 0;
            OutputDebugStringW(wide);
            return;
        }
        if (got == 0) return;
        UpgradeProgress = g_Dfu.SentBytes;
        DfuRingPut(ring, b);
        if (hDfuRxEvent != nullptr) SetEvent(hDfuRxEvent);
    }
}

DWORD DfuRecvThread(LPVOID param) {
    DfuRing* ring = static_cast<DfuRing*>(param);
    const HANDLE port = hDfuPort;
    PurgeComm(port, PURGE_RXABORT | PURGE_RXCLEAR);
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    while (!g_RecvStop) {
        if (!SetCommMask(port, EV_RXCHAR | EV_TXEMPTY)) break;
        // A close that came between the loop's test and this mask woke no wait, and its mask is
        // gone again: without a second look the wait below would last until the module sent a
        // byte, which a module left alone (no upgrade file) never does.
        if (g_RecvStop) break;
        DWORD events = 0;
        ResetEvent(ov.hEvent);
        if (!WaitCommEvent(port, &events, &ov)) {
            const DWORD err = GetLastError();
            if (err == ERROR_INVALID_PARAMETER) continue;
            if (err != ERROR_IO_PENDING) break;
            // The stand-in's port completes the wait through the event; DfuClosePort wakes it with
            // SetCommMask before the port goes.
            DWORD done = 0;
            if (!GetOverlappedResult(port, &ov, &done, TRUE) && g_RecvStop) break;
        }
        if (g_RecvStop) break;
        // Both kinds at once: the writer may go on, and whatever came in goes to the ring.
        SetEvent(hDfuTxEvent);
        DrainInput(port, ring);
    }
    CloseHandle(ov.hEvent);
    return 0;
}

DWORD DfuIdleThread(LPVOID) {
    while (!g_IdleStop) WaitForSingleObject(g_IdleWake, IDLE_PERIOD_MS);
    return 0;
}

}  // namespace

const DfuWire kDfuPortWire = {PortPutByte, Sleep, PortSetBaud};
const DfuWire* g_pDfuWire = &kDfuPortWire;

bool DfuRingPut(DfuRing* ring, BYTE b) {
    const BYTE w = ring->WriteIndex.load();
    if (static_cast<BYTE>(w + 1) == ring->ReadIndex.load()) {
        // The reader is a whole ring behind: refusing the byte fails one frame's check instead of
        // overwriting bytes not yet scanned.
        ring->Dropped.fetch_add(1);
        return false;
    }
    ring->Bytes[w] = b;
    ring->WriteIndex.store(static_cast<BYTE>(w + 1));
    return true;
}

int DfuOpenPort(DWORD baud, DfuRing* ring) {
    hDfuPort =
        CreateFileW(u"COM3:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (hDfuPort == INVALID_HANDLE_VALUE) return -1;
    SetupComm(hDfuPort, 2, 2);
    SetPortLine(hDfuPort, baud, 8, ONESTOPBIT, NOPARITY);
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = MAXDWORD;
    SetCommTimeouts(hDfuPort, &t);
    DWORD errors = 0;
    COMSTAT stat{};
    ClearCommError(hDfuPort, &errors, &stat);
    PurgeComm(hDfuPort, PURGE_TXCLEAR | PURGE_RXCLEAR);
    if (hDfuRxEvent == nullptr) hDfuRxEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    g_RecvStop = false;
    hDfuRecvThread = CreateThread(nullptr, 0, DfuRecvThread, ring, 0, nullptr);
    if (hDfuRecvThread != nullptr) SetThreadPriority(hDfuRecvThread, 1);
    return 0;
}

void StartDfuIdleThread() {
    if (g_IdleWake == nullptr) g_IdleWake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    g_IdleStop = false;
    hDfuIdleThread = CreateThread(nullptr, 0, DfuIdleThread, nullptr, 0, nullptr);
}

void DfuClosePort() {
    // Neither thread may touch the port or the ring once the port is closed: both are told to
    // stop, woken, and waited for first.
    g_RecvStop = true;
    g_IdleStop = true;
    if (hDfuPort != INVALID_HANDLE_VALUE) SetCommMask(hDfuPort, 0);
    if (hDfuRecvThread != nullptr) WaitForSingleObject(hDfuRecvThread, INFINITE);
    if (hDfuRecvThread != nullptr) CloseHandle(hDfuRecvThread);
    hDfuRecvThread = nullptr;
    if (hDfuIdleThread != nullptr) {
        SetEvent(g_IdleWake);
        WaitForSingleObject(hDfuIdleThread, INFINITE);
        CloseHandle(hDfuIdleThread);
        hDfuIdleThread = nullptr;
    }
    if (hDfuPort != INVALID_HANDLE_VALUE) CloseHandle(hDfuPort);
    hDfuPort = INVALID_HANDLE_VALUE;
}

void DfuPutByte(BYTE b) {
    if (g_pDfuWire != nullptr) g_pDfuWire->PutByte(b);
}

void DfuSendText(const BYTE* text, DWORD length) {
    for (DWORD i = 0; i < length; ++i) DfuPutByte(text[i]);
}

BOOL DfuSetBaud(DWORD baud) { return g_pDfuWire != nullptr && g_pDfuWire->SetBaud(baud); }

void DfuSleep(DWORD ms) {
    if (g_pDfuWire != nullptr) g_pDfuWire->Pause(ms);
}
