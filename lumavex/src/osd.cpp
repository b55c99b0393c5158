// The on-screen-display window: a 256-colour plane over the video, drawn from an indexed image
// sheet, fills and text textures, and put on the panel's OSD plane by OSDWin_Show.
#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "internal.h"

namespace lvx {
namespace {

constexpr int kOsdSlots = 16;

// A rendered text waiting in a slot: its coverage mask and its colour, kept as RGB and matched to
// the palette only when drawn.
struct OsdTexture {
    bool used = false;
    Coverage cov;
    std::uint32_t rgb = 0;  // 0x00RRGGBB
};

// The window's whole state under one lock. Drawing changes only plane, which holds one palette
// index per pixel; OSDWin_Show copies it to the panel. Pixels equal to key are holes where the
// video shows.
struct Osd {
    std::mutex lock;
    bool open = false;
    std::array<std::uint32_t, 256> palette{};
    std::u16string sheet;
    std::uint8_t key = 0;
    std::array<std::uint8_t, kPixels> plane{};
    std::array<OsdTexture, kOsdSlots> slot;
};
Osd& O() { return Lasting<Osd>(); }

// Picks the smallest squared distance over the three channels: 0xFF0000 against 0xF00000 differs
// by 15 in red and scores 225. On a tie the lowest index stays, as only a smaller distance
// replaces it.
std::uint8_t NearestIndex(const std::array<std::uint32_t, 256>& pal, std::uint32_t rgb, std::uint8_t key) {
    int best = -1;
    long bestD = 0;
    for (int i = 0; i < 256; ++i) {
        if (i == key) continue;  // that index is a hole, not a colour
        const long dr = static_cast<long>((pal[i] >> 16) & 0xFF) - static_cast<long>((rgb >> 16) & 0xFF);
        const long dg = static_cast<long>((pal[i] >> 8) & 0xFF) - static_cast<long>((rgb >> 8) & 0xFF);
        const long db = static_cast<long>(pal[i] & 0xFF) - static_cast<long>(rgb & 0xFF);
        const long d = dr * dr + dg * dg + db * db;
        if (best < 0 || d < bestD) {
            best = i;
            bestD = d;
        }
    }
    return static_cast<std::uint8_t>(best < 0 ? 0 : best);
}

// Sheet rectangle to window; `keyed` leaves the window alone where the sheet holds the key index.
BOOL CopySheet(DWORD xWord, DWORD yWord, int width, int height, bool keyed) {
    Osd& o = O();
    std::lock_guard<std::mutex> g(o.lock);
    if (!o.open) {
        LogOnce("osd window closed", u"OSDWin_UiObjectShow");
        return FALSE;
    }
    // Looked up by name on each copy, so the sheet's pack may be attached after OSDWin_init.
    std::optional<ImageView> sheet = FindImage(o.sheet);
    if (!sheet || sheet->format != PixelFormat::Indexed8) {
        LogOnce("missing osd sheet", o.sheet);
        return FALSE;
    }
    // Each argument packs two positions, sheet in the high word and window in the low: 0x00100020
    // reads from sheet column 16 and writes to window column 32.
    const int sx = HIWORD(xWord), wx = LOWORD(xWord), sy = HIWORD(yWord), wy = LOWORD(yWord);
    // Clip the rectangle to the sheet first, then to the window.
    const long long w = std::min<long long>(width, static_cast<long long>(sheet->width) - sx);
    // A sheet 100 rows high read from row 90 leaves 10 rows, even if 20 are asked for.
    const long long h = std::min<long long>(height, static_cast<long long>(sheet->height) - sy);
    const Span2D r = ClipToScreen(wx, wy, w, h);
    for (int y = r.y0; y < r.y1; ++y) {
        // Maps the window position back to the sheet: with sy 90 and wy 40, window row 42 reads
        // sheet row 92.
        const std::uint8_t* s = sheet->index + static_cast<std::size_t>(sy + y - wy) * sheet->width + (sx + r.x0 - wx);
        std::uint8_t* d = o.plane.data() + static_cast<std::size_t>(y) * kWidth + r.x0;
        const int n = r.x1 - r.x0;
        // The plain copy takes key indices along too, which opens holes in the window.
        if (!keyed) {
            std::memcpy(d, s, static_cast<std::size_t>(n));
            continue;
        }
        for (int i = 0; i < n; ++i)
            if (s[i] != o.key) d[i] = s[i];
    }
    return TRUE;
}

}  // namespace

// Empties the slots and frees their masks. Text already drawn stays, since it was written into the
// plane.
void ReleaseOsdTextures() {
    Osd& o = O();
    std::lock_guard<std::mutex> g(o.lock);
    for (OsdTexture& t : o.slot) t = OsdTexture{};
}

}  // namespace lvx

// May be called again: it replaces palette, sheet and key and clears the plane, while the text
// slots survive. A palette must have 256 entries; null gives all zeros. The panel is not touched
// until OSDWin_Show.
BOOL OSDWin_init(const DWORD* palette, LPCWSTR sheet, int keyIndex) {
    lvx::Osd& o = lvx::O();
    std::lock_guard<std::mutex> g(o.lock);
    if (palette)
        std::copy_n(palette, 256, o.palette.begin());
    else
        o.palette.fill(0);
    o.sheet = std::u16string(lvx::NameOf(sheet, lvx::kNameUnits - 1));
    o.key = static_cast<std::uint8_t>(std::clamp(keyIndex, 0, 255));
    o.plane.fill(o.key);
    o.open = true;
    return TRUE;
}

