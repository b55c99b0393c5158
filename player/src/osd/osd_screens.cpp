// The screen painters of the UI modes: which layer shows, which overlay drawer paints, and the
// info, notice and full-screen notice pages with the status line and the notice box.
#include "osd.h"

namespace {

// Maps each UI mode to a painter through PainterOf and decides for it which of the video and OSD
// layers is visible. A painter opens the window before drawing, presents the result, and then
// shows the OSD layer; if there is nothing to say it hides that layer instead. The flags
// OverlayShown, InfoPending and VideoScreenShown record what is on screen for the rest of the
// player. FormatStatusLine and DrawNoticeBox supply the wording and the box that the control, iPod
// and status bar overlays use as well.
const WCHAR* T(DWORD n) { return GetPlayerText(OsdTexts[n].TextId); }

// The button number counts only while the down bit is set. Taking one copy first keeps the bit and
// the number from the same moment.
DWORD HeldButton() {
    const DWORD b = PressedButton;
    return (b & BUTTON_DOWN_BIT) ? (b & 0xFFFF) : 0;
}

void ShowLayer(int layer, bool on) { g_OsdOps.ShowLayer(layer, on ? 1 : 0); }

// The start of the video screens (UI 7, 8, 18): the picture is switched on by the first paint
// after a signal was found.
void VideoScreenStart() {
    RedrawRequest = false;
    VideoScreenShown = true;
    if (PreviewOn) SetPreviewMode(3);
}

// Presents the drawing before the layer is shown, so the layer does not appear with the previous
// content.
void Finish() {
    ShowAndRelease();
    ShowLayer(LAYER_OSD, true);
    InfoPending = false;
    OverlayShown = false;
}

// The OSD hidden over the picture. Leaving an overlay (the control OSD or the iPod OSD for UI 7 and
// 8, the side bar for UI 18) closes the window as well, so the next one opens it afresh.
void HideOsd(bool leavingOverlay) {
    ShowLayer(LAYER_VIDEO, true);
    ShowLayer(LAYER_OSD, false);
    // The OsdOpen test keeps a window that is already closed from being closed again.
    if (leavingOverlay && OsdOpen) {
        OsdOpen = false;
        g_OsdOps.Close();
    }
    InfoPending = false;
    OverlayShown = false;
}

bool FromOverlayOverVideo() {
    // Read once, so the three comparisons judge the same mode.
    const DWORD prev = PrevUiMode;
    return prev == UI_CONTROL || prev == UI_IPOD || prev == UI_IPOD_NO_VIDEO;
}

void OpenWindow() { OpenOsdWindow(m_AppComInfo.SkinColour); }

// ---- Overlays ----------------------------------------------------------------------------------------

template <void (*Draw)(HDC, DWORD), bool kVideo>
void ShowOverlay(HDC dc) {
    OverlayShown = true;
    OpenWindow();
    // Only the variant without video touches the video layer; the other leaves it as it was.
    if (!kVideo) ShowLayer(LAYER_VIDEO, false);
    Draw(dc, HeldButton());
    ShowLayer(LAYER_OSD, true);
}

void ShowSideBarScreen(HDC dc) {
    OverlayShown = true;
    OpenWindow();
    // Passes the number without testing the down bit, unlike HeldButton, so the button stays
    // marked for as long as PressedButton holds its number.
    DrawSideBarOsd(dc, PressedButton & 0xFFFF);
    ShowLayer(LAYER_OSD, true);
}

// Does part of what VideoScreenStart does but leaves RedrawRequest untouched.
void ShowVolumeScreen(HDC dc) {
    OverlayShown = false;
    VideoScreenShown = true;
    if (PreviewOn) SetPreviewMode(3);
    OpenWindow();
    DrawVolumeOverlay(dc, HeldButton());
    ShowLayer(LAYER_OSD, true);
}

// ---- Pages of their own -------------------------------------------------------------------------------

void DrawInfoScreen(HDC) {
    // Has three outcomes: the AV input page, no OSD at all, or a notice or status line over the
    // picture.
    VideoScreenStart();
    if (CurMode == MCU_MODE_AV_INPUT) {
        OpenWindow();
        // Hides the layer while the page is rebuilt; Finish shows it again.
        ShowLayer(LAYER_OSD, false);
        if (!PreviewOn) {
            FillWindow(OsdKeyColour);
            ShowLayer(LAYER_VIDEO, false);
        } else {
            g_OsdOps.Clear();
            ShowLayer(LAYER_VIDEO, true);
        }
        TextAt(OsdTexts[8], nullptr, 0);
        // Waits for ten checks without a picture before the sign appears, two more than the
        // overlays do.
        if (!PreviewOn && SignalChecks >= 10) {
            SheetAt(0, 2173, OsdIcons[16]);
            CreateTextTextureEx(&OsdTexts[5], nullptr, 0, 2);
            g_OsdOps.DrawTexture(OsdTexts[5].x - (LanguageIndex == 5 ? 36 : 0), OsdTexts[5].y, 2);
        }
        Finish();
        return;
    }
    const BYTE info = MediaStatusRecord[MS_INFO_CODE];
    // Without a notice there is text only in AV media mode, and only for info codes other than 0
    // and 9.
    if ((info == 0 || info == 9 || CurMode != MCU_MODE_AV_MEDIA) && StatusCode == 0xFF) {
        HideOsd(FromOverlayOverVideo());
        return;
    }
    OpenWindow();
    g_OsdOps.Clear();
    ShowLayer(LAYER_VIDEO, true);
    // A notice takes precedence over the status line.
    if (StatusCode != 0xFF) {
        DrawNoticeBox(StatusCode, 1);
    } else {
        WCHAR line[48];
        FormatStatusLine(InfoNames, line, 48);
        TextAt(OsdTexts[1], line, 1);
    }
    Finish();
}

void DrawNoticeScreen(HDC) {
    VideoScreenStart();
    // 0xFF stands for no notice, so the picture is left uncovered.
    if (StatusCode == 0xFF) {
        HideOsd(FromOverlayOverVideo());
        return;
    }
    OpenWindow();
    g_OsdOps.Clear();
    ShowLayer(LAYER_VIDEO, true);
    DrawNoticeBox(StatusCode, 1);
    Finish();
}

void ShowNoticeFullScreen(HDC) {
    OpenWindow();
    FillWindow(OsdKeyColour);
    SheetAt(0, 2173, OsdIcons[16]);
    // Bit 0x10 of the media flags chooses between the two messages.
    TextAt((MediaStatusRecord[MS_MEDIA_FLAGS] & 0x10) ? OsdTexts[6] : OsdTexts[7], nullptr, 0);
    // The page is presented before the layers are switched, so the picture gives way to a finished
    // page.
    ShowAndRelease();
    ShowLayer(LAYER_VIDEO, false);
    ShowLayer(LAYER_OSD, true);
}

void ShowPassThroughScreen(HDC) {
    VideoScreenStart();
    // Only the side bar counts as an overlay to be closed here; coming from any other mode, the
    // window stays open and is merely hidden.
    HideOsd(PrevUiMode == UI_SIDE_BAR);
}

// "%s X 2" and its kin: the speed words after a text.
void Speed(OsdLine& line, const WCHAR* text, const char* factor) {
    // The factor is 8-bit text while %s is given wide text here, so it is appended separately.
    line.Format("%s X ", text);
    line.AppendAscii(factor);
}

const WCHAR* DvdLanguageName(BYTE code) { return DvdLangTable[DvdLangTextIndex(code)].Text; }

}  // namespace

