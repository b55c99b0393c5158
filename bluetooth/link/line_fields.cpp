/*
 * Turns the fields of a raw module line into digits, numbers and text, keeping no state between
 * calls. LineText returns where it stopped, so a caller can go on to the next field from there.
 */
#include "line_fields.h"

#include <cstring>

bool LineDigit(const ModuleLineView& line, DWORD pos, BYTE* value) {
    const BYTE c = line.At(pos);
    if (c < '0' || c > '9') return false;
    *value = static_cast<BYTE>(c - '0');
    return true;
}

bool LineNumber(const ModuleLineView& line, DWORD pos, DWORD* value) {
    DWORD v = 0;
    DWORD digits = 0;
    for (DWORD i = pos; i < line.Count && line.Bytes[i] != LINE_CR; ++i, ++digits) {
        const BYTE c = line.Bytes[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<DWORD>(c - '0');
        // Clamping after each digit keeps the next step at 999999 or less, so a long run of digits
        // cannot overflow.
        if (v > LINE_NUMBER_MAX) v = LINE_NUMBER_MAX;
    }
    if (digits == 0) return false;
    *value = v;
    return true;
}

bool LineHasAddress(const ModuleLineView& line, DWORD first) {
    for (DWORD i = first; i < first + 12; ++i) {
        const BYTE c = line.At(i);
        // At() gives 0 past the end, which is no CR or LF, so the length needs its own test.
        if (i >= line.Count || c == LINE_CR || c == LINE_LF) return false;
    }
    return true;
}

DWORD LineText(const ModuleLineView& line, DWORD pos, char* out, DWORD cap, bool stopAtSeparator) {
    std::memset(out, 0, cap);
    DWORD n = 0;
    DWORD i = pos;
    for (; i < line.Count; ++i) {
        const BYTE c = line.Bytes[i];
        if (c == LINE_CR || (stopAtSeparator && c == LINE_SEPARATOR)) break;
        // Bytes beyond `cap` are dropped, but `i` runs on to the text's real end.
        if (n < cap) out[n++] = static_cast<char>(c);
    }
    return i;
}
