// Image packs attached in the image mapping, and drawing their images.
#include <array>
#include <atomic>
#include <mutex>

#include "internal.h"

namespace lvx {
namespace {

// Bytes that may be read in each area, 12 MiB and 8 MiB, indexed by the area number.
constexpr std::size_t kAreaCapacity[2] = {0xC00000, 0x800000};

// A null base marks an area with nothing attached.
struct Area {
    const std::byte* base = nullptr;
    std::size_t capacity = 0;
};

struct Areas {
    std::mutex lock;
    std::array<Area, 2> area;
};
Areas& A() { return Lasting<Areas>(); }

std::u16string_view NameArg(LPCWSTR name) { return NameOf(name, kNameUnits - 1); }

std::optional<ImageView> FindOrLog(LPCWSTR name) {
    const std::u16string_view n = NameArg(name);
    std::optional<ImageView> img = FindImage(n);
    if (!img) LogOnce("missing image", n);
    return img;
}

}  // namespace

// Keeps the pointer without copying, so the bytes must stay mapped while the area, or a view taken
// from it, is in use. A null base empties the area; a new base replaces the old one.
bool AttachArea(int area, const std::byte* base, std::size_t capacity) {
    if (area < 0 || area > 1) return false;
    Areas& a = A();
    std::lock_guard<std::mutex> g(a.lock);
    a.area[static_cast<std::size_t>(area)] = {base, base ? capacity : 0};
    return true;
}

void DetachAreas() {
    Areas& a = A();
    std::lock_guard<std::mutex> g(a.lock);
    a.area = {};
}

std::optional<ImageView> FindImage(std::u16string_view name) {
    // The two areas are copied under the lock and searched after it is released, so a slow search
    // does not hold up attaching.
    std::array<Area, 2> areas;
    {
        Areas& a = A();
        std::lock_guard<std::mutex> g(a.lock);
        areas = a.area;
    }
    for (const Area& area : areas) {
        if (!area.base) continue;
        // The launcher may have unpacked another group since the last look: read the pack afresh.
        std::optional<PackReader> pack = PackReader::Open({area.base, area.capacity});
        if (!pack) continue;
        std::optional<PackEntry> e = pack->Find(name);
        if (!e) continue;
        // An entry whose pixels are not inline in the pack yields no view, and the search goes on
        // to the next area.
        if (std::optional<ImageView> v = pack->Pixels(*e)) return v;
    }
    return std::nullopt;
}

}  // namespace lvx

// packPath serves only the log messages; the pack itself is read at address. TRUE means the area
// is attached, not that a valid pack is there yet, since FindImage opens it on every lookup.
BOOL Mem_ImageResLoad(LPCSTR packPath, int area, void* address) {
    const std::u16string what = plat::ToUtf16(packPath ? packPath : "");
    if (area < 0 || area > 1 || !address) {
        lvx::LogOnce("bad image area", what);
        return FALSE;
    }
    // The image mapping was made by the launcher; it appears here at the same address.
    if (!plat::AttachSharedAddress(address)) {
        lvx::LogOnce("image mapping not found", what);
        return FALSE;
    }
    return lvx::AttachArea(area, static_cast<const std::byte*>(address), lvx::kAreaCapacity[area]) ? TRUE : FALSE;
}

// Either pointer may be null. When the image is missing, both outputs keep their values.
BOOL Mem_GetUiObjectInfo(LPCWSTR name, int* width, int* height, int) {
    std::optional<lvx::ImageView> img = lvx::FindOrLog(name);
    if (!img) return FALSE;
    if (width) *width = img->width;
    if (height) *height = img->height;
    return TRUE;
}

BOOL GetFileInfo(LPCSTR name, int, int* width, int* height) {
    if (!name) return FALSE;
    // The scan is bounded, so a name filling its field without a terminator is not read beyond
    // kNameUnits bytes.
    std::size_t n = 0;
    while (n < lvx::kNameUnits && name[n] != 0) ++n;
    const std::u16string wide = plat::ToUtf16(std::string_view(name, n));
    return Mem_GetUiObjectInfo(wide.c_str(), width, height, 0);
}

BOOL DD_DrawUiObject(WORD* buffer, int, LPCWSTR name, int x, int y, int mode) {
    if (!buffer) return FALSE;
    std::optional<lvx::ImageView> img = lvx::FindOrLog(name);
    // An indexed image carries palette indices and no rgb pointer, so it cannot be drawn into the
    // 16-bit buffer.
    if (!img || img->format == lvx::PixelFormat::Indexed8) return FALSE;
    lvx::DrawImage(buffer, *img, x, y, mode);
    return TRUE;
}

BOOL DD_DrawUiObjectRotate(WORD* buffer, LPCWSTR name, int x, int y, int degrees, int) {
    if (!buffer) return FALSE;
    std::optional<lvx::ImageView> img = lvx::FindOrLog(name);
    if (!img || img->format == lvx::PixelFormat::Indexed8) return FALSE;
    lvx::DrawRotated(buffer, *img, x, y, degrees);
    return TRUE;
}

BOOL DD_BrushRect(WORD* buffer, const RECT* rect, WORD colour) {
    if (!buffer || !rect) return FALSE;
    // Widened before subtracting: right 2147483647 and left -1 give 2147483648, which does not fit
    // 32 bits.
    const long long w = static_cast<long long>(rect->right) - rect->left;
    const long long h = static_cast<long long>(rect->bottom) - rect->top;
    lvx::FillRect(buffer, lvx::ClipToScreen(rect->left, rect->top, w, h), colour);
    return TRUE;
}

DWORD DD_GetUiObjectPixel(LPCWSTR name, int x, int y, int) {
    std::optional<lvx::ImageView> img = lvx::FindOrLog(name);
    // Returns 0 for a missing image, an indexed one or a point outside it, the same value as a
    // black pixel, so callers cannot tell these apart.
    if (!img || !img->rgb || x < 0 || y < 0 || x >= img->width || y >= img->height) return 0;
    return img->rgb[static_cast<std::size_t>(y) * img->width + x];
}
