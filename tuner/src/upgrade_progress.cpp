// The progress screen of a firmware transfer (UI mode 10, Modes 0xA0..0xA2 and 0xA4..0xA6): the
// title, a spinner, the percentage and a bar as far as the MCU has asked, and the result.
#include "upgrade_progress.h"

#include "lumavex/lumavex.h"
#include "radio_screen.h"
#include "upgrade_data.h"

namespace {

// Each paint reads the mode, the position last asked for and the total set by the upgrade servers,
// and turns them into a percentage and a bar width. The title stays in texture slot 0 from the
// first paint on and the percentage in slot 1, with LastPercent telling whether slot 1 is still
// right. The result text takes over slot 1 in the modes that end a transfer.
constexpr int DRAW = LUMAVEX_DRAW_ALPHA;
constexpr int BAR = 453;
constexpr WORD kFillColours[6] = {0xF820, 0xFAC0, 0x64C0, 0x045F, 0xD81F, 0xFD80};

DWORD LastPercent;
DWORD SpinFrame;

void Image(WORD* b, const WCHAR* name, int x, int y) { DrawImage(b, name, x, y, DRAW); }
const WCHAR* FlashName(const SkinFlash& f, int k) {
    const WCHAR* names[6] = {f.Name0, f.Name1, f.Name2, f.Name3, f.Name4, f.Name5};
    return k >= 0 && k < 6 ? names[k] : nullptr;
}
bool McuMode(BYTE mode) { return mode >= 0xA0 && mode <= 0xA2; }

void Make(const SkinText& style, const WCHAR* text, int slot) {
    DD_ReleaseTexture(slot);
    CreateTextTexture(&style, text, TEXT_COLOUR1, slot);
}

}  // namespace

// The product is taken in 64 bits, as a position above about 9.5 million times 453 no longer fits
// in 32; 1234 of 5000 gives 111 pixels, rounded down.
int UpgradeBarWidth(DWORD position, DWORD total) {
    if (total == 0) return 0;
    const unsigned long long p = position > total ? total : position;  // a stale position stays inside
    return static_cast<int>(p * BAR / total);
}

// Digits are cut, not rounded: 1 of 3 is 3333 hundredths, shown as 33.33% or 33%. The caller's
// `out` needs 8 places for 100.00% and its ending zero.
void UpgradePercentText(BYTE mode, DWORD position, DWORD total, WCHAR* out) {
    const DWORD hundredths = UpgradePercentHundredths(position > total ? total : position, total);
    if (mode == 0xA5)
        wsprintfW(out, u"%02d.%02d%%", static_cast<int>(hundredths / 100), static_cast<int>(hundredths % 100));
    else
        wsprintfW(out, u"%02d%%", static_cast<int>(hundredths / 100));
}

void DrawUpgradeProgress(HDC) {
    const BYTE mode = CurrentMode.load();
    const bool first = PaintedScreen.load() != UI_MODE_UPGRADE || ScreenBuilt.load() == 0;
    if (first) {
        PaintedScreen = UI_MODE_UPGRADE;
        DD_ReleaseAllTexture();
        WCHAR title[SKIN_TEXT_MAX] = {};
        const WCHAR* from = McuMode(mode) ? EntryText(100) : u"Upgrade_Bluetooth";
        for (DWORD i = 0; from[i] != 0 && i + 1 < SKIN_TEXT_MAX; ++i) title[i] = from[i] == u'_' ? u' ' : from[i];
        Make(g_S2Text[0], title, 0);
        // No percentage can equal this value, so the text is made again after the release of all
        // textures emptied slot 1.
        LastPercent = 0xFFFFFFFF;
    }
    WORD* buffer = DD_GetBufferAddr();
    if (buffer == nullptr) return;
    Bg_DrawUiObject(buffer, g_hBgImage);
    Image(buffer, g_S1Icon[0].Name, 0, 0);
    Image(buffer, g_S1Flag[0].Name0, g_S1Flag[0].x, g_S1Flag[0].y);
    Image(buffer, g_S1Flag[1].Name0, g_S1Flag[1].x, g_S1Flag[1].y);
    const SkinIcon& panel = g_S2Icon[10];
    const int ix = panel.x, iy = panel.y;
    Image(buffer, panel.Name, ix, iy);
    SpinFrame = (SpinFrame + 1) % 16;
    // The sixteen frames lie six to a flash entry: frame 13 is picture index 1 of g_S2Flash[7].
    Image(buffer, FlashName(g_S2Flash[5 + SpinFrame / 6], static_cast<int>(SpinFrame % 6)), ix + g_S2Flash[5].x,
          iy + g_S2Flash[5].y);
    // Position and total must be in one unit: blocks for the MCU's file, bytes for the module's in
    // mode 0xA5.
    const DWORD p = McuMode(mode) ? UpgradeRequest.McuBlock.load() : UpgradeRequest.ModuleOffset.load();
    const DWORD total = UpgradeTotal.load();
    const RECT result = {ix, iy + 140, ix + 204, iy + 204};
    if (total > 0) {
        if (mode != 0xA2 && mode != 0xA6) {
            const DWORD q = UpgradePercentHundredths(p > total ? total : p, total) / 100;
            // Only a new whole percentage remakes the texture, so the decimals shown in mode 0xA5
            // are those of the paint at which it last changed.
            if (q != LastPercent) {
                WCHAR text[24];
                UpgradePercentText(mode, p, total, text);
                Make(g_S2Text[0], text, 1);
                LastPercent = q;
            }
            DD_DrawTexture(buffer, &result, 1, 1);
        }
        const SkinIcon& frame = g_S2Icon[6];
        const SkinIcon& bar = g_S2Icon[7];
        Image(buffer, frame.Name, 166, frame.y);
        Image(buffer, bar.Name, 166, bar.y);
        const int w = UpgradeBarWidth(p, total);
        const DWORD colour = g_dwSkinColour.load();
        const RECT fill = {172, bar.y + 1, 177 + w, bar.y + 13};
        if (colour <= 5) DD_BrushRect(buffer, &fill, kFillColours[colour]);
        Image(buffer, g_S2Icon[9].Name, 166 + w, g_S2Icon[9].y);
    }
    if (mode == 0xA2 || mode == 0xA6) {
        Make(g_S2Text[0], mode == 0xA6 && UpgradeRequest.ModuleResult.load() == 0xFF ? u"Failed" : u"OK", 1);
        DD_DrawTexture(buffer, &result, 1, 1);
    }
    const SkinText& t = g_S2Text[1];
    const RECT title = {t.x, t.y - 6, t.x + 220, t.y - 6 + t.FontSize};
    DD_DrawTexture(buffer, &title, 0, 0);
    // The result modes and 0xA4 ask for no further paint here, so in them the spinner moves only
    // when something else requests one.
    if (mode == 0xA0 || mode == 0xA1 || mode == 0xA5) RedrawRequest = 1;
    ScreenBuilt = 1;
    DD_ReleaseBuffer();
    DD_Show();
}
