/*
 * Reads image packs: a header, a table of entries sorted by name, and pixels either inline or in a
 * separate data file. Open checks the header and table bounds, Find searches the table, and At
 * checks an entry before handing out a copy. Inline pixels then become a view through Pixels;
 * external ones go through DecodeExternal into a buffer of the caller's, over which ViewOf can lay
 * the view. Views and readers point into the caller's bytes, which must outlive them.
 */
#include "pack.h"

#include <lz4.h>

#include <cstring>

namespace lvx {
namespace {

// Sizes are bounded before PixelBytes is computed from them, and the stored size must agree with
// the dimensions.
bool EntryHolds(const PackEntry& e, std::size_t packSize) {
    if (e.width == 0 || e.height == 0 || e.width > kMaxImageSide || e.height > kMaxImageSide) return false;
    if (static_cast<std::uint8_t>(e.format) > static_cast<std::uint8_t>(PixelFormat::Indexed8)) return false;
    const std::size_t need = PixelBytes(e.format, e.width, e.height);
    switch (e.storage) {
        case Storage::Inline:
            // Comparing against packSize minus offset avoids a sum that could wrap: at offset 900
            // of 1000, at most 100 bytes fit.
            return e.offset % 4 == 0 && e.size == need && e.offset <= packSize && e.size <= packSize - e.offset;
        case Storage::ExternalRaw: return e.size == need;
        case Storage::ExternalLz4:
            return e.size > 0 && e.size <= static_cast<std::uint32_t>(LZ4_compressBound(static_cast<int>(need)));
    }
    return false;
}

}  // namespace

// The result points into the caller's string, is not terminated, and ends at kNameUnits - 1 units
// at the latest.
std::u16string_view NameOf(const char16_t* name, std::size_t maxUnits) {
    if (!name) return {};
    const std::size_t limit = maxUnits < kNameUnits - 1 ? maxUnits : kNameUnits - 1;
    std::size_t n = 0;
    while (n < limit && name[n] != 0) ++n;
    return {name, n};
}

std::optional<PackReader> PackReader::Open(std::span<const std::byte> bytes) {
    PackHeader h;
    if (bytes.size() < sizeof h) return std::nullopt;
    std::memcpy(&h, bytes.data(), sizeof h);
    if (h.magic != kPackMagic || h.version != kPackVersion || h.entrySize != sizeof(PackEntry)) return std::nullopt;
    if (h.totalSize < sizeof h || h.totalSize > bytes.size()) return std::nullopt;
    if (h.entryOffset < sizeof h || h.entryOffset > h.totalSize) return std::nullopt;
    // Dividing the room left by the entry size avoids overflow in count times size.
    if (h.count > (h.totalSize - h.entryOffset) / sizeof(PackEntry)) return std::nullopt;
    PackReader r;
    r.bytes_ = bytes.first(h.totalSize);
    r.count_ = h.count;
    r.entryOffset_ = h.entryOffset;
    return r;
}

std::optional<PackEntry> PackReader::At(std::uint32_t i) const {
    if (i >= count_) return std::nullopt;
    PackEntry e;
    // Copied out first, so the values checked are the ones returned, and the table needs no
    // alignment.
    std::memcpy(&e, bytes_.data() + entryOffset_ + std::size_t{i} * sizeof e, sizeof e);
    if (!EntryHolds(e, bytes_.size())) return std::nullopt;
    return e;
}

std::optional<PackEntry> PackReader::Find(std::u16string_view name) const {
    if (name.empty()) return std::nullopt;
    std::uint32_t lo = 0;
    std::uint32_t hi = count_;
    // Halving works only on a table sorted by UTF-16 code units, the order in which the views
    // compare.
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        char16_t field[kNameUnits];
        // Copies the name alone, which relies on it being the first field of PackEntry.
        std::memcpy(field, bytes_.data() + entryOffset_ + std::size_t{mid} * sizeof(PackEntry), sizeof field);
        const std::u16string_view probe = NameOf(field);
        if (probe == name) return At(mid);
        if (probe < name)
            lo = mid + 1;
        else
            hi = mid;
    }
    return std::nullopt;
}

ImageView ViewOf(const PackEntry& e, const std::byte* pixels) {
    ImageView v;
    v.width = e.width;
    v.height = e.height;
    v.format = e.format;
    v.flags = e.flags;
    if (e.format == PixelFormat::Indexed8) {
        v.index = reinterpret_cast<const std::uint8_t*>(pixels);
        return v;
    }
    v.rgb = reinterpret_cast<const std::uint16_t*>(pixels);
    // The alpha plane follows the two-byte colours: for a 10 by 4 image it starts at byte 80.
    if (e.format == PixelFormat::Rgb565Alpha)
        v.alpha = reinterpret_cast<const std::uint8_t*>(pixels) + std::size_t{e.width} * e.height * 2;
    return v;
}

std::optional<ImageView> PackReader::Pixels(const PackEntry& e) const {
    if (e.storage != Storage::Inline || !EntryHolds(e, bytes_.size())) return std::nullopt;
    return ViewOf(e, bytes_.data() + e.offset);
}

bool DecodeExternal(const PackEntry& e, std::span<const std::byte> data, std::vector<std::byte>& out) {
    // External data is not bounded by the pack, so the largest size is passed as the limit.
    if (!EntryHolds(e, ~std::size_t{0}) || data.size() != e.size) return false;
    const std::size_t need = PixelBytes(e.format, e.width, e.height);
    // Room for two-byte alignment of the view is guaranteed by vector's allocator.
    out.resize(need);
    if (e.storage == Storage::ExternalRaw) {
        std::memcpy(out.data(), data.data(), need);
        return true;
    }
    if (e.storage != Storage::ExternalLz4) return false;
    const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(data.data()), reinterpret_cast<char*>(out.data()),
                                      static_cast<int>(data.size()), static_cast<int>(need));
    // Output shorter than the image counts as failure; out may then hold partial pixels and must
    // not be used.
    return n >= 0 && static_cast<std::size_t>(n) == need;
}

}  // namespace lvx
