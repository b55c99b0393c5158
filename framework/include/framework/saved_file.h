// The unit's saved files ("SysData.dat", "Home_ID.inf", "desktop.ini") are never written in place:
// a save writes a new file beside the old one, flushes it to the store and then puts it in the old
// one's place, so that a kill or a power cut at any moment leaves the old file or the new one,
// whole.
#pragma once

#include "platform/win.h"

// Writes `size` bytes as `newPath`, flushes it, and renames it to `path` (the old file goes only
// once the new one is whole). True when the new file is in place.
bool SaveFileWhole(LPCWSTR path, LPCWSTR newPath, const void* bytes, DWORD size);

// Opens `path` for reading. A save that was cut between removing the old file and renaming the new
// one leaves only the new file: when it holds `wholeSize` bytes it is put in place first (0: any
// size is whole). INVALID_HANDLE_VALUE when there is neither.
HANDLE OpenSavedFile(LPCWSTR path, LPCWSTR newPath, DWORD wholeSize);
