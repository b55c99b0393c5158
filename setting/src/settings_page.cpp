// The general settings page's painter: page entry and state, the groups' labels and values, the
// slide-in, the list rows with the scroller, the selection bar, the scroll thumb and the title.
#include "settings_page.h"

#include <cstring>

#include "home_state.h"
#include "lumavex/lumavex.h"
#include "setting_ui.h"

// The group whose labels and values the shared texture slots hold now. RefreshValues compares it
// with MenuGroup to notice a switch, so it must change only together with those textures.
BYTE BuiltGroup = 1;
BYTE LeavingGroup = 1;
DWORD SelectedItem;
DWORD SelectedRow;
BYTE SubPanel;
// DrawSettingPage moves 3 to 4 once no panel is open, which asks for a full rebuild, and sets 4
// back to 0 at the end of that paint.
DWORD PanelState;
int PanelSlide;
BOOL g_bPanelNew;
BOOL g_bResetDialog;
BYTE g_bResetTexts;
// 1 draws the dialog over group 1. 2 makes the next RefreshValues in group 1 build that group's
// settings again and then return this to 0.
DWORD LanguageDialog;
BYTE ChosenLanguage;
BYTE LocalLanguageCode;
DWORD SlideStep;
BOOL g_bSlideDone;
BOOL g_bLabelSwap;
BOOL g_bLabelSwapArmed;
// The status bytes behind the date, time and hour-mode textures. A new texture is made when the
// status no longer matches them.
ShownDateTimeState ShownDateTime;
BYTE PmFlag;

