// The common page frame of the settings pages.
#include "page_frame.h"

#include "lumavex/lumavex.h"
#include "setting_ui.h"

// Brackets one paint of a settings page. BeginPageFrame decides whether this is a first paint,
// PageFrameBuffer picks the drawing target from that answer, the painter draws, and EndPageFrame
// brings the result to the screen. The calls run in that order because the PageFrame value carries
// the decision and the buffer from one to the next. g_bPageReady, set at the end, makes the next
// paint of the same mode a later one.
BYTE ClockShown[2];

PageFrame BeginPageFrame(DWORD uiMode) {
    PageFrame frame{GetTickCount(), false, nullptr};
    if (PaintedUiMode.load() != uiMode) {
        PaintedUiMode = uiMode;
        g_bPageReady = FALSE;
    }
    frame.First = !g_bPageReady.load();
    return frame;
}

WORD* PageFrameBuffer(PageFrame& frame) {
    if (frame.First) {
        DD_SaveScreenImage(nullptr);
        frame.Buffer = DD_GetGuiBuffer();
    } else {
        frame.Buffer = DD_GetBufferAddr();
    }
    return frame.Buffer;
}

void BuildTitleClock(bool replace) {
    // Only the low five bits count as the hour. RefreshTitleClock compares with the same mask;
    // without it a set upper bit would rebuild the texture at each paint.
    const BYTE hour = Status(5) & 0x1F;
    const BYTE minute = Status(6);
    WCHAR text[16];
    wsprintfW(text, u"%02d : %02d", static_cast<int>(hour), static_cast<int>(minute));
    if (replace) DD_ReleaseTexture(0);
    CreateTextTexture(&g_S2Text[0], text, TEXT_COLOUR1, 0);
    ClockShown[0] = hour;
    ClockShown[1] = minute;
}

void RefreshTitleClock() {
    if ((Status(5) & 0x1F) != ClockShown[0] || Status(6) != ClockShown[1]) BuildTitleClock(true);
}

void DrawTitleClock(WORD* buffer) {
    const SkinText& t = g_S2Text[0];
    const RECT r = {t.x, t.y - 6, t.x + 100, t.y + 22 + t.FontSize};
    DD_DrawTexture(buffer, &r, 0, 0);
}

void DrawTitleBar(WORD* buffer) {
    DrawImage(buffer, g_S4Icon[0].Name, g_S4Icon[0].x, g_S4Icon[0].y);
    DrawImage(buffer, g_S2Icon[0].Name, 0, 0);
    const WCHAR* pressed[2] = {g_S2Flash[0].Name0, g_S2Flash[0].Name1};
    for (int i = 0; i < 2; ++i) {
        const SkinIcon& b = g_S2Button1[i];
        // Buttons count from 1 in m_Set_Betton, so 2 lights index 1 and 0 lights neither.
        DrawImage(buffer, m_Set_Betton == static_cast<DWORD>(i + 1) ? pressed[i] : b.Name, b.x, b.y);
    }
}

void EndPageFrame(const PageFrame& frame, bool quiet) {
    DrawVolumeOverlay(frame.Buffer, Status(7));
    if (frame.First) {
        FadeInPage(frame.Buffer);
    } else {
        DD_ReleaseBuffer();
        DD_Show();
    }
    g_bPageReady = TRUE;
    if (!quiet) NKDbgPrintfW(u"++UI UI_MODE_RADIO  %d \r\n", static_cast<int>(GetTickCount() - frame.EntryTick));
}
