// The directives of a scenario file and of the board's "bt" script lines.
#include <charconv>
#include <fstream>

#include "module_model.h"

namespace btsim {

namespace {

// Goes between the number and the name in the line of call-in, and is left out together with the
// name when none is given.
constexpr char kSeparator = '\xFF';
constexpr std::size_t kLongLineMax = 1 << 16;
// Keeps the generated addresses at six hex digits after their fixed prefix. A seventh digit would
// be cut off by the buffer in Generated, and addresses would repeat.
constexpr std::size_t kDevicesMax = 64;

// Words, with "..." holding blanks.
std::vector<std::string> Words(std::string_view s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        // A quote counts only at the start of a word: ab"c d" gives ab"c and d". Inside quotes a
        // backslash has no effect here, "" gives an empty word, and a missing closing quote takes
        // the rest of the text.
        if (s[i] == '"') {
            const std::size_t end = s.find('"', i + 1);
            const std::size_t stop = end == std::string_view::npos ? s.size() : end;
            out.emplace_back(s.substr(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        out.emplace_back(s.substr(start, i - start));
    }
    return out;
}

// True only if the whole word is a decimal number that fits. An empty word, "-1" and "12x" all
// fail, but "12x" still leaves 12 in *v, so the value must not be used after false.
bool Number(const std::string& s, std::size_t* v) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), *v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Devices of a generated list: distinct addresses and names.
std::vector<Device> Generated(std::size_t n, const char* name) {
    std::vector<Device> out;
    for (std::size_t i = 0; i < n; ++i) {
        char address[13];
        // Twelve characters and the terminating zero fill the buffer exactly. For i = 0 the
        // address is 00A0C6100000, for i = 10 it is 00A0C610000A.
        std::snprintf(address, sizeof address, "00A0C6%06zX", 0x100000 + i);
        out.push_back({address, std::string(name) + " " + std::to_string(i + 1)});
    }
    return out;
}

}  // namespace

std::string Unescape(std::string_view t) {
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '\\' || i + 1 >= t.size()) {
            out += t[i];
            continue;
        }
        const char c = t[++i];
        if (c == 'r')
            out += '\r';
        else if (c == 'n')
            out += '\n';
        else if (c == 'x' && i + 2 < t.size()) {
            // The two characters after x are used up whether or not they are hex digits: \x41
            // gives A, while \xZZ leaves v at 0 and gives a zero byte. With fewer than two
            // characters left, the x is taken as plain text.
            unsigned v = 0;
            std::from_chars(t.data() + i + 1, t.data() + i + 3, v, 16);
            out += static_cast<char>(v);
            i += 2;
        } else
            out += c;
    }
    return out;
}

// The result is plain ASCII that Unescape turns back into the same bytes, which is why the
// backslash itself is escaped. The loop variable must be unsigned: byte 0xFF has to give indexes
// 15 and 15, and a negative char would index outside kHex.
std::string Printable(std::string_view bytes) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Gathers the whole file before calling SetPhonebook, so an unreadable file or a bad line leaves
// the current phone book as it was.
bool ModuleModel::LoadPhonebook(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read the phone book " + path;
        return false;
    }
    std::vector<Contact> contacts;
    std::string row;
    while (std::getline(in, row)) {
        if (!row.empty() && row.back() == '\r') row.pop_back();
        if (row.empty() || row[0] == '#') continue;
        // The last comma divides the row, so a name may hold commas itself: "Garage,
        // North,555;556" is the contact "Garage, North" with the numbers 555 and 556.
        const std::size_t comma = row.rfind(',');
        if (comma == std::string::npos) {
            *error = "phone book line without \"NAME,NUMBER\": " + row;
            return false;
        }
        // NAME,NUMBER or NAME,NUMBER;NUMBER... for a contact with several numbers.
        Contact k{row.substr(0, comma), {}, {}};
        std::string_view numbers = std::string_view(row).substr(comma + 1);
        for (std::size_t at; (at = numbers.find(';')) != std::string_view::npos; numbers.remove_prefix(at + 1))
            k.numbers.emplace_back(numbers.substr(0, at));
        k.numbers.emplace_back(numbers);
        contacts.push_back(std::move(k));
    }
    SetPhonebook(std::move(contacts));
    return true;
}

