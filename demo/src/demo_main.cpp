// The hooks the Demo program gives the application frame.
#include "demo.h"

const AppFrameHooks g_AppFrameHooks = {
    APP_DEMO, PlaformInit, AppCommThread, UiMain,        OnTouchDown, OnTouchUp, OnTouchMove, nullptr,
    nullptr,  nullptr,     nullptr,       DemoOnDestroy, nullptr,     nullptr,   &g_bRedraw,
};
