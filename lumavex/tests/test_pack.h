// Small packs made in memory for the tests, through the packer's own code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "skinpack.h"

namespace lvxtest {

// An RGBA picture whose every pixel differs: colour from the position.
inline skinpack::Rgba Picture(int w, int h, std::uint8_t alpha = 255) {
    skinpack::Rgba r;
    r.width = w;
    r.height = h;
    r.px.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &r.px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 8);
            p[1] = static_cast<std::uint8_t>(y * 4);
            p[2] = static_cast<std::uint8_t>((x + y) * 2 + 8);
            p[3] = alpha;
        }
    return r;
}

inline std::uint16_t Rgb565Of(const skinpack::Rgba& r, int x, int y) {
    const std::uint8_t* p = &r.px[(static_cast<std::size_t>(y) * r.width + x) * 4];
    return static_cast<std::uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
}

// A buffer placed on a 4 KB boundary, as the image mapping is.
struct AlignedBytes {
    std::vector<std::uint8_t> storage;
    std::uint8_t* data = nullptr;
    explicit AlignedBytes(const std::vector<std::uint8_t>& bytes, std::size_t capacity) {
        storage.assign(capacity + 4096, 0);
        data = storage.data() + (4096 - reinterpret_cast<std::uintptr_t>(storage.data()) % 4096) % 4096;
        std::copy(bytes.begin(), bytes.end(), data);
    }
};

}  // namespace lvxtest
