// The registry's keys and typed values, and their text form (the format is described in
// reg_text.cpp). Nothing here touches a file: the reader takes bytes from anywhere, so it is fuzzed
// on its own.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win_types.h"

namespace plat::reg {

struct Value {
    std::u16string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct Key {
    std::u16string path;  // "HKEY_LOCAL_MACHINE\Ident", spelled as first created
    std::vector<Value> values;
    Value* Find(std::u16string_view name);
};

struct Registry {
    std::map<std::u16string, Key> keys;  // by folded path
    Key* Find(std::u16string_view path);
    // Creates the key and the keys above it; returns the key and whether it was new.
    Key& Create(std::u16string_view path, bool* created = nullptr);
};

// The registry's own limits: a key name holds at most 255 characters and a path at most 512 levels
// (the root key counts as one). A deeper or longer path is never stored.
constexpr std::size_t kMaxKeyNameUnits = 255;
constexpr std::size_t kMaxKeyLevels = 512;
bool KeyPathFits(std::u16string_view path);

// Folded form of a key path or value name (letter case does not matter in the registry).
std::u16string Fold(std::u16string_view s);

// What Parse left out on purpose: the keys whose path does not fit (with their values).
struct ParseNote {
    std::size_t refusedKeys = 0;
    std::size_t firstRefusedLine = 0;  // 1-based
};

// Text form of the registry and back; Parse skips any line it cannot read, and refuses the keys
// whose path does not fit.
std::string Serialize(const Registry& r);
Registry Parse(std::string_view text, ParseNote* note = nullptr);

}  // namespace plat::reg
