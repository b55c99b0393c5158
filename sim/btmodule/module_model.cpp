/*
 * Turns each command line into the lines to send back, changing the simulated link, call, pairing
 * and playback state on the way. OnCommand tests the commands in turn and hands those beginning
 * with "b" to PhonebookCommand, which pages through and searches the lists that SetPhonebook
 * fills. Nothing is written out here: every reply carries a delay for the caller to honour, and an
 * empty result means no answer.
 */
#include <algorithm>
#include <cctype>

#include "module_model.h"

namespace btsim {

namespace {

constexpr std::string_view kDeleteAll = "FFFFFFFFFFFF";

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

// Both cursors go back before the start, because a page number of the old book could lie past the
// end of the new one.
void ModuleModel::SetPhonebook(std::vector<Contact> book) {
    phone_ = std::move(book);
    contacts_ = phone_;
    searchResults_.clear();
    cursor_[0] = cursor_[1] = -1;
}

ModuleModel::ModuleModel() {
    paired_ = {{"00A0C6123456", "Kestrel Phone"}};
    found_ = {{"00A0C6123456", "Kestrel Phone"}, {"001BDC0F4A21", "Tablet"}};
    SetPhonebook(DefaultPhonebook());
    phoneLinked_ = true;
    musicLinked_ = true;
}

std::vector<Outgoing> ModuleModel::SearchResults() const {
    std::vector<Outgoing> out;
    for (const Device& d : found_) out.push_back({Line("PQ10" + d.address + d.name), 0});
    out.push_back({Line("PS"), 0});
    return out;
}

std::vector<Outgoing> ModuleModel::OnCommand(std::string_view c) {
    if (c == "qf") return {{Line("SF" + version_), 0}};
    // The middle digit is fixed at 0; with phone and music linked the answer is "SC101".
    if (c == "qc")
        return {{Line(std::string("SC") + (phoneLinked_ ? '1' : '0') + '0' + (musicLinked_ ? '1' : '0')), 0}};
    if (c == "qd1" || c == "qd2") {
        std::vector<Outgoing> out;
        for (const Device& d : paired_)
            out.push_back({Line("SD" + std::string(c == "qd1" ? "10" : "20") + d.address + d.name), 0});
        return out;
    }
    if (c == "pq") return SearchResults();
    if (c == "ps") return {{Line("PS"), 0}};
    // Two letters and a 12-character address make 14. Only a device in found_ can be paired, and
    // pairing it again answers PP1 without a second entry.
    if (StartsWith(c, "pp") && c.size() == 14) {
        const std::string address(c.substr(2));
        for (const Device& d : found_) {
            if (d.address != address) continue;
            if (std::none_of(paired_.begin(), paired_.end(), [&](const Device& p) { return p.address == address; }))
                paired_.push_back(d);
            return {{Line("PP1" + d.address + d.name), 0}};
        }
        return {{Line("PP0"), 0}};
    }
    // The address is not looked up: one paired device of any address is enough for FC1.
    if ((StartsWith(c, "df") && c.size() == 14) || c == "fc1") {
        if (paired_.empty()) return {{Line("FC0"), 0}};
        phoneLinked_ = true;
        return {{Line("FC1"), 0}};
    }
    if ((StartsWith(c, "dm") && c.size() == 14) || c == "mc1") {
        if (paired_.empty()) return {{Line("MC0"), 0}};
        musicLinked_ = true;
        return {{Line("MC1"), 0}};
    }
    if (c == "fc0") {
        phoneLinked_ = false;
        return {{Line("FC0"), 0}};
    }
    if (c == "mc0") {
        musicLinked_ = false;
        return {{Line("MC0"), 0}};
    }
    if (StartsWith(c, "de") && c.size() == 14) {
        const std::string_view address = c.substr(2);
        // Twelve F's stand for every device. Neither form of the deletion is answered.
        if (address == kDeleteAll)
            paired_.clear();
        else
            std::erase_if(paired_, [&](const Device& d) { return d.address == address; });
        return {};
    }
    if (StartsWith(c, "fd") && c.size() > 2) {
        if (!phoneLinked_) return {};
        std::string number(c.substr(2));
        // The number ends at the first NUL, so filler after it is not echoed.
        number.erase(std::find(number.begin(), number.end(), '\0'), number.end());
        call_ = Call::Dialling;
        return {{Line("FD" + number), 0}, {Line("FA"), answerAfterMs_}};
    }
    if (c == "fa") {
        if (call_ != Call::Ringing) return {};
        call_ = Call::Active;
        return {{Line("FA"), 0}};
    }
    if (c == "fh") {
        if (call_ == Call::None) return {};
        call_ = Call::None;
        // The next call starts with its sound in the car, whatever "ft" did in this one.
        audioInCar_ = true;
        return {{Line("FH"), 0}};
    }
    if (c == "ft") {
        if (call_ != Call::Active) return {};
        audioInCar_ = !audioInCar_;
        return {{Line(audioInCar_ ? "FT1" : "FT0"), 0}};
    }
    if (c == "mp") {
        playing_ = true;
        return {{Line("MS1"), 0}};
    }
    if (c == "mu" || c == "ms") {
        playing_ = false;
        return {{Line("MS0"), 0}};
    }
    if (!c.empty() && c[0] == 'b') return PhonebookCommand(c);
    return {};  // "so", "sn", "sv1", "ss", "fk", "mf", "mb", the upgrade entry, ...
}

}  // namespace btsim
