// The main page's button map: which id a point gets in each state of the page, and what a
// touch-down starts at once (list drags, the music panel's swipe and idle clock, the 0 key's long
// press). The release looks at the same map with the touch-up's few differences.
#include "bt_link.h"
#include "main_state.h"

namespace {

// Turns a touch point into a button id by testing it against the skin's rectangles. Map walks the
// groups that fit the page's state: the call screen first, then the search, then the music or
// phone tab, and last CommonTail unless the pass was ended. A later hit replaces an earlier id, so
// the order of the tests decides overlaps. Press and release share the walk, but drags, the swipe
// and the 0 key's tick are started only when down is set. In counts the left and top edges as
// inside and the right and bottom as outside, so adjoining rectangles share no point.
bool In(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// One pass over the map: the id found so far and whether a group ended the search.
struct MapPass {
    POINT p;
    bool down;  // the touch-down's rules and side effects; else the release's
    int id = 0;
    // Can be true with id 0: a phonebook row that is not live is hit but gives no button, so a
    // press there replaces the stored id with 0.
    bool hit = false;
    bool ended = false;

    // Rectangles first..last of `rects` give ids idFirst.. ; the first that holds the point wins
    // and replaces what an earlier group found.
    bool Group(const RECT* rects, int first, int last, int idFirst, int skip = -1) {
        // Ids follow the rectangle's place in the group: with 4..24 starting at 5, rectangle 21
        // gives 5 + 17 = 22. A skipped rectangle still uses up its id, so those after it don't
        // shift.
        for (int k = first; k <= last; ++k) {
            if (k == skip || !In(rects[k], p)) continue;
            id = idFirst + (k - first);
            hit = true;
            return true;
        }
        return false;
    }
    bool One(const RECT& r, int value) {
        if (!In(r, p)) return false;
        id = value;
        hit = true;
        return true;
    }
    void End() { ended = true; }
};

bool DynamicBg() { return (m_AppComInfo.SysFlags & SYSF_DYNAMIC_BG) != 0; }

void DragOnListA(MapPass& m) {
    if (m.down && In(ListAreaA, m.p)) ListDragActive = 1;
}

// The device lists: the selected row's buttons, else the rows.
void ListRule(MapPass& m, bool bothRowButtons) {
    // Slots 26 to 30 are the five rows, and a button counts only where it lies inside its row. For
    // slot 27 the row is rectangle 26, the first button rectangle 33 with id 34 and the second
    // rectangle 38 with id 39. A button hit keeps the row test from running, which would replace
    // its id.
    const int s = ListHighlightSlot;
    bool rowButton = false;
    if (s > 25 && s <= 30) {
        if (In(g_RectS0[s - 1], m.p) && In(g_RectS0[s + 6], m.p)) rowButton = m.One(g_RectS0[s + 6], s + 7);
        if (bothRowButtons && In(g_RectS0[s - 1], m.p) && In(g_RectS0[s + 11], m.p))
            rowButton = m.One(g_RectS0[s + 11], s + 12);
    }
    if (!rowButton) m.Group(g_RectS0, 25, 29, 26);
}

void CallRows(MapPass& m) {
    if (m.down && OverlayOpen) {
        m.Group(g_RectS0, 30, 31, 31);
    } else if (!InCallKeypadOpen) {
        // CallKey acts on these ids: 17 opens the keypad, 19 moves the audio, 21 ends the call and
        // 22 answers it.
        static constexpr int RECTS[] = {12, 14, 16, 17};
        static constexpr int IDS[] = {17, 19, 21, 22};
        for (int k = 0; k < 4; ++k)
            if (m.One(g_RectS1[RECTS[k]], IDS[k])) break;
    } else {
        m.Group(g_RectS1, 0, 11, 5);
        if (m.One(g_RectS0[1], 2)) m.End();
    }
}

void SearchRows(MapPass& m) {
    if (PhoneLink.SearchState != SEARCH_DONE) return;
    if (OverlayOpen) {
        m.Group(g_RectS0, 30, 31, 31);
        return;
    }
    DragOnListA(m);
    ListRule(m, false);
    if (m.One(g_RectS0[23], 24)) m.End();
}

void MusicZones(MapPass& m, bool keyHit) {
    const int x0 = g_S3Icon[1].x;
    const int y0 = g_S3Icon[1].y;
    if (In(RECT{x0, y0, 800, 480}, m.p)) IdleArmed = 0;
    if (In(RECT{x0, 80, 800, y0}, m.p) && MusicLink.PlayState == 1 && !keyHit) SwipeArmed = 1;
}

void MusicRows(MapPass& m) {
    const BYTE link = MusicLink.LinkState;
    if (OverlayOpen) {
        m.Group(g_RectS0, 30, 31, 31);
        if (link == 1 && m.One(g_RectS0[47], 48)) m.End();
        return;
    }
    if (link == 1) {
        bool keyHit = m.Group(g_RectS0, 4, 7, 5);
        if (m.One(g_RectS3[0], 3)) {
            m.End();
            return;
        }
        // Once the idle time has run out over a dynamic background, a touch-down matches only
        // rectangles 1 to 5 of this loop, ids 9 to 13; a release still tests 1 to 9.
        const bool hidden = m.down && IdleExpired && DynamicBg();
        const int last = !m.down || BtStatus[0x20] == 1 ? 9 : 8;
        for (int k = 1; k <= last; ++k) {
            if (hidden && k >= 6) break;
            if (m.One(g_RectS3[k], k + 8)) {
                keyHit = true;
                break;
            }
        }
        if (m.down) MusicZones(m, keyHit);
        return;
    }
    if (link == 2 || link == 3) {
        DragOnListA(m);
        ListRule(m, true);
        if (m.One(g_RectS0[23], 24)) {
            m.End();
            return;
        }
    } else {
        m.Group(g_RectS0, 23, 24, 24);
    }
    if (!m.One(g_RectS0[4], 5)) m.One(g_RectS0[7], 8);
}

// The phonebook's ids need an open list whose rows are current.
void BookRowGroup(MapPass& m, int first, int last, int idFirst) {
    if (!m.Group(g_RectS2, first, last, idFirst)) return;
    // A touch-down also needs a scroll offset of 0; a release takes the row whatever the offset
    // is.
    const bool live = BookState == 1 && BookRowsStale == 0 && (!m.down || ListScrollOffset == 0);
    if (!live) m.id = 0;
}

void PhoneRows(MapPass& m) {
    const BYTE link = PhoneLink.LinkState;
    if (!PlainlyConnected(link)) {
        if (OverlayOpen) {
            m.Group(g_RectS0, 30, 31, 31);
        } else if (!(link & 0x02)) {
            if (!m.One(g_RectS0[4], 5)) m.One(g_RectS0[7], 8);
            m.Group(g_RectS0, 23, 24, 24);
        } else {
            if (!m.One(g_RectS0[4], 5)) m.One(g_RectS0[7], 8);
            DragOnListA(m);
            if (m.One(g_RectS0[23], 24)) {
                m.End();
                return;
            }
            ListRule(m, true);
        }
        return;
    }
    if (OverlayOpen) {
        m.Group(g_RectS0, 30, 31, 31);
        return;
    }
    if (BtMode == 6) {
        if (!BookMenuOpen) {
            if (m.down && BookState == 1 && In(ListAreaB, m.p) && BookRowsStale == 0 && ListScrollOffset == 0) {
                BookRowScroll = 0;
                BookDragActive = 1;
            }
            m.Group(g_RectS2, 0, 14, 9);
            BookRowGroup(m, 16, 20, 26);
        } else if (!BookConfirmOpen) {
            BookRowGroup(m, 16, 18, 26);
            if (In(g_RectS2[14], m.p)) {
                m.id = BookState == 1 ? 23 : 0;
                m.hit = true;
                m.End();
                return;
            }
        } else {
            BookRowGroup(m, 21, 22, 31);
        }
        m.Group(g_RectS0, 4, 7, 5);
        return;
    }
    if (BtMode == 0 || BtMode == 7) {
        m.Group(g_RectS0, 4, 24, 5);
        // DialPadKey subtracts this tick on release to tell a tap from a hold.
        if (m.down && m.hit && m.id == 22) ZeroKeyTick = GetTickCount();
        return;
    }
    if (FavouriteKeypadOpen) {
        // Rectangle 20 would be id 21, the dial pad's '*', and is left out here.
        m.Group(g_RectS0, 8, 21, 9, 20);
        return;
    }
    DragOnListA(m);
    // The rows are tested only when neither key group was hit, since a later hit would replace the
    // id.
    bool five = m.Group(g_RectS0, 4, 7, 5);
    five = m.Group(g_RectS0, 37, 41, 38) || five;
    if (!five) m.Group(g_RectS0, 25, 29, 26);
}

void CommonTail(MapPass& m) {
    const bool music = BtTab == 1;
    m.Group(g_RectS0, 0, 0, 1);
    const bool backLive = !m.down || !(music && MusicLink.LinkState == 1 && !OverlayOpen);
    if (backLive) m.Group(g_RectS0, 1, 1, 2);
    const bool overlayKey = music ? MusicLink.LinkState == 1
                                  : PlainlyConnected(PhoneLink.LinkState) && PhoneLink.CallState == CALL_NONE &&
                                        PhoneLink.SearchState == SEARCH_IDLE && PhoneLink.ConnectState == 0;
    if (overlayKey && m.One(g_RectS0[3], 4)) m.End();
}

MapPass Map(POINT p, bool down) {
    MapPass m{p, down};
    if (UiMode != UI_MODE_MAIN) return m;
    // A call returns before CommonTail, so the keys tested there give no id while it lasts.
    if (PhoneLink.CallState != CALL_NONE) {
        CallRows(m);
        return m;
    }
    if (PhoneLink.SearchState != SEARCH_IDLE)
        SearchRows(m);
    else if (BtTab == 1)
        MusicRows(m);
    else
        PhoneRows(m);
    if (!m.ended) CommonTail(m);
    return m;
}

}  // namespace

int FindButtonId(POINT p, bool touchDown) { return Map(p, touchDown).id; }

void PageTouchDown() {
    const MapPass m = Map(g_ptTouch, true);
    if (m.hit) {
        PressedButton = m.id;
        HighlightId = m.id;
    }
    if (m.ended) return;
    // The 500 ms matches the limit DialPadKey applies on release. Change both together, or a hold
    // that ends between the two values would type both characters or neither.
    if (PressedButton == 22 && (BtMode == 0 || BtMode == 7) && PhoneLink.SearchState == SEARCH_IDLE &&
        PhoneLink.LinkState == 1)
        BtStartTimer(BT_TIMER_LONG_PRESS, 500);
}
