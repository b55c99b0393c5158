// Parsing of the board's line script.
#include <cstdio>
#include <initializer_list>
#include <optional>

#include "script.h"

namespace board {
namespace {

constexpr std::uint32_t kMaxMs = 600000;  // ten minutes: more is a typo, not a test
constexpr std::size_t kMaxRecord = 256;   // a status or command record is at most 256 bytes

// The quoted flag outlives the removal of the quotes, so later steps can tell a literal "within"
// from the option keyword of the same spelling.
struct Token {
    std::string text;
    bool quoted = false;
};

// A quote has its special meaning only at the start of a token. In ab"c d" it is an ordinary
// character, and the result is the two tokens ab"c and d". A closing quote ends its token at once,
// even when no blank follows.
bool Tokenize(std::string_view s, std::vector<Token>* out, std::string* error) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ' || s[i] == '\t' || s[i] == '\r') {
            ++i;
            continue;
        }
        Token t;
        if (s[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < s.size()) {
                char c = s[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash makes the next character literal, so \" puts a quote into the text
                // and \n gives a plain n. A backslash at the very end of the line stays as it is,
                // and the line then fails as unterminated.
                if (c == '\\' && i < s.size()) c = s[i++];
                t.text += c;
            }
            if (!closed) {
                *error = "unterminated quoted text";
                return false;
            }
        } else {
            while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') t.text += s[i++];
        }
        // A pair of quotes with nothing between them still yields a token, which is how a script
        // can give an empty window title to expect-foreground.
        out->push_back(std::move(t));
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The prefix goes only when something follows it. A bare "0x" comes back whole and is then refused
// for its x, rather than being taken for an empty number.
std::string_view StripHexPrefix(std::string_view s) {
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
    return s;
}

// Takes one or two digits after the prefix: "8" gives 8 and "0x1F" gives 31. Anything longer is
// refused, so the value fits the byte.
std::optional<std::uint8_t> HexByte(std::string_view s) {
    s = StripHexPrefix(s);
    if (s.empty() || s.size() > 2) return std::nullopt;
    int v = 0;
    for (char c : s) {
        int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        v = v * 16 + d;
    }
    return static_cast<std::uint8_t>(v);
}

// "08 01 FF", "0801FF" and "0x08" all give bytes; a token longer than two digits holds whole bytes.
bool HexBytesOf(const std::vector<Token>& t, std::size_t from, std::size_t to, std::vector<std::uint8_t>* out,
                std::string* error) {
    for (std::size_t k = from; k < to; ++k) {
        std::string_view s = StripHexPrefix(t[k].text);
        // A short token may be a single digit, so "8" is the byte 08. Longer tokens must pair up
        // exactly: "0801" gives two bytes, but "080" is refused because its last digit has no
        // partner.
        if (s.size() <= 2) {
            auto b = HexByte(s);
            if (!b) {
                *error = "bad hex byte '" + t[k].text + "'";
                return false;
            }
            out->push_back(*b);
            continue;
        }
        if (s.size() % 2 != 0) {
            *error = "bad hex bytes '" + t[k].text + "' (odd number of digits)";
            return false;
        }
        // The prefix was taken off the whole token above, and a two-character piece is too short
        // for HexByte to strip again. An 0x in the middle of a token, as in "080x", is therefore
        // an error.
        for (std::size_t i = 0; i < s.size(); i += 2) {
            auto b = HexByte(s.substr(i, 2));
            if (!b) {
                *error = "bad hex bytes '" + t[k].text + "'";
                return false;
            }
            out->push_back(*b);
        }
    }
    // This catches an empty range, as for "send" with nothing after it. Callers can therefore read
    // the first byte after a success without checking.
    if (out->empty()) {
        *error = "no bytes given";
        return false;
    }
    // The limit applies to the total over the tokens, because a record may be split into words in
    // whatever way reads best.
    if (out->size() > kMaxRecord) {
        *error = "more than 256 bytes";
        return false;
    }
    return true;
}

std::optional<std::uint64_t> Decimal(std::string_view s, std::uint64_t max) {
    // Nineteen decimal digits stay below 2^64, so the sum in the loop cannot wrap and the
    // comparison with max at the end is reliable. Leading zeros count towards the nineteen.
    if (s.empty() || s.size() > 19) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (v > max) return std::nullopt;
    return v;
}

// The message carries the name and the upper limit of the argument, so the script's author sees
// the allowed range. *out keeps its old value on failure.
bool Number(const Token& t, const char* what, std::uint64_t max, std::uint64_t* out, std::string* error) {
    auto v = Decimal(t.text, max);
    if (!v) {
        *error = "bad number '" + t.text + "' for " + what + " (0.." + std::to_string(max) + ")";
        return false;
    }
    *out = *v;
    return true;
}

// Coordinates run from 0 to one less than the panel's size. Both must parse before *p is written,
// so a bad Y does not leave half a point behind.
bool PointOf(const Token& tx, const Token& ty, Point* p, std::string* error) {
    std::uint64_t x = 0, y = 0;
    if (!Number(tx, "X", kPanelWidth - 1, &x, error) || !Number(ty, "Y", kPanelHeight - 1, &y, error)) return false;
    *p = {static_cast<int>(x), static_cast<int>(y)};
    return true;
}

// Splits at the first comma and leaves the rest to PointOf: "100,200" becomes X 100 and Y 200. In
// "1,2,3" the second part is "2,3", which fails as a number.
bool CalibrationPoint(const Token& t, Point* p, std::string* error) {
    const std::size_t comma = t.text.find(',');
    if (comma == std::string::npos) {
        *error = "bad point '" + t.text + "' (X,Y expected)";
        return false;
    }
    return PointOf({t.text.substr(0, comma)}, {t.text.substr(comma + 1)}, p, error);
}

// Takes the trailing options "within MS" and (where allowed) "tol N" off the end of `t`.
bool TrailingOptions(std::vector<Token>* t, std::size_t firstArg, ScriptCommand* c, bool allowTol, std::string* error) {
    // The options may come in either order but are taken once each. A repeated key ends the loop
    // and stays among the arguments, where the command's own checks deal with it.
    bool sawWithin = false, sawTol = false;
    // firstArg counts the tokens that must remain, including the command word. With firstArg 2,
    // "expect-log ready within 500" has four tokens and loses the last two, while "expect-log
    // within 500" has three and searches for the text "within 500".
    while (t->size() >= firstArg + 2) {
        const Token& key = (*t)[t->size() - 2];
        // Quoting the key turns it back into text, so a script can search for a line that ends in
        // the word within and a number.
        if (key.quoted) break;
        std::uint64_t v = 0;
        if (key.text == "within" && !sawWithin) {
            if (!Number(t->back(), "within", kMaxMs, &v, error)) return false;
            c->within = static_cast<std::uint32_t>(v);
            sawWithin = true;
        } else if (key.text == "tol" && allowTol && !sawTol) {
            if (!Number(t->back(), "tol", 255, &v, error)) return false;
            c->tolerance = static_cast<int>(v);
            sawTol = true;
        } else {
            break;
        }
        t->resize(t->size() - 2);
    }
    return true;
}

// The words are joined by single blanks, so wider gaps between unquoted words are lost. A text in
// which the spacing matters has to be quoted.
std::string JoinText(const std::vector<Token>& t, std::size_t from) {
    std::string s;
    for (std::size_t k = from; k < t.size(); ++k) {
        if (k > from) s += ' ';
        s += t[k].text;
    }
    return s;
}

// n leaves out the command word but includes a subcommand: "card remove" is checked with 1 and
// "card insert DIR" with 2.
bool Count(const std::vector<Token>& t, std::size_t n, std::string* error) {
    if (t.size() == n + 1) return true;
    *error = "'" + t[0].text + "' takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") + ", " +
             std::to_string(t.size() - 1) + " given";
    return false;
}

// Tests that a token is present, not that it holds characters. An empty quoted text passes here,
// and commands that cannot use one check for it themselves.
bool NeedText(const std::vector<Token>& t, std::string* error) {
    if (t.size() > 1) return true;
    *error = "'" + t[0].text + "' needs a text";
    return false;
}

bool ParseColour(const Token& t, std::uint32_t* rgb, std::string* error) {
    const std::string& s = t.text;
    bool ok = s.size() == 7 && s[0] == '#';
    std::uint32_t v = 0;
    // The loop ends at the first bad digit through ok. Each step shifts in four bits, so "#FF8000"
    // becomes 0xFF8000, the layout that Probe later splits into channels.
    for (std::size_t i = 1; ok && i < s.size(); ++i) {
        int d = HexDigit(s[i]);
        ok = d >= 0;
        v = (v << 4) | static_cast<std::uint32_t>(d < 0 ? 0 : d);
    }
    if (!ok) {
        *error = "bad colour '" + s + "' (#RRGGBB expected)";
        return false;
    }
    *rgb = v;
    return true;
}

bool OneOf(const Token& t, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (t.text == n) return true;
    return false;
}

// media source NAME | media play [LIST] FOLDER FILE | media status HEX... | media poke OFFSET HEX...
bool ParseMedia(const std::vector<Token>& t, ScriptCommand* c, std::string* error) {
    // A lone "media" leaves sub empty, which matches none of the branches and so ends at the usage
    // error below.
    const std::string sub = t.size() >= 2 ? t[1].text : std::string();
    if (sub == "source") {
        c->op = Op::MediaSource;
        if (!Count(t, 2, error)) return false;
        if (!OneOf(t[2], {"usb", "sd", "disc", "ipod"})) {
            *error = "bad media source '" + t[2].text + "' (usb, sd, disc or ipod)";
            return false;
        }
        c->text = t[2].text;
        return true;
    }
    if (sub == "play") {
        c->op = Op::MediaPlay;
        std::size_t at = 2;
        c->text = "music";
        // The number of tokens tells whether LIST was given. "media play photo 2 7" has five, so
        // the numbers start at index 3; "media play 2 7" has four, starts at 2 and keeps the
        // default list, music.
        if (t.size() == 5) {
            if (!OneOf(t[2], {"music", "photo", "video"})) {
                *error = "bad media list '" + t[2].text + "' (music, photo or video)";
                return false;
            }
            c->text = t[2].text;
            at = 3;
        } else if (!Count(t, 3, error)) {
            return false;
        }
        std::uint64_t folder = 0, file = 0;
        if (!Number(t[at], "FOLDER", 0xFFFF, &folder, error) || !Number(t[at + 1], "FILE", 0xFFFF, &file, error))
            return false;
        c->folder = static_cast<std::uint16_t>(folder);
        c->file = static_cast<std::uint16_t>(file);
        return true;
    }
    if (sub == "status") {
        c->op = Op::MediaStatus;
        if (!HexBytesOf(t, 2, t.size(), &c->bytes, error)) return false;
        if (c->bytes.size() > 4) {
            *error = "'media status' takes at most 4 bytes";
            return false;
        }
        return true;
    }
    if (sub == "poke") {
        c->op = Op::MediaPoke;
        if (t.size() < 4) {
            *error = "'media poke' takes an OFFSET and the bytes";
            return false;
        }
        // The offset is decimal although the bytes after it are hex: "media poke 16 FF" writes
        // from offset 16, not 22.
        if (!Number(t[2], "OFFSET", 0xFFFFFFFF, &c->value, error)) return false;
        return HexBytesOf(t, 3, t.size(), &c->bytes, error);
    }
    *error = "'media' takes 'source NAME', 'play [LIST] FOLDER FILE', 'status HEX' or 'poke OFFSET HEX...'";
    return false;
}

// Takes the tokens by non-const reference because TrailingOptions cuts options off their end. cmd
// stays valid meanwhile: shrinking does not reallocate the vector, and at least the first two
// tokens are kept.
bool ParseArgs(std::vector<Token>& t, ScriptCommand* c, std::string* error) {
    const std::string& cmd = t[0].text;
    std::uint64_t v = 0;
    if (cmd == "send") {
        c->op = Op::Send;
        if (!HexBytesOf(t, 1, t.size(), &c->bytes, error)) return false;
        // The MCU link writes Length + 1 bytes; a record shorter than that would fail only later,
        // at its turn in the run.
        const std::size_t want = static_cast<std::size_t>(c->bytes[0]) + 1;
        if (c->bytes.size() < want) {
            *error = "the record's Length asks for " + std::to_string(want) + " bytes, " +
                     std::to_string(c->bytes.size()) + " given";
            return false;
        }
        return true;
    }
    if (cmd == "mode") {
        c->op = Op::Mode;
        // With the mode missing this Count is bound to fail; it is called for its error message.
        if (t.size() < 2) return Count(t, 1, error);
        auto m = HexByte(t[1].text);
        if (!m) {
            *error = "bad mode '" + t[1].text + "'";
            return false;
        }
        c->mode = *m;
        // Each further word is one patch, split at its first equals sign, with both sides in hex:
        // "0A=1F" puts the value 31 at offset 10. A missing sign or an empty side gives nullopt
        // and is refused.
        for (std::size_t k = 2; k < t.size(); ++k) {
            const std::size_t eq = t[k].text.find('=');
            auto off = eq == std::string::npos ? std::nullopt : HexByte(std::string_view(t[k].text).substr(0, eq));
            auto val = eq == std::string::npos ? std::nullopt : HexByte(std::string_view(t[k].text).substr(eq + 1));
            if (!off || !val) {
                *error = "bad patch '" + t[k].text + "' (OFFSET=HEX expected)";
                return false;
            }
            c->patches.emplace_back(*off, *val);
        }
        return true;
    }
    struct TouchOp {
        const char* name;
        Op op;
    };
    static const TouchOp kTouches[] = {{"down", Op::Down}, {"move", Op::Move}, {"up", Op::Up}, {"tap", Op::Tap}};
    for (const TouchOp& o : kTouches) {
        if (cmd != o.name) continue;
        c->op = o.op;
        // The && order matters: Count must pass before t[1] and t[2] may be read. The other
        // commands here follow the same pattern.
        return Count(t, 2, error) && PointOf(t[1], t[2], &c->a, error);
    }
    if (cmd == "drag") {
        c->op = Op::Drag;
        if (!Count(t, 5, error) || !PointOf(t[1], t[2], &c->a, error) || !PointOf(t[3], t[4], &c->b, error))
            return false;
        if (!Number(t[5], "MS", kMaxMs, &v, error)) return false;
        c->ms = static_cast<std::uint32_t>(v);
        return true;
    }
    if (cmd == "wait") {
        c->op = Op::Wait;
        if (!Count(t, 1, error) || !Number(t[1], "MS", kMaxMs, &v, error)) return false;
        c->ms = static_cast<std::uint32_t>(v);
        return true;
    }
    if (cmd == "expect-cmd") {
        c->op = Op::ExpectCmd;
        // The options have to come off first, or HexBytesOf would read "within" as a bad byte. The
        // evaluation order of && guarantees this.
        return TrailingOptions(&t, 2, c, false, error) && HexBytesOf(t, 1, t.size(), &c->bytes, error);
    }
    if (cmd == "expect-foreground" || cmd == "expect-log" || cmd == "expect-rest") {
        c->op = cmd == "expect-log" ? Op::ExpectLog : cmd == "expect-rest" ? Op::ExpectRest : Op::ExpectForeground;
        if (!TrailingOptions(&t, 2, c, false, error)) return false;
        // With no argument at all JoinText simply returns an empty string, so calling it ahead of
        // NeedText does no harm.
        c->text = JoinText(t, 1);
        // An empty title is a real answer (no window in front); an empty log text would match anything.
        if (!NeedText(t, error)) return false;
        if ((c->op == Op::ExpectLog || c->op == Op::ExpectRest) && c->text.empty()) {
            *error = "'" + cmd + "' needs a text that is not empty";
            return false;
        }
        return true;
    }
    if (cmd == "expect-event") {
        c->op = Op::ExpectEvent;
        // Three tokens are held back here, since the command word, the kind and at least one word
        // of text must remain.
        if (!TrailingOptions(&t, 3, c, false, error)) return false;
        if (t.size() < 3) {
            *error = "'expect-event' needs a kind and a text";
            return false;
        }
        c->kind = t[1].text;
        c->text = JoinText(t, 2);
        if (c->kind.empty() || c->text.empty()) {
            *error = "'expect-event' needs a kind and a text that are not empty";
            return false;
        }
        return true;
    }
    if (cmd == "screenshot") {
        c->op = Op::Screenshot;
        if (!Count(t, 1, error)) return false;
        c->text = t[1].text;
        return true;
    }
    if (cmd == "probe") {
        c->op = Op::Probe;
        // Once the options are gone exactly X, Y and the colour must be left. This is the one
        // command that accepts "tol", so elsewhere that word stays an ordinary argument.
        return TrailingOptions(&t, 4, c, true, error) && Count(t, 3, error) && PointOf(t[1], t[2], &c->a, error) &&
               ParseColour(t[3], &c->rgb, error);
    }
    if (cmd == "calibrate") {
        c->op = Op::Calibrate;
        if (!TrailingOptions(&t, 2, c, false, error) || !Count(t, kCalibrationPoints, error)) return false;
        for (std::size_t k = 1; k < t.size(); ++k) {
            Point p;
            if (!CalibrationPoint(t[k], &p, error)) return false;
            c->points.push_back(p);
        }
        return true;
    }
    if (cmd == "card") {
        if (t.size() >= 2 && t[1].text == "insert") {
            c->op = Op::CardInsert;
            if (!Count(t, 2, error)) return false;
            c->text = t[2].text;
            return true;
        }
        if (t.size() >= 2 && t[1].text == "remove") {
            c->op = Op::CardRemove;
            return Count(t, 1, error);
        }
        *error = "'card' takes 'insert DIR' or 'remove'";
        return false;
    }
    if (cmd == "media") return ParseMedia(t, c, error);
    // Must come before the general upgrade branch, which would refuse "wait" as a target.
    if (cmd == "upgrade" && t.size() >= 2 && t[1].text == "wait" && !t[1].quoted) {
        c->op = Op::UpgradeWait;
        // The default is set before the options are read, so that an explicit "within" replaces
        // it. Setting it afterwards would discard the script's value.
        c->within = kUpgradeWithinMs;
        return TrailingOptions(&t, 2, c, false, error) && Count(t, 1, error);
    }
    if (cmd == "upgrade") {
        c->op = Op::Upgrade;
        c->within = kUpgradeWithinMs;
        if (!TrailingOptions(&t, 3, c, false, error) || !Count(t, 2, error)) return false;
        if (t[1].text != "mcu" && t[1].text != "module") {
            *error = "'upgrade' takes 'mcu' or 'module', then the file's path on the card, or 'wait'";
            return false;
        }
        // ScriptRunner::Step turns this back into a flag with mode == 1, so the two places must
        // agree on the numbers.
        c->mode = t[1].text == "module" ? 1 : 0;
        c->text = t[2].text;
        return true;
    }
    if (cmd == "camera" || cmd == "player-command") {
        // The words are passed on without their quoted flags, so the camera commands read a quoted
        // word like a bare one.
        std::vector<std::string> words;
        for (const Token& k : t) words.push_back(k.text);
        return ParseCameraLine(words, c, error);
    }
    // This parser is given no tokens. At this point the command carries what ParseScriptLine set,
    // the line number and the source text, so those must be filled in before ParseArgs is called.
    if (cmd == "bt") return ParseBtModuleLine(c, error);
    if (cmd == "memory") {
        c->op = Op::Memory;
        if (!Count(t, 1, error) || !Number(t[1], "BYTES", 0xFFFFFFFFu, &v, error)) return false;
        c->value = v;
        return true;
    }
    if (cmd == "mark") {
        c->op = Op::Mark;
        c->text = JoinText(t, 1);
        return NeedText(t, error);
    }
    struct Bare {
        const char* name;
        Op op;
    };
    static const Bare kBare[] = {{"reboot", Op::Reboot}, {"poweroff", Op::PowerOff}, {"end", Op::End}};
    for (const Bare& o : kBare) {
        if (cmd != o.name) continue;
        c->op = o.op;
        return Count(t, 0, error);
    }
    *error = "unknown command '" + cmd + "'";
    return false;
}

}  // namespace

