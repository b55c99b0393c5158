// The phone tab's dial pad and call screen: their texts, their drawing, and the keys of both (the
// dial text, the last number's recall, the dial command, the in-call keypad's tones, answer, end
// and the audio transfer).
#include <cstdio>
#include <cstring>

#include "bt_link.h"
#include "lumavex/lumavex.h"
#include "main_state.h"

namespace {

// Keeps the dial text and the in-call digits, shows them with the caller and the call clock, and
// carries out the keys of both screens. PhoneTabTextures turns the texts into texture slots, which
// DrawDialPad and DrawCallScreen then put on the page, so the slots have to be made before the
// draw. DialPadKey and CallKey take the touch map's ids and return true when they used the id up;
// they edit the buffers or send commands to the module and the MCU. Drawing changes state too: it
// sets CallActiveMark, steps the ringing frame and empties the dial text after a call.
constexpr int SLOT_CALL_NAME = 2;
constexpr int SLOT_CALL_STATE = 3;
constexpr int TS_DIAL_TITLE = 1;
constexpr int TS_CALL_TITLE = 16;
constexpr int TS_DIAL_CONNECTING = 17;
constexpr DWORD LANG_CALLING = 25, LANG_INCOMING = 26, LANG_ON_PHONE = 27, LANG_ENDED = 28, LANG_TALKING = 29,
                LANG_ENDED_AFTER = 30;
constexpr int IN_CALL_MAX = 30;
constexpr int DIAL_SHOWN = 18;
constexpr int IN_CALL_SHOWN = 14;
// Indexed by button id - 9. A 0 marks a key that types nothing: index 3 (id 12) deletes a
// character, 7 (id 16) clears the text and 11 (id 20) dials.
constexpr char kDialKeys[15] = {'1', '2', '3', 0, '4', '5', '6', 0, '7', '8', '9', 0, '*', '0', '#'};
constexpr char kInCallKeys[12] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '*', '0', '#'};

// The 8-bit text as UTF-16, its last `keep` characters only.
void Widen(const char* bytes, DWORD len, DWORD keep, WCHAR* out) {
    DWORD n = 0;
    while (n < len && bytes[n] != 0) ++n;
    // Keeps the end of a long text, where the newest digits are: 25 digits with keep 18 start at
    // index 7. The output needs room for keep + 1 characters.
    const DWORD from = n > keep ? n - keep : 0;
    DWORD k = 0;
    for (DWORD i = from; i < n; ++i) out[k++] = static_cast<BYTE>(bytes[i]);
    out[k] = 0;
}

// The caller's name when the module sent one (UTF-16), else the number.
void CallText(WCHAR* out) {
    const char* name = ShownCallerNameBytes();
    if (name[0] != 0) {
        DWORD k = 0;
        for (DWORD i = 0; i + 1 < BT_CALLER_NAME_LEN; i += 2) {
            // The low byte comes first: 0x2D 0x4E gives 0x4E2D. The loop's i + 1 test keeps the
            // pair inside the name field when no zero ends it.
            const WCHAR c = static_cast<WCHAR>(static_cast<BYTE>(name[i]) | (static_cast<BYTE>(name[i + 1]) << 8));
            if (c == 0) break;
            out[k++] = c;
        }
        out[k] = 0;
        return;
    }
    Widen(ShownNumberBytes(), BT_NUMBER_LEN, BT_NUMBER_LEN, out);
}

void LanguageWithClock(int slot, const SkinText& style, DWORD entry, bool clock) {
    WCHAR text[SKIN_TEXT_MAX + 16];
    LanguageEntryText(entry, text, SKIN_TEXT_MAX);
    if (clock) {
        DWORD n = 0;
        while (text[n] != 0) ++n;
        char digits[16];
        std::snprintf(digits, sizeof digits, "%02d : %02d", PhoneLink.CallMinutes, PhoneLink.CallSeconds);
        for (int i = 0; digits[i] != 0; ++i) text[n++] = static_cast<BYTE>(digits[i]);
        text[n] = 0;
    }
    MakeSlot(slot, style, text);
}

}  // namespace

// k is the pad's key index, 0 to 14. Three flash records hold the looks as 6 + 6 + 3, so k = 13,
// the '0', is Name1 of record 3. A larger k would read past the local array.
const WCHAR* DialKeyPressedLook(int k) {
    if (k < 6) {
        const SkinFlash& f = g_S0Flash[1];
        const WCHAR* n[6] = {f.Name0, f.Name1, f.Name2, f.Name3, f.Name4, f.Name5};
        return n[k];
    }
    if (k < 12) {
        const SkinFlash& f = g_S0Flash[2];
        const WCHAR* n[6] = {f.Name0, f.Name1, f.Name2, f.Name3, f.Name4, f.Name5};
        return n[k - 6];
    }
    const SkinFlash& f = g_S0Flash[3];
    const WCHAR* n[3] = {f.Name0, f.Name1, f.Name2};
    return n[k - 12];
}

