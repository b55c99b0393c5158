// The group C5 page: twelve items in two rows with the marks the MCU sets, two command buttons
// (the second behind a confirmation box), a state line the MCU selects and a notice that locks
// the page. Every touch writes a word; the page shows what the MCU answers.
#include <cstring>

#include "command_tables.h"
#include "group_pages.h"
#include "lumavex/lumavex.h"
#include "settings_page.h"
#include "setting_ui.h"

// Shows item marks, a state line and two kinds of box from a fifteen byte status, and answers
// touches with command words. Each paint takes one copy of the status and draws everything from
// it, then HoldC5Highlight decides which item stays lit. Touch-down records the pressed id and
// touch-up sends the word only if the same id is hit. A released item is remembered with its time,
// so its highlight outlasts the touch until the status and the clock let it go. While the
// confirmation box is open, it alone takes touches.
DWORD GroupC5Step;
// Button id 5 to 16 of the item last released, 0 for none. GroupC5Step is 1 while that item's
// highlight is to be held.
BYTE GroupC5LastItem;
DWORD GroupC5LastTick;
BYTE g_bC5Confirm;
// The pressed button that is not kept in m_Set_Betton: 4 for the second command button, 50 or 51
// for the box, 0 for none.
DWORD C5ConfirmPress;
// Which box texts were made last: 0 none, 1 the confirmation box in slots 20 to 24, 2 the notice
// in slots 14 to 19. Setting it to 0 makes the next box build its texts again.
BYTE C5NoticeTexts;

