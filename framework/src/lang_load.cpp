/*
 * Refills a language table from the chosen language's file and hands its texts to the paint.
 * Loading overwrites entries by position, in file order, while readers look them up by TextId.
 * Both sides share the table under LanguageTableLock, so a reader copies an entry out first and
 * composes the visible text from its copy.
 */
#include <cstring>

#include "framework/lang_text.h"
#include "lang_lock.h"
#include "skin_text.h"

std::mutex& LanguageTableLock() {
    static std::mutex lock;
    return lock;
}

// An index past the list or a null entry falls back to file 0: with 3 files, language 5 gives
// Files[0], which may itself be null.
LPCWSTR LanguageFileFor(const LanguageTextTable* table, DWORD language) {
    if (table == nullptr || table->Files == nullptr || table->FileCount == 0) return nullptr;
    if (language < table->FileCount && table->Files[language] != nullptr) return table->Files[language];
    return table->Files[0];
}

DWORD FillLanguageTable(SkinParser* parser, SkinLangText* entries, DWORD capacity) {
    if (parser == nullptr || entries == nullptr) return 0;
    WCHAR text[SKIN_LINE_MAX];
    bool complete = false;
    // The first element must be a complete start element; it is consumed here and fills no entry.
    if (parser->NextElement(text, &complete) != SKIN_START || !complete) return 0;
    DWORD filled = 0;
    while (filled < capacity && parser->HasData()) {
        int code = parser->NextElement(text, &complete);
        if (!complete || code == SKIN_END) break;
        // Parsed into a copy, so that a field the element leaves out keeps its old text and the
        // entry changes in one step.
        SkinLangText entry;
        {
            // Held only for the copy, so parsing never keeps the paint waiting.
            std::lock_guard<std::mutex> g(LanguageTableLock());
            entry = entries[filled];
        }
        parser->ParseLanguage(text, &entry);
        {
            std::lock_guard<std::mutex> g(LanguageTableLock());
            entries[filled] = entry;
        }
        ++filled;
    }
    return filled;
}

// Returns 1 in every case; without a usable file the table keeps its old texts.
int LoadLanguageTexts(DWORD language, const LanguageTextTable* table) {
    LPCWSTR path = LanguageFileFor(table, language);
    if (path == nullptr) return 1;
    SkinParser parser;
    if (parser.Open(path) != 0) return 1;
    FillLanguageTable(&parser, table->Entries, table->Capacity);
    return 1;
}

// Takes no lock and returns a pointer into the table, so the caller must hold the lock while using
// it. The first of several equal ids wins.
const SkinLangText* FindLanguageText(const SkinLangText* entries, DWORD capacity, const WCHAR* textId) {
    if (entries == nullptr || textId == nullptr) return nullptr;
    for (DWORD i = 0; i < capacity; ++i) {
        const WCHAR* a = entries[i].TextId;
        DWORD k = 0;
        while (k < SKIN_NAME_MAX && a[k] == textId[k] && a[k] != 0) ++k;
        // Equal units here mean both ids ended together; ids that fill the whole field without a
        // terminator do not match.
        if (k < SKIN_NAME_MAX && a[k] == textId[k]) return &entries[i];
    }
    return nullptr;
}

bool CopyLanguageText(const SkinLangText* entries, DWORD capacity, const WCHAR* textId, SkinLangText* out) {
    if (out == nullptr) return false;
    std::lock_guard<std::mutex> g(LanguageTableLock());
    const SkinLangText* entry = FindLanguageText(entries, capacity, textId);
    if (entry == nullptr) return false;
    *out = *entry;
    return true;
}

// `out` needs SKIN_TEXT_MAX units. Caller text wins and is copied without replacing "_"; from the
// table, "A_B" becomes "A B".
void ComposeLanguageText(const SkinLangText* entry, const WCHAR* callerText, WCHAR* out) {
    if (out == nullptr) return;
    out[0] = 0;
    if (callerText != nullptr) {
        SkinCopyCut(out, SKIN_TEXT_MAX, callerText, SkinStrLen(callerText));
        return;
    }
    if (entry == nullptr) return;
    const WCHAR* t = entry->Text;
    if (t[0] == u'@' && t[1] == 0) return;  // "@" stands for the empty text
    DWORD n = 0;
    for (; n < SKIN_TEXT_MAX - 1 && t[n] != 0; ++n) out[n] = t[n] == u'_' ? u' ' : t[n];
    out[n] = 0;
}
