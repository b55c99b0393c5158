// The iPod's menu pages in the media browser: eight items a page, pulled beyond 80 pixels to ask
// the iPod for the previous or next page, which then slides in.
#pragma once

#include "tuner_state.h"

constexpr DWORD IPOD_ITEMS = 8;
constexpr DWORD IPOD_PAGE_NONE = 256, IPOD_PAGE_NONE_YET = 257;

// Page rules over the iPod's count of entries and its cursor (the page's first entry, from 1).
bool IpodNextPageExists(DWORD total, DWORD cursor);
bool IpodPrevPageExists(DWORD cursor);
bool IpodOnLastPage(DWORD total, DWORD cursor);
DWORD IpodItemsShown(DWORD total, DWORD cursor);

// The rows' offset and where a pull and the slide of a new page stand.
struct IpodPullState {
    int Offset;
    DWORD Pull;      // 0 none, 1 the rows leave downward, 2 upward
    DWORD PageAnim;  // 0 none, 1 a page asked for, 2 sliding in
    DWORD PageStep;  // 2..16 while sliding
};
// The finger at `delta` from its anchor: the page word to write (0x24 previous, 0x25 next) the
// first time the pull passes 80 pixels towards a page that exists, else 0.
BYTE IpodPullDrag(IpodPullState* s, int delta, bool prevExists, bool nextExists);
// One paint with the finger up: the rows spring back, or fly off and come back from the other edge.
void IpodPullRelease(IpodPullState* s, int screenHeight);

extern DWORD IpodPageSeen;  // the page status last acted on; also set by the playback screen
extern IpodPullState IpodPull;

// The browser's iPod paint: called by DrawBrowserScreen on every paint while the iPod is the source.
void IpodBrowserStart();                     // the screen's initialisation
void IpodBrowserTrack();                     // page tracking and the pull, before drawing
void IpodBrowserDraw(WORD* buffer);          // buttons, items, separators, the pull sign, the scroll bar
void LoadIpodPage(DWORD count, DWORD step);  // the item textures: all, or the two of a slide step
