// The video input "CIS1:": the wrappers of its control codes, the input and preview switches, and
// the step that every status record runs to find the signal and start or stop the picture.
#include "player_state.h"

// UpdateVideoInput runs for each dispatched record in three stages: it resets the state when the
// Mode changes, lets records pass while the input settles, then looks for a signal and starts or
// stops the picture. SelectVideoInput changes only the stored state, while SetPreviewMode also
// drives the device through the wrappers. The results, PreviewOn, VideoScreenShown and
// SignalChecks, steer the choice of screen afterwards.
HANDLE g_hCamDevice = INVALID_HANDLE_VALUE;

// 0xFF matches neither channel 0 nor 1, so the first selection takes effect.
std::atomic<DWORD> VideoInput{0xFF};
// Holds 0 after a start, 2 after either kind of stop, 3 after preview on and 0xFF after a change
// of channel.
std::atomic<DWORD> PreviewMode{0};
std::atomic<bool> PreviewOn{false};
std::atomic<DWORD> SignalState{0};
std::atomic<DWORD> SignalChecks{0};
std::atomic<bool> SettleActive{false};
std::atomic<DWORD> SettleLimit{0};
std::atomic<DWORD> SettleCount{0};
std::atomic<BYTE> InputStandard{0xFF};
std::atomic<BYTE> LastInputStandard{0xFF};
std::atomic<DWORD> ShownPreviewState{0xFF};
std::atomic<DWORD> ReportedVideoState{0};
std::atomic<bool> CameraAdjusted{false};

namespace {

constexpr DWORD SIGNAL_FOUND = 4;
constexpr DWORD CONFIRM_PAUSE_MS = 150;
constexpr DWORD CHECKS_BEFORE_BLIND_START = 3;
constexpr DWORD SETTLE_AFTER_START = 1;
constexpr DWORD SETTLE_AFTER_ENTRY = 3;

// GetLastError is read right after the call, before another call can change it. `failure` must
// hold one %u for it.
bool Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, const WCHAR* failure) {
    if (g_PlayerIo.CamControl(code, in, inSize, out, outSize)) return true;
    NKDbgPrintfW(failure, static_cast<unsigned>(GetLastError()));
    return false;
}

void ControlValue(DWORD code, DWORD value, const WCHAR* failure) {
    Control(code, &value, sizeof value, nullptr, 0, failure);
}

// With a limit of 1, the next two records pass without a signal check: the count reaches 1, then
// 2, which ends the wait.
void StartSettle() {
    SettleCount = 0;
    SettleActive = true;
    SettleLimit = SETTLE_AFTER_START;
}

// Reads the status word and keeps its input standard (bits 8-11).
WORD ReadAsic() {
    // The bytes start at zero, so a failed read gives 0, which cannot confirm a new picture
    // because that needs bit 0x40. Bytes 40 03 give the word 0x0340 and standard 3.
    BYTE word[2] = {};
    CamGetAsic(word);
    InputStandard = static_cast<BYTE>(word[1] & 0x0F);
    return static_cast<WORD>(word[0] | (word[1] << 8));
}

bool Entering(BYTE mode, DWORD previous, BYTE which) { return mode == which && previous != which; }

}  // namespace

