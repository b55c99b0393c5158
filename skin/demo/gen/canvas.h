// A full-screen RGB565 picture and the few shapes the demonstration frames are made of. Flat
// colours throughout: the frames are packed with LZ4, which keeps flat runs small.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace demoskin {

constexpr int kWidth = 800;
constexpr int kHeight = 480;

struct Rgb {
    int r, g, b;
};
std::uint16_t To565(Rgb c);
Rgb Mix(Rgb a, Rgb b, int level, int levels);  // a at level 0, b at level `levels`

class Canvas {
public:
    Canvas(int width = kWidth, int height = kHeight);
    int width() const { return width_; }
    int height() const { return height_; }
    std::vector<std::uint16_t>& pixels() { return px_; }
    const std::vector<std::uint16_t>& pixels() const { return px_; }

    void Fill(Rgb c);
    void Rect(int x, int y, int w, int h, Rgb c);  // clipped to the canvas
    void RoundRect(int x, int y, int w, int h, int radius, Rgb c);
    void Circle(int cx, int cy, int radius, Rgb c);
    // Upper-case letters, digits and ". : - / %" in a 5 x 7 cell scaled by `scale`; others are gaps.
    void Text(int x, int y, std::string_view text, int scale, Rgb c);
    static int TextWidth(std::string_view text, int scale);
    void TextCentred(int cx, int y, std::string_view text, int scale, Rgb c);

private:
    int width_;
    int height_;
    std::vector<std::uint16_t> px_;
};

// Pixel-wise blend of two pictures of one size: `level` of `levels` towards `to`.
Canvas Blend(const Canvas& from, const Canvas& to, int level, int levels);
// `to` slid in from the right by `offset` pixels of the width, pushing `from` out to the left.
Canvas Slide(const Canvas& from, const Canvas& to, int offset);

}  // namespace demoskin
