// Texts of the OSD window: the language text of a layout TEXT record with the caller's own text
// after it, rendered into a texture slot of the OSD layer.
#include "osd.h"

#include "framework/lang_text.h"

// Builds the font and the text line for one OSD string and hands both to the OSD layer as a
// texture, and picks the code page for media names. CreateTextTextureEx looks up the record's
// text, gets the font from BuildOsdFont, joins the caller's text and fills the slot.
// FollowMediaCodePage asks MediaCodePage for the page and applies it only when its inputs change.
void BuildOsdFont(const SkinText* rec, const WCHAR* face, LOGFONTW* font) {
    *font = LOGFONTW{};
    // The cell size is cut to whole pixels twice: FontSize 24 gives 33.6, so height 33, and 33 *
    // 0.38 = 12.54 gives width 12.
    const double height = rec->FontSize * 1.4;
    font->lfHeight = static_cast<LONG>(height);
    font->lfWidth = static_cast<LONG>(static_cast<double>(font->lfHeight) * 0.38);
    font->lfWeight = rec->Weight;
    font->lfCharSet = 1;
    font->lfQuality = 1;
    font->lfPitchAndFamily = 0x20;
    DWORD i = 0;
    for (; face != nullptr && i + 1 < LF_FACESIZE && i + 1 < SKIN_NAME_MAX && face[i] != 0; ++i)
        font->lfFaceName[i] = face[i];
    font->lfFaceName[i] = 0;
}

int CreateTextTextureEx(const SkinText* rec, const WCHAR* callerText, DWORD flags, int slot) {
    if (rec == nullptr) return 0;
    SkinLangText entry;
    if (!CopyLanguageText(LanguageTextTable, PLAYER_TEXTS, rec->TextId, &entry)) return 0;
    entry.TextId[SKIN_NAME_MAX - 1] = 0;
    entry.TextFont[SKIN_NAME_MAX - 1] = 0;
    entry.Text[SKIN_TEXT_MAX - 1] = 0;
    LOGFONTW font;
    BuildOsdFont(rec, entry.TextFont, &font);
    WCHAR text[SKIN_TEXT_MAX + 160];
    OsdLine line(text, sizeof text / sizeof text[0]);
    // A text of just "@" stands for no text of its own, so only the caller's text is drawn.
    const bool alone = entry.Text[0] == u'@' && entry.Text[1] == 0;
    if (!alone) line.Append(entry.Text);
    if (callerText != nullptr) line.Append(callerText);
    for (std::size_t i = 0; i < line.length; ++i)
        if (text[i] == u'_') text[i] = u' ';
    const BYTE* c = (flags & OSD_TEXT_COLOUR1) ? rec->TextColor1 : rec->TextColor0;
    const DWORD colour = static_cast<DWORD>(c[0]) | (static_cast<DWORD>(c[1]) << 8) | (static_cast<DWORD>(c[2]) << 16);
    g_OsdOps.CreateTexture(text, &font, font.lfHeight, colour, slot);
    return 1;
}

UINT MediaCodePage(DWORD language, BYTE codePageIndex) {
    switch (language) {
        case 3: return 950;
        case 4: return 936;
        case 5: return 1251;
        case 6: return 1255;
        case 7: return 1256;
        case 1:
        case 2:
        case 8:
        case 9:
        case 10:
        case 11: return 1252;
        default: break;
    }
    // Reached for language 0 and those above 11: index 2 gives 1250, index 10 gives 1258, and
    // anything higher gives 0.
    if (codePageIndex == 0) return 936;
    if (codePageIndex == 1) return 950;
    if (codePageIndex <= 10) return 1250 + (codePageIndex - 2);
    return 0;
}

void FollowMediaCodePage(DWORD language, BYTE codePageIndex) {
    // Only the status thread calls this; the UI thread converts with what it left.
    static DWORD s_language = 0xFFFFFFFF;
    // No BYTE equals -1, so the first call gets past the comparison.
    static int s_index = -1;
    if (language == s_language && codePageIndex == s_index) return;
    s_language = language;
    s_index = codePageIndex;
    const UINT page = MediaCodePage(language, codePageIndex);
    if (page != 0) CodePageSetting(page);
}
