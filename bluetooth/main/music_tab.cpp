// The music tab: its texts, its static layer with the animated background, the player panel and
// the swipe that skips tracks.
#include <cstring>

#include "bt_link.h"
#include "lumavex/lumavex.h"
#include "main_state.h"

namespace {

// Paints the music tab according to the search, connect and link states. An update paint first
// brings the text slots up to date in MusicTabTextures, then draws the static layer, and after the
// main page's title and clock the panel. TextState names the set of texts the slots hold, so they
// are remade only when the state changes, and the panel can tell whether its texts are ready. The
// first paint takes a shorter path of its own, without pressed looks, into the page that is faded
// in.
constexpr int TS_MUSIC_PAIRED = 20;
constexpr int TS_MUSIC_CONNECTED = 21;
constexpr int TS_MUSIC_NO_DEVICE = 22;
constexpr int TS_MUSIC_CONNECTING = 23;
constexpr int TS_MUSIC_DISCONNECTING = 24;
constexpr DWORD IDLE_MS = 15000;
constexpr int SWIPE_PX = 20;
constexpr DWORD BTS_PLAYER_LOOKS = 0x0A;
constexpr DWORD BTS_NINTH_KEY = 0x20;

bool DynamicBg() { return (m_AppComInfo.SysFlags & SYSF_DYNAMIC_BG) != 0; }
// Only the animated background hides keys: player keys 6 to 8 and the second S3 icon go once the
// idle time has run out.
bool KeysHidden() { return IdleExpired == 1 && DynamicBg(); }

void OwnText(int slot, const SkinText& style) {
    // The SkinText's own entry: a null text makes CreateTextTexture take it.
    DD_ReleaseTexture(slot);
    CreateTextTexture(&style, nullptr, 1, slot);
}

void LanguageSlot(int slot, const SkinText& style, DWORD entry) {
    WCHAR text[SKIN_TEXT_MAX];
    LanguageEntryText(entry, text, SKIN_TEXT_MAX);
    MakeSlot(slot, style, text);
}

void DeviceNameSlot() {
    WCHAR text[BT_NAME_LEN + 1];
    DWORD n = 0;
    // The cast keeps codes above 0x7F intact: where char is signed, byte 0xE9 would otherwise
    // widen to 0xFFE9 instead of 0x00E9.
    for (; n < BT_NAME_LEN && MusicLink.Name[n] != 0; ++n) text[n] = static_cast<BYTE>(MusicLink.Name[n]);
    text[n] = 0;
    MakeSlot(SLOT_DEVICE_NAME, g_S0Text[2], text);
}

void ConnectedTextures() {
    MakeConnectedTitle(SLOT_TITLE, g_S0Text[7], MusicLink.Name, BT_NAME_LEN);
    DeviceNameSlot();
}

void PairedNameSlots() {
    // PairedCount may exceed the arrays, so the copy stops at BT_LIST_MAX.
    const DWORD count = PairedCount < BT_LIST_MAX ? PairedCount : BT_LIST_MAX;
    for (DWORD m = 0; m < count; ++m) {
        // MusicTabTextures compares these copies with PairedList to notice a changed name.
        std::memcpy(PairedNames[m], PairedList[m].Name, BT_NAME_LEN);
        WCHAR text[BT_NAME_LEN + 1];
        DWORD n = 0;
        for (; n < BT_NAME_LEN && PairedNames[m][n] != 0; ++n) text[n] = static_cast<BYTE>(PairedNames[m][n]);
        text[n] = 0;
        MakeSlot(SLOT_LIST_FIRST + static_cast<int>(m), g_S0Text[16], text);
    }
}

void DrawKeyLook(WORD* buffer, const SkinIcon& key, const WCHAR* look) { DrawImageAt(buffer, look, key.x, key.y); }

// The player keys (S3 buttons 1 to 9) and the phone key (S3 button 0).
void DrawPlayerKeys(WORD* buffer, bool pressedLooks) {
    const SkinIcon* b = g_S3Button1;
    const SkinFlash* f = g_S3Flash;
    const BYTE looks = BtStatus[BTS_PLAYER_LOOKS];
    // Bits 0, 2 and 3 of the status byte pick the other look of keys 1, 2 and 3: 0x05 changes keys
    // 1 and 2 and leaves key 3 plain.
    DrawKeyLook(buffer, b[1], (looks & 0x01) ? f[1].Name4 : b[1].Name);
    DrawKeyLook(buffer, b[2], (looks & 0x04) ? f[1].Name0 : b[2].Name);
    DrawKeyLook(buffer, b[3], (looks & 0x08) ? f[1].Name1 : b[3].Name);
    // Indexed by key number; entries 0 to 3 stay null and the loop below does not reach them.
    const WCHAR* pressed[9] = {};
    pressed[4] = f[1].Name2;
    pressed[5] = f[1].Name3;
    pressed[6] = f[2].Name0;
    pressed[7] = f[2].Name1;
    pressed[8] = f[2].Name2;
    for (int k = 4; k <= 8; ++k) {
        // Touch ids run 8 above the key numbers here, so key 4 is id 12 and key 8 is id 16. A
        // pressed key is drawn even while the idle keys are hidden.
        if (pressedLooks && HighlightId == k + 8)
            DrawKeyLook(buffer, b[k], pressed[k]);
        else if (!(k >= 6 && KeysHidden()))
            DrawIcon(buffer, b[k]);
    }
    if (BtStatus[BTS_NINTH_KEY] == 1) {
        if (pressedLooks && HighlightId == 17)
            DrawKeyLook(buffer, b[9], g_S3Icon[2].Name);
        else
            DrawIcon(buffer, b[9]);
    }
    const bool phone = (PhoneLink.LinkState & 0x01) != 0;
    const bool down = pressedLooks && HighlightId == 3;
    DrawKeyLook(buffer, b[0], phone ? (down ? f[0].Name1 : f[0].Name0) : (down ? f[0].Name3 : b[0].Name));
}

RECT DeviceNameRect() { return RECT{390, 240, 1094, static_cast<LONG>(1.4 * g_S0Text[2].FontSize + 248)}; }

void AnimatedBackground(WORD* buffer) {
    // Clearing IdleArmed is enough to restart the idle time: the next animated paint takes a new
    // start tick and shows the keys again.
    if (IdleArmed == 0) {
        IdleArmed = 1;
        IdleStartTick = GetTickCount();
        IdleExpired = 0;
    }
    // The unsigned difference stays right when the tick count wraps: start 0xFFFFFF00 and now
    // 0x00000100 give 512 ms. Exactly 15000 ms does not yet expire.
    if (GetTickCount() - IdleStartTick > IDLE_MS) IdleExpired = 1;
    if (AnimFrame > 9) AnimFrame = 0;
    // The frame moves on even divider values only. The divider runs from 0 to 22, so 23 paints
    // advance it 12 times, twice in a row where 22 is followed by 0.
    if (BgFrameDivider % 2 == 0) AnimFrame = AnimFrame == 9 ? 0 : AnimFrame + 1;
    BgFrameDivider = BgFrameDivider >= 22 ? 0 : BgFrameDivider + 1;
    const RECT all{0, 0, LUMAVEX_WIDTH, LUMAVEX_HEIGHT};
    DD_BrushRect(buffer, &all, 0);
    const SkinFlash& a = g_S3Flash[3];
    const SkinFlash& b = g_S3Flash[4];
    const WCHAR* frames[10] = {a.Name0, a.Name1, a.Name2, a.Name3, a.Name4,
                               a.Name5, b.Name0, b.Name1, b.Name2, b.Name3};
    // All ten frames use the position of the first group, including the four taken from the
    // second.
    DrawImageAt(buffer, frames[AnimFrame], a.x, a.y, 1);
    // Each animated paint asks for the next one, which keeps the animation running without other
    // events.
    RedrawRequest = 1;
    StaticLayerSaved = 0;
}

}  // namespace

