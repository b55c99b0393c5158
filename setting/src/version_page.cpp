// The version page: the MCU's and the DVD module's versions from the status record, the
// Bluetooth module's and the system software's from the settings record.
#include <cstring>

#include "lumavex/lumavex.h"
#include "setting_state.h"
#include "setting_ui.h"

namespace {

// Version texts are turned into textures when the page is entered and then reused by later paints.
// DrawVersionPage sees from PaintedUiMode that another page was painted last and clears
// g_bPageReady, which makes BuildVersionTexts copy the four versions under g_StoreLock and fill
// texture slots 0 to 8. The slot numbers tie the two together: a slot changed in one must be
// changed in the other.
constexpr DWORD VERSION_CHARS = 20;
const WCHAR kBlanks[] = u"      ";

// An 8-bit version of at most 20 bytes as wide text; an empty one shows six blanks.
void WideVersion(const char* bytes, WCHAR* out) {
    // The source may use its 20 bytes without a terminator, so the copy has a 21st byte set to 0.
    char cut[VERSION_CHARS + 1];
    std::memcpy(cut, bytes, VERSION_CHARS);
    cut[VERSION_CHARS] = 0;
    if (cut[0] == 0) {
        wcscpy(out, kBlanks);
        return;
    }
    MByteToWChar(cut, out, static_cast<int>(VERSION_CHARS));
}

// A UTF-16 field that need not be terminated.
void WideField(const WCHAR* field, DWORD units, WCHAR* out) {
    // A field with no zero in it puts the terminator at out[units], so out needs units + 1 places:
    // 33 for the 32-unit fields read here.
    DWORD n = 0;
    while (n < units && field[n] != 0) {
        out[n] = field[n];
        ++n;
    }
    out[n] = 0;
    if (n == 0) wcscpy(out, kBlanks);
}

void BuildVersionTexts() {
    WCHAR mcu[VERSION_CHARS + 1], dvd[VERSION_CHARS + 1], bt[33], arm[33];
    {
        // The lock is held just for the copying; the texture calls below work on the local texts.
        std::lock_guard<std::mutex> lock(g_StoreLock);
        WideVersion(StatusTexts[0], mcu);
        WideVersion(StatusTexts[1], dvd);
        WCHAR btUnits[32];
        std::memcpy(btUnits, m_AppComInfo.BtVersion, sizeof(btUnits));
        WideField(btUnits, 32, bt);
        WideField(m_AppComInfo.ArmVersion, 32, arm);
    }
    DD_ReleaseAllTexture();
    const SkinText& value = g_S2Text[0];
    const SkinText& label = g_S2Text[1];
    CreateTextTexture(&value, mcu, TEXT_COLOUR1, 0);
    CreateTextTexture(&value, dvd, TEXT_COLOUR1, 1);
    CreateTextTexture(&value, bt, TEXT_COLOUR1, 2);
    CreateTextTexture(&value, arm, TEXT_COLOUR1, 7);
    CreateTextTexture(&label, u"Version Info", TEXT_COLOUR1, 3);
    CreateTextTexture(&label, u"MCU Version :", TEXT_COLOUR1, 4);
    CreateTextTexture(&label, u"DVD Version :", TEXT_COLOUR1, 5);
    CreateTextTexture(&label, u"BT Version :", TEXT_COLOUR1, 6);
    CreateTextTexture(&label, u"ARM Version :", TEXT_COLOUR1, 8);
}

}  // namespace

void DrawVersionPage(HDC) {
    WORD* buffer = DD_GetBufferAddr();
    // Leaving here keeps PaintedUiMode and g_bPageReady as they were, so texts that are due are
    // still built at the next paint.
    if (buffer == nullptr) return;
    const RECT screen = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    DD_BrushRect(buffer, &screen, 0);
    DrawImage(buffer, g_S2Icon[0].Name, 0, 0);
    DrawImage(buffer, g_S2Button1[0].Name, g_S2Button1[0].x, g_S2Button1[0].y);
    DrawImage(buffer, g_S2Button1[1].Name, g_S2Button1[1].x, g_S2Button1[1].y);
    const SkinFlash& box = g_S2Flash[2];
    DrawImage(buffer, box.Name0, box.x, box.y);
    if (PaintedUiMode.load() != UI_MODE_VERSION) {
        PaintedUiMode = UI_MODE_VERSION;
        g_bPageReady = FALSE;
    }
    if (!g_bPageReady) BuildVersionTexts();

    const int x1 = g_S2Text[1].x, y1 = g_S2Text[1].y;
    const RECT title = {x1, y1 - 6, x1 + 100, y1 + 44};
    DD_DrawTexture(buffer, &title, 0, 3);
    const int X = box.x, Y = box.y;
    // Label and value slots, one row each, 50 pixels apart.
    const int rows[4][2] = {{4, 0}, {5, 1}, {6, 2}, {8, 7}};
    // With i = 2 the row starts at Y + 144 and pairs label slot 6 with value slot 2.
    for (int i = 0; i < 4; ++i) {
        const int top = Y + 44 + 50 * i;
        const RECT l = {X + 20, top, X + 120, top + 50};
        const RECT v = {X + 150, top, X + 250, top + 50};
        DD_DrawTexture(buffer, &l, 0, rows[i][0]);
        DD_DrawTexture(buffer, &v, 0, rows[i][1]);
    }
    g_bPageReady = TRUE;
    DD_ReleaseBuffer();
    DD_Show();
}