BOOL OSDWin_UiObjectShow(DWORD xWord, DWORD yWord, int width, int height) {
    return lvx::CopySheet(xWord, yWord, width, height, false);
}

BOOL OSDWin_UiObjectShowX(DWORD xWord, DWORD yWord, int width, int height) {
    return lvx::CopySheet(xWord, yWord, width, height, true);
}

// Takes the low eight bits of the index, so 0x105 fills with 5. Filling with the key index cuts a
// hole.
BOOL OSDWin_BrushRect(int x, int y, int width, int height, int colourIndex) {
    lvx::Osd& o = lvx::O();
    std::lock_guard<std::mutex> g(o.lock);
    if (!o.open) return FALSE;
    const lvx::Span2D r = lvx::ClipToScreen(x, y, width, height);
    for (int row = r.y0; row < r.y1; ++row)
        std::fill_n(o.plane.data() + static_cast<std::size_t>(row) * lvx::kWidth + r.x0, r.x1 - r.x0,
                    static_cast<std::uint8_t>(colourIndex & 0xFF));
    return TRUE;
}

void OSDWin_Clear() {
    lvx::Osd& o = lvx::O();
    std::lock_guard<std::mutex> g(o.lock);
    o.plane.fill(o.key);
}

// The lock is held only for the copy and released before the frame wait, so other threads can draw
// meanwhile. Without a panel it still waits and returns TRUE.
BOOL OSDWin_Show() {
    {
        lvx::Osd& o = lvx::O();
        std::lock_guard<std::mutex> g(o.lock);
        if (!o.open) return FALSE;
        if (board::PanelShared* p = lvx::Panel()) {
            std::memcpy(p->osdPalette, o.palette.data(), sizeof p->osdPalette);
            p->osdKeyIndex.store(o.key);
            std::memcpy(p->osd, o.plane.data(), sizeof p->osd);
            // Raised last with release order, so a reader that acquires the new number also sees
            // the palette, key and plane written before it.
            p->primarySeq.fetch_add(1, std::memory_order_release);
        }
    }
    lvx::WaitFrame();
    return TRUE;
}

void OSDWin_ReleaseAllTexture() { lvx::ReleaseOsdTextures(); }

BOOL OSD_CreateTexture(LPCWSTR text, HFONT font, int height, DWORD colour, int slot) {
    if (slot < 0 || slot >= lvx::kOsdSlots) return FALSE;
    // Reads at most 1024 units; a null text counts as empty.
    std::size_t n = 0;
    while (text && n < 1024 && text[n] != 0) ++n;
    // Rendered into a local before the window lock is taken, so the font lock and this one are
    // never held together here. A failed rendering leaves the slot's old text in place.
    lvx::OsdTexture t;
    if (!lvx::RenderText({text ? text : u"", n}, font, height, t.cov)) return FALSE;
    t.used = true;
    // The colour arrives as 0x00BBGGRR, so red and blue change places: 0x00332211 becomes
    // 0x00112233.
    t.rgb = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    lvx::Osd& o = lvx::O();
    std::lock_guard<std::mutex> g(o.lock);
    o.slot[static_cast<std::size_t>(slot)] = std::move(t);
    return TRUE;
}

// Needs an open window and a filled slot. The palette index is chosen on each draw, so a texture
// made before a palette change takes the nearest colour of the new one.
BOOL OSD_DrawTexture(int x, int y, int slot) {
    if (slot < 0 || slot >= lvx::kOsdSlots) return FALSE;
    lvx::Osd& o = lvx::O();
    std::lock_guard<std::mutex> g(o.lock);
    const lvx::OsdTexture& t = o.slot[static_cast<std::size_t>(slot)];
    if (!o.open || !t.used) return FALSE;
    // An indexed plane has no partial cover: a pixel at least half covered takes the text colour.
    const std::uint8_t index = lvx::NearestIndex(o.palette, t.rgb, o.key);
    const lvx::Span2D r = lvx::ClipToScreen(x, y, t.cov.width, t.cov.height);
    for (int py = r.y0; py < r.y1; ++py) {
        // Skips mask rows clipped off the top: with y at -3, window row 0 reads mask row 3.
        const std::uint8_t* a = t.cov.alpha.data() + static_cast<std::size_t>(py - y) * t.cov.width;
        std::uint8_t* d = o.plane.data() + static_cast<std::size_t>(py) * lvx::kWidth;
        for (int px = r.x0; px < r.x1; ++px)
            if (a[px - x] >= 128) d[px] = index;
    }
    return TRUE;
}

// Publishes the emptied plane itself, because OSDWin_Show refuses once the window is closed.
// Drawing then fails until OSDWin_init opens it again; text slots are kept.
void OSD_Close() {
    lvx::Osd& o = lvx::O();
    std::lock_guard<std::mutex> g(o.lock);
    o.open = false;
    o.plane.fill(o.key);
    if (board::PanelShared* p = lvx::Panel()) {
        p->osdKeyIndex.store(o.key);
        std::memcpy(p->osd, o.plane.data(), sizeof p->osd);
        p->primarySeq.fetch_add(1, std::memory_order_release);
    }
}
