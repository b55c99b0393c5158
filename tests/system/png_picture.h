// Screenshots a whole-unit test saved, read back as 8-bit RGB rows.
#pragma once

#include <png.h>

#include <cstring>
#include <filesystem>
#include <optional>

namespace systest {

// `Picture` is any type with `width`, `height` and a byte vector `rgb`; nothing when the file is
// missing or not a PNG.
template <class Picture>
std::optional<Picture> ReadPngAs(const std::filesystem::path& file) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    Picture p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return std::nullopt;
    return p;
}

}  // namespace systest
