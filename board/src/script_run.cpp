// The script's commands carried out on the board, with their expectations and time-outs.
#include "script_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/unit.h"
#include "platform/user_board.h"

namespace board {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t kTapHoldMs = 40;   // a finger's press on the glass
constexpr std::uint32_t kDragStepMs = 16;  // one move per panel frame
// The pause between two looks at a condition. A polling expectation can overrun its deadline by
// about this much.
constexpr std::uint32_t kPollMs = 10;
constexpr std::size_t kShownRecords = 8;  // records quoted in a failed expect-cmd
constexpr std::size_t kShownLogLines = 5;
const char* const kDebugKind = "debug";

// The mask limits the number to six digits, so the text with its # and the terminator exactly
// fills the eight bytes.
std::string Hex(std::uint32_t rgb) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06X", rgb & 0xFFFFFF);
    return buf;
}

// Removes the line ends that a debug text may carry, so they add no empty lines to the failure
// message.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// if constexpr discards the branch that does not fit the type, so the caller compiles whether the
// platform returns its title as UTF-16 or as something a std::string can be built from.
template <class T>
std::string Utf8Of(const T& s) {
    if constexpr (std::is_same_v<T, std::u16string>)
        return plat::ToUtf8(s);
    else
        return std::string(s);
}

}  // namespace

// Keeps a reference to the board, which must outlive the runner. If the board has no log reader to
// hand over, a new one is opened and moved to the end, so entries already in the log cannot
// satisfy an expectation.
ScriptRunner::ScriptRunner(Board& board, std::vector<ScriptCommand> commands, std::string baseDir)
    : board_(board), commands_(std::move(commands)), baseDir_(std::move(baseDir)), log_(board.TakeRunLog()) {
    if (!log_) {
        log_ = std::make_unique<EventLogReader>(board.EventLogPath());
        log_->SkipToEnd();
    }
    // Command records sent before this point are left out, so the first expect-cmd looks at later
    // ones only.
    cmdCursor_ = board_.commands().Size();
}

std::string ScriptRunner::CurrentSource() const {
    // One load serves both the bounds check and the access, so they agree even if Run moves on in
    // between. An empty script gives an empty string.
    const std::size_t i = currentIndex_.load();
    return i < commands_.size() ? commands_[i].source : std::string();
}

// An absolute path is returned unchanged, and so is an empty one. Others are joined to the base
// directory and tidied as text, without looking at the disk: with base /a/b, "../c.png" gives
// /a/c.png.
std::string ScriptRunner::Resolve(const std::string& path) const {
    if (path.empty() || path[0] == '/') return path;
    return (std::filesystem::path(baseDir_) / path).lexically_normal().string();
}

ScriptOutcome ScriptRunner::Run() {
    ScriptOutcome out;
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const ScriptCommand& c = commands_[i];
        // The position is stored before the step starts, so CurrentSource names the command in
        // progress while a long wait runs.
        currentIndex_.store(i);
        currentLine_.store(c.line);
        plat::LogEvent("script", "\"line\":" + std::to_string(c.line) + ",\"command\":" + plat::JsonString(c.source));
        std::string failure;
        bool ended = false;
        const bool ok = Step(c, &failure, &ended);
        // Has to come before the test of ok, because a stop makes the polling expectations give up
        // and return false. The exception for ended covers poweroff, which requests the stop
        // itself.
        if (board_.Stopping() && !ended) {
            out.message = "the board stopped during script line " + std::to_string(c.line) + ": " + c.source;
            return out;  // a closed window or a signal is not a failed expectation
        }
        if (!ok) {
            out.ok = false;
            out.message = "script line " + std::to_string(c.line) + ": " + c.source + "\n  " + failure;
            plat::LogEvent("script-failed",
                           "\"line\":" + std::to_string(c.line) + ",\"message\":" + plat::JsonString(failure));
            return out;
        }
        if (ended) {
            out.ended = true;
            return out;
        }
    }
    return out;
}

// Returns true when the full time has passed and false when the board is stopping, the reverse of
// WaitStopFor. The polling loops use the false result to leave early.
bool ScriptRunner::Pause(std::uint32_t ms) { return !board_.WaitStopFor(std::chrono::milliseconds(ms)); }

