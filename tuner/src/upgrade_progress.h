// The progress screen of a firmware transfer and the rules of its bar and percentage.
#pragma once

#include "tuner_state.h"

// Pixels of the 453-pixel bar for `position` of `total`; a position past the total fills the bar.
int UpgradeBarWidth(DWORD position, DWORD total);
// "24%" ("24.68%" for the module's Mode 0xA5) of `position` of `total`.
void UpgradePercentText(BYTE mode, DWORD position, DWORD total, WCHAR* out);
void DrawUpgradeProgress(HDC dc);
