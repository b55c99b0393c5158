// The off-screen buffers, the show calls, the saved screen and the backup rectangles.
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

#include "internal.h"

namespace lvx {
namespace {

using Screen = std::array<std::uint16_t, kPixels>;

// The pixels lie in tight rows as wide as the area, not as wide as the screen. An empty vector
// marks a slot with nothing to draw.
struct Backup {
    Span2D area{0, 0, 0, 0};
    std::vector<std::uint16_t> pixels;
};

struct Buffers {
    std::mutex lock;  // saved screen and backups (a release may come from another thread)
    Screen frame{};
    Screen gui{};
    Screen saved{};
    bool haveSaved = false;
    std::array<Backup, 4> backups;
};

Buffers& B() { return Lasting<Buffers>(); }

}  // namespace

std::uint16_t* FrameBuffer() { return B().frame.data(); }

}  // namespace lvx

WORD* DD_GetBufferAddr() { return lvx::B().frame.data(); }
WORD* DD_GetGuiBuffer() { return lvx::B().gui.data(); }

// Nothing to do, because DD_GetBufferAddr hands out the plain pointer without taking a lock.
void DD_ReleaseBuffer() {}

BOOL DD_Show() {
    lvx::Present(lvx::B().frame.data());
    return TRUE;
}

BOOL DD_ReleaseBufferAndShow() {
    DD_ReleaseBuffer();
    return DD_Show();
}

// Takes the picture from the given buffer, else from the panel, else from this program's own
// frame. A given buffer must hold a full screen, since 800 * 480 * 2 = 768000 bytes are read from
// it.
void DD_SaveScreenImage(const WORD* buffer) {
    lvx::Buffers& b = lvx::B();
    std::lock_guard<std::mutex> g(b.lock);
    if (buffer) {
        std::memcpy(b.saved.data(), buffer, sizeof b.saved);
    } else if (board::PanelShared* p = lvx::Panel()) {
        // What the panel shows may be another program's last picture: the fade starts from it.
        std::lock_guard primary(p->primaryLock);
        // The panel's lock is taken while b.lock is already held; code that needs both must keep
        // this order to avoid a deadlock.
        std::memcpy(b.saved.data(), p->primary, sizeof b.saved);
    } else {
        b.saved = b.frame;
    }
    b.haveSaved = true;
}

// The saved picture is kept after the copy, so it can be restored again until DD_ReleaseAllObjects
// drops it. With nothing saved, the buffer stays as it is.
void DD_RestoreScreenImage(WORD* buffer) {
    lvx::Buffers& b = lvx::B();
    std::lock_guard<std::mutex> g(b.lock);
    if (!buffer) return;
    if (!b.haveSaved) {
        lvx::LogOnce("no saved screen", u"DD_RestoreScreenImage");
        return;
    }
    std::memcpy(buffer, b.saved.data(), sizeof b.saved);
}

void DD_SaveBackupImg(const WORD* buffer, const RECT* xywh, int slot) {
    lvx::Buffers& b = lvx::B();
    if (!buffer || !xywh || slot < 0 || slot >= static_cast<int>(b.backups.size())) return;
    // The right and bottom fields are read as width and height: {100, 50, 200, 80} saves x
    // 100..299 and y 50..129.
    const lvx::Span2D r = lvx::ClipToScreen(xywh->left, xywh->top, xywh->right, xywh->bottom);
    std::lock_guard<std::mutex> g(b.lock);
    lvx::Backup& k = b.backups[static_cast<std::size_t>(slot)];
    k.area = r;
    // Emptied before the check below, so an area wholly off the screen leaves an empty slot and
    // not the picture saved there earlier.
    k.pixels.clear();
    if (r.empty()) return;
    const int w = r.x1 - r.x0;
    k.pixels.resize(static_cast<std::size_t>(w) * (r.y1 - r.y0));
    for (int y = r.y0; y < r.y1; ++y)
        std::memcpy(k.pixels.data() + static_cast<std::size_t>(y - r.y0) * w,
                    buffer + static_cast<std::size_t>(y) * lvx::kWidth + r.x0, static_cast<std::size_t>(w) * 2);
}

// Puts the rectangle back at the place it was saved from. The stored area was clipped on saving,
// so the rows need no new check.
void DD_DrawBackupImg(WORD* buffer, int slot) {
    lvx::Buffers& b = lvx::B();
    if (!buffer || slot < 0 || slot >= static_cast<int>(b.backups.size())) return;
    std::lock_guard<std::mutex> g(b.lock);
    const lvx::Backup& k = b.backups[static_cast<std::size_t>(slot)];
    if (k.pixels.empty()) {
        lvx::LogOnce("empty backup slot", plat::ToUtf16(std::to_string(slot)));
        return;
    }
    const int w = k.area.x1 - k.area.x0;
    for (int y = k.area.y0; y < k.area.y1; ++y)
        std::memcpy(buffer + static_cast<std::size_t>(y) * lvx::kWidth + k.area.x0,
                    k.pixels.data() + static_cast<std::size_t>(y - k.area.y0) * w, static_cast<std::size_t>(w) * 2);
}

void SW_Mem_AlphaBlend(WORD* destination, const WORD* source, int width, int height, int level, int) {
    lvx::AlphaBlend(destination, source, width, height, level);
}

void DD_ReleaseAllObjects() {
    lvx::Buffers& b = lvx::B();
    {
        std::lock_guard<std::mutex> g(b.lock);
        b.haveSaved = false;
        for (lvx::Backup& k : b.backups) {
            k.pixels.clear();
            k.pixels.shrink_to_fit();
            k.area = {0, 0, 0, 0};
        }
    }
    // Called after the block above has let go of b.lock, so the lock of the demo cache is never
    // taken under it. The frame and GUI buffers keep their contents.
    lvx::ReleaseDemoCache();
}
