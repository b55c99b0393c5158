// The Demo's own pack: an index whose pictures lie, packed, in the frame file the Demo keeps open.
#include <mutex>

#include "internal.h"

namespace lvx {
namespace {

constexpr std::size_t kMaxIndexBytes = 16u << 20;

// An empty cachedName means that no picture is cached, so code that changes the pixels or the pack
// clears the name too. For a picture read from the frame file, cachedView points into
// cachedPixels.
struct DemoPack {
    std::mutex lock;
    std::vector<std::byte> index;
    std::optional<PackReader> pack;
    // The last picture read from the frame file: the animation shows one picture for many paints.
    std::u16string cachedName;
    std::vector<std::byte> cachedPixels;
    ImageView cachedView;
};
DemoPack& D() { return Lasting<DemoPack>(); }

}  // namespace

// Drops only the picture and keeps the pack open; the next Demo_DrawUiObject reads its picture
// again.
void ReleaseDemoCache() {
    DemoPack& d = D();
    std::lock_guard<std::mutex> g(d.lock);
    d.cachedName.clear();
    d.cachedPixels.clear();
    d.cachedPixels.shrink_to_fit();
}

}  // namespace lvx

BOOL Demo_ImageResLoad(LPCSTR packPath) {
    lvx::DemoPack& d = lvx::D();
    std::lock_guard<std::mutex> g(d.lock);
    // The old reader goes before its index bytes are replaced. A failed load therefore leaves no
    // pack at all, and drawing then returns FALSE until a later load succeeds.
    d.pack.reset();
    d.cachedName.clear();
    const std::string path = packPath ? packPath : "";
    std::optional<std::vector<std::byte>> bytes = lvx::ReadWholeFile(path, lvx::kMaxIndexBytes);
    if (!bytes) {
        lvx::LogOnce("missing pack", plat::ToUtf16(path));
        return FALSE;
    }
    d.index = std::move(*bytes);
    d.pack = lvx::PackReader::Open(d.index);
    if (!d.pack) lvx::LogOnce("bad pack", plat::ToUtf16(path));
    return d.pack ? TRUE : FALSE;
}

BOOL Demo_DrawUiObject(WORD* buffer, LPCWSTR name, HANDLE frameFile, int x, int y, int) {
    if (!buffer) return FALSE;
    lvx::DemoPack& d = lvx::D();
    std::lock_guard<std::mutex> g(d.lock);
    const std::u16string_view n = lvx::NameOf(name, lvx::kNameUnits - 1);
    if (!d.pack) {
        lvx::LogOnce("no demo pack", n);
        return FALSE;
    }
    // While the same name is asked for, the frame file is not touched and frameFile is ignored.
    if (d.cachedName.empty() || d.cachedName != n) {
        std::optional<lvx::PackEntry> e = d.pack->Find(n);
        // Cleared before loading, because a failed load may already have overwritten cachedPixels;
        // the old name would then stand for the wrong picture. It is set again only on success.
        d.cachedName.clear();
        if (!e || !lvx::LoadEntryPixels(*d.pack, *e, frameFile, d.cachedPixels, d.cachedView)) {
            lvx::LogOnce("missing demo picture", n);
            return FALSE;
        }
        d.cachedName = n;
    }
    lvx::DrawImage(buffer, d.cachedView, x, y, lvx::kDrawHonourAll);
    return TRUE;
}

void Demo_ImageResUnLoad() {
    lvx::DemoPack& d = lvx::D();
    std::lock_guard<std::mutex> g(d.lock);
    d.pack.reset();
    d.index.clear();
    d.index.shrink_to_fit();
    d.cachedName.clear();
    d.cachedPixels.clear();
    d.cachedPixels.shrink_to_fit();
}
