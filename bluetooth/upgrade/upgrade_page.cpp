// Page 5: the module upgrade's progress, with its title, a spinner, the percentage sent and a bar
// in the theme's colour; once the upgrade has ended, its result, and the page stops moving.
#include <cstdio>
#include <cstring>

#include "bt_link.h"
#include "bt_page.h"
#include "dfu.h"
#include "lumavex/lumavex.h"
#include "main_state.h"

// Each paint takes the upgrade thread's shared counters and result, turns them into a percentage
// or a result text, and draws the page from the back forwards: background, title, panel, spinner,
// text, bar, marker. The title texture is made on the first paint and kept, while the percentage
// texture is made anew each time. While the result is still running, a paint requests the next
// one, which also drives the spinner.
DWORD UpgradePercent = 0;

namespace {

constexpr int TITLE_SLOT = 1;
constexpr int PERCENT_SLOT = 2;
constexpr DWORD TEXT_TITLE = 1, TEXT_STYLE = 3, TEXT_PERCENT = 14;
constexpr DWORD ICON_FRAME = 0, ICON_PANEL = 21, ICON_BAR_LEFT = 36, ICON_BAR = 37, ICON_MARKER = 38;
constexpr DWORD FLASH_FIRST = 4;
constexpr DWORD SPINNER_FRAMES = 16;
constexpr DWORD FLASH_IMAGES = 6;
constexpr int BAR_WIDTH = 453;
constexpr WORD kBarColour[6] = {0xF820, 0xFAC0, 0x64C0, 0x045F, 0xD81F, 0xFD80};

void DrawFlag(WORD* buffer, const SkinFlag& flag) {
    if (flag.Name0[0] != 0) DD_DrawUiObject(buffer, 0, flag.Name0, flag.x, flag.y, LUMAVEX_DRAW_ALPHA);
}

RECT TitleBox() {
    const SkinText& t = g_S0Text[TEXT_TITLE];
    // The skin record gives the place and the line height: a font size of 24 gives 33 + 8, so the
    // box is 41 high. The texture's text style comes from the TEXT_STYLE record instead.
    const int top = t.y - 6;
    return {t.x, top, t.x + 300, static_cast<int>(t.FontSize * 1.4) + top + 8};
}

RECT PercentBox() {
    const SkinText& t = g_S0Text[TEXT_PERCENT];
    return {t.x, t.y, t.x + 204, static_cast<int>(t.FontSize * 1.4) + t.y + 8};
}

void DrawFrame(WORD* buffer) {
    Bg_DrawUiObject(buffer, g_hBgImage);
    DrawIcon(buffer, g_S0Icon[ICON_FRAME]);
    DrawFlag(buffer, g_S0Flag[0]);
    DrawFlag(buffer, g_S0Flag[1]);
    RECT title = TitleBox();
    DD_DrawTexture(buffer, &title, 0, TITLE_SLOT);
}

void DrawSpinner(WORD* buffer) {
    const DWORD f = AnimFrame < 0 ? 0 : static_cast<DWORD>(AnimFrame);
    // Each skin record holds six images, so the 16 frames span records 4 to 6: frame 13 is the
    // second image of record 6. Frame 15 wraps to 0.
    const SkinFlash& flash = g_S0Flash[FLASH_FIRST + f / FLASH_IMAGES];
    const WCHAR* names[FLASH_IMAGES] = {flash.Name0, flash.Name1, flash.Name2, flash.Name3, flash.Name4, flash.Name5};
    const WCHAR* name = names[f % FLASH_IMAGES];
    if (name[0] != 0) DD_DrawUiObject(buffer, 0, name, flash.x, flash.y, LUMAVEX_DRAW_ALPHA);
    AnimFrame = f >= SPINNER_FRAMES - 1 ? 0 : static_cast<int>(f + 1);
}

// The result's own text in the percentage's place, from the language file by its id.
void MakeResultTexture(const WCHAR* textId) {
    // Works on a copy, so the shared skin record keeps its own text id. The zeroed field supplies
    // the terminator, and an id that is too long is cut.
    SkinText rec = g_S0Text[TEXT_STYLE];
    std::memset(rec.TextId, 0, sizeof rec.TextId);
    for (DWORD i = 0; textId[i] != 0 && i + 1 < SKIN_NAME_MAX; ++i) rec.TextId[i] = textId[i];
    CreateTextTexture(&rec, nullptr, 1, PERCENT_SLOT);
}

}  // namespace

