// The wave animation and the information page, with the rules they show by.
#pragma once

#include "tuner_state.h"

constexpr int INFO_ROW_MAX = 64;
// The frame of cycle position `tick` ("Wave_30A" .. "Wave_01A"); `restart` when the cycle starts
// over (the tick is set back to 0).
void WaveFrame(DWORD tick, WCHAR* name, bool* restart);
// One row of an information table: a space, then " %05d" of each big-endian value.
void InfoTableRow(const char* table, int first, int count, WCHAR* out);
void DrawWaveScreen(HDC dc);
void DrawInfoPage(HDC dc);
