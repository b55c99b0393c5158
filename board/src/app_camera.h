// The board's camera behind "CIS1:": the video input's status word (signal, confirmation, input
// standard), the preview that the player switches on and off, and the moving picture it puts into
// the panel's video plane while the preview is on and a signal is present: a test pattern with a
// running clock, the frames of a folder of PNG files in turn, or one still PNG.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "board/panel_shm.h"

namespace board {

class Camera {
public:
    Camera() = default;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;
    ~Camera();

    // `source`: empty for the test pattern, a folder of PNG files, or one PNG file. False with a
    // message when the source has no picture that can be read.
    bool Open(const std::string& source, std::string* error);
    // Starts the frame thread over the panel's video plane.
    void Start(PanelShared* panel);
    void Stop();

    // A control code of "CIS1:"; false for one the camera does not answer (the device's table then
    // refuses it).
    bool OnControl(std::uint32_t code, std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out);
    // Whether the device opens at all.
    bool Opens() const { return opens_.load(); }

    // Script controls.
    void SetSignal(bool present);
    void SetUnconfirmed();  // a signal whose confirming bit is not set yet
    void SetStandard(std::uint8_t standard);
    void SetOpens(bool opens) { opens_.store(opens); }

    std::uint16_t StatusWord() const;
    bool PreviewOn() const { return preview_.load(); }

    // Every status record the MCU sends: entering the AV input Mode starts a measurement.
    void OnStatusRecord(std::span<const std::uint8_t> record);
    // Every composed frame: the first one that shows the camera picture after the measurement
    // started is logged with the time since the record.
    void OnComposed(const PanelShared& panel);

    // The pattern's picture at a time (ms since the start of the run), for the tests.
    static void DrawPattern(std::uint16_t* frame, std::uint64_t ms);

private:
    enum class Signal { Absent, Unconfirmed, Present };
    void Run();
    bool Showing() const;
    void StopPreview();

    std::vector<std::vector<std::uint16_t>> pictures_;  // none: the test pattern
    std::atomic<Signal> signal_{Signal::Present};
    std::atomic<std::uint8_t> standard_{0};
    std::atomic<bool> preview_{false};
    std::atomic<bool> opens_{true};
    std::atomic<std::uint64_t> framesShown_{0};  // camera frames written since the preview started

    std::mutex measureMutex_;
    bool measuring_ = false;
    std::chrono::steady_clock::time_point recordAt_;
    std::uint8_t lastMode_ = 0;

    PanelShared* panel_ = nullptr;
    std::mutex runMutex_;
    std::condition_variable runCv_;
    std::condition_variable blankCv_;
    std::atomic<std::uint64_t> blanks_{0};  // passes of the frame thread that found nothing to show
    bool quit_ = false;
    std::thread thread_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace board
