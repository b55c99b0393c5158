// The MCU's side of "CommMapFile": status records written at offset 0, then the status event set.
#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>

#include "devices.h"
#include "devserver_impl.h"
#include "framework/unit_contract.h"
#include "mcu_record.h"
#include "platform/kernel_board.h"
#include "platform/unit.h"
#include "platform/win.h"

namespace board {

struct McuLink::Impl {
    std::mutex lock;
    HANDLE event = nullptr;
    HANDLE mapping = nullptr;
    std::uint8_t* view = nullptr;
    std::vector<std::uint8_t> last;
    std::function<void(std::span<const std::uint8_t>)> onSent;
    // The record last written into the event log, and how many were logged as changes since it
    // was written whole.
    std::vector<std::uint8_t> logged;
    int changesSinceWhole = 0;
    std::uint64_t logFile = 0;  // the file of the log the last record went into
    int clockTicksLeftOut = 0;  // records not logged since the last one that was
};

McuLink::McuLink() : impl_(std::make_unique<Impl>()) {}

McuLink::~McuLink() {
    Impl& s = *impl_;
    if (s.view) UnmapViewOfFile(s.view);
    if (s.mapping) CloseHandle(s.mapping);
    if (s.event) CloseHandle(s.event);
}

bool McuLink::Open() {
    Impl& s = *impl_;
    std::lock_guard<std::mutex> g(s.lock);
    if (s.view) return true;
    if (!s.event) s.event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!s.event) return false;
    if (!plat::CreateBspArea(WordFromHandle(s.event))) return false;
    if (!s.mapping)
        s.mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, COMM_MAP_SIZE, COMM_MAP_NAME);
    if (!s.mapping) return false;
    s.view = static_cast<std::uint8_t*>(MapViewOfFile(s.mapping, FILE_MAP_ALL_ACCESS, 0, 0, COMM_MAP_SIZE));
    return s.view != nullptr;
}

// `LanguageId`, the third word of the launcher's record.
constexpr std::size_t kRecordLanguageAt = 8;

std::uint32_t McuLink::LauncherLanguage() const {
    Impl& s = *impl_;
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.view) return 0;
    std::uint32_t language = 0;
    std::memcpy(&language, s.view + COMM_MESSAGE_SLOT + kRecordLanguageAt, sizeof language);
    return language;
}

namespace {

// A record is logged whole once a minute of the live clock, so a reader that starts in the middle
// of the log is never long without one.
constexpr int kChangesBetweenWholeRecords = 59;

// Logs a status record: whole ("bytes") when it is the first, its Length differs from the one
// before, it changed in many bytes, enough changes went by or it is the first in a file of the log;
// else only the bytes that changed since the one before ("changed": "OFFSET=VALUE ..." in hex,
// empty when the same record came again). A ticking clock costs a few bytes a second instead of
// the record.
// Unless every line is asked for, a record that changed only in its clock since the one logged
// before is left out, at most kClockTicksLeftOut times in a row: the live clock costs a line a
// minute instead of a line a second.
constexpr int kClockTicksLeftOut = 59;

bool OnlyTheClockChanged(const std::vector<std::uint8_t>& logged, std::span<const std::uint8_t> record) {
    if (logged.size() != record.size()) return false;
    bool changed = false;
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (record[i] == logged[i]) continue;
        const bool clock = i == offsetof(McuStatusRecord, YearHigh) || i == offsetof(McuStatusRecord, YearLow) ||
                           i == offsetof(McuStatusRecord, Month) || i == offsetof(McuStatusRecord, Day) ||
                           i == offsetof(McuStatusRecord, Hour) || i == offsetof(McuStatusRecord, Minute) ||
                           i == offsetof(McuStatusRecord, Second);
        if (!clock) return false;
        changed = true;
    }
    return changed;
}