namespace {

constexpr DWORD C5_SHORT_HOLD_MS = 400;
constexpr DWORD ID_BOX_YES = 50, ID_BOX_NO = 51;
constexpr DWORD C5_FIRST_ITEM_ENTRY = 2;  // C5CodeTable: C5 10..1B
constexpr DWORD C5_C5_01 = 0, C5_C5_02 = 1;

// Copies the status under the lock so that one paint or touch works on a consistent set. Bytes 0
// to 11 are the item marks, bit 0 of byte 12 the notice, byte 13 the state and byte 14 the detail
// for state 3.
void Status15(BYTE out[15]) {
    std::lock_guard<std::mutex> lock(g_StoreLock);
    std::memcpy(out, GroupC5Status, 15);
}

// Decides whether the third and fourth items of the second row exist; the painter and the touch
// handler both ask it, so a hidden item cannot be pressed.
bool SecondRowFull() { return (Status(21) & 0x01) != 0; }

// Works on a copy because the language text itself must not change; longer texts are cut to fit
// the buffer with its ending zero.
void EntryTexture(DWORD entry, bool blanks, const SkinText& style, int slot) {
    WCHAR text[SKIN_TEXT_MAX];
    const WCHAR* from = LanguageEntryText(entry);
    DWORD n = 0;
    for (; from[n] != 0 && n + 1 < SKIN_TEXT_MAX; ++n) text[n] = (blanks && from[n] == u'_') ? u' ' : from[n];
    text[n] = 0;
    DD_ReleaseTexture(slot);
    CreateTextTexture(&style, text, TEXT_COLOUR1, slot);
}

void BuildTextures() {
    const DWORD language = ComLanguageId();
    DD_ReleaseAllTexture();
    BuildTitleClock(false);
    for (int i = 0; i < 4; ++i) {
        int width = 100;
        // Some languages get a narrower texture for the second or fourth label; a width of 100
        // stands for the normal call without a width.
        if (i == 1 && (language == 8 || language == 10)) width = 80;
        if (i == 3 && language == 5) width = 80;
        if (i == 3 && (language == 9 || language == 10 || language == 11)) width = 85;
        if (width == 100)
            CreateTextTexture(&g_S6Text[i], nullptr, TEXT_COLOUR1, i + 1);
        else
            CreateTextTextureWidth(&g_S6Text[i], nullptr, TEXT_COLOUR1, i + 1, width);
    }
    EntryTexture(145, false, g_S6Text[2], 5);
    const DWORD lines[5] = {155, 156, 157, 158, 159};
    for (int i = 0; i < 5; ++i) EntryTexture(lines[i], true, g_S6Text[5], 6 + i);
    EntryTexture(154, true, g_S6Text[5], 11);
    // Only language 5 has second lines for states 1 and 2, so slots 12 and 13 are filled, and
    // drawn, for it alone.
    if (language == 5) {
        EntryTexture(180, true, g_S6Text[5], 12);
        EntryTexture(181, true, g_S6Text[5], 13);
    }
}

void Draw(WORD* buffer, int slot, RECT r, int align) { DD_DrawTexture(buffer, &r, align, slot); }

// A field 100 wide and 44 high, set in from the text's position; dy 40 places a second line under
// the first.
RECT Line(const SkinText& t, int dy) { return {t.x + 20, t.y + 14 + dy, t.x + 120, t.y + 58 + dy}; }

void DrawStateLine(WORD* buffer, const BYTE* s, DWORD language) {
    const SkinText& t4 = g_S6Text[4];
    const SkinText& t5 = g_S6Text[5];
    // States 1 and 2 show two fixed texts each. State 3 shows one text with a picture or, for
    // detail 8, a second text. Other states leave the line empty.
    switch (s[13]) {
        case 1:
            Draw(buffer, 6, Line(t4, 0), 0);
            Draw(buffer, 7, Line(t5, 0), 0);
            if (language == 5) Draw(buffer, 12, Line(t5, 40), 0);
            return;
        case 2:
            Draw(buffer, 8, Line(t4, 0), 0);
            Draw(buffer, 9, Line(t5, 0), 0);
            if (language == 5) Draw(buffer, 13, Line(t5, 40), 0);
            return;
        case 3: {
            const C5Shift shift = C5StateShift(language);
            const WCHAR* picture = C5StatePicture(s[14]);
            if (picture != nullptr) DrawImage(buffer, picture, g_S6Flash[4].x + shift.Picture, g_S6Flash[4].y);
            if (s[14] == 8) Draw(buffer, 11, {t4.x + shift.Text, t4.y + 14, t4.x + shift.Text + 100, t4.y + 58}, 0);
            Draw(buffer, 10, Line(t4, 0), 0);
            return;
        }
        default: return;
    }
}

// Button 0 is yes on the left, 1 is no on the right. Drawing and hit testing both use these
// rectangles, so they cannot drift apart.
RECT BoxButton(int k) {
    const int fx = g_S2Flash[2].x, fy = g_S2Flash[2].y;
    return k == 0 ? RECT{fx + 11, fy + 220, fx + 191, fy + 278} : RECT{fx + 195, fy + 220, fx + 375, fy + 278};
}

void DrawBoxLines(WORD* buffer, int first, int count) {
    const int fx = g_S2Flash[2].x, fy = g_S2Flash[2].y;
    // Lines are 30 pixels apart but 50 high, so neighbouring fields overlap; six lines end at fy +
    // 226.
    for (int k = 0; k < count; ++k) Draw(buffer, first + k, {fx - 26, fy + 26 + 30 * k, fx + 432, fy + 76 + 30 * k}, 1);
}

void DrawNotice(WORD* buffer) {
    // The texts are made once and kept for later paints, until the box opens or closes and asks
    // for new ones.
    if (C5NoticeTexts != 2) {
        for (int k = 0; k < 6; ++k) {
            DD_ReleaseTexture(14 + k);
            CreateTextTexture(&g_S6Text[6 + k], nullptr, TEXT_COLOUR1, 14 + k);
        }
        C5NoticeTexts = 2;
    }
    DrawImage(buffer, g_S2Flash[2].Name0, g_S2Flash[2].x, g_S2Flash[2].y);
    DrawBoxLines(buffer, 14, 6);
}

void DrawConfirmBox(WORD* buffer) {
    // The blend covers the whole buffer, so it must run before the box is drawn or it would change
    // the box as well.
    SW_Mem_AlphaBlend(buffer, nullptr, SCREEN_WIDTH, SCREEN_HEIGHT, 16, 0);
    const SkinFlash& box = g_S2Flash[2];
    DrawImage(buffer, box.Name0, box.x, box.y);
    for (int k = 0; k < 2; ++k) DrawImage(buffer, box.Name1, BoxButton(k).left, BoxButton(k).top);
    if (C5ConfirmPress == ID_BOX_YES || C5ConfirmPress == ID_BOX_NO) {
        const RECT r = BoxButton(C5ConfirmPress == ID_BOX_YES ? 0 : 1);
        DrawImage(buffer, g_S2Flag[3].Name1, r.left, r.top);
        if (!g_bPenDown) C5ConfirmPress = 0;
    }
    if (C5NoticeTexts == 0) {
        for (int k = 0; k < 3; ++k) {
            DD_ReleaseTexture(20 + k);
            CreateTextTexture(&g_S6Text[12 + k], nullptr, TEXT_COLOUR1, 20 + k);
        }
        EntryTexture(121, false, g_S2Text[51], 23);
        EntryTexture(122, false, g_S2Text[51], 24);
        C5NoticeTexts = 1;
    }
    Draw(buffer, 23, BoxButton(0), 1);
    Draw(buffer, 24, BoxButton(1), 1);
    DrawBoxLines(buffer, 20, 3);
}

}  // namespace

