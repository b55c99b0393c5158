// Every test process runs in a unit of its own: a unique unit name and fresh flash and runtime
// folders, set before the first platform call and removed at the end; its flash store has the
// skin folder.
#pragma once

#include <string>
#include <string_view>

#include "platform/tests/test_unit.h"

namespace fwtest {

inline ::testing::Environment* const g_skinFolder =
    ::testing::AddGlobalTestEnvironment(new kvrtest::FlashFolders({"VirodeDuzo/KVR/Skin"}));

// Host folder of the unit's flash store.
inline const std::string& FlashRoot() { return kvrtest::FlashPath(); }
// Host path of a unit path below the flash store ("VirodeDuzo/KVR/Skin/x.inf"); raw bytes written
// there (folders made), read back ("" when missing, `exists` tells the two apart).
using kvrtest::FlashPath;
using kvrtest::ReadFlashBytes;
using kvrtest::Utf16File;
using kvrtest::WriteFlashBytes;
// Writes UTF-16 little-endian text below the flash store, with the byte-order mark first.
inline void WriteFlashText(std::string_view relative, std::u16string_view text) {
    WriteFlashBytes(relative, Utf16File(text));
}

}  // namespace fwtest
