// The simulated module's phone book: the contacts it downloaded from the phone (a few hundred by
// default, in Latin, Cyrillic, Hebrew and Chinese names), its pages of five, the search by first
// letters (Latin letters also find a Chinese name by its pinyin), the numbers of a contact that has more
// than one, and the deletion of one contact or of all.
#include <algorithm>
#include <array>

#include "module_model.h"

namespace btsim {

namespace {

// Stands between number and name in a row, so Utf16 must keep this byte out of the names.
constexpr char kSeparator = '\xFF';
// The row digits '0' to '4' that "be1" accepts depend on this size; change them together.
constexpr int kPageSize = 5;

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The UTF-8 text as code points; a malformed byte stands for itself.
std::u32string Decode(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the number of bytes that follow: 0xD0 gives 1, 0xE7 gives 2. ASCII
        // and stray continuation bytes give 0 and pass through as they are.
        const std::size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // The second test catches a sequence cut off by the end of the text, so the loop below
        // never reads past it.
        if (extra == 0 || i + extra >= s.size()) {
            out += c;
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 following
        // bytes. For D0 96 that is 0x10, then 0x10 << 6 | 0x16 = 0x416.
        char32_t v = c & (0x3F >> extra);
        for (std::size_t k = 1; k <= extra; ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += v;
        i += extra + 1;
    }
    return out;
}

// One letter for comparing: Latin and Cyrillic in capitals, accents dropped from the Latin ones.
char32_t Fold(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c == 0x401 || c == 0x451) return 0x415;  // Ё as Е
    // The two tables are read by the same index, so a letter added to one needs its capital at the
    // same place in the other.
    static const std::u32string_view kFrom = U"ÀÁÂÃÄÅàáâãäåÇçÈÉÊËèéêëÌÍÎÏìíîïÑñÒÓÔÕÖØòóôõöøÙÚÛÜùúûüÝýŁłŚśŻżŹźĆćŃń";
    static const std::string_view kTo = "AAAAAAAAAAAACCEEEEEEEEIIIIIIIINNOOOOOOOOOOOOUUUUUUUUYYLLSSZZZZCCNN";
    const std::size_t at = kFrom.find(c);
    return at == std::u32string_view::npos ? c : static_cast<char32_t>(kTo[at]);
}

// True when the text begins with the letters, both folded: "jur" finds "Jürgen". Empty letters
// match nothing, and neither does an empty text, so contacts without pinyin are not found through
// it.
bool LettersMatch(const std::u32string& text, const std::u32string& letters) {
    if (letters.empty() || text.size() < letters.size()) return false;
    for (std::size_t i = 0; i < letters.size(); ++i)
        if (Fold(text[i]) != Fold(letters[i])) return false;
    return true;
}

// The name as the program's rows read it: UTF-16 LE. A unit whose bytes would end the text early
// (the separator 0xFF, or a CR LF across two bytes) is sent as "?".
std::string Utf16(std::string_view utf8) {
    std::u16string units;
    for (char32_t c : Decode(utf8)) {
        // Code points above 0xFFFF become a surrogate pair: 0x1F600 leaves 0xF600, which gives
        // D83D and DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (c >> 10));
            units += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    for (std::size_t k = 0; k < units.size(); ++k) {
        const unsigned lo = units[k] & 0xFF, hi = units[k] >> 8;
        // The low byte goes out first, so a high byte 0x0D followed by a low byte 0x0A would read
        // as a line end. Replacing the first of the two units is enough to break it up.
        const bool crlfNext = hi == 0x0D && k + 1 < units.size() && (units[k + 1] & 0xFF) == 0x0A;
        if (lo == 0xFF || hi == 0xFF || (lo == 0x0D && hi == 0x0A) || crlfNext) units[k] = u'?';
    }
    std::string out;
    for (char16_t u : units) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

// Reads two bytes per letter, low byte first, up to a zero unit. An odd last byte is ignored.
std::u32string WideLetters(std::string_view bytes) {
    std::u32string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char32_t u = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (u == 0) break;
        out += u;
    }
    return out;
}

// Each byte is one letter by its own value, not UTF-8: 0xE9 is é, which Fold turns into E.
std::u32string NarrowLetters(std::string_view bytes) {
    std::u32string out;
    for (unsigned char c : bytes) {
        if (c == 0) break;
        out += c;
    }
    return out;
}

// The sorting group, taken from the first letter alone: 1 Cyrillic, 2 Hebrew, 3 from U+2E80 up,
// where the Chinese names fall, and 0 for the rest, an empty name included.
int Script(const Contact& k) {
    const std::u32string name = Decode(k.name);
    if (name.empty()) return 0;
    if (name[0] >= 0x400 && name[0] < 0x530) return 1;
    if (name[0] >= 0x590 && name[0] < 0x600) return 2;
    if (name[0] >= 0x2E80) return 3;
    return 0;
}

// A Chinese name sorts by its pinyin, and folding puts "Ángel" among the A's.
std::u32string SortKey(const Contact& k) {
    std::u32string key;
    for (char32_t c : Decode(k.pinyin.empty() ? k.name : k.pinyin)) key += Fold(c);
    return key;
}

// The same index gives the same ten digits on every run: 0 gives 0610001234 and 1 gives
// 0610009153. The sum stays between 10000000 and 99999999, so there are eight digits after "06".
std::string Number(std::size_t i) {
    std::string digits = std::to_string(10000000 + (i * 7919 + 1234) % 90000000);
    return "06" + digits.substr(0, 8);
}

}  // namespace

// Builds 150 Latin, 100 Russian, 80 Chinese and 10 Hebrew names, 340 in all, with nothing random,
// so scripts can count on the same book each time.
std::vector<Contact> DefaultPhonebook() {
    static constexpr std::array<std::string_view, 30> kLatin = {
        "Anna",  "Bruno",   "Clara",  "David",   "Elena", "Farid", "Giulia",  "Hugo",  "Inès",   "Jürgen",
        "Kasia", "Lars",    "Marta",  "Nikolaj", "Oskar", "Paula", "Quentin", "Renée", "Søren",  "Tomás",
        "Ulla",  "Valérie", "Wojtek", "Xavier",  "Yara",  "Zoë",   "Ángel",   "Émile", "Łukasz", "Óscar"};
    static constexpr std::array<std::string_view, 5> kLatinFamily = {"Bauer", "Costa", "Dubois", "García", "Novák"};
    struct Russian {
        std::string_view name;
        bool female;
    };
    static constexpr std::array<Russian, 20> kRussian = {
        {{"Алексей", false}, {"Борис", false},   {"Вера", true},    {"Галина", true}, {"Дмитрий", false},
         {"Евгения", true},  {"Жанна", true},    {"Зоя", true},     {"Игорь", false}, {"Ксения", true},
         {"Леонид", false},  {"Мария", true},    {"Никита", false}, {"Ольга", true},  {"Павел", false},
         {"Роман", false},   {"Светлана", true}, {"Татьяна", true}, {"Юрий", false},  {"Яна", true}}};
    static constexpr std::array<std::string_view, 5> kRussianFamily = {"Соколов", "Попов", "Лебедев", "Козлов",
                                                                       "Новиков"};
    struct Hanzi {
        std::string_view han;
        std::string_view pinyin;
    };
    static constexpr std::array<Hanzi, 8> kChineseFamily = {{{"王", "Wang"},
                                                             {"李", "Li"},
                                                             {"张", "Zhang"},
                                                             {"刘", "Liu"},
                                                             {"陈", "Chen"},
                                                             {"杨", "Yang"},
                                                             {"黄", "Huang"},
                                                             {"赵", "Zhao"}}};
    static constexpr std::array<Hanzi, 10> kChineseGiven = {{{"伟", "Wei"},
                                                             {"芳", "Fang"},
                                                             {"娜", "Na"},
                                                             {"敏", "Min"},
                                                             {"静", "Jing"},
                                                             {"强", "Qiang"},
                                                             {"磊", "Lei"},
                                                             {"洋", "Yang"},
                                                             {"艳", "Yan"},
                                                             {"勇", "Yong"}}};
    static constexpr std::array<std::string_view, 10> kHebrew = {"אבי", "דנה", "יוסי", "מיכל", "נועה",
                                                                 "רון", "שרה", "תמר",  "גל",   "עומר"};
    std::vector<Contact> out;
    for (std::string_view first : kLatin)
        for (std::string_view family : kLatinFamily)
            out.push_back({std::string(first) + " " + std::string(family), {}, {}});
    // A woman's family name takes the ending "а": Соколов becomes Соколова.
    for (const Russian& first : kRussian)
        for (std::string_view family : kRussianFamily)
            out.push_back({std::string(first.name) + " " + std::string(family) + (first.female ? "а" : ""), {}, {}});
    // The pinyin has a space between family and given name, so "wang w" finds 王伟 but "wangw" does
    // not.
    for (const Hanzi& family : kChineseFamily)
        for (const Hanzi& given : kChineseGiven)
            out.push_back({std::string(family.han) + std::string(given.han),
                           {},
                           std::string(family.pinyin) + " " + std::string(given.pinyin)});
    for (std::string_view first : kHebrew) out.push_back({std::string(first) + " כהן", {}, {}});
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i].numbers.push_back(Number(i));
        // Entries 3, 10, 17 and so on get a second number. The offset of 1000 lies beyond the
        // book's 340 indexes, so it repeats no first number.
        if (i % 7 == 3) out[i].numbers.push_back(Number(i + 1000));  // a mobile and a work number
    }
    // Sorting comes after numbering, so a contact's number depends on its place in the tables
    // above and not on the sort order.
    SortPhonebook(&out);
    return out;
}