// Offsets for state 3, since the picture or text follows a phrase whose length depends on the
// language. Picture is added to the flash position, Text to that of the state text; unlisted
// languages get 50 for both.
C5Shift C5StateShift(DWORD language) {
    switch (language) {
        case 1: return {290, 288};
        case 2: return {112, 108};
        case 3:
        case 4: return {96, 108};
        case 5: return {124, 116};
        case 6: return {96, 102};
        case 8: return {106, 104};
        case 9: return {50, 44};
        case 10: return {44, 50};
        case 11: return {120, 116};
        default: return {50, 50};
    }
}

const WCHAR* C5StatePicture(BYTE v) {
    const SkinFlash& a = g_S6Flash[4];
    const SkinFlash& b = g_S6Flash[5];
    const WCHAR* first[6] = {a.Name0, a.Name1, a.Name2, a.Name3, a.Name4, a.Name5};
    const WCHAR* second[6] = {b.Name0, b.Name1, b.Name2, b.Name3, b.Name4, b.Name5};
    if (v >= 1 && v <= 6) return first[v - 1];
    // 7 and 9..12 are FLASH 5's first five names; 8 is a text, not a picture, and a value past 12
    // names no picture: nothing is read past the record.
    if (v == 7) return second[0];
    // Value 9 takes index 2 and value 12 index 5; index 1 would belong to 8, which is drawn as
    // text.
    if (v >= 9 && v <= 12) return second[v - 7];
    return nullptr;
}

// Runs once per paint and changes nothing while the pen is down. An item's highlight stays as long
// as the state is not 1; in state 1 it is dropped once more than 400 ms have passed since the
// release.
void HoldC5Highlight(BYTE state, DWORD now) {
    if (g_bPenDown) return;
    if (!(m_Set_Betton >= 5 && m_Set_Betton <= 16 && state != 1)) {
        // The unsigned difference stays right when the tick counter wraps; a tick of 0 means no
        // release is being timed.
        if (state == 1 && GroupC5LastTick != 0 && now - GroupC5LastTick > C5_SHORT_HOLD_MS) {
            GroupC5Step = 0;
            GroupC5LastItem = 0;
            GroupC5LastTick = 0;
        }
        // Clearing is not final: while GroupC5Step is 1, the test below puts the remembered item
        // back, so only the timeout or another button ends the highlight.
        m_Set_Betton = 0;
    }
    // The first case covers a press that slid off: with item 6 remembered and 9 pressed but not
    // released on it, the highlight returns to 6.
    if ((GroupC5LastItem >= 5 && m_Set_Betton >= 5 && m_Set_Betton != GroupC5LastItem) ||
        (GroupC5Step == 1 && m_Set_Betton == 0))
        m_Set_Betton = GroupC5LastItem;
    // The box is drawn later in the same paint and loses its highlight at once; command button 4
    // was drawn earlier and keeps it for this paint.
    C5ConfirmPress = 0;
}

