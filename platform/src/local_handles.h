// Handles of objects that belong to one process (files, searches, devices, serial ports, registry
// keys, snapshots, message queues). Kernel objects have unit-wide handles of their own range.
#pragma once

#include <memory>
#include <string_view>

#include "platform/win.h"

namespace plat {

// Value ranges: kernel objects lie in [kKernelHandleFirst, kKernelHandleLast], process-local
// objects in [kLocalHandleFirst, kLocalHandleLast]. Both are multiples of 4, so they fit in the
// 32-bit words of shared records.
constexpr std::uintptr_t kKernelHandleFirst = 0x00010000;
constexpr std::uintptr_t kKernelHandleLast = 0x00FFFFFC;
constexpr std::uintptr_t kLocalHandleFirst = 0x40000000;
constexpr std::uintptr_t kLocalHandleLast = 0x4FFFFFFC;

// Base of every process-local object. Operations a kind does not support fail with
// ERROR_INVALID_HANDLE, as the OS does for a handle of the wrong kind.
class LocalObject {
public:
    virtual ~LocalObject() = default;
    virtual BOOL Read(void* buffer, DWORD size, DWORD* read, OVERLAPPED* ov);
    virtual BOOL Write(const void* buffer, DWORD size, DWORD* written, OVERLAPPED* ov);
    virtual BOOL IoControl(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned);
    virtual DWORD Seek(LONG distance, LONG* high, DWORD method);
    virtual DWORD Size(DWORD* high);
    virtual BOOL Flush();
    virtual BOOL Truncate();
    // Called by CloseHandle before the object is dropped: a kind whose calls block (a serial read)
    // wakes them here.
    virtual void Closing() {}
};

HANDLE AddLocal(std::shared_ptr<LocalObject> object);
std::shared_ptr<LocalObject> FindLocal(HANDLE h);
template <class T>
std::shared_ptr<T> FindLocalAs(HANDLE h) {
    return std::dynamic_pointer_cast<T>(FindLocal(h));
}
bool CloseLocal(HANDLE h);
inline bool IsLocalHandle(HANDLE h) {
    auto v = reinterpret_cast<std::uintptr_t>(h);
    return v >= kLocalHandleFirst && v <= kLocalHandleLast;
}
inline bool IsKernelHandle(HANDLE h) {
    auto v = reinterpret_cast<std::uintptr_t>(h);
    return v >= kKernelHandleFirst && v <= kKernelHandleLast;
}

// Kernel objects (implemented with the shared segment).
bool CloseKernelHandle(HANDLE h);

// Devices: "IRC1:", "HSP1:", "CIS1:" (the board's device server) and "COM3:" (a serial port).
// `name` is the device name without anything after the colon. Returns INVALID_HANDLE_VALUE with
// GetLastError set when the device is absent.
HANDLE OpenDevice(std::u16string_view name, DWORD access, DWORD flags);
// True for names of the device form: three or four letters, a digit, a colon.
bool IsDeviceName(std::u16string_view name);

}  // namespace plat
