// The serial-port calls of the programs' interface, each handed to the port behind the handle.
#include "dev_serial.h"

using namespace plat;

namespace {

// Turns the handle-based serial calls into method calls on the port object behind the handle.
// OnPort looks the handle up as a SerialPort and runs a small lambda on it; a handle of another
// kind fails with ERROR_INVALID_HANDLE. Pointers the port would store through or read
// unconditionally are checked before the lookup, so a null one gives ERROR_INVALID_PARAMETER even
// when the handle is bad too. GetOverlappedResult differs: it also takes handles that are not
// ports.
constexpr ULONG_PTR kStatusPending = 0x103;

BOOL Fail(DWORD err) {
    SetLastError(err);
    return FALSE;
}

template <class Fn>
BOOL OnPort(HANDLE h, Fn fn) {
    auto port = FindLocalAs<SerialPort>(h);
    if (!port) return Fail(ERROR_INVALID_HANDLE);
    return fn(*port);
}

}  // namespace

BOOL GetCommState(HANDLE port, DCB* dcb) {
    if (!dcb) return Fail(ERROR_INVALID_PARAMETER);
    return OnPort(port, [&](SerialPort& p) { return p.GetState(dcb); });
}

BOOL SetCommState(HANDLE port, const DCB* dcb) {
    if (!dcb) return Fail(ERROR_INVALID_PARAMETER);
    return OnPort(port, [&](SerialPort& p) { return p.SetState(*dcb); });
}

BOOL GetCommTimeouts(HANDLE port, COMMTIMEOUTS* t) {
    if (!t) return Fail(ERROR_INVALID_PARAMETER);
    return OnPort(port, [&](SerialPort& p) { return p.GetTimeouts(t); });
}

BOOL SetCommTimeouts(HANDLE port, const COMMTIMEOUTS* t) {
    if (!t) return Fail(ERROR_INVALID_PARAMETER);
    return OnPort(port, [&](SerialPort& p) { return p.SetTimeouts(*t); });
}

BOOL SetupComm(HANDLE port, DWORD inQueue, DWORD outQueue) {
    return OnPort(port, [&](SerialPort& p) { return p.Setup(inQueue, outQueue); });
}

BOOL SetCommMask(HANDLE port, DWORD mask) {
    return OnPort(port, [&](SerialPort& p) { return p.SetMask(mask); });
}

BOOL GetCommMask(HANDLE port, LPDWORD mask) {
    if (!mask) return Fail(ERROR_INVALID_PARAMETER);
    return OnPort(port, [&](SerialPort& p) { return p.GetMask(mask); });
}

BOOL WaitCommEvent(HANDLE port, LPDWORD events, LPOVERLAPPED ov) {
    // events may be null: the port stores through it only when it is set.
    return OnPort(port, [&](SerialPort& p) { return p.WaitEvent(events, ov); });
}

BOOL PurgeComm(HANDLE port, DWORD flags) {
    return OnPort(port, [&](SerialPort& p) { return p.Purge(flags); });
}

BOOL ClearCommError(HANDLE port, LPDWORD errors, COMSTAT* stat) {
    return OnPort(port, [&](SerialPort& p) { return p.ClearError(errors, stat); });
}

BOOL EscapeCommFunction(HANDLE port, DWORD func) {
    return OnPort(port, [&](SerialPort& p) { return p.Escape(func); });
}

BOOL GetOverlappedResult(HANDLE h, LPOVERLAPPED ov, LPDWORD transferred, BOOL wait) {
    if (transferred) *transferred = 0;
    if (!ov) return Fail(ERROR_INVALID_PARAMETER);
    // A port's record is changed by its worker threads under the port's lock, so the port has to
    // read it, and do the waiting, itself.
    if (auto port = FindLocalAs<SerialPort>(h)) return port->OverlappedResult(ov, transferred, wait != FALSE);
    // Other kinds of handle finish their operations at once and leave the result in the record.
    if (!FindLocal(h) && !IsKernelHandle(h)) return Fail(ERROR_INVALID_HANDLE);
    if (ov->Internal == kStatusPending) return Fail(ERROR_IO_INCOMPLETE);
    // The count is handed out before the status is looked at, so a failed operation still tells
    // how much it moved.
    if (transferred) *transferred = static_cast<DWORD>(ov->InternalHigh);
    if (ov->Internal != ERROR_SUCCESS) return Fail(static_cast<DWORD>(ov->Internal));
    return TRUE;
}