// ---- Name tables ---------------------------------------------------------------------------------------
namespace {
const WCHAR* const kAudioFormatNames[8] = {u"DOLBY", u" ", u"MP1", u"MP2", u"PCM", u" ", u"DTS", u"SDS"};
const WCHAR* const kInfoAudioFormatNames[8] = {u"DOBLY", u" ", u"MP1", u"MP2", u"PCM", u" ", u"DTS", u"SDS"};
// Indexed directly by the channel byte, so the length of 6 must match the limit tested in
// FormatStatusLine; the same holds for the 8 audio formats.
const WCHAR* const kChannelNames[6] = {u" ", u"2.0CH", u"2.1CH", u" ", u"5.0CH", u"5.1CH"};
}  // namespace
const OsdNameSet ControlNames = {kAudioFormatNames, kChannelNames};
const OsdNameSet InfoNames = {kInfoAudioFormatNames, kChannelNames};

// Writes the wording for the current info code into out. Codes 0, 9 and those above 13 add
// nothing, which is why callers handle them first. Texts come from the language table through T,
// apart from a few fixed English ones.
void FormatStatusLine(const OsdNameSet& names, WCHAR* out, std::size_t capacity) {
    OsdLine line(out, capacity);
    const BYTE* m = MediaStatusRecord;
    const BYTE kind = m[MS_MEDIA_KIND];
    // Shared by codes 6 and 7, whose speed codes start at 1 and at 0x10: 0x12 under code 7 is
    // index 2 and gives "8". Speed codes outside their range add nothing.
    static const char* const kFast[4] = {"2", "4", "8", "20"};
    switch (m[MS_INFO_CODE]) {
        case 1:
            // 0xFF means there is no current entry to count, so a fixed text replaces the numbers.
            if (m[MS_INFO1_STATE] == 0xFF)
                line.Format("%s", T(38));
            else
                line.Format("%s %d/%d %s", T(9), m[MS_INFO1_CURRENT], m[MS_INFO1_TOTAL],
                            DvdLanguageName(m[MS_INFO1_LANGUAGE]));
            break;
        case 2:
            if (kind == 2) {
                const BYTE c = m[MS_INFO2_CURRENT];
                line.Format("%s", c == 1 ? T(25) : c == 2 ? T(39) : c == 3 ? T(24) : T(26));
            } else if (kind == 3) {
                line.Format("%s %d/%d ", T(27), m[MS_INFO2_CURRENT], m[MS_INFO2_TOTAL]);
                // The limit protects the table; an unknown format or channel value just leaves its
                // place empty.
                if (m[MS_AUDIO_FORMAT] < 8) line.Append(names.AudioFormats[m[MS_AUDIO_FORMAT]]);
                line.AppendAscii(" ");
                if (m[MS_AUDIO_CHANNELS] < 6) line.Append(names.Channels[m[MS_AUDIO_CHANNELS]]);
                line.AppendAscii(" ");
                line.Append(DvdLanguageName(m[MS_INFO2_LANGUAGE]));
            } else {
                line.Format("%s %d/%d", T(27), m[MS_INFO2_CURRENT], m[MS_INFO2_TOTAL]);
            }
            break;
        case 3: line.Format("%s", T(10)); break;
        case 4: line.Format("%s", T(11)); break;
        case 5: line.AppendAscii("    Initial...     "); break;
        case 6:
            if (m[MS_SPEED_CODE] >= 1 && m[MS_SPEED_CODE] <= 4) Speed(line, T(12), kFast[m[MS_SPEED_CODE] - 1]);
            break;
        case 7:
            if (m[MS_SPEED_CODE] >= 0x10 && m[MS_SPEED_CODE] <= 0x13)
                Speed(line, T(13), kFast[m[MS_SPEED_CODE] - 0x10]);
            break;
        case 8: {
            const BYTE sub = m[MS_INFO_SUB_CODE];
            // Kind 3 has its own texts for sub codes 1 and 3; unknown sub codes share text 15.
            const DWORD n = sub == 0   ? 14
                            : sub == 1 ? (kind == 3 ? 18 : 16)
                            : sub == 2 ? 17
                            : sub == 3 ? (kind == 3 ? 19 : 15)
                                       : 15;
            line.Format("%s", T(n));
            break;
        }
        case 10: line.Format("%s", (m[MS_MEDIA_FLAGS] & 0x01) ? T(20) : T(21)); break;
        case 11: {
            static const char* const kSlow[6] = {"2", "4", "8", "1/2", "1/4", "1/8"};
            const BYTE s = m[MS_SLOW_CODE];
            if (s == 0)
                line.Format("%s", T(23));
            else if (s <= 6)
                Speed(line, T(22), kSlow[s - 1]);
            break;
        }
        case 12: line.Format("%s", T(40)); break;
        case 13: line.AppendAscii((m[MS_MEDIA_FLAGS] & 0x02) ? "PBC ON" : "PBC OFF"); break;
        default: break;
    }
}