// *out is written only when a command was parsed; for a blank line or an error it keeps its old
// content. A # starts a comment only as the first visible character, because a colour such as
// #FF0000 needs it later in a line.
bool ParseScriptLine(std::string_view text, int lineNo, ScriptCommand* out, bool* blank, std::string* error) {
    *blank = false;
    std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || text[first] == '#') {
        *blank = true;
        return true;
    }
    std::vector<Token> tokens;
    if (!Tokenize(text, &tokens, error)) return false;
    // The line has a visible character and the blanks skipped here are the same as in Tokenize, so
    // there is at least one token to look at.
    if (tokens[0].quoted) {
        *error = "a line starts with a command";
        return false;
    }
    ScriptCommand c;
    c.line = lineNo;
    std::size_t last = text.find_last_not_of(" \t\r");
    // Keeps the line as written, quotes included and outer blanks removed, for the run's log and
    // its failure messages.
    c.source.assign(text.substr(first, last - first + 1));
    if (!ParseArgs(tokens, &c, error)) return false;
    *out = std::move(c);
    return true;
}

// Stops at the first bad line and reports its number, counted from 1 with blank and comment lines
// included. *out then still holds the commands read before it, so the caller must go by the return
// value.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>* out, ScriptError* error) {
    out->clear();
    int lineNo = 0;
    std::size_t start = 0;
    // The comparison includes the end of the text, so an empty script or the piece after a final
    // newline counts as one more, blank, line. The loop ends when no newline is found.
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        ++lineNo;
        ScriptCommand c;
        bool blank = false;
        std::string message;
        if (!ParseScriptLine(line, lineNo, &c, &blank, &message)) {
            *error = {lineNo, message};
            return false;
        }
        if (!blank) out->push_back(std::move(c));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return true;
}

std::string HexText(const std::vector<std::uint8_t>& bytes) {
    std::string s;
    char buf[4];
    for (std::uint8_t b : bytes) {
        if (!s.empty()) s += ' ';
        std::snprintf(buf, sizeof buf, "%02X", b);
        s += buf;
    }
    return s;
}

}  // namespace board
