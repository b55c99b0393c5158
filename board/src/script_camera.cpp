// The script's camera lines: the signal, its confirmation, the input standard, whether "CIS1:"
// opens, and a launcher device command posted to the player.
#include "script.h"
#include "script_run.h"

namespace board {
namespace {

// Reads 1 to 8 hex digits after an optional 0x, so the result fits in 32 bits and the cast in
// RunCameraLine loses nothing. A bare "0x" keeps its prefix and fails on the x. *out stays
// untouched on failure.
bool HexWord(const std::string& text, std::uint64_t* out) {
    std::string_view s = text;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
    if (s.empty() || s.size() > 8) return false;
    std::uint64_t v = 0;
    for (char ch : s) {
        const int d = ch >= '0' && ch <= '9'   ? ch - '0'
                      : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                      : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                               : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<std::uint64_t>(d);
    }
    *out = v;
    return true;
}

}  // namespace

// Reads w[0] without a size check, so the caller must pass the command word first, as ParseArgs
// does.
bool ParseCameraLine(const std::vector<std::string>& w, ScriptCommand* c, std::string* error) {
    if (w[0] == "player-command") {
        c->op = Op::PlayerCommand;
        if (w.size() != 2 || !HexWord(w[1], &c->value)) {
            *error = "'player-command' takes one hex word (e.g. FFA90401)";
            return false;
        }
        return true;
    }
    c->op = Op::Camera;
    const std::string what = w.size() >= 2 ? w[1] : "";
    // The subcommand word is kept in text, which RunCameraLine later dispatches on; its argument,
    // if there is one, goes into value.
    c->text = what;
    if (what == "unconfirmed" && w.size() == 2) return true;
    if ((what == "signal" || what == "open") && w.size() == 3) {
        const std::string& on = w[2];
        if ((what == "signal" && (on == "on" || on == "off")) || (what == "open" && (on == "ok" || on == "fail"))) {
            c->value = on == "on" || on == "ok" ? 1 : 0;
            return true;
        }
    }
    if (what == "standard" && w.size() == 3 && !w[2].empty() && w[2].size() <= 2 &&
        w[2].find_first_not_of("0123456789") == std::string::npos) {
        // The checks above leave one or two decimal digits, so stoul cannot throw. "15" is
        // accepted, while "16" falls through to the usage error.
        c->value = std::stoul(w[2]);
        if (c->value <= 15) return true;
    }
    *error = "'camera' takes 'signal on|off', 'unconfirmed', 'standard 0..15' or 'open ok|fail'";
    return false;
}

// The camera setters report nothing back, so a failure can come from posting the player command
// but not from a camera line.
bool RunCameraLine(Board& board, const ScriptCommand& c, std::string* failure) {
    if (c.op == Op::PlayerCommand) return board.PostPlayerCommand(static_cast<std::uint32_t>(c.value), failure);
    Camera& cam = board.camera();
    if (c.text == "signal")
        cam.SetSignal(c.value != 0);
    else if (c.text == "unconfirmed")
        cam.SetUnconfirmed();
    else if (c.text == "standard")
        cam.SetStandard(static_cast<std::uint8_t>(c.value));
    else if (c.text == "open")
        cam.SetOpens(c.value != 0);
    return true;
}

}  // namespace board
