// Waiting on what a test can observe (a file's text, a child's end, an event in the log): the
// condition is looked at again every few milliseconds until it holds or the time runs out. This
// is the only way a whole-unit test waits; it never sleeps a fixed time and then checks that
// something did not happen.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace systest {

// True once `holds()` is true; false when `timeout` passed first, or when `stillWorthWaiting()`
// (the board still running, say) turned false while `holds()` did not.
inline bool WaitUntil(const std::function<bool()>& holds, std::chrono::milliseconds timeout,
                      const std::function<bool()>& stillWorthWaiting = {},
                      std::chrono::milliseconds step = std::chrono::milliseconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (holds()) return true;
        if (stillWorthWaiting && !stillWorthWaiting()) return holds();
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(step);
    }
}

}  // namespace systest
