// Whether a program has nothing left to do: the board waits for it before it looks at what the
// program shows, where a fixed number of frames says nothing once an idle program paints no more.
#include <dirent.h>

#include <fstream>
#include <set>
#include <string>

#include "platform/user_board.h"
#include "kernel_table.h"
#include "user_shared.h"

using namespace plat::user;

namespace plat {

namespace {

// True when a thread of the process is running or ready to run ("R" in its stat line).
bool AnyThreadRunnable(std::uint32_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(tasks.c_str());
    if (d == nullptr) return false;  // gone: nothing of it can still paint
    bool runnable = false;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream f(tasks + "/" + e->d_name + "/stat");
        std::string line;
        if (!std::getline(f, line)) continue;
        // The name is in parentheses and may hold blanks: the state follows the last ')'.
        const std::size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'R') {
            runnable = true;
            break;
        }
    }
    closedir(d);
    return runnable;
}

// The unit's count of wakes (kernel objects and queues together).
std::uint64_t UnitWakes(const Shared& s) {
    const kern::Table* t = kern::Current();
    return (static_cast<std::uint64_t>(t ? t->wakes.load(std::memory_order_acquire) : 0) << 32) |
           s.wakes.load(std::memory_order_acquire);
}

}  // namespace

bool ProgramAtRest(const std::u16string& title) {
    Shared* s = user::Segment();
    if (!s) return false;
    // The look below takes one thread after another, so work handed on while it looks (a record
    // the launcher passes to a program, whose message then wakes its window's thread) could be
    // missed by every part of it: a wake in between makes it look again later.
    const std::uint64_t wakesBefore = UnitWakes(*s);
    std::set<std::uint32_t> pids;
    {
        Txn t(*s);
        ReapDead(t);
        const Window* found = nullptr;
        for (std::uint32_t i = 0; i < s->zcount; ++i) {
            const Window& w = s->windows[s->z[i]];
            pids.insert(w.pid);
            if (found == nullptr && View(w.title, kNameLen) == title) found = &w;
        }
        if (found == nullptr || found->queue < 0 || found->queue >= kMaxQueues) return false;
        const Queue& q = s->queues[found->queue];
        if (!q.used || q.resting.load() == 0 || q.count != 0 || q.quitPending) return false;
        for (const Sent& e : q.sent)
            if (e.state.load() == kSentPending) return false;
    }
    // A message thread that took a record, or a program passing a record on, has not posted its
    // wake-up yet: every process with a window of the unit is asleep too.
    for (std::uint32_t pid : pids)
        if (AnyThreadRunnable(pid)) return false;
    return UnitWakes(*s) == wakesBefore;
}

}  // namespace plat
