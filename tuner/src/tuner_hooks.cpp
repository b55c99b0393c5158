// The Tuner program's hooks into the application frame.
#include "tuner_state.h"

const AppFrameHooks g_AppFrameHooks = {
    APP_TUNER,      PlaformInit, AppCommThread, UiMain,  OnTouchDown, OnTouchUp,      OnTouchMove,
    nullptr,        nullptr,     nullptr,       nullptr, nullptr,     &AnimationTick, nullptr,
    &RedrawRequest,  // the wave animation is timed by the passes it asks for (AnimationTick)
};
