// The wide-string formatter behind wsprintfW, _snwprintf and the debug output.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace plat {

// Formats into `out`, keeping at most `limit` units of the result; returns the length the whole
// result has (which may exceed what was kept).
std::size_t FormatWide(std::u16string& out, std::size_t limit, const char16_t* format, std::va_list args);

}  // namespace plat
