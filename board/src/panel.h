// The board's panel: owns the "<unit>-panel" segment that display clients write into, keeps the
// 60 Hz clock the clients pace their shows on, composes its three planes into one RGB565 frame at a
// tick after one of them changed, and keeps the latest frame for the presenter, the pixel probes
// and screenshots. While a touch calibration runs, the calibration screen replaces the
// composed picture.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board/panel_shm.h"
#include "platform/shm.h"

namespace board {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

constexpr Rgb Rgb565ToRgb(std::uint16_t p) {
    // Bit replication, so that full-scale 565 values map to 255.
    const unsigned r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
    return {static_cast<std::uint8_t>((r << 3) | (r >> 2)), static_cast<std::uint8_t>((g << 2) | (g >> 4)),
            static_cast<std::uint8_t>((b << 3) | (b >> 2))};
}
constexpr std::uint16_t RgbToRgb565(std::uint32_t rgb) {
    return static_cast<std::uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}

// Pure composition of one frame, kept apart from the segment so that it can be tested on its own.
// `calibrationTarget` >= 0 draws the calibration screen with that target instead.
void ComposeFrame(const PanelShared& src, std::uint16_t* frame, int calibrationTarget);

// The five calibration targets, in the order they are shown.
constexpr int kCalibrationPoints = 5;
struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};
const std::array<Point, kCalibrationPoints>& CalibrationTargets();

class Panel {
public:
    Panel() = default;
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;
    ~Panel();

    // Creates the unit's panel segment (removing a stale one of the same name first).
    bool Create(const std::string& unitName);
    // Starts and stops the 60 Hz ticker.
    void Start();
    void Stop();
    // Unlinks the segment (at unit teardown).
    void Destroy();

    PanelShared* shared() const { return shared_; }

    // Composes once at once (the ticker does this every frame; tests and screenshots may ask).
    void ComposeNow();
    // True when the frame composed last holds the primary surface's latest show.
    bool LatestShowComposed();
    // Number of the latest composed frame; WaitFrameAfter blocks until a newer one (or time-out).
    std::uint64_t FrameNumber() const { return frameNumber_.load(); }
    bool WaitFrameAfter(std::uint64_t number, int timeoutMs);
    // A copy of the latest composed frame.
    std::vector<std::uint16_t> Frame() const;
    Rgb PixelRGB(int x, int y) const;
    bool SavePng(const std::string& path, std::string* error) const;

    // Called with the planes after every composition, under the primary surface's lock. Set before
    // Start.
    void SetComposeHook(std::function<void(const PanelShared&)> hook) { composeHook_ = std::move(hook); }
    // Called after each new frame, on the thread that composed it, so a presenter can sleep until
    // there is something to show. May be set while the ticker runs; an empty function removes it.
    void SetFrameListener(std::function<void()> listener);

    // The calibration screen: target index shown, or -1 when none.
    void SetCalibrationTarget(int index) { calibrationTarget_.store(index); }
    int CalibrationTarget() const { return calibrationTarget_.load(); }

private:
    // What a composed frame is made of: a change of any of these asks for a new composition.
    struct Planes {
        std::uint32_t primarySeq = 0, osdEnabled = 0, videoEnabled = 0, osdKeyIndex = 0, primaryKey = 0;
        int calibrationTarget = -1;
        std::uint32_t videoSeq = 0;  // the camera's pictures
        bool operator==(const Planes&) const = default;
    };
    Planes CurrentPlanes() const;
    void Tick();
    void Run();

    plat::SharedSegment segment_;
    std::string segmentName_;
    PanelShared* shared_ = nullptr;

    std::mutex composeMutex_;  // guards work_
    mutable std::mutex frameMutex_;
    std::condition_variable frameCv_;
    std::vector<std::uint16_t> frame_ = std::vector<std::uint16_t>(kPanelPixels);
    std::vector<std::uint16_t> work_ = std::vector<std::uint16_t>(kPanelPixels);
    std::atomic<std::uint64_t> frameNumber_{0};
    std::uint32_t lastPrimarySeq_ = 0;
    std::string lastLoggedClient_;  // the client of the last frame event
    // The show count and client of the planes the latest composition read, taken under the primary
    // surface's lock with them, so a frame event names the picture that frame holds (guarded by
    // composeMutex_).
    std::uint32_t composedSeq_ = 0;
    char composedClient_[sizeof PanelShared::lastClient] = {};
    Planes composed_;                        // ticker thread only
    std::atomic<bool> composedOnce_{false};  // written by the ticker, read by the script too

    std::function<void(const PanelShared&)> composeHook_;
    std::mutex listenerMutex_;  // guards frameListener_
    std::function<void()> frameListener_;
    std::atomic<int> calibrationTarget_{-1};
    std::atomic<bool> running_{false};
    std::thread ticker_;
};

// Writes an 8-bit RGB PNG of an RGB565 picture.
bool WritePng(const std::string& path, const std::uint16_t* pixels, int width, int height, std::string* error);

}  // namespace board