namespace {

// One offset per paint, in pixels to the right of the resting place. The last is 0, so the rows
// end exactly on their places.
constexpr int kSlideOffsets[5] = {204, 120, 50, 20, 0};
constexpr int LIST_TOP_Y = 86;
constexpr int THUMB_TRAVEL = 300;
constexpr int LABEL_WIDTH = 380;  // room for the longer labels of the eleven languages
constexpr int TITLE_WIDTH = 300;
const WCHAR kSixBlanks[] = u"      ";

// Bit 1 of status byte 21 adds an eighth item to group 1.
bool LongGroupOne() { return (Status(21) & 0x02) != 0; }
// Bit 0 of the same byte adds a sixth item to group 2, and also the button and caption of the
// fourth group.
bool LongGroupTwo() { return (Status(21) & 0x01) != 0; }

// The TEXT record of an item's label, -1 for none.
int LabelRecord(BYTE group, DWORD item) {
    // The short list leaves out record 19, so the items after it move up one: item 4 is record 19
    // in the long list and 20 in the short one. Item numbers therefore mean different things in
    // the two lists.
    static const int kGroup2Long[6] = {16, 17, 18, 19, 20, 22};
    static const int kGroup2Short[5] = {16, 17, 18, 20, 22};
    if (item == 0) return -1;
    switch (group) {
        case 1: return item <= 8 ? static_cast<int>(6 + item) : -1;
        case 2:
            if (LongGroupTwo()) return item <= 6 ? kGroup2Long[item - 1] : -1;
            return item <= 5 ? kGroup2Short[item - 1] : -1;
        case 3: return item <= 2 ? static_cast<int>(22 + item) : -1;
        case 4: return item <= 5 ? static_cast<int>(25 + item) : -1;
        default: return -1;
    }
}

// An item's value box, relative to its row's x.
void ValueBox(BYTE group, DWORD item, int& left, int& right) {
    switch (group) {
        case 1: left = 386, right = 586; return;
        case 2: left = 346, right = 626; return;
        case 3: left = 466, right = 606; return;
        default:
            if (item == 1)
                left = 466, right = 606;
            else if (item <= 3)
                left = 476, right = 576;
            else
                left = 426, right = 626;
            return;
    }
}

// The slot is released before the record is checked, so a record out of range leaves it empty
// instead of showing the old text.
void MakeText(int record, const WCHAR* text, int slot) {
    DD_ReleaseTexture(slot);
    if (record >= 0 && static_cast<DWORD>(record) < S2_TEXT)
        CreateTextTexture(&g_S2Text[record], text, TEXT_COLOUR1, slot);
}

// A UTF-16 field that need not be terminated; six blanks when empty.
void WideField(const WCHAR* field, DWORD units, WCHAR* out) {
    // The loop stops at the first zero or after all units, so out needs room for units + 1, and
    // for at least seven units because of the blanks.
    DWORD n = 0;
    while (n < units && field[n] != 0) {
        out[n] = field[n];
        ++n;
    }
    out[n] = 0;
    if (n == 0) std::memcpy(out, kSixBlanks, sizeof(kSixBlanks));
}

// Takes no lock itself. GroupItemValue calls it with g_StoreLock held. The last byte of the local
// copy is forced to zero, so a text that fills its whole slot still ends.
void StatusText(DWORD slot, WCHAR* out) {
    char cut[STATUS_TEXT_BYTES];
    std::memcpy(cut, StatusTexts[slot], STATUS_TEXT_BYTES - 1);
    cut[STATUS_TEXT_BYTES - 1] = 0;
    if (cut[0] == 0)
        std::memcpy(out, kSixBlanks, sizeof(kSixBlanks));
    else
        MByteToWChar(cut, out, static_cast<int>(STATUS_TEXT_BYTES - 1));
}

// A value with its own words, drawn in the style of the given record. Text longer than
// ITEM_VALUE_UNITS - 1 units is cut, and the result is terminated in either case.
ItemValue Own(int record, const WCHAR* text) {
    ItemValue v{record, true, {}};
    DWORD i = 0;
    for (; text[i] != 0 && i + 1 < ITEM_VALUE_UNITS; ++i) v.Text[i] = text[i];
    v.Text[i] = 0;
    return v;
}
// A value without words of its own: MakeValue then passes a null text along with the record.
// Record -1 means no value.
ItemValue OfRecord(int record) { return ItemValue{record, false, {}}; }
ItemValue Switch(bool on) { return OfRecord(on ? 47 : 46); }
ItemValue Entry(int record, DWORD entry) {
    WCHAR text[SKIN_TEXT_MAX];
    EntryText(entry, true, text);
    return Own(record, text);
}

void MakeValue(const ItemValue& v, int slot) {
    DD_ReleaseTexture(slot);
    if (v.Record >= 0 && static_cast<DWORD>(v.Record) < S2_TEXT)
        CreateTextTexture(&g_S2Text[v.Record], v.OwnText ? v.Text : nullptr, TEXT_COLOUR1, slot);
}

// Items count from 1 and slots from SLOT_VALUE, so item 1 uses SLOT_VALUE itself. All groups share
// these slots, which is why a group switch has to build the values again.
void MakeItem(BYTE group, DWORD item) {
    MakeValue(GroupItemValue(group, item), SLOT_VALUE + static_cast<int>(item) - 1);
}

void BuildDateValue() {
    MakeItem(1, 6);
    ShownDateTime.YearHigh = Status(0);
    ShownDateTime.YearLow = Status(1);
    ShownDateTime.Month = Status(2);
    ShownDateTime.Day = Status(3);
}

void BuildTimeValue() {
    MakeItem(1, 7);
    // Byte 5 packs three things: the hour in the low five bits, 0x20 for the second sign and 0x40
    // for the 24-hour mode. 0x2B is hour 11 with the second sign, in 12-hour mode.
    ShownDateTime.Hour = Status(5) & 0x1F;
    ShownDateTime.Minute = Status(6);
}

void BuildHourModeValue() {
    MakeItem(1, 5);
    ShownDateTime.Hour24 = (Status(5) & 0x40) ? 1 : 0;
}

// Items 1, 2, 3, 4 and 8 of group 1.
void BuildGroupOneSettings() {
    for (DWORD item : {1u, 2u, 3u, 4u, 8u}) MakeItem(1, item);
}

// Only a notice for this program is taken from the shared slot: another program's message that
// stands there meanwhile is not this program's settings record.
void TakeOwnNoticeFromSlot() {
    // The slot is copied first and tested on the copy, so the record that is checked is the one
    // that is stored.
    if (g_pCommMap == nullptr) return;
    AppComInfo slot;
    std::memcpy(&slot, g_pCommMap + COMM_MESSAGE_SLOT, sizeof(slot));
    if ((slot.AppHandleId >> 8) != APP_SETTING) return;
    std::lock_guard<std::mutex> lock(g_StoreLock);
    std::memcpy(&m_AppComInfo, &slot, sizeof(slot));
    // The lowest bit of the id is cleared in the stored record only; the shared slot is left as it
    // is.
    m_AppComInfo.AppHandleId &= ~1u;
    g_dwSysFlags = m_AppComInfo.SysFlags;
}

void BuildGroupTwoValues() {
    // The notice is taken before the items are made, since their texts come from m_AppComInfo. Its
    // lock has been released by then, which matters because GroupItemValue takes the same
    // non-recursive mutex.
    TakeOwnNoticeFromSlot();
    for (DWORD item = 1; item <= GroupItemCount(2); ++item) MakeItem(2, item);
    MakeValue(GroupTwoNumber(), SLOT_NUMBER);
}

void BuildGroupFourValues() {
    for (DWORD item = 1; item <= 5; ++item) MakeItem(4, item);
}

// Fills consecutive slots from firstSlot, one per item. Items without a record still get their
// slot released, so a longer group's label can't linger there. The same routine serves the current
// labels and the leaving ones, in separate slots.
void BuildLabels(BYTE group, int firstSlot, DWORD count) {
    for (DWORD item = 1; item <= count; ++item) {
        const int record = LabelRecord(group, item);
        DD_ReleaseTexture(firstSlot + static_cast<int>(item) - 1);
        if (record < 0) continue;
        // The reset label is narrowed for the two languages whose words run longest.
        const DWORD lang = ComLanguageId();
        if (record == 22 && (lang == 1 || lang == 2))
            CreateTextTextureWidth(&g_S2Text[22], nullptr, TEXT_COLOUR1, firstSlot + static_cast<int>(item) - 1,
                                   lang == 1 ? 90 : 80);
        else
            CreateTextTexture(&g_S2Text[record], nullptr, TEXT_COLOUR1, firstSlot + static_cast<int>(item) - 1);
    }
}

void BuildGroupTitle() { MakeText(MenuGroup, nullptr, SLOT_TITLE); }

// Runs on entry from another page, but not on a rebuild, which has to keep the group and scroll
// position. It must come before BuildFirstTextures, which builds whatever MenuGroup says.
void ResetPageState() {
    MenuGroup = BuiltGroup = 1;
    ListTop = 1;
    m_Set_Betton = 0;
    SelectedItem = SelectedRow = 0;
    ResetListGesture();
    PanelState = 0;
    g_bPanelNew = FALSE;
    g_bResetDialog = FALSE;
    g_bResetTexts = 0;
    LanguageDialog = 0;
    SlideStep = 0;
    g_bSlideDone = FALSE;
    g_bLabelSwap = FALSE;
    g_bLabelSwapArmed = FALSE;
    ListCount = LongGroupOne() ? 8 : 7;
    LocalLanguageCode = Status(22);
    ChosenLanguage = static_cast<BYTE>(ComLanguageId());
    PmFlag = Status(5) & 0x20;
    g_bRollerArmed = FALSE;
}

void BuildGroupValues(BYTE group) {
    switch (group) {
        case 1:
            BuildGroupOneSettings();
            BuildHourModeValue();
            BuildDateValue();
            BuildTimeValue();
            break;
        case 2: BuildGroupTwoValues(); break;
        case 3:
            MakeItem(3, 1);
            MakeItem(3, 2);
            break;
        case 4: BuildGroupFourValues(); break;
        default: break;
    }
}

void BuildFirstTextures() {
    // This drops the textures of every slot, so all the page shows must be made again below.
    // Setting BuiltGroup to MenuGroup keeps the next RefreshValues from seeing a group switch.
    DD_ReleaseAllTexture();
    DD_SetTextureBgColor(0x4208);
    BuildTitleClock(false);
    BuildGroupTitle();
    LeavingGroup = BuiltGroup = MenuGroup;
    BuildLabels(MenuGroup, SLOT_LABEL, GroupItemCount(MenuGroup));
    BuildGroupValues(MenuGroup);
}

// Runs on each paint that isn't a first one and makes only the textures whose source changed.
// After a switch of group, all values of the new group are made, since the value slots still hold
// the old group's.
void RefreshValues() {
    const bool groupChanged = MenuGroup != BuiltGroup;
    switch (MenuGroup) {
        case 1: {
            const bool date = Status(0) != ShownDateTime.YearHigh || Status(1) != ShownDateTime.YearLow ||
                              Status(2) != ShownDateTime.Month || Status(3) != ShownDateTime.Day;
            if (date || BuiltGroup != 1) BuildDateValue();
            if ((Status(5) & 0x1F) != ShownDateTime.Hour || Status(6) != ShownDateTime.Minute || groupChanged)
                BuildTimeValue();
            if (((Status(5) & 0x40) != 0) != (ShownDateTime.Hour24 != 0) || groupChanged) BuildHourModeValue();
            // The settings other than date, time and hour mode aren't compared with the status
            // here; they are renewed on a group switch or when LanguageDialog is 2.
            if (groupChanged || LanguageDialog == 2) {
                BuildGroupOneSettings();
                if (LanguageDialog == 2) LanguageDialog = 0;
            }
            g_bResetDialog = FALSE;
            break;
        }
        case 2:
            if (BuiltGroup != 2) BuildGroupTwoValues();
            break;
        case 3:
            if (BuiltGroup != 3) BuildGroupValues(3);
            g_bResetDialog = FALSE;
            break;
        case 4:
            if (BuiltGroup != 4) BuildGroupFourValues();
            g_bResetDialog = FALSE;
            break;
        default: break;
    }
    if (!groupChanged) return;
    BuildGroupTitle();
    // LeavingGroup must take the old number before BuiltGroup is overwritten, or the labels
    // sliding out would be those of the new group.
    LeavingGroup = BuiltGroup;
    BuiltGroup = MenuGroup;
    g_bSlideDone = FALSE;
    g_bLabelSwap = TRUE;
    // The leaving group's first labels slide out while the new ones slide in.
    BuildLabels(LeavingGroup, SLOT_LEAVING, LeavingGroup == 3 ? 2 : 5);
    ListCount = GroupItemCount(MenuGroup);
    BuildLabels(MenuGroup, SLOT_LABEL, ListCount);
}

bool PanelOpen() {
    return SubPanel == SUB_PANEL_CHOICE || SubPanel == SUB_PANEL_LANGUAGE || SubPanel == SUB_PANEL_DATE ||
           SubPanel == SUB_PANEL_TIME;
}

// This part goes into the saved backdrop and is not drawn again while that is valid, so nothing
// that changes from paint to paint belongs here.
void DrawStaticPart(WORD* buffer) {
    Bg_DrawUiObject(buffer, g_hBgImage);
    DrawImage(buffer, g_S2Icon[0].Name, 0, 0);
    DrawImage(buffer, g_S2Icon[2].Name, g_S2Icon[2].x, g_S2Icon[2].y);
    for (DWORD n : {0u, 1u, 3u, 4u, 5u}) DrawS2Button(buffer, n, 0, 0);
    if (LongGroupTwo()) DrawS2Button(buffer, 6, 0, 0);
    DrawImage(buffer, g_S2Icon[10].Name, g_S2Icon[10].x, g_S2Icon[10].y);
}

// Each call uses up one step, so it may run once per paint. Five paints get 204, 120, 50, 20 and
// 0; the fifth marks the slide done and resets the step for the next one. Every step, the last
// included, asks for another paint.
int TakeSlideOffset() {
    if (g_bSlideDone) return 0;
    const int offset = kSlideOffsets[SlideStep < 5 ? SlideStep : 4];
    g_bRedraw = TRUE;
    if (++SlideStep >= 5) {
        g_bSlideDone = TRUE;
        SlideStep = 0;
    }
    return offset;
}

// r is the place on screen, 0 to 4, and picks records 7 to 11 for the position, while item picks
// the textures. Group 3 counts three items but has labels for two, so its third row ends at this
// first test.
void DrawRow(WORD* buffer, DWORD item, int r, int slide, int dy) {
    if (item == 0 || item > ListCount || LabelRecord(MenuGroup, item) < 0) return;
    const SkinText& place = g_S2Text[7 + r];
    const int x = place.x + slide, y = place.y + dy, f = place.FontSize;
    const RECT label = {x, y - 6, x + LABEL_WIDTH, y - 6 + f + 28};
    DD_DrawTexture(buffer, &label, 0, SLOT_LABEL + static_cast<int>(item) - 1);
    int left = 0, right = 0;
    ValueBox(MenuGroup, item, left, right);
    const RECT value = {x + left, y - 6, x + right, y - 6 + f + 28};
    DD_DrawTexture(buffer, &value, 1, SLOT_VALUE + static_cast<int>(item) - 1);
    // The number is drawn into the same box as the item's value, which GroupItemValue leaves as
    // blanks for that item.
    if (MenuGroup == 2 && item == (LongGroupTwo() ? 5u : 4u)) DD_DrawTexture(buffer, &value, 1, SLOT_NUMBER);
    // The sign is an image chosen on each paint, not part of the time texture, so a change of bit
    // 0x20 alone needs no new texture. It is left out in 24-hour mode.
    if (MenuGroup == 1 && item == 7 && !(Status(5) & 0x40)) {
        const SkinFlag& sign = g_S1Flag[0];
        DrawImage(buffer, (Status(5) & 0x20) ? sign.Name1 : sign.Name0, g_S2Text[11].x + 526 + slide, y + 12);
    }
}

void DrawRows(WORD* buffer, int slide) {
    for (int r = 0; r < 5; ++r) DrawRow(buffer, ListTop + static_cast<DWORD>(r), r, slide, ListOffset);
    // A positive offset moves the rows down and opens a gap at the top, filled by the previous
    // item one row height above place 0. A negative one is filled below in the same way, and
    // DrawRow drops an item past the end.
    if (ListOffset > 0 && ListTop > 1) DrawRow(buffer, ListTop - 1, 0, slide, ListOffset - LIST_ROW_HEIGHT);
    if (ListOffset < 0 && ListTop < 5) DrawRow(buffer, ListTop + 5, 4, slide, ListOffset + LIST_ROW_HEIGHT);
    if (!g_bLabelSwap) return;
    const DWORD leaving = LeavingGroup == 3 ? 2 : 5;
    for (DWORD i = 0; i < leaving; ++i) {
        const SkinText& place = g_S2Text[7 + i];
        // The leaving labels run the other way: with slide going from 204 to 0 they move from 362
        // to 566 pixels right of their place. Their values are not drawn, as those slots already
        // belong to the new group.
        const int x = place.x + 566 - slide, y = place.y;
        const RECT label = {x, y - 6, x + LABEL_WIDTH, y - 6 + place.FontSize + 28};
        DD_DrawTexture(buffer, &label, 0, SLOT_LEAVING + static_cast<int>(i));
    }
}

// Only rows 1..5 of the list carry the bar; an item above or below them shows none.
void DrawSelection(WORD* buffer) {
    if (SelectedItem == 0) return;
    if (SelectedItem > ListCount && ListCount >= 6) {
        SelectedItem = SelectedRow = 0;
        return;
    }
    const SkinIcon& bar = g_S2Button1[9];
    // Entries 9 to 13 of the button table are the five bar places. With ListTop 3 and item 5
    // selected, SelectedRow is 3 and the place is entry 11. Testing >= first keeps the unsigned
    // subtraction from wrapping.
    if (SelectedItem >= ListTop && SelectedItem - ListTop < 5) {
        SelectedRow = SelectedItem - ListTop + 1;
        const SkinIcon& at = g_S2Button1[8 + SelectedRow];
        DrawImage(buffer, bar.Name, at.x, at.y + ListOffset);
    } else if (SelectedItem + 1 == ListTop && ListOffset > 0 && ListCount > 5) {
        DrawImage(buffer, bar.Name, bar.x, bar.y + ListOffset - LIST_ROW_HEIGHT);
    }
}

void DrawGroupMarks(WORD* buffer) {
    const SkinIcon& at = g_S2Button1[2 + MenuGroup];
    if (MenuGroup >= 1 && MenuGroup <= 3) {
        const SkinFlash& f = g_S2Flash[0];
        const WCHAR* names[3] = {f.Name3, f.Name4, f.Name5};
        DrawImage(buffer, names[MenuGroup - 1], at.x, at.y);
    } else if (MenuGroup == 4) {
        DrawImage(buffer, g_S2Flash[1].Name0, at.x, at.y);
    }
}

void DrawCaptions(WORD* buffer) {
    // Indexed by language id. The order is not a plain count: ids 4 and 5 use entries 8 and 7, and
    // entry 9 is skipped. An id of 12 or more draws no captions.
    static const int kCaption[12] = {3, 4, 5, 6, 8, 7, 10, 11, 12, 13, 14, 15};
    const DWORD lang = ComLanguageId();
    if (lang >= 12) return;
    const SkinFlash& c = g_S2Flash[kCaption[lang]];
    const WCHAR* names[4] = {c.Name0, c.Name1, c.Name2, c.Name3};
    const DWORD shown = LongGroupTwo() ? 4 : 3;
    for (DWORD k = 0; k < shown; ++k) {
        const SkinIcon& at = g_S2Button1[3 + k];
        DrawImage(buffer, names[k], at.x, at.y + g_S2Flash[3].y);
    }
}

void DrawThumb(WORD* buffer) {
    // Lists of five or fewer have no thumb, which also keeps the divisor below from being zero.
    // With 8 items, ListTop 2 gives 1 * 300 / 3 = 100 pixels and ListTop 4 the full 300; the clamp
    // holds it there.
    if (ListCount <= 5) return;
    const DWORD top = ListTop - 1 < ListCount - 5 ? ListTop - 1 : ListCount - 5;
    const SkinIcon& track = g_S2Icon[10];
    const SkinIcon& thumb = g_S2Icon[11];
    DrawImage(buffer, thumb.Name, track.x + thumb.x,
              track.y + thumb.y + static_cast<int>(top) * THUMB_TRAVEL / static_cast<int>(ListCount - 5));
}

void DrawTitle(WORD* buffer) {
    DrawTitleClock(buffer);
    const SkinText& t = g_S2Text[1];
    const RECT r = {t.x, t.y - 6, t.x + TITLE_WIDTH, t.y - 6 + t.FontSize + 28};
    DD_DrawTexture(buffer, &r, 0, SLOT_TITLE);
}

}  // namespace

