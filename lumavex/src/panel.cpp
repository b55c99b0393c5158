// The board's panel: the primary surface the show calls fill, the frame tick that paces them, and
// the layer and power switches.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "internal.h"
#include "platform/shm.h"
#include "platform/unit.h"

namespace lvx {
namespace {

constexpr long kFrameWaitMs = 50;
constexpr auto kNoPanelPace = std::chrono::milliseconds(16);
constexpr std::uint64_t kLookAgainMs = 500;  // how often a missing panel is looked for again

struct PanelLink {
    std::mutex lock;
    plat::SharedSegment segment;
    board::PanelShared* shared = nullptr;
    std::uint64_t lastLook = 0;
    bool looked = false;
};

PanelLink& Link() { return Lasting<PanelLink>(); }

board::PanelShared* OpenPanel(PanelLink& l) {
    const std::string name = plat::UnitName() + board::kPanelSegmentSuffix;
    // Opening a segment creates it when it is missing: only the board may create the panel.
    if (access(("/dev/shm/" + name).c_str(), F_OK) != 0) return nullptr;
    if (!l.segment.Open(name, sizeof(board::PanelShared), nullptr)) return nullptr;
    auto* p = static_cast<board::PanelShared*>(l.segment.data());
    if (l.segment.dataSize() < sizeof(board::PanelShared) || p->magic != board::kPanelMagic ||
        p->width != board::kPanelWidth || p->height != board::kPanelHeight) {
        l.segment.Close();
        return nullptr;
    }
    return p;
}

}  // namespace

board::PanelShared* Panel() {
    PanelLink& l = Link();
    std::lock_guard<std::mutex> g(l.lock);
    if (l.shared) return l.shared;
    const std::uint64_t now = plat::MonotonicMs();
    if (l.looked && now - l.lastLook < kLookAgainMs) return nullptr;
    l.looked = true;
    l.lastLook = now;
    l.shared = OpenPanel(l);
    return l.shared;
}

void WaitFrame() {
    board::PanelShared* p = Panel();
    if (!p) {
        std::this_thread::sleep_for(kNoPanelPace);
        return;
    }
    const std::uint32_t seq = p->frameSeq.load(std::memory_order_acquire);
    plat::FutexWait(&p->frameSeq, seq, kFrameWaitMs);
}

void Present(const std::uint16_t* picture) {
    board::PanelShared* p = Panel();
    if (p && picture) {
        static const std::string tag = plat::ProcessTag();
        char name[sizeof p->lastClient] = {};
        std::memcpy(name, tag.data(), std::min(tag.size(), sizeof name - 1));
        std::lock_guard g(p->primaryLock);
        std::memcpy(p->primary, picture, sizeof p->primary);
        std::memcpy(p->lastClient, name, sizeof name);
        p->primarySeq.fetch_add(1, std::memory_order_release);
    }
    WaitFrame();
}

}  // namespace lvx

void LcdVidOnOff(int on) {
    // Every call is logged: the panel keeps only the last state, and callers are judged by calls.
    plat::LogEvent("lcd-video", on ? "\"on\":1" : "\"on\":0");
    if (board::PanelShared* p = lvx::Panel()) p->lcdOn.store(on ? 1u : 0u);
}

void SetShowHardwareWin(int layer, int on) {
    if (layer != 0 && layer != 1) return;
    board::PanelShared* p = lvx::Panel();
    if (!p) return;
    const std::uint32_t bit = 1u << layer;
    if (on)
        p->hardwareWin.fetch_or(bit);
    else
        p->hardwareWin.fetch_and(~bit);
    if (layer == 1) {
        p->osdEnabled.store(on ? 1u : 0u);
        return;
    }
    // The video plane is full-screen: showing it keys the whole primary surface through.
    if (on) {
        std::lock_guard g(p->primaryLock);
        std::uint16_t* s = p->primary;
        std::fill(s, s + board::kPanelPixels, lvx::kKeyColour);
        p->primaryKey.store(lvx::kKeyColour);
        p->primarySeq.fetch_add(1, std::memory_order_release);
    }
    p->videoEnabled.store(on ? 1u : 0u);
}