void MusicTabTextures() {
    // A running search leaves the slots and TextState as they are.
    if (PhoneLink.SearchState != SEARCH_IDLE) return;
    const BYTE connect = PhoneLink.ConnectState;
    if (connect == 1) {
        if (TextState == TS_MUSIC_CONNECTING) return;
        // MusicTabPanel draws nothing while the overlay is open, so it is closed for the status
        // text to appear.
        OverlayOpen = 0;
        MakeConnectedTitle(SLOT_TITLE, g_S0Text[12], PhoneLink.Name, BT_NAME_LEN);
        LanguageSlot(SLOT_STATUS, g_S0Text[14], LANG_CONNECTING);
        TextState = TS_MUSIC_CONNECTING;
        return;
    }
    if (connect == 3) {
        if (TextState == TS_MUSIC_DISCONNECTING) return;
        OverlayOpen = 0;
        OwnText(SLOT_TITLE, g_S0Text[12]);
        LanguageSlot(SLOT_STATUS, g_S0Text[14], LANG_DISCONNECTING);
        TextState = TS_MUSIC_DISCONNECTING;
        return;
    }
    const BYTE m = MusicLink.LinkState;
    // Bit 1 is tested before the connected case, so link state 3 shows the paired list and not the
    // player.
    if (m & 0x02) {
        if (TextState == TS_MUSIC_PAIRED) {
            // One changed name only resets TextState. This paint still uses the old textures, and
            // the next one rebuilds them all.
            for (DWORD k = 0; k < PairedCount && k < BT_LIST_MAX; ++k)
                if (std::memcmp(PairedNames[k], PairedList[k].Name, BT_NAME_LEN) != 0) TextState = 0;
            return;
        }
        OwnText(SLOT_TITLE, g_S0Text[3]);
        PairedNameSlots();
        TextState = TS_MUSIC_PAIRED;
    } else if (m == 1) {
        if (TextState == TS_MUSIC_CONNECTED) return;
        ConnectedTextures();
        TextState = TS_MUSIC_CONNECTED;
    } else if (m == 0) {
        if (TextState == TS_MUSIC_NO_DEVICE) return;
        OwnText(SLOT_TITLE, g_S0Text[3]);
        const int old = NoDeviceStep++;
        // The texts wait for a second paint: with NoDeviceStep at 0 the first pass makes only the
        // title, the next finds old at 1 and makes the four lines. Until then TextState keeps the
        // panel from drawing them.
        if (old % 2 == 1) {
            for (int k = 0; k < 4; ++k)
                LanguageSlot(SLOT_NO_DEVICE_FIRST + k, g_S0Text[16], LANG_NO_DEVICE_FIRST + static_cast<DWORD>(k));
            TextState = TS_MUSIC_NO_DEVICE;
            NoDeviceStep = 0;
        }
    }
}