DWORD UpgradePercentFor(DWORD progress, DWORD fileSize, DWORD done) {
    if (done != 0) return 100;
    // The size is 0 until the file has been read, which would otherwise be a division by zero.
    if (fileSize == 0) return 0;
    // This is a 32-bit product, exact for up to 42949672 bytes of progress. The result is rounded
    // down, so 999 of 1000 bytes shows 99.
    const DWORD product = progress * 100u;
    const double percent = static_cast<double>(product) / fileSize;
    return percent >= 100.0 ? 100 : static_cast<DWORD>(percent);
}

void DrawUpgradeProgress(HDC) {
    // Read once, so that text, bar and redraw decision agree even if the thread finishes during
    // this paint.
    const DWORD result = UpgradeResult.load();
    if (PageDrawn == 0) {
        DD_ReleaseAllTexture();
        DD_SetTextureBgColor(TEXTURE_BG);
        DD_ReleaseTexture(TITLE_SLOT);
        CreateTextTexture(&g_S0Text[TEXT_STYLE], u"Upgrade BT", 1, TITLE_SLOT);
    }
    const bool failed = result == DFU_RESULT_FAILED || result == DFU_RESULT_NO_FILE;
    const DWORD percent = failed ? 0 : UpgradePercentFor(UpgradeProgress.load(), UpgradeFileSize.load(), UpgradeDone);
    UpgradePercent = percent;
    DD_ReleaseTexture(PERCENT_SLOT);
    if (result == DFU_RESULT_FAILED) {
        MakeResultTexture(u"BT_UPGRADE_FAILED");
    } else if (result == DFU_RESULT_NO_FILE) {
        MakeResultTexture(u"BT_UPGRADE_NO_FILE");
    } else {
        WCHAR text[8];
        char narrow[8];
        std::snprintf(narrow, sizeof narrow, "%02u%%", static_cast<unsigned>(percent));
        DWORD i = 0;
        for (; narrow[i] != 0; ++i) text[i] = static_cast<WCHAR>(narrow[i]);
        text[i] = 0;
        CreateTextTexture(&g_S0Text[TEXT_STYLE], text, 1, PERCENT_SLOT);
    }
    WORD* buffer = DD_GetBufferAddr();
    // PageDrawn is not set on this path, so a first paint that gets no buffer builds the title
    // again next time.
    if (buffer == nullptr) return;
    DrawFrame(buffer);
    DrawIcon(buffer, g_S0Icon[ICON_PANEL]);
    DrawSpinner(buffer);
    RECT box = PercentBox();
    DD_DrawTexture(buffer, &box, 1, PERCENT_SLOT);
    DrawIcon(buffer, g_S0Icon[ICON_BAR_LEFT]);
    const SkinIcon& bar = g_S0Icon[ICON_BAR];
    DrawIcon(buffer, bar);
    // Multiplied before dividing to keep the fraction: 50 percent gives 22650 / 100 = 226 pixels.
    // After a failure it is 0, and the marker stands at the start.
    const int w = static_cast<int>(percent) * BAR_WIDTH / 100;
    const DWORD colour = m_AppComInfo.SkinColour;
    // The limit matches the size of kBarColour; with another theme number the bar stays unfilled,
    // but the marker still moves.
    if (!failed && colour < 6) {
        const RECT fill = {bar.x + 6, bar.y + 1, bar.x + 11 + w, bar.y + 13};
        DD_BrushRect(buffer, &fill, kBarColour[colour]);
    }
    const SkinIcon& marker = g_S0Icon[ICON_MARKER];
    if (marker.Name[0] != 0) DD_DrawUiObject(buffer, 0, marker.Name, bar.x + w, marker.y, LUMAVEX_DRAW_ALPHA);
    // The page moves until the upgrade has ended; then it keeps showing the result.
    if (result == DFU_RESULT_RUNNING) RedrawRequest = 1;
    QueueShow(SHOW_FRAME);
    PageDrawn = 1;
}
