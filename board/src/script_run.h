// Runs a parsed script against a board, one command after the other.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app_board.h"
#include "eventlog.h"
#include "script.h"

namespace board {

struct ScriptOutcome {
    bool ok = true;
    bool ended = false;   // by `end` or `poweroff` (the board stops), not by reaching the last line
    std::string message;  // for a failure: the line, what was expected and what was seen
};

// Carries out a camera line or a player command.
bool RunCameraLine(Board& board, const ScriptCommand& c, std::string* failure);

class ScriptRunner {
public:
    // Relative paths of the script (card folders, screenshots) are taken from `baseDir`. The
    // expectations read the event log from the start of the board's run when the board still has
    // it to give (the script starts with the unit), otherwise from this runner's making.
    ScriptRunner(Board& board, std::vector<ScriptCommand> commands, std::string baseDir);
    ScriptOutcome Run();
    // The line being run (0 before the first), for the overall time limit's message.
    int CurrentLine() const { return currentLine_.load(); }
    std::string CurrentSource() const;

private:
    bool Step(const ScriptCommand& c, std::string* failure, bool* ended);
    bool Pause(std::uint32_t ms);
    bool ExpectCmd(const ScriptCommand& c, std::string* failure);
    bool ExpectForeground(const ScriptCommand& c, std::string* failure);
    bool ExpectRest(const ScriptCommand& c, std::string* failure);
    bool ExpectLog(const ScriptCommand& c, std::string* failure);
    bool ExpectEvent(const ScriptCommand& c, std::string* failure);
    bool Probe(const ScriptCommand& c, std::string* failure);
    bool Calibrate(const ScriptCommand& c, std::string* failure);
    void Drag(const ScriptCommand& c);
    std::string Resolve(const std::string& path) const;

    Board& board_;
    std::vector<ScriptCommand> commands_;
    std::string baseDir_;
    std::atomic<int> currentLine_{0};
    std::atomic<std::size_t> currentIndex_{0};
    std::size_t cmdCursor_ = 0;  // expect-cmd looks at records from here on
    std::unique_ptr<EventLogReader> log_;
    std::vector<LogEntry> seen_;   // every log entry read so far
    std::size_t logCursor_ = 0;    // expect-log looks at entries from here on
    std::size_t eventCursor_ = 0;  // expect-event looks at entries from here on
};

}  // namespace board
