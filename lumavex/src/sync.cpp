// The three objects every process of the unit shares with the library: named, so each create call
// opens the one object of the unit.
#include "internal.h"
#include "platform/win_kernel.h"

HANDLE G2D_CreateMutex() { return CreateMutexW(nullptr, FALSE, u"LumavexDrawMutex"); }

// Auto-reset: the launcher's wait after a release must not be satisfied by an earlier release.
HANDLE DD_CreateSynEvent() { return CreateEventW(nullptr, FALSE, FALSE, u"LumavexSynEvent"); }

// Auto-reset: the launcher handles one SysCommand per wake-up.
HANDLE SysSave_CreateEvent() { return CreateEventW(nullptr, FALSE, FALSE, u"LumavexSysSaveEvent"); }
