// The Bluetooth program's hooks into the application frame.
#include "bt_link.h"
#include "bt_page.h"
#include "bt_state.h"
#include "framework/app_frame.h"

const AppFrameHooks g_AppFrameHooks = {
    APP_BLUETOOTH, PlaformInit,     AppCommThread, UiMain,  OnTouchDown, OnTouchUp, OnTouchMove,    OnTimer,
    AllocRxRing,   StartModuleLink, nullptr,       nullptr, nullptr,     nullptr,   &RedrawRequest,
};
