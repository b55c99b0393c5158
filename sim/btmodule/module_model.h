// The simulated Bluetooth module: what it answers to each command line of the program, and the
// lines it sends by itself when told to (an incoming call, a lost link). It knows nothing of the
// port: each call returns the lines to send, with their CR LF, and when they are due.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace btsim {

struct Device {
    std::string address;  // 12 characters
    std::string name;
};

struct Contact {
    std::string name;                  // UTF-8
    std::vector<std::string> numbers;  // more than one: a group entry, opened for its numbers
    std::string pinyin;                // a Chinese name's spelling in Latin letters, found by them
};

// The phone book a linked phone has by default: a few hundred names in Latin, Cyrillic and Chinese
// script, some with two numbers, sorted as the module keeps them.
std::vector<Contact> DefaultPhonebook();
void SortPhonebook(std::vector<Contact>* book);

// A line to send `delayMs` after the call that produced it.
struct Outgoing {
    std::string bytes;
    std::uint32_t delayMs = 0;
};

class ModuleModel {
public:
    ModuleModel();

    // One command line of the program (without its CR LF).
    std::vector<Outgoing> OnCommand(std::string_view line);
    // One directive of the scenario or the board's script ("call-in 0123 \"Anna\"", "hangup", ...).
    // False with `*error` set for one it does not know.
    bool OnDirective(std::string_view directive, std::vector<Outgoing>* out, std::string* error);

    const std::vector<Device>& paired() const { return paired_; }
    bool phoneLinked() const { return phoneLinked_; }
    bool musicLinked() const { return musicLinked_; }

private:
    enum class Call { None, Dialling, Ringing, Active };

    std::vector<Outgoing> PhonebookPage(char list, char which);
    std::vector<Outgoing> PhonebookCommand(std::string_view line);
    std::vector<Outgoing> BookSize() const;
    void SetPhonebook(std::vector<Contact> book);
    std::vector<Outgoing> SearchResults() const;
    bool LoadPhonebook(const std::string& path, std::string* error);
    static std::string Line(std::string_view text) { return std::string(text) + "\r\n"; }

    std::string version_ = "KVR-BT-2.1";
    std::vector<Device> paired_;
    std::vector<Device> found_;
    std::vector<Contact> phone_;     // the phone's book, which a download brings back
    std::vector<Contact> contacts_;  // the module's copy
    std::vector<Contact> searchResults_;
    int cursor_[2] = {-1, -1};  // page shown of the book and of the search results; -1 before the start
    int lastList_ = 0;
    bool phoneLinked_ = false;
    bool musicLinked_ = false;
    bool playing_ = false;
    bool audioInCar_ = true;
    Call call_ = Call::None;
    std::uint32_t answerAfterMs_ = 1500;  // an outgoing call is answered after this long
};

// "\r", "\n", "\xHH" and "\\" in a directive's text as the bytes they name.
std::string Unescape(std::string_view text);
// The line as JSON-safe printable text for the event log ("\xFF" for bytes outside ASCII).
std::string Printable(std::string_view bytes);

}  // namespace btsim
