// The registry's text form. "<flash>/registry.txt" is text so that a person or a test can read
// and seed it:
//
//   ; comment
//   [HKEY_LOCAL_MACHINE\Ident]
//   "Path"=sz:"5830@SD"
//   "Flags"=dword:0000002a
//   "Names"=multi_sz:"one","two"
//   "CalibrationData"=hex(3):01,02,ff
//
// One "[path]" line opens each key (every key has one, also keys without values; the path is
// UTF-8). Each value line that follows belongs to that key: the quoted name, '=', then its data:
// "sz:" a REG_SZ text (stored with its terminator), "multi_sz:" the texts of a REG_MULTI_SZ (stored
// each with its terminator, then one more), "dword:" eight hex digits of a 4-byte REG_DWORD, or
// "hex(type):" the bytes of a value of any type. The text forms are written only when they give
// back the very bytes that were set; anything else is written as hex. Quoted texts are UTF-8 with
// the escapes \" \\ and \uXXXX (control characters and lone surrogates).
#include "reg_text.h"

#include <cstdio>
#include <optional>
#include <unordered_map>

#include "ascii_case.h"
#include "platform/utf.h"
#include "platform/win_file.h"

namespace plat::reg {
namespace {

constexpr char kHeader[] = "; Registry of the unit. Key lines [path], then value lines \"name\"=kind:data.\n";

std::string Quote(std::u16string_view s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (utf::IsHighSurrogate(c) && i + 1 < s.size() && utf::IsLowSurrogate(s[i + 1])) {
            utf::AppendUtf8(&out, utf::NextFromUtf16(s, &i));
            --i;  // the loop steps past the pair's second half
        } else if (c < 0x20 || c == 0x7F || utf::IsSurrogate(c)) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        } else {
            utf::AppendUtf8(&out, c);
        }
    }
    return out + "\"";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text at `pos` (which must be at the opening quote); moves `pos` past the closing one.
std::optional<std::u16string> Unquote(std::string_view line, std::size_t& pos) {
    if (pos >= line.size() || line[pos] != '"') return std::nullopt;
    std::u16string out;
    std::size_t i = pos + 1;
    std::size_t run = i;
    auto flush = [&](std::size_t end) { out += utf::Utf16(line.substr(run, end - run)); };
    while (i < line.size()) {
        char c = line[i];
        if (c == '"') {
            flush(i);
            pos = i + 1;
            return out;
        }
        if (c != '\\') {
            ++i;
            continue;
        }
        flush(i);
        if (i + 1 >= line.size()) return std::nullopt;
        char e = line[i + 1];
        if (e == '"' || e == '\\') {
            out += static_cast<char16_t>(e);
            i += 2;
        } else if (e == 'u' && i + 6 <= line.size()) {
            unsigned v = 0;
            for (std::size_t k = i + 2; k < i + 6; ++k) {
                int d = HexDigit(line[k]);
                if (d < 0) return std::nullopt;
                v = v * 16 + static_cast<unsigned>(d);
            }
            out += static_cast<char16_t>(v);
            i += 6;
        } else {
            return std::nullopt;
        }
        run = i;
    }
    return std::nullopt;
}

std::vector<BYTE> Units(std::u16string_view s) {
    std::vector<BYTE> out;
    for (char16_t c : s) {
        out.push_back(static_cast<BYTE>(c & 0xFF));
        out.push_back(static_cast<BYTE>(c >> 8));
    }
    return out;
}

std::u16string FromBytes(const std::vector<BYTE>& d, std::size_t from, std::size_t to) {
    std::u16string s;
    for (std::size_t i = from; i + 1 < to; i += 2) s += static_cast<char16_t>(d[i] | (d[i + 1] << 8));
    return s;
}

std::string Hex(const Value& v) {
    std::string out = "hex(" + std::to_string(v.type) + "):";
    char buf[4];
    for (std::size_t i = 0; i < v.data.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%s%02x", i ? "," : "", v.data[i]);
        out += buf;
    }
    return out;
}

std::optional<std::vector<BYTE>> ParseData(std::string_view d, DWORD& type);

// The readable form of a value, when it reads back to the same bytes.
std::string DataText(const Value& v) {
    std::string text;
    if (v.type == REG_DWORD && v.data.size() == 4) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x",
                      static_cast<unsigned>(v.data[0] | v.data[1] << 8 | v.data[2] << 16 | v.data[3] << 24));
        text = buf;
    } else if (v.type == REG_SZ && v.data.size() >= 2 && v.data.size() % 2 == 0) {
        text = "sz:" + Quote(FromBytes(v.data, 0, v.data.size() - 2));
    } else if (v.type == REG_MULTI_SZ && v.data.size() >= 2 && v.data.size() % 2 == 0) {
        std::u16string all = FromBytes(v.data, 0, v.data.size());
        text = "multi_sz:";
        std::size_t start = 0;
        bool first = true;
        // Texts up to the final terminator; a malformed list fails the check below.
        while (start + 1 < all.size()) {
            std::size_t z = all.find(u'\0', start);
            if (z == std::u16string::npos) break;
            text += (first ? "" : ",") + Quote(std::u16string_view(all).substr(start, z - start));
            first = false;
            start = z + 1;
        }
    }
    if (!text.empty()) {
        DWORD t = 0;
        auto back = ParseData(text, t);
        if (back && t == v.type && *back == v.data) return text;
    }
    return Hex(v);
}

