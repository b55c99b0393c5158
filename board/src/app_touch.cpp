// Touch routing and the board-drawn calibration screen.
#include "app_touch.h"

#include "platform/unit.h"
#include "platform/user_board.h"
#include "platform/win_user.h"

namespace board {

// Sends each board touch either to the unit's windows as a mouse message or, while a calibration
// runs, into the list of answers. Calibrate blocks its caller on a condition variable; Touch,
// Answer and Cancel, called from other threads, clear active_ and wake it. A result left in
// result_ means done, an empty one means cancelled. The mutex guards all of this state.
const char* TouchKindName(TouchKind kind) {
    switch (kind) {
        case TouchKind::Down: return "down";
        case TouchKind::Move: return "move";
        case TouchKind::Up: return "up";
    }
    return "?";
}

std::string FormatCalibration(const std::vector<Point>& points) {
    std::string out;
    for (const Point& p : points) {
        if (!out.empty()) out += ' ';
        out += std::to_string(p.x) + "," + std::to_string(p.y);
    }
    return out;
}

void TouchRouter::Touch(TouchKind kind, int x, int y) {
    {
        std::lock_guard lock(mutex_);
        if (active_ && kind == TouchKind::Down) {
            answers_.push_back({x, y});
            // Set before the press can end the calibration: after the last press active_ is
            // already false, and this flag alone keeps that finger's moves and release from the
            // windows.
            swallowUp_ = true;
            plat::LogEvent("touch", std::string("\"action\":\"calibrate\",\"x\":") + std::to_string(x) +
                                        ",\"y\":" + std::to_string(y));
            if (answers_.size() >= static_cast<std::size_t>(kCalibrationPoints)) {
                FinishLocked();
            } else {
                // The count of answers is the index of the next target: after the first press it
                // is 1, the second target.
                panel_.SetCalibrationTarget(static_cast<int>(answers_.size()));
            }
            return;
        }
        if (swallowUp_) {  // the rest of a touch that answered a target stays with the calibration
            if (kind == TouchKind::Up) swallowUp_ = false;
            return;
        }
        if (active_) return;  // a move or release begun before the calibration screen came up
    }
    plat::LogEvent("touch", std::string("\"action\":\"") + TouchKindName(kind) + "\",\"x\":" + std::to_string(x) +
                                ",\"y\":" + std::to_string(y));
    UINT msg = WM_MOUSEMOVE;
    if (kind == TouchKind::Down) msg = WM_LBUTTONDOWN;
    if (kind == TouchKind::Up) msg = WM_LBUTTONUP;
    plat::PostTouch(msg, x, y);
}

// The caller must hold mutex_. The result is stored before the wake-up, so the waiter finds both
// together.
void TouchRouter::FinishLocked() {
    result_ = FormatCalibration(answers_);
    active_ = false;
    cv_.notify_all();
}

std::optional<std::string> TouchRouter::Calibrate() {
    std::unique_lock lock(mutex_);
    if (active_ || cancelled_) return std::nullopt;
    active_ = true;
    answers_.clear();
    result_.reset();
    panel_.SetCalibrationTarget(0);
    plat::LogEvent("calibration", "\"state\":\"start\"");
    // The wait releases mutex_, which lets touches in; the predicate guards against spurious
    // wake-ups.
    cv_.wait(lock, [&] { return !active_; });
    panel_.SetCalibrationTarget(-1);
    std::optional<std::string> result = std::move(result_);
    result_.reset();
    plat::LogEvent("calibration", result ? "\"state\":\"done\",\"points\":" + plat::JsonString(*result)
                                         : std::string("\"state\":\"cancelled\""));
    return result;
}

bool TouchRouter::Answer(const std::vector<Point>& points) {
    std::lock_guard lock(mutex_);
    if (!active_) return false;
    answers_ = points;
    FinishLocked();
    return true;
}

bool TouchRouter::Calibrating() const {
    std::lock_guard lock(mutex_);
    return active_;
}

// An emptied result_ is what makes the waiting Calibrate return nullopt. forGood sticks: a later
// Cancel(false) doesn't lift it.
void TouchRouter::Cancel(bool forGood) {
    std::lock_guard lock(mutex_);
    cancelled_ = cancelled_ || forGood;
    swallowUp_ = false;
    if (!active_) return;
    active_ = false;
    result_.reset();
    cv_.notify_all();
}

}  // namespace board
