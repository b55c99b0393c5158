// Text textures of the screen: rendered once into numbered slots, drawn into rectangles.
#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "internal.h"

namespace lvx {
namespace {

// One slot holds the coverage of the rendered text and the colours to blend with, not the text or
// font. A default-constructed Texture is the empty slot, which is how the release calls clear one.
struct Texture {
    bool used = false;
    Coverage cov;
    std::uint16_t colour = 0;
    bool hasBg = false;
    std::uint16_t bg = 0;
};

// The lock covers every slot. DD_DrawTexture keeps it while blending, because it works on a
// reference into the array that a create or release would overwrite.
struct Textures {
    std::mutex lock;
    std::array<Texture, LUMAVEX_TEXTURE_SLOTS> slot;
};
Textures& T() { return Lasting<Textures>(); }

// Read once per DD_CreateTexture, outside the lock, so a change reaches only textures created
// afterwards.
std::atomic<DWORD> g_bgColour{LUMAVEX_NO_BG_COLOUR};

bool SlotOk(int slot) { return slot >= 0 && slot < LUMAVEX_TEXTURE_SLOTS; }

std::u16string_view TextArg(LPCWSTR text) {
    if (!text) return {};
    std::size_t n = 0;
    while (n < 1024 && text[n] != 0) ++n;  // no screen text is longer; a missing zero stops here
    return {text, n};
}

}  // namespace
}  // namespace lvx

// Rendering happens into a local before the lock is taken, so other threads can draw meanwhile,
// and a failed render leaves the slot's earlier texture in place.
BOOL DD_CreateTexture(LPCWSTR text, HFONT font, int height, DWORD colour, int slot) {
    if (!lvx::SlotOk(slot)) return FALSE;
    lvx::Texture t;
    if (!lvx::RenderText(lvx::TextArg(text), font, height, t.cov)) {
        lvx::LogOnce("no font", u"DD_CreateTexture");
        return FALSE;
    }
    t.used = true;
    t.colour = lvx::Rgb565FromWord(colour);
    const DWORD bg = lvx::g_bgColour.load();
    // Values above 0xFFFF mean no background: 0xFFFF is still a colour, 0x10000 is none.
    t.hasBg = bg <= 0xFFFF;
    t.bg = static_cast<std::uint16_t>(bg & 0xFFFF);
    lvx::Textures& ts = lvx::T();
    std::lock_guard<std::mutex> g(ts.lock);
    ts.slot[static_cast<std::size_t>(slot)] = std::move(t);
    return TRUE;
}

BOOL DD_DrawTexture(WORD* buffer, const RECT* rect, int align, int slot) {
    if (!buffer || !rect || !lvx::SlotOk(slot)) return FALSE;
    lvx::Textures& ts = lvx::T();
    std::lock_guard<std::mutex> g(ts.lock);
    const lvx::Texture& t = ts.slot[static_cast<std::size_t>(slot)];
    if (!t.used) {
        lvx::LogOnce("empty texture slot", plat::ToUtf16(std::to_string(slot)));
        return FALSE;
    }
    const long long rw = static_cast<long long>(rect->right) - rect->left;
    const long long rh = static_cast<long long>(rect->bottom) - rect->top;
    long long x = rect->left;
    // With left 100 and rw 200, text 50 wide starts at 175 centred and at 250 for align 2. Text
    // wider than the rectangle starts left of it and is cut by the clip.
    if (align == 1) x += (rw - t.cov.width) / 2;
    if (align == 2) x += rw - t.cov.width;
    const long long y = rect->top + (rh - t.cov.height) / 2;
    // Clipped to the rectangle and to the buffer.
    lvx::Span2D clip = lvx::ClipToScreen(rect->left, rect->top, rw, rh);
    const lvx::Span2D box = lvx::ClipToScreen(x, y, t.cov.width, t.cov.height);
    clip = {std::max(clip.x0, box.x0), std::max(clip.y0, box.y0), std::min(clip.x1, box.x1), std::min(clip.y1, box.y1)};
    // Text that is wholly out of sight counts as drawn.
    if (clip.empty()) return TRUE;
    for (int py = clip.y0; py < clip.y1; ++py) {
        // py - y skips the rows cut off at the top: with y at -3, screen row 0 reads coverage row
        // 3.
        const std::uint8_t* a = t.cov.alpha.data() + static_cast<std::size_t>(py - y) * t.cov.width;
        WORD* d = buffer + static_cast<std::size_t>(py) * lvx::kWidth;
        for (int px = clip.x0; px < clip.x1; ++px) {
            const unsigned cov = a[px - x];
            if (cov == 0) continue;
            // With a background set, soft edges blend from that colour instead of the buffer's
            // pixel. Uncovered pixels were skipped above, so no box is filled behind the text.
            d[px] = lvx::Blend565(t.hasBg ? t.bg : d[px], t.colour, cov);
        }
    }
    return TRUE;
}

void DD_ReleaseTexture(int slot) {
    if (!lvx::SlotOk(slot)) return;
    lvx::Textures& ts = lvx::T();
    std::lock_guard<std::mutex> g(ts.lock);
    ts.slot[static_cast<std::size_t>(slot)] = lvx::Texture{};
}

void DD_ReleaseAllTexture() {
    lvx::Textures& ts = lvx::T();
    std::lock_guard<std::mutex> g(ts.lock);
    for (lvx::Texture& t : ts.slot) t = lvx::Texture{};
}

void DD_SetTextureBgColor(DWORD colour) { lvx::g_bgColour.store(colour); }
