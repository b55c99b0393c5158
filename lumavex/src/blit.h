// Pixel operations on 800 x 480 RGB565 buffers. Every one clips to the buffer.
#pragma once

#include <cstdint>

#include "pack.h"

namespace lvx {

constexpr int kWidth = 800;
constexpr int kHeight = 480;
constexpr int kPixels = kWidth * kHeight;
constexpr std::uint16_t kKeyColour = 0xF81F;
// Draw mode that honours both the key colour and the alpha of an image.
constexpr int kDrawHonourAll = 513;

// A rectangle already clipped: [x0, x1) x [y0, y1).
struct Span2D {
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};
// Clips x, y, width, height (any values, even overflowing ones) to the buffer.
Span2D ClipToScreen(long long x, long long y, long long w, long long h);

void DrawImage(std::uint16_t* dst, const ImageView& img, int x, int y, int mode);
void DrawRotated(std::uint16_t* dst, const ImageView& img, int cx, int cy, int degrees);
void FillRect(std::uint16_t* dst, const Span2D& r, std::uint16_t colour);
// dst = dst * (32 - level) / 32 + src * level / 32 over the first w x h pixels of the buffers
// (rows of kWidth); a null src blends with black.
void AlphaBlend(std::uint16_t* dst, const std::uint16_t* src, int w, int h, int level);
// One pixel of colour c over d with coverage a (0..255).
std::uint16_t Blend565(std::uint16_t d, std::uint16_t c, unsigned a);

constexpr std::uint16_t Rgb565FromWord(std::uint32_t rgb) {  // R | G << 8 | B << 16
    const unsigned r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

}  // namespace lvx