namespace {

// The in-call keys share the dial pad's pressed looks: in-call key k is dial key k's look.
constexpr int kInCallLook[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};

void AppendInCall(char c) {
    // Same rule as the dial text with 30 places: the count stops at 29, and a filled slot 29 means
    // the oldest digit must go before the next is stored.
    if (InCallDigitCount >= IN_CALL_MAX - 1 && InCallDigits[IN_CALL_MAX - 1] != 0) {
        std::memmove(InCallDigits, InCallDigits + 1, IN_CALL_MAX - 1);
        InCallDigitCount = IN_CALL_MAX - 1;
    }
    InCallDigits[InCallDigitCount] = c;
    if (InCallDigitCount < IN_CALL_MAX - 1) ++InCallDigitCount;
}

void EndCall() {
    SendMcuWord(MCU_GRP_BT, BT_WORD_CALL_ENDED);
    SendModuleCommand("fh\r\n");
    PhoneLink.CallState = CALL_ENDED;
    BtMode = 0;
    // While the flag is set a further EndCall leaves both timers alone; restarting them would put
    // the 2000 ms cleanup off again. OnCallCleanup clears it.
    if (CallEndTimers == 0) {
        BtStartTimer(BT_TIMER_CALL_END_REPORT, 300);
        CallEndTimers = 1;
        BtStartTimer(BT_TIMER_CALL_CLEANUP, 2000);
    }
}

}  // namespace

// Adds to the end of the 40-place dial text. DialCount stops at 39, so the 40th character fills
// slot 39 without raising it; the 41st finds that slot filled, drops the oldest by moving the rest
// left one place, and lands in slot 39.
void AppendDialChar(char c) {
    if (DialCount >= DIAL_DIGITS - 1 && DialBuffer[DIAL_DIGITS - 1] != 0) {
        std::memmove(DialBuffer, DialBuffer + 1, DIAL_DIGITS - 1);
        DialCount = DIAL_DIGITS - 1;
    }
    DialBuffer[DialCount] = c;
    if (DialCount < DIAL_DIGITS - 1) ++DialCount;
}

void PhoneTabTextures() {
    if (DevicePanelTextures()) return;
    const BYTE call = PhoneLink.CallState;
    if (call != CALL_NONE) {
        WCHAR text[BT_CALLER_NAME_LEN + BT_NUMBER_LEN + 2];
        CallText(text);
        const bool keypad = call == CALL_ACTIVE && InCallKeypadOpen;
        // CALL_ON_PHONE gets no name slot because DrawCallScreen puts its state text in the name's
        // place.
        if (call != CALL_ON_PHONE && !keypad) MakeSlot(SLOT_CALL_NAME, g_S0Text[2], text);
        if (!keypad) {
            OverlayOpen = 0;
            switch (call) {
                case CALL_DIALLING: LanguageWithClock(SLOT_CALL_STATE, g_S0Text[0], LANG_CALLING, false); break;
                case CALL_ACTIVE: LanguageWithClock(SLOT_CALL_STATE, g_S0Text[0], LANG_TALKING, true); break;
                case CALL_ENDED:
                    // CallActiveMark is set when an active call is drawn, so a call that ends
                    // unanswered shows its ended text without a clock.
                    LanguageWithClock(SLOT_CALL_STATE, g_S0Text[0], CallActiveMark ? LANG_ENDED_AFTER : LANG_ENDED,
                                      CallActiveMark != 0);
                    break;
                case CALL_ON_PHONE: LanguageWithClock(SLOT_CALL_STATE, g_S0Text[2], LANG_ON_PHONE, false); break;
                default: LanguageWithClock(SLOT_CALL_STATE, g_S0Text[0], LANG_INCOMING, false); break;
            }
        } else if (InCallDigitCount != 0) {
            WCHAR digits[IN_CALL_MAX + 1];
            Widen(InCallDigits, IN_CALL_MAX, IN_CALL_SHOWN, digits);
            MakeSlot(SLOT_DEVICE_NAME, g_S0Text[19], digits);
        }
        if (BtMode != 0 && BtMode != 7 && TextState != TS_CALL_TITLE) {
            MakeConnectedTitle(SLOT_TITLE, g_S0Text[1], PhoneLink.Name, BT_NAME_LEN);
            TextState = TS_CALL_TITLE;
        }
    }
    if (BtMode == 0 || BtMode == 7) {
        // TextState names the title already made, so it isn't rebuilt at each pass. After a
        // connect attempt it holds TS_DIAL_CONNECTING, which brings the plain title back once
        // ConnectState returns to 0.
        if (TextState != TS_DIAL_TITLE && PhoneLink.ConnectState == 0) {
            MakeConnectedTitle(SLOT_TITLE, g_S0Text[1], PhoneLink.Name, BT_NAME_LEN);
            TextState = TS_DIAL_TITLE;
        }
        if (DialCount != 0 && call == CALL_NONE) {
            WCHAR digits[DIAL_DIGITS + 1];
            Widen(DialBuffer, DIAL_DIGITS + 1, DIAL_SHOWN, digits);
            MakeSlot(SLOT_DEVICE_NAME, g_S0Text[19], digits);
        }
        if (PhoneLink.ConnectState == 1 && TextState != TS_DIAL_CONNECTING) {
            OverlayOpen = 0;
            MakeConnectedTitle(SLOT_TITLE, g_S0Text[12], PhoneLink.Name, BT_NAME_LEN);
            WCHAR text[SKIN_TEXT_MAX];
            LanguageEntryText(LANG_CONNECTING, text, SKIN_TEXT_MAX);
            MakeSlot(SLOT_STATUS, g_S0Text[14], text);
            TextState = TS_DIAL_CONNECTING;
        }
    } else if (call == CALL_NONE && BtMode == 5) {
        FavouritesTextures(PageDrawn == 0);
    } else if (call == CALL_NONE && BtMode == 6) {
        PhonebookTextures(PageDrawn == 0);
    }
}

