// The compressed-file format that kexpand unpacks (the colour-theme skin files): a 16-byte header
// and one LZ4 block. The header carries the unpacked size so that the unpacker can refuse an output
// area that is too small before it writes anything.
#pragma once

#include <cstdint>

namespace kex {

constexpr std::uint32_t kMagic = 0x315A584B;  // "KXZ1"
constexpr std::uint32_t kHeaderSize = 16;
// The largest unpacked size accepted: the image mapping's larger area.
constexpr std::uint32_t kMaxRawSize = 0xC00000;

struct Header {
    std::uint32_t magic;
    std::uint32_t rawSize;     // bytes after unpacking
    std::uint32_t packedSize;  // bytes of the LZ4 block that follows the header
    std::uint32_t reserved;    // 0
};
static_assert(sizeof(Header) == kHeaderSize);

}  // namespace kex
