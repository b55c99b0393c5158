/*
 * Follows skin text through its three stages: bytes into lines, lines into elements with a code,
 * and elements into the fields of a record. AllLines and AllElements drain a parser into a vector
 * so that whole inputs can be compared at once, while the attribute tests hand an element's text
 * straight to the Parse methods. Buffers and records are filled with markers beforehand, because
 * much of what is checked is that something was not written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/skin_parser.h"
#include "test_unit.h"

namespace {

using fwtest::Utf16File;

// Building a string from a null pointer is undefined, so null is shown as empty.
std::u16string U(const WCHAR* s) { return s ? std::u16string(s) : std::u16string(); }

// The byte string ends with this function while p is read later, so the tests hold only if the
// parser does not go back to the caller's buffer. A failed ASSERT here leaves only this helper,
// not the test that called it.
void OpenText(SkinParser& p, std::u16string_view text) {
    std::string bytes = Utf16File(text);
    ASSERT_EQ(0, p.OpenBytes(bytes.data(), static_cast<DWORD>(bytes.size())));
}

std::vector<std::u16string> AllLines(SkinFile& f) {
    std::vector<std::u16string> lines;
    // The sixteen units past SKIN_LINE_MAX are a guard area that ReadLine must not touch.
    WCHAR buf[SKIN_LINE_MAX + 16];
    // The bound ends the test if ReadLine should keep returning lines without reaching the end.
    for (int guard = 0; guard < 1000; ++guard) {
        for (auto& c : buf) c = 0xBEEF;
        int n = f.ReadLine(buf);
        if (n == 0) break;
        EXPECT_LT(n, static_cast<int>(SKIN_LINE_MAX));
        EXPECT_EQ(0, buf[n]);
        // Units between the terminator and SKIN_LINE_MAX may hold anything; only those beyond must
        // still be 0xBEEF.
        for (DWORD i = n + 1; i < sizeof(buf) / sizeof(buf[0]); ++i) EXPECT_TRUE(i < SKIN_LINE_MAX || buf[i] == 0xBEEF);
        lines.emplace_back(buf, n);
    }
    return lines;
}

TEST(SkinFile, LinesCommentsAndLineEnds) {
    struct Case {
        const char* what;
        std::u16string text;
        std::vector<std::u16string> lines;
    };
    const std::u16string longLine(300, u'x');
    // A semicolon or <! anywhere drops the whole line, including the text before it. Only CR and
    // LF together end a line, so in a, CR, CR, LF the first CR belongs to the text. Empty lines
    // are skipped, which lets a return of 0 mean the end of the data. A line of 300 units is cut
    // to 255 and its rest is thrown away, not returned as the next line.
    const Case cases[] = {
        {"BOM only", u"", {}},
        {"last line without CR LF", u"a\r\nb", {u"a", u"b"}},
        {"comment lines", u"a\r\n;c\r\n x ; y\r\nb<!--\r\nd", {u"a", u"d"}},
        {"last line a comment", u"a\r\nx<!y", {u"a"}},
        {"empty lines", u"\r\n\r\nz\r\n\r\n", {u"z"}},
        {"lone CR and LF are characters", u"a\rb\nc\r\n", {u"a\rb\nc"}},
        {"CR LF split by a line end", u"a\r\r\nb", {u"a\r", u"b"}},
        {"a long line is cut", longLine + u"\r\nnext", {std::u16string(255, u'x'), u"next"}},
    };
    for (const auto& c : cases) {
        SkinParser p;
        OpenText(p, c.text);
        EXPECT_EQ(c.lines, AllLines(p)) << c.what;
        EXPECT_FALSE(p.HasData()) << c.what;
    }
}

TEST(SkinFile, FirstUnitIsSkippedWhateverItHoldsAndAnOddByteIsIgnored) {
    SkinParser p;
    // Eleven bytes make five units and one spare byte. The x is dropped although it is no byte
    // order mark, and the Q is half a unit and is ignored.
    const char bytes[] = {'x', 0, 'y', 0, '\r', 0, '\n', 0, 'z', 0, 'Q'};
    ASSERT_EQ(0, p.OpenBytes(bytes, sizeof(bytes)));
    EXPECT_EQ((std::vector<std::u16string>{u"y", u"z"}), AllLines(p));
}

TEST(SkinFile, OpenFailsOnNothingAndCloseEmpties) {
    SkinParser p;
    EXPECT_EQ(-1, p.Open(nullptr));
    EXPECT_EQ(-1, p.OpenBytes("", 0));
    OpenText(p, u"a\r\nb");
    EXPECT_TRUE(p.HasData());
    EXPECT_EQ(0, p.Close());
    EXPECT_FALSE(p.HasData());
    WCHAR buf[SKIN_LINE_MAX];
    EXPECT_EQ(0, p.ReadLine(buf));
    // Closing again, with nothing open, still answers 0.
    EXPECT_EQ(0, p.Close());
}

// One result of NextElement; the defaulted comparison lets whole vectors of them be compared.
struct Elem {
    int code;
    std::u16string text;
    bool operator==(const Elem&) const = default;
};
// gtest uses this when a comparison fails. A UTF-16 string cannot be streamed to a char stream, so
// only its length is shown.
std::ostream& operator<<(std::ostream& os, const Elem& e) { return os << e.code << ":" << e.text.size() << " units"; }

std::vector<Elem> AllElements(std::u16string_view text) {
    SkinParser p;
    OpenText(p, text);
    std::vector<Elem> out;
    WCHAR buf[SKIN_LINE_MAX];
    while (p.HasData()) {
        bool complete = false;
        // The marker shows whether NextElement wrote to the buffer when it found no complete
        // element.
        buf[0] = 0x1234;
        int code = p.NextElement(buf, &complete);
        // HasData can still be true when only trailing text or an unfinished element is left, so
        // the loop also needs this way out.
        if (!complete) {
            EXPECT_EQ(SKIN_NONE, code);
            EXPECT_EQ(0x1234, buf[0]) << "out is untouched at the end of the data";
            break;
        }
        out.push_back({code, buf});
    }
    return out;
}

TEST(SkinParser, ElementCodesAndTexts) {
    struct Case {
        const char* what;
        std::u16string text;
        std::vector<Elem> elems;
    };
    const std::u16string longName(300, u'n');
    // The code comes from the start of the text, ignoring case and leading spaces, so ENDING
    // counts as END and BUTTON12 as BUTTON1, while a space inside Type= gives -1. The text itself
    // keeps its spaces. Lines of a split element are joined with nothing between them, so the next
    // line must bring its own space. What follows an element on its last line is lost, even a
    // second element. An over-long one, 15 + 300 units, is cut to 255, yet its end mark is still
    // found.
    const Case cases[] = {
        {"section keywords", u"<START/>\r\n<end/>\r\n<FILEEND/>", {{0, u"START"}, {255, u"end"}, {4094, u"FILEEND"}}},
        {"END as a prefix", u"<ENDING/>", {{255, u"ENDING"}}},
        {"keyword case", u"<type=flash Name0=a/>", {{9, u"type=flash Name0=a"}}},
        {"every kind",
         u"<Type=LANGUAGE/>\r\n<Type=IMAGE/>\r\n<Type=TEXT/>\r\n<Type=ICON/>\r\n<Type=FLAG/>\r\n"
         u"<Type=BTNMASK/>\r\n<Type=BUTTON1/>\r\n<Type=BUTTON2/>\r\n<Type=FLASH/>",
         {{1, u"Type=LANGUAGE"},
          {2, u"Type=IMAGE"},
          {3, u"Type=TEXT"},
          {4, u"Type=ICON"},
          {5, u"Type=FLAG"},
          {6, u"Type=BTNMASK"},
          {7, u"Type=BUTTON1"},
          {8, u"Type=BUTTON2"},
          {9, u"Type=FLASH"}}},
        {"digit after BUTTON1", u"<Type=BUTTON12/>", {{7, u"Type=BUTTON12"}}},
        {"keyword not a prefix",
         u"<Typ=FLASH/>\r\n<Type =FLASH/>\r\n<Type= IMAGE/>",
         {{-1, u"Typ=FLASH"}, {-1, u"Type =FLASH"}, {-1, u"Type= IMAGE"}}},
        {"leading spaces in the element", u"<   START/>", {{0, u"   START"}}},
        {"empty element", u"</>\r\n<  />", {{-1, u""}, {-1, u"  "}}},
        {"text around the element is dropped", u"junk <START/> tail <END/>\r\n<END/>", {{0, u"START"}, {255, u"END"}}},
        {"two elements on one line",
         u"<Type=IMAGE Name=a/><Type=IMAGE Name=b/>\r\n<END/>",
         {{2, u"Type=IMAGE Name=a"}, {255, u"END"}}},
        {"split with a space", u"<Type=TEXT TextId=t\r\n Location=1,2/>", {{3, u"Type=TEXT TextId=t Location=1,2"}}},
        {"split without the space", u"<Type=TEXT TextId=t\r\nLocation=1,2/>", {{3, u"Type=TEXT TextId=tLocation=1,2"}}},
        {"closing mark split over lines", u"<START/\r\n>", {{0, u"START"}}},
        {"comment line inside an element", u"<Type=ICON\r\n; note\r\n Name=a/>", {{4, u"Type=ICON Name=a"}}},
        {"slash before the end", u"<a//>", {{-1, u"a/"}}},
        {"unfinished element at the end", u"<START/>\r\n<Type=IMAGE Name=a", {{0, u"START"}}},
        {"over-long element is cut but ends where it ends",
         u"<Type=ICON Name=" + longName + u"/>\r\n<END/>",
         {{4, (u"Type=ICON Name=" + longName).substr(0, 255)}, {255, u"END"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.elems, AllElements(c.text)) << c.what;
}

// Every field of a record starts as a marker, so that "left unchanged" is visible.
SkinText MarkedText() {
    SkinText t;
    std::fill(std::begin(t.TextId), std::end(t.TextId), u'#');
    // The terminator keeps the marked name a valid string, as the test reads it with U.
    t.TextId[SKIN_NAME_MAX - 1] = 0;
    t.x = t.y = -777;
    for (int i = 0; i < 3; ++i) t.TextColor0[i] = t.TextColor1[i] = 0xEE;
    t.FontSize = t.Weight = -777;
    return t;
}

// Attributes are matched by position: each token is compared only with the key expected at that
// place, and a mismatch leaves the field alone without shifting the rest. When TextColor1 is left
// out, FontSize=25 stands in its place and Weight=700 in FontSize's, so all three keep their
// markers. In the joined case Location still reads 10,20, but the tokens after it are one place
// early and none of them match.
TEST(SkinParser, TextAttributesByPosition) {
    struct Case {
        const char* what;
        const char16_t* element;
        const char16_t* id;  // null: unchanged
        int x, y;
        BYTE c0[3], c1[3];
        int size, weight;
    };
    constexpr int K = -777;
    constexpr BYTE E = 0xEE;
    // Number lists are read from the left and stop at the first bad one, so 1,,3 sets one channel
    // and 12z gives 12. Coordinates, size and weight are held within -32768 to 32767, so 32768
    // becomes 32767. Colour channels are not held but keep their low byte: 256 gives 0, 300 gives
    // 44 and -1 gives 255.
    const Case cases[] = {
        {"all attributes",
         u"Type=TEXT TextId=Title Location=10,-20 TextColor0=1,2,3 TextColor1=4,5,6 FontSize=25 Weight=700",
         u"Title",
         10,
         -20,
         {1, 2, 3},
         {4, 5, 6},
         25,
         700},
        {"several spaces", u"Type=TEXT   TextId=A    Location=+1,2  ", u"A", 1, 2, {E, E, E}, {E, E, E}, K, K},
        {"joined without the space",
         u"Type=TEXT TextId=T Location=10,20TextColor0=1,2,3 TextColor1=4,5,6 FontSize=25 Weight=700",
         u"T",
         10,
         20,
         {E, E, E},
         {E, E, E},
         K,
         K},
        {"TextColor1 left out",
         u"Type=TEXT TextId=T Location=1,2 TextColor0=7,8,9 FontSize=25 Weight=700",
         u"T",
         1,
         2,
         {7, 8, 9},
         {E, E, E},
         K,
         K},
        {"fewer numbers than the format",
         u"Type=TEXT TextId=T Location=5 TextColor0=1,2",
         u"T",
         5,
         K,
         {1, 2, E},
         {E, E, E},
         K,
         K},
        {"bad numbers",
         u"Type=TEXT TextId=T Location=a,2 TextColor0=1,,3 TextColor1=-,1,1 FontSize=x Weight=12z",
         u"T",
         K,
         K,
         {1, E, E},
         {E, E, E},
         K,
         12},
        {"wrong key or key case", u"Type=TEXT textid=T Loc=1,2", nullptr, K, K, {E, E, E}, {E, E, E}, K, K},
        {"empty value", u"Type=TEXT TextId= Location=3,4", nullptr, 3, 4, {E, E, E}, {E, E, E}, K, K},
        {"a channel keeps one byte",
         u"Type=TEXT TextId=T Location=0,0 TextColor0=256,300,-1",
         u"T",
         0,
         0,
         {0, 44, 255},
         {E, E, E},
         K,
         K},
        {"numbers past a panel's range",
         u"Type=TEXT TextId=T Location=99999999999,-99999999999 TextColor0=1,1,1 "
         u"TextColor1=1,1,1 FontSize=2147483648 Weight=-32769",
         u"T",
         32767,
         -32768,
         {1, 1, 1},
         {1, 1, 1},
         32767,
         -32768},
        {"the ends of a panel's range",
         u"Type=TEXT TextId=T Location=32767,-32768 TextColor0=1,1,1 "
         u"TextColor1=1,1,1 FontSize=32768 Weight=-32767",
         u"T",
         32767,
         -32768,
         {1, 1, 1},
         {1, 1, 1},
         32767,
         -32767},
        {"tokens past the last position",
         u"Type=TEXT TextId=T Location=1,1 TextColor0=1,1,1 TextColor1=1,1,1 "
         u"FontSize=1 Weight=1 FontSize=9",
         u"T",
         1,
         1,
         {1, 1, 1},
         {1, 1, 1},
         1,
         1},
    };
    SkinParser p;
    for (const auto& c : cases) {
        SkinText t = MarkedText();
        // Taken before the parse, because ParseText may overwrite the marker that a null id is
        // compared with.
        const std::u16string marked = t.TextId;
        p.ParseText(c.element, &t);
        EXPECT_EQ(c.id ? std::u16string(c.id) : marked, U(t.TextId)) << c.what;
        EXPECT_EQ(c.x, t.x) << c.what;
        EXPECT_EQ(c.y, t.y) << c.what;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.c0[i], t.TextColor0[i]) << c.what << " channel " << i;
            EXPECT_EQ(c.c1[i], t.TextColor1[i]) << c.what << " channel " << i;
        }
        EXPECT_EQ(c.size, t.FontSize) << c.what;
        EXPECT_EQ(c.weight, t.Weight) << c.what;
    }
}

TEST(SkinParser, NamesAreCutToTheirFields) {
    SkinParser p;
    // Forty units are more than a name field takes; 31 of them and the terminator must remain.
    const std::u16string longName(40, u'a');
    SkinIcon icon{};
    p.ParseIcon((u"Type=ICON Name=" + longName + u" Location=3,4").c_str(), &icon);
    EXPECT_EQ(longName.substr(0, 31), U(icon.Name));
    EXPECT_EQ(3, icon.x);
    EXPECT_EQ(0, icon.width);  // the parsers never set the size

    SkinLangText lang{};
    const std::u16string longText(300, u't');
    p.ParseLanguage((u"Type=LANGUAGE TextId=" + longName + u" TextFont=" + longName + u" Text=" + longText).c_str(),
                    &lang);
    // The fields are cut one by one, so an over-long id does not disturb the font or the text
    // after it.
    EXPECT_EQ(longName.substr(0, 31), U(lang.TextId));
    EXPECT_EQ(longName.substr(0, 31), U(lang.TextFont));
    EXPECT_EQ(longText.substr(0, 255), U(lang.Text));
}

TEST(SkinParser, EveryKindFillsItsRecord) {
    SkinParser p;
    SkinImage img{}, mask{};
    p.ParseImage(u"Type=IMAGE Name=bg", &img);
    p.ParseBtnMask(u"Type=BTNMASK Name=mk Location=1,2", &mask);
    EXPECT_EQ(u"bg", U(img.Name));
    EXPECT_EQ(u"mk", U(mask.Name));

    SkinIcon b1{};
    p.ParseButton1(u"Type=BUTTON1 Name=ok Location=7,8", &b1);
    EXPECT_EQ(u"ok", U(b1.Name));
    EXPECT_EQ(7, b1.x);
    EXPECT_EQ(8, b1.y);

    SkinFlag f{}, b2{};
    p.ParseFlag(u"Type=FLAG Name0=off Name1=on Location=5,6", &f);
    p.ParseButton2(u"Type=BUTTON2 Name1=on Location=5,6", &b2);
    EXPECT_EQ(u"off", U(f.Name0));
    EXPECT_EQ(u"on", U(f.Name1));
    EXPECT_EQ(5, f.x);
    EXPECT_EQ(6, f.y);
    EXPECT_EQ(u"", U(b2.Name0));  // Name1 stood at Name0's position and does not match it
    EXPECT_EQ(u"", U(b2.Name1));
    // Location stood at Name1's position for the same reason, so the coordinates stay zero as
    // well.
    EXPECT_EQ(0, b2.x);

    SkinFlash fl{};
    // The last Name0=z comes after the final position and must not replace the a read at the
    // start.
    p.ParseFlash(u"Type=FLASH Name0=a Name1=b Name2=c Name3=d Name4=e Name5=f Location=9,10 Name0=z", &fl);
    const WCHAR* names[] = {fl.Name0, fl.Name1, fl.Name2, fl.Name3, fl.Name4, fl.Name5};
    const char16_t* want[] = {u"a", u"b", u"c", u"d", u"e", u"f"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(std::u16string(want[i]), U(names[i])) << i;
    EXPECT_EQ(9, fl.x);
    EXPECT_EQ(10, fl.y);

    SkinLangText lang{};
    p.ParseLanguage(u"Type=LANGUAGE TextId=Hi TextFont=Arial Text=Good_day", &lang);
    EXPECT_EQ(u"Hi", U(lang.TextId));
    EXPECT_EQ(u"Arial", U(lang.TextFont));
    EXPECT_EQ(u"Good_day", U(lang.Text));
}

TEST(SkinParser, NullArgumentsAreIgnored) {
    SkinParser p;
    SkinText t = MarkedText();
    p.ParseText(nullptr, &t);
    EXPECT_EQ(-777, t.x);
    // There is no result to check; the call only has to return.
    p.ParseText(u"Type=TEXT TextId=A", nullptr);
    OpenText(p, u"<START/>");
    // A null buffer still yields the element's code, so a caller can skip elements without taking
    // their text.
    EXPECT_EQ(SKIN_START, p.NextElement(nullptr));
}

}  // namespace
