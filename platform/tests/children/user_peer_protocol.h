// Messages between the window manager tests and their peer program (user_peer.cpp).
#pragma once

#include "platform/win_user.h"

namespace peer {

constexpr UINT kNote = WM_APP + 100;      // peer -> report window: wParam kind, lParam value
constexpr UINT kAsk = WM_APP + 1;         // sent: the peer answers wParam * 3 + lParam
constexpr UINT kShow = WM_APP + 2;        // posted: ShowWindow(own window, wParam)
constexpr UINT kForeground = WM_APP + 3;  // posted: SetForegroundWindow(own window)
constexpr UINT kHang = WM_APP + 4;        // posted: note kHanging, then never take a message again
constexpr UINT kQuit = WM_APP + 5;        // posted: PostQuitMessage(wParam)
constexpr UINT kAskBack = WM_APP + 6;     // sent: sends kAsk (wParam, 1) to the report window, answers that + 1000
constexpr UINT kTimerOn = WM_APP + 7;     // posted: SetTimer(own window, wParam, lParam ms)

constexpr const char16_t* kNaviForeground = u"KVR_NAVI_PREPARE_SET_FOREGROUND";

enum : WPARAM {
    kReady = 1,     // lParam: pid << 32 | window
    kActivate,      // lParam: WM_ACTIVATE's wParam
    kTimer,         // lParam: timer id
    kDevice,        // lParam: WM_DEVICECHANGE's event
    kDeviceType,    // lParam: dbcv_devicetype
    kDeviceSize,    // lParam: dbcv_size
    kRegisteredId,  // lParam: the id the peer got for kNaviForeground
    kGot,           // lParam: a registered message the window received
    kHanging,
};

}  // namespace peer
