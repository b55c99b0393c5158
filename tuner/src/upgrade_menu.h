// The upgrade menu: the upgrade files on the card, the confirmation, the release actions.
#pragma once

#include "tuner_state.h"

extern DWORD UpgradeChoice;  // 7 MCU, 8 ARM, 9 Bluetooth; 0 none
// A file matching `pattern` opens for reading inside `folder`.
bool UpgradeFilePresent(LPCWSTR pattern, LPCWSTR folder);
void DrawUpgradeMenu(HDC dc);
DWORD UpgradeMenuReleaseId(POINT p);
void UpgradeMenuAction(DWORD id);