void LogStatus(McuLink::Impl& s, std::span<const std::uint8_t> record) {
    if (s.clockTicksLeftOut < kClockTicksLeftOut && !plat::LogEveryLine() && OnlyTheClockChanged(s.logged, record)) {
        ++s.clockTicksLeftOut;
        return;
    }
    s.clockTicksLeftOut = 0;
    const std::string whole = "\"bytes\":\"" + HexBytes(record) + "\"";
    std::string changed;
    bool asWhole = s.logged.size() != record.size() || s.changesSinceWhole >= kChangesBetweenWholeRecords;
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; !asWhole && i < record.size(); ++i) {
        if (record[i] == s.logged[i]) continue;
        if (!changed.empty()) changed += ' ';
        changed += kHex[(i >> 4) & 0xF];
        changed += kHex[i & 0xF];
        changed += '=';
        changed += kHex[record[i] >> 4];
        changed += kHex[record[i] & 0xF];
        asWhole = changed.size() >= record.size() * 3;
    }
    s.logged.assign(record.begin(), record.end());
    const bool wroteChange =
        plat::LogEventSeries("status", asWhole ? whole : "\"changed\":\"" + changed + "\"", whole, &s.logFile);
    s.changesSinceWhole = wroteChange && !asWhole ? s.changesSinceWhole + 1 : 0;
}

// Writes a record and sets the event; `g` holds the link's lock and is given up before the event.
bool WriteRecord(McuLink::Impl& s, std::unique_lock<std::mutex>& g, std::span<const std::uint8_t> record) {
    const std::size_t size = static_cast<std::size_t>(record[0]) + 1;  // at most 256: fits the block
    // Length last: a reader that copies Length+1 bytes meanwhile takes the old size.
    std::memcpy(s.view + 1, record.data() + 1, size - 1);
    std::atomic_ref<std::uint8_t>(s.view[0]).store(record[0], std::memory_order_release);
    s.last.assign(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
    HANDLE event = s.event;
    // Logged under the lock: each change is read against the record logged before it.
    LogStatus(s, record.first(size));
    g.unlock();
    const bool set = SetEvent(event) != FALSE;
    if (s.onSent) s.onSent(record.first(size));
    return set;
}

}  // namespace

bool McuLink::SendStatus(std::span<const std::uint8_t> record) {
    Impl& s = *impl_;
    std::unique_lock<std::mutex> g(s.lock);
    if (!s.view || record.empty()) return false;
    const std::size_t size = static_cast<std::size_t>(record[0]) + 1;
    if (record.size() < size) {
        plat::LogEvent("status-rejected", "\"bytes\":\"" + HexBytes(record) + "\",\"why\":\"shorter than its Length\"");
        return false;
    }
    return WriteRecord(s, g, record);
}

bool McuLink::RefreshClock(std::uint8_t mode, const std::tm& now) {
    Impl& s = *impl_;
    std::unique_lock<std::mutex> g(s.lock);
    if (!s.view || s.last.size() <= offsetof(McuStatusRecord, Second) || s.last[1] != mode) return false;
    std::vector<std::uint8_t> r = s.last;
    const int year = now.tm_year + 1900;
    r[offsetof(McuStatusRecord, YearHigh)] = static_cast<std::uint8_t>((year >> 8) & 0xFF);
    r[offsetof(McuStatusRecord, YearLow)] = static_cast<std::uint8_t>(year & 0xFF);
    r[offsetof(McuStatusRecord, Month)] = static_cast<std::uint8_t>(now.tm_mon + 1);
    r[offsetof(McuStatusRecord, Day)] = static_cast<std::uint8_t>(now.tm_mday);
    // The record's display kind stays: bit 6 for 24-hour time, else 1..12 with bit 5 after noon.
    std::uint8_t& hour = r[offsetof(McuStatusRecord, Hour)];
    if (hour & 0x40) {
        hour = static_cast<std::uint8_t>((hour & 0xE0) | (now.tm_hour & 0x1F));
    } else {
        const int h12 = now.tm_hour % 12 == 0 ? 12 : now.tm_hour % 12;
        hour = static_cast<std::uint8_t>((hour & 0x80) | (now.tm_hour >= 12 ? 0x20 : 0) | h12);
    }
    r[offsetof(McuStatusRecord, Minute)] = static_cast<std::uint8_t>(now.tm_min);
    r[offsetof(McuStatusRecord, Second)] = static_cast<std::uint8_t>(now.tm_sec);
    if (r == s.last) return false;
    return WriteRecord(s, g, r);
}

void McuLink::SetOnStatusSent(std::function<void(std::span<const std::uint8_t>)> hook) {
    std::lock_guard<std::mutex> g(impl_->lock);
    impl_->onSent = std::move(hook);
}

std::vector<std::uint8_t> McuLink::LastStatus() const {
    std::lock_guard<std::mutex> g(impl_->lock);
    return impl_->last;
}

}  // namespace board