// Returns false with a reason in *failure when the command did not succeed. *ended is set by end
// and poweroff, and tells Run to leave the remaining commands alone.
bool ScriptRunner::Step(const ScriptCommand& c, std::string* failure, bool* ended) {
    switch (c.op) {
        case Op::Send:
            if (board_.SendStatus(c.bytes)) return true;
            *failure = "the MCU link could not write the status record";
            return false;
        case Op::Mode:
            if (board_.SendMode(c.mode, c.patches)) return true;
            *failure = "the MCU link could not write the status record";
            return false;
        case Op::Down: board_.Touch(TouchKind::Down, c.a.x, c.a.y); return true;
        case Op::Move: board_.Touch(TouchKind::Move, c.a.x, c.a.y); return true;
        case Op::Up: board_.Touch(TouchKind::Up, c.a.x, c.a.y); return true;
        case Op::Tap:
            board_.Touch(TouchKind::Down, c.a.x, c.a.y);
            // The result is ignored on purpose of the next line: even if the board starts to stop
            // here, the finger is lifted and no press stays held.
            Pause(kTapHoldMs);
            board_.Touch(TouchKind::Up, c.a.x, c.a.y);
            return true;
        case Op::Drag: Drag(c); return true;
        case Op::Wait: Pause(c.ms); return true;
        case Op::ExpectCmd: return ExpectCmd(c, failure);
        case Op::ExpectForeground: return ExpectForeground(c, failure);
        case Op::ExpectRest: return ExpectRest(c, failure);
        case Op::ExpectLog: return ExpectLog(c, failure);
        case Op::ExpectEvent: return ExpectEvent(c, failure);
        case Op::Screenshot: {
            const std::string path = Resolve(c.text);
            if (!board_.panel().SavePng(path, failure)) return false;
            plat::LogEvent("screenshot", "\"file\":" + plat::JsonString(path));
            return true;
        }
        case Op::Probe: return Probe(c, failure);
        case Op::Calibrate: return Calibrate(c, failure);
        case Op::CardInsert: return board_.InsertCard(Resolve(c.text), failure);
        case Op::CardRemove: board_.RemoveCard(); return true;
        // The path is passed on without Resolve, since it names a file on the card and not one
        // beside the script.
        case Op::Upgrade: return board_.RunUpgrade(c.mode == 1, c.text, c.within, failure);
        case Op::UpgradeWait: return board_.WaitUpgrade(c.within, failure);
        case Op::Reboot: board_.Reboot(); return true;
        case Op::PowerOff:
            board_.RequestStop(0);
            *ended = true;
            return true;
        case Op::Memory: board_.SetAvailableMemory(static_cast<std::uint32_t>(c.value)); return true;
        case Op::MediaSource: {
            const std::optional<MediaSource> s = MediaSourceNamed(c.text);
            if (!s) {
                *failure = "no media source '" + c.text + "'";
                return false;
            }
            return board_.media().SetSource(*s, failure);
        }
        case Op::MediaPlay: {
            // The parser stored one of three words, so whatever is neither photo nor video is the
            // music list.
            const MediaType list = c.text == "photo"   ? MediaType::Photo
                                   : c.text == "video" ? MediaType::Video
                                                       : MediaType::Music;
            return board_.media().Play(list, c.folder, c.file, failure);
        }
        case Op::MediaStatus: return board_.media().SetDiscStatus(c.bytes, failure);
        case Op::MediaPoke: return board_.media().Poke(c.value, c.bytes, failure);
        case Op::Camera:
        case Op::PlayerCommand: return RunCameraLine(board_, c, failure);
        case Op::BtModule: return board_.SendBtModule(c.text, failure);
        case Op::Mark: plat::LogEvent("mark", "\"text\":" + plat::JsonString(c.text)); return true;
        case Op::End: *ended = true; return true;
    }
    return true;
}

