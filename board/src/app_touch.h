// Touches of the board (from the desktop window or the script): they go to the unit's windows,
// except while a touch calibration runs, when they answer its targets instead.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "panel.h"

namespace board {

enum class TouchKind { Down, Move, Up };
const char* TouchKindName(TouchKind kind);

class TouchRouter {
public:
    explicit TouchRouter(Panel& panel) : panel_(panel) {}

    // A press, move or release at (x, y) on the panel, logged as a "touch" event.
    void Touch(TouchKind kind, int x, int y);

    // Shows the calibration screen and blocks until five touches answered it (or Answer, or
    // Cancel); returns the answers as "x,y x,y x,y x,y x,y", or nothing when cancelled.
    std::optional<std::string> Calibrate();
    // Answers a running calibration with five points at once; false when none runs.
    bool Answer(const std::vector<Point>& points);
    bool Calibrating() const;
    // Ends a running calibration without answers; `forGood` (the board is shutting down) also
    // refuses new ones, otherwise (a reboot ended the program that asked) the next one may start.
    void Cancel(bool forGood = true);

private:
    void FinishLocked();

    Panel& panel_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool active_ = false;
    bool cancelled_ = false;
    bool swallowUp_ = false;  // the release of a touch that answered a target
    std::vector<Point> answers_;
    std::optional<std::string> result_;
};

std::string FormatCalibration(const std::vector<Point>& points);

}  // namespace board
