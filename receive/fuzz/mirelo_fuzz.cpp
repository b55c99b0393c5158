// Every getter over an arbitrary mapping image. The view is exactly the input (when it is large
// enough to hold the fixed records), so any read past the image is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "mirelo_view.h"
#include "receive/mirelo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < MIRELO_FIXED_BYTES || size > MIRELO_MAP_SIZE) return 0;
    std::vector<std::uint8_t> view(data, data + size);
    if (!MireloAttachView(view.data(), view.size())) return 0;

    // Serials to ask for come from the image's unused header bytes, so the fuzzer steers them.
    DWORD dir = view[0x14] | (view[0x15] << 8);
    DWORD file = view[0x16] | (view[0x17] << 8);
    char a[32], b[32];
    int kind = 0;
    // The getters hand out whatever the image holds (up to 0x7FFFFFFF): their results are only
    // kept alive, in unsigned arithmetic, which cannot overflow.
    volatile unsigned sink = 0;
    auto use = [&sink](long long v) { sink = sink + static_cast<unsigned>(v); };
    use(GetMusicDirTotal());
    use(GetPhotoDirTotal());
    use(GetVideoDirTotal());
    use(GetMusicDirTotalFile(dir));
    use(GetPhotoDirTotalFile(dir));
    use(GetVideoDirTotalFile(dir));
    use(GetMusicDirName(dir, a));
    use(GetPhotoDirName(dir, a));
    use(GetVideoDirName(dir, a));
    use(GetMusicDirItem(dir, file, &kind, a));
    use(GetPhotoDirItem(dir, file, &kind, a));
    use(GetVideoDirItem(dir, file, &kind, a));
    use(GetPlayItemName(a, b));
    use(GetCurID3Title(a));
    use(GetCurID3Album(a));
    use(GetCurID3Artist(a));
    use(GetIPODCursor());
    use(GetIPODTotal());
    use(GetIPODPlayMode());
    use(GetDvdStatus());
    GetIPODTitle(a);
    GetIPODItem(a, static_cast<int>(file & 7));
    DWORD w, h, info, px;
    GetIPODId3PhotoInfo(&w, &h, &info, &px);
    std::uint64_t bytes = std::uint64_t{w} * h * 2;
    if (bytes > 0 && bytes <= MIRELO_MAP_SIZE)
        if (const BYTE* pixels = MireloAddress(px, static_cast<DWORD>(bytes))) use(pixels[0] + pixels[bytes - 1]);
    MireloAttachView(nullptr, 0);
    return 0;
}
