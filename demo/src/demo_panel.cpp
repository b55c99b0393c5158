// The panel over the animation: its border, its three buttons, their pressed looks by colour theme
// and the six text slots by language.
#include "demo.h"

std::atomic<int> g_bDemoPanel{0};
std::atomic<int> g_nDemoPressed{0};
std::atomic<int> g_nDemoHighlight{0};

namespace {

constexpr WORD WHITE = 0xFFFF;
constexpr WORD BLACK = 0x0000;

constexpr DWORD LANG_PORTUGUESE = 1;
constexpr DWORD LANG_SPANISH = 2;
constexpr DWORD LANG_CHINESE_TRADITIONAL = 3;
constexpr DWORD LANG_CHINESE_SIMPLIFIED = 4;

bool IsChinese(DWORD language) { return language == LANG_CHINESE_TRADITIONAL || language == LANG_CHINESE_SIMPLIFIED; }
// Languages whose first label fits one line, on the row of the third button's text.
bool FirstLabelOneLine(DWORD language) { return language >= LANG_PORTUGUESE && language <= LANG_CHINESE_SIMPLIFIED; }

RECT Rect(int left, int top, int right, int bottom) { return RECT{left, top, right, bottom}; }

}  // namespace

// A black panel with a white border; the short white runs round off its corners.
const DemoPanelRect g_DemoPanelRects[DEMO_PANEL_RECT_COUNT] = {
    {{217, 100, 583, 102}, WHITE}, {{217, 278, 583, 380}, WHITE}, {{210, 107, 212, 373}, WHITE},
    {{588, 107, 590, 373}, WHITE}, {{213, 102, 586, 378}, BLACK}, {{212, 107, 213, 373}, BLACK},
    {{586, 107, 587, 373}, BLACK}, {{211, 105, 213, 108}, WHITE}, {{212, 103, 214, 106}, WHITE},
    {{213, 102, 216, 104}, WHITE}, {{215, 101, 218, 103}, WHITE}, {{214, 104, 215, 105}, WHITE},
    {{586, 103, 588, 106}, WHITE}, {{587, 105, 589, 108}, WHITE}, {{582, 101, 585, 102}, WHITE},
    {{584, 102, 587, 103}, WHITE}, {{585, 104, 586, 105}, WHITE}, {{211, 372, 213, 375}, WHITE},
    {{212, 374, 214, 377}, WHITE}, {{213, 376, 216, 378}, WHITE}, {{215, 377, 218, 379}, WHITE},
    {{214, 375, 215, 376}, WHITE}, {{586, 374, 588, 377}, WHITE}, {{587, 372, 589, 375}, WHITE},
    {{582, 377, 585, 379}, WHITE}, {{584, 376, 587, 378}, WHITE}, {{585, 375, 586, 376}, WHITE},
};

int DemoButtonAt(POINT pt) {
    for (int k = 1; k <= DEMO_BUTTON_COUNT; ++k) {
        const SkinFlag& b = DemoButtons[k - 1];
        if (pt.x >= b.x && pt.x < b.x + DEMO_BUTTON_WIDTH && pt.y >= b.y && pt.y < b.y + DEMO_BUTTON_HEIGHT) return k;
    }
    return 0;
}

// Two themes per record: an odd theme takes Name1. A theme past the records takes the first one.
const WCHAR* DemoPressedLook(DWORD colour) {
    DWORD r = colour / 2;
    if (r > DEMO_FLAG_COUNT - 1) r = 0;
    return (colour & 1) ? DemoButtons[r].Name1 : DemoButtons[r].Name0;
}

bool DemoSlotShown(DWORD language, int slot) {
    switch (slot) {
        case 0:
        case 1:
        case 2:
        case 5: return true;
        case 3: return !FirstLabelOneLine(language);
        case 4: return !IsChinese(language);
        default: return false;
    }
}

int DemoSlotWidthPercent(DWORD language, int slot) {
    return (language == LANG_SPANISH && slot == 0) ? DEMO_NARROW_PERCENT : 100;
}

RECT DemoSlotRect(DWORD language, int slot) {
    const SkinText& t1 = DemoText[1];
    const SkinText& t2 = DemoText[2];
    const SkinText& t3 = DemoText[3];
    const SkinText& t6 = DemoText[6];
    switch (slot) {
        case 0: {
            const int top = FirstLabelOneLine(language) ? t3.y : t1.y - 10;
            return Rect(t1.x + 6, top, t1.x + 120, top + 56);
        }
        case 1: {
            const int top = IsChinese(language) ? t3.y : t2.y - 10;
            return Rect(t2.x + 6, top, t2.x + 120, top + 56);
        }
        case 2: return Rect(t3.x + 6, t3.y, t3.x + 120, t3.y + 56);
        case 3: return Rect(t1.x + 6, t1.y + 16, t1.x + 120, t1.y + 72);
        case 4: return Rect(t2.x + 6, t2.y + 16, t2.x + 120, t2.y + 72);
        case 5: return Rect(t6.x + 6, t6.y, t6.x + 386, t6.y + 214);
        default: return Rect(0, 0, 0, 0);
    }
}

// One write per word; with no channel open the word is lost and the panel acts all the same.
void DemoSendWord(BYTE code) {
    const BYTE word[2] = {MCU_GRP_COMMON, code};
    DWORD written = 0;
    if (g_hIrcom != INVALID_HANDLE_VALUE) WriteFile(g_hIrcom, word, sizeof word, &written, nullptr);
}
