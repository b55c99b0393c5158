/*
 * Simulates a tuner over a fixed table of stations: words change the band, frequency, presets and
 * flags, and Fill packs the result into a status record. OnWord is the one entrance for words; it
 * takes the mutex, hands the code to a private helper, then recomputes the active preset. The
 * private helpers take no lock themselves, because the mutex is not recursive and their callers
 * already hold it. Bands are numbered from 1, so the per-band arrays are indexed with band_ - 1.
 */
#include "mcu_radio.h"

#include <cstring>

namespace board {
namespace {

constexpr std::uint8_t kGroupTuner = 0x02;
constexpr std::uint8_t kGroupCommon = 0x08;
constexpr std::uint8_t kGroupList = 0x11;
// Radio states (record byte 0x40): what the screen shows.
constexpr std::uint8_t kStateFrequency = 1, kStateName = 6, kStateList = 7;
constexpr std::uint8_t kTuneRecord = 0x12;
constexpr std::uint8_t kNoNotice = 0xFF;

struct Station {
    bool fm;
    int frequency;
    const char* name;  // eight characters at most
    std::uint8_t pty;
};
// The stations on the air: a seek stops on them, and the record names the one tuned.
constexpr Station kStations[] = {
    {true, 8810, "RADIO 1", 10},  {true, 8980, "CITY FM", 10},  {true, 9350, "CLASSIC", 14},
    {true, 9620, "INFO 96", 1},   {true, 9900, "ROCK 99", 11},  {true, 10110, "JAZZ FM", 24},
    {true, 10450, "NEWS 24", 1},  {true, 10700, "TRAFFIC", 22}, {false, 603, "AM 603", 3},
    {false, 810, "TALK 810", 21}, {false, 999, "SPORT", 4},     {false, 1215, "AM GOLD", 27},
};

constexpr std::uint8_t kTrafficPty = 22;

bool IsFm(int band) { return band < 4; }

// Both the kind of band and the exact frequency must match; one step beside a station gives
// nullptr, and the record then carries no name.
const Station* StationAt(int band, int frequency) {
    for (const auto& s : kStations)
        if (s.fm == IsFm(band) && s.frequency == frequency) return &s;
    return nullptr;
}

}  // namespace

// Bands of one kind start with the same presets but on different frequencies: FM1 to FM3 on 8810,
// 8980 and 9350, AM1 and AM2 on 1215 and 1404, as b runs on to 3 and 4. UpdatePreset comes last
// because it reads both arrays.
RadioModel::RadioModel() {
    const int fm[kPresets] = {8810, 8980, 9350, 9900, 10110, 10450};
    const int am[kPresets] = {603, 810, 999, 1215, 1404, 1602};
    for (int b = 0; b < kBands; ++b) {
        frequency_[b] = IsFm(b + 1) ? fm[b % kPresets] : am[b % kPresets];
        for (int p = 0; p < kPresets; ++p) presets_[b][p] = IsFm(b + 1) ? fm[p] : am[p];
    }
    UpdatePreset();
}

RadioBandLimits RadioModel::Limits(std::uint8_t band, std::uint8_t region) {
    if (IsFm(band)) {
        if (region == 1) return {8750, 10790, 20};
        if (region == 2) return {8750, 10800, 10};
        return {8750, 10800, 5};
    }
    if (region == 1) return {530, 1720, 10};
    if (region == 2) return {520, 1620, 10};
    return {522, 1620, 9};
}

// Only the limits are enforced; a frequency between two steps is kept as it is.
int RadioModel::Clamp(int band, int frequency) const {
    const RadioBandLimits l = Limits(static_cast<std::uint8_t>(band), region_);
    return frequency < l.lowest ? l.lowest : frequency > l.highest ? l.highest : frequency;
}

// All bands are clamped at once, not just the tuned one. Presets stay as stored and are clamped
// when recalled.
void RadioModel::SetRegion(std::uint8_t region) {
    std::lock_guard lock(mutex_);
    region_ = region;
    for (int b = 0; b < kBands; ++b) frequency_[b] = Clamp(b + 1, frequency_[b]);
}

std::uint8_t RadioModel::Band() const {
    std::lock_guard lock(mutex_);
    return band_;
}

int RadioModel::Frequency() const {
    std::lock_guard lock(mutex_);
    return frequency_[band_ - 1];
}

void RadioModel::Fill(StatusFields* f) const {
    std::lock_guard lock(mutex_);
    const int freq = frequency_[band_ - 1];
    f->common.emplace_back(0x15, region_);
    f->common.emplace_back(0x16, kNoNotice);
    const Station* s = StationAt(band_, freq);
    // Status bytes 10 and 11: the keys' and indicators' states.
    std::uint8_t flags8 = IsFm(band_) ? 0x08 : 0x80;
    if (local_) flags8 |= 0x04;
    std::uint8_t flags9 = 0;
    if (IsFm(band_) && rds_) flags9 |= 0x02;  // RDS: the programme service keys (TA, AF) and the long menu
    if (ta_) flags9 |= 0x04;
    if (af_) flags9 |= 0x08;
    if (distant_) flags9 |= 0x10;
    if (s && s->pty == kTrafficPty) flags9 |= 0x80;
    if (s && IsFm(band_)) flags9 |= 0x20;  // stereo
    f->common.emplace_back(0x0A, flags8);
    f->common.emplace_back(0x0B, flags9);
    f->common.emplace_back(0x1D, 2);  // the side menu's extra row
    f->optionBits |= 0x10;            // the AF key
    std::vector<std::uint8_t> p(0x34, 0);
    // The open list wins over a station name, and a name over the bare frequency.
    p[0x00] = list_ ? kStateList : s ? kStateName : kStateFrequency;
    // Bits 4-5 hold the last FM band (1..3) and bits 6-7 the last AM band less 3 (1..2): FM1 with
    // AM1 gives 0x10 | 0x40 = 0x50.
    p[0x01] = static_cast<std::uint8_t>((lastFm_ & 0x03) << 4 | ((lastAm_ - 3) & 0x03) << 6);
    p[0x02] = band_;
    // High byte first: 8810 is 0x226A, sent as 0x22, 0x6A.
    p[0x03] = static_cast<std::uint8_t>(freq >> 8);
    p[0x04] = static_cast<std::uint8_t>(freq & 0xFF);
    p[0x05] = preset_;
    p[0x07] = s ? s->pty : 0;
    // The cap of eight keeps the name clear of the presets at 0x10. No terminator is copied;
    // shorter names end in the buffer's zeros.
    if (s) std::memcpy(&p[0x08], s->name, std::min<std::size_t>(std::strlen(s->name), 8));
    // Presets from 0x50: the three FM bands or the two AM bands, six frequencies each.
    const int first = IsFm(band_) ? 0 : 3;
    const int count = IsFm(band_) ? 3 : 2;
    for (int b = 0; b < count; ++b)
        for (int k = 0; k < kPresets; ++k) {
            const int v = presets_[first + b][k];
            // Each band takes 12 bytes. The last FM preset (b = 2, k = 5) lands on 0x32 and 0x33,
            // the end of the payload, so another band or preset would need a larger buffer. On AM
            // the last 12 bytes stay zero.
            p[0x10 + 12 * b + 2 * k] = static_cast<std::uint8_t>(v >> 8);
            p[0x11 + 12 * b + 2 * k] = static_cast<std::uint8_t>(v & 0xFF);
        }
    f->payload = std::move(p);
}

// Passing a limit lands exactly on the opposite one, without carrying the overshoot: 10800 + 5
// becomes 8750.
void RadioModel::Step(int direction) {
    const RadioBandLimits l = Limits(band_, region_);
    int& f = frequency_[band_ - 1];
    f += direction * l.step;
    if (f > l.highest) f = l.lowest;  // the dial goes round
    if (f < l.lowest) f = l.highest;
}

// Picks the nearest station strictly beyond the tuned frequency, so a seek never stops where it
// already stands: up from 9350 gives 9620, and up from 10700 wraps to 8810.
void RadioModel::Seek(int direction) {
    const int f = frequency_[band_ - 1];
    const Station* best = nullptr;
    for (const auto& s : kStations) {
        // A station that Clamp would move lies outside the region's limits and is skipped.
        if (s.fm != IsFm(band_) || s.frequency != Clamp(band_, s.frequency)) continue;
        const bool ahead = direction > 0 ? s.frequency > f : s.frequency < f;
        if (ahead && (!best || (direction > 0 ? s.frequency < best->frequency : s.frequency > best->frequency)))
            best = &s;
    }
    if (!best) {  // past the last station: the seek wraps to the first one on the other side
        for (const auto& s : kStations) {
            if (s.fm != IsFm(band_) || s.frequency != Clamp(band_, s.frequency)) continue;
            if (!best || (direction > 0 ? s.frequency < best->frequency : s.frequency > best->frequency)) best = &s;
        }
    }
    if (best) frequency_[band_ - 1] = best->frequency;
}

// Returns true for a code it knows, even when nothing changes. The low digits pick the preset:
// 0x12 recalls index 2 and 0x18 stores into it. A recall is clamped, since the preset may have
// been stored under another region.
bool RadioModel::OnTunerWord(std::uint8_t code) {
    if (code == 0x01)
        Step(-1);
    else if (code == 0x02)
        Step(+1);
    else if (code == 0x03)
        NextBand();
    else if (code == 0x05 || code == 0x0E)
        Seek(-1);
    else if (code == 0x06 || code == 0x0D)
        Seek(+1);
    else if (code == 0x23)
        rds_ = !rds_;
    else if (code >= 0x10 && code <= 0x15)
        frequency_[band_ - 1] = Clamp(band_, presets_[band_ - 1][code - 0x10]);
    else if (code >= 0x16 && code <= 0x1B)
        presets_[band_ - 1][code - 0x16] = frequency_[band_ - 1];
    else if (code == 0x0A)
        AutoStore();
    else if (code == 0x24)
        ta_ = !ta_;
    else if (code == 0x25 || code == 0x0B)
        af_ = !af_;
    else if (code == 0x20 || code == 0x21)
        distant_ = code == 0x20;
    else if (code == 0x26)
        list_ = true;
    // The menu key, the frequency text and the remaining menu rows: the MCU answers with a record.
    else
        return code == 0x07 || code == 0x0C || code == 0x22 || code == 0x29;
    return true;
}

// Code 0x01 counts only while the list is shown; otherwise it is refused and the caller gets
// false.
bool RadioModel::OnRadioKey(std::uint8_t code) {
    if (code == 0x09)
        SwitchBand(true);
    else if (code == 0x0A)
        SwitchBand(false);
    else if (code == 0x0C)
        local_ = !local_;
    else if (code == 0x13)
        list_ = !list_;
    else if (code == 0x01 && list_)
        list_ = false;  // the list's back key: back to the frequency
    else
        return false;
    return true;
}

// Runs 1 to 5 and back to 1, and records the new band so that SwitchBand can return to it.
void RadioModel::NextBand() {
    band_ = static_cast<std::uint8_t>(band_ % kBands + 1);
    if (IsFm(band_))
        lastFm_ = band_;
    else
        lastAm_ = band_;
}

// With the other kind playing, the key brings back that kind's last band; with its own kind
// playing, it steps on: 3 goes to 1 in FM, 5 to 4 in AM.
void RadioModel::SwitchBand(bool fm) {
    if (IsFm(band_) == fm) {
        // The key of the band that plays steps through its bands.
        band_ = fm ? static_cast<std::uint8_t>(band_ % 3 + 1) : static_cast<std::uint8_t>(band_ == 4 ? 5 : 4);
    } else {
        band_ = fm ? lastFm_ : lastAm_;
    }
    if (IsFm(band_))
        lastFm_ = band_;
    else
        lastAm_ = band_;
}

// Takes stations in table order, which is ascending within each kind. FM has eight, so only the
// first six are stored, up to 10110; AM has four, so presets 5 and 6 keep their old values.
void RadioModel::AutoStore() {
    int k = 0;
    for (const auto& s : kStations)
        if (k < kPresets && s.fm == IsFm(band_) && s.frequency == Clamp(band_, s.frequency))
            presets_[band_ - 1][k++] = s.frequency;
    if (k > 0) frequency_[band_ - 1] = presets_[band_ - 1][0];
}

// The first match above the tuned frequency is the nearest only because the table ascends; keep it
// sorted. With none above, it goes round to the lowest match: type 10 goes from 8810 to 8980, then
// back to 8810. On AM nothing matches, but the list still closes.
void RadioModel::SeekType(std::uint8_t pty) {
    list_ = false;
    const int f = frequency_[band_ - 1];
    const Station* first = nullptr;
    for (const auto& s : kStations) {
        if (!IsFm(band_) || !s.fm || s.pty != pty) continue;
        if (s.frequency > f) {
            frequency_[band_ - 1] = s.frequency;
            return;
        }
        if (!first) first = &s;
    }
    if (first) frequency_[band_ - 1] = first->frequency;
}

bool RadioModel::OnWord(std::span<const std::uint8_t> r, bool radioUp) {
    std::lock_guard lock(mutex_);
    if (r.size() == 3 && r[0] == kTuneRecord) {
        frequency_[band_ - 1] = Clamp(band_, r[1] << 8 | r[2]);
    } else if (r.size() == 2 && r[0] == kGroupTuner) {
        if (!OnTunerWord(r[1])) return false;
    } else if (r.size() == 2 && r[0] == kGroupList) {
        SeekType(r[1]);
    } else if (r.size() == 2 && r[0] == kGroupCommon && radioUp) {
        if (!OnRadioKey(r[1])) return false;
    } else {
        return false;
    }
    // Any accepted word may have changed the band, frequency or presets, so the preset number is
    // worked out again here, still under the lock.
    UpdatePreset();
    return true;
}

void RadioModel::UpdatePreset() {
    preset_ = 0;
    // Counting down lets the lowest number win when two presets hold the same frequency.
    for (int k = kPresets - 1; k >= 0; --k)
        if (presets_[band_ - 1][k] == frequency_[band_ - 1]) preset_ = static_cast<std::uint8_t>(k + 1);
}

}  // namespace board