void DrawDialPad(WORD* buffer) {
    if (!(BtMode == 7 || (BtMode == 0 && PhoneLink.ConnectState == 0))) return;
    const SkinIcon& box = g_S0Icon[2];
    DrawIcon(buffer, box);
    const SkinIcon* b = g_S0Button1;
    if (HighlightId == 5)
        DrawImageAt(buffer, g_S0Flash[11].Name1, b[4].x, b[4].y);
    else if (HighlightId == 6)
        DrawImageAt(buffer, g_S0Icon[22].Name, b[5].x, b[5].y);
    else if (HighlightId == 7)
        DrawIcon(buffer, b[6]);
    else
        DrawIcon(buffer, b[7]);
    if (DialCount != 0) {
        // The text strip is 1.4 font sizes plus 8 pixels high: a size of 20 would give 28 + 8 =
        // 36.
        const int bottom = static_cast<int>(box.y + 1.4 * g_S0Text[19].FontSize + 8);
        DrawSlot(buffer, RECT{box.x, box.y, box.x + 602, bottom}, 1, SLOT_DEVICE_NAME);
    }
    for (int k = 0; k < 15; ++k) {
        // Key k has id k + 9 and icon 8 + k; k = 11 is the dial key, id 20, whose pressed picture
        // is kept apart from the others.
        const SkinIcon& key = b[8 + k];
        if (k == 11)
            DrawImageAt(buffer, HighlightId == 20 ? g_S0Icon[7].Name : b[19].Name, b[19].x, b[19].y);
        else
            DrawImageAt(buffer, HighlightId == k + 9 ? DialKeyPressedLook(k) : key.Name, key.x, key.y);
    }
    EndHighlightIfReleased();
}

