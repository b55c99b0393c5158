// The frame every settings page's painter follows: first paint with the screen saved and the page
// built in the second buffer, the title clock, the volume overlay, the fade-in, the timing log.
#pragma once

#include "setting_state.h"

extern BYTE ClockShown[2];  // hour and minute of the clock texture

struct PageFrame {
    DWORD EntryTick;
    bool First;    // g_bPageReady was clear: textures are built and the page fades in
    WORD* Buffer;  // what the page is drawn into
};

// Entry: the tick, and a new page whenever PaintedUiMode names another one.
PageFrame BeginPageFrame(DWORD uiMode);
// The buffer of this paint: on the first, the screen is saved and the page is built in the second
// buffer; later paints draw into the frame buffer. Null when the display has none.
WORD* PageFrameBuffer(PageFrame& frame);
// The title clock into slot 0: at the first paint, and later only when its hour or minute moved.
void BuildTitleClock(bool replace);
void RefreshTitleClock();
void DrawTitleClock(WORD* buffer);
// The title bar of a page behind the settings list: its strip, the title and the two title
// buttons, the one pressed (m_Set_Betton 1 or 2) lit.
void DrawTitleBar(WORD* buffer);
// Volume overlay, fade-in or show, the page marked ready, and the timing log unless `quiet`.
void EndPageFrame(const PageFrame& frame, bool quiet);
