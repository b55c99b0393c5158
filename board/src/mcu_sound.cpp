// The MCU model's audio settings: the words of the tone, sound and test sound pages, each answered
// with a new record of the page's Mode, so the page shows what was set.
#include "mcu_sound.h"

#include "mcu_record.h"

namespace board {
namespace {

// The Mode values are compared with the Mode the unit shows and handed back in Answer::mode, while
// the group values are matched with the first byte of a record, so the two sets must not be mixed.
constexpr std::uint8_t kSettingsMode = 0x60;
constexpr std::uint8_t kToneMode = 0x62;
constexpr std::uint8_t kFieldMode = 0x64;
constexpr std::uint8_t kSubwooferMode = 0x65;
constexpr std::uint8_t kPositionMode = 0x66;
constexpr std::uint8_t kOptionMode = 0x67;
constexpr std::uint8_t kGroupC5Mode = 0x68;
constexpr std::uint8_t kGroupC5 = 0xC5;
constexpr std::uint8_t kGroupC6Mode = 0x69;
constexpr std::uint8_t kGroupC6 = 0xC6;
constexpr std::uint8_t kFactoryMode = 0xFA;
constexpr std::uint8_t kFactoryRecord = 0xF5;
// One type byte and the eleven option bytes, so a record that passes this check can be read up to
// r[11].
constexpr std::size_t kFactoryRecordLength = 12;
constexpr std::uint8_t kRegionMax = 6;
// The payload starts at record byte 0x40, so an index is the record byte less 0x40: 0x54 gives 20
// and 0x55 gives 21.
constexpr std::size_t kC5StateAt = 0x54 - 0x40, kC5ValueAt = 0x55 - 0x40;
constexpr std::uint8_t kGroupSetting = 0xC0;
constexpr std::uint8_t kGroupTest = 0xC2;
constexpr std::uint8_t kGroupTone = 0xC3;
constexpr std::uint8_t kGroupHome = 0x34;
constexpr std::uint8_t kLevelFlat = 14, kLevelMax = 28;
constexpr std::uint8_t kPadMax = 32, kPadCentre = 16;
constexpr std::uint8_t kSubLevelMax = 16, kTestLevelMax = 10;
// Presets count from 1, so preset p has row p - 1 of the table below; row 6, for preset 7, holds
// the same 14s as kLevelFlat.
constexpr std::uint8_t kUserPreset = 1, kFlatPreset = 7, kPresets = 8;
constexpr std::uint8_t kSubwooferOnBit = 0x20;  // status byte 0x0A
// Where the page's bytes sit in the settings Mode's payload (record bytes 0xC2, 0xC3).
constexpr std::size_t kTestChoiceAt = 0xC2 - 0x40, kTestLevelAt = 0xC3 - 0x40;

// The levels each preset brings; the user's own (preset 1) are whatever was turned last.
constexpr std::uint8_t kPresetLevels[kPresets][3] = {{14, 14, 14}, {20, 12, 19}, {17, 16, 15}, {18, 15, 17},
                                                     {17, 14, 18}, {11, 19, 15}, {14, 14, 14}, {21, 13, 20}};

// The sum is taken as int so that 0 with a step of -1 becomes -1 and is held at low, where byte
// arithmetic would wrap to 255.
std::uint8_t Step(std::uint8_t value, int by, std::uint8_t low, std::uint8_t high) {
    const int v = static_cast<int>(value) + by;
    return static_cast<std::uint8_t>(v < low ? low : (v > high ? high : v));
}

// The pages that share status byte 0x0A in Fill and are sent again after a setting. The tone page
// stays out because it has its own group and its own fields.
bool SoundPage(std::uint8_t mode) {
    return mode == kFieldMode || mode == kSubwooferMode || mode == kPositionMode || mode == kOptionMode;
}

}  // namespace

// Like the other group handlers, this runs with lock_ held and may read r[1] because OnCommand has
// turned away records under two bytes. False means the word is unknown or too short.
bool McuSound::OnTone(std::span<const std::uint8_t> r) {
    const std::uint8_t code = r[1];
    // Twelve codes cover three knobs with four choices each, kept after the levels: code 0x07
    // gives index 3 + 6 / 4 = 4 and choice 6 % 4 + 1 = 3.
    if (code >= 0x01 && code <= 0x0C) {
        v_.tone[3 + (code - 1) / 4] = static_cast<std::uint8_t>((code - 1) % 4 + 1);
        return true;
    }
    // The level follows the code, so a third byte is required. A level above 28 is stored as 28.
    if (code >= 0x10 && code <= 0x12) {
        if (r.size() < 3) return false;
        // Turning a knob makes the user's own curve from the levels shown.
        v_.tone[code - 0x10] = r[2] > kLevelMax ? kLevelMax : r[2];
        v_.preset = kUserPreset;
        return true;
    }
    // Only the three levels go flat; the choices in tone[3] to tone[5] stay as they were.
    if (code == 0x0F) {
        for (int k = 0; k < 3; ++k) v_.tone[k] = kLevelFlat;
        v_.preset = kFlatPreset;
        return true;
    }
    if (code >= 0x30 && code <= 0x37) {
        v_.preset = static_cast<std::uint8_t>(code - 0x2F);
        // Code 0x31 is preset 2 and loads 20, 12, 19. Code 0x30 is preset 1, which skips the table
        // and keeps the levels now in tone, whichever preset brought them.
        if (v_.preset != kUserPreset)
            for (int k = 0; k < 3; ++k) v_.tone[k] = kPresetLevels[v_.preset - 1][k];
        return true;
    }
    return false;
}

// Values are changed here even when no sound page is shown; the Mode set first then stays 0 and no
// record goes out. Words that open a page replace that Mode. On false a.mode may already be set,
// and OnCommand clears it.
bool McuSound::OnSetting(std::span<const std::uint8_t> r, std::uint8_t shownMode, Answer& a) {
    const bool onField = shownMode == kFieldMode || shownMode == kPositionMode;
    a.mode = SoundPage(shownMode) ? shownMode : 0;
    switch (r[1]) {
        case 0x90:  // the general settings page's sound item opens the audio menu at the tone page
            a.mode = kToneMode;
            return true;
        // Coming from another page, the tab opens the variant used last without switching: from
        // 0x65 it gives 0x64 while positionPage_ is false, and a second press, now on 0x64, gives
        // 0x66.
        case 0x32:
            // The sound field tab on its own page switches between the pad and the position.
            if (r[1] == 0x32 && onField) positionPage_ = !positionPage_;
            a.mode = positionPage_ ? kPositionMode : kFieldMode;
            return true;
        case 0x33: a.mode = kSubwooferMode; return true;
        case 0x4A: a.mode = kOptionMode; return true;
        // Both coordinates must be present before either is stored, so a short record leaves the
        // point where it was.
        case 0x3F:
            if (r.size() < 4) return false;
            v_.fieldX = r[2] > kPadMax ? kPadMax : r[2];
            v_.fieldY = r[3] > kPadMax ? kPadMax : r[3];
            return true;
        case 0x34: v_.fieldY = Step(v_.fieldY, 1, 0, kPadMax); return true;
        case 0x35: v_.fieldY = Step(v_.fieldY, -1, 0, kPadMax); return true;
        case 0x36: v_.fieldX = Step(v_.fieldX, 1, 0, kPadMax); return true;
        case 0x37: v_.fieldX = Step(v_.fieldX, -1, 0, kPadMax); return true;
        case 0xD8: v_.fieldX = v_.fieldY = kPadCentre; return true;
        // The position codes are not in one run: the fourth is 0x46, so each is mapped by hand
        // instead of by subtraction.
        case 0x40: v_.position = 1; return true;
        case 0x41: v_.position = 2; return true;
        case 0x42: v_.position = 3; return true;
        case 0x46: v_.position = 4; return true;
        case 0x38: v_.subwooferOn = true; return true;
        case 0x39: v_.subwooferOn = false; return true;
        // The code less 0x3B is the choice, so 0x3D stores 2.
        case 0x3C:
        case 0x3D:
        case 0x3E: v_.crossover = static_cast<std::uint8_t>(r[1] - 0x3B); return true;
        case 0x3A: v_.subwooferLevel = Step(v_.subwooferLevel, 1, 0, kSubLevelMax); return true;
        case 0x3B: v_.subwooferLevel = Step(v_.subwooferLevel, -1, 0, kSubLevelMax); return true;
        case 0x4B:
        case 0x4C:
        case 0x4D: v_.option = static_cast<std::uint8_t>(r[1] - 0x4A); return true;
        default: return false;
    }
}

bool McuSound::OnTest(std::span<const std::uint8_t> r) {
    switch (r[1]) {
        // These two codes are stored as they come, but 0x07 is stored as 5, the value Fill puts in
        // the page's byte.
        case 0x02:
        case 0x01: v_.testChoice = r[1]; return true;
        case 0x07: v_.testChoice = 5; return true;
        case 0x05: v_.testLevel = Step(v_.testLevel, -1, 0, kTestLevelMax); return true;
        case 0x06: v_.testLevel = Step(v_.testLevel, 1, 0, kTestLevelMax); return true;
        case 0x10:
            if (r.size() < 3) return false;
            v_.testLevel = r[2] > kTestLevelMax ? kTestLevelMax : r[2];
            return true;
        default: return false;
    }
}

bool McuSound::OnGroupC5(std::span<const std::uint8_t> r) {
    const std::uint8_t code = r[1];
    // Two rows of six items: code 0x17 is item 7, which is row 1, mark 1. Keeping one index per
    // row means a row has exactly one mark.
    if (code >= 0x10 && code <= 0x1B) {  // an item: the mark of its row moves to it
        const int item = code - 0x10;
        v_.c5Marked[item / 6] = static_cast<std::uint8_t>(item % 6);
        return true;
    }
    // The state runs 1, 2, 3 and back to 1, and the value moves only on reaching 3. From the
    // initial state 2 and value 1, one word gives state 3 and value 2; after 12 the value returns
    // to 1.
    if (code == 0x01) {  // the next state; each pass through state 3 shows the next value
        v_.c5State = static_cast<std::uint8_t>(v_.c5State % 3 + 1);
        if (v_.c5State == 3) v_.c5Value = static_cast<std::uint8_t>(v_.c5Value % 12 + 1);
        return true;
    }
    // These must match the initial values of v_ in the header.
    if (code == 0x02) {  // the confirmed command puts the page's settings back
        v_.c5Marked[0] = v_.c5Marked[1] = 0;
        v_.c5State = 2;
        v_.c5Value = 1;
        return true;
    }
    return false;
}

// The switch words carry no wanted state, so the same word twice restores the old one. The choice
// words can be repeated without effect; note that 0x23 stores 2 and 0x22 stores 3.
bool McuSound::OnGroupC6(std::span<const std::uint8_t> r) {
    switch (r[1]) {
        case 0x01: v_.c6RowZero = !v_.c6RowZero; return true;
        case 0x30: v_.c6RowTwo = !v_.c6RowTwo; return true;
        case 0x21: v_.c6Choice = 1; return true;
        case 0x23: v_.c6Choice = 2; return true;
        case 0x22: v_.c6Choice = 3; return true;
        default: return false;
    }
}

// The first matching branch decides. A page's group words are stored whichever page is shown, but
// a record is asked for only when that page is on screen, so a late word does not pull the unit to
// another page. The lock covers the handlers too, which take none themselves.
McuSound::Answer McuSound::OnCommand(std::span<const std::uint8_t> r, std::uint8_t shownMode) {
    Answer a;
    if (r.size() < 2) return a;
    std::lock_guard<std::mutex> g(lock_);
    if (r[0] == kGroupHome && r[1] == 0x05) {  // the home page's tone icon
        a.known = true;
        a.mode = kToneMode;
        return a;
    }
    if (r[0] == kGroupTone) {
        a.known = OnTone(r);
        if (a.known && shownMode == kToneMode) a.mode = kToneMode;
        return a;
    }
    if (r[0] == kGroupC5) {
        a.known = OnGroupC5(r);
        if (a.known && shownMode == kGroupC5Mode) a.mode = kGroupC5Mode;
        return a;
    }
    // A shorter record of this type matches no later branch and ends as unknown, with the options
    // unchanged.
    if (r[0] == kFactoryRecord && r.size() >= kFactoryRecordLength) {
        // The option block as the page sends it back; 0x48 and 0x49 are the model's own.
        a.known = true;
        for (int i = 0; i < 8; ++i) v_.factory[i] = r[1 + i];
        if (v_.factory[0] > kRegionMax) v_.factory[0] = kRegionMax;
        v_.factory[10] = r[11];
        if (shownMode == kFactoryMode) a.mode = kFactoryMode;
        return a;
    }
    if (r[0] == kGroupC6) {
        a.known = OnGroupC6(r);
        if (a.known && shownMode == kGroupC6Mode) a.mode = kGroupC6Mode;
        return a;
    }
    if (r[0] == kGroupTest) {
        a.known = OnTest(r);
        if (a.known && shownMode == kSettingsMode) a.mode = kSettingsMode;
        return a;
    }
    // The audio menu's order: the tone page, the sound pages, the audio setup, the group C6 page,
    // then the settings page.
    // The factory options come last.
    const bool menu = SoundPage(shownMode) || shownMode == kToneMode || shownMode == kGroupC5Mode ||
                      shownMode == kGroupC6Mode || shownMode == kFactoryMode;
    // The chain by Mode is 0x62, then 0x64 or 0x66 by positionPage_, 0x68, 0x69, 0xFA and 0x60.
    // Any sound page leads to 0x68, so 0x65 and 0x67 are not stops of their own.
    if (r[0] == 0x08 && r[1] == 0x01 && menu) {
        a.known = true;
        if (shownMode == kToneMode)
            a.mode = positionPage_ ? kPositionMode : kFieldMode;
        else if (shownMode == kGroupC5Mode)
            a.mode = kGroupC6Mode;
        else if (shownMode == kGroupC6Mode)
            a.mode = kFactoryMode;
        else
            a.mode = shownMode == kFactoryMode ? kSettingsMode : kGroupC5Mode;
        return a;
    }
    // This test has to come before the next one, which would otherwise take 0xFF on these two
    // pages and send a record.
    if (r[0] == 0x08 && (r[1] == 0xFE || r[1] == 0xFF) && (shownMode == kGroupC6Mode || shownMode == kFactoryMode)) {
        // A list or pop-up opened or closed: nothing for the MCU to show.
        a.known = true;
        return a;
    }
    if (r[0] == 0x08 && r[1] == 0xFF && menu) {
        a.known = true;
        a.mode = shownMode;
        return a;
    }
    if (r[0] == kGroupSetting) a.known = OnSetting(r, shownMode, a);
    // OnSetting picks a Mode before it knows the code, so an unknown code on page 0x64 would
    // otherwise leave 0x64 here and cause a record.
    if (!a.known) a.mode = 0;
    return a;
}

// Returns a copy made under the lock, so the values belong together and do not change afterwards.
McuSound::Values McuSound::Snapshot() const {
    std::lock_guard<std::mutex> g(lock_);
    return v_;
}

// The caller sets f.mode first, as it selects what is written. A Mode that belongs to none of
// these pages leaves f untouched.
void McuSound::Fill(StatusFields& f) const {
    std::lock_guard<std::mutex> g(lock_);
    if (f.mode == kSettingsMode) {
        // The settings payload may already hold other bytes, so it is only lengthened when too
        // short and never replaced.
        if (f.payload.size() <= kTestLevelAt) f.payload.resize(kTestLevelAt + 1, 0);
        f.payload[kTestChoiceAt] = v_.testChoice;
        f.payload[kTestLevelAt] = v_.testLevel;
        return;
    }
    if (f.mode == kGroupC5Mode) {
        // The page takes one flag per item, not an index: marks 2 and 4 set payload[2] and
        // payload[10]. The assign clears the flags of earlier marks.
        f.payload.assign(kC5ValueAt + 1, 0);
        f.payload[v_.c5Marked[0]] = 1;
        f.payload[6 + v_.c5Marked[1]] = 1;
        f.payload[kC5StateAt] = v_.c5State;
        f.payload[kC5ValueAt] = v_.c5Value;
        return;
    }
    if (f.mode == kFactoryMode) {
        f.payload.assign(v_.factory.begin(), v_.factory.end());
        return;
    }
    if (f.mode == kGroupC6Mode) {
        // The common entries are pairs of status byte offset and value, appended so that those
        // already in the list remain.
        f.common.push_back({0x20, static_cast<std::uint8_t>(v_.c6RowZero ? 1 : 0)});
        f.common.push_back({0x1E, static_cast<std::uint8_t>(v_.c6RowTwo ? 0x04 : 0)});
        f.common.push_back({0x22, v_.c6Choice});
        return;
    }
    if (f.mode == kToneMode) {
        f.payload.assign(v_.tone.begin(), v_.tone.end());
        f.common.push_back({0x0C, v_.preset});
        return;
    }
    if (!SoundPage(f.mode)) return;
    // All four sound pages carry the subwoofer's on bit, not just the subwoofer page.
    f.common.push_back({0x0A, static_cast<std::uint8_t>(v_.subwooferOn ? kSubwooferOnBit : 0)});
    switch (f.mode) {
        case kFieldMode: f.payload = {v_.fieldX, v_.fieldY}; break;
        case kPositionMode: f.payload = {v_.position}; break;
        case kSubwooferMode: f.payload = {v_.subwooferLevel, v_.crossover}; break;
        case kOptionMode: f.payload = {v_.option}; break;
        default: break;
    }
}

}  // namespace board
