// The volume pop-up of the volume Mode and the status bar of a video input (over the video or
// without it), with the top bar, mode row and no-signal sign it shares with the iPod OSD.
#include <algorithm>

#include "osd.h"

namespace {

// Draws the parts of the overlays that depend on a status record passed in, so the same top bar
// and mode row serve different sources. DrawInputTopBar lays down the normal state and
// DrawInputTopBarHeld then draws over it, which fixes their order. DrawOsdStatusBar combines these
// parts for the video input, with or without a picture behind them. DrawVolumeOverlay is
// independent of them and needs only the volume byte, apart from one label.
bool SignShown(const BYTE* record) {
    const BYTE option = record[MS_PLAY_OPTION];
    return option == 1 || (option == 2 && (record[MS_OPTION_BITS] & 0x02));
}

bool PhoneLink() { return (m_AppComInfo.SysFlags & SYSF_BT_PHONE_LINK) != 0; }

const WCHAR* T(DWORD n) { return GetPlayerText(OsdTexts[n].TextId); }

}  // namespace

void DrawModeRow(const BYTE* record, const SkinIcon* rowButtons, DWORD heldRow, bool video) {
    // The strip and its images exist twice on the sheet, for use over the picture and for the
    // plain background.
    const int stripY = video ? 2617 : 2853, imageY = video ? 2654 : 2890;
    const BYTE flags = record[MS_ROW_FLAGS], choice = record[MS_ROW_CHOICE];
    static const int kChoiceX[4] = {0, 0, 68, 140};
    SheetShow(140, stripY, 424, 101, 344, 36);
    // With bit 0x01 clear, the first button takes its image from other columns, and only for
    // choices 2 and 3.
    if (flags & 0x01) {
        if (choice >= 1 && choice <= 3) SheetAt(kChoiceX[choice], imageY, rowButtons[0]);
    } else if (choice == 2 || choice == 3) {
        SheetAt(choice == 2 ? 628 : 696, imageY, rowButtons[0]);
    }
    if (flags & 0x04) SheetAt(208, imageY, rowButtons[1]);
    if (flags & 0x08) SheetAt(280, imageY, rowButtons[2]);
    static const int kHeldX[6] = {0, 0, 208, 280, 348, 420};
    if (heldRow >= 1 && heldRow <= 5) {
        // The first button's held image follows the choice, so choice 3 gives column 140; the
        // other four have a fixed column. Index 1 of kHeldX is therefore never read.
        const int x = heldRow == 1 ? (choice >= 1 && choice <= 3 ? kChoiceX[choice] : 0) : kHeldX[heldRow];
        SheetAt(x, imageY, rowButtons[heldRow - 1]);
    }
}

void DrawInputTopBar(const BYTE* record) {
    SheetShow(0, 0, 0, 0, 800, 80);
    if (!(record[MS_BUTTON_OPTIONS] & 0x01))
        SheetShow(160, 0, 650, 0, 60, 80);
    else if (PhoneLink())
        SheetShow(590, 81, 650, 0, 60, 80);
    if (SignShown(record)) SheetShow(540, 3347, 572, 0, 52, 80);
    SheetAt(160, 0, OsdButtons[1]);
    if (record[MS_PLAY_OPTION] == 2) {
        SheetAt(PreviewOn ? 380 : 0, 3429, OsdButtons[17]);
        // Leaves the label's texture in slot 6, which DrawInputTopBarHeld draws again after
        // covering it.
        TextAt(OsdTexts[41], nullptr, 6);
    }
}

// Must follow DrawInputTopBar for the same record. The label's button number depends on the
// caller: the iPod overlay passes 16, the status bar 10.
void DrawInputTopBarHeld(const BYTE* record, DWORD held, DWORD labelButton, bool labelAllowed) {
    if (held == 1) SheetAt(OsdButtons[0].x, 81, OsdButtons[0]);
    if (held == 3 && SignShown(record)) SheetShow(480, 3347, 572, 0, 52, 80);
    if (held == 4) SheetShow(PhoneLink() ? 530 : 650, 81, 650, 0, 60, 80);
    if (held == labelButton && labelAllowed && record[MS_PLAY_OPTION] == 2) {
        SheetAt(PreviewOn ? 560 : 180, 3429, OsdButtons[17]);
        DrawSlotAt(OsdTexts[41], 6);
    }
}

