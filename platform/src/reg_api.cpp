// Registry calls. An opened key is a process-local handle that names its key by path; the data live
// in the unit's registry file (reg_store.cpp).
#include <algorithm>
#include <cstring>
#include <optional>
#include <memory>

#include "local_handles.h"
#include "reg_store.h"

namespace plat {
namespace {

// Registry calls become edits of a store keyed by path. BasePath turns a handle into its path,
// Join adds the subkey, and reg::Transact runs a lambda on a copy of the current registry. A
// handle keeps a path and no pointer into the data, so it survives a reload of the file, and a key
// that has vanished shows up only when a call looks for it. A lambda that edits must set
// `changed`, or its copy is dropped unsaved.
class RegKeyObject : public LocalObject {
public:
    explicit RegKeyObject(std::u16string path) : path(std::move(path)) {}
    const std::u16string path;
};

// The cast in FindLocalAs yields null for a handle of another kind, such as a file, so callers
// answer ERROR_INVALID_HANDLE for it.
std::optional<std::u16string> BasePath(HKEY key) {
    if (key == HKEY_LOCAL_MACHINE) return u"HKEY_LOCAL_MACHINE";
    if (key == HKEY_CURRENT_USER) return u"HKEY_CURRENT_USER";
    if (auto k = FindLocalAs<RegKeyObject>(reinterpret_cast<HANDLE>(key))) return k->path;
    return std::nullopt;
}

// BasePath supplies the first component, so a path without a backslash is a bare root.
bool IsRoot(std::u16string_view path) { return path.find(u'\\') == std::u16string_view::npos; }

// The key below `base` named by `subKey` ("\Ident" and "Ident" are the same); nothing when a
// component holds a control character, which the registry file could not keep.
std::optional<std::u16string> Join(std::u16string base, LPCWSTR subKey) {
    if (!subKey) return base;
    std::u16string_view s(subKey);
    std::size_t start = 0;
    // Runs one step past the end so that the end closes the last component like a backslash. Empty
    // components are skipped: "\Ident\" appends only "\Ident".
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && s[i] != u'\\') {
            if (s[i] < 0x20) return std::nullopt;
            continue;
        }
        if (i > start) base += u"\\" + std::u16string(s.substr(start, i - start));
        start = i + 1;
    }
    return base;
}

LONG Open(const std::u16string& path, PHKEY result) {
    HANDLE h = AddLocal(std::make_shared<RegKeyObject>(path));
    if (h == INVALID_HANDLE_VALUE) return ERROR_TOO_MANY_OPEN_FILES;
    *result = reinterpret_cast<HKEY>(h);
    return ERROR_SUCCESS;
}

}  // namespace
}  // namespace plat

using namespace plat;

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, PHKEY result,
                     LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    auto base = BasePath(key);
    if (!base) return ERROR_INVALID_HANDLE;
    auto path = Join(*base, subKey);
    // Parse refuses keys beyond these limits together with their values, so such a key would be
    // lost at the next read of the file.
    if (!path || !reg::KeyPathFits(*path)) return ERROR_INVALID_PARAMETER;
    bool created = false;
    LONG rc = reg::Transact([&](reg::Registry& r, bool& changed) {
        // Leaving `changed` unset here spares a rewrite of the file when the key exists.
        if (IsRoot(*path) || r.Find(*path)) return ERROR_SUCCESS;
        r.Create(*path, &created);
        changed = true;
        return ERROR_SUCCESS;
    });
    // Must precede the disposition: after a failed save `created` is already true.
    if (rc != ERROR_SUCCESS) return rc;
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    // The key is saved by now and stays even if no handle can be had.
    return Open(*path, result);
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, DWORD, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    auto base = BasePath(key);
    if (!base) return ERROR_INVALID_HANDLE;
    auto path = Join(*base, subKey);
    // Create reports the same bad name as ERROR_INVALID_PARAMETER; here such a key simply cannot
    // exist.
    if (!path) return ERROR_FILE_NOT_FOUND;
    // Roots open even when the registry has no entry for them, as with an empty file.
    LONG rc = reg::Transact(
        [&](reg::Registry& r, bool&) { return IsRoot(*path) || r.Find(*path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND; });
    if (rc != ERROR_SUCCESS) return rc;
    return Open(*path, result);
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    auto path = BasePath(key);
    if (!path) return ERROR_INVALID_HANDLE;
    if (data && !size) return ERROR_INVALID_PARAMETER;
    // A null name means the value with the empty name.
    const std::u16string_view valueName = name ? std::u16string_view(name) : std::u16string_view();
    return reg::Transact([&](reg::Registry& r, bool&) -> LONG {
        reg::Key* k = r.Find(*path);
        reg::Value* v = k ? k->Find(valueName) : nullptr;
        if (!v) return ERROR_FILE_NOT_FOUND;
        // Set before the size checks, so the caller learns the type even with ERROR_MORE_DATA.
        if (type) *type = v->type;
        const auto needed = static_cast<DWORD>(v->data.size());
        if (!size) return ERROR_SUCCESS;
        if (!data) {
            *size = needed;
            return ERROR_SUCCESS;
        }
        // The text "5830@SD" takes 16 bytes with its terminator; a buffer of 8 gets nothing copied
        // and `*size` becomes 16.
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        // An empty vector may give a null pointer, which memcpy must not receive even for zero
        // bytes.
        if (needed) std::memcpy(data, v->data.data(), needed);
        *size = needed;
        return ERROR_SUCCESS;
    });
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    auto path = BasePath(key);
    if (!path) return ERROR_INVALID_HANDLE;
    if (IsRoot(*path)) return ERROR_ACCESS_DENIED;  // the roots hold keys only
    if (!data && size) return ERROR_INVALID_PARAMETER;
    reg::Value v;
    v.name = name ? name : u"";
    v.type = type;
    if (size) v.data.assign(data, data + size);
    return reg::Transact([&](reg::Registry& r, bool& changed) {
        reg::Key& k = r.Create(*path);  // a key that another process's edit removed comes back
        // Find ignores ASCII case, so setting "path" over "Path" replaces the data and keeps the
        // old spelling.
        if (reg::Value* old = k.Find(v.name)) {
            old->type = v.type;
            old->data = v.data;
        } else {
            k.values.push_back(v);
        }
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name) {
    auto path = BasePath(key);
    if (!path) return ERROR_INVALID_HANDLE;
    const std::u16string_view valueName = name ? std::u16string_view(name) : std::u16string_view();
    return reg::Transact([&](reg::Registry& r, bool& changed) -> LONG {
        reg::Key* k = r.Find(*path);
        if (!k) return ERROR_FILE_NOT_FOUND;
        // erase needs an iterator, which Key::Find does not give; folding both names keeps the
        // same matching rule.
        auto it = std::find_if(k->values.begin(), k->values.end(),
                               [&](const reg::Value& v) { return reg::Fold(v.name) == reg::Fold(valueName); });
        if (it == k->values.end()) return ERROR_FILE_NOT_FOUND;
        k->values.erase(it);
        changed = true;
        return ERROR_SUCCESS;
    });
}

// Every change is saved as it is made.
LONG RegFlushKey(HKEY key) { return BasePath(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }

LONG RegCloseKey(HKEY key) {
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
    auto h = reinterpret_cast<HANDLE>(key);
    // The kind is checked first, so a file handle passed by mistake is refused and stays open.
    if (!FindLocalAs<RegKeyObject>(h) || !CloseLocal(h)) return ERROR_INVALID_HANDLE;
    return ERROR_SUCCESS;
}