// Only describes the value; MakeValue turns it into a texture. For group 2 it takes g_StoreLock,
// so a caller must not hold that lock.
ItemValue GroupItemValue(BYTE group, DWORD item) {
    WCHAR text[ITEM_VALUE_UNITS];
    if (group == 1) {
        switch (item) {
            case 1:
                switch (Status(12)) {
                    case 1: return OfRecord(41);
                    case 2: return OfRecord(43);
                    case 3: return OfRecord(40);
                    case 4: return OfRecord(42);
                    case 5: return Entry(42, 179);
                    case 7: return Entry(42, 197);
                    default: return OfRecord(-1);
                }
            case 2: return Switch((SettingsByte(0) & 0x01) != 0);
            case 3: {
                const DWORD id = ComLanguageId();
                return Own(id == 0 ? 49 : 59, LanguageName(id));
            }
            case 4: return OfRecord(56);
            case 5: return OfRecord((Status(5) & 0x40) ? 48 : 49);
            case 6:
                // The year comes as two bytes, high first: 7 and 232 give 7 * 256 + 232 = 2024.
                wsprintfW(text, u"%04d / %02d / %02d ", Status(0) * 256 + Status(1), static_cast<int>(Status(2)),
                          static_cast<int>(Status(3)));
                return Own(49, text);
            case 7:
                wsprintfW(text, u"%02d:%02d", static_cast<int>(Status(5) & 0x1F), static_cast<int>(Status(6)));
                return Own(49, text);
            case 8: return Switch((SettingsByte(0) & 0x02) != 0);
            default: return OfRecord(-1);
        }
    }
    if (group == 2) {
        std::lock_guard<std::mutex> lock(g_StoreLock);
        const bool bt = LongGroupTwo();
        const DWORD last = bt ? 6 : 5;
        // The last two items are counted from the end, so they hold in both lists: blanks for the
        // number at 5 or 4, and entry 96 at 6 or 5. Item 4 is tested for the long list first,
        // because in the short one it is the blank item.
        if (item == 1) {
            WideField(m_AppComInfo.ArmVersion, 32, text);
        } else if (item == 2 || item == 3) {
            StatusText(item == 2 ? 1 : 0, text);
        } else if (item == 4 && bt) {
            WCHAR units[32];
            std::memcpy(units, m_AppComInfo.BtVersion, sizeof(units));
            WideField(units, 32, text);
        } else if (item == last - 1) {
            return Own(0, u"    ");
        } else if (item == last) {
            EntryText(96, true, text);
        } else {
            return OfRecord(-1);
        }
        return Own(0, text);
    }
    if (group == 3) return item <= 2 ? OfRecord(56) : OfRecord(-1);
    if (group == 4) {
        DWORD flags;
        {
            // The lock covers just the copy of the flags, so all cases below work on one
            // consistent value.
            std::lock_guard<std::mutex> lock(g_StoreLock);
            flags = m_AppComInfo.SysFlags;
        }
        switch (item) {
            case 1: return OfRecord(56);
            case 2: return Switch((flags & SYSF_BT_OPTION_A) != 0);
            case 3: return Switch((flags & SYSF_BT_OPTION_B) != 0);
            case 4: return Own(46, u"6194");
            case 5: return Switch((flags & SYSF_BIT24) != 0);
            default: return OfRecord(-1);
        }
    }
    return OfRecord(-1);
}