void ScriptRunner::Drag(const ScriptCommand& c) {
    board_.Touch(TouchKind::Down, c.a.x, c.a.y);
    // One move per 16 ms, so a drag of 100 ms has 6 steps. The minimum of 1 keeps the divisions
    // below valid: a drag of 0 ms becomes a single move straight to the end point.
    const std::uint32_t steps = std::max<std::uint32_t>(1, c.ms / kDragStepMs);
    const auto start = Clock::now();
    for (std::uint32_t k = 1; k <= steps && !board_.Stopping(); ++k) {
        // Paced against the start, so that the whole drag takes its time however long a step took.
        std::this_thread::sleep_until(start + std::chrono::milliseconds(static_cast<std::uint64_t>(c.ms) * k / steps));
        // Multiplying before dividing keeps the rounding from adding up. From 100 to 200 in 6
        // steps the first move is at 116 and the last, with k equal to steps, at exactly 200.
        const int x = c.a.x + static_cast<int>((c.b.x - c.a.x) * static_cast<long>(k) / static_cast<long>(steps));
        const int y = c.a.y + static_cast<int>((c.b.y - c.a.y) * static_cast<long>(k) / static_cast<long>(steps));
        board_.Touch(TouchKind::Move, x, y);
    }
    // Also reached when a stop cut the loop short, so the press that began the drag is released in
    // any case.
    board_.Touch(TouchKind::Up, c.b.x, c.b.y);
}

bool ScriptRunner::ExpectCmd(const ScriptCommand& c, std::string* failure) {
    // The search starts at the cursor, and the callback lets a stopping board break off the wait
    // before its time-out.
    const long at = board_.commands().WaitFor(c.bytes, cmdCursor_, std::chrono::milliseconds(c.within),
                                              [this] { return board_.Stopping(); });
    if (at >= 0) {
        // The cursor moves past the match, and so past unmatched records before it. A match at
        // index 5 makes the next expect-cmd start at 6, so expectations must follow the order of
        // the records. On failure the cursor stays put for the list below.
        cmdCursor_ = static_cast<std::size_t>(at) + 1;
        return true;
    }
    std::string seen;
    for (const auto& r : board_.commands().Since(cmdCursor_, kShownRecords))
        seen += (seen.empty() ? "" : ", ") + HexText(r);
    *failure = "expected the command record " + HexText(c.bytes) + " within " + std::to_string(c.within) +
               " ms; seen since the previous expect-cmd: " + (seen.empty() ? "none" : seen);
    return false;
}

bool ScriptRunner::ExpectForeground(const ScriptCommand& c, std::string* failure) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(c.within);
    std::string title;
    for (;;) {
        // The title is read before the deadline is tested, so even "within 0" gets one look, and
        // the message below can quote the last title seen.
        title = Utf8Of(plat::ForegroundTitle());
        if (title == c.text) return true;
        if (Clock::now() >= deadline || !Pause(kPollMs)) break;
    }
    *failure = "expected the foreground window \"" + c.text + "\" within " + std::to_string(c.within) +
               " ms; the foreground window is \"" + title + "\"";
    return false;
}

bool ScriptRunner::ExpectRest(const ScriptCommand& c, std::string* failure) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(c.within);
    const std::u16string title = plat::ToUtf16(c.text);
    // Once the program has been seen at rest this stays true and is not asked again; from then on
    // only the panel is waited for. The failure message uses it to say which of the two was
    // missing.
    bool rested = false;
    for (;;) {
        // At rest first, then the panel's compose of what it showed last.
        rested = rested || plat::ProgramAtRest(title);
        if (rested && board_.panel().LatestShowComposed()) return true;
        if (Clock::now() >= deadline || !Pause(kPollMs)) break;
    }
    *failure = "expected the program of the window \"" + c.text + "\" at rest within " + std::to_string(c.within) +
               " ms; " + (rested ? "its last show was not composed" : "it still had work");
    return false;
}

