// The main page's frame: the commands a paint sends, the first paint with its fade and the update
// paint, the static layer, title, clock and tab flags; the panels of the tabs paint over it.
#include <cstdio>
#include <cstring>

#include "bt_link.h"
#include "lumavex/lumavex.h"
#include "main_state.h"

namespace {

constexpr int FADE_STEPS[] = {11, 18, 25, 32};
constexpr BYTE SOURCE_CALL_AUDIO = 8;
constexpr BYTE OPTION_AUDIO_TO_PHONE = 0x08;  // BtStatus byte 0x1E, bit 3
constexpr DWORD BTS_OPTION = 0x1E;
constexpr DWORD BTS_HOUR = 7;
constexpr DWORD BTS_MINUTE = 8;

// What the call screen shows of the call, copied once per paint (the receive thread may be
// writing the originals).
char ShownCallerName[BT_CALLER_NAME_LEN];
char ShownNumber[BT_NUMBER_LEN];
// The option byte's audio request and the audio source's end word are sent once per cause: the
// value they were last sent for.
BYTE SentAudioToPhone;
BYTE SentCallEndForSource;

BYTE PhoneTabLink() { return BtTab == 1 ? MusicLink.LinkState : PhoneLink.LinkState; }

void PaintEntry() {
    const BYTE call = PhoneLink.CallState;
    // The MCU asked for the call audio while the phone has no call: tell it the call is over, once
    // for each time the source comes up.
    const bool endWanted = BtStatus[BTS_ACTIVE_SOURCE] == SOURCE_CALL_AUDIO && (PhoneLink.LinkState & 0x01) &&
                           (call == CALL_NONE || call == CALL_ENDED);
    if (endWanted && SentCallEndForSource == 0) SendMcuWord(MCU_GRP_BT, BT_WORD_CALL_ENDED);
    SentCallEndForSource = endWanted ? 1 : 0;
    if (call == CALL_NONE) {
        if (CallClockRunning) {
            CallClockRunning = 0;
            PhoneLink.CallMinutes = PhoneLink.CallSeconds = 0;
            BtStopTimer(BT_TIMER_CALL_CLOCK);
        }
        if (CallEndTimers) {
            CallEndTimers = 0;
            BtStopTimer(BT_TIMER_CALL_END_REPORT);
            BtStopTimer(BT_TIMER_CALL_CLEANUP);
        }
    } else {
        std::memcpy(ShownCallerName, PhoneLink.CallerName, sizeof(ShownCallerName));
        std::memcpy(ShownNumber, PhoneLink.Number, sizeof(ShownNumber));
    }
    // A toggle sent on every paint would undo itself on the next one: one "ft" per request.
    const bool audioWanted = call == CALL_ACTIVE && (BtStatus[BTS_OPTION] & OPTION_AUDIO_TO_PHONE);
    if (audioWanted && SentAudioToPhone == 0) {
        SendMcuWord(MCU_GRP_BT, BT_WORD_AUDIO_PHONE);
        SendModuleCommand("ft\r\n");
    }
    SentAudioToPhone = audioWanted ? 1 : 0;
    if (!(m_AppComInfo.SysFlags & SYSF_DYNAMIC_BG)) IdleArmed = IdleExpired = 0;
}

void MakeClock() {
    const int hour = BtStatus[BTS_HOUR] & 0x1F;
    const int minute = BtStatus[BTS_MINUTE];
    WCHAR text[16];
    char bytes[16];
    std::snprintf(bytes, sizeof bytes, "%02d : %02d", hour, minute);
    for (int i = 0; i < 16; ++i) text[i] = static_cast<BYTE>(bytes[i]);
    MakeSlot(SLOT_CLOCK, g_S0Text[0], text);
    ShownHour = hour;
    ShownMinute = minute;
}

void Textures() {
    if (BtTab == 1)
        MusicTabTextures();
    else
        PhoneTabTextures();
}

bool PlainTab() {
    return (PhoneLink.SearchState == SEARCH_IDLE || PhoneLink.SearchState == SEARCH_DONE) &&
           PhoneLink.CallState == CALL_NONE && PhoneLink.ConnectState == 0 && OverlayOpen == 0 &&
           FavouriteKeypadOpen == 0;
}

void DrawTabFlags(WORD* buffer) {
    const BYTE call = PhoneLink.CallState;
    if (call == CALL_NONE) DrawImageAt(buffer, g_S0Flag[0].Name0, g_S0Flag[0].x, g_S0Flag[0].y);
    if (call == CALL_NONE) DrawImageAt(buffer, g_S0Flag[1].Name0, g_S0Flag[1].x, g_S0Flag[1].y);
}

// The first paint draws the layer into the fade's page and keeps the saved image for the fade.
void PhoneStaticLayer(WORD* buffer, bool firstPaint) {
    const BYTE link = PhoneLink.LinkState;
    const BYTE search = PhoneLink.SearchState;
    if ((search != SEARCH_IDLE && search != SEARCH_DONE) || PhoneLink.CallState != CALL_NONE || OverlayOpen ||
        FavouriteKeypadOpen || PhoneLink.ConnectState != 0 || link != LastLinkState) {
        StaticLayerSaved = 0;
        BookRowsStale = 0;
    }
    if (link != LastLinkState) {
        ListHighlightSlot = 0;
        ListDragActive = 0;
    }
    LastLinkState = link;
    const bool noCall = PhoneLink.CallState == CALL_NONE;
    if (!StaticLayerSaved) {
        Bg_DrawUiObject(buffer, g_hBgImage);
        if (noCall) DrawTabFlags(buffer);
    }
    if (PlainTab()) {
        if (firstPaint) {
            DrawIcon(buffer, g_S0Icon[1]);
            DrawSoftKeys(buffer, link, search == SEARCH_DONE);
            DrawImageAt(buffer, g_S0Icon[0].Name, 0, 0);
            DrawTabFlags(buffer);
        } else if (!StaticLayerSaved) {
            DrawIcon(buffer, g_S0Icon[1]);
            DrawSoftKeys(buffer, link, search == SEARCH_DONE);
            DrawImageAt(buffer, g_S0Icon[0].Name, 0, 0);
            DrawTabFlags(buffer);
            DD_SaveScreenImage(buffer);
            StaticLayerSaved = 1;
        } else {
            DD_RestoreScreenImage(buffer);
        }
    } else {
        DrawImageAt(buffer, g_S0Icon[0].Name, 0, 0);
        DrawTabFlags(buffer);
    }
}

void DrawTitleAndClock(WORD* buffer) {
    DrawSlot(buffer, TitleRect(g_S0Text[1]), 0, SLOT_TITLE);
    DrawSlot(buffer, TitleRect(g_S0Text[0]), 0, SLOT_CLOCK);
}

// The pressed looks of the title keys, the overlay key and the search key.
void DrawPressedFlags(WORD* buffer) {
    const BYTE call = PhoneLink.CallState;
    if (call == CALL_NONE && (HighlightId == 1 || HighlightId == 2)) {
        const SkinFlag& f = g_S0Flag[HighlightId - 1];
        DrawImageAt(buffer, f.Name1, f.x, f.y);
        EndHighlightIfReleased();
    }
    const BYTE link = PhoneTabLink();
    const BYTE search = PhoneLink.SearchState;
    const BYTE connect = PhoneLink.ConnectState;
    const bool music = BtTab == 1;
    const bool overlayKey =
        music ? link == 1 && connect == 0 : PlainlyConnected(link) && call == CALL_NONE && search == 0 && connect == 0;
    const bool searchKey =
        music ? link != 1 && connect == 0 : ((link & 0x02) && search == 0 && connect == 0) || search == SEARCH_DONE;
    if (overlayKey) {
        const SkinFlag& f = g_S0Flag[3];
        DrawImageAt(buffer, HighlightId == 4 ? f.Name1 : f.Name0, f.x, f.y);
        if (HighlightId == 4) EndHighlightIfReleased();
    } else if (searchKey) {
        const SkinIcon& b = g_S0Button1[23];
        DrawImageAt(buffer, HighlightId == 24 ? g_S0Button1[24].Name : b.Name, b.x, b.y);
        OverlayOpen = 0;
    }
}

// The phone tab's panel of the present state.
void PhonePanel(WORD* buffer) {
    if (PhoneLink.SearchState != SEARCH_IDLE || !PlainlyConnected(PhoneLink.LinkState))
        DrawDevicePanel(buffer);
    else if (PhoneLink.CallState != CALL_NONE)
        DrawCallScreen(buffer);
    else if (BtMode == 0 || BtMode == 7)
        DrawDialPad(buffer);
    else if (BtMode == 5)
        DrawFavourites(buffer);
    else if (BtMode == 6)
        DrawPhonebook(buffer);
}

void DrawLayers(WORD* buffer, bool firstPaint) {
    if (BtTab == 1) {
        if (firstPaint) {
            MusicTabFirstPaint(buffer);
            return;
        }
        MusicTabStaticLayer(buffer);
    } else {
        PhoneStaticLayer(buffer, firstPaint);
    }
    DrawTitleAndClock(buffer);
    DrawPressedFlags(buffer);
    if (OverlayOpen)
        DrawOverlayMenu(buffer);  // in the panel's place
    else if (BtTab == 1)
        MusicTabPanel(buffer);
    else if (!firstPaint || PhoneLink.CallState != CALL_NONE || BtMode == 0 || BtMode == 7)
        PhonePanel(buffer);
    else if (PhoneLink.SearchState == SEARCH_IDLE && PlainlyConnected(PhoneLink.LinkState))
        BtMode == 5 ? DrawFavouritesFirstPaint(buffer) : DrawPhonebookFirstPaint(buffer);
    if (!firstPaint) DrawStatusOverlay(buffer);
}

void FirstPaint() {
    DD_ReleaseAllTexture();
    // The image area holds the program's images only while it is in front, so the buttons'
    // sizes are taken again now that it is (at start-up another program's images were there).
    BuildTouchRects();
    const BYTE link = PhoneLink.LinkState;
    if (link == 0x21) {
        BtMode = 5;
        LoadFavourites();
        ListScrollOffset = 0;
    } else if (link == 0x41) {
        BtMode = 6;
        ListScrollOffset = BookState == 1 && BookPageNo < BookPageCount ? 50 : 0;
    } else {
        BtMode = 0;
        ListScrollOffset = 0;
    }
    DialCount = 0;
    std::memset(DialBuffer, 0, sizeof(DialBuffer));
    const DWORD idleArmed = IdleArmed;
    const BYTE lastLink = link;
    const int offset = ListScrollOffset;  // the phonebook's start 50 pixels low outlives the reset
    ResetMainPageState();
    ListScrollOffset = offset;
    BookMarquee = 0;
    IdleArmed = idleArmed;
    ListTopRow = ListHighlightSlot = 0;
    TextState = 0;
    StaticLayerSaved = 0;
    LastLinkState = lastLink;
    DD_SetTextureBgColor(TEXTURE_BG);
    MakeClock();
    if (BtTab == 1)
        MusicTabFirstTextures();
    else
        PhoneTabTextures();

    WORD* screen = DD_GetBufferAddr();
    if (screen == nullptr) return;
    DD_SaveScreenImage(screen);
    WORD* page = DD_GetGuiBuffer();
    if (page == nullptr) return;
    HighlightId = 0;
    DrawLayers(page, true);
    QueueShow(SHOW_FADE_IN);
    // The saved image holds the fade's source, not the static layer: it is drawn afresh next time.
    StaticLayerSaved = 0;
}

void UpdatePaint() {
    if ((BtStatus[BTS_HOUR] & 0x1F) != ShownHour || BtStatus[BTS_MINUTE] != ShownMinute) MakeClock();
    Textures();
    WORD* buffer = DD_GetBufferAddr();
    if (buffer == nullptr) return;
    DrawLayers(buffer, false);
    QueueShow(SHOW_FRAME);
}

void PaintExit() {
    PageDrawn = 1;
    if (PhoneLink.SearchState != SEARCH_IDLE || !(PhoneLink.LinkState & 0x01)) {
        DialCount = 0;
        std::memset(DialBuffer, 0, sizeof(DialBuffer));
    }
    if (BtMode != 6) {
        ClearBookLetters();
        BookSelectedRow = 0;
    }
    if (PhoneLink.CallState != CALL_ACTIVE) InCallKeypadOpen = 0;
    if (PhoneLink.CallState != CALL_ACTIVE || !InCallKeypadOpen) {
        InCallDigitCount = 0;
        std::memset(InCallDigits, 0, sizeof(InCallDigits));
    }
    if (HighlightId != 0) RedrawRequest = 1;
}

}  // namespace

const char* ShownCallerNameBytes() { return ShownCallerName; }
const char* ShownNumberBytes() { return ShownNumber; }

// It reads only the display's buffers, so it runs without the state lock.
void FadeInMainPage() {
    const WORD* page = DD_GetGuiBuffer();
    if (page == nullptr) return;
    for (int alpha : FADE_STEPS) {
        WORD* out = DD_GetBufferAddr();
        if (out == nullptr) return;
        DD_RestoreScreenImage(out);
        SW_Mem_AlphaBlend(out, page, LUMAVEX_WIDTH, LUMAVEX_HEIGHT, alpha, 0);
        DD_ReleaseBufferAndShow();
    }
}

void DrawBtMainPage(HDC) {
    PaintEntry();
    if (PageDrawn == 0)
        FirstPaint();
    else
        UpdatePaint();
    PaintExit();
}