ItemValue GroupTwoNumber() {
    WCHAR text[16];
    wsprintfW(text, u"%d", static_cast<int>(SettingsByte(1)));
    return Own(0, text);
}

DWORD GroupItemCount(BYTE group) {
    switch (group) {
        case 1: return LongGroupOne() ? 8 : 7;
        case 2: return LongGroupTwo() ? 6 : 5;
        case 3: return 3;
        case 4: return 5;
        default: return 0;
    }
}

// Copies a language entry, cutting it at SKIN_TEXT_MAX - 1 units. With blanks set, each underscore
// becomes a space.
void EntryText(DWORD n, bool blanks, WCHAR* out) {
    const WCHAR* text = LanguageEntryText(n);
    DWORD i = 0;
    for (; text[i] != 0 && i + 1 < SKIN_TEXT_MAX; ++i) out[i] = (blanks && text[i] == u'_') ? u' ' : text[i];
    out[i] = 0;
}

void DrawPressedTitleButton(WORD* buffer) {
    if (m_Set_Betton >= 1 && m_Set_Betton <= 3) {
        const SkinFlash& f = g_S2Flash[0];
        const WCHAR* names[3] = {f.Name0, f.Name1, f.Name2};
        const SkinIcon& at = g_S2Button1[m_Set_Betton - 1];
        DrawImage(buffer, names[m_Set_Betton - 1], at.x, at.y);
    }
    // The mark is cleared after drawing, not at release, so a tap shorter than one paint still
    // shows its pressed look once.
    if (!g_bPenDown) m_Set_Betton = 0;
}