void DrawCallScreen(WORD* buffer) {
    const BYTE call = PhoneLink.CallState;
    const SkinFlash& anchor = g_S0Flash[7];
    const int X = anchor.x, Y = anchor.y;
    const RECT nameRect{X + 130, Y + 30, X + 530, Y + 90};
    const RECT stateRect{X + 130, Y + 90, X + 530, Y + 150};
    const SkinIcon* s1 = g_S1Button1;
    const SkinFlag& keypadKey = g_S0Flag[4];
    const SkinFlag& transferKey = g_S0Flag[6];
    if (call == CALL_ON_PHONE || (call == CALL_ACTIVE && !InCallKeypadOpen)) {
        if (call == CALL_ACTIVE) CallActiveMark = 1;
        DrawIcon(buffer, g_S0Icon[4]);
        if (call == CALL_ACTIVE)
            DrawImageAt(buffer, HighlightId == 17 ? keypadKey.Name1 : keypadKey.Name0, s1[12].x, s1[12].y);
        DrawImageAt(buffer, HighlightId == 19 ? transferKey.Name1 : transferKey.Name0, s1[14].x, s1[14].y);
    }
    const SkinFlash& ringOut = g_S0Flash[7];
    const SkinFlash& ringIn = g_S0Flash[8];
    const SkinFlash& f9 = g_S0Flash[9];
    const WCHAR* outFrames[6] = {ringOut.Name0, ringOut.Name1, ringOut.Name2,
                                 ringOut.Name3, ringOut.Name4, ringOut.Name5};
    const WCHAR* inFrames[6] = {ringIn.Name0, ringIn.Name1, ringIn.Name2, ringIn.Name3, ringIn.Name4, ringIn.Name5};
    WCHAR text[BT_CALLER_NAME_LEN + BT_NUMBER_LEN + 2];
    CallText(text);
    const bool named = text[0] != 0;
    switch (call) {
        case CALL_DIALLING:
        case CALL_RINGING:
            // Advances one frame at each draw, from 0 to 5 and round again, so the ringing picture
            // moves as fast as the screen is redrawn.
            RingFrame = RingFrame >= 5 ? 0 : RingFrame + 1;
            DrawImageAt(buffer, call == CALL_DIALLING ? outFrames[RingFrame] : inFrames[RingFrame], X, Y);
            DrawImageAt(buffer, f9.Name0, f9.x, f9.y);
            if (call == CALL_RINGING) DrawImageAt(buffer, f9.Name2, s1[17].x, s1[17].y);
            if (named) DrawSlot(buffer, nameRect, 0, SLOT_CALL_NAME);
            DrawSlot(buffer, stateRect, 0, SLOT_CALL_STATE);
            break;
        case CALL_ACTIVE:
            if (InCallKeypadOpen) {
                CallActiveMark = 1;
                const SkinIcon& box = g_S0Icon[5];
                DrawIcon(buffer, box);
                DrawImageAt(buffer, HighlightId == 2 ? g_S0Flag[1].Name1 : g_S0Flag[1].Name0, g_S0Flag[1].x,
                            g_S0Flag[1].y);
                if (InCallDigitCount != 0) {
                    const int bottom = static_cast<int>(box.y + 1.4 * g_S0Text[19].FontSize + 8);
                    DrawSlot(buffer, RECT{box.x, box.y, box.x + 464, bottom}, 1, SLOT_DEVICE_NAME);
                }
                for (int k = 0; k < 12; ++k)
                    DrawImageAt(buffer, HighlightId == k + 5 ? DialKeyPressedLook(kInCallLook[k]) : s1[k].Name, s1[k].x,
                                s1[k].y);
            } else {
                DrawIcon(buffer, g_S0Icon[6]);
                DrawImageAt(buffer, f9.Name4, X, Y);
                DrawImageAt(buffer, f9.Name0, f9.x, f9.y);
                if (named) DrawSlot(buffer, nameRect, 0, SLOT_CALL_NAME);
                DrawSlot(buffer, stateRect, 0, SLOT_CALL_STATE);
                // PhoneTabTextures makes the state text anew at each pass because its clock moves,
                // so this texture is let go once drawn.
                DD_ReleaseTexture(SLOT_CALL_STATE);
            }
            break;
        case CALL_ENDED:
            if (CallActiveMark)
                DrawImageAt(buffer, g_S0Icon[12].Name, X, Y);
            else
                DrawImageAt(buffer, f9.Name5, X, Y);
            if (named) DrawSlot(buffer, nameRect, 0, SLOT_CALL_NAME);
            DrawSlot(buffer, stateRect, 0, SLOT_CALL_STATE);
            DD_ReleaseTexture(SLOT_CALL_STATE);
            // Empties the dial text so the pad comes back blank; PhoneLink.Number is left alone,
            // so the dial key can still recall it.
            DialCount = 0;
            std::memset(DialBuffer, 0, sizeof(DialBuffer));
            break;
        case CALL_ON_PHONE:
            DrawIcon(buffer, g_S0Icon[6]);
            DrawImageAt(buffer, f9.Name4, X, Y);
            DrawSlot(buffer, nameRect, 0, SLOT_CALL_STATE);
            DD_ReleaseTexture(SLOT_CALL_STATE);
            break;
        default: break;
    }
    EndHighlightIfReleased();
}

