/*
 * Copies, blends, fills and turns RGB565 pictures in a caller's 800 x 480 buffer, writing straight
 * through the pointer and keeping no state between calls. DrawImage and DrawRotated first cut
 * their target area down with ClipToScreen, after which their loops index the destination with no
 * further check; FillRect instead relies on a rectangle its caller has clipped. Partly covered
 * pixels go through Blend565, which turns a 0..255 coverage into one of 33 levels for Mix32, while
 * AlphaBlend takes such a level directly.
 */
#include "blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lvx {
namespace {

// RGB565 spread over 32 bits with gaps between the channels, so one multiply blends all three.
inline std::uint32_t Spread(std::uint16_t p) { return (p | (std::uint32_t{p} << 16)) & 0x07E0F81Fu; }
// The mask drops the fraction bits that the shift in Mix32 leaves in the gaps; green then comes
// down from the upper half to bits 5..10, between blue and red.
inline std::uint16_t Fold(std::uint32_t v) {
    v &= 0x07E0F81Fu;
    return static_cast<std::uint16_t>(v | (v >> 16));
}

// The two weights add up to 32, so a channel grows by five bits at most and stays inside its gap:
// green reaches 63 * 32 = 2016, below 2048. Red 31 mixed with red 0 at level 8 gives 31 * 24 / 32,
// cut to 23.
inline std::uint16_t Mix32(std::uint16_t d, std::uint16_t s, unsigned level) {  // level 0..32
    return Fold((Spread(d) * (32 - level) + Spread(s) * level) >> 5);
}

}  // namespace

Span2D ClipToScreen(long long x, long long y, long long w, long long h) {
    if (w <= 0 || h <= 0) return {0, 0, 0, 0};
    const long long x0 = std::max(x, 0LL), y0 = std::max(y, 0LL);
    // The sums are 64-bit, so int arguments cannot overflow here: x = -10 with w = 50 becomes [0,
    // 40).
    const long long x1 = std::min(x + w, static_cast<long long>(kWidth));
    const long long y1 = std::min(y + h, static_cast<long long>(kHeight));
    if (x0 >= x1 || y0 >= y1) return {0, 0, 0, 0};
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
}

// Coverage is rounded to 32nds: 128 gives (4096 + 127) / 255 = 16, an even mix. Values 1 to 3
// round to level 0 and leave d unchanged; 252 and above give c in full.
std::uint16_t Blend565(std::uint16_t d, std::uint16_t c, unsigned a) {
    if (a >= 255) return c;
    if (a == 0) return d;
    return Mix32(d, c, (a * 32 + 127) / 255);
}

void DrawImage(std::uint16_t* dst, const ImageView& img, int x, int y, int mode) {
    if (!dst || !img.rgb) return;
    const Span2D r = ClipToScreen(x, y, img.width, img.height);
    if (r.empty()) return;
    const int n = r.x1 - r.x0;
    const bool useAlpha = (mode & 512) && img.alpha;
    const bool useKey = (mode & 1) && (img.flags & kFlagHasKeyColour);
    for (int row = r.y0; row < r.y1; ++row) {
        // Skips the source pixels that were clipped away: at x = -10 the span starts at 0, so each
        // row is read from its eleventh pixel.
        const std::size_t srcOff = static_cast<std::size_t>(row - y) * img.width + (r.x0 - x);
        const std::uint16_t* s = img.rgb + srcOff;
        std::uint16_t* d = dst + static_cast<std::size_t>(row) * kWidth + r.x0;
        if (useAlpha) {
            const std::uint8_t* a = img.alpha + srcOff;
            for (int i = 0; i < n; ++i) {
                // The key colour wins over alpha: such a pixel is skipped even where its alpha is
                // 255.
                if (useKey && s[i] == kKeyColour) continue;
                if (a[i] == 255)
                    d[i] = s[i];
                else if (a[i] != 0)
                    d[i] = Blend565(d[i], s[i], a[i]);
            }
        } else if (useKey) {
            for (int i = 0; i < n; ++i)
                if (s[i] != kKeyColour) d[i] = s[i];
        } else {
            std::memcpy(d, s, static_cast<std::size_t>(n) * 2);
        }
    }
}