void MusicTabFirstTextures() {
    // TextState stays 0 here, so the first update paint makes these textures once more and then
    // records them.
    if (MusicLink.LinkState == 1) ConnectedTextures();
}

void MusicTabStaticLayer(WORD* buffer) {
    const BYTE m = MusicLink.LinkState;
    const BYTE search = PhoneLink.SearchState;
    const bool call = PhoneLink.CallState != CALL_NONE;
    const bool plain = (search == SEARCH_IDLE || search == SEARCH_DONE) && !call && !OverlayOpen &&
                       !FavouriteKeypadOpen && PhoneLink.ConnectState == 0;
    const bool unchanged = plain && m == LastLinkState;
    if (!unchanged) StaticLayerSaved = 0;
    LastLinkState = m;
    if (!(unchanged && StaticLayerSaved)) {
        const bool animated = DynamicBg() && m == 1 && !OverlayOpen;
        if (!animated) Bg_DrawUiObject(buffer, g_hBgImage);
        if (!call) {
            DrawImageAt(buffer, g_S0Flag[0].Name0, g_S0Flag[0].x, g_S0Flag[0].y);
            if (m != 1) DrawImageAt(buffer, g_S0Flag[1].Name0, g_S0Flag[1].x, g_S0Flag[1].y);
        }
        // This fills the whole buffer, wiping the flags drawn just above; they are drawn again
        // further down.
        if (animated) AnimatedBackground(buffer);
        if (plain) {
            DrawIcon(buffer, g_S0Icon[1]);
            DrawSoftKeys(buffer, m, false);
            DrawImageAt(buffer, g_S0Icon[0].Name, 0, 0);
            if (!call) {
                DrawImageAt(buffer, g_S0Flag[0].Name0, g_S0Flag[0].x, g_S0Flag[0].y);
                if (m != 1) DrawImageAt(buffer, g_S0Flag[1].Name0, g_S0Flag[1].x, g_S0Flag[1].y);
            }
        }
    }
    DrawImageAt(buffer, g_S0Icon[0].Name, 0, 0);
    if (!call) {
        DrawImageAt(buffer, g_S0Flag[0].Name0, g_S0Flag[0].x, g_S0Flag[0].y);
        if (m != 1) DrawImageAt(buffer, g_S0Flag[1].Name0, g_S0Flag[1].x, g_S0Flag[1].y);
    }
}

void EvaluateSwipe() {
    // Returning while the pen is down keeps the swipe armed until a paint after the release.
    if (SwipeArmed != 1 || PenDown != 0 || MusicLink.PlayState != 1) return;
    const LONG dx = g_ptTouch.x - g_ptTouchDown.x;
    // Moving from x 500 to 470 gives -30 and sends "mf"; a move of exactly 20 pixels either way
    // sends nothing.
    if (dx < -SWIPE_PX) {
        SendModuleCommand("mf\r\n");
        SendMcuWord(0x08, 0xFF);
    } else if (dx > SWIPE_PX) {
        SendModuleCommand("mb\r\n");
        SendMcuWord(0x08, 0xFF);
    }
    // Disarmed even when the move was too short, since the panel calls this on each connected
    // paint and would otherwise repeat the skip.
    SwipeArmed = 0;
}

