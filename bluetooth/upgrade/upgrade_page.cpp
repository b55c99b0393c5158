// The module upgrade's page as far as it stands: its background. The upgrade thread itself (the
// ".dfu" file, BCSP and DFU) is not in this build; the link stays closed once the page was entered.
#include "bt_link.h"
#include "bt_page.h"
#include "lumavex/lumavex.h"

void DrawUpgradeProgress(HDC) {
    WORD* buffer = DD_GetBufferAddr();
    if (buffer == nullptr) return;
    Bg_DrawUiObject(buffer, g_hBgImage);
    DD_Show();
}

void StartDfuThread() { OutputDebugStringW(u"\r\n[Bluetooth] no module upgrade in this build\r\n"); }
