// The tone page: three level knobs turned by the finger, four centre frequencies under each, and
// the strip of eight presets that is dragged, flung and settles on a slot; the MCU owns every
// value and the page shows what it reports.
#include <cmath>
#include <cstdlib>

#include "command_tables.h"
#include "home_state.h"
#include "list_scroller.h"
#include "lumavex/lumavex.h"
#include "settings_page.h"
#include "setting_ui.h"
#include "sound_pages.h"

// Levels as drawn, 0 to TONE_LEVEL_MAX with 14 as flat. While a knob is turned they run ahead of
// the MCU, which is told on release.
DWORD KnobValue[3];
POINT KnobCentre[3];
BYTE FreqZone;
// The MCU preset the page last took its levels for; a different report makes the draw reload the
// knobs and labels.
BYTE m_OldEQType;
// The preset in the middle of the strip, 1 to 8. It can differ from the MCU's while the strip
// moves or waits for an answer.
BYTE m_OldMOVEEQType;
// Set when the user moved the strip: at rest its preset is then sent to the MCU, instead of the
// strip following the MCU.
BOOL g_bPresetUserChange;
// Set while the strip slides because the MCU changed preset, so that arriving on the slot does not
// send a command back.
BOOL g_bPresetFollow;
BOOL g_bPresetSent;
// Tick at which the strip was first seen resting on a preset the MCU does not report; 0 means no
// wait is running.
DWORD PresetRestTick;

