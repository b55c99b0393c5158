// Files and named mappings through the unit's own calls, for the index packs and data files.
#include <map>
#include <mutex>

#include "internal.h"
#include "platform/win_file.h"
#include "platform/win_kernel.h"

namespace lvx {

// Later calls with the same name get the first view back, and their size is ignored. Failures are
// not remembered, so the next call tries again. The name must not be null, as it becomes a string
// key.
std::byte* MapNamedOnce(LPCWSTR name, DWORD size) {
    static std::mutex lock;
    static std::map<std::u16string, std::byte*> views;
    std::lock_guard<std::mutex> g(lock);
    auto it = views.find(name);
    if (it != views.end()) return it->second;
    // With INVALID_HANDLE_VALUE the mapping has no file behind it; processes that open the same
    // name share its memory.
    HANDLE m = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
    if (!m) return nullptr;
    // The handle stays open for the life of the process, with the view.
    void* p = MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, size);
    if (!p) {
        CloseHandle(m);
        return nullptr;
    }
    views.emplace(name, static_cast<std::byte*>(p));
    return static_cast<std::byte*>(p);
}

std::optional<std::vector<std::byte>> ReadWholeFile(std::string_view unitPath8, std::size_t maxBytes) {
    const std::u16string path = plat::ToUtf16(unitPath8);
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::nullopt;
    const DWORD size = GetFileSize(f, nullptr);
    std::optional<std::vector<std::byte>> out;
    // The size is checked before the allocation, so an oversized file costs no memory.
    if (size != INVALID_FILE_SIZE && size <= maxBytes) {
        std::vector<std::byte> bytes(size);
        DWORD got = 0;
        // A short read counts as failure. An empty file succeeds with an empty vector, which
        // differs from nullopt.
        if (size == 0 || (ReadFile(f, bytes.data(), size, &got, nullptr) && got == size)) out = std::move(bytes);
    }
    CloseHandle(f);
    return out;
}

// Moves the position of the caller's handle. On failure the vector may already have been resized,
// so its contents must not be used.
bool ReadRange(HANDLE file, std::uint32_t offset, std::uint32_t size, std::vector<std::byte>& out) {
    if (!file || file == INVALID_HANDLE_VALUE) return false;
    if (SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) != offset) return false;
    out.resize(size);
    DWORD got = 0;
    return size == 0 || (ReadFile(file, out.data(), size, &got, nullptr) && got == size);
}

// An inline entry takes its view from the pack and leaves out untouched. For the other kind the
// view points into out, which must then stay alive and unchanged while the view is used. The view
// is assigned only on success.
bool LoadEntryPixels(const PackReader& pack, const PackEntry& e, HANDLE dataFile, std::vector<std::byte>& out,
                     ImageView& view) {
    if (e.storage == Storage::Inline) {
        std::optional<ImageView> v = pack.Pixels(e);
        if (!v) return false;
        view = *v;
        return true;
    }
    std::vector<std::byte> raw;
    if (!ReadRange(dataFile, e.offset, e.size, raw) || !DecodeExternal(e, raw, out)) return false;
    view = ViewOf(e, out.data());
    return true;
}

}  // namespace lvx