void DrawRotated(std::uint16_t* dst, const ImageView& img, int cx, int cy, int degrees) {
    if (!dst || !img.rgb) return;
    const double rad = (degrees % 360) * (M_PI / 180.0);
    const double c = std::cos(rad), s = std::sin(rad);
    const double hw = img.width / 2.0, hh = img.height / 2.0;
    // The turned image lies within the circle through its corners.
    const int reach = static_cast<int>(std::ceil(std::sqrt(hw * hw + hh * hh))) + 1;
    const Span2D r =
        ClipToScreen(static_cast<long long>(cx) - reach, static_cast<long long>(cy) - reach, 2LL * reach, 2LL * reach);
    if (r.empty()) return;
    // Fixed point 16.16: stepping along a row adds (cos, -sin) in source space.
    constexpr double kOne = 65536.0;
    const long long dux = std::llround(c * kOne), dvx = std::llround(-s * kOne);
    // Each row starts from exact doubles, so the rounding of the fixed-point steps adds up over
    // one row only, at most 800 * 0.5 / 65536 of a pixel. The added 0.5 samples at pixel centres.
    for (int py = r.y0; py < r.y1; ++py) {
        const double ry = py + 0.5 - cy;
        const double rx0 = r.x0 + 0.5 - cx;
        // Inverse of a clockwise turn (screen y points down): source = R(-angle) * (p - centre).
        long long u = std::llround((c * rx0 + s * ry + hw) * kOne);
        long long v = std::llround((-s * rx0 + c * ry + hh) * kOne);
        std::uint16_t* d = dst + static_cast<std::size_t>(py) * kWidth;
        for (int px = r.x0; px < r.x1; ++px, u += dux, v += dvx) {
            // Tested before the shift, while the sign still shows that the point lies left of or
            // above the image.
            if (u < 0 || v < 0) continue;
            const long long sx = u >> 16, sy = v >> 16;
            if (sx >= img.width || sy >= img.height) continue;
            const std::size_t i = static_cast<std::size_t>(sy) * img.width + static_cast<std::size_t>(sx);
            const std::uint16_t p = img.rgb[i];
            // An image with alpha is drawn by its alpha alone; the key colour is left out only
            // when there is none, whatever the mode flags of the image say.
            if (img.alpha)
                d[px] = Blend565(d[px], p, img.alpha[i]);
            else if (p != kKeyColour)
                d[px] = p;
        }
    }
}

void FillRect(std::uint16_t* dst, const Span2D& r, std::uint16_t colour) {
    if (!dst || r.empty()) return;
    for (int row = r.y0; row < r.y1; ++row) {
        std::uint16_t* d = dst + static_cast<std::size_t>(row) * kWidth;
        std::fill(d + r.x0, d + r.x1, colour);
    }
}

void AlphaBlend(std::uint16_t* dst, const std::uint16_t* src, int w, int h, int level) {
    if (!dst) return;
    w = std::clamp(w, 0, kWidth);
    h = std::clamp(h, 0, kHeight);
    const unsigned l = static_cast<unsigned>(std::clamp(level, 0, 32));
    if (l == 0) return;
    for (int row = 0; row < h; ++row) {
        std::uint16_t* d = dst + static_cast<std::size_t>(row) * kWidth;
        if (!src) {
            for (int i = 0; i < w; ++i) d[i] = Fold((Spread(d[i]) * (32 - l)) >> 5);
            continue;
        }
        const std::uint16_t* s = src + static_cast<std::size_t>(row) * kWidth;
        if (l == 32) {
            std::memcpy(d, s, static_cast<std::size_t>(w) * 2);
            continue;
        }
        for (int i = 0; i < w; ++i) d[i] = Mix32(d[i], s[i], l);
    }
}

}  // namespace lvx