// Orders by script group first, then by folded key; contacts with equal keys keep the order they
// had.
void SortPhonebook(std::vector<Contact>* book) {
    std::stable_sort(book->begin(), book->end(), [](const Contact& a, const Contact& b) {
        const int sa = Script(a), sb = Script(b);
        return sa != sb ? sa < sb : SortKey(a) < SortKey(b);
    });
}

// An empty book has its own report, BS3; otherwise the count follows "BS0", as in "BS0340".
std::vector<Outgoing> ModuleModel::BookSize() const {
    if (contacts_.empty()) return {{Line("BS3"), 0}};
    return {{Line("BS0" + std::to_string(contacts_.size())), 0}};
}

// The page of five before, after or at the list's cursor; a cursor before the start shows the
// first page. The page report's digit is 1 on the last page: there is no next one.
std::vector<Outgoing> ModuleModel::PhonebookPage(char list, char which) {
    const bool results = list == '1';
    const std::vector<Contact>& entries = results ? searchResults_ : contacts_;
    // A reference, so the move below is kept for the next request. The book and the search results
    // each have their own place.
    int& cursor = cursor_[results ? 1 : 0];
    // "bn" and "be1" name no list; they act on the one remembered here.
    lastList_ = results ? 1 : 0;
    // Rounds up: 11 entries make 3 pages. An empty list counts as one page, so it still gets a
    // report, "BP010", with no rows before it.
    const int pages = std::max(1, static_cast<int>((entries.size() + kPageSize - 1) / kPageSize));
    // '0' steps back, '1' steps forward and any other character shows the current page again,
    // pulled into range if deletions have shortened the list.
    if (which == '0')
        cursor = std::max(cursor - 1, 0);
    else if (which == '1')
        cursor = std::min(cursor + 1, pages - 1);
    else
        cursor = std::clamp(cursor, 0, pages - 1);
    std::vector<Outgoing> out;
    // Page 2 covers entries 10 to 14; the last page may hold fewer.
    for (std::size_t i = static_cast<std::size_t>(cursor) * kPageSize;
         i < entries.size() && i < static_cast<std::size_t>(cursor + 1) * kPageSize; ++i) {
        const Contact& k = entries[i];
        // '1' marks a contact whose further numbers "bn" lists; the row itself carries only the
        // first.
        const char group = k.numbers.size() > 1 ? '1' : '0';
        const std::string number = k.numbers.empty() ? std::string() : k.numbers[0];
        out.push_back({Line(std::string("BR") + group + "00" + number + kSeparator + Utf16(k.name)), 0});
    }
    // Sent after the rows, with the page counted from 0: the last page of 340 contacts reports
    // "BP0167".
    out.push_back({Line(std::string("BP0") + (cursor == pages - 1 ? '1' : '0') + std::to_string(cursor)), 0});
    return out;
}

