// Screenshots of the composed frame as PNG files.
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "panel.h"

namespace board {
namespace {

// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Frees whichever libpng structs exist on every return path; info is still null when only the
// first was created.
struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriter() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

}  // namespace

// `pixels` holds width * height values, row after row without padding; `error` may be null.
bool WritePng(const std::string& path, const std::uint16_t* pixels, int width, int height, std::string* error) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        if (error) *error = "cannot create " + path;
        return false;
    }
    std::vector<png_byte> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * static_cast<std::size_t>(height); ++i) {
        // Full red 0xF800 has r = 31, widened to 248 | 7 = 255, so it is stored as FF 00 00.
        const Rgb c = Rgb565ToRgb(pixels[i]);
        rows[i * 3] = c.r;
        rows[i * 3 + 1] = c.g;
        rows[i * 3 + 2] = c.b;
    }
    // libpng takes one pointer per row; these point into `rows`, which must stay unresized until
    // the image is written. At width 800, row 1 starts at byte 2400.
    std::vector<png_bytep> rowPointers(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rowPointers[static_cast<std::size_t>(y)] = rows.data() + static_cast<std::size_t>(y) * width * 3;

    PngWriter w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!w.png || !(w.info = png_create_info_struct(w.png))) {
        if (error) *error = "libpng could not start";
        return false;
    }
    // libpng reports its failures by longjmp; nothing with a destructor is created past this point.
    if (setjmp(png_jmpbuf(w.png))) {
        // Reached by the jump back from a failing call below; returning from here still runs the
        // destructors of `w` and `file`.
        if (error) *error = "libpng failed writing " + path;
        return false;
    }
    png_init_io(w.png, file.get());
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w.png, w.info);
    png_write_image(w.png, rowPointers.data());
    png_write_end(w.png, nullptr);
    return true;
}

}  // namespace board