namespace {

constexpr int KNOB_BOX = 242;
constexpr int CENTRE_HALF = 64;
// The square of CENTRE_HALF, 64 * 64, so distances are compared without a square root.
constexpr int CENTRE_RADIUS_SQ = 4096;
// Lies outside the ids 1 to 9 handled on release, so a turn cannot be taken for a button.
constexpr DWORD ID_KNOB_TURN = 99;
constexpr int STRIP_TOP = 410, STRIP_BOTTOM = 480, STRIP_LEFT = 92;
constexpr int SHORT_DRAG = 20;
constexpr DWORD PRESET_CONFIRM_MS = 1000;
constexpr BYTE SETTLE_FREE = 8;
constexpr BYTE LEVEL_FLAT = 14;
constexpr DWORD TONE_FREQ_ENTRY_FIRST = 0;     // ToneCodeTable: C3 01..0C
constexpr DWORD TONE_PRESET_ENTRY_FIRST = 51;  // ToneCodeTable: C3 30..37
constexpr BYTE MCU_TONE_LEVEL = 0x10;

const char* const kFreqLabels[3][4] = {{"60Hz", "80Hz", "100Hz", "160Hz"},
                                       {"0.5KHz", "1.0KHz", "1.5KHz", "2.5KHz"},
                                       {"10.0KHz", "12.5KHz", "15.0KHz", "17.5KHz"}};
// Screen x where one frequency zone gives way to the next, per knob.
const int kZoneEdges[3][3] = {{119, 145, 171}, {373, 399, 425}, {629, 655, 681}};

// What the label textures currently hold; the draw rebuilds a label when its value no longer
// matches.
DWORD LevelShown[3];
BYTE FreqShown[3];
bool StripFreed;  // the drag went past the hold: only then does a release fling

BYTE ToneByte(int i) {
    std::lock_guard<std::mutex> lock(g_StoreLock);
    return ToneSetting[i];
}

// Levels from the MCU pick a frame: a byte past the knob's scale is read as its end.
DWORD BoundedLevel(BYTE b) { return b > TONE_LEVEL_MAX ? TONE_LEVEL_MAX : b; }

void TakeMcuLevels() {
    for (int k = 0; k < 3; ++k) KnobValue[k] = BoundedLevel(ToneByte(k));
}

void PresetCommandIfChanged() {
    // The preset the MCU already reports is not sent again.
    if (m_OldMOVEEQType == McuPreset()) return;
    SendTableWord(ToneCodeTable, TONE_PRESET_ENTRY_FIRST + m_OldMOVEEQType - 1u);
}

// Sends without comparing; PresetStripStep has already found that the presets differ.
void PresetCommand() { SendTableWord(ToneCodeTable, TONE_PRESET_ENTRY_FIRST + m_OldMOVEEQType - 1u); }

// A positive q means the strip moved right, which brings a lower preset to the middle.
void MovePreset(int q) { m_OldMOVEEQType = WrapPreset(m_OldMOVEEQType, q); }

// The number shown is relative to flat: value 0 reads -14, 14 reads 0 and 28 reads 14.
void BuildLevelLabel(int k, int record) {
    WCHAR text[SKIN_TEXT_MAX + 8];
    wsprintfW(text, u"%s %d", LanguageEntryText(60 + k), static_cast<int>(KnobValue[k]) - LEVEL_FLAT);
    DD_ReleaseTexture(3 + k);
    CreateTextTexture(&g_S3Text[record], text, TEXT_COLOUR1, 3 + k);
    LevelShown[k] = KnobValue[k];
}

void BuildFreqLabel(int k) {
    const BYTE choice = ToneByte(3 + k);
    DD_ReleaseTexture(9 + k);
    // Recorded before the range check, so a choice outside 1 to 4 leaves the label empty without a
    // rebuild on each frame.
    FreqShown[k] = choice;
    if (choice < 1 || choice > 4) return;
    WCHAR text[16];
    MByteToWChar(kFreqLabels[k][choice - 1], text, 0);
    CreateTextTexture(&g_S3Text[19], text, TEXT_COLOUR1, 9 + k);
}

// Preset p goes to texture 13 + p, which DrawStrip relies on. Some languages need a narrower width
// or another text record for presets 1, 3 and 8.
void BuildPresetNames() {
    const DWORD language = ComLanguageId();
    for (int p = 1; p <= TONE_PRESETS; ++p) {
        int record = 5 + p, width = 100;
        if (p == 1 && language == 9) width = 85;
        if (p == 3 && language == 6) record = 20;
        if (p == 3 && language == 5) width = 80;
        if (p == 8 && language == 6) record = 21;
        if (p == 8 && (language == 9 || language == 10)) width = 90;
        DD_ReleaseTexture(13 + p);
        if (width == 100)
            CreateTextTexture(&g_S3Text[record], nullptr, TEXT_COLOUR1, 13 + p);
        else
            CreateTextTextureWidth(&g_S3Text[record], nullptr, TEXT_COLOUR1, 13 + p, width);
    }
}

// Everything is released before the builders refill the slots. KnobValue must already be set,
// because the level labels are made from it.
void BuildPageTextures() {
    DD_ReleaseAllTexture();
    BuildTitleClock(false);
    CreateTextTexture(&g_S3Text[1], nullptr, TEXT_COLOUR1, 1);
    for (int k = 0; k < 3; ++k) {
        BuildLevelLabel(k, 2 + k);
        CreateTextTexture(&g_S3Text[16 + k], nullptr, TEXT_COLOUR1, 6 + k);
        BuildFreqLabel(k);
    }
    BuildPresetNames();
}

// Holds just what stays the same between frames, since the result is saved and restored as the
// backdrop; moving or pressed parts belong in the later draws.
void DrawStaticLayer(WORD* buffer) {
    Bg_DrawUiObject(buffer, g_hBgImage);
    DrawImage(buffer, g_S2Icon[0].Name, 0, 0);
    DrawImage(buffer, g_S3Icon[4].Name, g_S3Icon[4].x, g_S3Icon[4].y);
    DrawImage(buffer, g_S3Icon[5].Name, g_S3Icon[5].x, g_S3Icon[5].y);
    for (int n : {0, 1, 6, 7, 8}) DrawImage(buffer, g_S3Button1[n].Name, g_S3Button1[n].x, g_S3Button1[n].y);
}

// Six frames to a record: 14 is record 2, Name2, and 29 is record 4, Name5.
const WCHAR* KnobFrame(DWORD n) {
    const SkinFlash& f = g_S3Flash[n / 6];
    const WCHAR* names[6] = {f.Name0, f.Name1, f.Name2, f.Name3, f.Name4, f.Name5};
    return names[n % 6];
}

void DrawKnobs(WORD* buffer) {
    for (int k = 0; k < 3; ++k) {
        const SkinIcon& b = g_S3Button1[3 + k];
        DrawImage(buffer, b.Name, b.x, b.y);
        const BYTE choice = ToneByte(3 + k);
        if (choice >= 1 && choice <= 4)
            DD_DrawUiObject(buffer, 0, g_S3Icon[3].Name, b.x + g_S3Icon[3].x + 26 * (choice - 1), b.y + g_S3Icon[3].y,
                            0);
    }
    for (int k = 0; k < 3; ++k) {
        const SkinFlash& at = g_S3Flash[k];
        DrawImage(buffer, KnobFrame(29), at.x, at.y);
        const DWORD v = KnobValue[k] > TONE_LEVEL_MAX ? TONE_LEVEL_MAX : KnobValue[k];
        // The picture's place depends on the side of flat: below 14 it starts at the knob's left
        // edge, at 14 it is 118 pixels in, and above it 120.
        const int x = v < LEVEL_FLAT ? at.x : (v == LEVEL_FLAT ? at.x + 118 : at.x + 120);
        DrawImage(buffer, KnobFrame(v), x, at.y);
    }
}

void DrawPressed(WORD* buffer) {
    NKDbgPrintfW(u" m_Set_Betton00== %d \r\n", static_cast<int>(m_Set_Betton));
    if (m_Set_Betton >= 1 && m_Set_Betton <= 3) {
        const SkinFlash& f = g_S2Flash[0];
        const WCHAR* names[3] = {f.Name0, f.Name1, f.Name2};
        const SkinIcon& at = g_S2Button1[m_Set_Betton - 1];
        DrawImage(buffer, names[m_Set_Betton - 1], at.x, at.y);
    } else if (m_Set_Betton >= 7 && m_Set_Betton <= 9) {
        const SkinIcon& at = g_S3Button1[m_Set_Betton - 1];
        DrawImage(buffer, g_S3Flag[m_Set_Betton - 7].Name1, at.x, at.y);
    } else {
        m_Set_Betton = 0;
    }
    // Cleared once drawn, so a short tap still shows its pressed picture for one frame.
    if (!g_bPenDown) m_Set_Betton = 0;
}

// Adding 8 before the second remainder keeps a step back positive: 1 by -1 gives 8, and 8 by 5
// gives 5.
BYTE NextPreset(int p, int by) { return static_cast<BYTE>(((p - 1 + by) % 8 + 8) % 8 + 1); }

void DrawStrip(WORD* buffer) {
    // Both ends of the strip are saved before the names are drawn and put back afterwards, which
    // clips names sliding past the ends. The last two fields are width and height here, not right
    // and bottom.
    const RECT left = {0, STRIP_TOP, 93, 70}, right = {640, STRIP_TOP, 160, 70};
    DD_SaveBackupImg(buffer, &left, 0);
    DD_SaveBackupImg(buffer, &right, 1);
    // The first slot shows the preset two before the selected one, so the selected one lands in
    // the third. Preset 1 gives -1, wrapped to 7, and the slots read 7, 8, 1, 2, 3.
    int base = m_OldMOVEEQType - 2;
    if (base < 1) base += 8;
    for (int i = 0; i < 5; ++i) {
        const RECT r = {98 + PRESET_SLOT_WIDTH * i + ListOffset, STRIP_TOP, 208 + PRESET_SLOT_WIDTH * i + ListOffset,
                        STRIP_BOTTOM};
        DD_DrawTexture(buffer, &r, 1, 13 + NextPreset(base, i));
    }
    // With the strip moved right a gap opens before the first slot, filled by the preset before
    // it; a negative offset needs a sixth name on the right in the same way.
    if (ListOffset >= 19) {
        const RECT r = {ListOffset - 12, STRIP_TOP, ListOffset + 98, STRIP_BOTTOM};
        DD_DrawTexture(buffer, &r, 1, 13 + NextPreset(base, -1));
    }
    if (ListOffset < 0) {
        const RECT r = {ListOffset + 648, STRIP_TOP, ListOffset + 758, STRIP_BOTTOM};
        DD_DrawTexture(buffer, &r, 1, 13 + NextPreset(base, 5));
    }
    DD_DrawBackupImg(buffer, 0);
    DD_DrawBackupImg(buffer, 1);
}

void DrawLabels(WORD* buffer) {
    const int width = g_S3Button1[3].width;
    for (int k = 0; k < 3; ++k) {
        const int x = g_S3Button1[3 + k].x + 6;
        const SkinText& level = g_S3Text[2 + k];
        const RECT l = {x, level.y - 6, x + width, level.y - 6 + g_S3Text[3].FontSize + 28};
        DD_DrawTexture(buffer, &l, 1, 3 + k);
        const SkinText& caption = g_S3Text[16 + k];
        const RECT c = {x, caption.y - 6, x + width, caption.y - 6 + caption.FontSize + 28};
        DD_DrawTexture(buffer, &c, 1, 6 + k);
        const RECT f = {x, g_S3Text[19].x - 6, x + width, g_S3Text[19].y};
        DD_DrawTexture(buffer, &f, 1, 9 + k);
    }
}

bool InsideKnobBox(int k, POINT p) {
    const SkinFlash& f = g_S3Flash[k];
    return p.x > f.x && p.y > f.y && p.x < f.x + KNOB_BOX && p.y < f.y + KNOB_BOX;
}

bool InsideCentreSquare(int k, POINT p) {
    return p.x > KnobCentre[k].x - CENTRE_HALF && p.x < KnobCentre[k].x + CENTRE_HALF &&
           p.y > KnobCentre[k].y - CENTRE_HALF && p.y < KnobCentre[k].y + CENTRE_HALF;
}

int DistanceSq(int k, POINT p) {
    const int dx = p.x - KnobCentre[k].x, dy = p.y - KnobCentre[k].y;
    return dx * dx + dy * dy;
}

// Takes the level straight from the finger's direction, without regard to the old value; meant for
// the first touch, while TrackedKnobLevel handles the turning that follows.
DWORD LevelAt(int k, POINT p) {
    return FreeKnobLevel(KnobSector(KnobAngle(p.x - KnobCentre[k].x, p.y - KnobCentre[k].y)));
}

void ComputeKnobCentres() {
    for (int k = 0; k < 3; ++k) {
        const SkinIcon& b = g_S3Button1[3 + k];
        KnobCentre[k] = {b.x + b.width / 2, b.y + b.height / 2};
    }
}

// Reports the final level and ends the turn. Clearing the tracking flag keeps the next release
// from being read as a knob turn.
void SendKnobLevel(int k) {
    const BYTE record[3] = {MCU_GRP_TONE, static_cast<BYTE>(MCU_TONE_LEVEL + k), static_cast<BYTE>(KnobValue[k])};
    SendMcuRecord(record, sizeof(record));
    KnobTracking[k] = FALSE;
}

// Steps 1 and 2 of the strip: the drag under the finger, then the fling or the settling.
void StripDrag() {
    ListSettle = 0;
    g_bPresetUserChange = TRUE;
    ListDragDelta = TouchDelta.x;
    if (g_bPenDown) {
        // Whole slots become preset steps and the rest stays as offset: with slots 110 wide, a
        // drag of 130 moves one preset and leaves 20.
        const int q = ListDragDelta / PRESET_SLOT_WIDTH;
        ListOffset = ListDragDelta - PRESET_SLOT_WIDTH * q;
        if (q != 0) {
            TouchDownPoint.x = g_ptTouch.x - ListOffset;
            TouchDelta.x = ListOffset;  // the next frame starts from the slot boundary
            MovePreset(q);
        }
    } else {
        ListDragDelta = 0;
        g_bListDrag = 0;
        // The fling speed is the distance between the last two touch samples.
        ListVelocity = TouchSamples.Latest.x - TouchSamples.Previous.x;
        // A drag that never left the hold is no fling.
        if (!StripFreed) ListVelocity = 0;
        // Released exactly on a slot, the strip has nothing left to move, so StripMotion would not
        // send the command.
        if (ListVelocity == 0 && ListOffset == 0 && m_OldMOVEEQType != m_OldEQType) PresetCommandIfChanged();
    }
    // Lifts the hold on release; otherwise the short-drag test below would wipe the offset and
    // speed that StripMotion needs.
    if (!g_bPenDown) ListSettle = SETTLE_FREE;
    if (std::abs(ListDragDelta) < SHORT_DRAG) {
        if (ListSettle < SETTLE_FREE) ++ListSettle;
        if (ListSettle > 6) ListSettle = SETTLE_FREE;
    } else {
        ListSettle = SETTLE_FREE;
    }
    // Under 20 pixels of drag the strip is held on its slot, which also stops a strip still
    // running when touched.
    if (ListSettle < 7) {
        ListOffset = 0;
        ListVelocity = 0;
        ListDragDelta = 0;
    } else if (g_bPenDown && std::abs(ListDragDelta) >= SHORT_DRAG) {
        StripFreed = true;
    }
}

void StripMotion() {
    if (ListVelocity != 0) {
        ListOffset += ListVelocity;
        if (ListVelocity > 0) {
            // Loses a tenth plus 10 per frame: 100 drops to 80, and 10 would pass zero and is
            // stopped there. The branch below mirrors this for leftward speed.
            ListVelocity -= static_cast<int>(ListVelocity * 0.1 + 10);
            if (ListVelocity < 0) ListVelocity = 0;
        } else {
            ListVelocity -= static_cast<int>(ListVelocity * 0.1 - 10);
            if (ListVelocity > 0) ListVelocity = 0;
        }
        const int q = ListOffset / PRESET_SLOT_WIDTH;
        if (q != 0) {
            MovePreset(q);
            ListOffset -= PRESET_SLOT_WIDTH * q;
        }
        if (ListOffset == 0 && ListVelocity == 0) PresetCommandIfChanged();
        return;
    }
    if (ListOffset > 0) {
        // Up to half a slot the strip falls back, beyond it the strip runs on to the next: 50 goes
        // to 39, but 60 goes to 73. The added 5 makes the step at least one pixel, so the offset
        // cannot stall near zero.
        const double f = ListOffset <= 55 ? 0.2 : -0.2;
        ListOffset -= static_cast<int>((ListOffset + 5) * f);
        if (ListOffset > PRESET_SLOT_WIDTH) {
            MovePreset(ListOffset / PRESET_SLOT_WIDTH);
            ListOffset = 0;
            PresetCommandIfChanged();
        } else if (ListOffset <= 0) {
            ListOffset = 0;
            PresetCommandIfChanged();
        }
    } else if (ListOffset < 0) {
        // Mirror of the case above. A start at -70 goes to -85, -103 and -124, which passes the
        // slot and moves one preset up.
        const double f = ListOffset >= -55 ? 0.2 : -0.2;
        ListOffset -= static_cast<int>((ListOffset - 5) * f);
        bool done = false;
        if (ListOffset < -PRESET_SLOT_WIDTH) {
            MovePreset(ListOffset / PRESET_SLOT_WIDTH);
            ListOffset = 0;
            done = true;
        } else if (ListOffset >= 0) {
            ListOffset = 0;
            done = true;
        }
        if (done) {
            // A follow slide starts at a negative offset, so this branch is the one that ends it;
            // the MCU already has its own preset and needs no command.
            if (g_bPresetFollow)
                g_bPresetFollow = FALSE;
            else
                PresetCommandIfChanged();
        }
    }
}

}  // namespace

