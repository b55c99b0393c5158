// Display library figures beside memcpy of the same bytes in the same run: a full-screen image
// draw, a four-step fade, a text texture, and the unpack of a 12 MB skin group.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "internal.h"
#include "skinpack.h"

namespace {

using Clock = std::chrono::steady_clock;
using DeCompressFn = int (*)(const unsigned char*, unsigned long, unsigned char*, unsigned long*);

// Gives the mean over reps calls, not a median, so one slow call raises the figure. The clock is
// read only before and after the whole loop, which keeps its cost out of short operations. reps
// must be above zero.
double NsPerOp(int reps, const std::function<void()>& op) {
    op();  // warm
    const auto t0 = Clock::now();
    for (int i = 0; i < reps; ++i) op();
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / reps;
}

// Both times come in as nanoseconds and print as microseconds: 3000000 against 1000000 prints
// 3000.0, 1000.0 and a ratio of 3.00.
void Print(const char* what, double ns, double memcpyNs) {
    std::printf("%-34s %10.1f us   memcpy %8.1f us   ratio %5.2f\n", what, ns / 1000, memcpyNs / 1000, ns / memcpyNs);
}

// UI-like pixels: flat areas, gradients and some detail.
skinpack::Rgba UiPicture(int w, int h, int seed) {
    skinpack::Rgba r;
    r.width = w;
    r.height = h;
    r.px.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &r.px[(static_cast<std::size_t>(y) * w + x) * 4];
            // Cells of 90 x 60 pixels, every third one along a row or column a flat panel; seed
            // shifts the pattern so that the pictures differ. For seed 0, cells 0 and 3 of the top
            // row are panels, 1 and 2 are not.
            const bool panel = ((x / 90) + (y / 60) + seed) % 3 == 0;
            p[0] = static_cast<std::uint8_t>(panel ? 40 : (y * 255 / h));
            // The largest seed used is 19, giving 20 + 171 = 191, which still fits a byte.
            p[1] = static_cast<std::uint8_t>(panel ? 40 : 20 + seed * 9);
            p[2] = static_cast<std::uint8_t>(panel ? 48 : (x * 255 / w));
            p[3] = 255;
            // White specks, one in 97 pixels along a row, break up the flat runs that would
            // otherwise pack very small.
            if ((x * 7 + y * 13 + seed) % 97 == 0) p[0] = p[1] = p[2] = 255;
        }
    return r;
}

}  // namespace

int main() {
    std::vector<WORD> screen(lvx::kPixels), other(lvx::kPixels, 0x1234);
    const std::size_t screenBytes = screen.size() * 2;
    // The yardstick for the draw and the fade: one full screen at two bytes a pixel.
    const double copyScreen = NsPerOp(500, [&] { std::memcpy(screen.data(), other.data(), screenBytes); });

    // A skin group filling most of its 12 MB area: full-screen pictures and smaller ones.
    std::vector<skinpack::Item> items;
    // Names run from bga to bgl here and from ica to ict below; the draw further down asks for
    // bga, so that name must stay in the pack.
    for (int i = 0; i < 12; ++i)
        items.push_back(
            skinpack::MakeItem(u"bg" + std::u16string(1, static_cast<char16_t>(u'a' + i)), UiPicture(800, 480, i)));
    for (int i = 0; i < 20; ++i)
        items.push_back(
            skinpack::MakeItem(u"ic" + std::u16string(1, static_cast<char16_t>(u'a' + i)), UiPicture(300, 200, i)));
    std::vector<std::uint8_t> pack = skinpack::BuildPack(items);
    std::printf("skin group: %zu bytes unpacked\n", pack.size());
    std::vector<std::uint8_t> area(0xC00000 + 4096);
    // Slides the start up to the next 4096-byte boundary, for which the vector has 4096 spare
    // bytes. An address with remainder 16 moves by 4080; one already aligned moves by 0, thanks to
    // the outer modulo.
    auto* base = area.data() + (4096 - reinterpret_cast<std::uintptr_t>(area.data()) % 4096) % 4096;
    // Must come before the copy: a larger pack would run past the 12 MB area.
    if (pack.size() > 0xC00000) return 1;
    std::memcpy(base, pack.data(), pack.size());
    lvx::AttachArea(0, reinterpret_cast<const std::byte*>(base), 0xC00000);

    const double draw = NsPerOp(500, [&] { DD_DrawUiObject(screen.data(), 0, u"bga", 0, 0, 1); });
    Print("full-screen image draw", draw, copyScreen);

    std::vector<WORD> page(lvx::kPixels, 0x7BEF);
    const double fade = NsPerOp(100, [&] {
        // Each level blends onto a freshly restored screen, not onto the step before. The four
        // restores are themselves four screen copies, so the figure is set against 4 * copyScreen
        // and whatever lies above a ratio of 1 is roughly the blending.
        for (int level : {11, 18, 25, 32}) {
            std::memcpy(screen.data(), other.data(), screenBytes);  // the saved screen restored
            SW_Mem_AlphaBlend(screen.data(), page.data(), 800, 480, level, 0);
        }
    });
    Print("four-step fade (restore + blend)", fade, 4 * copyScreen);

    LOGFONTW lf{};
    lf.lfHeight = 42;
    lf.lfWidth = 11;
    lf.lfWeight = FW_BOLD;
    // Making and deleting the font is part of the timed work. The draw timed next is handed no
    // text or handle, so this has to run before it.
    const double text = NsPerOp(200, [&] {
        HFONT f = CreateFontIndirectW(&lf);
        DD_CreateTexture(u"FM1  87.50 MHz", f, 42, 0xFFFFFF, 0);
        DeleteObject(f);
    });
    const RECT r{0, 0, 800, 60};
    const double textDraw = NsPerOp(1000, [&] { DD_DrawTexture(screen.data(), &r, 1, 0); });
    std::printf("%-34s %10.1f us\n%-34s %10.1f us\n", "text texture (42 px, 14 chars)", text / 1000,
                "text texture draw", textDraw / 1000);

    std::vector<std::uint8_t> packed = skinpack::Compress(pack);
    std::printf("skin group: %zu bytes packed (%.1f %%)\n", packed.size(), 100.0 * packed.size() / pack.size());
    void* lib = dlopen(KEXPAND_MODULE, RTLD_NOW);
    // A module that does not load and a symbol that is not found both end as a null pointer,
    // caught by the one check below. The figures printed so far stand, but the exit code is 1.
    auto decompress = lib ? reinterpret_cast<DeCompressFn>(dlsym(lib, "DeCompress")) : nullptr;
    if (!decompress) {
        std::printf("kexpand not found\n");
        return 1;
    }
    std::vector<std::uint8_t> out(0xC00000);
    // Copies the unpacked size, the same number of bytes that the unpack has to produce.
    const double copyGroup = NsPerOp(20, [&] { std::memcpy(out.data(), pack.data(), pack.size()); });
    const double unpack = NsPerOp(20, [&] {
        // Passed by address, so it is set back to the full buffer size for every repetition
        // instead of carrying over what the last call left in it.
        unsigned long len = out.size();
        decompress(packed.data(), packed.size(), out.data(), &len);
    });
    Print("unpack of a 12 MB skin group", unpack, copyGroup);
    return 0;
}
