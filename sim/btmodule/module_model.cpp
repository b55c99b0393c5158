#include <algorithm>
#include <cctype>

#include "module_model.h"

namespace btsim {

namespace {

constexpr char kSeparator = '\xFF';
constexpr std::size_t kPageSize = 5;
constexpr std::string_view kDeleteAll = "FFFFFFFFFFFF";

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool NameStartsWith(const std::string& name, std::string_view letters) {
    if (name.size() < letters.size()) return false;
    for (std::size_t i = 0; i < letters.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(letters[i])))
            return false;
    return true;
}

}  // namespace

ModuleModel::ModuleModel() {
    paired_ = {{"00A0C6123456", "Kestrel Phone"}};
    found_ = {{"00A0C6123456", "Kestrel Phone"}, {"001BDC0F4A21", "Tablet"}};
    contacts_ = {{"Anna", "0123456789"},  {"Bruno", "0234567891"}, {"Clara", "0345678912"},
                 {"David", "0456789123"}, {"Elena", "0567891234"}, {"Farid", "0678912345"}};
    phoneLinked_ = true;
    musicLinked_ = true;
}

std::vector<Outgoing> ModuleModel::SearchResults() const {
    std::vector<Outgoing> out;
    for (const Device& d : found_) out.push_back({Line("PQ10" + d.address + d.name), 0});
    out.push_back({Line("PS"), 0});
    return out;
}

std::vector<Outgoing> ModuleModel::PhonebookPage(char list, char which) {
    const std::vector<Contact>& entries = list == '1' ? searchResults_ : contacts_;
    const int pages = static_cast<int>((entries.size() + kPageSize - 1) / kPageSize);
    if (which == '1')
        page_ = 0;
    else if (which == '2')
        page_ = std::min(page_ + 1, std::max(pages - 1, 0));
    else
        page_ = std::max(page_ - 1, 0);
    std::vector<Outgoing> out;
    for (std::size_t i = static_cast<std::size_t>(page_) * kPageSize;
         i < entries.size() && i < static_cast<std::size_t>(page_ + 1) * kPageSize; ++i)
        out.push_back({Line("BR000" + entries[i].number + kSeparator + entries[i].name), 0});
    out.push_back({Line("BP00" + std::to_string(page_)), 0});
    return out;
}

std::vector<Outgoing> ModuleModel::OnCommand(std::string_view c) {
    if (c == "qf") return {{Line("SF" + version_), 0}};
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
        if (address == kDeleteAll)
            paired_.clear();
        else
            std::erase_if(paired_, [&](const Device& d) { return d.address == address; });
        return {};
    }
    if (StartsWith(c, "fd") && c.size() > 2) {
        if (!phoneLinked_) return {};
        std::string number(c.substr(2));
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
    if (c == "bs") {
        if (contacts_.empty()) return {{Line("BS3"), 0}};
        return {{Line("BS0" + std::to_string(contacts_.size())), 0}};
    }
    if (c == "bd") {
        const std::string n = std::to_string(contacts_.size());
        return {{Line("BD1" + n), 0}, {Line("BD2" + n), 0}};
    }
    if (StartsWith(c, "br") && c.size() == 5) return PhonebookPage(c[2], c[3]);
    if (StartsWith(c, "bf") && c.size() > 2) {
        searchResults_.clear();
        for (const Contact& k : contacts_)
            if (NameStartsWith(k.name, c.substr(2))) searchResults_.push_back(k);
        return {{Line("BF2" + std::to_string(searchResults_.size())), 0}};
    }
    return {};  // "so", "sn", "sv1", "ss", "fk", "mf", "mb", "bc1", "be", "bn", the upgrade entry, ...
}

}  // namespace btsim