void DrawNoSignalSign(const SkinText& text, bool languageShift) {
    SheetAt(380, 2173, OsdIcons[13]);
    CreateTextTextureEx(&text, nullptr, 0, 2);
    // Language index 5 moves the text 36 pixels to the left, if the caller asks for it.
    g_OsdOps.DrawTexture(text.x - (languageShift && LanguageIndex == 5 ? 36 : 0), text.y + 50, 2);
}

void DrawVolumeOverlay(HDC, DWORD) {
    g_OsdOps.Clear();
    const BYTE volume = VolumeByte;
    const SkinIcon& sign = OsdIcons[8];
    // Bit 0x80 takes precedence, so at most one sign is drawn.
    if (volume & 0x80)
        SheetAt(0, 2535, sign);
    else if (volume & 0x60)
        SheetAt(0, 2453, sign);
    if (MediaStatusRecord[MS_PLAY_OPTION] == 2) {
        // A copy, so that moving the label onto the sign leaves the shared text entry in place for
        // the digits.
        SkinText label = OsdTexts[4];
        label.x = sign.x + 6;
        label.y = sign.y + 4;
        TextAt(label, u"R ", 5);
    }
    const int level = volume & 0x3F;
    WCHAR digits[8];
    OsdLine line(digits, 8);
    line.Format("%02d", level);
    TextAt(OsdTexts[4], digits, 4);
    // Level 50 fills the bar; the levels above it stay inside.
    const SkinIcon& bar = OsdIcons[11];
    // On a bar 300 wide, level 25 gives 150, while level 63 would give 378 and is cut to 300.
    const int width = std::min(level * bar.width / 50, bar.width);
    g_OsdOps.BrushRect(bar.x, bar.y, width, bar.height, static_cast<int>(OsdThemeColour.load()));
    ShowAndRelease();
}

void DrawOsdStatusBar(HDC, DWORD held) {
    // This overlay reads the input's own record, which uses the same offsets as the media record;
    // that lets the shared drawing functions take either.
    const BYTE* r = AvInputStatus;
    const bool video = PreviewOn;
    if (video)
        g_OsdOps.Clear();
    else
        FillWindow(OsdKeyColour);
    if (StatusCode != 0xFF) {
        // A notice replaces the whole top bar, clock and title included, but not the mode row
        // below.
        DrawNoticeBox(StatusCode, 7);
    } else {
        DrawInputTopBar(r);
        WCHAR text[48];
        OsdLine clock(text, 48);
        clock.Format("%02d:%02d", r[MS_CLOCK_HOUR] & 0x1F, r[MS_CLOCK_MINUTE]);
        CreateTextTextureEx(&OsdTexts[0], text, 0, 0);
        // Reuses the clock's buffer, so the clock's texture has to exist before this line.
        OsdLine title(text, 48);
        title.Format("%s", T(r[AV_INPUT_CHOICE] == 2 ? TEXT_STATUS_TITLE2 : TEXT_STATUS_TITLE));
        CreateTextTextureEx(&OsdTexts[1], text, 0, 1);
        DrawInputTopBarHeld(r, held, 10, true);
        // Both texts are drawn after the held images so that they stay on top.
        DrawSlotAt(OsdTexts[0], 0);
        DrawSlotAt(OsdTexts[1], 1);
    }
    // The row's icons start at entry 12, and buttons 5 to 9 become places 1 to 5: held 7 gives 3.
    if (r[MS_PLAY_OPTION] != 2) DrawModeRow(r, OsdButtons + 12, held >= 5 && held <= 9 ? held - 4 : 0, video);
    if (SignalChecks >= 8 && !video) DrawNoSignalSign(OsdTexts[5], true);
    ShowAndRelease();
}
