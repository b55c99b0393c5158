// Helpers the painters share.
#pragma once

#include "platform/win_types.h"

constexpr int SCREEN_WIDTH = 800;
constexpr int SCREEN_HEIGHT = 480;

// Draws a named image of the pack with its own alpha; an empty name draws nothing.
void DrawImage(WORD* buffer, const WCHAR* name, int x, int y);

// Home page pieces used by both views.
void DrawHomeIcon(WORD* buffer, BYTE icon, int x, int y);
void DrawHomeLabel(WORD* buffer, BYTE icon, int x, int y, bool clipToScreen);
void DrawPanelIcons(WORD* buffer, int offset, bool clip);
void DrawSourceHighlight(WORD* buffer, DWORD slots, bool closedView);
