// Any bytes into the unpacker: it must fail or fill at most the area it was given.
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int DeCompress(const unsigned char* src, unsigned long srcLen, unsigned char* dst, unsigned long* dstLen);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<unsigned char> area(65536);
    unsigned long len = area.size();
    if (DeCompress(data, size, area.data(), &len) == 1 && len > area.size()) __builtin_trap();
    return 0;
}
