// The MCU's side of "CommMapFile": status records written at offset 0, then the status event set.
#include <atomic>
#include <cstring>
#include <mutex>

#include "devices.h"
#include "devserver_impl.h"
#include "platform/kernel_board.h"
#include "platform/unit.h"
#include "platform/win.h"

namespace board {

constexpr DWORD kCommMapSize = 4096;

struct McuLink::Impl {
    std::mutex lock;
    HANDLE event = nullptr;
    HANDLE mapping = nullptr;
    std::uint8_t* view = nullptr;
    std::vector<std::uint8_t> last;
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
    if (!s.mapping) s.mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kCommMapSize, u"CommMapFile");
    if (!s.mapping) return false;
    s.view = static_cast<std::uint8_t*>(MapViewOfFile(s.mapping, FILE_MAP_ALL_ACCESS, 0, 0, kCommMapSize));
    return s.view != nullptr;
}

bool McuLink::SendStatus(std::span<const std::uint8_t> record) {
    Impl& s = *impl_;
    std::unique_lock<std::mutex> g(s.lock);
    if (!s.view || record.empty()) return false;
    const std::size_t size = static_cast<std::size_t>(record[0]) + 1;  // at most 256: fits the block
    if (record.size() < size) {
        plat::LogEvent("status-rejected", "\"bytes\":\"" + HexBytes(record) + "\",\"why\":\"shorter than its Length\"");
        return false;
    }
    // Length last: a reader that copies Length+1 bytes meanwhile takes the old size.
    std::memcpy(s.view + 1, record.data() + 1, size - 1);
    std::atomic_thread_fence(std::memory_order_release);
    s.view[0] = record[0];
    s.last.assign(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
    HANDLE event = s.event;
    g.unlock();
    plat::LogEvent("status", "\"bytes\":\"" + HexBytes(record.first(size)) + "\"");
    return SetEvent(event) != FALSE;
}

std::vector<std::uint8_t> McuLink::LastStatus() const {
    std::lock_guard<std::mutex> g(impl_->lock);
    return impl_->last;
}

}  // namespace board
