// Attribute parsers: the n-th token after the element's first one is read with the n-th format of
// the element's kind ("Key=%s" or "Key=%d[,%d...]"). A token that does not match leaves its field
// as it was; a number list that stops early leaves the rest as they were.
#include <climits>

#include "framework/skin_parser.h"
#include "lumavex/lumavex.h"
#include "skin_text.h"

namespace {

struct Token {
    const WCHAR* Start;
    DWORD Count;
};

// Splits at spaces (several count as one); token 0 is the element's keyword.
class TokenWalk {
public:
    explicit TokenWalk(const WCHAR* text) : m_p(text != nullptr ? text : u"") {}
    bool Next(Token* t) {
        while (*m_p == u' ') ++m_p;
        if (*m_p == 0) return false;
        t->Start = m_p;
        while (*m_p != 0 && *m_p != u' ') ++m_p;
        t->Count = static_cast<DWORD>(m_p - t->Start);
        return true;
    }

private:
    const WCHAR* m_p;
};

// The units after `key` when the token starts with it exactly, else null.
const WCHAR* AfterKey(const Token& t, const WCHAR* key, DWORD* rest) {
    DWORD n = SkinStrLen(key);
    if (t.Count < n) return nullptr;
    for (DWORD i = 0; i < n; ++i) {
        if (t.Start[i] != key[i]) return nullptr;
    }
    *rest = t.Count - n;
    return t.Start + n;
}

// "Key=%s": the rest of the token, at least one unit, cut to the field.
void TakeString(const Token& t, const WCHAR* key, WCHAR* field, DWORD size) {
    DWORD rest = 0;
    const WCHAR* p = AfterKey(t, key, &rest);
    if (p == nullptr || rest == 0) return;
    SkinCopyCut(field, size, p, rest);
}

// Every number of a layout is a position, a size or a colour channel: numbers are kept within
// what a panel's coordinates can hold, so that adding a size or another position to one never
// overflows, whatever the file says.
constexpr int kCoordMax = 32767;
constexpr int kCoordMin = -32768;

// One "%d" at p (optional sign, at least one digit); values past the panel's range stop at its
// ends. Advances p; false when no number stands there.
bool TakeInt(const WCHAR*& p, const WCHAR* end, int* value) {
    const WCHAR* q = p;
    bool negative = false;
    if (q < end && (*q == u'+' || *q == u'-')) negative = *q++ == u'-';
    if (q >= end || *q < u'0' || *q > u'9') return false;
    long long v = 0;
    for (; q < end && *q >= u'0' && *q <= u'9'; ++q) {
        if (v <= static_cast<long long>(INT_MAX) + 1) v = v * 10 + (*q - u'0');
    }
    if (negative) v = -v;
    if (v > kCoordMax) v = kCoordMax;
    if (v < kCoordMin) v = kCoordMin;
    *value = static_cast<int>(v);
    p = q;
    return true;
}

// "Key=%d,%d,...": up to `count` numbers separated by commas, each stored as it is read.
template <class Store>
void TakeInts(const Token& t, const WCHAR* key, DWORD count, Store store) {
    DWORD rest = 0;
    const WCHAR* p = AfterKey(t, key, &rest);
    if (p == nullptr) return;
    const WCHAR* end = p + rest;
    for (DWORD k = 0; k < count; ++k) {
        if (k > 0) {
            if (p >= end || *p != u',') return;
            ++p;
        }
        int v = 0;
        if (!TakeInt(p, end, &v)) return;
        store(k, v);
    }
}

void TakeLocation(const Token& t, int* x, int* y) {
    TakeInts(t, u"Location=", 2, [&](DWORD k, int v) { *(k == 0 ? x : y) = v; });
}

void TakeColour(const Token& t, const WCHAR* key, BYTE rgb[3]) {
    TakeInts(t, key, 3, [&](DWORD k, int v) { rgb[k] = static_cast<BYTE>(v); });  // one byte per channel
}

void TakeOneInt(const Token& t, const WCHAR* key, int* field) {
    TakeInts(t, key, 1, [&](DWORD, int v) { *field = v; });
}

// Calls `attr(position, token)` for the tokens after the keyword, positions from 1.
template <class Attr>
void ForEachAttribute(const WCHAR* element, DWORD positions, Attr attr) {
    TokenWalk walk(element);
    Token t{};
    if (!walk.Next(&t)) return;
    for (DWORD n = 1; n <= positions && walk.Next(&t); ++n) attr(n, t);
}

void ParseNamedImage(const WCHAR* element, SkinImage* rec) {
    if (rec == nullptr) return;
    ForEachAttribute(element, 1, [&](DWORD, const Token& t) { TakeString(t, u"Name=", rec->Name, SKIN_NAME_MAX); });
}

void ParseNamedIcon(const WCHAR* element, SkinIcon* rec) {
    if (rec == nullptr) return;
    ForEachAttribute(element, 2, [&](DWORD n, const Token& t) {
        if (n == 1) TakeString(t, u"Name=", rec->Name, SKIN_NAME_MAX);
        if (n == 2) TakeLocation(t, &rec->x, &rec->y);
    });
}

void ParseTwoNames(const WCHAR* element, SkinFlag* rec) {
    if (rec == nullptr) return;
    ForEachAttribute(element, 3, [&](DWORD n, const Token& t) {
        if (n == 1) TakeString(t, u"Name0=", rec->Name0, SKIN_NAME_MAX);
        if (n == 2) TakeString(t, u"Name1=", rec->Name1, SKIN_NAME_MAX);
        if (n == 3) TakeLocation(t, &rec->x, &rec->y);
    });
}

}  // namespace

