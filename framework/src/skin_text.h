// Small UTF-16 helpers of the layout library, so that reading a layout needs nothing of the
// platform but its file calls.
#pragma once

#include "platform/win_types.h"

inline DWORD SkinStrLen(const WCHAR* s) {
    DWORD n = 0;
    if (s == nullptr) return 0;
    while (s[n] != 0) ++n;
    return n;
}

// Copies at most `count` units of `src` into `dst`, which holds `size` units, and terminates it;
// what does not fit is cut. Returns the number of units copied.
inline DWORD SkinCopyCut(WCHAR* dst, DWORD size, const WCHAR* src, DWORD count) {
    if (dst == nullptr || size == 0) return 0;
    DWORD n = count < size - 1 ? count : size - 1;
    for (DWORD i = 0; i < n; ++i) dst[i] = src[i];
    dst[n] = 0;
    return n;
}

inline WCHAR SkinUpper(WCHAR c) { return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - u'a' + u'A') : c; }
