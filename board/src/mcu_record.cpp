// Building the MCU's status records.
#include "mcu_record.h"

#include <algorithm>
#include <cstring>

namespace board {

// Fills a zeroed 256-byte record and returns only its first Length + 1 bytes.
std::vector<std::uint8_t> BuildStatusRecord(const StatusFields& f) {
    McuStatusRecord r{};
    // Length is the offset of the last byte: a payload of 0x84 bytes gives 0xC3, and an empty one
    // gives 0x3F, which the clamp raises to 0x7F.
    const std::size_t wanted = 0x40 + f.payload.size() - 1;
    r.Length = static_cast<std::uint8_t>(std::clamp<std::size_t>(wanted, kModelRecordLength, MCU_RECORD_MAX - 1));
    r.Mode = f.mode;
    const int year = f.clock.tm_year + 1900;
    r.YearHigh = static_cast<std::uint8_t>((year >> 8) & 0xFF);
    r.YearLow = static_cast<std::uint8_t>(year & 0xFF);
    r.Month = static_cast<std::uint8_t>(f.clock.tm_mon + 1);
    r.Day = static_cast<std::uint8_t>(f.clock.tm_mday);
    if (f.hour24) {
        r.Hour = static_cast<std::uint8_t>((f.clock.tm_hour & 0x1F) | 0x40);
    } else {
        // Midnight and noon both show 12; bit 5 tells them apart, so 0 gives 0x0C, 12 gives 0x2C
        // and 13 gives 0x21.
        const int h12 = f.clock.tm_hour % 12 == 0 ? 12 : f.clock.tm_hour % 12;
        r.Hour = static_cast<std::uint8_t>(h12 | (f.clock.tm_hour >= 12 ? 0x20 : 0));
    }
    r.Minute = static_cast<std::uint8_t>(f.clock.tm_min);
    r.Second = static_cast<std::uint8_t>(f.clock.tm_sec);
    r.VolumeByte = static_cast<std::uint8_t>((f.volume & 0x3F) | (f.mute ? 0x80 : 0));
    r.DisplayControl = static_cast<std::uint8_t>(f.displayLevel & 0x0F);
    r.OptionBits = f.optionBits;
    // Payload bytes beyond the clamped length are dropped.
    const std::size_t room = static_cast<std::size_t>(r.Length) + 1 - 0x40;
    if (!f.payload.empty()) std::memcpy(r.ModePayload, f.payload.data(), std::min(f.payload.size(), room));
    auto* bytes0 = reinterpret_cast<std::uint8_t*>(&r);
    // Applied last, so a pair overrides the named field at its offset, and a later pair overrides
    // an earlier one.
    for (const auto& [offset, value] : f.common)
        if (offset < offsetof(McuStatusRecord, ModePayload)) bytes0[offset] = value;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(r.Length) + 1);
    std::memcpy(bytes.data(), &r, bytes.size());
    return bytes;
}

}  // namespace board
