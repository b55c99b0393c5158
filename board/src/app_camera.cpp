// The board's camera: the status word and preview of "CIS1:", and the moving picture.
#include "app_camera.h"

#include <png.h>

#include <algorithm>
#include <ctime>
#include <cstring>
#include <filesystem>

#include "panel.h"
#include "platform/unit.h"

namespace board {
namespace {

constexpr std::uint32_t kPreviewOn = 0x502;
constexpr std::uint32_t kStop = 0x50A;
constexpr std::uint32_t kStopVideo = 0x230017;
constexpr std::uint32_t kGetAsic = 0x513;
constexpr std::uint32_t kSetColKey = 0x23001F;
constexpr std::uint32_t kSelectCamera = 0x520;
constexpr std::uint32_t kSetWbCoord = 0x230035;
constexpr std::uint32_t kPreviewStop = 0x524;

constexpr std::uint16_t kNoVideo = 0x0080;
constexpr std::uint16_t kConfirmed = 0x0040;
constexpr std::uint8_t kAvInputMode = 0xE3;
constexpr auto kFramePeriod = std::chrono::milliseconds(33);  // the capture's 30 pictures a second

// Colour bars of the pattern, left to right.
constexpr std::uint32_t kBars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xC000C0, 0xFF0000, 0x0000FF, 0x101010};
constexpr int kBarsHeight = 360;

// Digits 0-9 and ':' '.' of a 5 x 7 font, one row per byte (bit 4 leftmost).
constexpr std::uint8_t kGlyphs[12][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C},
};

