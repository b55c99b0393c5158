#include "framework/skin_parser.h"
#include "skin_text.h"

namespace {

struct SkinKeyword {
    const WCHAR* Word;
    int Code;
};

// Compared in this order; the first keyword that is a prefix of the token wins.
const SkinKeyword g_SkinKeywords[] = {
    {u"START", SKIN_START},          {u"END", SKIN_END},
    {u"FILEEND", SKIN_FILEEND},      {u"Type=LANGUAGE", SKIN_LANGUAGE},
    {u"Type=IMAGE", SKIN_IMAGE},     {u"Type=TEXT", SKIN_TEXT},
    {u"Type=ICON", SKIN_ICON},       {u"Type=FLAG", SKIN_FLAG},
    {u"Type=BTNMASK", SKIN_BTNMASK}, {u"Type=BUTTON1", SKIN_BUTTON1},
    {u"Type=BUTTON2", SKIN_BUTTON2}, {u"Type=FLASH", SKIN_FLASH},
};

bool IsPrefixNoCase(const WCHAR* word, const WCHAR* token, DWORD tokenLen) {
    DWORD n = SkinStrLen(word);
    if (tokenLen < n) return false;
    for (DWORD i = 0; i < n; ++i) {
        if (SkinUpper(word[i]) != SkinUpper(token[i])) return false;
    }
    return true;
}

int ElementCode(const WCHAR* text, bool withLangStr = false) {
    DWORD i = 0;
    while (text[i] == u' ') ++i;
    DWORD start = i;
    while (text[i] != 0 && text[i] != u' ') ++i;
    if (i == start) return SKIN_NONE;
    for (const SkinKeyword& k : g_SkinKeywords) {
        if (IsPrefixNoCase(k.Word, text + start, i - start)) return k.Code;
    }
    if (withLangStr && IsPrefixNoCase(u"Type=LANGSTR", text + start, i - start)) return SKIN_LANGSTR;
    return SKIN_NONE;
}

// The element being gathered over one or more lines: everything after the first "<" up to the
// first "/>" after it. What does not fit the buffer is dropped, but the scan for "/>" goes on, so
// an over-long element still ends where its text ends.
struct ElementGather {
    WCHAR Text[SKIN_LINE_MAX] = {};
    DWORD Count = 0;
    bool SeenOpen = false;
    bool SlashBefore = false;  // the unit before this one was "/" (inside the element)
    bool SlashKept = false;    // and it went into Text

    // Feeds one line; true once the element is complete (the rest of the line is dropped).
    bool Feed(const WCHAR* line, DWORD count) {
        for (DWORD i = 0; i < count; ++i) {
            WCHAR c = line[i];
            if (!SeenOpen) {
                SeenOpen = c == u'<';
                continue;
            }
            if (SlashBefore && c == u'>') {
                if (SlashKept) --Count;
                Text[Count] = 0;
                return true;
            }
            SlashBefore = c == u'/';
            SlashKept = false;
            if (Count < SKIN_LINE_MAX - 1) {
                Text[Count++] = c;
                SlashKept = SlashBefore;
            }
        }
        return false;
    }
};

}  // namespace

namespace {

int GatherElement(SkinParser* parser, bool (SkinParser::*next)(const WCHAR**, DWORD*), WCHAR* out, bool* complete,
                  bool withLangStr);

}  // namespace

int SkinParser::NextElement(WCHAR* out, bool* complete) {
    return GatherElement(this, &SkinParser::NextLine, out, complete, false);
}

int SkinParser::NextElementEx(WCHAR* out, bool* complete) {
    return GatherElement(this, &SkinParser::NextLine, out, complete, true);
}

namespace {

int GatherElement(SkinParser* parser, bool (SkinParser::*next)(const WCHAR**, DWORD*), WCHAR* out, bool* complete,
                  bool withLangStr) {
    if (complete != nullptr) *complete = false;
    ElementGather gather;
    const WCHAR* line = nullptr;
    DWORD count = 0;
    for (;;) {
        if (!(parser->*next)(&line, &count)) return SKIN_NONE;  // a partial element is dropped
        if (gather.Feed(line, count)) break;
    }
    if (complete != nullptr) *complete = true;
    if (out != nullptr) SkinCopyCut(out, SKIN_LINE_MAX, gather.Text, gather.Count);
    return ElementCode(gather.Text, withLangStr);
}

}  // namespace
