// The MCU model's settings: what the general settings page reads and the words it sends.
#include "mcu_settings.h"

#include <cstring>
#include <string>

#include "mcu_record.h"
#include "platform/unit.h"

namespace board {
namespace {

constexpr std::uint8_t kSettingsMode = 0x60;
constexpr std::uint8_t kExeListMode = 0x63;
constexpr std::uint8_t kHomeMode = 0x10;
constexpr std::uint8_t kGroupSetting = 0xC0;
constexpr std::uint8_t kDateTime = 0xC1;
constexpr std::uint8_t kGroupLanguage = 0xC4;
constexpr std::uint8_t kLanguageMode = 0x18;
constexpr std::uint8_t kLanguageSetup = 0xF0;  // F0 CODE CHOICE from the first-use language page
constexpr std::size_t kLanguageSetupLength = 3;
constexpr std::size_t kDateTimeLength = 9;
// The page's record reaches the settings bytes at 0xC2 and 0xC3.
constexpr std::size_t kSettingsPayload = 0xC4 - 0x40;
constexpr char kMcuVersion[] = "MCU-KVR-3.2.07";
constexpr char kDvdVersion[] = "DVD-LX-1.18";
// The six values of the page's choice item, by the word that picks each.
struct Choice {
    std::uint8_t code;
    std::uint8_t value;
};
constexpr Choice kChoices[] = {{0x20, 3}, {0x21, 1}, {0x22, 4}, {0x23, 2}, {0x27, 5}, {0x2D, 7}};

int DaysIn(int month, int year) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) return 29;
    return kDays[month - 1];
}

}  // namespace

std::tm McuSettings::Now() const {
    const std::time_t t = std::time(nullptr) + static_cast<std::time_t>(offset_.load());
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

// A record that names no real date or time is refused: the clock keeps going as it was.
bool McuSettings::SetClock(std::span<const std::uint8_t> r) {
    if (r.size() < kDateTimeLength) return false;
    const int year = r[1] * 256 + r[2], month = r[3], day = r[4], minute = r[6];
    const bool h24 = r[7] != 0;
    int hour = r[5];
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysIn(month, year) || minute > 59)
        return false;
    if (h24) {
        if (hour > 23) return false;
    } else {
        if (hour < 1 || hour > 12) return false;
        hour = hour % 12 + (r[8] ? 12 : 0);
    }
    std::tm target = Now();
    target.tm_year = year - 1900;
    target.tm_mon = month - 1;
    target.tm_mday = day;
    target.tm_hour = hour;
    target.tm_min = minute;
    target.tm_isdst = -1;
    const std::time_t wanted = std::mktime(&target);
    if (wanted == static_cast<std::time_t>(-1)) return false;
    offset_ = static_cast<long long>(wanted - std::time(nullptr));
    hour24_ = h24;
    return true;
}

McuSettings::Answer McuSettings::OnCommand(std::span<const std::uint8_t> r, std::uint8_t shownMode) {
    Answer a;
    if (r.size() < 2) return a;
    const bool onPage = shownMode == kSettingsMode;
    if (r[0] == kDateTime && r.size() >= kDateTimeLength) {
        a.known = true;
        const bool set = SetClock(r);
        plat::LogEvent("mcu-clock", std::string("\"set\":") + (set ? "true" : "false"));
        a.mode = onPage ? kSettingsMode : shownMode;
        return a;
    }
    if (r[0] == kGroupLanguage) {
        a.known = true;
        return a;
    }
    if (r[0] == 0x34 && r[1] == 0x12) {  // the home page's language icon: the first-use setup
        a.known = true;
        a.mode = kLanguageMode;
        return a;
    }
    if (r[0] == kLanguageSetup && r.size() >= kLanguageSetupLength) {
        // The setup is done: its second-list value is the settings page's item 1 too; then home.
        a.known = true;
        {
            std::lock_guard<std::mutex> g(lock_);
            for (const Choice& c : kChoices)
                if (c.value == r[2]) choice_ = c.value;
        }
        plat::LogEvent("mcu-language", "\"code\":" + std::to_string(r[1]) + ",\"choice\":" + std::to_string(r[2]));
        a.mode = kHomeMode;
        return a;
    }
    if (r[0] == 0x08 && r[1] == 0xFF) {
        // The pages with a list answer their notices with a new record, as they read.
        if (onPage || shownMode == kExeListMode || shownMode == kLanguageMode) {
            a.known = true;
            a.mode = shownMode;
        }
        return a;
    }
    if (r[0] != kGroupSetting) return a;
    std::lock_guard<std::mutex> g(lock_);
    a.known = true;
    a.mode = onPage ? kSettingsMode : 0;
    switch (r[1]) {
        case 0x12: switches_ ^= 0x01; break;
        case 0x24:
        case 0x26: switches_ ^= 0x02; break;
        case 0x15: hour24_ = !hour24_.load(); break;
        case 0x19:
            // The unit's factory reset: the model's own settings go back too, then home.
            choice_ = 1;
            switches_ = 0;
            counter_ = 3;
            offset_ = 0;
            hour24_ = true;
            a.mode = kHomeMode;
            break;
        default:
            for (const Choice& c : kChoices)
                if (c.code == r[1]) choice_ = c.value;
            break;
    }
    return a;
}

void McuSettings::Reset() {
    std::lock_guard<std::mutex> g(lock_);
    choice_ = 1;
    switches_ = 0;
    counter_ = 3;
    offset_ = 0;
    hour24_ = true;
}

void McuSettings::Fill(StatusFields& f) const {
    f.clock = Now();
    f.hour24 = hour24_.load();
    if (f.mode == kLanguageMode) {
        std::lock_guard<std::mutex> g(lock_);
        f.common.push_back({0x15, choice_});
        f.common.push_back({0x27, localLanguage_});
        return;
    }
    if (f.mode != kSettingsMode) return;
    std::lock_guard<std::mutex> g(lock_);
    f.common.push_back({0x15, choice_});
    f.common.push_back({0x27, localLanguage_});
    f.payload.assign(kSettingsPayload, 0);
    f.payload[0x00] = switches_;
    f.payload[0x03] = counter_;
    std::memcpy(f.payload.data() + (0x86 - 0x40), kMcuVersion, sizeof(kMcuVersion) - 1);
    std::memcpy(f.payload.data() + (0x9A - 0x40), kDvdVersion, sizeof(kDvdVersion) - 1);
}

}  // namespace board
