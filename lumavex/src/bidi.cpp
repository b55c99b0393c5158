// Display order of a text with right-to-left letters (Hebrew, Arabic): the screen draws glyphs
// left to right, so a Hebrew label stored in reading order would come out backwards. This is the
// part of the bidirectional algorithm that plain one-line labels need: the paragraph direction
// from the first strong letter, digits kept left to right inside a right-to-left run, neutrals
// taking the direction of the letters around them, brackets mirrored. No embeddings, no
// isolates, no shaping.
#include <algorithm>

#include "internal.h"

namespace lvx {
namespace {

enum class Kind { L, R, EN, N };

bool IsRtl(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

bool IsNeutral(char32_t c) {
    if (c < 0x80) return !((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'));
    return (c >= 0x2000 && c <= 0x206F) || c == 0x00A0 || (c >= 0x00A1 && c <= 0x00BF && c != 0x00AA && c != 0x00BA) ||
           c == 0x00D7 || c == 0x00F7 || (c >= 0x3000 && c <= 0x3003);
}

Kind KindOf(char32_t c) {
    if (c >= u'0' && c <= u'9') return Kind::EN;
    if (IsRtl(c)) return Kind::R;
    if (IsNeutral(c)) return Kind::N;
    return Kind::L;
}

// A separator between two digits (1.5, 10:30, 1/2) belongs to the number.
bool IsNumberSeparator(char32_t c) { return c == u'.' || c == u',' || c == u':' || c == u'/'; }

char32_t Mirrored(char32_t c) {
    switch (c) {
        case u'(': return u')';
        case u')': return u'(';
        case u'[': return u']';
        case u']': return u'[';
        case u'{': return u'}';
        case u'}': return u'{';
        case u'<': return u'>';
        case u'>': return u'<';
        default: return c;
    }
}

}  // namespace

std::vector<char32_t> VisualOrder(std::vector<char32_t> text) {
    const std::size_t n = text.size();
    std::vector<Kind> kind(n);
    bool anyRtl = false;
    for (std::size_t i = 0; i < n; ++i) {
        kind[i] = KindOf(text[i]);
        anyRtl = anyRtl || kind[i] == Kind::R;
    }
    if (!anyRtl) return text;

    Kind paragraph = Kind::L;
    for (Kind k : kind)
        if (k == Kind::L || k == Kind::R) {
            paragraph = k;
            break;
        }
    for (std::size_t i = 1; i + 1 < n; ++i)
        if (kind[i] == Kind::N && IsNumberSeparator(text[i]) && kind[i - 1] == Kind::EN && kind[i + 1] == Kind::EN)
            kind[i] = Kind::EN;
    // Digits after a left-to-right letter (or at the start of a left-to-right line) are left-to-right
    // letters; after a right-to-left one they stay a number inside that run.
    Kind lastStrong = paragraph;
    std::vector<Kind> dir(n);  // the direction each character counts as for its neighbours
    for (std::size_t i = 0; i < n; ++i) {
        if (kind[i] == Kind::L || kind[i] == Kind::R) lastStrong = kind[i];
        dir[i] = kind[i] == Kind::EN ? (lastStrong == Kind::L ? Kind::L : Kind::R) : kind[i];
    }
    for (std::size_t i = 0; i < n;) {
        if (dir[i] != Kind::N) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < n && dir[end] == Kind::N) ++end;
        const Kind before = i == 0 ? paragraph : dir[i - 1];
        const Kind after = end == n ? paragraph : dir[end];
        const Kind resolved = before == after ? before : paragraph;
        std::fill(dir.begin() + static_cast<std::ptrdiff_t>(i), dir.begin() + static_cast<std::ptrdiff_t>(end),
                  resolved);
        i = end;
    }

    const int base = paragraph == Kind::R ? 1 : 0;
    std::vector<int> level(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (dir[i] == Kind::R)
            level[i] = kind[i] == Kind::EN ? 2 : 1;
        else
            level[i] = base == 1 ? 2 : 0;
        if (level[i] % 2 == 1) text[i] = Mirrored(text[i]);
    }
    const int top = *std::max_element(level.begin(), level.end());
    for (int lv = top; lv >= 1; --lv) {
        for (std::size_t i = 0; i < n;) {
            if (level[i] < lv) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < n && level[end] >= lv) ++end;
            std::reverse(text.begin() + static_cast<std::ptrdiff_t>(i),
                         text.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }
    return text;
}

}  // namespace lvx
