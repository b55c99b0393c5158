// Every test process runs in a unit of its own: a unique unit name and fresh flash and runtime
// folders, set before the first platform call and removed at the end.
#pragma once

#include <string>
#include <string_view>

namespace fwtest {

// Host folder of the unit's flash store.
const std::string& FlashRoot();
// Host path of a unit path below the flash store ("VirodeDuzo/KVR/Skin/x.inf").
std::string FlashPath(std::string_view relative);
// Writes raw bytes to a file below the flash store, creating its folders.
void WriteFlashBytes(std::string_view relative, std::string_view bytes);
// Writes UTF-16 little-endian text below the flash store, with the byte-order mark first.
void WriteFlashText(std::string_view relative, std::u16string_view text);
// The file's bytes, or "" when it is missing; `exists` tells the two apart.
std::string ReadFlashBytes(std::string_view relative, bool* exists = nullptr);
// UTF-16 little-endian bytes of a text with the byte-order mark first, as the skin files hold.
std::string Utf16File(std::u16string_view text);

}  // namespace fwtest
