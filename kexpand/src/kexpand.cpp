// kexpand: the decompression library the launcher loads by name for every unpack.
#include <lz4.h>

#include <cstring>

#include "kexpand/kexpand_format.h"

// `*dstLen` holds the capacity of `dst` on entry and the unpacked length on success. Returns 1 on
// success; 0 for a missing argument, a header that does not hold, an output that would not fit, or
// a corrupt block. Nothing is written past `*dstLen` bytes of `dst`, whatever the input.
extern "C" __attribute__((visibility("default"))) int DeCompress(const unsigned char* src, unsigned long srcLen,
                                                                 unsigned char* dst, unsigned long* dstLen) {
    if (!src || !dst || !dstLen) return 0;
    if (srcLen < kex::kHeaderSize) return 0;
    kex::Header h;
    std::memcpy(&h, src, sizeof h);
    if (h.magic != kex::kMagic || h.reserved != 0) return 0;
    if (h.rawSize > kex::kMaxRawSize || h.rawSize > *dstLen) return 0;
    if (h.packedSize > srcLen - kex::kHeaderSize || h.packedSize > static_cast<std::uint32_t>(LZ4_MAX_INPUT_SIZE))
        return 0;
    if (h.rawSize == 0) {
        if (h.packedSize > 1) return 0;
        *dstLen = 0;
        return 1;
    }
    const int n =
        LZ4_decompress_safe(reinterpret_cast<const char*>(src + kex::kHeaderSize), reinterpret_cast<char*>(dst),
                            static_cast<int>(h.packedSize), static_cast<int>(h.rawSize));
    if (n < 0 || static_cast<std::uint32_t>(n) != h.rawSize) return 0;
    *dstLen = h.rawSize;
    return 1;
}