bool DialPadKey(int id) {
    if (PhoneLink.CallState != CALL_NONE || !(BtMode == 0 || BtMode == 7) || id < 9 || id > 23) return false;
    const int k = id - 9;
    // The 0 key is held back from this path because only the length of the press tells '0' from
    // '+'.
    if (kDialKeys[k] != 0 && id != 22) {
        AppendDialChar(kDialKeys[k]);
        SendMcuWord(0x08, 0xFF);
        return true;
    }
    switch (id) {
        case 22:
            BtStopTimer(BT_TIMER_LONG_PRESS);
            // A release within 500 ms types '0'; after a longer hold the '+' is left to
            // OnLongPress. The unsigned difference stays right when the tick counter wraps.
            if (GetTickCount() - ZeroKeyTick <= 500) {
                AppendDialChar('0');
                SendMcuWord(0x08, 0xFF);
            }
            return true;
        case 12:
            // DialCount is the next free slot, except when all 40 are filled and it points at the
            // last character. So 123 steps from 3 to 2 and clears slot 2, while a full buffer
            // clears slot 39 and keeps the count at 39.
            if (DialCount < DIAL_DIGITS - 1 || DialBuffer[DialCount] == 0) {
                if (DialCount > 0) --DialCount;
            }
            DialBuffer[DialCount] = 0;
            SendMcuWord(0x08, 0xFF);
            return true;
        case 16:
            DialCount = 0;
            std::memset(DialBuffer, 0, DIAL_DIGITS);
            SendMcuWord(0x08, 0xFF);
            return true;
        case 20: {
            // With nothing typed the first press only brings back the stored number; a second
            // press dials it.
            if (DialCount == 0) {
                std::memcpy(DialBuffer, PhoneLink.Number, BT_NUMBER_LEN);
                BYTE n = 0;
                while (n < BT_NUMBER_LEN && DialBuffer[n] != 0) ++n;
                DialCount = n;
                SendMcuWord(0x08, 0xFF);
                return true;
            }
            SendMcuWord(0x08, 0xFF);
            // The command has a fixed length of 2 + 40 + 2 = 44 bytes. The whole buffer is copied,
            // so three digits are followed by 37 zero bytes and then CR LF; those zeros are why it
            // is sent with its length.
            char command[2 + DIAL_DIGITS + 2];
            command[0] = 'f';
            command[1] = 'd';
            std::memcpy(command + 2, DialBuffer, DIAL_DIGITS);
            command[2 + DIAL_DIGITS] = '\r';
            command[3 + DIAL_DIGITS] = '\n';
            SendModuleBytes(command, sizeof command);
            std::memset(PhoneLink.Number, 0, BT_NUMBER_LEN);
            std::memcpy(PhoneLink.Number, DialBuffer, BT_NUMBER_LEN);
            return true;
        }
    }
    return true;  // id 24 and the others: no action on the dial pad
}

bool CallKey(int id) {
    const BYTE call = PhoneLink.CallState;
    // The keypad is tested first: while it is open these ids are digits, so id 7 is entry 2 and
    // sends fk3 with CR LF. Other ids then return false below.
    if (InCallKeypadOpen && id >= 5 && id <= 16) {
        SendMcuWord(0x08, 0xFF);
        const char c = kInCallKeys[id - 5];
        const char command[6] = {'f', 'k', c, '\r', '\n', 0};
        SendModuleBytes(command, 5);
        AppendInCall(c);
        return true;
    }
    if (call == CALL_NONE || InCallKeypadOpen) return false;
    switch (id) {
        case 17:
            if (call == CALL_ACTIVE) {
                InCallKeypadOpen = 1;
                SendMcuWord(0x08, 0xFF);
            }
            return true;
        case 19:
            // The module gets the same ft in both directions; only the word to the MCU tells which
            // way the audio goes. CallState isn't changed here.
            if (call == CALL_ACTIVE) {
                SendMcuWord(MCU_GRP_BT, BT_WORD_AUDIO_PHONE);
                SendModuleCommand("ft\r\n");
            } else if (call == CALL_ON_PHONE) {
                SendMcuWord(MCU_GRP_BT, BT_WORD_AUDIO_CAR);
                SendModuleCommand("ft\r\n");
            }
            return true;
        case 21:
            if (call == CALL_DIALLING || call == CALL_ACTIVE || call == CALL_RINGING) EndCall();
            return true;
        case 22:
            if (call == CALL_RINGING) {
                SendMcuWord(0x08, 0xFF);
                SendModuleCommand("fa\r\n");
                // The screen turns to the active call at once, without waiting for the module to
                // answer.
                PhoneLink.CallState = CALL_ACTIVE;
            }
            return true;
    }
    return false;
}
