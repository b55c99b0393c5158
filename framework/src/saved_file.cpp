/*
 * Saves a file through a second path and recovers it when opened. If a save stops after the old
 * file is deleted but before the rename, only the new path exists, and OpenSavedFile finishes the
 * move.
 */
#include "framework/saved_file.h"

namespace {

HANDLE OpenForReading(LPCWSTR path) {
    return CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

bool SaveFileWhole(LPCWSTR path, LPCWSTR newPath, const void* bytes, DWORD size) {
    HANDLE file = CreateFileW(newPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = size == 0 || WriteFile(file, bytes, size, &written, nullptr);
    // Flushed before the rename, so that the old file is not given up for data still in a cache.
    ok = ok && written == size && FlushFileBuffers(file);
    CloseHandle(file);
    if (!ok) {
        DeleteFileW(newPath);
        return false;
    }
    // Renaming does not replace an existing file here: the old one goes only once the new one is
    // whole on the store.
    if (MoveFileW(newPath, path)) return true;
    DeleteFileW(path);
    return MoveFileW(newPath, path) != FALSE;
}

HANDLE OpenSavedFile(LPCWSTR path, LPCWSTR newPath, DWORD wholeSize) {
    HANDLE file = OpenForReading(path);
    if (file != INVALID_HANDLE_VALUE) return file;
    HANDLE fresh = OpenForReading(newPath);
    if (fresh == INVALID_HANDLE_VALUE) return fresh;
    DWORD size = GetFileSize(fresh, nullptr);
    // Opened without sharing, so it must be closed before the move. A `wholeSize` of 0 accepts any
    // length.
    CloseHandle(fresh);
    if ((wholeSize != 0 && size != wholeSize) || !MoveFileW(newPath, path)) return INVALID_HANDLE_VALUE;
    return OpenForReading(path);
}