void CamOpenDevice() {
    g_hCamDevice = CreateFileW(u"CIS1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (g_hCamDevice == INVALID_HANDLE_VALUE)
        NKDbgPrintfW(u"Error %d opening device '%s' \r\n", static_cast<int>(GetLastError()), u"CIS1:");
}

BOOL CamPreviewOn() {
    return Control(CAM_IOCTL_PREVIEW_ON, nullptr, 0, nullptr, 0, u"CAM_IOCTL_PREVIEW_ON ERROR: %u \r\n") ? 1 : 0;
}

void CamStop() { Control(IOCTL_CAM_STOP, nullptr, 0, nullptr, 0, u"IOCTL_CAM_STOP ERROR: %u \r\n"); }

void CamStopVideo() { Control(IOCTL_CAM_STOP_VIDEO, nullptr, 0, nullptr, 0, u"IOCTL_CAM_STOP ERROR: %u \r\n"); }

void CamGetAsic(BYTE out[2]) {
    // A failed read leaves the caller's bytes as they were.
    Control(CAM_IOCTL_GET_ASIC, nullptr, 0, out, 2, u"CAM_IOCTL_GET_ASIC ERROR: %u \r\n");
}

void SetAvCamerAdj(DWORD value) {
    NKDbgPrintfW(u"++SetAvCamerAdj = %x\r\n", value);
    ControlValue(IOCTL_CAM_SETCOLKEY, value, u"IOCTL_CAM_SETCOLKEY ERROR: %u \r\n");
}

void CamSelectCamera() {
    Control(CAM_IOCTL_SAMSUNG_CAM, nullptr, 0, nullptr, 0, u"CAM_IOCTL_SAMSUNG_CAM ERROR: %u \r\n");
}

void CamSetWbCoord(DWORD value) { ControlValue(IOCTL_CAM_SETWBCOORD, value, u"IOCTL_CAM_SETWBCOORD ERROR: %u \r\n"); }

void CamPreviewStop(DWORD value) {
    ControlValue(CAM_IOCTL_SAMSUNG_PREVIEW_STOP, value, u"CAM_IOCTL_SAMSUNG_PREVIEW_STOP ERROR: %u \r\n");
}

// Returns true when the channel changed. It stops no picture on the device; it forgets the old
// channel's state and any settling. PreviewMode becomes 0xFF so that the next SetPreviewMode is
// not taken for a repeat.
bool SelectVideoInput(DWORD channel) {
    if (channel == VideoInput) return false;
    VideoInput = channel;
    SignalChecks = 0;
    PreviewMode = 0xFF;
    PreviewOn = false;
    VideoScreenShown = false;
    SettleCount = 0;
    SettleActive = false;
    SettleLimit = 0;
    return true;
}

// Modes 1 and 5 store 0, so asking for them again restarts the settling, while 2, 3 and 4 are
// skipped when already in force. Mode 1 leaves PreviewOn to the caller; mode 3 sets it from the
// device's answer.
bool SetPreviewMode(DWORD mode) {
    if (mode == PreviewMode) return false;
    // Stop and full stop leave the same state: after either, the other has nothing left to stop.
    if ((mode == 2 || mode == 4) && PreviewMode == 2) return false;
    switch (mode) {
        case 1:
            StartSettle();
            CamSelectCamera();
            PreviewMode = 0;
            break;
        case 2:
            CamStopVideo();
            PreviewMode = 2;
            break;
        case 3:
            PreviewOn = CamPreviewOn() != 0;
            PreviewMode = 3;
            break;
        case 4:
            CamStop();
            PreviewMode = 2;
            break;
        case 5:
            StartSettle();
            PreviewMode = 0;
            break;
        default: break;
    }
    return true;
}

void UpdateVideoInput(BYTE mode, DWORD previousMode, const BYTE* record) {
    const bool p = PreviewOn;
    bool skipCount = false;
    if (Entering(mode, previousMode, MCU_MODE_AV_INPUT)) {
        SignalState = 0;
        SelectVideoInput(1);
        SetShowHardwareWin(0, 0);
        PreviewOn = false;
        VideoScreenShown = false;
        SignalChecks = 0;
        ShownPreviewState = 0xFF;
        CameraAdjusted = false;
    } else if (!p) {
        if (mode == MCU_MODE_AV_MEDIA) SelectVideoInput(0);
        if (Entering(mode, previousMode, MCU_MODE_E1)) {
            SignalState = 0;
            SignalChecks = 0;
        }
    } else if (Entering(mode, previousMode, MCU_MODE_AV_MEDIA)) {
        SignalChecks = 0;
        // Selecting comes before stopping: a change of channel sets PreviewMode to 0xFF, which
        // lets the stop reach the device and then leave 2 behind.
        SelectVideoInput(0);
        SetPreviewMode(4);
        PreviewOn = false;
        VideoScreenShown = false;
    } else if (Entering(mode, previousMode, MCU_MODE_AV_TOUCH)) {
        SignalChecks = 0;
        SelectVideoInput(record[MCUREC_MODE_PAYLOAD]);
        SetPreviewMode(4);
        PreviewOn = false;
        VideoScreenShown = false;
    } else if (Entering(mode, previousMode, MCU_MODE_E1) || Entering(mode, previousMode, MCU_MODE_AV_IPOD) ||
               Entering(mode, previousMode, MCU_MODE_E6)) {
        SetPreviewMode(4);
        VideoScreenShown = false;
        PreviewOn = false;
        SignalState = 0;
        SignalChecks = 0;
        SettleLimit = SETTLE_AFTER_ENTRY;
        SettleActive = true;
        // This record already counts as 1, so it is not counted again below. It and the next three
        // pass without a check: the count runs 1, 2, 3 and ends the wait at 4.
        SettleCount = 1;
        skipCount = true;
    }
    if (!skipCount && SettleActive) SettleCount = SettleCount + 1;
    // Volume records count towards settling but neither end it nor check the signal, so the
    // picture stays as it was.
    if (mode == MCU_MODE_AV_VOLUME) return;
    if (SettleActive) {
        if (SettleCount > SettleLimit) {
            SettleActive = false;
            SettleCount = 0;
        }
        return;
    }

    bool present = false;
    if (mode == MCU_MODE_AV_MEDIA || mode == MCU_MODE_AV_TOUCH) {
        // No status bit tells these inputs' signal: the picture starts once a few records passed.
        if (!PreviewOn) {
            ReadAsic();
            // SignalChecks grows by one per check without a picture. It is 0 to 3 in the first
            // four, so the fifth starts the picture.
            if (SignalChecks > CHECKS_BEFORE_BLIND_START) SignalState = SIGNAL_FOUND;
        }
        present = SignalState >= SIGNAL_FOUND;
    } else {
        const WORD word = ReadAsic();
        if (word & ASIC_NO_VIDEO) {
            SignalState = 0;
        } else {
            SignalState = SIGNAL_FOUND;
            // A running picture needs one read without the no-video bit to stay on. Starting one
            // needs the second read below.
            if (PreviewOn) {
                present = true;
            } else {
                Sleep(CONFIRM_PAUSE_MS);
                const WORD again = ReadAsic();
                // The second read must have bit 0x40 set and bit 0x80 clear: 0x0340 passes, while
                // 0x0300 and 0x03C0 do not.
                present = (again & (ASIC_NO_VIDEO | ASIC_CONFIRMED)) == ASIC_CONFIRMED;
                if (!present) SignalState = 0;
            }
        }
    }

    if (present) {
        if (!PreviewOn) {
            // This also starts settling, so the next records do not judge the signal while the
            // input changes over.
            SetPreviewMode(1);
            PreviewOn = true;
            VideoScreenShown = false;
            SignalChecks = 0;
        } else if (InputStandard != LastInputStandard) {
            SetPreviewMode(1);
            VideoScreenShown = false;
            ShownPreviewState = 0xFF;
        }
        // Done once per entry to this Mode, as entering it clears the flag, and after the camera
        // has been selected.
        if (mode == MCU_MODE_AV_INPUT && !CameraAdjusted) {
            SetAvCamerAdj(CAMERA_ADJUST_VALUE);
            CameraAdjusted = true;
        }
        LastInputStandard = InputStandard.load();
        return;
    }
    if (PreviewOn) SetPreviewMode(2);
    PreviewOn = false;
    // Feeds both the delayed start above and the repaint at the tenth check in
    // DispatchInputScreen.
    SignalChecks = SignalChecks + 1;
    LastInputStandard = InputStandard.load();
}
