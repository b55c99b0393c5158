// The media status screen and its source-name rule.
#pragma once

#include "tuner_state.h"

// The source's name for status byte 0x19 `kind` and status byte 11 (bit 0: source 3 is an iPod).
const WCHAR* MediaSourceName(BYTE kind, BYTE flags9);
void DrawMediaStatusScreen(HDC dc);
