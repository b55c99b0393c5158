// The painters of the UI modes as far as the video layer and the player's state go: which layer
// shows, when the preview is switched on, and which flags a paint sets and clears. What the OSD
// layer draws over the picture is not painted here.
#include "lumavex/lumavex.h"
#include "player_state.h"

namespace {

constexpr int LAYER_VIDEO = 0;
constexpr int LAYER_OSD = 1;

// The start of the video screens (UI 6, 7, 8, 18): the picture is switched on by the first paint
// after a signal was found.
void VideoScreenStart() {
    RedrawRequest = false;
    VideoScreenShown = true;
    if (PreviewOn) SetPreviewMode(3);
}

void Finish() {
    InfoPending = false;
    OverlayShown = false;
}

// The OSD hidden over the picture: after the control OSD (from UI 7, 8) or the side bar (from
// UI 18) the OSD window is closed too.
void HideOsd(DWORD fromUiMode) {
    SetShowHardwareWin(LAYER_VIDEO, 1);
    SetShowHardwareWin(LAYER_OSD, 0);
    if (PrevUiMode == fromUiMode && OsdOpen) {
        OsdOpen = false;
        OSD_Close();
    }
    Finish();
}

void ShowVolumeScreen(HDC) {
    OverlayShown = false;
    VideoScreenShown = true;
    if (PreviewOn) SetPreviewMode(3);
}

void DrawInfoScreen(HDC) {
    VideoScreenStart();
    if (CurMode == MCU_MODE_AV_INPUT) {
        SetShowHardwareWin(LAYER_OSD, 0);
        SetShowHardwareWin(LAYER_VIDEO, PreviewOn ? 1 : 0);
        Finish();
        return;
    }
    HideOsd(UI_CONTROL);
}

void DrawNoticeScreen(HDC) {
    VideoScreenStart();
    HideOsd(UI_CONTROL);
}

void ShowPassThroughScreen(HDC) {
    VideoScreenStart();
    HideOsd(UI_SIDE_BAR);
}

void ShowOverlay() { OverlayShown = true; }

void ShowOverlayWithoutVideo(HDC) {
    OverlayShown = true;
    SetShowHardwareWin(LAYER_VIDEO, 0);
}

void ShowOverlayOverVideo(HDC) { ShowOverlay(); }

void ShowNoticeFullScreen(HDC) { SetShowHardwareWin(LAYER_VIDEO, 0); }

}  // namespace

PlayerPainter PainterOf(DWORD uiMode) {
    switch (uiMode) {
        case UI_CONTROL:
        case UI_STATUS_BAR:
        case UI_IPOD:
        case UI_SIDE_BAR: return ShowOverlayOverVideo;
        case UI_VOLUME: return ShowVolumeScreen;
        case UI_INFO: return DrawInfoScreen;
        case UI_NOTICE: return DrawNoticeScreen;
        case UI_STATUS_BAR_NO_VIDEO:
        case UI_IPOD_NO_VIDEO: return ShowOverlayWithoutVideo;
        case UI_NOTICE_FULL: return ShowNoticeFullScreen;
        case UI_PASS_THROUGH: return ShowPassThroughScreen;
        default: return nullptr;
    }
}
