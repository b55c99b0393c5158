// Process snapshots: the unit's running processes in the order they were created.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "kernel_table.h"
#include "local_handles.h"

using namespace plat::kern;

namespace {

// Gives callers a frozen list of the unit's running processes to walk one entry at a time.
// CreateToolhelp32Snapshot copies the entries out of the table under its lock and puts them behind
// a local handle; Process32FirstW and Process32NextW find that object again and move its cursor.
// Processes that start or end later therefore do not disturb a walk.
class Snapshot : public plat::LocalObject {
public:
    explicit Snapshot(std::vector<PROCESSENTRY32W> entries) : entries_(std::move(entries)) {}

    BOOL Step(PROCESSENTRY32W* entry, bool first) {
        // Guards the cursor when several threads step through the same handle.
        std::lock_guard<std::mutex> g(lock_);
        if (first) next_ = 0;
        if (next_ >= entries_.size()) {
            SetLastError(ERROR_NO_MORE_FILES);
            return FALSE;
        }
        // The copy overwrites the whole entry, so the caller's own dwSize is saved and put back
        // for the next call's size check.
        const DWORD size = entry->dwSize;
        *entry = entries_[next_++];
        entry->dwSize = size;
        return TRUE;
    }

private:
    std::mutex lock_;
    std::vector<PROCESSENTRY32W> entries_;
    std::size_t next_ = 0;
};

static_assert(sizeof(PROCESSENTRY32W) == 564, "the launcher walks entries of 564 bytes");

PROCESSENTRY32W EntryOf(const Table* t, const Object& proc) {
    PROCESSENTRY32W e{};
    e.dwSize = sizeof e;
    e.cntUsage = 1;
    e.th32ProcessID = static_cast<DWORD>(proc.pid);
    e.th32ParentProcessID = static_cast<DWORD>(proc.parentPid);
    e.pcPriClassBase = THREAD_PRIORITY_NORMAL;
    const DWORD word = WordOf(t, &proc);
    // Threads have no list per process; they are found by the process word they carry, and ended
    // ones are not counted.
    for (const auto& o : t->objects) {
        if (o.type == Type::Thread && o.process == word && !o.exited) ++e.cntThreads;
    }
    static_assert(sizeof proc.exeName <= sizeof e.szExeFile);
    std::memcpy(e.szExeFile, proc.exeName, sizeof proc.exeName);
    return e;
}

BOOL Step(HANDLE snapshot, PROCESSENTRY32W* entry, bool first) {
    auto s = plat::FindLocalAs<Snapshot>(snapshot);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The caller must set dwSize before the first step, or nothing is written.
    if (!entry || entry->dwSize < sizeof(PROCESSENTRY32W)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    return s->Step(entry, first);
}

}  // namespace

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
    if (!(flags & TH32CS_SNAPPROCESS)) {  // only process lists are offered
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    Table* t = Get();
    if (!t) return INVALID_HANDLE_VALUE;
    std::vector<PROCESSENTRY32W> entries;
    {
        // Held until the entries are built, because live points straight into the table.
        Locked l(t);
        std::vector<Object*> live;
        for (auto& o : t->objects) {
            // A pid of 0 marks an entry whose program has not been started yet. CheckEnded can
            // also mark a dead process as exited here, which keeps it off the list.
            if (o.type == Type::Process && o.pid > 0 && !CheckEnded(t, &o)) live.push_back(&o);
        }
        // Slot order need not be creation order, so seq decides.
        std::sort(live.begin(), live.end(), [](const Object* a, const Object* b) { return a->seq < b->seq; });
        for (const Object* o : live) entries.push_back(EntryOf(t, *o));
    }
    return plat::AddLocal(std::make_shared<Snapshot>(std::move(entries)));
}

BOOL Process32FirstW(HANDLE snapshot, PROCESSENTRY32W* entry) { return Step(snapshot, entry, true); }
BOOL Process32NextW(HANDLE snapshot, PROCESSENTRY32W* entry) { return Step(snapshot, entry, false); }
BOOL CloseToolhelp32Snapshot(HANDLE snapshot) { return CloseHandle(snapshot); }