void DrawNoticeBox(BYTE code, int slot) {
    // Drawn before the code is checked, so a code above 7 shows the box without sign or text.
    SheetAt(0, 2927, OsdIcons[14]);
    struct Sign {
        int x, y;
        DWORD text;
    };
    // An x of -1 marks an entry that has no sign, only text.
    static const Sign kSigns[8] = {{-1, 0, 29},     {0, 3014, 30},   {100, 3014, 31}, {0, 3100, 32},
                                   {200, 3014, 33}, {200, 3014, 34}, {300, 3014, 35}, {500, 3014, 36}};
    if (code > 7) return;
    // A copy, because code 3 replaces x while the table is constant and shared by all calls.
    Sign s = kSigns[code];
    if (code == 3) {
        // An out-of-range colour is reset in the settings themselves, not just for this drawing.
        // The signs for the colours lie 100 apart, so colour 4 gives x 400.
        if (m_AppComInfo.SkinColour > 5) m_AppComInfo.SkinColour = 0;
        s.x = static_cast<int>(100 * m_AppComInfo.SkinColour);
    }
    if (s.x >= 0) SheetAt(s.x, s.y, OsdIcons[15]);
    CreateTextTextureEx(&OsdTexts[s.text], nullptr, 0, slot);
    // Each notice uses its own text entry, but all are placed at the position of entry 29.
    g_OsdOps.DrawTexture(OsdTexts[29].x, OsdTexts[29].y, slot);
}

PlayerPainter PainterOf(DWORD uiMode) {
    switch (uiMode) {
        case UI_CONTROL: return ShowOverlay<DrawMediaControlOsd, true>;
        case UI_VOLUME: return ShowVolumeScreen;
        case UI_INFO: return DrawInfoScreen;
        case UI_NOTICE: return DrawNoticeScreen;
        case UI_STATUS_BAR: return ShowOverlay<DrawOsdStatusBar, true>;
        case UI_STATUS_BAR_NO_VIDEO: return ShowOverlay<DrawOsdStatusBar, false>;
        case UI_IPOD_NO_VIDEO: return ShowOverlay<DrawIpodOsd, false>;
        case UI_IPOD: return ShowOverlay<DrawIpodOsd, true>;
        case UI_NOTICE_FULL: return ShowNoticeFullScreen;
        case UI_PASS_THROUGH: return ShowPassThroughScreen;
        case UI_SIDE_BAR: return ShowSideBarScreen;
        // Modes without a painter give null, so the caller must test the result before calling it.
        default: return nullptr;
    }
}
