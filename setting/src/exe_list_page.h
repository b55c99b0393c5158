// The executable list page: the programs of the memory card and the choice of the navigation
// program.
#pragma once

#include "settings_page.h"

extern DWORD ListSelected;  // the chosen row's item, 0 none
extern BOOL g_bExeConfirm;
extern BYTE g_bRowTexts;
extern BYTE RowRingStart;
extern DWORD RowRingTop;
extern DWORD EmptyIdleTick;

// The name a row (with the backslash) or the box (without) shows for a path: its last component
// up to its first full stop; empty for a path without a backslash or a name without a stop.
void ExeDisplayName(LPCWSTR path, bool withBackslash, WCHAR* out, DWORD units);
void LoadExeListRows(DWORD count, DWORD top);
void DrawExeListPage(HDC dc);
void ExeListTouchDown();
void ExeListTouchUp();
extern DWORD RowRingItems[7];  // the item each row slot holds

// Stores the chosen program as the navigation program; false when it was refused.
bool ConfirmNavigationProgram();
bool StoreNavigationPath(LPCWSTR path);
// The count of the card's programs taken at a paint; an empty card closes the box.
void FollowCardCount();
// The ring steps with the top row, or is made again when the top jumped further.
void UpdateRowRing();
// The texture slot of row r (-1 above the first, 5 below the fifth).
int ExeRowSlot(int r);
