// Page-file backed mappings with one address for the whole unit. Each mapping is its own POSIX
// shared-memory object "<unit>-map-<n>", mapped whole at the mapping's unit-wide address the first
// time a process needs it; views within the process only count. A mapping whose last handle and
// view are gone leaves its table slot; its memory object stays until the unit is destroyed, and a
// later mapping of the same name is a new, zero-filled one.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>

#include "kernel_table.h"
#include "platform/unit.h"

using namespace plat::kern;

namespace {

struct View {
    void* base = nullptr;
    std::size_t size = 0;
    std::uint32_t views = 0;
    bool attached = false;  // made present by AttachSharedAddress: stays for the process's life
};

struct Mapped {
    DWORD object = 0;
    std::uint64_t address = 0;
    std::uint64_t size = 0;
    std::uint32_t number = 0;
};

// Lock order: g_viewLock before the table's lock.
std::mutex g_viewLock;
std::map<DWORD, View> g_views;  // by the mapping's handle word

std::string ShmName(std::uint32_t number) { return "/" + plat::UnitName() + "-map-" + std::to_string(number); }

void* MapWhole(const Mapped& m) {
    int fd = shm_open(ShmName(m.number).c_str(), O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    void* want = reinterpret_cast<void*>(static_cast<std::uintptr_t>(m.address));
    void* p = mmap(want, m.size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED_NOREPLACE, fd, 0);
    close(fd);
    if (p == MAP_FAILED) return nullptr;
    if (p != want) {  // a kernel or tool that ignores NOREPLACE put it elsewhere
        munmap(p, m.size);
        return nullptr;
    }
    return p;
}

Mapped Describe(const Table* t, const Object* o) { return {WordOf(t, o), o->mapAddress, o->mapSize, o->mapNumber}; }

// Under the table lock: gives a new mapping its address and memory object.
bool Provide(Table* t, Object* o, std::uint64_t size) {
    const std::uint64_t span = (size + kMapAlign - 1) / kMapAlign * kMapAlign;
    if (span < size || t->nextMapAddress + span > kMapWindowEnd) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    const std::uint32_t number = t->nextMapNumber++;
    int fd = shm_open(ShmName(number).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    const bool sized = ftruncate(fd, static_cast<off_t>(size)) == 0;  // a new object reads as zeros
    close(fd);
    if (!sized) {
        shm_unlink(ShmName(number).c_str());
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    o->mapSize = size;
    o->mapAddress = t->nextMapAddress;
    o->mapNumber = number;
    t->nextMapAddress += span;
    return true;
}

}  // namespace

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD, DWORD sizeHigh, DWORD sizeLow, LPCWSTR name) {
    if (file != INVALID_HANDLE_VALUE) {  // only page-file backed mappings exist on the unit
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::uint64_t size = (static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow;
    Table* t = Get();
    if (!t) return nullptr;
    Locked l(t);
    Object* o = nullptr;
    Opened r = CreateOrOpen(t, Type::Mapping, name, &o);
    if (r == Opened::Failed) return nullptr;
    if (r == Opened::Existing) return HandleOf(t, o);
    if (size == 0) {
        Release(t, o);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!Provide(t, o, size)) {
        Release(t, o);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return HandleOf(t, o);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD, DWORD offsetHigh, DWORD offsetLow, std::size_t bytes) {
    // Every view of a process shares one read/write mapping of the whole object, whatever access
    // the view asked for.
    const std::uint64_t offset = (static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow;
    Table* t = Get();
    if (!t) return nullptr;
    std::lock_guard<std::mutex> g(g_viewLock);
    Mapped m;
    {
        Locked l(t);
        Object* o = Find(t, mapping, Type::Mapping);
        if (!o) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        m = Describe(t, o);
        if (offset > m.size || bytes > m.size - offset) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        auto it = g_views.find(m.object);
        if (it != g_views.end() && it->second.views > 0) {
            ++it->second.views;
            return static_cast<char*>(it->second.base) + offset;
        }
        if (it == g_views.end()) ++o->refs;  // the views of this process keep the mapping alive
    }
    auto it = g_views.find(m.object);
    if (it != g_views.end()) {  // present through AttachSharedAddress already
        it->second.views = 1;
        return static_cast<char*>(it->second.base) + offset;
    }
    void* base = MapWhole(m);
    if (!base) {
        Locked l(t);
        if (Object* o = Find(t, HandleFromWord(m.object), Type::Mapping)) Release(t, o);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    g_views[m.object] = View{base, static_cast<std::size_t>(m.size), 1, false};
    return static_cast<char*>(base) + offset;
}

BOOL UnmapViewOfFile(LPCVOID address) {
    Table* t = Get();
    if (!t) return FALSE;
    const auto a = reinterpret_cast<std::uintptr_t>(address);
    std::lock_guard<std::mutex> g(g_viewLock);
    for (auto it = g_views.begin(); it != g_views.end(); ++it) {
        View& v = it->second;
        const auto b = reinterpret_cast<std::uintptr_t>(v.base);
        if (a < b || a - b >= v.size || v.views == 0) continue;
        if (--v.views > 0 || v.attached) return TRUE;
        munmap(v.base, v.size);
        const DWORD object = it->first;
        g_views.erase(it);
        Locked l(t);
        if (Object* o = Find(t, HandleFromWord(object), Type::Mapping)) Release(t, o);
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

bool plat::AttachSharedAddress(const void* address) {
    Table* t = Get();
    if (!t) return false;
    const auto a = reinterpret_cast<std::uintptr_t>(address);
    std::lock_guard<std::mutex> g(g_viewLock);
    for (auto& [object, v] : g_views) {
        const auto b = reinterpret_cast<std::uintptr_t>(v.base);
        if (a >= b && a - b < v.size) return true;
    }
    Mapped m;
    {
        Locked l(t);
        Object* found = nullptr;
        for (auto& o : t->objects) {
            if (o.type == Type::Mapping && a >= o.mapAddress && a - o.mapAddress < o.mapSize) found = &o;
        }
        if (!found) return false;
        ++found->refs;
        m = Describe(t, found);
    }
    void* base = MapWhole(m);
    if (!base) {
        Locked l(t);
        if (Object* o = Find(t, HandleFromWord(m.object), Type::Mapping)) Release(t, o);
        return false;
    }
    g_views[m.object] = View{base, static_cast<std::size_t>(m.size), 0, true};
    return true;
}