std::vector<Outgoing> ModuleModel::PhonebookCommand(std::string_view c) {
    if (c == "bs") {
        // Asking for the size also rewinds the book, so the next page request shows the first
        // page.
        cursor_[0] = -1;
        return BookSize();
    }
    if (c == "bd") {
        // The phone's book again, reported as it comes in, then its size.
        contacts_ = phone_;
        cursor_[0] = -1;
        std::vector<Outgoing> out;
        // Delays count from the command, not from the line before, so they add up. With 340
        // contacts, BD150 to BD1300 are due at 80 to 480 ms, BD1340 at 560 and BD2340 at 640.
        std::uint32_t at = 0;
        for (std::size_t n = 50; n < contacts_.size(); n += 50)
            out.push_back({Line("BD1" + std::to_string(n)), at += 80});
        const std::string total = std::to_string(contacts_.size());
        out.push_back({Line("BD1" + total), at += 80});
        out.push_back({Line("BD2" + total), at += 80});
        // Due at the same moment as BD2; it must stay behind it in the list, since lines due
        // together go out in the order they were queued.
        for (Outgoing& o : BookSize()) out.push_back({o.bytes, at});
        return out;
    }
    // The third character picks the list and the fourth the move; the fifth must be there but is
    // not read.
    if (StartsWith(c, "br") && c.size() == 5) return PhonebookPage(c[2], c[3]);
    if ((StartsWith(c, "bf") || StartsWith(c, "bF")) && c.size() > 2) {
        // "bF" brings its letters as UTF-16 LE, "bf" as single bytes.
        const std::u32string letters = c[1] == 'F' ? WideLetters(c.substr(2)) : NarrowLetters(c.substr(2));
        // The results are copies of the matching contacts in book order, which is why a deletion
        // has to go through both lists.
        searchResults_.clear();
        for (const Contact& k : contacts_)
            if (LettersMatch(Decode(k.name), letters) || LettersMatch(Decode(k.pinyin), letters))
                searchResults_.push_back(k);
        cursor_[1] = -1;
        return {{Line("BF2" + std::to_string(searchResults_.size())), 0}};
    }
    if (StartsWith(c, "bn") && c.size() > 2) {
        // A contact with more than one number, opened: its numbers, in the rows under its name.
        const std::string name(c.substr(2));
        // The name comes back as the bytes its row was sent with, so it is compared with the Utf16
        // form, "?" replacements included. The first contact of that name answers; an unknown name
        // gets nothing.
        const std::vector<Contact>& entries = lastList_ == 1 ? searchResults_ : contacts_;
        for (const Contact& k : entries) {
            if (Utf16(k.name) != name) continue;
            std::vector<Outgoing> out;
            for (std::size_t i = 0; i < k.numbers.size() && i < 4; ++i)
                out.push_back({Line("BR000" + k.numbers[i] + kSeparator + (i == 0 ? "Mobile" : "Work")), 0});
            return out;
        }
        return {};
    }
    // phone_ is left alone, so "bd" can bring the book back.
    if (c == "be0") {
        contacts_.clear();
        searchResults_.clear();
        return BookSize();
    }
    if (StartsWith(c, "be1") && c.size() == 4 && c[3] >= '0' && c[3] <= '4') {
        // The contact in that row of the page last shown.
        std::vector<Contact>& entries = lastList_ == 1 ? searchResults_ : contacts_;
        // Row '3' of page 2 is entry 13. A cursor still before the start counts as page 0.
        const std::size_t i = static_cast<std::size_t>(std::max(cursor_[lastList_], 0) * kPageSize + (c[3] - '0'));
        // A short last page has no contact in its lower rows; such a request goes unanswered.
        if (i >= entries.size()) return {};
        // Must be a copy: remove_if moves elements within the same vector, and a reference would
        // change its value halfway through the comparison.
        const Contact gone = entries[i];
        // Name and numbers together identify a contact, so exact duplicates go with it.
        auto same = [&](const Contact& k) { return k.name == gone.name && k.numbers == gone.numbers; };
        contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(), same), contacts_.end());
        searchResults_.erase(std::remove_if(searchResults_.begin(), searchResults_.end(), same), searchResults_.end());
        return BookSize();
    }
    return {};  // "bc1"
}

}  // namespace btsim
