// The Tuner program's hooks into the application frame.
#include "tuner_state.h"

const AppFrameHooks g_AppFrameHooks = {
    APP_TUNER, PlaformInit, AppCommThread, UiMain,  OnTouchDown, OnTouchUp,     OnTouchMove,
    nullptr,   nullptr,     nullptr,       nullptr, nullptr,     &AnimationTick, nullptr,
    nullptr,  // its animation is timed by the loop's passes (AnimationTick): a pass every frame
};
