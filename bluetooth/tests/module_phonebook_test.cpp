// The simulated module's phone book: its default names in three scripts, its pages of five, the
// search by first letters, the numbers of a group entry and the deletions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_model.h"

namespace {

using btsim::ModuleModel;
using btsim::Outgoing;

std::string Joined(const std::vector<Outgoing>& lines) {
    std::string out;
    for (const Outgoing& o : lines) out += o.bytes;
    return out;
}

// Splits each UTF-16 unit into two bytes, low byte first, so U+5F20 becomes 0x20 0x5F. The result
// can hold zero bytes, which std::string keeps.
std::string Wide(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

// ASSERT_TRUE returns from this helper alone: a refused directive marks the test failed, but the
// calling test still runs on.
void Do(ModuleModel& m, const std::string& directive) {
    std::vector<Outgoing> out;
    std::string error;
    ASSERT_TRUE(m.OnDirective(directive, &out, &error)) << error;
}

TEST(ModulePhonebook, TheDefaultBookHoldsAFewHundredNamesInThreeScripts) {
    const std::vector<btsim::Contact> book = btsim::DefaultPhonebook();
    ASSERT_GE(book.size(), 300u);
    auto has = [&](const std::string& name) {
        for (const btsim::Contact& k : book)
            if (k.name == name) return true;
        return false;
    };
    EXPECT_TRUE(has("Jürgen Bauer"));
    EXPECT_TRUE(has("Светлана Лебедева"));
    EXPECT_TRUE(has("张芳"));
    EXPECT_TRUE(has("נועה כהן"));
    std::size_t groups = 0;
    for (const btsim::Contact& k : book) groups += k.numbers.size() > 1 ? 1 : 0;
    EXPECT_GT(groups, 0u) << "some names have two numbers";
    ModuleModel m;
    EXPECT_EQ(Joined(m.OnCommand("bs")), "BS0" + std::to_string(book.size()) + "\r\n");
}

TEST(ModulePhonebook, PagesOfFiveTurnForwardAndBackAndTheLastSaysSo) {
    ModuleModel m;
    m.OnCommand("bs");
    // The digits of "br" are the list (0 the book, 1 a search's result), the direction (1 forward,
    // 2 the same page, 0 back) and the page size, 5.
    const std::string first = Joined(m.OnCommand("br015"));
    EXPECT_EQ(first.substr(0, 5), "BR000");
    EXPECT_NE(first.find(std::string("\xFF") + Wide(u"\u00C1ngel Bauer") + "\r\n"), std::string::npos);
    // The closing line is seven bytes: "BP", a digit that stays 0, a digit that is 1 on the last
    // page, the page counted from 0, and CR LF.
    EXPECT_EQ(first.substr(first.size() - 7), "BP000\r\n");
    const std::string second = Joined(m.OnCommand("br015"));
    EXPECT_EQ(second.substr(second.size() - 7), "BP001\r\n");
    const std::string again = Joined(m.OnCommand("br025"));
    EXPECT_EQ(again.substr(again.size() - 7), "BP001\r\n") << "the page at the cursor";
    const std::string back = Joined(m.OnCommand("br005"));
    EXPECT_EQ(back.substr(back.size() - 7), "BP000\r\n");

    Do(m, "no-contacts");
    // Seven contacts fill one page of five and leave two for the next, so the second page has to
    // carry the last-page digit.
    for (int k = 0; k < 7; ++k) Do(m, "contact \"Name " + std::to_string(k) + "\" 0100" + std::to_string(k));
    m.OnCommand("bs");
    const std::string one = Joined(m.OnCommand("br015"));
    EXPECT_EQ(one.substr(one.size() - 7), "BP000\r\n");
    const std::string last = Joined(m.OnCommand("br015"));
    EXPECT_EQ(last.substr(last.size() - 7), "BP011\r\n") << "the second of two pages is the last";
}

TEST(ModulePhonebook, LettersFindNamesByTheirFirstLettersAndChineseNamesByTheirPinyin) {
    ModuleModel m;
    // The answer is "BF2" followed by the unpadded count: "BF220" means 20 matches, and "BF20"
    // further down means none.
    EXPECT_EQ(Joined(m.OnCommand("bfZH")), "BF220\r\n");
    const std::string found = Joined(m.OnCommand("br115"));
    // Fifteen bytes are "BR", the three digits 000 and the ten-digit number. The next five are the
    // 0xFF separator and two UTF-16 units.
    EXPECT_EQ(found.substr(0, 15), "BR0000612147283");
    EXPECT_EQ(found.substr(15, 5), "\xFF" + Wide(u"\u5F20\u82B3"));
    EXPECT_EQ(Joined(m.OnCommand("bfjur")), "BF25\r\n") << "Jürgen, without its accent";
    // Latin letters go out as single bytes after "bf", other scripts as UTF-16 after "bF".
    EXPECT_EQ(Joined(m.OnCommand("bF" + Wide(u"\u0421\u0412"))), "BF25\r\n") << "Светлана, in capitals";
    EXPECT_EQ(Joined(m.OnCommand("bF" + Wide(u"\u05E0"))), "BF21\r\n") << "נועה";
    EXPECT_EQ(Joined(m.OnCommand("bfQQ")), "BF20\r\n");
}

TEST(ModulePhonebook, AGroupEntryOpensToItsNumbers) {
    ModuleModel m;
    Do(m, "no-contacts");
    Do(m, "contact \"Ola\" 0611 0622");
    m.OnCommand("bs");
    // A contact with two numbers takes one row, with the first number and a leading 1 in "BR100".
    // Opening it by name gives one "BR000" row per number, labelled in single bytes instead of
    // UTF-16.
    EXPECT_EQ(Joined(m.OnCommand("br015")), "BR1000611\xFF" + Wide(u"Ola") + "\r\nBP010\r\n");
    EXPECT_EQ(Joined(m.OnCommand("bn" + Wide(u"Ola"))), "BR0000611\xFFMobile\r\nBR0000622\xFFWork\r\n");
}

// U+FF21 is sent as 21 FF and U+0A0D as 0D 0A. Each bad unit becomes one question mark, so three
// units stay three. The literal is split before "b" because that is a hex digit and would join the
// escape.
TEST(ModulePhonebook, ANameThatWouldEndItsLineEarlyIsSentWithAQuestionMark) {
    ModuleModel m;
    Do(m, "no-contacts");
    // U+FF21 holds the separator byte, U+0A0D a CR LF.
    Do(m,
       "contact \"\xEF\xBC\xA1\xE0\xA8\x8D"
       "b\" 0611");
    m.OnCommand("bs");
    EXPECT_EQ(Joined(m.OnCommand("br015")), "BR0000611\xFF" + Wide(u"??b") + "\r\nBP010\r\n");
}

TEST(ModulePhonebook, AnEntryOrTheWholeBookIsDeletedAndADownloadBringsItBack) {
    ModuleModel m;
    const std::size_t n = btsim::DefaultPhonebook().size();
    m.OnCommand("bs");
    m.OnCommand("br015");
    EXPECT_EQ(Joined(m.OnCommand("be12")), "BS0" + std::to_string(n - 1) + "\r\n");
    EXPECT_EQ(Joined(m.OnCommand("be0")), "BS3\r\n");
    const std::vector<Outgoing> download = m.OnCommand("bd");
    // Three lines at least are needed for the indexing below: the total in "BD2" comes next to
    // last, and the book's "BS0" answer last.
    ASSERT_GE(download.size(), 3u);
    EXPECT_EQ(download.back().bytes, "BS0" + std::to_string(n) + "\r\n");
    EXPECT_EQ(download[download.size() - 2].bytes, "BD2" + std::to_string(n) + "\r\n");
    EXPECT_GT(download.back().delayMs, download.front().delayMs) << "the count comes in as the download runs";
}

}  // namespace
