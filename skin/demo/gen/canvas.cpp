/*
 * Draws shapes and text into a picture of 16-bit 565 pixels held in memory, and combines two such
 * pictures into a third. Shapes and glyphs are broken down into Rect calls, so Rect is the one
 * place that clips them to the picture. Colours keep separate channels until To565 packs them for
 * writing. Blend and Slide return a new canvas of the size of the first and read the second at the
 * same positions, so both must be equally large.
 */
#include "canvas.h"

#include <algorithm>

namespace demoskin {
namespace {

// 5 x 7 glyphs, one byte per row, bit 4 the leftmost column.
struct Glyph {
    char c;
    std::uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
};

// Returns null for a character without a glyph, such as a blank or a small letter; Text then
// leaves a gap.
const Glyph* Find(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

// Without this limit a value outside 0 to 255 would spill into the bits of the neighbouring
// channel in To565.
int Channel(int v) { return std::clamp(v, 0, 255); }

}  // namespace

// Drops the low bits of each channel: {255, 128, 0} gives 31, 32 and 0, packed as 0xFC00.
std::uint16_t To565(Rgb c) {
    return static_cast<std::uint16_t>(((Channel(c.r) >> 3) << 11) | ((Channel(c.g) >> 2) << 5) | (Channel(c.b) >> 3));
}

// Level 0 gives a and level = levels gives b exactly; levels must not be 0. The division cuts
// toward zero: from 0 to 255, level 1 of 4 gives 63.
Rgb Mix(Rgb a, Rgb b, int level, int levels) {
    auto m = [&](int x, int y) { return x + (y - x) * level / levels; };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), px_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

void Canvas::Fill(Rgb c) { std::fill(px_.begin(), px_.end(), To565(c)); }

void Canvas::Rect(int x, int y, int w, int h, Rgb c) {
    const int x0 = std::max(x, 0), x1 = std::min(x + w, width_);
    const int y0 = std::max(y, 0), y1 = std::min(y + h, height_);
    const std::uint16_t v = To565(c);
    // A rectangle wholly to the left, such as x = -10 and w = 5, has x1 = -5 and x0 = 0. Taking
    // the larger as the end makes the range empty instead of reversed.
    for (int row = y0; row < y1; ++row)
        std::fill(px_.begin() + row * width_ + x0, px_.begin() + row * width_ + std::max(x0, x1), v);
}

void Canvas::RoundRect(int x, int y, int w, int h, int radius, Rgb c) {
    radius = std::min({radius, w / 2, h / 2});
    for (int row = 0; row < h; ++row) {
        int inset = 0;
        // Rows counted away from the straight part, 0 for the corner row next to it and -1 for
        // rows of full width. The loop below then finds the smallest inset that lies within the
        // circle: radius 4 gives insets 2, 1, 1, 0 from the top.
        const int edge = row < radius ? radius - row - 1 : (row >= h - radius ? row - (h - radius) : -1);
        if (edge >= 0) {
            while (inset < radius && (radius - inset) * (radius - inset) + edge * edge > radius * radius) ++inset;
        }
        Rect(x + inset, y + row, w - 2 * inset, 1, c);
    }
}

// Each row reaches as far as the circle allows on both sides of the centre pixel, so the full
// width is 2 * radius + 1. Radius 2 gives rows of 1, 3, 5, 3 and 1 pixels.
void Canvas::Circle(int cx, int cy, int radius, Rgb c) {
    for (int dy = -radius; dy <= radius; ++dy) {
        int dx = 0;
        while ((dx + 1) * (dx + 1) + dy * dy <= radius * radius) ++dx;
        Rect(cx - dx, cy + dy, 2 * dx + 1, 1, c);
    }
}

void Canvas::Text(int x, int y, std::string_view text, int scale, Rgb c) {
    for (char ch : text) {
        if (const Glyph* g = Find(ch)) {
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g->rows[row] & (0x10 >> col)) Rect(x + col * scale, y + row * scale, scale, scale, c);
        }
        // Five columns and one blank column, also for a character that has no glyph.
        x += 6 * scale;
    }
}

int Canvas::TextWidth(std::string_view text, int scale) {
    // The blank column after the last character is not counted: two characters at scale 2 take 24
    // - 2 = 22 pixels.
    return text.empty() ? 0 : static_cast<int>(text.size()) * 6 * scale - scale;
}

void Canvas::TextCentred(int cx, int y, std::string_view text, int scale, Rgb c) {
    Text(cx - TextWidth(text, scale) / 2, y, text, scale, c);
}

Canvas Blend(const Canvas& from, const Canvas& to, int level, int levels) {
    Canvas out(from.width(), from.height());
    // The low bits stay zero, so packing an unmixed colour gives the same pixel back, and the
    // first and last levels reproduce from and to exactly.
    auto unpack = [](std::uint16_t v) { return Rgb{(v >> 11) << 3, ((v >> 5) & 0x3F) << 2, (v & 0x1F) << 3}; };
    for (std::size_t i = 0; i < out.pixels().size(); ++i)
        out.pixels()[i] = To565(Mix(unpack(from.pixels()[i]), unpack(to.pixels()[i]), level, levels));
    return out;
}

Canvas Slide(const Canvas& from, const Canvas& to, int offset) {
    Canvas out(from.width(), from.height());
    const int w = from.width();
    // At 0 the result is from, at w it is to. With w = 800 and offset = 200, columns 0 to 599 show
    // from's columns 200 to 799, and the rest show to's columns 0 to 199.
    offset = std::clamp(offset, 0, w);
    for (int row = 0; row < from.height(); ++row) {
        const auto src = from.pixels().begin() + row * w;
        const auto dst = to.pixels().begin() + row * w;
        auto o = out.pixels().begin() + row * w;
        std::copy(src + offset, src + w, o);
        std::copy(dst, dst + offset, o + (w - offset));
    }
    return out;
}

}  // namespace demoskin
