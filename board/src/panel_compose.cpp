// Composition of the panel's planes into one frame, and the calibration screen.
#include <algorithm>
#include <cstring>

#include "panel.h"

namespace board {
namespace {

constexpr std::uint16_t kWhite = 0xFFFF;
constexpr std::uint16_t kBlack = 0x0000;
constexpr int kCrossArm = 20;  // half the length of a crosshair line

void Plot(std::uint16_t* frame, int x, int y, std::uint16_t c) {
    if (x < 0 || y < 0 || x >= kPanelWidth || y >= kPanelHeight) return;
    frame[y * kPanelWidth + x] = c;
}

void DrawCalibration(std::uint16_t* frame, int target) {
    std::fill(frame, frame + kPanelPixels, kBlack);
    const Point p = CalibrationTargets()[static_cast<std::size_t>(target)];
    for (int d = -kCrossArm; d <= kCrossArm; ++d) {
        for (int w = 0; w < 2; ++w) {  // lines two pixels wide, so they show at any scaling
            Plot(frame, p.x + d, p.y + w, kWhite);
            Plot(frame, p.x + w, p.y + d, kWhite);
        }
    }
    // A ring of the target's square, so the centre reads at a glance.
    const int r = kCrossArm / 2;
    for (int d = -r; d <= r; ++d) {
        Plot(frame, p.x + d, p.y - r, kWhite);
        Plot(frame, p.x + d, p.y + r, kWhite);
        Plot(frame, p.x - r, p.y + d, kWhite);
        Plot(frame, p.x + r, p.y + d, kWhite);
    }
}

}  // namespace

const std::array<Point, kCalibrationPoints>& CalibrationTargets() {
    // Corners inset by a tenth of the panel, then the centre.
    static const std::array<Point, kCalibrationPoints> targets = {{
        {kPanelWidth / 10, kPanelHeight / 10},
        {kPanelWidth - kPanelWidth / 10, kPanelHeight / 10},
        {kPanelWidth - kPanelWidth / 10, kPanelHeight - kPanelHeight / 10},
        {kPanelWidth / 10, kPanelHeight - kPanelHeight / 10},
        {kPanelWidth / 2, kPanelHeight / 2},
    }};
    return targets;
}

void ComposeFrame(const PanelShared& src, std::uint16_t* frame, int calibrationTarget) {
    if (calibrationTarget >= 0 && calibrationTarget < kCalibrationPoints) {
        DrawCalibration(frame, calibrationTarget);
        return;
    }
    const bool video = src.videoEnabled.load(std::memory_order_relaxed) != 0;
    const std::uint32_t key = src.primaryKey.load(std::memory_order_relaxed);
    const bool osd = src.osdEnabled.load(std::memory_order_relaxed) != 0;
    if (!(video && key <= 0xFFFF) && !osd) {
        std::memcpy(frame, src.primary, sizeof src.primary);
        return;
    }
    std::uint16_t palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = RgbToRgb565(src.osdPalette[i]);
    const std::uint32_t osdKey = src.osdKeyIndex.load(std::memory_order_relaxed);
    for (int i = 0; i < kPanelPixels; ++i) {
        std::uint16_t p = src.primary[i];
        if (video && p == key) p = src.video[i];
        if (osd && src.osd[i] != osdKey) p = palette[src.osd[i]];
        frame[i] = p;
    }
}

}  // namespace board