// Changes the model's state and appends to out the lines the module would send, each with its
// delay. A blank directive succeeds and does nothing. Each branch also checks the number of words,
// so a known directive with wrong arguments falls through to the error at the end.
bool ModuleModel::OnDirective(std::string_view directive, std::vector<Outgoing>* out, std::string* error) {
    const std::vector<std::string> w = Words(directive);
    if (w.empty()) return true;
    const std::string& op = w[0];
    std::size_t n = 0;
    if (op == "later" && w.size() >= 3 && Number(w[1], &n)) {
        // Another directive, its lines sent after this many milliseconds.
        const std::size_t rest = directive.find(w[1]) + w[1].size();
        std::vector<Outgoing> lines;
        // Only the lines wait; the state changes of the inner directive happen now. Delays add up
        // when nested: "later 100 later 50 ring" sends its line after 150 ms. The separate list
        // keeps the delay off lines that out already held.
        if (!OnDirective(directive.substr(rest), &lines, error)) return false;
        for (Outgoing& o : lines) o.delayMs += static_cast<std::uint32_t>(n);
        out->insert(out->end(), lines.begin(), lines.end());
        return true;
    }
    if (op == "call-in" && w.size() >= 2) {
        // The number, the separator and the caller's name, as an incoming call reports them.
        call_ = Call::Ringing;
        out->push_back({Line("FN" + w[1] + (w.size() >= 3 ? std::string(1, kSeparator) + w[2] : "")), 0});
        return true;
    }
    if (op == "ring" && w.size() == 1) {
        call_ = Call::Ringing;
        out->push_back({Line("FR"), 0});
        return true;
    }
    if (op == "answer" && w.size() == 1) {
        call_ = Call::Active;
        out->push_back({Line("FA"), 0});
        return true;
    }
    if (op == "hangup" && w.size() == 1) {
        call_ = Call::None;
        out->push_back({Line("FH"), 0});
        return true;
    }
    if (op == "drop-link" && w.size() == 1) {
        // The call ends with the link, so call_ is cleared too, although no separate hangup line
        // is sent.
        phoneLinked_ = musicLinked_ = false;
        call_ = Call::None;
        out->push_back({Line("FC0"), 0});
        out->push_back({Line("MC0"), 0});
        return true;
    }
    if (op == "connect" && w.size() == 1) {
        phoneLinked_ = musicLinked_ = true;
        out->push_back({Line("FC1"), 0});
        out->push_back({Line("MC1"), 0});
        return true;
    }
    if (op == "unlinked" && w.size() == 1) {  // scenario: no link at start
        // Sets the same flags as drop-link, but sends nothing and leaves call_ alone.
        phoneLinked_ = musicLinked_ = false;
        return true;
    }
    if (op == "version" && w.size() == 2) {
        version_ = w[1];
        return true;
    }
    // Only the length of the address is checked, not its digits. This adds to the list, while
    // paired-count replaces it.
    if (op == "paired" && w.size() == 3 && w[1].size() == 12) {
        paired_.push_back({w[1], w[2]});
        return true;
    }
    if (op == "found" && w.size() == 3 && w[1].size() == 12) {
        found_.push_back({w[1], w[2]});
        return true;
    }
    if ((op == "paired-count" || op == "found-count") && w.size() == 2 && Number(w[1], &n) && n <= kDevicesMax) {
        (op == "paired-count" ? paired_ : found_) = Generated(n, op == "paired-count" ? "Paired" : "Found");
        return true;
    }
    if (op == "contact" && w.size() >= 3) {
        // Works on a copy and hands the full sorted list to SetPhonebook, so the book is replaced
        // in one step, just as when it is loaded from a file.
        std::vector<Contact> book = phone_;
        book.push_back({w[1], std::vector<std::string>(w.begin() + 2, w.end()), {}});
        SortPhonebook(&book);
        SetPhonebook(std::move(book));
        return true;
    }
    if (op == "no-contacts" && w.size() == 1) {
        SetPhonebook({});
        return true;
    }
    if (op == "phonebook" && w.size() == 2) return LoadPhonebook(w[1], error);
    if (op == "answer-after" && w.size() == 2 && Number(w[1], &n)) {
        answerAfterMs_ = static_cast<std::uint32_t>(n);
        return true;
    }
    // Misbehaviour on request: any line, a line without its CR LF, an over-long line.
    if (op == "line" && w.size() == 2) {
        // The words were split before unescaping, so text with blanks needs quotes, and a quote
        // inside it can be written as \x22.
        out->push_back({Line(Unescape(w[1])), 0});
        return true;
    }
    if (op == "raw" && w.size() == 2) {
        out->push_back({Unescape(w[1]), 0});
        return true;
    }
    if (op == "long" && w.size() == 2 && Number(w[1], &n) && n <= kLongLineMax) {
        out->push_back({Line("SF" + std::string(n, 'L')), 0});
        return true;
    }
    *error = "unknown module directive: " + std::string(directive);
    return false;
}

}  // namespace btsim