// Degrees clockwise from straight up, with screen y growing downward: right is 90, down 180, left
// 270, and (10, 10) gives 135. A zero dy is handled first because it would be the divisor.
DWORD KnobAngle(int dx, int dy) {
    if (dy == 0) return dx < 0 ? 270 : 90;
    const auto a = static_cast<DWORD>(
        std::atan(std::fabs(static_cast<double>(dx)) / std::fabs(static_cast<double>(dy))) * 57.295780490442965 + 0.5);
    if (dy < 0) return dx >= 0 ? a : 360 - a;
    if (dx > 0) return 180 - a;
    if (dx < 0) return 180 + a;
    return 180;
}

// Sectors are 12 degrees wide and centred on their mark: 0 to 5 is sector 0, 6 to 17 is sector 1,
// and 354 to 360 is sector 30.
DWORD KnobSector(DWORD angle) { return (angle + 6) / 12; }

// Straight up is flat: sectors 0 and 30 both give 14. The right side climbs to 28 at the bottom
// and the left side starts at 0 in sector 16, so the scale jumps from end to end there.
DWORD FreeKnobLevel(DWORD s) {
    if (s <= 13) return s + 14;
    if (s <= 15) return 28;
    return s - 16;
}

// Keeps a turn from jumping across the bottom between the two ends. A low value whose finger
// crosses to the right becomes 0, a high one crossing to the left becomes the maximum, and each
// end holds until the finger returns to its own side. From 27, sector 17 gives the maximum, not 1.
// Values 12 to 16 pass freely over the top.
DWORD TrackedKnobLevel(DWORD v, DWORD s, int dx) {
    if (v == TONE_LEVEL_MAX) return s >= 16 ? TONE_LEVEL_MAX : FreeKnobLevel(s);
    if (v == 0) return s <= 16 ? 0 : FreeKnobLevel(s);
    if (v < 12 && dx <= 0 && s != 15) return FreeKnobLevel(s);
    if (v > 16 && dx >= 0) return FreeKnobLevel(s);
    if (v < 12) return 0;
    if (v > 16) return TONE_LEVEL_MAX;
    return FreeKnobLevel(s);
}