void MakeEntryTexture(int record, DWORD entry, bool blanks, int slot, int width) {
    WCHAR text[SKIN_TEXT_MAX];
    EntryText(entry, blanks, text);
    DD_ReleaseTexture(slot);
    if (width == 100)
        CreateTextTexture(&g_S2Text[record], text, TEXT_COLOUR1, slot);
    else
        CreateTextTextureWidth(&g_S2Text[record], text, TEXT_COLOUR1, slot, width);
}

void DrawTextCentred(WORD* buffer, int left, int top, int right, int bottom, int slot) {
    const RECT r = {left, top, right, bottom};
    DD_DrawTexture(buffer, &r, 1, slot);
}

void DrawS2Button(WORD* buffer, DWORD n, int dx, int dy) {
    if (n < S2_BUTTON1) DrawImage(buffer, g_S2Button1[n].Name, g_S2Button1[n].x + dx, g_S2Button1[n].y + dy);
}

void DrawRowBackgrounds(WORD* buffer, int firstY, int rows, int minY) {
    const SkinIcon& row = g_S2Icon[1];
    for (int i = 0; i < rows; ++i) {
        const int y = firstY + LIST_ROW_HEIGHT * i;
        if (y > minY && y < SCREEN_HEIGHT) DrawImage(buffer, row.Name, row.x, y);
    }
}