std::optional<std::vector<BYTE>> ParseData(std::string_view d, DWORD& type) {
    auto starts = [&](std::string_view p) { return d.substr(0, p.size()) == p; };
    if (starts("dword:")) {
        std::string_view h = d.substr(6);
        if (h.size() != 8) return std::nullopt;
        std::uint32_t v = 0;
        for (char c : h) {
            int x = HexDigit(c);
            if (x < 0) return std::nullopt;
            v = v * 16 + static_cast<std::uint32_t>(x);
        }
        type = REG_DWORD;
        return std::vector<BYTE>{static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                                 static_cast<BYTE>(v >> 24)};
    }
    if (starts("sz:")) {
        std::size_t pos = 3;
        auto s = Unquote(d, pos);
        if (!s || pos != d.size()) return std::nullopt;
        type = REG_SZ;
        return Units(*s + u'\0');
    }
    if (starts("multi_sz:")) {
        std::size_t pos = 9;
        std::u16string all;
        while (pos < d.size()) {
            auto s = Unquote(d, pos);
            if (!s) return std::nullopt;
            all += *s + u'\0';
            if (pos < d.size() && d[pos] != ',') return std::nullopt;
            if (pos < d.size()) ++pos;
        }
        type = REG_MULTI_SZ;
        return Units(all + u'\0');
    }
    if (starts("hex(")) {
        std::size_t close = d.find("):");
        if (close == std::string_view::npos || close == 4) return std::nullopt;
        std::uint64_t t = 0;
        for (char c : d.substr(4, close - 4)) {
            if (c < '0' || c > '9' || t > 0xFFFFFFFFULL / 10) return std::nullopt;
            t = t * 10 + static_cast<unsigned>(c - '0');
        }
        if (t > 0xFFFFFFFFULL) return std::nullopt;
        std::vector<BYTE> out;
        std::string_view bytes = d.substr(close + 2);
        for (std::size_t i = 0; i < bytes.size();) {
            if (i + 2 > bytes.size()) return std::nullopt;
            int hi = HexDigit(bytes[i]), lo = HexDigit(bytes[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(static_cast<BYTE>(hi * 16 + lo));
            i += 2;
            if (i < bytes.size() && bytes[i++] != ',') return std::nullopt;
        }
        type = static_cast<DWORD>(t);
        return out;
    }
    return std::nullopt;
}

}  // namespace

std::u16string Fold(std::u16string_view s) {
    std::u16string out(s);
    for (auto& c : out) c = AsciiLower(c);
    return out;
}

Value* Key::Find(std::u16string_view name) {
    for (auto& v : values) {
        if (AsciiEqualNoCase(v.name, name)) return &v;
    }
    return nullptr;
}

Key* Registry::Find(std::u16string_view path) {
    auto it = keys.find(Fold(path));
    return it == keys.end() ? nullptr : &it->second;
}

bool KeyPathFits(std::u16string_view path) {
    std::size_t levels = 1, name = 0;
    for (char16_t c : path) {
        if (c != u'\\') {
            if (++name > kMaxKeyNameUnits) return false;
            continue;
        }
        if (++levels > kMaxKeyLevels) return false;
        name = 0;
    }
    return true;
}

Key& Registry::Create(std::u16string_view path, bool* created) {
    const std::u16string folded = Fold(path);
    auto [it, added] = keys.try_emplace(folded);
    if (created) *created = added;
    if (!added) return it->second;
    it->second.path = std::u16string(path);
    // Then the keys above it, so that each of them can be opened too: from the nearest up, until
    // one exists (the keys above an existing one exist as well).
    for (std::size_t cut = path.rfind(u'\\'); cut != std::u16string_view::npos && cut > 0;
         cut = path.rfind(u'\\', cut - 1)) {
        auto [above, fresh] = keys.try_emplace(folded.substr(0, cut));
        if (!fresh) break;
        above->second.path = std::u16string(path.substr(0, cut));
    }
    return it->second;
}

std::string Serialize(const Registry& r) {
    std::string out = kHeader;
    for (const auto& [folded, key] : r.keys) {
        out += "[" + utf::Utf8(key.path) + "]\n";
        for (const auto& v : key.values) out += Quote(v.name) + "=" + DataText(v) + "\n";
    }
    return out;
}

Registry Parse(std::string_view text, ParseNote* note) {
    Registry r;
    Key* current = nullptr;
    std::size_t lineNo = 0, refused = 0, firstRefused = 0;
    std::unordered_map<Key*, std::unordered_map<std::u16string, std::size_t>> names;
    while (!text.empty()) {
        ++lineNo;
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            std::size_t close = line.rfind(']');
            current = nullptr;
            if (close == std::string_view::npos || close < 2) continue;
            const std::u16string path = utf::Utf16(line.substr(1, close - 1));
            if (!KeyPathFits(path)) {
                if (refused++ == 0) firstRefused = lineNo;
                continue;  // and its values with it
            }
            current = &r.Create(path);
            continue;
        }
        if (!current || line[0] != '"') continue;
        std::size_t pos = 0;
        auto name = Unquote(line, pos);
        if (!name || pos >= line.size() || line[pos] != '=') continue;
        Value v;
        v.name = *name;
        auto data = ParseData(line.substr(pos + 1), v.type);
        if (!data) continue;
        v.data = std::move(*data);
        // A later line of the same name replaces the value; looked up by name so that a key with
        // many values reads in linear time.
        auto& index = names[current];
        auto [slot, fresh] = index.try_emplace(Fold(v.name), current->values.size());
        if (fresh)
            current->values.push_back(std::move(v));
        else
            current->values[slot->second] = std::move(v);
    }
    if (note) *note = ParseNote{refused, firstRefused};
    return r;
}

}  // namespace plat::reg