void SkinParser::ParseLanguage(const WCHAR* element, SkinLangText* rec) {
    if (rec == nullptr) return;
    ForEachAttribute(element, 3, [&](DWORD n, const Token& t) {
        if (n == 1) TakeString(t, u"TextId=", rec->TextId, SKIN_NAME_MAX);
        if (n == 2) TakeString(t, u"TextFont=", rec->TextFont, SKIN_NAME_MAX);
        if (n == 3) TakeString(t, u"Text=", rec->Text, SKIN_TEXT_MAX);
    });
}

void SkinParser::ParseImage(const WCHAR* element, SkinImage* rec) { ParseNamedImage(element, rec); }
void SkinParser::ParseBtnMask(const WCHAR* element, SkinImage* rec) { ParseNamedImage(element, rec); }
void SkinParser::ParseIcon(const WCHAR* element, SkinIcon* rec) { ParseNamedIcon(element, rec); }
void SkinParser::ParseButton1(const WCHAR* element, SkinIcon* rec) { ParseNamedIcon(element, rec); }
void SkinParser::ParseFlag(const WCHAR* element, SkinFlag* rec) { ParseTwoNames(element, rec); }
void SkinParser::ParseButton2(const WCHAR* element, SkinFlag* rec) { ParseTwoNames(element, rec); }

void SkinParser::ParseText(const WCHAR* element, SkinText* rec) {
    if (rec == nullptr) return;
    ForEachAttribute(element, 6, [&](DWORD n, const Token& t) {
        switch (n) {
            case 1: TakeString(t, u"TextId=", rec->TextId, SKIN_NAME_MAX); break;
            case 2: TakeLocation(t, &rec->x, &rec->y); break;
            case 3: TakeColour(t, u"TextColor0=", rec->TextColor0); break;
            case 4: TakeColour(t, u"TextColor1=", rec->TextColor1); break;
            case 5: TakeOneInt(t, u"FontSize=", &rec->FontSize); break;
            case 6: TakeOneInt(t, u"Weight=", &rec->Weight); break;
        }
    });
}

void SkinParser::ParseFlash(const WCHAR* element, SkinFlash* rec) {
    if (rec == nullptr) return;
    WCHAR* names[6] = {rec->Name0, rec->Name1, rec->Name2, rec->Name3, rec->Name4, rec->Name5};
    static const WCHAR* const kKeys[6] = {u"Name0=", u"Name1=", u"Name2=", u"Name3=", u"Name4=", u"Name5="};
    ForEachAttribute(element, 7, [&](DWORD n, const Token& t) {
        if (n <= 6) TakeString(t, kKeys[n - 1], names[n - 1], SKIN_NAME_MAX);
        if (n == 7) TakeLocation(t, &rec->x, &rec->y);
    });
}

// ---- The player's variants: sizes from the attached image pack ------------------------------------
namespace {

// The pack's size of the image `name`; the fields stay as they were when the pack has no such image.
void SizeFromPack(const WCHAR* name, int* width, int* height) {
    char narrow[SKIN_NAME_MAX] = {};
    WCharToMByte(name, narrow, static_cast<int>(sizeof narrow));
    int w = 0, h = 0;
    if (GetFileInfo(narrow, 0, &w, &h)) {
        *width = w;
        *height = h;
    }
}

void ParseSizedIcon(const WCHAR* element, SkinIcon* rec) {
    if (rec == nullptr) return;
    ForEachAttribute(element, 2, [&](DWORD n, const Token& t) {
        if (n == 1) {
            TakeString(t, u"Name=", rec->Name, SKIN_NAME_MAX);
            SizeFromPack(rec->Name, &rec->width, &rec->height);
        }
        if (n == 2) {
            int* fields[4] = {&rec->x, &rec->y, &rec->width, &rec->height};
            TakeInts(t, u"Location=", 4, [&](DWORD k, int v) { *fields[k] = v; });
        }
    });
}

}  // namespace

void SkinParser::ParseIconEx(const WCHAR* element, SkinIcon* rec) { ParseSizedIcon(element, rec); }
void SkinParser::ParseButton1Ex(const WCHAR* element, SkinIcon* rec) { ParseSizedIcon(element, rec); }

void SkinParser::ParseFlagEx(const WCHAR* element, SkinFlag* rec) {
    if (rec == nullptr) return;
    ParseTwoNames(element, rec);
    SizeFromPack(rec->Name0, &rec->width, &rec->height);
}
void SkinParser::ParseButton2Ex(const WCHAR* element, SkinFlag* rec) { ParseFlagEx(element, rec); }

void SkinParser::ParseFlashEx(const WCHAR* element, SkinFlash* rec) {
    if (rec == nullptr) return;
    ParseFlash(element, rec);
    SizeFromPack(rec->Name0, &rec->width, &rec->height);
}

void SkinParser::ParseImageEx(const WCHAR* element, SkinImage* rec) {
    if (rec == nullptr) return;
    ParseNamedImage(element, rec);
    SizeFromPack(rec->Name, &rec->width, &rec->height);
}
void SkinParser::ParseBtnMaskEx(const WCHAR* element, SkinImage* rec) { ParseImageEx(element, rec); }
