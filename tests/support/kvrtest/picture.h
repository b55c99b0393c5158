// Picture probes: the screenshots a whole-unit test saved, read back as 8-bit RGB rows, and the
// questions the tests ask of them (a pixel, where the pixels at least this bright lie, how much of
// a rectangle changed between two).
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace systest {

// A screenshot as 8-bit RGB rows.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    struct Px {
        int r, g, b;
    };
    Px At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Every channel above the floor's.
    bool Above(int x, int y, Px floor) const {
        const Px p = At(x, y);
        return p.r > floor.r && p.g > floor.g && p.b > floor.b;
    }
    // The columns and rows of the rectangle whose pixels are above `floor`, as {left, top, right,
    // bottom}, or all -1 when there are none; `count` gets the number of such pixels.
    std::vector<int> BoxAbove(int left, int top, int right, int bottom, Px floor, int* count = nullptr) const {
        std::vector<int> box = {-1, -1, -1, -1};
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                if (!Above(x, y, floor)) continue;
                ++n;
                if (box[0] < 0 || x < box[0]) box[0] = x;
                if (box[1] < 0) box[1] = y;
                if (x > box[2]) box[2] = x;
                box[3] = y;
            }
        if (count) *count = n;
        return box;
    }
    // How many pixels of the rectangle {left, top, right, bottom} differ from the other picture's
    // (a screenshot of the same panel).
    int Differences(const Picture& other, const int (&area)[4]) const {
        int n = 0;
        for (int y = area[1]; y < area[3]; ++y)
            for (int x = area[0]; x < area[2]; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
                n += rgb[i] != other.rgb[i] || rgb[i + 1] != other.rgb[i + 1] || rgb[i + 2] != other.rgb[i + 2];
            }
        return n;
    }
    // The leftmost column of the rectangle holding a pixel above `floor`, -1 for none.
    int LeftmostAbove(int left, int top, int right, int bottom, Px floor) const {
        for (int x = left; x < right; ++x)
            for (int y = top; y < bottom; ++y)
                if (Above(x, y, floor)) return x;
        return -1;
    }
};

// `P` is Picture or a type built on it; nothing when the file is missing or not a PNG.
template <class P>
std::optional<P> ReadPngAs(const std::filesystem::path& file) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    P p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return std::nullopt;
    return p;
}

inline std::optional<Picture> ReadPng(const std::filesystem::path& file) { return ReadPngAs<Picture>(file); }

}  // namespace systest
