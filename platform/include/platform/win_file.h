// Files, searches, devices, the registry, libraries, debug output, message boxes, fonts, string
// resources and the wide-string helpers.
//
// Paths are the unit's own ("\VirodeDuzo\KVR\Skin\Radio.inf", "\Storage Card\..."): each component
// is matched case-insensitively, and no path can leave the unit's flash store or memory card.
// Names of the form "XXXn:" ("IRC1:", "HSP1:", "CIS1:", "COM3:") open devices.
#pragma once

#include <cstdarg>

#include "platform/win_types.h"

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

struct OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwOID;
    WCHAR cFileName[260];
};
using WIN32_FIND_DATA = WIN32_FIND_DATAW;

HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition, DWORD flags,
                   HANDLE templ);
BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED ov);
BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED ov);
DWORD SetFilePointer(HANDLE h, LONG distance, LPLONG distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE h, LPDWORD high);
BOOL FlushFileBuffers(HANDLE h);
BOOL SetEndOfFile(HANDLE h);
BOOL DeviceIoControl(HANDLE h, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned,
                     LPOVERLAPPED ov);
BOOL GetOverlappedResult(HANDLE h, LPOVERLAPPED ov, LPDWORD transferred, BOOL wait);

BOOL DeleteFileW(LPCWSTR name);
BOOL MoveFileW(LPCWSTR from, LPCWSTR to);
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
BOOL CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES sa);
BOOL RemoveDirectoryW(LPCWSTR name);
DWORD GetFileAttributesW(LPCWSTR name);

// Wildcards '*' and '?' in the last component, matched case-insensitively; "." and ".." are never
// listed.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE search);

// Registry: HKEY_LOCAL_MACHINE keys with string and binary values, kept in a file of the flash store.
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001));
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR cls, DWORD options, DWORD sam,
                     LPSECURITY_ATTRIBUTES sa, PHKEY result, LPDWORD disposition);
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, DWORD sam, PHKEY result);
LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValueW(HKEY key, LPCWSTR name);
LONG RegFlushKey(HKEY key);
LONG RegCloseKey(HKEY key);

// Libraries, loaded by their unit name ("kexpand.dll").
HMODULE LoadLibraryW(LPCWSTR name);
FARPROC GetProcAddressW(HMODULE module, LPCWSTR name);
BOOL FreeLibrary(HMODULE module);
inline FARPROC GetProcAddress(HMODULE m, LPCWSTR n) { return GetProcAddressW(m, n); }

// Debug output: each line tagged with its process, to stderr and the unit's event log.
void OutputDebugStringW(LPCWSTR text);
void NKDbgPrintfW(LPCWSTR format, ...);
#define RETAILMSG(cond, printf_exp) ((cond) ? (NKDbgPrintfW printf_exp), 1 : 0)
#define DEBUGMSG(cond, printf_exp) ((void)0)
#define TEXT(s) u##s
#define _T(s) u##s

// Message boxes are logged and answered at once (there is nobody to press a button).
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_TOPMOST = 0x40000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
inline int MessageBox(HWND o, LPCWSTR t, LPCWSTR c, UINT ty) { return MessageBoxW(o, t, c, ty); }
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);

// Fonts added at run time; the display library finds them by face name.
int AddFontResourceW(LPCWSTR fileName);
BOOL RemoveFontResourceW(LPCWSTR fileName);

// String resources of the program (the frame registers its table before WinMain runs).
struct StringResource {
    UINT id;
    LPCWSTR text;
};
void RegisterStringResources(const StringResource* table, std::size_t count);
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);
inline int LoadString(HINSTANCE i, UINT id, LPWSTR b, int n) { return LoadStringW(i, id, b, n); }

// Wide-string helpers over char16_t, with the names the programs use. wsprintfW writes at most 1024
// units, as the original does; _snwprintf takes the buffer size. Formats: %d %i %u %x %X %c %s (wide)
// %S (narrow) %hs %ls %p %%, with flags '-', '0', width, precision and the 'l'/'h' size letters.
int wvsnprintfW(LPWSTR buffer, std::size_t count, LPCWSTR format, std::va_list args);
int wsprintfW(LPWSTR buffer, LPCWSTR format, ...);
int _snwprintf(LPWSTR buffer, std::size_t count, LPCWSTR format, ...);
std::size_t wcslen(const WCHAR* s);
WCHAR* wcscpy(WCHAR* d, const WCHAR* s);
WCHAR* wcsncpy(WCHAR* d, const WCHAR* s, std::size_t n);
WCHAR* wcscat(WCHAR* d, const WCHAR* s);
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t n);
int _wcsicmp(const WCHAR* a, const WCHAR* b);
int _wcsnicmp(const WCHAR* a, const WCHAR* b, std::size_t n);
const WCHAR* wcschr(const WCHAR* s, WCHAR c);
const WCHAR* wcsrchr(const WCHAR* s, WCHAR c);
const WCHAR* wcsstr(const WCHAR* s, const WCHAR* sub);
int _wtoi(const WCHAR* s);
long wcstol(const WCHAR* s, WCHAR** end, int base);
unsigned long wcstoul(const WCHAR* s, WCHAR** end, int base);
WCHAR towupper16(WCHAR c);
WCHAR towlower16(WCHAR c);

inline HANDLE CreateFile(LPCWSTR n, DWORD a, DWORD s, LPSECURITY_ATTRIBUTES sa, DWORD d, DWORD f, HANDLE t) {
    return CreateFileW(n, a, s, sa, d, f, t);
}
inline BOOL DeleteFile(LPCWSTR n) { return DeleteFileW(n); }
inline HANDLE FindFirstFile(LPCWSTR p, WIN32_FIND_DATAW* d) { return FindFirstFileW(p, d); }
inline BOOL FindNextFile(HANDLE s, WIN32_FIND_DATAW* d) { return FindNextFileW(s, d); }
inline BOOL CreateDirectory(LPCWSTR n, LPSECURITY_ATTRIBUTES sa) { return CreateDirectoryW(n, sa); }
inline DWORD GetFileAttributes(LPCWSTR n) { return GetFileAttributesW(n); }
inline LONG RegOpenKeyEx(HKEY k, LPCWSTR s, DWORD o, DWORD sam, PHKEY r) { return RegOpenKeyExW(k, s, o, sam, r); }
inline LONG RegQueryValueEx(HKEY k, LPCWSTR n, LPDWORD r, LPDWORD t, LPBYTE d, LPDWORD s) {
    return RegQueryValueExW(k, n, r, t, d, s);
}
inline LONG RegSetValueEx(HKEY k, LPCWSTR n, DWORD r, DWORD t, const BYTE* d, DWORD s) {
    return RegSetValueExW(k, n, r, t, d, s);
}
inline HMODULE LoadLibrary(LPCWSTR n) { return LoadLibraryW(n); }
inline void OutputDebugString(LPCWSTR t) { OutputDebugStringW(t); }
inline int AddFontResource(LPCWSTR f) { return AddFontResourceW(f); }