// An x on an edge belongs to the zone at its right: for knob 0, 118 is zone 1, 119 is zone 2 and
// 171 is zone 4. A knob outside 0 to 2 gives 0, which sends nothing.
BYTE KnobFreqZone(int knob, int x) {
    if (knob < 0 || knob > 2) return 0;
    const int* e = kZoneEdges[knob];
    return x < e[0] ? 1 : (x < e[1] ? 2 : (x < e[2] ? 3 : 4));
}

// Passing either end lands on the opposite end, whatever the size of the step: 1 by 1 gives 8, and
// 8 by -1 gives 1.
BYTE WrapPreset(int p, int q) {
    const int v = p - q;
    if (v < 1) return TONE_PRESETS;
    if (v > TONE_PRESETS) return 1;
    return static_cast<BYTE>(v);
}

BYTE McuPreset() {
    // A preset the MCU reports outside 1..8 would pick a texture past the names.
    const BYTE m = Status(11);
    return m < 1 ? 1 : (m > TONE_PRESETS ? TONE_PRESETS : m);
}

// Each new level depends on the previous one, which is how the end stops hold. Nothing is sent
// here; the release does that.
void TrackToneKnobs() {
    for (int k = 0; k < 3; ++k) {
        if (!KnobTracking[k]) continue;
        const int dx = g_ptTouch.x - KnobCentre[k].x, dy = g_ptTouch.y - KnobCentre[k].y;
        KnobValue[k] = TrackedKnobLevel(KnobValue[k], KnobSector(KnobAngle(dx, dy)), dx);
    }
}

