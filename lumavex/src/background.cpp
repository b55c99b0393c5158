// The background picture shared by every process of the unit: the launcher loads the index
// "bg.pak" and hands pictures in from "bg.dat"; every program draws the current one.
#include <atomic>
#include <cstring>
#include <mutex>

#include "internal.h"

namespace lvx {
namespace {

constexpr std::size_t kMaxIndexBytes = 1u << 20;

struct SharedBackground {
    std::atomic<std::uint32_t> valid;  // a picture has been handed in
    std::atomic<std::uint32_t> seq;    // bumped by every change
    std::uint32_t reserved[14];
    std::uint16_t pixels[kPixels];
};

SharedBackground* Shared() {
    return reinterpret_cast<SharedBackground*>(MapNamedOnce(u"LumavexBackground", sizeof(SharedBackground)));
}

struct Index {
    std::mutex lock;
    std::vector<std::byte> bytes;
    std::optional<PackReader> pack;
};
Index& I() { return Lasting<Index>(); }

// The handle the programs keep: one object per process that stands for the shared picture.
int g_handleObject;
HANDLE TheHandle() { return &g_handleObject; }

}  // namespace
}  // namespace lvx

HANDLE Bg_ImageCreateBuffer() { return lvx::Shared() ? lvx::TheHandle() : nullptr; }

BOOL Bg_ImageResLoad(LPCSTR packPath) {
    lvx::Index& i = lvx::I();
    std::lock_guard<std::mutex> g(i.lock);
    const std::string path = packPath ? packPath : "";
    i.pack.reset();
    std::optional<std::vector<std::byte>> bytes = lvx::ReadWholeFile(path, lvx::kMaxIndexBytes);
    if (!bytes) {
        lvx::LogOnce("missing pack", plat::ToUtf16(path));
        return FALSE;
    }
    i.bytes = std::move(*bytes);
    i.pack = lvx::PackReader::Open(i.bytes);
    if (!i.pack) lvx::LogOnce("bad pack", plat::ToUtf16(path));
    return i.pack ? TRUE : FALSE;
}

BOOL Bg_ReleaseObject(HANDLE background, const void* image, HANDLE dataFile) {
    if (background != lvx::TheHandle() || !image) return FALSE;
    lvx::SharedBackground* s = lvx::Shared();
    if (!s) return FALSE;
    const std::u16string_view name = lvx::NameOf(static_cast<const char16_t*>(image), lvx::kNameUnits - 1);
    lvx::Index& i = lvx::I();
    std::lock_guard<std::mutex> g(i.lock);
    std::optional<lvx::PackEntry> e = i.pack ? i.pack->Find(name) : std::nullopt;
    std::vector<std::byte> pixels;
    lvx::ImageView view;
    if (!e || e->format == lvx::PixelFormat::Indexed8 || !lvx::LoadEntryPixels(*i.pack, *e, dataFile, pixels, view)) {
        lvx::LogOnce("missing background", name);
        return FALSE;
    }
    // A picture smaller than the screen leaves black around it; a larger one is cut.
    std::memset(s->pixels, 0, sizeof s->pixels);
    lvx::DrawImage(s->pixels, view, 0, 0, 0);
    s->valid.store(1, std::memory_order_release);
    s->seq.fetch_add(1, std::memory_order_release);
    return TRUE;
}

BOOL Bg_DrawUiObject(WORD* buffer, HANDLE background) {
    if (!buffer || background != lvx::TheHandle()) return FALSE;
    lvx::SharedBackground* s = lvx::Shared();
    if (!s || s->valid.load(std::memory_order_acquire) == 0) {
        lvx::LogOnce("no background picture", u"Bg_DrawUiObject");
        return FALSE;
    }
    std::memcpy(buffer, s->pixels, sizeof s->pixels);
    return TRUE;
}
