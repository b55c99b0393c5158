// Libraries loaded by their unit name. The build installs our shared objects into the flash store
// under the names the programs ask for ("kexpand.dll" is a Linux shared object of that name), so a
// bare name is looked for where the original OS looks: "\Windows\", then the programs' folder.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <mutex>

#include "file_util.h"
#include "platform/unit.h"
#include "platform/win_file.h"
#include "platform/win_kernel.h"

namespace plat {
namespace {

constexpr std::u16string_view kSearchFolders[] = {u"\\Windows\\", u"\\VirodeDuzo\\KVR\\"};

// Handles this process got from dlopen, with how often each was given out: a module is checked
// against it before dlsym or dlclose ever sees it.
struct ModuleTable {
    std::mutex lock;
    std::map<void*, int> loaded;
};

ModuleTable& Modules() {
    static ModuleTable t;
    return t;
}

std::optional<std::string> FindModuleFile(std::u16string_view unitPath) {
    auto r = ResolveUnitPath(unitPath);
    if (!r || !r->exists || r->isDir) return std::nullopt;
    return r->host;
}

std::optional<std::string> LocateModule(std::u16string name) {
    auto cut = name.find_last_of(u"\\/");
    std::u16string_view file =
        cut == std::u16string::npos ? std::u16string_view(name) : std::u16string_view(name).substr(cut + 1);
    if (file.find(u'.') == std::u16string_view::npos) name += u".dll";
    if (cut != std::u16string::npos) return FindModuleFile(name);
    for (auto folder : kSearchFolders) {
        if (auto host = FindModuleFile(std::u16string(folder) + name)) return host;
    }
    return std::nullopt;
}

bool Owned(void* handle) {
    auto& t = Modules();
    std::lock_guard<std::mutex> g(t.lock);
    return t.loaded.count(handle) != 0;
}

}  // namespace
}  // namespace plat

using namespace plat;

HMODULE LoadLibraryW(LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto host = LocateModule(name);
    if (!host) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void* h = dlopen(host->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = dlerror();
        std::fprintf(stderr, "[%s:%d] LoadLibrary %s: %s\n", ProcessTag().c_str(),
                     static_cast<int>(GetCurrentProcessId()), host->c_str(), why ? why : "?");
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    auto& t = Modules();
    std::lock_guard<std::mutex> g(t.lock);
    ++t.loaded[h];
    return static_cast<HMODULE>(h);
}

FARPROC GetProcAddressW(HMODULE module, LPCWSTR name) {
    if (!module || !Owned(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Small values are export ordinals, which our libraries do not have.
    if (reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* sym = dlsym(module, ToUtf8(name).c_str());
    if (!sym) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(sym);
}

BOOL FreeLibrary(HMODULE module) {
    auto& t = Modules();
    {
        std::lock_guard<std::mutex> g(t.lock);
        auto it = t.loaded.find(module);
        if (!module || it == t.loaded.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (--it->second == 0) t.loaded.erase(it);
    }
    dlclose(module);
    return TRUE;
}