// Moves the strip one frame, then reconciles it with the MCU. StripDrag clears g_bListDrag on
// release, so the motion starts in that same frame.
void PresetStripStep(DWORD now) {
    if (g_bListDrag) StripDrag();
    if (!g_bPenDown && !g_bListDrag) StripMotion();
    const BYTE m = McuPreset();
    const BYTE p = m_OldMOVEEQType;
    if (!g_bPenDown && ListOffset == 0 && ListVelocity == 0) {
        if (g_bPresetUserChange) {
            if (p == m) {
                g_bPresetUserChange = FALSE;
            } else if (!g_bPresetSent) {
                PresetCommand();
                g_bPresetSent = TRUE;
            }
        } else if (p != m) {
            // Past half a slot, so StripMotion carries the strip one preset up. If that is not yet
            // the MCU's preset, the next rest starts another slide.
            ListOffset = -70;
            g_bPresetFollow = TRUE;
        }
        if (p == m) {
            if (g_bPresetSent) g_bPresetSent = g_bPresetUserChange = FALSE;
        } else if (PresetRestTick == 0) {
            PresetRestTick = now;
        }
    }
    if (m_OldMOVEEQType == m || g_bPenDown || ListOffset != 0) {
        // If the MCU still reports another preset after more than a second at rest, the strip
        // gives way and shows that one. The unsigned difference stays right when the tick count
        // wraps.
        PresetRestTick = 0;
    } else if (PresetRestTick != 0 && now - PresetRestTick > PRESET_CONFIRM_MS) {
        m_OldMOVEEQType = m;
        PresetRestTick = 0;
    }
}

