// The panel segment's life and the 60 Hz ticker that presents a frame, as a real panel's refresh
// does: display clients wait on frameSeq to pace their show calls.
#include <chrono>
#include <cstring>

#include "panel.h"
#include "platform/unit.h"

namespace board {
namespace {

constexpr auto kFramePeriod = std::chrono::microseconds(16667);

void InitPanel(void* base, std::size_t) {
    auto* p = static_cast<PanelShared*>(base);
    p->primaryLock.Init();
    p->magic = kPanelMagic;
    p->width = kPanelWidth;
    p->height = kPanelHeight;
    p->lcdOn.store(1);
    p->primaryKey.store(0xFFFFFFFF);  // no video key until a client sets one
}

}  // namespace

Panel::~Panel() { Stop(); }

bool Panel::Create(const std::string& unitName) {
    segmentName_ = unitName + kPanelSegmentSuffix;
    plat::SharedSegment::Unlink(segmentName_);  // a stale panel of a crashed run with this name
    bool created = false;
    if (!segment_.Open(segmentName_, sizeof(PanelShared), &InitPanel, nullptr, &created) || !created) {
        segment_.Close();
        return false;
    }
    shared_ = static_cast<PanelShared*>(segment_.data());
    return true;
}

void Panel::Destroy() {
    Stop();
    shared_ = nullptr;
    segment_.Close();
    if (!segmentName_.empty()) plat::SharedSegment::Unlink(segmentName_);
}

void Panel::Start() {
    if (!shared_ || running_.exchange(true)) return;
    ticker_ = std::thread([this] { Run(); });
}

void Panel::Stop() {
    if (!running_.exchange(false)) return;
    if (ticker_.joinable()) ticker_.join();
}

void Panel::Run() {
    auto next = std::chrono::steady_clock::now();
    while (running_.load()) {
        Tick();
        next += kFramePeriod;
        const auto now = std::chrono::steady_clock::now();
        if (next < now) next = now;  // fell behind (a loaded machine): do not burst to catch up
        std::this_thread::sleep_until(next);
    }
}

void Panel::ComposeNow() {
    if (!shared_) return;
    std::lock_guard compose(composeMutex_);
    {
        std::lock_guard primary(shared_->primaryLock);
        composedSeq_ = shared_->primarySeq.load(std::memory_order_acquire);
        std::memcpy(composedClient_, shared_->lastClient, sizeof composedClient_);
        ComposeFrame(*shared_, work_.data(), calibrationTarget_.load());
        if (composeHook_) composeHook_(*shared_);
    }
    {
        std::lock_guard lock(frameMutex_);
        frame_.swap(work_);
        frameNumber_.fetch_add(1);
    }
    frameCv_.notify_all();
    std::lock_guard lock(listenerMutex_);
    if (frameListener_) frameListener_();
}

void Panel::SetFrameListener(std::function<void()> listener) {
    std::lock_guard lock(listenerMutex_);
    frameListener_ = std::move(listener);
}

Panel::Planes Panel::CurrentPlanes() const {
    const PanelShared& p = *shared_;
    return {p.primarySeq.load(std::memory_order_acquire),
            p.osdEnabled.load(),
            p.videoEnabled.load(),
            p.osdKeyIndex.load(),
            p.primaryKey.load(),
            calibrationTarget_.load(),
            p.videoSeq.load(std::memory_order_acquire)};
}

void Panel::Tick() {
    // The clock goes on for the clients that pace their shows on it; composing is only worth it
    // when something the frame is made of changed.
    const Planes planes = CurrentPlanes();
    if (!composedOnce_ || planes != composed_) {
        ComposeNow();
        composed_ = planes;
        composedOnce_ = true;
    }
    shared_->frameSeq.fetch_add(1, std::memory_order_release);
    plat::FutexWake(&shared_->frameSeq);

    // Read with the planes the frame was composed from: a client that shows while the ticker
    // composes would otherwise lend its name to the show before it (and the frame event of its own
    // picture would carry the earlier one's count).
    std::uint32_t seq = 0;
    char client[sizeof shared_->lastClient + 1] = {};
    {
        std::lock_guard compose(composeMutex_);
        seq = composedSeq_;
        std::memcpy(client, composedClient_, sizeof composedClient_);  // may lack its terminator
    }
    if (seq == lastPrimarySeq_) return;
    lastPrimarySeq_ = seq;
    // Unless every line is asked for, only the first frame of each client: a clock's repaint each
    // second would otherwise be a line each second all day.
    if (!plat::LogEveryLine() && lastLoggedClient_ == client) return;
    lastLoggedClient_ = client;
    plat::LogEvent("frame", "\"client\":" + plat::JsonString(client) + ",\"seq\":" + std::to_string(seq) +
                                ",\"frame\":" + std::to_string(shared_->frameSeq.load()));
}

bool Panel::LatestShowComposed() {
    if (!shared_) return false;
    const std::uint32_t latest = shared_->primarySeq.load(std::memory_order_acquire);
    std::lock_guard compose(composeMutex_);
    return composedOnce_ && composedSeq_ == latest;
}

bool Panel::WaitFrameAfter(std::uint64_t number, int timeoutMs) {
    std::unique_lock lock(frameMutex_);
    return frameCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return frameNumber_.load() > number; });
}

std::vector<std::uint16_t> Panel::Frame() const {
    std::lock_guard lock(frameMutex_);
    return frame_;
}

Rgb Panel::PixelRGB(int x, int y) const {
    if (x < 0 || y < 0 || x >= kPanelWidth || y >= kPanelHeight) return {};
    std::lock_guard lock(frameMutex_);
    return Rgb565ToRgb(frame_[static_cast<std::size_t>(y * kPanelWidth + x)]);
}

bool Panel::SavePng(const std::string& path, std::string* error) const {
    const std::vector<std::uint16_t> frame = Frame();
    return WritePng(path, frame.data(), kPanelWidth, kPanelHeight, error);
}

}  // namespace board
