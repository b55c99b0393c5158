// The Setting program's hooks into the application frame.
#include "framework/app_frame.h"
#include "framework/records.h"
#include "setting_state.h"

const AppFrameHooks g_AppFrameHooks = {
    APP_SETTING, PlaformInit, AppCommThread, UiMain,  OnTouchDown, OnTouchUp, OnTouchMove, nullptr,
    nullptr,     nullptr,     nullptr,       nullptr, nullptr,     nullptr,   &g_bRedraw,
};
