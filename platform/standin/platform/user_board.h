// What the board and the tests need of the window manager beyond the programs' own interface:
// touches from the panel, device-change broadcasts for the memory card, and a look at the window
// table. The head unit's programs never include this header.
#pragma once

#include <string>
#include <vector>

#include "platform/win_user.h"

namespace plat {

// A touch on the panel: WM_LBUTTONDOWN, WM_MOUSEMOVE or WM_LBUTTONUP at screen point (x, y).
// A down goes to the top visible, enabled window under the point (and activates it unless it
// cannot be activated); a move or an up goes to the window that got the down. lParam carries the
// point relative to the window, wParam MK_LBUTTON for down and move. False when no window takes it.
bool PostTouch(UINT msg, int x, int y);

// Posts WM_DEVICECHANGE (event DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE) with a
// DEV_BROADCAST_VOLUME of the device type to every top-level window; the number of windows reached.
int BroadcastDeviceChange(WPARAM event, DWORD deviceType);

// Title of the foreground window, empty when there is none.
std::u16string ForegroundTitle();

struct WindowInfo {
    HWND hwnd;
    std::u16string title;
    std::u16string className;
    DWORD pid;
    DWORD tid;
    bool visible;
    bool enabled;
    bool topmost;
    bool foreground;
    RECT rect;
};
// True while the thread of the top-level window titled `title` waits for a message with none
// queued or sent to it, no time limit and no timer due, and no thread of a process with a window
// of the unit is runnable: the program does nothing until something new comes.
bool ProgramAtRest(const std::u16string& title);

// The unit's top-level windows, top of the window order first.
std::vector<WindowInfo> ListWindows();

// Removes the unit's window segment from the machine (the board, when its unit ends; tests).
bool RemoveUserSegment();

}  // namespace plat