void ToneReleaseWhileMoving() {
    for (int k = 0; k < 3; ++k)
        if (KnobTracking[k]) {
            SendKnobLevel(k);
            return;
        }
}

// Drops any motion or touch left from an earlier visit. Both preset variables start at the MCU's
// value, so the strip does not slide on entry.
void EnterTonePage() {
    ListOffset = ListVelocity = ListDragDelta = 0;
    g_bListDrag = 0;
    g_bPresetUserChange = g_bPresetFollow = g_bPresetSent = FALSE;
    PresetRestTick = 0;
    g_bLongPressSent = FALSE;
    m_Set_Betton = 0;
    for (BOOL& k : KnobTracking) k = FALSE;
    g_bBackdropSaved = FALSE;
    StripFreed = false;
    ComputeKnobCentres();
    TakeMcuLevels();
    m_OldEQType = m_OldMOVEEQType = McuPreset();
}

void DrawEqPage(HDC) {
    PageFrame frame = BeginPageFrame(UI_MODE_TONE);
    if (frame.First) {
        // Must come before the textures are built, since the labels show the levels taken here.
        EnterTonePage();
        BuildPageTextures();
    } else {
        RefreshTitleClock();
        // After a long press the knobs follow the MCU's levels, until a report that differs from
        // what they show has been taken.
        if (g_bLongPressSent) {
            bool differed = false;
            for (int k = 0; k < 3; ++k) {
                differed = differed || KnobValue[k] != BoundedLevel(ToneByte(k));
                KnobValue[k] = BoundedLevel(ToneByte(k));
            }
            if (differed) g_bLongPressSent = FALSE;
        }
        if (McuPreset() != m_OldEQType) {
            m_OldEQType = McuPreset();
            TakeMcuLevels();
            for (int k = 0; k < 3; ++k) {
                BuildLevelLabel(k, 2);
                BuildFreqLabel(k);
            }
        }
        for (int k = 0; k < 3; ++k) {
            if (KnobValue[k] != LevelShown[k]) BuildLevelLabel(k, 2);
            if (ToneByte(3 + k) != FreqShown[k]) BuildFreqLabel(k);
        }
    }
    WORD* buffer = PageFrameBuffer(frame);
    if (buffer == nullptr) return;
    if (g_bBackdropSaved) {
        DD_RestoreScreenImage(buffer);
    } else {
        DrawStaticLayer(buffer);
        // The backdrop is saved from the second frame on, so the static layer is drawn in full
        // twice before it is restored instead.
        if (!frame.First) {
            DD_SaveScreenImage(buffer);
            g_bBackdropSaved = TRUE;
        }
    }
    DrawKnobs(buffer);
    DrawPressed(buffer);
    DrawTitleClock(buffer);
    const SkinText& t = g_S3Text[1];
    const RECT title = {t.x, t.y - 6, t.x + 300, t.y + 22 + t.FontSize};
    DD_DrawTexture(buffer, &title, 0, 1);
    // Runs before DrawStrip, so the strip is drawn at this frame's offset and preset.
    PresetStripStep(GetTickCount());
    DrawStrip(buffer);
    DrawLabels(buffer);
    NKDbgPrintfW(u"m_OldMOVEEQType == %d m_OldEQType==%d\r\n", static_cast<int>(m_OldMOVEEQType),
                 static_cast<int>(m_OldEQType));
    EndPageFrame(frame, false);
    // The strip moves, and waits for the MCU's answer, without touches.
    if (ListOffset != 0 || ListVelocity != 0 || PresetRestTick != 0) g_bRedraw = TRUE;
}

