// Kernel objects, mappings, processes, threads, time and memory of the unit.
//
// Events, mutexes, mappings, processes and threads live in one shared segment per unit; their
// handles are valid in every process of the unit. A named object that exists already is opened by
// its create call (GetLastError then says ERROR_ALREADY_EXISTS), as the original OS does.
#pragma once

#include "platform/win_types.h"

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD STILL_ACTIVE = 259;

constexpr DWORD EVENT_PULSE = 1;
constexpr DWORD EVENT_RESET = 2;
constexpr DWORD EVENT_SET = 3;

constexpr DWORD EVENT_ALL_ACCESS = 0x1F0003;
constexpr DWORD SYNCHRONIZE = 0x100000;
constexpr DWORD PROCESS_ALL_ACCESS = 0x1F0FFF;
constexpr DWORD PROCESS_TERMINATE = 0x0001;

// Events and mutexes.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState, LPCWSTR name);
HANDLE OpenEventW(DWORD access, BOOL inherit, LPCWSTR name);
BOOL EventModify(HANDLE event, DWORD func);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
BOOL PulseEvent(HANDLE event);
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES sa, BOOL initialOwner, LPCWSTR name);
BOOL ReleaseMutex(HANDLE mutex);

// Waits on events, mutexes, processes and threads. Wait-any only (waitAll must be FALSE); the result
// is WAIT_OBJECT_0 + index of the first signalled object, WAIT_ABANDONED + index for a mutex whose
// owner died, WAIT_TIMEOUT, or WAIT_FAILED with GetLastError set.
DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// Every kind of handle of this layer (kernel objects, files, devices, searches, snapshots...).
BOOL CloseHandle(HANDLE h);
DWORD GetLastError();
void SetLastError(DWORD err);

// File mappings. Only page-file backed mappings (file == INVALID_HANDLE_VALUE) exist. A named mapping
// is zero-filled when first created and has one address for the whole unit: every view of it, in
// every process, starts at that address, so an address into a mapping can be handed to another
// process (on its command line) and used there once AttachSharedAddress has been called.
constexpr DWORD PAGE_NOACCESS = 0x01;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD PAGE_NOCACHE = 0x200;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0xF001F;
constexpr DWORD MEM_COMMIT = 0x1000;
constexpr DWORD MEM_RESERVE = 0x2000;
constexpr DWORD MEM_RELEASE = 0x8000;

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES sa, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                          LPCWSTR name);
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, std::size_t bytes);
BOOL UnmapViewOfFile(LPCVOID base);

// The board-support area: VirtualAlloc reserves address space, VirtualCopy maps the 104-byte BSP
// area (physical address 0xA0020000, the only one the unit offers) into it.
constexpr DWORD BSP_ARGS_PHYS = 0xA0020000;
constexpr DWORD BSP_ARGS_SIZE = 104;
constexpr DWORD BSP_MCU_EVENT_OFFSET = 100;
LPVOID VirtualAlloc(LPVOID address, DWORD size, DWORD allocationType, DWORD protect);
BOOL VirtualCopy(LPVOID dest, LPVOID source, DWORD size, DWORD protect);
BOOL VirtualFree(LPVOID address, DWORD size, DWORD freeType);

// Processes and threads.
constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 0;
constexpr int THREAD_PRIORITY_HIGHEST = 1;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 2;
constexpr int THREAD_PRIORITY_NORMAL = 3;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = 4;
constexpr int THREAD_PRIORITY_LOWEST = 5;
constexpr int THREAD_PRIORITY_ABOVE_IDLE = 6;
constexpr int THREAD_PRIORITY_IDLE = 7;

struct STARTUPINFOW {
    DWORD cb;
};
struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);

// appName is a unit path ("\VirodeDuzo\KVR\Tuner.exe"); the new process's command line is cmdLine
// alone (what WinMain receives), as on the original OS.
BOOL CreateProcessW(LPCWSTR appName, LPWSTR cmdLine, LPSECURITY_ATTRIBUTES pa, LPSECURITY_ATTRIBUTES ta, BOOL inherit,
                    DWORD flags, LPVOID env, LPCWSTR curDir, STARTUPINFOW* si, PROCESS_INFORMATION* pi);
DWORD ResumeThread(HANDLE thread);
BOOL TerminateProcess(HANDLE process, UINT exitCode);
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD processId);
DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
[[noreturn]] void ExitProcess(UINT exitCode);

HANDLE CreateThread(LPSECURITY_ATTRIBUTES sa, std::size_t stack, LPTHREAD_START_ROUTINE start, LPVOID param,
                    DWORD flags, LPDWORD threadId);
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
BOOL TerminateThread(HANDLE thread, DWORD exitCode);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
[[noreturn]] void ExitThread(DWORD exitCode);
HANDLE GetCurrentThread();
HANDLE GetCurrentProcess();

// Process snapshots: the unit's processes in creation order.
constexpr DWORD TH32CS_SNAPPROCESS = 0x00000002;
constexpr DWORD TH32CS_SNAPNOHEAPS = 0x40000000;
constexpr std::size_t MAX_PATH = 260;
struct PROCESSENTRY32W {
    DWORD dwSize;
    DWORD cntUsage;
    DWORD th32ProcessID;
    DWORD th32DefaultHeapID;
    DWORD th32ModuleID;
    DWORD cntThreads;
    DWORD th32ParentProcessID;
    LONG pcPriClassBase;
    DWORD dwFlags;
    WCHAR szExeFile[MAX_PATH];  // file name of the executable, e.g. u"Tuner.exe"
    DWORD th32MemoryBase;
    DWORD th32AccessKey;
};
using PROCESSENTRY32 = PROCESSENTRY32W;
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
BOOL Process32FirstW(HANDLE snapshot, PROCESSENTRY32W* entry);
BOOL Process32NextW(HANDLE snapshot, PROCESSENTRY32W* entry);
BOOL CloseToolhelp32Snapshot(HANDLE snapshot);

// Time and memory.
void Sleep(DWORD milliseconds);
DWORD GetTickCount();
void GetLocalTime(SYSTEMTIME* st);
void GetSystemTime(SYSTEMTIME* st);
BOOL SetLocalTime(const SYSTEMTIME* st);  // moves the unit's clock (an offset kept for the unit)

struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    DWORD dwTotalPhys;
    DWORD dwAvailPhys;  // the board can set this figure to make memory run low
    DWORD dwTotalPageFile;
    DWORD dwAvailPageFile;
    DWORD dwTotalVirtual;
    DWORD dwAvailVirtual;
};
void GlobalMemoryStatus(MEMORYSTATUS* ms);

// Name-based aliases, as the programs' code was written without the W suffix.
inline HANDLE CreateEvent(LPSECURITY_ATTRIBUTES sa, BOOL m, BOOL i, LPCWSTR n) { return CreateEventW(sa, m, i, n); }
inline HANDLE OpenEvent(DWORD a, BOOL i, LPCWSTR n) { return OpenEventW(a, i, n); }
inline HANDLE CreateMutex(LPSECURITY_ATTRIBUTES sa, BOOL o, LPCWSTR n) { return CreateMutexW(sa, o, n); }
inline HANDLE CreateFileMapping(HANDLE f, LPSECURITY_ATTRIBUTES sa, DWORD p, DWORD hi, DWORD lo, LPCWSTR n) {
    return CreateFileMappingW(f, sa, p, hi, lo, n);
}
inline BOOL Process32First(HANDLE s, PROCESSENTRY32W* e) { return Process32FirstW(s, e); }
inline BOOL Process32Next(HANDLE s, PROCESSENTRY32W* e) { return Process32NextW(s, e); }
