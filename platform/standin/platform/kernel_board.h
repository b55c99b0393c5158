// What the board (and the tests that play it) need of the kernel half of the layer: making the
// unit's board-support area and tearing a whole unit down.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace plat {

// Creates the unit's 104-byte board-support area (zero-filled) and writes the handle of the MCU
// status event at its offset 100; programs map it with VirtualAlloc + VirtualCopy.
bool CreateBspArea(DWORD mcuEventHandle);

// Removes every shared-memory object of the unit ("<unit>-*": the kernel table, the mappings, the
// board-support area and whatever else the layer made). Processes that still have them mapped keep
// their mappings; nothing new can open them afterwards.
bool DestroyUnit();

// Threads inside a wait on the kernel object `h` now: a test waits for a thread to arrive in its
// wait instead of sleeping and hoping it did.
std::uint32_t WaitingThreads(HANDLE h);

}  // namespace plat