void ToneTouchDown() {
    const POINT p = g_ptTouch;
    const DWORD hit = HitTestRects(g_RectS3, RECTS_S3, p);
    // Ids 3 to 6 are left out here; the knobs, 4 to 6, are decided by the circle tests below
    // rather than by their rectangles.
    if (hit != 0 && (hit - 1 < 2 || hit - 1 > 5)) PressedButton = m_Set_Betton = hit;
    for (int k = 0; k < 3; ++k) {
        if (!InsideCentreSquare(k, p)) continue;
        if (DistanceSq(k, p) <= CENTRE_RADIUS_SQ) PressedButton = 4 + static_cast<DWORD>(k);
        break;
    }
    for (int k = 0; k < 3; ++k) {
        // Outside the centre disc the touch turns the knob, and its level jumps to the finger at
        // once.
        if (InsideKnobBox(k, p) && DistanceSq(k, p) > CENTRE_RADIUS_SQ) {
            KnobTracking[k] = TRUE;
            KnobValue[k] = LevelAt(k, p);
            PressedButton = ID_KNOB_TURN;
        }
    }
    if (p.x >= STRIP_LEFT && p.x < g_S3Button1[7].x && p.y >= STRIP_TOP && p.y < STRIP_BOTTOM) {
        g_bListDrag = 1;
        StripFreed = false;
    }
}