void DrawGroupC5Page(HDC) {
    // Tested before the new frame begins, so panel state left by another page is gone when this
    // one is first painted.
    if (PaintedUiMode.load() != UI_MODE_GROUP_C5) {
        SubPanel = 0;
        PanelState = 0;
    }
    PageFrame frame = BeginPageFrame(UI_MODE_GROUP_C5);
    BYTE s[15];
    Status15(s);
    const DWORD language = ComLanguageId();
    if (frame.First) {
        GroupC5Step = 0;
        GroupC5LastItem = 0;
        GroupC5LastTick = 0;
        g_bC5Confirm = 0;
        C5NoticeTexts = 0;
        BuildTextures();
    } else {
        RefreshTitleClock();
    }
    WORD* buffer = PageFrameBuffer(frame);
    if (buffer == nullptr) return;
    Bg_DrawUiObject(buffer, g_hBgImage);
    DrawTitleBar(buffer);
    DrawImage(buffer, g_S6Icon[0].Name, g_S6Icon[0].x, g_S6Icon[0].y);
    DrawImage(buffer, g_S6Icon[1].Name, g_S6Icon[1].x, g_S6Icon[1].y);
    const SkinFlag& cmd = g_S6Flag[0];
    DrawImage(buffer, m_Set_Betton == 3 ? cmd.Name1 : cmd.Name0, g_S6Button1[2].x, g_S6Button1[2].y);
    DrawImage(buffer, C5ConfirmPress == 4 ? cmd.Name1 : cmd.Name0, g_S6Button1[3].x, g_S6Button1[3].y);
    for (int row = 0; row < 2; ++row) {
        const SkinFlash& normal = g_S6Flash[row];
        const SkinFlash& pressed = g_S6Flash[2 + row];
        const WCHAR* n[6] = {normal.Name0, normal.Name1, normal.Name2, normal.Name3, normal.Name4, normal.Name5};
        const WCHAR* p[6] = {pressed.Name0, pressed.Name1, pressed.Name2, pressed.Name3, pressed.Name4, pressed.Name5};
        for (int i = 0; i < 6; ++i) {
            const SkinIcon& at = g_S6Button1[4 + 6 * row + i];
            const DWORD id = static_cast<DWORD>(5 + 6 * row + i);
            // The first row is complete; in the second, the third and fourth places depend on
            // SecondRowFull.
            const bool shown = row == 0 || (i != 2 && i != 3) || SecondRowFull();
            if (shown) DrawImage(buffer, m_Set_Betton == id ? p[i] : n[i], at.x, at.y);
            if (s[6 * row + i] == 1) DrawImage(buffer, g_S6Icon[2].Name, at.x + g_S6Icon[2].x, at.y + g_S6Icon[2].y);
        }
    }
    // Comes after the buttons are drawn, so a highlight changed here is seen at the next paint.
    HoldC5Highlight(s[13], GetTickCount());
    DrawTitleClock(buffer);
    const SkinText& title = g_S2Text[1];
    Draw(buffer, 1, {title.x, title.y - 6, title.x + 400, title.y + 22 + title.FontSize}, 0);
    const SkinText& t1 = g_S6Text[1];
    const SkinText& t2 = g_S6Text[2];
    const SkinText& t3 = g_S6Text[3];
    Draw(buffer, 2, {t2.x - 16, t1.y, t2.x + 128, t1.y + 100}, 1);
    Draw(buffer, 3, {t2.x - 12, t2.y, t2.x + 132, t2.y + 70}, 1);
    Draw(buffer, 4, {t3.x + 20, t3.y + 14, t3.x + 120, t3.y + 58}, 0);
    Draw(buffer, 5, {t2.x + 8, t2.y + 40, t2.x + 112, t2.y + 100}, 1);
    DrawStateLine(buffer, s, language);
    // The notice goes over the page and the confirmation box over both.
    if (s[12] & 0x01) DrawNotice(buffer);
    if (g_bC5Confirm) DrawConfirmBox(buffer);
    EndPageFrame(frame, true);
    // The short highlight of state 1 goes at the first paint after its 400 ms.
    if (s[13] == 1 && GroupC5LastTick != 0) g_bRedraw = TRUE;
}

