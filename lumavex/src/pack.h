// Reading image packs from bytes nobody vouches for: a pack in the image mapping (unpacked by the
// launcher from a skin file), or an index file of the Demo or the background.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pack_format.h"

namespace lvx {

// Pixels of one image, pointing into the bytes they were read from (or into a decoded copy).
struct ImageView {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Rgb565;
    std::uint16_t flags = 0;
    const std::uint16_t* rgb = nullptr;   // Rgb565, Rgb565Alpha
    const std::uint8_t* alpha = nullptr;  // Rgb565Alpha
    const std::uint8_t* index = nullptr;  // Indexed8
};

// The significant part of a name field or argument: up to its zero unit, at most 31 units.
std::u16string_view NameOf(const char16_t* name, std::size_t maxUnits = kNameUnits);

class PackReader {
public:
    // Checks the header and the entry table against the bytes; nullopt when they do not hold.
    static std::optional<PackReader> Open(std::span<const std::byte> bytes);

    std::uint32_t count() const { return count_; }
    // Entry i, copied out and checked; nullopt for an entry whose fields do not hold.
    std::optional<PackEntry> At(std::uint32_t i) const;
    // The checked entry of that name (binary search over the sorted table).
    std::optional<PackEntry> Find(std::u16string_view name) const;
    // The pixels of an Inline entry; nullopt for other storage.
    std::optional<ImageView> Pixels(const PackEntry& e) const;

private:
    std::span<const std::byte> bytes_;
    std::uint32_t count_ = 0;
    std::uint32_t entryOffset_ = 0;
};

// Unpacks the pixels of an External entry read from its data file (`data` = the `size` bytes at
// `offset`) into `out`; false when they do not make the image.
bool DecodeExternal(const PackEntry& e, std::span<const std::byte> data, std::vector<std::byte>& out);
// A view of decoded pixels laid out as the entry says.
ImageView ViewOf(const PackEntry& e, const std::byte* pixels);

}  // namespace lvx
