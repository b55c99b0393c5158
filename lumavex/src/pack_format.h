// Byte layouts of the display library's files, shared with the skin packer. Little-endian
// throughout; lumavex/FORMATS.md describes them in prose.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lvx {

constexpr std::uint32_t kPackMagic = 0x5058564C;  // "LVXP"
constexpr std::uint16_t kPackVersion = 1;
constexpr int kNameUnits = 32;
constexpr int kMaxImageSide = 4096;

enum class PixelFormat : std::uint8_t {
    Rgb565 = 0,       // width * height RGB565 words
    Rgb565Alpha = 1,  // the RGB565 words, then width * height alpha bytes (0 clear .. 255 opaque)
    Indexed8 = 2,     // width * height palette indices (the on-screen-display sheet)
};

enum class Storage : std::uint8_t {
    Inline = 0,       // pixels inside the pack at `offset`, `size` bytes, 4-byte aligned
    ExternalRaw = 1,  // pixels in the companion data file at `offset`, `size` bytes
    ExternalLz4 = 2,  // an LZ4 block of `size` bytes in the companion data file at `offset`
};

// Image flags, set by the packer after looking at the pixels.
constexpr std::uint16_t kFlagHasKeyColour = 0x0001;  // some pixel equals the key colour

struct PackHeader {
    std::uint32_t magic;
    std::uint16_t version;
    std::uint16_t entrySize;    // sizeof(PackEntry)
    std::uint32_t count;        // entries, sorted by name (UTF-16 code units, shorter first)
    std::uint32_t entryOffset;  // from the start of the pack
    std::uint32_t totalSize;    // bytes of the whole pack
    std::uint32_t reserved[3];
};
static_assert(sizeof(PackHeader) == 32);
static_assert(offsetof(PackHeader, count) == 8);
static_assert(offsetof(PackHeader, totalSize) == 16);

struct PackEntry {
    char16_t name[kNameUnits];  // zero-padded; 31 units at most
    std::uint16_t width;
    std::uint16_t height;
    PixelFormat format;
    Storage storage;
    std::uint16_t flags;
    std::uint32_t offset;
    std::uint32_t size;
};
static_assert(sizeof(PackEntry) == 80);
static_assert(offsetof(PackEntry, width) == 64);
static_assert(offsetof(PackEntry, format) == 68);
static_assert(offsetof(PackEntry, offset) == 72);

// Bytes of the pixels of an image once unpacked.
constexpr std::size_t PixelBytes(PixelFormat f, std::size_t w, std::size_t h) {
    switch (f) {
        case PixelFormat::Rgb565: return w * h * 2;
        case PixelFormat::Rgb565Alpha: return w * h * 3;
        case PixelFormat::Indexed8: return w * h;
    }
    return 0;
}

}  // namespace lvx
