// The process-local handle table and the calls that any kind of handle answers.
#include "local_handles.h"

#include <mutex>
#include <unordered_map>

namespace plat {
namespace {

// Maps handle values to shared objects and forwards the file and device calls to them. A call
// looks its object up under the table's lock, then works on it with the lock released, holding its
// own reference so that a close in another thread cannot destroy the object under it.
// LocalObject's own methods refuse the operation, which is what a kind of object without its own
// version answers. Failures leave their code in a per-thread last error.
struct LocalTable {
    std::mutex lock;
    std::unordered_map<std::uintptr_t, std::shared_ptr<LocalObject>> objects;
    std::uintptr_t next = kLocalHandleFirst;
};

LocalTable& Table() {
    static LocalTable* t = new LocalTable;  // lives until exit; objects may be closed from atexit code
    return *t;
}

// One per thread, so a failure in one thread does not overwrite the code another is about to read.
thread_local DWORD t_lastError = ERROR_SUCCESS;

BOOL Fail(DWORD err) {
    SetLastError(err);
    return FALSE;
}

}  // namespace

BOOL LocalObject::Read(void*, DWORD, DWORD*, OVERLAPPED*) { return Fail(ERROR_INVALID_HANDLE); }
BOOL LocalObject::Write(const void*, DWORD, DWORD*, OVERLAPPED*) { return Fail(ERROR_INVALID_HANDLE); }
BOOL LocalObject::IoControl(DWORD, void*, DWORD, void*, DWORD, DWORD*) { return Fail(ERROR_INVALID_HANDLE); }
// Seek and Size return a DWORD, so failure is reported as INVALID_FILE_SIZE rather than FALSE.
DWORD LocalObject::Seek(LONG, LONG*, DWORD) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
}
DWORD LocalObject::Size(DWORD*) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
}
BOOL LocalObject::Flush() { return Fail(ERROR_INVALID_HANDLE); }
BOOL LocalObject::Truncate() { return Fail(ERROR_INVALID_HANDLE); }

HANDLE AddLocal(std::shared_ptr<LocalObject> object) {
    // A null object adds nothing and leaves the last error as it was, so a code set while creating
    // the object survives.
    if (!object) return INVALID_HANDLE_VALUE;
    auto& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    // Handle values are not reused soon, so a stale handle finds nothing rather than a new object.
    for (std::uintptr_t tries = 0; tries < (kLocalHandleLast - kLocalHandleFirst) / 4; ++tries) {
        std::uintptr_t v = t.next;
        // Values advance by 4 and wrap to the first after the last; the check below skips those
        // still open.
        t.next = v >= kLocalHandleLast ? kLocalHandleFirst : v + 4;
        if (t.objects.count(v)) continue;
        t.objects.emplace(v, std::move(object));
        return reinterpret_cast<HANDLE>(v);
    }
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return INVALID_HANDLE_VALUE;
}

std::shared_ptr<LocalObject> FindLocal(HANDLE h) {
    auto& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(h));
    // The copied pointer is made under the lock and keeps the object alive after it is released.
    return it == t.objects.end() ? nullptr : it->second;
}

bool CloseLocal(HANDLE h) {
    std::shared_ptr<LocalObject> obj;
    {
        auto& t = Table();
        std::lock_guard<std::mutex> g(t.lock);
        auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(h));
        if (it == t.objects.end()) return false;
        // Taking the entry out under the lock means that of two threads closing one handle only
        // one finds it; the other gets false.
        obj = std::move(it->second);
        t.objects.erase(it);
    }
    // Called with the table unlocked, since the mutex is not recursive and Closing could not
    // otherwise use the table.
    obj->Closing();
    return true;  // the object goes when the last call still using it returns
}

}  // namespace plat

using namespace plat;

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD err) { t_lastError = err; }

BOOL CloseHandle(HANDLE h) {
    if (IsLocalHandle(h)) return CloseLocal(h) ? TRUE : Fail(ERROR_INVALID_HANDLE);
    if (IsKernelHandle(h)) return CloseKernelHandle(h) ? TRUE : Fail(ERROR_INVALID_HANDLE);
    return Fail(ERROR_INVALID_HANDLE);
}

BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED ov) {
    // Cleared before any check, so a call refused here reports zero bytes.
    if (read) *read = 0;
    auto obj = FindLocal(h);
    if (!obj) return Fail(ERROR_INVALID_HANDLE);
    // A null buffer is accepted for a zero-length read, which still reaches the object.
    if (!buffer && toRead) return Fail(ERROR_INVALID_PARAMETER);
    return obj->Read(buffer, toRead, read, ov);
}

BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED ov) {
    if (written) *written = 0;
    auto obj = FindLocal(h);
    if (!obj) return Fail(ERROR_INVALID_HANDLE);
    if (!buffer && toWrite) return Fail(ERROR_INVALID_PARAMETER);
    return obj->Write(buffer, toWrite, written, ov);
}

DWORD SetFilePointer(HANDLE h, LONG distance, LPLONG high, DWORD method) {
    // Only the local table is searched, so a kernel handle fails here as invalid.
    auto obj = FindLocal(h);
    if (!obj) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    return obj->Seek(distance, high, method);
}

DWORD GetFileSize(HANDLE h, LPDWORD high) {
    auto obj = FindLocal(h);
    if (!obj) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    return obj->Size(high);
}

BOOL FlushFileBuffers(HANDLE h) {
    auto obj = FindLocal(h);
    return obj ? obj->Flush() : Fail(ERROR_INVALID_HANDLE);
}

BOOL SetEndOfFile(HANDLE h) {
    auto obj = FindLocal(h);
    return obj ? obj->Truncate() : Fail(ERROR_INVALID_HANDLE);
}

BOOL DeviceIoControl(HANDLE h, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned,
                     LPOVERLAPPED) {
    if (returned) *returned = 0;
    auto obj = FindLocal(h);
    if (!obj) return Fail(ERROR_INVALID_HANDLE);
    // Each buffer may be null only when its size is zero; the object then receives that pair
    // unchanged.
    if ((!in && inSize) || (!out && outSize)) return Fail(ERROR_INVALID_PARAMETER);
    return obj->IoControl(code, in, inSize, out, outSize, returned);
}
