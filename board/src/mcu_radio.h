// The MCU as a radio: the tuned band, region and frequency, the station under it (name and
// programme type), the six presets of each band, and how the tuner group's words move them. The
// frequencies stay inside the real limits of the band in the region.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>

#include "mcu_record.h"

namespace board {

struct RadioBandLimits {
    int lowest;
    int highest;
    int step;  // FM in 10 kHz, AM in kHz
};

class RadioModel {
public:
    static constexpr int kBands = 5;  // FM1, FM2, FM3, AM1, AM2 (band bytes 1..5)
    static constexpr int kPresets = 6;

    RadioModel();
    // The limits of a band (1..5) in a region (1, 2, or any other value for the default region).
    static RadioBandLimits Limits(std::uint8_t band, std::uint8_t region);

    // The region byte (0x15), no notice (0x16 = 255) and the radio payload from 0x40 of a radio record.
    void Fill(StatusFields* f) const;
    // A word of the tuner group ({02, n}), the tune record {12, high, low}, the programme-type
    // list's {11, n}, or, while the radio screen is up (`radioUp`), one of the common group's radio
    // keys: true when it was one.
    bool OnWord(std::span<const std::uint8_t> record, bool radioUp);
    void SetRegion(std::uint8_t region);

    std::uint8_t Band() const;
    int Frequency() const;

private:
    int Clamp(int band, int frequency) const;
    bool OnTunerWord(std::uint8_t code);
    bool OnRadioKey(std::uint8_t code);
    void SwitchBand(bool fm);
    void NextBand();
    void AutoStore();
    void SeekType(std::uint8_t pty);
    void Seek(int direction);
    void Step(int direction);
    void UpdatePreset();  // the preset that holds the tuned frequency, 0 for none

    mutable std::mutex mutex_;
    std::uint8_t band_ = 1;
    std::uint8_t region_ = 0;
    int frequency_[kBands];
    int presets_[kBands][kPresets];
    std::uint8_t preset_ = 0;               // 1..6 while the tuned frequency is a preset's
    std::uint8_t lastFm_ = 1, lastAm_ = 4;  // the band each of the FM and AM keys brings back
    bool list_ = false;                     // the programme-type list is shown (radio state 7)
    bool ta_ = false, af_ = true, local_ = false, distant_ = true, rds_ = true;
};

}  // namespace board