void ToneTouchUp() {
    const POINT p = g_ptTouch;
    DWORD id = HitTestRects(g_RectS3, RECTS_S3, p);
    // A knob's rectangle is not enough on release either; the lift must be inside the centre disc
    // to choose a frequency.
    if (id >= 4 && id <= 6) id = 0;
    for (int k = 0; k < 3; ++k) {
        if (!InsideCentreSquare(k, p)) continue;
        if (DistanceSq(k, p) <= CENTRE_RADIUS_SQ) {
            id = 4 + static_cast<DWORD>(k);
            // The zone comes from where the finger lifts, so sliding within the disc changes the
            // choice.
            FreqZone = KnobFreqZone(k, p.x);
        }
        break;
    }
    for (BOOL t : KnobTracking)
        if (t) id = ID_KNOB_TURN;
    if (id == PressedButton) {
        switch (id) {
            case 1: SendTableWord(CommonCodeTable, COMMON_HOME); break;
            case 2: SendTableWord(CommonCodeTable, COMMON_BACK); break;
            case 4:
            case 5:
            case 6:
                if (FreqZone >= 1 && FreqZone <= 4)
                    SendTableWord(ToneCodeTable, TONE_FREQ_ENTRY_FIRST + 4 * (id - 4) + FreqZone - 1);
                break;
            case 7:
                // Beyond the half-slot mark of 55, so the strip runs on to the next preset; the 70
                // below runs to the previous one.
                ListOffset = -70;
                g_bPresetUserChange = TRUE;
                break;
            case 8:
                ListOffset = 70;
                g_bPresetUserChange = TRUE;
                break;
            case 9:
                if (g_bLongPress) g_bLongPressSent = TRUE;
                break;
            case ID_KNOB_TURN: ToneReleaseWhileMoving(); break;
            default: break;
        }
    }
    PressedButton = 0;
}
