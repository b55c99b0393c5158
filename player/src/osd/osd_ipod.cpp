// The iPod's control overlay (over the video or without it) and the side bar of the touch
// pass-through source.
#include "osd.h"

namespace {

// Paints two separate overlays from the sheet image. DrawIpodOsd fills the window with the key
// colour when there is no picture, then draws either a notice box or the top bar with clock and
// title, followed by the button row, the progress bar or a no-signal sign, and the bottom bar. Two
// conditions run through its helpers: control, the iPod control status, changes which buttons
// appear, and video selects the matching set of sheet images. DrawSideBarOsd stands alone and uses
// none of this.
const WCHAR* T(DWORD n) { return GetPlayerText(OsdTexts[n].TextId); }

// Info codes 6 and 7 replace the title with a fixed text, so the player is not asked for a title
// then.
void IpodTitle(OsdLine& line) {
    const BYTE info = MediaStatusRecord[MS_INFO_CODE];
    if (info == 6 || info == 7) {
        line.Format("%s ", T(info == 6 ? 12 : 13));
        return;
    }
    char title[33] = {};
    g_PlayerIo.IpodTitle(title);
    // Ends the string at the last byte even if the title filled the whole buffer.
    title[32] = 0;
    WCHAR wide[31];
    MByteToWChar(title, wide, 30);
    // The loop below depends on this end mark. It turns each ">" of the title into "|", the
    // divider used in the line's own prefix.
    wide[30] = 0;
    for (WCHAR* c = wide; *c != 0; ++c)
        if (*c == u'>') *c = u'|';
    line.AppendAscii("IPod|");
    line.Append(wide);
}

void DrawIpodRow(bool control, DWORD held, bool video) {
    const BYTE* m = MediaStatusRecord;
    // The same row of images exists twice on the sheet, once for use over the picture and once for
    // the plain background.
    const int imageY = video ? 2654 : 2890;
    SheetShow(0, video ? 2617 : 2853, 284, 101, 484, 36);
    const BYTE flags = m[MS_ROW_FLAGS], choice = m[MS_ROW_CHOICE];
    static const int kChoiceX[4] = {0, 0, 68, 140};
    // A choice of 1 to 3 selects the sheet column; the range test also protects the array index.
    if ((flags & 0x01) && choice >= 1 && choice <= 3) SheetAt(kChoiceX[choice], imageY, IpodButtons[9]);
    if (flags & 0x04) SheetAt(208, imageY, IpodButtons[10]);
    if (flags & 0x08) SheetAt(280, imageY, IpodButtons[11]);
    if (!control) {
        const BYTE sub = m[MS_INFO_SUB_CODE];
        if (sub == 1) SheetAt(560, imageY, IpodButtons[14]);
        if (sub == 3) SheetAt(492, imageY, IpodButtons[14]);
    }
    static const int kHeldX[4] = {0, 208, 280, 348};
    // Buttons 10 to 13 map to columns 0 to 3, while their icons are at held - 1: held 12 takes
    // column 280 and icon 11.
    if (held >= 10 && held <= 13) SheetAt(kHeldX[held - 10], imageY, IpodButtons[held - 1]);
    if (held == 14 && !control) SheetAt(420, imageY, IpodButtons[13]);
}

void At(int sheetX, int sheetY, DWORD button) { SheetAt(sheetX, sheetY, IpodButtons[button]); }

void DrawIpodBottom(bool control, DWORD held, bool video) {
    const BYTE toggle = MediaStatusRecord[MS_MAIN_TOGGLE];
    SheetShow(0, 2691, 0, OsdIcons[1].y, 800, 80);
    const int blankY = video ? 2617 : 2853;
    if (control) {
        At(104, 3186, 4);
        At(IpodButtons[5].x, 3186, 5);
        At(64, blankY, 14);
        // In this state only button 6 has a held image, and the return skips the toggle and the
        // other held images below.
        if (toggle == 5) {
            At(104, 3186, 6);
            At(104, 3186, 7);
            At(104, 3186, 8);
            if (held == 6) At(IpodButtons[5].x, 3267, 5);
            At(64, blankY, 14);
            return;
        }
    }
    if (toggle != 3) At(576, 973, 7);
    if (held == 5 && !control) At(IpodButtons[4].x, 2772, 4);
    if (held == 6) At(IpodButtons[5].x, control ? 3267 : 2772, 5);
    if (held == 7 || held == 9) At(IpodButtons[held - 1].x, 2772, held - 1);
    // Button 8 is the toggle, so its held image has to match the look it currently has.
    if (held == 8) {
        if (toggle == 3)
            At(IpodButtons[7].x, 2772, 7);
        else
            At(576, 1054, 7);
    }
}

}  // namespace

void DrawIpodOsd(HDC, DWORD held) {
    const BYTE* m = MediaStatusRecord;
    const bool video = PreviewOn;
    const bool control = g_PlayerIo.IpodControlStatus() == 1;
    if (video)
        g_OsdOps.Clear();
    else
        FillWindow(OsdKeyColour);
    if (StatusCode != 0xFF) {
        DrawNoticeBox(StatusCode, 7);
    } else {
        DrawInputTopBar(m);
        WCHAR text[64];
        OsdLine clock(text, 64);
        clock.Format("%02d:%02d", m[MS_CLOCK_HOUR] & 0x1F, m[MS_CLOCK_MINUTE]);
        // Textures are only prepared here. They are drawn after the held-button images, which
        // would otherwise cover the text.
        CreateTextTextureEx(&OsdTexts[0], text, 0, 0);
        OsdLine title(text, 64);
        IpodTitle(title);
        CreateTextTextureEx(&OsdTexts[1], text, 0, 1);
        DrawInputTopBarHeld(m, held, 16, !AltPage);
        DrawSlotAt(OsdTexts[0], 0);
        DrawSlotAt(OsdTexts[1], 1);
    }
    if (m[MS_PLAY_OPTION] != 2) DrawIpodRow(control, held, video);
    // The sign needs eight signal checks without a picture; until then, and with a picture, the
    // progress bar is shown.
    if (SignalChecks >= 8 && !video) {
        if (control) {
            SheetAt(380, 2173, OsdIcons[13]);
            CreateTextTextureEx(&OsdTexts[42], nullptr, 0, 2);
            g_OsdOps.DrawTexture(OsdTexts[42].x, OsdTexts[42].y + 50, 2);
        } else {
            DrawNoSignalSign(OsdTexts[5], true);
        }
    } else {
        DrawProgress(m);
    }
    DrawIpodBottom(control, held, video);
    ShowAndRelease();
}

void DrawSideBarOsd(HDC, DWORD held) {
    g_OsdOps.Clear();
    SheetShow(192, 96, 696, 40, 52, 50);
    if (held == 4) SheetShow(376, 96, 696, 40, 52, 50);
    SheetShow(0, 3474, 0, 0, 88, 480);
    if (held >= 1 && held <= 3)
        SheetShow(104, 3474 + 160 * static_cast<int>(held - 1), 0, 160 * static_cast<int>(held - 1), 88, 160);
    ShowAndRelease();
}
