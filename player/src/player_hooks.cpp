// The player's hooks into the application frame.
#include "player_state.h"

const AppFrameHooks g_AppFrameHooks = {
    APP_VISTREL, PlaformInit, AppCommThread,    UiMain,  OnTouchDown,      OnTouchUp,      OnTouchMove,    OnTimer,
    nullptr,     nullptr,     RunPendingAction, nullptr, &PlayerLoopCount, &g_bPlayerBusy, &RedrawRequest,
};
