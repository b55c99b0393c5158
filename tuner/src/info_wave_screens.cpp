// Two screens that keep no state of their own: the wave animation of Mode 0x21, one frame per
// pass of the UI loop, and the information page of Mode 0xFB, built whole on every paint from
// the record's texts and tables.
#include "info_wave_screens.h"

#include "lumavex/lumavex.h"

namespace {

constexpr DWORD WAVE_FRAMES = 30;
constexpr int SLOTS = 12;

// "Wave_NNA" of the cycle position t (1..30 counts down from frame 30; others show 30).
void WaveFrameName(DWORD t, WCHAR* out) {
    const DWORD frame = t >= 1 && t <= WAVE_FRAMES ? WAVE_FRAMES + 1 - t : WAVE_FRAMES;
    wsprintfW(out, u"Wave_%02dA", static_cast<int>(frame));
}

}  // namespace

void WaveFrame(DWORD tick, WCHAR* name, bool* restart) {
    WaveFrameName(tick, name);
    *restart = tick < 1 || tick > WAVE_FRAMES;
}

void DrawWaveScreen(HDC) {
    AnimationRunning = 1;
    WORD* buffer = DD_GetBufferAddr();
    if (buffer == nullptr) return;
    DD_DrawUiObject(buffer, 0, u"bg_2", 0, 0, 1);
    DD_DrawUiObject(buffer, 0, u"Tuner1", 0, 0, 513);
    std::atomic_ref<DWORD> tick(AnimationTick);
    WCHAR frame[16];
    bool restart = false;
    WaveFrame(tick.load(), frame, &restart);
    if (restart) tick.store(0);
    DD_DrawUiObject(buffer, 0, frame, 0, 189, 1);
    DD_ReleaseBuffer();
    DD_Show();
}

void InfoTableRow(const char* table, int first, int count, WCHAR* out) {
    out[0] = u' ';
    out[1] = 0;
    int n = 1;
    for (int v = first; v < first + count; ++v) {
        const unsigned value =
            static_cast<unsigned char>(table[2 * v]) << 8 | static_cast<unsigned char>(table[2 * v + 1]);
        WCHAR part[8];
        wsprintfW(part, u" %05d", value);
        for (int i = 0; part[i] != 0 && n + 1 < INFO_ROW_MAX; ++i) out[n++] = part[i];
        out[n] = 0;
    }
}

void DrawInfoPage(HDC) {
    if (PressedButton.load() != 0) {
        RedrawRequest = 1;
        // Once the finger is up the page needs no more paints for the press.
        if (TouchDown.load() == 0) PressedButton = 0;
    }
    if (PaintedScreen.load() != UI_MODE_INFO) {
        ScreenBuilt = 0;
        PaintedScreen = UI_MODE_INFO;
    }
    DD_ReleaseAllTexture();
    InfoPageTexts data;
    {
        std::lock_guard lock(g_StoreLock);
        data = InfoPageData;
    }
    WCHAR texts[SLOTS][INFO_ROW_MAX] = {};
    auto field = [](const char* from, WCHAR* out) {
        if (from[0] == 0) {
            wsprintfW(out, u"      ");
            return;
        }
        WCHAR wide[32] = {};
        MByteToWChar(from, wide, 31);
        for (int i = 0; i < 31 && wide[i] != 0; ++i) out[i] = wide[i];
    };
    for (int i = 0; i < 4; ++i) field(data.Texts[i], texts[i]);
    field(data.Labels[0], texts[4]);
    field(data.Labels[1], texts[7]);
    InfoTableRow(data.Tables[0], 0, 9, texts[5]);
    InfoTableRow(data.Tables[0], 9, 8, texts[6]);
    InfoTableRow(data.Tables[0], 17, 8, texts[10]);
    InfoTableRow(data.Tables[1], 0, 9, texts[8]);
    InfoTableRow(data.Tables[1], 9, 8, texts[9]);
    InfoTableRow(data.Tables[1], 17, 8, texts[11]);
    static constexpr int kOrder[SLOTS] = {0, 1, 2, 3, 4, 5, 6, 10, 7, 8, 9, 11};
    for (int slot : kOrder) CreateTextTexture(&g_S1Text[0], texts[slot], TEXT_COLOUR1, slot);
    WORD* buffer = DD_GetBufferAddr();
    if (buffer == nullptr) return;
    const RECT all = {0, 0, 800, 480};
    DD_BrushRect(buffer, &all, 0);
    DrawImage(buffer, g_S1Icon[0].Name, 0, 0, LUMAVEX_DRAW_ALPHA);
    DrawImage(buffer, g_S1Flag[0].Name0, g_S1Flag[0].x, g_S1Flag[0].y, LUMAVEX_DRAW_ALPHA);
    DrawImage(buffer, g_S1Flag[1].Name0, g_S1Flag[1].x, g_S1Flag[1].y, LUMAVEX_DRAW_ALPHA);
    // The table rows are as wide as their nine or eight values need.
    static constexpr RECT kBoxes[SLOTS] = {
        {18, 90, 718, 130},   {18, 120, 718, 160},  {18, 150, 718, 190},  {18, 180, 718, 220},
        {18, 210, 718, 250},  {140, 240, 780, 280}, {140, 270, 780, 310}, {18, 330, 518, 370},
        {140, 360, 780, 400}, {140, 390, 780, 430}, {140, 300, 780, 340}, {140, 420, 780, 460},
    };
    for (int slot : kOrder) DD_DrawTexture(buffer, &kBoxes[slot], 0, slot);
    ScreenBuilt = 1;
    DD_ReleaseBuffer();
    DD_Show();
}
