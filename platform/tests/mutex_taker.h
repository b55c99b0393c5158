// What a waiter of the mutex hand-over tests does, in a thread of the test or in a child process:
// waits for the mutex (`beside`: in a wait that also holds an event nobody sets), sets the manual
// event `took` while it owns the mutex, releases it. 1 when it got the mutex, 5 when the event
// `after` (of the waiter queued before it; nullptr for none) was not set yet then, else a failure
// code.
#pragma once

#include "platform/win.h"

namespace kvrtest {

inline int TakeMutexAndSignal(LPCWSTR mutex, LPCWSTR took, LPCWSTR after, bool beside) {
    HANDLE m = CreateMutexW(nullptr, FALSE, mutex);
    HANDLE e = CreateEventW(nullptr, TRUE, FALSE, took);
    HANDLE before = after ? CreateEventW(nullptr, TRUE, FALSE, after) : nullptr;
    HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    int code = 3;
    if (m && e && never && (before || !after)) {
        HANDLE both[] = {never, m};
        const DWORD want = beside ? WAIT_OBJECT_0 + 1 : WAIT_OBJECT_0;
        const DWORD r = beside ? WaitForMultipleObjects(2, both, FALSE, 10000) : WaitForSingleObject(m, 10000);
        code = 2;
        if (r == want) {
            const bool inTurn = !before || WaitForSingleObject(before, 0) == WAIT_OBJECT_0;
            SetEvent(e);
            code = !ReleaseMutex(m) ? 4 : inTurn ? 1 : 5;
        }
    }
    for (HANDLE h : {m, e, before, never}) {
        if (h) CloseHandle(h);
    }
    return code;
}

}  // namespace kvrtest
