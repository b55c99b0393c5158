// The upgrade servers' sums, apart from the card so that they can be checked on their own.
#pragma once

#include "platform/win_types.h"

constexpr DWORD MCU_BLOCK_BYTES = 128;
constexpr DWORD MODULE_BLOCK_BYTES = 220;
constexpr DWORD MCU_BLOCK_LIMIT = 0xFFFF;  // the start reply carries the count in two bytes

// Blocks of `block` bytes a file of `size` bytes takes (the last one may be short).
constexpr DWORD BlockCount(DWORD size, DWORD block) { return size / block + (size % block != 0 ? 1 : 0); }
// How far a transfer has got, in hundredths of a percent (2468 for 1234 of 5000); 0 without a total.
DWORD UpgradePercentHundredths(DWORD done, DWORD total);