void MusicTabPanel(WORD* buffer) {
    if (PhoneLink.SearchState != SEARCH_IDLE || OverlayOpen) return;
    const BYTE m = MusicLink.LinkState;
    const BYTE connect = PhoneLink.ConnectState;
    if (connect != 0) {
        // The status slot is drawn only when TextState confirms that it holds the text of this
        // very connect state.
        if ((connect == 1 && TextState == TS_MUSIC_CONNECTING) || (connect == 3 && TextState == TS_MUSIC_DISCONNECTING))
            DrawSlot(buffer, StatusRect(g_S0Text[14]), 0, SLOT_STATUS);
    } else if (m & 0x02) {
        DrawDeviceList(buffer, true, (m & 0x01) != 0);
    } else if (m == 0 && TextState == TS_MUSIC_NO_DEVICE) {
        DrawNoDevicePanel(buffer, false);
    } else if (m == 1) {
        EvaluateSwipe();
        const SkinIcon* b0 = g_S0Button1;
        if (HighlightId == 6)
            DrawImageAt(buffer, g_S0Icon[22].Name, b0[5].x, b0[5].y);
        else if (HighlightId == 7 || HighlightId == 8)
            DrawIcon(buffer, b0[HighlightId - 1]);
        else
            DrawImageAt(buffer, g_S0Flash[11].Name1, b0[4].x, b0[4].y);
        DrawIcon(buffer, g_S3Icon[0]);
        if (!KeysHidden()) DrawIcon(buffer, g_S3Icon[1]);
        DrawPlayerKeys(buffer, true);
        // An empty name gets no texture from MakeSlot, so there is nothing to draw.
        if (MusicLink.Name[0] != 0) DrawSlot(buffer, DeviceNameRect(), 0, SLOT_DEVICE_NAME);
    }
    // Comes after the drawing, so a key released before this paint still shows its pressed look
    // once.
    EndHighlightIfReleased();
}

void MusicTabFirstPaint(WORD* buffer) {
    const BYTE m = MusicLink.LinkState;
    const BYTE search = PhoneLink.SearchState;
    const bool call = PhoneLink.CallState != CALL_NONE;
    Bg_DrawUiObject(buffer, g_hBgImage);
    if ((search == SEARCH_IDLE || search == SEARCH_DONE) && !call && !OverlayOpen && !FavouriteKeypadOpen) {
        DrawIcon(buffer, g_S0Icon[1]);
        if ((m & 0x02) || !(m & 0x01) || search == SEARCH_DONE) {
            DrawImageAt(buffer, g_S0Flash[10].Name0, g_S0Button1[4].x, g_S0Button1[4].y);
            DrawImageAt(buffer, g_S0Flash[11].Name1, g_S0Button1[7].x, g_S0Button1[7].y);
        } else {
            DrawSoftKeys(buffer, m, false);
        }
    }
    DrawImageAt(buffer, g_S0Icon[0].Name, 0, 0);
    if (!call) {
        DrawImageAt(buffer, g_S0Flag[0].Name0, g_S0Flag[0].x, g_S0Flag[0].y);
        if (m != 1) DrawImageAt(buffer, g_S0Flag[1].Name0, g_S0Flag[1].x, g_S0Flag[1].y);
    }
    // Only the connected state has its title and name textures at this point; the other states get
    // their texts from the first update paint.
    if (m == 1 && !call && search == SEARCH_IDLE) {
        DrawImageAt(buffer, g_S0Flag[3].Name0, g_S0Flag[3].x, g_S0Flag[3].y);
        DrawImageAt(buffer, g_S0Flash[11].Name1, g_S0Button1[4].x, g_S0Button1[4].y);
        DrawIcon(buffer, g_S3Icon[0]);
        // No idle check is needed, because ResetMainPageState has just cleared IdleExpired.
        DrawIcon(buffer, g_S3Icon[1]);
        DrawPlayerKeys(buffer, false);
        DrawSlot(buffer, DeviceNameRect(), 0, SLOT_DEVICE_NAME);
        DrawSlot(buffer, TitleRect(g_S0Text[1]), 0, SLOT_TITLE);
    }
    // DrawLayers returns straight after this function, so the clock has to be drawn here.
    DrawSlot(buffer, TitleRect(g_S0Text[0]), 0, SLOT_CLOCK);
}
