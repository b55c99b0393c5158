// The receive ring between the port reads and the line framer, and the framer itself.
#include <cstring>

#include "bt_link.h"
#include "framework/app_frame.h"

RxRingRec* RxRing = nullptr;
BYTE ModuleLine[MODULE_LINE_MAX];
int ModuleLineCount = 0;
BYTE LastLineByte = 0;

namespace {

int NextSlot(int index) { return static_cast<int>((static_cast<DWORD>(index) + 1) % RX_RING_SLOTS); }

// A line longer than the buffer keeps its first bytes and its CR LF, which the framer puts back at
// the end, so a handler still finds its fields and its end.
constexpr int LINE_KEEP = static_cast<int>(MODULE_LINE_MAX) - 2;

void EndLine() {
    if (ModuleLineCount > LINE_KEEP) {
        ModuleLine[LINE_KEEP] = '\r';
        ModuleLine[LINE_KEEP + 1] = '\n';
        ModuleLineCount = static_cast<int>(MODULE_LINE_MAX);
    }
    DispatchModuleLine(ModuleLine, static_cast<DWORD>(ModuleLineCount));
    // What the line changed shows at once, not only at the MCU's next record.
    RedrawRequest = 1;
    WakeFrameLoop();
    ModuleLineCount = 0;
    std::memset(ModuleLine, 0, sizeof(ModuleLine));
}

void TakeByte(BYTE b) {
    // Past the kept part the count still grows (so the line is known to be cut) but nothing is stored.
    if (ModuleLineCount < LINE_KEEP) ModuleLine[ModuleLineCount] = b;
    if (ModuleLineCount <= LINE_KEEP) ++ModuleLineCount;
    if (b == 0x0A && LastLineByte == 0x0D) EndLine();
    LastLineByte = b;
}

void DrainRing() {
    while (!RxRingIsEmpty(RxRing)) TakeByte(RxRingGet(RxRing));
}

}  // namespace

void RxRingReset(RxRingRec* ring) {
    ring->ReadIndex = 0;
    ring->WriteIndex = 0;
}

bool RxRingIsEmpty(const RxRingRec* ring) { return ring->ReadIndex == ring->WriteIndex; }

bool RxRingIsFull(const RxRingRec* ring) { return NextSlot(ring->WriteIndex) == ring->ReadIndex; }

void RxRingPut(RxRingRec* ring, BYTE b) {
    ring->WriteIndex = NextSlot(ring->WriteIndex);
    ring->Slots[ring->WriteIndex] = b;
}

BYTE RxRingGet(RxRingRec* ring) {
    ring->ReadIndex = NextSlot(ring->ReadIndex);
    return ring->Slots[ring->ReadIndex];
}

void AllocRxRing() {
    if (RxRing == nullptr) RxRing = new RxRingRec{};
    RxRingReset(RxRing);
}

void ParseModuleData(const BYTE* bytes, DWORD count) {
    if (RxRing == nullptr || bytes == nullptr) return;
    // A read may hold more than the ring: the framer empties it whenever it fills.
    for (DWORD i = 0; i < count; ++i) {
        if (RxRingIsFull(RxRing)) DrainRing();
        RxRingPut(RxRing, bytes[i]);
    }
    DrainRing();
}