// Returns false only when a box button took the press. With the box open, touches elsewhere are
// swallowed and the page behind gets none.
bool GroupC5TouchDown() {
    const POINT p = g_ptTouch;
    if (g_bC5Confirm) {
        for (int k = 0; k < 2; ++k)
            if (PointInTouchRect(BoxButton(k), p)) {
                PressedButton = C5ConfirmPress = k == 0 ? ID_BOX_YES : ID_BOX_NO;
                return false;
            }
        return true;
    }
    const DWORD hit = HitTestRects(g_RectS6, RECTS_S6, p);
    if (hit == 0) return true;
    const DWORD i = hit - 1;
    BYTE s[15];
    Status15(s);
    // Indexes 12 and 13 are ids 13 and 14, the two places that may be hidden.
    if ((i == 12 || i == 13) && !SecondRowFull()) return true;
    if ((s[12] & 0x01) && i >= 2) return true;  // the notice locks all but the title buttons
    PressedButton = i + 1;
    // The second command button is lit through C5ConfirmPress, so it leaves an item highlight in
    // m_Set_Betton alone.
    if (i == 3)
        C5ConfirmPress = 4;
    else
        m_Set_Betton = i + 1;
    return true;
}

// The box and the page are tested separately, so a release over an open box cannot reach an item
// beneath it.
void GroupC5TouchUp() {
    const POINT p = g_ptTouch;
    DWORD id = 0;
    if (g_bC5Confirm) {
        for (int k = 0; k < 2; ++k)
            if (PointInTouchRect(BoxButton(k), p)) id = k == 0 ? ID_BOX_YES : ID_BOX_NO;
    } else {
        id = HitTestRects(g_RectS6, RECTS_S6, p);
    }
    if (id != PressedButton || id == 0) return;
    // Title and command buttons end the held item highlight; the box ids 50 and 51 fall in neither
    // range and leave it as it is.
    if (id >= 1 && id <= 4) {
        GroupC5Step = 0;
        GroupC5LastItem = 0;
    } else if (id >= 5 && id <= 16) {
        GroupC5Step = 1;
        GroupC5LastItem = static_cast<BYTE>(id);
        // Starts the time HoldC5Highlight measures; the highlight is held from the release, before
        // the MCU has answered.
        GroupC5LastTick = GetTickCount();
    }
    switch (id) {
        case 1: SendTableWord(CommonCodeTable, COMMON_HOME); return;
        case 2: SendTableWord(CommonCodeTable, COMMON_BACK); return;
        case 3: SendTableWord(C5CodeTable, C5_C5_01); return;
        case 4:
            // The command itself is not sent here, only the box opened; the yes button sends it.
            g_bC5Confirm = 1;
            C5NoticeTexts = 0;
            SendTableWord(CommonCodeTable, COMMON_NOTICE);
            return;
        case ID_BOX_YES:
            g_bC5Confirm = 0;
            C5NoticeTexts = 0;
            SendTableWord(C5CodeTable, C5_C5_02);
            return;
        case ID_BOX_NO:
            g_bC5Confirm = 0;
            C5NoticeTexts = 0;
            SendTableWord(CommonCodeTable, COMMON_NOTICE);
            return;
        default:
            // Id 5 gives table entry 2 and id 16 entry 13, so the twelve items must stay in the
            // same order in the table and on the page.
            if (id >= 5 && id <= 16) SendTableWord(C5CodeTable, C5_FIRST_ITEM_ENTRY + id - 5);
            return;
    }
}
