// "SysData.dat" for a test's unit, built from the byte-exact settings record the programs and the
// launcher use (framework/records.h), so a test never spells an offset of its own.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "framework/records.h"

namespace systest {

// The record as a first boot leaves it: the default option bits and display level, the rest zero.
inline AppComInfo FirstBootRecord() {
    AppComInfo r;
    std::memset(&r, 0, sizeof r);
    r.SysFlags = SYSF_DEFAULT;
    r.DisplayLevel = DISPLAY_LEVEL_DEFAULT;
    return r;
}

// An ASCII text into a UTF-16 field of `units` code units (left unterminated when it fills it).
inline void PutText(WCHAR* field, std::size_t units, std::string_view text) {
    for (std::size_t i = 0; i < units && i < text.size(); ++i) field[i] = static_cast<WCHAR>(text[i]);
}
inline void PutText(BYTE* field, std::size_t bytes, std::string_view text) {
    for (std::size_t i = 0; 2 * i + 1 < bytes && i < text.size(); ++i) {
        field[2 * i] = static_cast<BYTE>(text[i]);
        field[2 * i + 1] = 0;
    }
}

// The record's bytes, as the file holds them; `size` cuts or pads them (a short or long file).
inline std::string RecordBytes(const AppComInfo& r, std::size_t size = sizeof(AppComInfo)) {
    std::string bytes(reinterpret_cast<const char*>(&r), sizeof r);
    bytes.resize(size, '\0');
    return bytes;
}

}  // namespace systest
