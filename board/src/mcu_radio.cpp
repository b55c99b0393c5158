#include "mcu_radio.h"

#include <cstring>

namespace board {
namespace {

constexpr std::uint8_t kGroupTuner = 0x02;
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
    {true, 8810, "RADIO 1", 10}, {true, 8980, "CITY FM", 10}, {true, 9350, "CLASSIC", 14},
    {true, 9620, "INFO 96", 1},  {true, 9900, "ROCK 99", 11}, {true, 10110, "JAZZ FM", 24},
    {true, 10450, "NEWS 24", 1}, {true, 10700, "TRAFFIC", 22}, {false, 603, "AM 603", 3},
    {false, 810, "TALK 810", 21}, {false, 999, "SPORT", 4},   {false, 1215, "AM GOLD", 27},
};

bool IsFm(int band) { return band < 4; }

const Station* StationAt(int band, int frequency) {
    for (const auto& s : kStations)
        if (s.fm == IsFm(band) && s.frequency == frequency) return &s;
    return nullptr;
}

}  // namespace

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

int RadioModel::Clamp(int band, int frequency) const {
    const RadioBandLimits l = Limits(static_cast<std::uint8_t>(band), region_);
    return frequency < l.lowest ? l.lowest : frequency > l.highest ? l.highest : frequency;
}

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
    std::vector<std::uint8_t> p(0x34, 0);
    p[0x00] = 0;  // radio state: the frequency screen
    p[0x02] = band_;
    p[0x03] = static_cast<std::uint8_t>(freq >> 8);
    p[0x04] = static_cast<std::uint8_t>(freq & 0xFF);
    p[0x05] = preset_;
    const Station* s = StationAt(band_, freq);
    p[0x07] = s ? s->pty : 0;
    if (s) std::memcpy(&p[0x08], s->name, std::min<std::size_t>(std::strlen(s->name), 8));
    // Presets from 0x50: the three FM bands or the two AM bands, six frequencies each.
    const int first = IsFm(band_) ? 0 : 3;
    const int count = IsFm(band_) ? 3 : 2;
    for (int b = 0; b < count; ++b)
        for (int k = 0; k < kPresets; ++k) {
            const int v = presets_[first + b][k];
            p[0x10 + 12 * b + 2 * k] = static_cast<std::uint8_t>(v >> 8);
            p[0x11 + 12 * b + 2 * k] = static_cast<std::uint8_t>(v & 0xFF);
        }
    f->payload = std::move(p);
}

void RadioModel::Step(int direction) {
    const RadioBandLimits l = Limits(band_, region_);
    int& f = frequency_[band_ - 1];
    f += direction * l.step;
    if (f > l.highest) f = l.lowest;  // the dial goes round
    if (f < l.lowest) f = l.highest;
}

void RadioModel::Seek(int direction) {
    const int f = frequency_[band_ - 1];
    const Station* best = nullptr;
    for (const auto& s : kStations) {
        if (s.fm != IsFm(band_) || s.frequency != Clamp(band_, s.frequency)) continue;
        const bool ahead = direction > 0 ? s.frequency > f : s.frequency < f;
        if (ahead && (!best || (direction > 0 ? s.frequency < best->frequency : s.frequency > best->frequency))) best = &s;
    }
    if (!best) {  // past the last station: the seek wraps to the first one on the other side
        for (const auto& s : kStations) {
            if (s.fm != IsFm(band_) || s.frequency != Clamp(band_, s.frequency)) continue;
            if (!best || (direction > 0 ? s.frequency < best->frequency : s.frequency > best->frequency)) best = &s;
        }
    }
    if (best) frequency_[band_ - 1] = best->frequency;
}

bool RadioModel::OnWord(std::span<const std::uint8_t> r) {
    std::lock_guard lock(mutex_);
    if (r.size() == 3 && r[0] == kTuneRecord) {
        frequency_[band_ - 1] = Clamp(band_, r[1] << 8 | r[2]);
    } else if (r.size() == 2 && r[0] == kGroupTuner) {
        const std::uint8_t code = r[1];
        if (code == 0x01) Step(-1);
        else if (code == 0x02) Step(+1);
        else if (code == 0x03) band_ = static_cast<std::uint8_t>(band_ % kBands + 1);
        else if (code == 0x05 || code == 0x0E) Seek(-1);
        else if (code == 0x06 || code == 0x0D) Seek(+1);
        else if (code >= 0x10 && code <= 0x15) frequency_[band_ - 1] = Clamp(band_, presets_[band_ - 1][code - 0x10]);
        else if (code >= 0x16 && code <= 0x1B) presets_[band_ - 1][code - 0x16] = frequency_[band_ - 1];
        else return code == 0x0C;  // the frequency text: the MCU only answers with a record
    } else {
        return false;
    }
    UpdatePreset();
    return true;
}

void RadioModel::UpdatePreset() {
    preset_ = 0;
    for (int k = kPresets - 1; k >= 0; --k)
        if (presets_[band_ - 1][k] == frequency_[band_ - 1]) preset_ = static_cast<std::uint8_t>(k + 1);
}

}  // namespace board
