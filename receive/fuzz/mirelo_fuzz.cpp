// Every getter over an arbitrary mapping image. The view is exactly the input (when it is large
// enough to hold the fixed records), so any read past the image is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "mirelo_view.h"
#include "receive/mirelo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < MIRELO_FIXED_BYTES || size > MIRELO_MAP_SIZE) return 0;
    std::vector<std::uint8_t> view(data, data + size);
    if (!MireloAttachView(view.data(), view.size())) return 0;

    // Serials to ask for come from the image's unused header bytes, so the fuzzer steers them.
    DWORD dir = view[0x14] | (view[0x15] << 8);
    DWORD file = view[0x16] | (view[0x17] << 8);
    char a[32], b[32];
    int kind = 0;
    volatile int sink = 0;
    sink = sink + GetMusicDirTotal() + GetPhotoDirTotal() + GetVideoDirTotal();
    sink = sink + GetMusicDirTotalFile(dir) + GetPhotoDirTotalFile(dir) + GetVideoDirTotalFile(dir);
    sink = sink + GetMusicDirName(dir, a) + GetPhotoDirName(dir, a) + GetVideoDirName(dir, a);
    sink = sink + GetMusicDirItem(dir, file, &kind, a) + GetPhotoDirItem(dir, file, &kind, a) +
           GetVideoDirItem(dir, file, &kind, a);
    sink = sink + GetPlayItemName(a, b) + GetCurID3Title(a) + GetCurID3Album(a) + GetCurID3Artist(a);
    sink = sink + GetIPODCursor() + GetIPODTotal() + GetIPODPlayMode() + static_cast<int>(GetDvdStatus());
    GetIPODTitle(a);
    GetIPODItem(a, static_cast<int>(file & 7));
    DWORD w, h, info, px;
    GetIPODId3PhotoInfo(&w, &h, &info, &px);
    std::uint64_t bytes = std::uint64_t{w} * h * 2;
    if (bytes > 0 && bytes <= MIRELO_MAP_SIZE)
        if (const BYTE* pixels = MireloAddress(px, static_cast<DWORD>(bytes))) sink = sink + pixels[0] + pixels[bytes - 1];
    MireloAttachView(nullptr, 0);
    return 0;
}