// Draws labels without values or slide. Item 0 and items past ListCount are skipped, so firstItem
// may lie outside the list.
void DrawListLabels(WORD* buffer, DWORD firstItem, int dy) {
    for (int r = 0; r < 5; ++r) {
        const DWORD item = firstItem + static_cast<DWORD>(r);
        if (item == 0 || item > ListCount) continue;
        const SkinText& place = g_S2Text[7 + r];
        const RECT label = {place.x, place.y - 6 + dy, place.x + LABEL_WIDTH, place.y - 6 + dy + place.FontSize + 28};
        DD_DrawTexture(buffer, &label, 0, SLOT_LABEL + static_cast<int>(item) - 1);
    }
}

void RebuildGroupTexts() {
    BuildGroupTitle();
    BuildLabels(MenuGroup, SLOT_LABEL, GroupItemCount(MenuGroup));
    BuildGroupValues(MenuGroup);
}

void DrawSettingPage(HDC) {
    // A closed panel asks for a rebuild: SUB_PANEL_REBUILD tells the first-frame branch below to
    // renew the textures but keep the page state.
    if (PanelState == 3 && SubPanel == SUB_PANEL_NONE) {
        g_bPageReady = FALSE;
        PanelState = 4;
        SubPanel = SUB_PANEL_REBUILD;
    }
    // Arriving from another page cancels any open panel or rebuild mark. This must happen before
    // rebuilt is read, so that a real entry does reset the page.
    if (PaintedUiMode.load() != UI_MODE_SETTINGS) {
        SubPanel = SUB_PANEL_NONE;
        PanelState = 0;
    }
    PageFrame frame = BeginPageFrame(UI_MODE_SETTINGS);
    const bool rebuilt = SubPanel == SUB_PANEL_REBUILD;
    const bool pressed = m_Set_Betton != 0;
    if (frame.First) {
        if (!rebuilt) ResetPageState();
        g_bBackdropSaved = FALSE;
        SubPanel = SUB_PANEL_NONE;
        BuildFirstTextures();
    } else {
        RefreshTitleClock();
        RefreshValues();
    }
    WORD* buffer = PageFrameBuffer(frame);
    if (buffer == nullptr) return;
    if (!frame.First && g_bBackdropSaved) DD_RestoreScreenImage(buffer);
    // The first paint draws the static part without saving it, the second draws and saves it, and
    // later ones restore it. The save comes before any row is drawn, or moving rows would be
    // caught in the backdrop.
    if (!g_bBackdropSaved) {
        DrawStaticPart(buffer);
        if (!frame.First) {
            DD_SaveScreenImage(buffer);
            g_bBackdropSaved = TRUE;
        }
    }

    KineticScrollStep(SCROLL_SETTINGS, ListOffset, ListTop, ListCount, g_bListDrag, GetTickCount());
    // On page entry the rows come with the slide-in, from the second paint on.
    const bool rowsShown = !(frame.First && !rebuilt);
    const int slide = rowsShown ? TakeSlideOffset() : 0;
    if (!rowsShown) g_bRedraw = TRUE;  // the slide-in starts at the next paint
    if (rowsShown && g_bSlideDone && g_bLabelSwap) {
        // The swap ends over two paints: the one that finishes the slide arms it and still draws
        // the leaving labels, and the next clears both flags and leaves them out.
        if (g_bLabelSwapArmed) {
            if (MenuGroup == 1) ListTop = 1;
            g_bLabelSwap = g_bLabelSwapArmed = FALSE;
        } else {
            g_bLabelSwapArmed = TRUE;
            g_bRedraw = TRUE;
        }
    }

    // The area above the list is saved before the rows are drawn and put back after them, so rows
    // scrolled upwards don't show over the title bar. The pressed button and the title must
    // therefore be drawn after it is put back.
    const RECT strip = {g_S2Icon[1].x, 0, SCREEN_WIDTH - g_S2Icon[1].x, 85};
    DD_SaveBackupImg(buffer, &strip, 0);
    if (ListCount < 6) ListOffset = 0;
    const bool panel = PanelOpen();
    if (!panel) {
        const SkinIcon& row = g_S2Icon[1];
        for (int i = 0; i < 5; ++i) {
            int y = row.y + ListOffset + LIST_ROW_HEIGHT * i;
            // The fifth background is for the row coming in: above the first when the list is
            // pulled down, at the bottom when it is pushed up, and not drawn at rest.
            if (i == 4 && ListOffset > 0) y = row.y + ListOffset - LIST_ROW_HEIGHT;
            if (i == 4 && ListOffset == 0) continue;
            if (y > LIST_TOP_Y && y < SCREEN_HEIGHT) DrawImage(buffer, row.Name, row.x + slide, y);
        }
    }
    DrawGroupMarks(buffer);
    if (!panel) DrawSelection(buffer);
    DrawCaptions(buffer);
    if (!panel && rowsShown) DrawRows(buffer, slide);
    if (panel) DrawSubPanel(buffer);
    DrawThumb(buffer);
    if (g_bResetDialog && MenuGroup == 2) DrawResetDialog(buffer);
    DD_DrawBackupImg(buffer, 0);
    DrawPressedTitleButton(buffer);
    DrawTitle(buffer);
    if (LanguageDialog == 1 && MenuGroup == 1) DrawLanguageDialog(buffer);
    EndPageFrame(frame, false);
    if (rebuilt || PanelState == 4) PanelState = 0;
    // Keeps painting until KineticScrollStep has brought the list to rest on a row.
    if (ListOffset != 0) g_bRedraw = TRUE;
    // A pressed look is drawn once more by the paint that takes it off: the next shows it gone.
    if (pressed && m_Set_Betton == 0) g_bRedraw = TRUE;
}
