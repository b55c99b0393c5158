// The notice banner's slide, apart from its drawing so that it can be followed frame by frame.
#pragma once

#include "platform/win_types.h"

constexpr BYTE NOTICE_NONE = 255;

struct BannerFrame {
    bool Drawn;  // a banner is drawn in this frame
    BYTE Code;   // the notice whose text and icon it shows
    int Offset;  // how far above its resting place it is drawn
};

// One frame of the banner for notice byte `notice`, advancing `shown` and `slide` (NoticeShown,
// NoticeSlide). A notice slides in over five frames (offsets 38, 18, 8, 3, 0) and, once the byte is
// 255 again, out over three (10, 30, 55); a slide that is cut short turns round from where it is,
// so the banner never stops half shown.
BannerFrame NoticeBannerStep(BYTE notice, BYTE* shown, DWORD* slide);
