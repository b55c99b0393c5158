// The one liveness check of the platform: whether a process or one of its threads has ended. Both
// the kernel table (objects, owners, memory setters) and the window tables (windows, queues,
// senders) reap what a dead task left, so both must agree on what dead means: there is proof it
// ended (no such task, or a zombie nobody collected yet). A task that exists but cannot be looked
// at is taken as alive, so nothing of a running program is ever reaped on a guess.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace plat {

// False for pid (or tid) 0 or below: that names no task, so there is nothing that ended.
bool ProcessGone(pid_t pid);
bool ThreadGone(pid_t pid, pid_t tid);

inline bool ProcessAlive(std::uint32_t pid) { return pid != 0 && !ProcessGone(static_cast<pid_t>(pid)); }
inline bool ThreadAlive(std::uint32_t pid, std::uint32_t tid) {
    return pid != 0 && tid != 0 && !ThreadGone(static_cast<pid_t>(pid), static_cast<pid_t>(tid));
}

}  // namespace plat
