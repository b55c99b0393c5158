// Fonts: logical fonts handed out as HFONT, face names resolved to font files, and texts rendered
// to coverage masks with FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "internal.h"
#include "platform/utf.h"

namespace lvx {
namespace {

constexpr const char* kDefaultFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDefaultBoldFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kCjkFace = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// A text whose pen passes this many pixels stops there, and its mask is cut to this width.
constexpr int kMaxTextureWidth = 4096;
constexpr int kMaxCell = 512;
constexpr LONG kBoldFrom = 600;
// Handles are this base plus four times a running id, so the first font gets 0x60000004 and the
// next 0x60000008.
constexpr std::uintptr_t kFontHandleBase = 0x60000000;  // outside every handle range of the layer

struct FaceDeleter {
    void operator()(FT_FaceRec_* f) const { FT_Done_Face(f); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

// One lock covers all of it, because a FreeType face carries its current size and its single glyph
// slot: two texts rendered at once would overwrite each other's state. The helpers taking Fonts&
// expect the caller to hold the lock.
struct Fonts {
    std::mutex lock;
    FT_Library library = nullptr;
    // Owns the faces. Entries stay once added, so the raw FT_Face pointers handed out by Face()
    // remain valid.
    std::map<std::string, FacePtr> faces;            // by file
    std::map<std::u16string, std::string> byFamily;  // lower-case family name -> file
    std::size_t scannedFiles = 0;
    std::map<std::uintptr_t, LOGFONTW> logical;
    std::uintptr_t nextId = 1;
    Fonts() { FT_Init_FreeType(&library); }
    ~Fonts() {
        // Faces go before the library: FT_Done_FreeType destroys the faces it still has, and the
        // owning pointers would then release them a second time.
        faces.clear();
        if (library) FT_Done_FreeType(library);
    }
};
Fonts& F() { return Lasting<Fonts>(); }

// Folds A to Z only; other letters must match exactly. Names are folded both when stored and when
// looked up.
std::u16string Lower(std::u16string_view s) {
    std::u16string out(s);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

// Opens a file once and then answers from the cache. A failure returns nullptr and is not
// remembered, so the next call tries again. Only face 0 of a collection is used.
FT_Face Face(Fonts& f, const std::string& file) {
    auto it = f.faces.find(file);
    if (it != f.faces.end()) return it->second.get();
    FT_Face face = nullptr;
    if (!f.library || access(file.c_str(), R_OK) != 0 || FT_New_Face(f.library, file.c_str(), 0, &face) != 0)
        return nullptr;
    // The sizing below works from ascender, descender and units per em, which FreeType gives
    // meaning only for scalable faces.
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    f.faces.emplace(file, FacePtr(face));
    return face;
}

// Fonts added by the launcher since the last look, by their family names.
void ScanAddedFonts(Fonts& f) {
    const std::vector<std::string> files = plat::AddedFontFiles();
    // Only the count is compared, so this relies on new files being appended to the list.
    if (files.size() == f.scannedFiles) return;
    for (std::size_t i = f.scannedFiles; i < files.size(); ++i) {
        FT_Face face = Face(f, files[i]);
        // emplace keeps the first file seen for a family; a later file with the same family name
        // does not replace it.
        if (face && face->family_name) f.byFamily.emplace(Lower(plat::ToUtf16(face->family_name)), files[i]);
    }
    f.scannedFiles = files.size();
}

// embolden asks RenderText to thicken the outlines, for a bold font served by a face that is not
// bold itself.
struct Chosen {
    FT_Face face = nullptr;
    bool embolden = false;
};

// Tries the added font of that name, then the default bold face for bold weights, then the default
// face. A weight of 700 counts as bold, 400 does not. The face is nullptr when even the last
// cannot be opened.
Chosen PrimaryFace(Fonts& f, const LOGFONTW& lf) {
    ScanAddedFonts(f);
    const bool bold = lf.lfWeight >= kBoldFrom;
    const std::u16string want = Lower(NameOf(lf.lfFaceName, LF_FACESIZE));
    auto it = want.empty() ? f.byFamily.end() : f.byFamily.find(want);
    if (it != f.byFamily.end()) {
        if (FT_Face face = Face(f, it->second)) return {face, bold && !(face->style_flags & FT_STYLE_FLAG_BOLD)};
    }
    if (bold) {
        if (FT_Face face = Face(f, kDefaultBoldFace)) return {face, false};
    }
    return {Face(f, kDefaultFace), bold};
}

// Sizes the face so that its ascent plus descent make the cell; the width, when asked for, is the
// average character width, as the logical font's own width is.
bool SizeFace(FT_Face face, int cell, LONG avgWidth) {
    // The descender is negative below the baseline, so subracting it adds its depth.
    const int span = face->ascender - face->descender;
    if (span <= 0 || face->units_per_EM == 0) return false;
    // With 2048 units per em, ascender 1901 and descender -483, the span is 2384, and a cell of 32
    // gives 32 * 2048 / 2384, about 27.5 pixels per em.
    const double ppemY = static_cast<double>(cell) * face->units_per_EM / span;
    double ppemX = ppemY;
    if (avgWidth > 0) {
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        // Without a usable average in the OS/2 table, half an em stands in: a width of 10 then
        // gives 20 pixels per em.
        const double avg = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : face->units_per_EM / 2.0;
        ppemX = static_cast<double>(avgWidth) * face->units_per_EM / avg;
    }
    ppemX = std::clamp(ppemX, 1.0, 4.0 * kMaxCell);
    // FreeType takes sizes in 1/64 point; at 72 dpi a point is a pixel, hence the factor 64.
    return FT_Set_Char_Size(face, std::lround(ppemX * 64), std::lround(ppemY * 64), 72, 72) == 0;
}

std::vector<char32_t> CodePoints(std::u16string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) out.push_back(plat::utf::NextFromUtf16(s, &i));
    return out;
}

// A copy of one rendered glyph, needed because the next FT_Load_Glyph on the face overwrites its
// slot.
struct Glyph {
    int x = 0;  // left edge of the bitmap in the texture
    int y = 0;  // top edge, from the cell's top
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> bits;
};

}  // namespace

// Works in two passes: render each glyph and note its place, then size the mask and merge the
// glyphs into it. A null or unknown font leaves the LOGFONTW zeroed, which means the caller's
// height, normal weight and the default face. When no face is found, out is left as it was.
bool RenderText(std::u16string_view text, HFONT font, int height, Coverage& out) {
    Fonts& f = F();
    std::lock_guard<std::mutex> g(f.lock);
    LOGFONTW lf{};
    if (auto it = f.logical.find(reinterpret_cast<std::uintptr_t>(font)); it != f.logical.end()) lf = it->second;
    int cell = lf.lfHeight > 0 ? lf.lfHeight : height;
    Chosen primary = PrimaryFace(f, lf);
    if (!primary.face) return false;
    if (lf.lfHeight < 0) {  // a character height: the cell follows from the face
        const double em = -static_cast<double>(lf.lfHeight);
        // For a height of -24 with the 2048, 1901 and -483 face, the cell is 24 * 2384 / 2048,
        // rounded to 28.
        cell = static_cast<int>(
            std::lround(em * (primary.face->ascender - primary.face->descender) / primary.face->units_per_EM));
    }
    cell = std::clamp(cell, 1, kMaxCell);
    out = Coverage{};
    out.height = cell;
    FT_Face cjk = Face(f, kCjkFace);
    FT_Face fallback = Face(f, kDefaultFace);
    // Every face that may serve is sized to the same cell, each by its own metrics.
    for (FT_Face face : {primary.face, cjk, fallback})
        if (face) SizeFace(face, cell, lf.lfWidth);

    std::vector<Glyph> glyphs;
    long pen = 0;  // 26.6
    for (char32_t c : VisualOrder(CodePoints(text))) {
        FT_Face face = primary.face;
        bool embolden = primary.embolden;
        FT_UInt index = FT_Get_Char_Index(face, c);
        // Index 0 means the face lacks the character. The CJK face is asked next, then the default
        // face; if neither has it, the primary face's missing-glyph shape is drawn.
        if (index == 0 && cjk && FT_Get_Char_Index(cjk, c) != 0) {
            face = cjk;
            index = FT_Get_Char_Index(cjk, c);
            embolden = lf.lfWeight >= kBoldFrom;
        } else if (index == 0 && fallback && FT_Get_Char_Index(fallback, c) != 0) {
            face = fallback;
            index = FT_Get_Char_Index(fallback, c);
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        // The product is the em in 1/64 pixel, so the strokes thicken by 1/24 em: one pixel at 24
        // pixels per em.
        if (embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Embolden(&slot->outline, FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
        // The baseline comes from the serving face's own metrics, so its ascent and descent fill
        // the shared cell. Ascender 1901 of span 2384 in a cell of 32 puts it at row 26.
        const int baseline = static_cast<int>(
            std::lround(static_cast<double>(face->ascender) * cell / (face->ascender - face->descender)));
        Glyph gl;
        gl.x = static_cast<int>((pen >> 6) + slot->bitmap_left);
        // bitmap_top counts upwards from the baseline while rows count down: baseline 26 and top
        // 20 start the bitmap at row 6.
        gl.y = baseline - slot->bitmap_top;
        gl.w = static_cast<int>(slot->bitmap.width);
        gl.h = static_cast<int>(slot->bitmap.rows);
        const int pitch = slot->bitmap.pitch;
        // A blank such as a space has no bitmap and is not kept, but the pen still advances below.
        if (gl.w > 0 && gl.h > 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && pitch >= gl.w) {
            gl.bits.resize(static_cast<std::size_t>(gl.w) * gl.h);
            for (int r = 0; r < gl.h; ++r)
                std::copy_n(slot->bitmap.buffer + static_cast<std::ptrdiff_t>(r) * pitch, gl.w,
                            gl.bits.begin() + static_cast<std::ptrdiff_t>(r) * gl.w);
            glyphs.push_back(std::move(gl));
        }
        pen += slot->advance.x + (embolden ? 64 : 0);
        if ((pen >> 6) > kMaxTextureWidth) break;
    }
    // Rounds up to whole pixels: a pen of 65 gives 2. The loop after it widens the mask for a
    // glyph reaching past its advance.
    int width = static_cast<int>((pen + 63) >> 6);
    for (const Glyph& gl : glyphs) width = std::max(width, gl.x + gl.w);
    out.width = std::clamp(width, 0, kMaxTextureWidth);
    out.alpha.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    for (const Glyph& gl : glyphs) {
        for (int r = 0; r < gl.h; ++r) {
            const int ty = gl.y + r;
            if (ty < 0 || ty >= out.height) continue;
            for (int c = 0; c < gl.w; ++c) {
                const int tx = gl.x + c;
                if (tx < 0 || tx >= out.width) continue;
                std::uint8_t& d = out.alpha[static_cast<std::size_t>(ty) * out.width + tx];
                // The larger value wins, so overlapping glyphs neither erase each other nor add up
                // past 255.
                d = std::max(d, gl.bits[static_cast<std::size_t>(r) * gl.w + c]);
            }
        }
    }
    return true;
}

}  // namespace lvx

// Only stores a copy of the description. Files are looked up when a text is rendered, so an
// unknown face name still gets a handle. Ids only count up, so a deleted handle is not given out
// again.
HFONT CreateFontIndirectW(const LOGFONTW* font) {
    if (!font) return nullptr;
    lvx::Fonts& f = lvx::F();
    std::lock_guard<std::mutex> g(f.lock);
    const std::uintptr_t id = lvx::kFontHandleBase + 4 * f.nextId++;
    f.logical.emplace(id, *font);
    return reinterpret_cast<HFONT>(id);
}

// Knows only handles from CreateFontIndirectW; anything else, or a second delete, returns FALSE. A
// text rendered with a deleted handle gets the default font.
BOOL DeleteObject(HGDIOBJ object) {
    lvx::Fonts& f = lvx::F();
    std::lock_guard<std::mutex> g(f.lock);
    return f.logical.erase(reinterpret_cast<std::uintptr_t>(object)) ? TRUE : FALSE;
}