bool ScriptRunner::ExpectLog(const ScriptCommand& c, std::string* failure) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(c.within);
    for (;;) {
        // New entries go into seen_, which ExpectEvent shares. Both methods search it with a
        // cursor of their own, so entries read by one are still there for the other.
        for (LogEntry& e : log_->Poll()) seen_.push_back(std::move(e));
        for (std::size_t i = logCursor_; i < seen_.size(); ++i) {
            if (seen_[i].kind == kDebugKind && seen_[i].Field("text").find(c.text) != std::string::npos) {
                // Moving past the match means that one debug line cannot satisfy two expectations:
                // a script that expects the same text twice needs two lines.
                logCursor_ = i + 1;
                return true;
            }
        }
        if (Clock::now() >= deadline || !Pause(kPollMs)) break;
    }
    std::vector<std::string> last;
    // Walks back from the newest entry to the cursor and inserts at the front, so the lines picked
    // come out in the order they were logged.
    for (std::size_t i = seen_.size(); i > logCursor_ && last.size() < kShownLogLines; --i)
        if (seen_[i - 1].kind == kDebugKind)
            last.insert(last.begin(), seen_[i - 1].proc + ": " + Trimmed(seen_[i - 1].Field("text")));
    std::string shown;
    for (const auto& l : last) shown += "\n    " + l;
    *failure = "expected a debug line containing \"" + c.text + "\" within " + std::to_string(c.within) + " ms; " +
               (shown.empty() ? "no debug line since the previous expect-log" : "the last debug lines:" + shown);
    return false;
}

bool ScriptRunner::ExpectEvent(const ScriptCommand& c, std::string* failure) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(c.within);
    for (;;) {
        for (LogEntry& e : log_->Poll()) seen_.push_back(std::move(e));
        for (std::size_t i = eventCursor_; i < seen_.size(); ++i) {
            // The text is searched for in the entry's whole line, where ExpectLog looks at one
            // field of debug entries. This makes it possible to match on other parts of an event.
            if (seen_[i].kind == c.kind && seen_[i].line.find(c.text) != std::string::npos) {
                eventCursor_ = i + 1;
                return true;
            }
        }
        if (Clock::now() >= deadline || !Pause(kPollMs)) break;
    }
    *failure = "expected a \"" + c.kind + "\" event containing \"" + c.text + "\" within " + std::to_string(c.within) +
               " ms since the previous expect-event";
    return false;
}

bool ScriptRunner::Probe(const ScriptCommand& c, std::string* failure) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(c.within);
    // The casts keep the low eight bits of each shift, so 0xFF8000 splits into red 255, green 128
    // and blue 0.
    const Rgb want{static_cast<std::uint8_t>(c.rgb >> 16), static_cast<std::uint8_t>(c.rgb >> 8),
                   static_cast<std::uint8_t>(c.rgb)};
    Rgb got;
    for (;;) {
        // The frame number is taken before the pixel. A frame that arrives between the two reads
        // is then newer than this number, and the wait below does not sleep through it.
        const std::uint64_t frame = board_.panel().FrameNumber();
        got = board_.panel().PixelRGB(c.a.x, c.a.y);
        // The tolerance applies to each channel separately and includes its limits: with 200
        // wanted and a tolerance of 5, values from 195 to 205 pass.
        if (std::abs(got.r - want.r) <= c.tolerance && std::abs(got.g - want.g) <= c.tolerance &&
            std::abs(got.b - want.b) <= c.tolerance)
            return true;
        if (Clock::now() >= deadline || board_.Stopping()) break;
        // Waits for a new frame instead of a fixed pause, since the pixel is not expected to
        // change without one. The limit of 50 ms brings the loop back to the deadline and the stop
        // test when the picture stands still.
        board_.panel().WaitFrameAfter(frame, 50);
    }
    const std::uint32_t seen =
        (static_cast<std::uint32_t>(got.r) << 16) | (static_cast<std::uint32_t>(got.g) << 8) | got.b;
    *failure = "expected the pixel (" + std::to_string(c.a.x) + "," + std::to_string(c.a.y) + ") to be " + Hex(c.rgb) +
               " (tolerance " + std::to_string(c.tolerance) + ") within " + std::to_string(c.within) + " ms; it is " +
               Hex(seen);
    return false;
}

bool ScriptRunner::Calibrate(const ScriptCommand& c, std::string* failure) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(c.within);
    for (;;) {
        // Tried again until the deadline, because the program may open its calibration some time
        // after the script reaches this line.
        if (board_.touch().Answer(c.points)) return true;
        if (Clock::now() >= deadline || !Pause(kPollMs)) break;
    }
    *failure = "expected a touch calibration to answer within " + std::to_string(c.within) + " ms; none was running";
    return false;
}

}  // namespace board
