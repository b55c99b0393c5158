/*
 * Turns a layout text record into a texture in a numbered slot. The public functions differ in
 * where the language table comes from and how the font is scaled; all of them end in MakeTexture,
 * which finds the entry, builds the font and draws. The versions without "From" use the table last
 * given to SetLanguageTextTable and return 0 while there is none.
 */
#include <atomic>

#include "framework/lang_text.h"
#include "lang_lock.h"
#include "skin_text.h"

namespace {

// Only the pointer is held, so the table must outlive its use here.
std::atomic<const LanguageTextTable*> g_pLanguageTable{nullptr};

// The font's cell: FontSize times the two factors (each product in double precision, cut), the
// width then scaled by a percentage in integers.
struct FontScale {
    double Height;
    double Width;
    int WidthPercent;
};
constexpr FontScale kStandardScale = {1.4, 0.38, 100};

// The width is cut twice: size 30 gives 11.4, cut to 11, and 90 percent of that is 9.9, cut to 9.
// Scaling in one step would give 10. A null record leaves the font zeroed.
void BuildScaledFont(const SkinText* rec, const WCHAR* face, const FontScale& scale, LOGFONTW* font) {
    if (font == nullptr) return;
    *font = LOGFONTW{};
    if (rec == nullptr) return;
    const double size = rec->FontSize;
    font->lfHeight = static_cast<LONG>(size * scale.Height);
    const LONG width = static_cast<LONG>(size * scale.Width);
    font->lfWidth = static_cast<LONG>(static_cast<long long>(width) * scale.WidthPercent / 100);
    font->lfWeight = rec->Weight;
    font->lfCharSet = DEFAULT_CHARSET;
    font->lfQuality = CLEARTYPE_QUALITY;
    font->lfPitchAndFamily = FF_SWISS | DEFAULT_PITCH;
    if (face != nullptr) SkinCopyCut(font->lfFaceName, LF_FACESIZE, face, SkinStrLen(face));
}

int MakeTexture(const SkinLangText* entries, DWORD capacity, const SkinText* rec, const WCHAR* text, DWORD flags,
                int slot, const FontScale& scale) {
    if (rec == nullptr) return 0;
    WCHAR composed[SKIN_TEXT_MAX];
    WCHAR face[SKIN_NAME_MAX];
    {
        // The entry is copied out under the table's lock; the rendering needs no lock of ours.
        std::lock_guard<std::mutex> g(LanguageTableLock());
        const SkinLangText* entry = FindLanguageText(entries, capacity, rec->TextId);
        // The entry is needed even when the caller passes its own text, because it supplies the
        // font face.
        if (entry == nullptr) return 0;
        ComposeLanguageText(entry, nullptr, composed);
        SkinCopyCut(face, SKIN_NAME_MAX, entry->TextFont, SkinStrLen(entry->TextFont));
    }
    const WCHAR* shown = text != nullptr ? text : composed;
    // An empty text counts as success, but no texture is created for the slot.
    if (shown[0] == 0) return 1;
    LOGFONTW lf;
    BuildScaledFont(rec, face, scale, &lf);
    HFONT font = CreateFontIndirectW(&lf);
    DD_CreateTexture(shown, font, lf.lfHeight, TextColourWord(rec, flags), slot);
    // The font belongs to this function and is released once the texture call has returned.
    DeleteObject(font);
    return 1;
}

}  // namespace

void BuildTextFont(const SkinText* rec, const WCHAR* face, int widthPercent, LOGFONTW* font) {
    BuildScaledFont(rec, face, {kStandardScale.Height, kStandardScale.Width, widthPercent}, font);
}

DWORD TextColourWord(const SkinText* rec, DWORD flags) {
    if (rec == nullptr) return 0;
    const BYTE* c = (flags & TEXT_COLOUR1) ? rec->TextColor1 : rec->TextColor0;
    // The first byte goes lowest: 0x12, 0x34, 0x56 give 0x00563412.
    return static_cast<DWORD>(c[0]) | (static_cast<DWORD>(c[1]) << 8) | (static_cast<DWORD>(c[2]) << 16);
}

int CreateTextTextureFrom(const SkinLangText* entries, DWORD capacity, const SkinText* rec, const WCHAR* text,
                          DWORD flags, int slot) {
    return MakeTexture(entries, capacity, rec, text, flags, slot, kStandardScale);
}

int CreateTextTextureWidthFrom(const SkinLangText* entries, DWORD capacity, const SkinText* rec, const WCHAR* text,
                               DWORD flags, int slot, int widthPercent) {
    return MakeTexture(entries, capacity, rec, text, flags, slot,
                       {kStandardScale.Height, kStandardScale.Width, widthPercent});
}

int CreateTextTextureScaledFrom(const SkinLangText* entries, DWORD capacity, const SkinText* rec, const WCHAR* text,
                                DWORD flags, int slot, double heightFactor, double widthFactor) {
    return MakeTexture(entries, capacity, rec, text, flags, slot, {heightFactor, widthFactor, 100});
}

void SetLanguageTextTable(const LanguageTextTable* table) { g_pLanguageTable.store(table); }

int CreateTextTexture(const SkinText* rec, const WCHAR* text, DWORD flags, int slot) {
    // The pointer is loaded once, so the null test and both fields refer to the same table even if
    // another is set meanwhile.
    const LanguageTextTable* t = g_pLanguageTable.load();
    if (t == nullptr) return 0;
    return CreateTextTextureFrom(t->Entries, t->Capacity, rec, text, flags, slot);
}

int CreateTextTextureWidth(const SkinText* rec, const WCHAR* text, DWORD flags, int slot, int widthPercent) {
    const LanguageTextTable* t = g_pLanguageTable.load();
    if (t == nullptr) return 0;
    return CreateTextTextureWidthFrom(t->Entries, t->Capacity, rec, text, flags, slot, widthPercent);
}
