// The MCU's status record as it lies at offset 0 of "CommMapFile": byte 0 says how many bytes
// follow, so a record is Length+1 bytes, at most 256.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <utility>
#include <vector>

#include "framework/unit_contract.h"

namespace board {

struct McuStatusRecord {
    std::uint8_t Length;
    std::uint8_t Mode;
    std::uint8_t YearHigh;
    std::uint8_t YearLow;
    std::uint8_t Month;
    std::uint8_t Day;
    std::uint8_t Unused06;
    std::uint8_t Hour;  // bits 0-4; bit 6: 24-hour display
    std::uint8_t Minute;
    std::uint8_t VolumeByte;  // level in bits 0-5, show the bar in bit 6, mute in bit 7
    std::uint8_t Unused0A[0x0D - 0x0A];
    std::uint8_t Second;  // 0x0D
    std::uint8_t Unused0E[0x17 - 0x0E];
    std::uint8_t LcdControl;
    std::uint8_t Unused18;
    std::uint8_t ActiveSource;
    std::uint8_t SpiFlags;        // bit 2: re-arm the SPI receive start
    std::uint8_t DisplayControl;  // level in bits 0-3; bit 4: show the level pop-up
    std::uint8_t Unused1C[0x1F - 0x1C];
    std::uint8_t CodePage;
    std::uint8_t Unused20[0x23 - 0x20];
    std::uint8_t OptionBits;
    std::uint8_t Unused24[0x40 - 0x24];
    std::uint8_t ModePayload[0x100 - 0x40];
};
static_assert(sizeof(McuStatusRecord) == MCU_RECORD_MAX);
static_assert(offsetof(McuStatusRecord, Mode) == MCUREC_MODE);
static_assert(offsetof(McuStatusRecord, YearHigh) == 2);
static_assert(offsetof(McuStatusRecord, Month) == 4);
static_assert(offsetof(McuStatusRecord, Day) == 5);
static_assert(offsetof(McuStatusRecord, Hour) == 7);
static_assert(offsetof(McuStatusRecord, Minute) == 8);
static_assert(offsetof(McuStatusRecord, VolumeByte) == MCUREC_VOLUME);
static_assert(offsetof(McuStatusRecord, Second) == 0x0D);
static_assert(offsetof(McuStatusRecord, LcdControl) == MCUREC_LCD_CONTROL);
static_assert(offsetof(McuStatusRecord, ActiveSource) == MCUREC_ACTIVE_SOURCE);
static_assert(offsetof(McuStatusRecord, SpiFlags) == 0x1A);
static_assert(offsetof(McuStatusRecord, DisplayControl) == MCUREC_DISPLAY_CONTROL);
static_assert(offsetof(McuStatusRecord, CodePage) == 0x1F);
static_assert(offsetof(McuStatusRecord, OptionBits) == MCUREC_OPTION_BITS);
static_assert(offsetof(McuStatusRecord, ModePayload) == MCUREC_MODE_PAYLOAD);

// Length of the records the model sends: the common bytes and the first 64 bytes of the payload.
constexpr std::uint8_t kModelRecordLength = 0x7F;
constexpr std::uint8_t kModelDisplayLevel = 3;

struct StatusFields {
    std::uint8_t mode = 0x10;
    std::tm clock{};          // local time: year, month, day, hour, minute are used
    std::uint8_t volume = 0;  // 0..63
    bool mute = false;
    std::uint8_t displayLevel = kModelDisplayLevel;
    std::uint8_t optionBits = 0;  // 0x23: bit 0 nine home icons
    bool hour24 = true;           // else 1..12 with bit 5 after noon
    // From 0x40; a record is longer than the model's usual length when its payload needs it.
    std::vector<std::uint8_t> payload;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> common;  // further common bytes (offset < 0x40, value)
};

// The Length+1 bytes of a record with these fields.
std::vector<std::uint8_t> BuildStatusRecord(const StatusFields& f);

}  // namespace board
