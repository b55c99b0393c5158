// Any bytes as a pack: every entry found or listed must lie inside the bytes, every decode must
// stop at the image's size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    std::optional<lvx::PackReader> pack = lvx::PackReader::Open(bytes);
    if (!pack) return 0;
    volatile unsigned sink = 0;
    for (std::uint32_t i = 0; i < pack->count() && i < 4096; ++i) {
        std::optional<lvx::PackEntry> e = pack->At(i);
        if (!e) continue;
        if (std::optional<lvx::ImageView> v = pack->Pixels(*e)) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(v->rgb ? static_cast<const void*>(v->rgb) : v->index);
            const std::size_t n = lvx::PixelBytes(v->format, v->width, v->height);
            sink = sink + p[0] + p[n - 1];  // ASan reports a view that leaves the bytes
        }
        std::vector<std::byte> out;
        if (e->storage != lvx::Storage::Inline && e->offset < size && e->size <= size - e->offset)
            lvx::DecodeExternal(*e, bytes.subspan(e->offset, e->size), out);
        pack->Find(lvx::NameOf(e->name));
    }
    return 0;
}