// Clips to the panel, so a rectangle may lie partly or wholly outside it.
void Fill(std::uint16_t* frame, int x0, int y0, int w, int h, std::uint16_t c) {
    for (int y = std::max(0, y0); y < std::min(kPanelHeight, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(kPanelWidth, x0 + w); ++x) frame[y * kPanelWidth + x] = c;
}

// A character without a glyph draws nothing but still takes its cell of 6 * scale pixels: five
// columns and one of space. At scale 6 a cell is 36 pixels wide.
void DrawText(std::uint16_t* frame, const std::string& text, int x, int y, int scale, std::uint16_t c) {
    for (char ch : text) {
        const int g = ch >= '0' && ch <= '9' ? ch - '0' : ch == ':' ? 10 : ch == '.' ? 11 : -1;
        if (g >= 0)
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (kGlyphs[g][row] & (0x10 >> col)) Fill(frame, x + col * scale, y + row * scale, scale, scale, c);
        x += 6 * scale;
    }
}

// A PNG scaled to the panel (nearest pixel), or empty when it cannot be read.
std::vector<std::uint16_t> ReadPicture(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    // The upper limit bounds the buffer below at 8192 * 8192 * 3 bytes, about 201 MB; a zero side
    // would leave no pixel to sample.
    if (image.width == 0 || image.height == 0 || image.width > 8192 || image.height > 8192) {
        // A begun read holds libpng state that this early exit must free; png_image_finish_read
        // frees it by itself, also when it fails.
        png_image_free(&image);
        return {};
    }
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    std::vector<std::uint16_t> out(kPanelPixels);
    for (int y = 0; y < kPanelHeight; ++y) {
        // Rounds down, so sy stays below the image height. For an image twice as high as the
        // panel, panel row 10 takes image row 20.
        const std::size_t sy = static_cast<std::size_t>(y) * image.height / kPanelHeight;
        for (int x = 0; x < kPanelWidth; ++x) {
            const std::size_t sx = static_cast<std::size_t>(x) * image.width / kPanelWidth;
            const std::uint8_t* p = &rgb[(sy * image.width + sx) * 3];
            out[static_cast<std::size_t>(y) * kPanelWidth + x] =
                RgbToRgb565(static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
        }
    }
    return out;
}

}  // namespace

// The thread must be joined before the members it uses go away, and destroying a joinable
// std::thread would end the process.
Camera::~Camera() { Stop(); }

// Call it before Start: the frame thread reads pictures_ without a lock.
bool Camera::Open(const std::string& source, std::string* error) {
    pictures_.clear();
    if (source.empty()) return true;
    std::error_code ec;
    std::vector<std::string> files;
    if (std::filesystem::is_directory(source, ec)) {
        for (const auto& e : std::filesystem::directory_iterator(source, ec)) {
            std::string ext = e.path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
            if (e.is_regular_file() && ext == ".png") files.push_back(e.path().string());
        }
        // Directory order is unspecified, so sorting fixes the playing order. It compares text:
        // "10.png" comes before "2.png".
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(source);
    }
    // A file that cannot be read is left out; the call fails only when no picture remains.
    for (const std::string& f : files) {
        std::vector<std::uint16_t> p = ReadPicture(f);
        if (!p.empty()) pictures_.push_back(std::move(p));
    }
    if (pictures_.empty()) {
        *error = "no readable PNG picture for the camera in " + source;
        return false;
    }
    return true;
}

void Camera::Start(PanelShared* panel) {
    // A second Start while the thread exists does nothing. After Stop the thread is no longer
    // joinable, so it can be started again.
    if (thread_.joinable() || panel == nullptr) return;
    panel_ = panel;
    quit_ = false;
    thread_ = std::thread([this] { Run(); });
}

void Camera::Stop() {
    {
        // Set under the lock so that the frame thread cannot test quit_, miss the notification and
        // then go to sleep.
        std::lock_guard lock(runMutex_);
        quit_ = true;
    }
    runCv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

// The standard sits in bits 8 to 11, the signal state in the low byte. Standard 3 gives 0x0340
// when present, 0x0300 when unconfirmed and 0x0380 when absent.
std::uint16_t Camera::StatusWord() const {
    const std::uint16_t standard = static_cast<std::uint16_t>((standard_.load() & 0x0F) << 8);
    switch (signal_.load()) {
        case Signal::Absent: return standard | kNoVideo;
        case Signal::Unconfirmed: return standard;
        case Signal::Present: return standard | kConfirmed;
    }
    return standard | kNoVideo;
}

void Camera::SetSignal(bool present) {
    signal_.store(present ? Signal::Present : Signal::Absent);
    runCv_.notify_all();
}

void Camera::SetUnconfirmed() { signal_.store(Signal::Unconfirmed); }

void Camera::SetStandard(std::uint8_t standard) { standard_.store(standard & 0x0F); }

bool Camera::OnControl(std::uint32_t code, std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
    switch (code) {
        case kGetAsic: {
            const std::uint16_t w = StatusWord();
            // Low byte first: 0x0340 goes out as 0x40, 0x03.
            out = {static_cast<std::uint8_t>(w & 0xFF), static_cast<std::uint8_t>(w >> 8)};
            return true;
        }
        case kPreviewOn:
            // Only the change from off to on restarts the count; repeating the code during a
            // preview leaves it alone.
            if (!preview_.exchange(true)) framesShown_.store(0);
            runCv_.notify_all();
            return true;
        case kStop:
        case kStopVideo: StopPreview(); return true;
        case kPreviewStop:
        case kSetColKey:
        case kSetWbCoord:
            if (in.size() < 4) return false;  // the device's table refuses it
            if (code == kPreviewStop) StopPreview();
            return true;
        case kSelectCamera: return true;
        default: return false;
    }
}

// A stopped preview leaves the plane black before the call returns, as a capture stops at once.
void Camera::StopPreview() {
    // Read before preview_ is cleared, since Showing() is false afterwards. With nothing on show
    // there is no picture to wait for.
    const bool wasShowing = Showing();
    preview_.store(false);
    if (!wasShowing) return;
    std::unique_lock lock(runMutex_);
    runCv_.notify_all();
    // Run raises blanks_ under runMutex_, so a count taken while holding it cannot miss a later
    // pass. The wait releases the mutex for Run, and its 100 ms limit keeps the caller from
    // hanging.
    const std::uint64_t seen = blanks_.load();
    blankCv_.wait_for(lock, std::chrono::milliseconds(100),
                      [&] { return blanks_.load() != seen || quit_ || !thread_.joinable(); });
}

// An unconfirmed signal still shows a picture; only an absent one blanks the plane.
bool Camera::Showing() const { return preview_.load() && signal_.load() != Signal::Absent; }

// Holds runMutex_ while it decides and sleeps, and gives it up while it draws, so StopPreview and
// Stop need not wait for a frame to be drawn.
void Camera::Run() {
    std::vector<std::uint16_t> frame(kPanelPixels);
    bool blank = false;  // the plane holds a black picture already
    std::uint64_t index = 0;
    std::unique_lock lock(runMutex_);
    while (!quit_) {
        if (!Showing()) {
            if (!blank) {
                {
                    std::lock_guard g(panel_->primaryLock);
                    std::fill(panel_->video, panel_->video + kPanelPixels, 0);
                    panel_->videoSeq.fetch_add(1, std::memory_order_release);
                }
                blank = true;
            }
            // Counted even when the plane was black already, because StopPreview waits for the
            // number to change, not for a new black picture.
            blanks_.fetch_add(1);
            blankCv_.notify_all();
            runCv_.wait(lock, [&] { return quit_ || Showing(); });
            continue;
        }
        lock.unlock();
        const auto now = std::chrono::steady_clock::now();
        if (pictures_.empty()) {
            DrawPattern(frame.data(), static_cast<std::uint64_t>(
                                          std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count()));
        } else {
            // With three pictures the order is 0, 1, 2, 0. The index runs on across stopped
            // previews, so a new preview continues the sequence.
            const auto& p = pictures_[index++ % pictures_.size()];
            std::copy(p.begin(), p.end(), frame.begin());
        }
        {
            std::lock_guard g(panel_->primaryLock);
            std::memcpy(panel_->video, frame.data(), sizeof panel_->video);
            panel_->videoSeq.fetch_add(1, std::memory_order_release);
        }
        framesShown_.fetch_add(1);
        blank = false;
        lock.lock();
        // Timed from the start of the frame, so drawing counts towards the period: 5 ms of drawing
        // leaves 28 ms of waiting. A stop or a lost signal ends the wait early once notified.
        runCv_.wait_until(lock, now + kFramePeriod, [&] { return quit_ || !Showing(); });
    }
}

void Camera::DrawPattern(std::uint16_t* frame, std::uint64_t ms) {
    for (int i = 0; i < 8; ++i) Fill(frame, i * 100, 0, 100, kBarsHeight, RgbToRgb565(kBars[i]));
    Fill(frame, 0, kBarsHeight, kPanelWidth, kPanelHeight - kBarsHeight, RgbToRgb565(0x202020));
    // A block that crosses the strip every four seconds, so the picture moves even between seconds.
    const int x = static_cast<int>(ms % 4000 * (kPanelWidth - 40) / 4000);
    // At 2000 ms the block is halfway and at 4000 ms it is back at the left edge. Its 40 pixels
    // are taken off the range, so it never leaves the panel.
    Fill(frame, x, kBarsHeight + 8, 40, 16, RgbToRgb565(0xFFFFFF));
    // The wall clock with hundredths, so that two frames of one second still differ.
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // 987 ms past the second gives 98.
    const auto cs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d.%02d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(cs));
    DrawText(frame, clock, 200, kBarsHeight + 40, 6, RgbToRgb565(0xFFFFFF));
}

// Only the change into kAvInputMode takes the time; repeated records in that mode keep the first
// one. A record with another mode cancels a measurement that has not been logged.
void Camera::OnStatusRecord(std::span<const std::uint8_t> record) {
    if (record.size() < 2) return;
    std::lock_guard lock(measureMutex_);
    const std::uint8_t mode = record[1];
    if (mode == kAvInputMode && lastMode_ != kAvInputMode) {
        measuring_ = true;
        recordAt_ = std::chrono::steady_clock::now();
    }
    if (mode != kAvInputMode) measuring_ = false;
    lastMode_ = mode;
}

void Camera::OnComposed(const PanelShared& panel) {
    if (!Showing() || framesShown_.load() == 0) return;
    if (panel.videoEnabled.load(std::memory_order_relaxed) == 0) return;
    const std::uint32_t key = panel.primaryKey.load(std::memory_order_relaxed);
    // A pixel at the middle of the primary plane must hold the colour key, taken as the sign that
    // the video shows through there. A key above 0xFFFF can match no 16-bit pixel.
    if (key > 0xFFFF || panel.primary[kPanelPixels / 2 + kPanelWidth / 2] != key) return;
    std::lock_guard lock(measureMutex_);
    if (!measuring_) return;
    // Cleared before logging, so each measurement gives one event until the mode is entered again.
    measuring_ = false;
    // Microseconds divided by 1000.0 keep the fraction: 41300 is logged as 41.3.
    const auto ms =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - recordAt_).count() /
        1000.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", ms);
    plat::LogEvent("camera-shown", std::string("\"ms\":") + text);
}

}  // namespace board
