// The library's only state: where the calling program sees the receive mapping.
#include "mirelo_view.h"

#include <atomic>

#include "receive/mirelo.h"

// A getter may run on any thread of the program while MireloInit runs on another; the size is
// published before the base, and both only change together on a second init, which maps the
// same 2 MB again.
static std::atomic<BYTE*> g_pReceiveHeader{nullptr};
static std::atomic<DWORD> g_dwViewSize{0};
static std::atomic<BYTE*> g_pIpodBlock{nullptr};

bool MireloAttachView(void* view, std::size_t size) {
    g_pReceiveHeader.store(nullptr, std::memory_order_release);
    g_pIpodBlock.store(nullptr, std::memory_order_release);
    g_dwViewSize.store(0, std::memory_order_release);
    if (view == nullptr || size < MIRELO_FIXED_BYTES || size > MIRELO_MAP_SIZE) return false;

    BYTE* base = static_cast<BYTE*>(view);
    reinterpret_cast<ReceiveHeader*>(base)->IpodOffset = MIRELO_IPOD_OFFSET;
    g_dwViewSize.store(static_cast<DWORD>(size), std::memory_order_release);
    g_pIpodBlock.store(base + MIRELO_IPOD_OFFSET, std::memory_order_release);
    g_pReceiveHeader.store(base, std::memory_order_release);
    return true;
}

MireloView MireloCurrentView() {
    MireloView v{g_pReceiveHeader.load(std::memory_order_acquire), 0};
    if (v.base) v.size = g_dwViewSize.load(std::memory_order_acquire);
    return v;
}

const BYTE* MireloAddress(DWORD address, DWORD bytes) {
    MireloView v = MireloCurrentView();
    if (!v) return nullptr;
    if (address > v.size || bytes > v.size - address) return nullptr;
    return v.base + address;
}
