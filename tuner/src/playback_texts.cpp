// The playback screen's text rules and its picture copy.
#include "playback_screen.h"

#include "lumavex/lumavex.h"
#include "receive/mirelo.h"

// Turns status bytes, file names and tags into the strings the playback screen shows, and copies
// the iPod's picture into the frame. The text functions write only to the caller's buffer and keep
// nothing between calls. Title text is built through Put, which carries the running length from
// piece to piece.
bool HomeSentThisPress;

namespace {

constexpr DWORD PICTURE_MAX = 293;
constexpr int SCREEN_W = 800, SCREEN_H = 480;

// Three bytes for hours, minutes and seconds, the hours in the low five bits: 1, 2, 3 gives 3723.
DWORD Seconds(DWORD at) { return (MediaByte(at) & 0x1Fu) * 3600u + MediaByte(at + 1) * 60u + MediaByte(at + 2); }

DWORD Length(const WCHAR* s) {
    DWORD n = 0;
    while (s != nullptr && s[n] != 0) ++n;
    return n;
}

// `n` is the length so far and moves on with each call; one unit of `max` is kept for the
// terminator.
void Put(WCHAR* out, DWORD* n, DWORD max, const WCHAR* text, DWORD count) {
    for (DWORD i = 0; i < count && text[i] != 0 && *n + 1 < max; ++i) out[(*n)++] = text[i];
    out[*n] = 0;
}

}  // namespace

DWORD ElapsedSeconds() { return Seconds(0x45); }
DWORD TotalSeconds() { return Seconds(0x42); }

void FormatMediaTime(DWORD s, WCHAR* out) {
    const int h = static_cast<int>(s / 3600), m = static_cast<int>(s % 3600 / 60), sec = static_cast<int>(s % 60);
    if (h == 0)
        wsprintfW(out, u"%02d : %02d", m, sec);
    else
        wsprintfW(out, u"%d : %02d : %02d", h, m, sec);
}

bool IsRootName(const char* name) {
    if (name == nullptr) return true;
    const unsigned char first = static_cast<unsigned char>(name[0]);
    // An empty name counts as the root too, as its first byte is 0.
    return first < 0x20 || (name[0] == '-' && name[1] == 0) || (name[0] == 'C' && name[1] == ':' && name[2] == 0);
}

void TitleParts(const WCHAR* folder, const WCHAR* rootText, const WCHAR* file, bool chinese, WCHAR* out) {
    constexpr DWORD MAX = SKIN_TEXT_MAX;
    DWORD n = 0;
    out[0] = 0;
    const DWORD keep = chinese ? 6 : 8;
    if (folder == nullptr) {
        Put(out, &n, MAX, rootText, Length(rootText));
    } else if (Length(folder) > keep) {
        Put(out, &n, MAX, folder, keep);
        Put(out, &n, MAX, u"~", 1);
    } else {
        Put(out, &n, MAX, folder, Length(folder));
    }
    Put(out, &n, MAX, u" | ", 3);
    const DWORD whole = chinese ? 17 : 24;
    const DWORD fileLength = Length(file);
    // Here `n` already covers folder and separator. A cut folder gives 8 + 1 + 3 = 12, so a file
    // name of 20 keeps 12 characters and gets "~".
    if (n + fileLength >= whole + 1) {
        const DWORD room = whole > n ? whole - n : 0;
        Put(out, &n, MAX, file, room);
        Put(out, &n, MAX, u"~", 1);
    } else {
        Put(out, &n, MAX, file, fileLength);
    }
}

void TagText(const BYTE* tag, DWORD bytes, WCHAR* out, DWORD size) {
    if (size == 0) return;
    out[0] = 0;
    if (bytes >= 2 && tag[0] == 0xFF && tag[1] == 0xFE) {
        DWORD n = 0;
        // The 14 units and the two-byte mark fill 30 bytes exactly; the second test stops a
        // shorter tag from being read past its end.
        for (DWORD i = 0; i < 14 && 2 + 2 * i + 1 < bytes && n + 1 < size; ++i) {
            const WCHAR c = static_cast<WCHAR>(tag[2 + 2 * i] | tag[3 + 2 * i] << 8);
            if (c == 0) break;
            out[n++] = c;
        }
        out[n] = 0;
        return;
    }
    char text[64] = {};
    const DWORD count = bytes < sizeof(text) - 1 ? bytes : sizeof(text) - 1;
    for (DWORD i = 0; i < count; ++i) text[i] = static_cast<char>(tag[i]);
    WCHAR wide[64] = {};
    MByteToWChar(text, wide, 64);
    DWORD n = 0;
    for (; wide[n] != 0 && n + 1 < size; ++n) out[n] = wide[n];
    out[n] = 0;
}

bool CopyPicture(WORD* buffer, int x, int y, DWORD w, DWORD h, DWORD pixels) {
    if (w == 0 || h == 0 || w > PICTURE_MAX || h > PICTURE_MAX) return false;
    // An odd width loses its last column, but rows still advance by the full `w`: a width of 101
    // copies 100 pixels per row.
    const DWORD width = w & ~1u;
    const BYTE* from = MireloAddress(pixels, w * h * 2);
    if (from == nullptr || width == 0) return false;
    for (DWORD row = 0; row < h; ++row) {
        const int py = y + static_cast<int>(row);
        if (py < 0 || py >= SCREEN_H) continue;
        for (DWORD col = 0; col < width; ++col) {
            const int px = x + static_cast<int>(col);
            // Tested for each pixel because the slide carries the picture across the screen's
            // edge.
            if (px < 0 || px >= SCREEN_W) continue;
            const BYTE* p = from + (row * w + col) * 2;
            buffer[py * SCREEN_W + px] = static_cast<WORD>(p[0] | p[1] << 8);
        }
    }
    return true;
}
