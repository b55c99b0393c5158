// Language tables and text textures: each program keeps a fixed LanguageTextTable of SkinLangText
// entries, filled from the language text file of the current language, and renders its texts once
// into numbered texture slots of the display library.
#pragma once

#include "framework/skin_parser.h"
#include "lumavex/lumavex.h"

// A program's language files and table: Files[i] is the file of LanguageId i; an id without a file
// of its own (past the list, or a null entry) gets Files[0], the English file.
struct LanguageTextTable {
    const LPCWSTR* Files;
    DWORD FileCount;
    SkinLangText* Entries;
    DWORD Capacity;
};

// The file that LanguageId `language` loads.
LPCWSTR LanguageFileFor(const LanguageTextTable* table, DWORD language);

// Refills the table from the file of `language`: the first element must be START; then every
// element up to END fills the next entry, from entry 0, until the table is full. The table is not
// cleared first: later entries keep the texts of the language loaded before. Returns 1.
// Entries are stored under a lock that the texture makers also take, so a paint never reads an
// entry half written.
int LoadLanguageTexts(DWORD language, const LanguageTextTable* table);
// The same over a parser that is already open; the number of entries filled.
DWORD FillLanguageTable(SkinParser* parser, SkinLangText* entries, DWORD capacity);

// The first entry whose TextId equals `textId` exactly, or null.
const SkinLangText* FindLanguageText(const SkinLangText* entries, DWORD capacity, const WCHAR* textId);
// A copy of that entry taken under the tables' lock (so a refill never shows half written); false
// when no entry matches.
bool CopyLanguageText(const SkinLangText* entries, DWORD capacity, const WCHAR* textId, SkinLangText* out);

// The text a texture shows: the caller's text unchanged when given, else the entry's Text with
// every "_" shown as a space ("@" alone is the empty text). `out` holds SKIN_TEXT_MAX units.
void ComposeLanguageText(const SkinLangText* entry, const WCHAR* callerText, WCHAR* out);

// The font of a SkinText record: cell height FontSize x 1.4 and width FontSize x 0.38 (each in
// double precision, truncated), the width then scaled by `widthPercent` in integers; weight, face
// and the fixed character set, quality and family.
void BuildTextFont(const SkinText* rec, const WCHAR* face, int widthPercent, LOGFONTW* font);

// Flags of the texture makers: bit 0 chooses TextColor1 over TextColor0.
constexpr DWORD TEXT_COLOUR1 = 0x01;
DWORD TextColourWord(const SkinText* rec, DWORD flags);

// The program's table, which CreateTextTexture and CreateTextTextureWidth search (set once at
// start-up, before the first texture is made).
void SetLanguageTextTable(const LanguageTextTable* table);
int CreateTextTexture(const SkinText* rec, const WCHAR* text, DWORD flags, int slot);
int CreateTextTextureWidth(const SkinText* rec, const WCHAR* text, DWORD flags, int slot, int widthPercent);

// Renders the text for the record's TextId into `slot`. 1 when an entry with that TextId exists
// (texture made, or nothing to make for an empty text); 0 when none matches.
int CreateTextTextureFrom(const SkinLangText* entries, DWORD capacity, const SkinText* rec, const WCHAR* text,
                          DWORD flags, int slot);
// The same with the font's character width scaled by `widthPercent`.
int CreateTextTextureWidthFrom(const SkinLangText* entries, DWORD capacity, const SkinText* rec, const WCHAR* text,
                               DWORD flags, int slot, int widthPercent);
// The same with the font's cell height FontSize x `heightFactor` and width FontSize x `widthFactor`
// (each in double precision, truncated).
int CreateTextTextureScaledFrom(const SkinLangText* entries, DWORD capacity, const SkinText* rec, const WCHAR* text,
                                DWORD flags, int slot, double heightFactor, double widthFactor);
