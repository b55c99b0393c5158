/*
 * Checks how skin texts are turned into fonts, colours, strings and textures, and how the table of
 * language entries is filled from files. The early tests call the functions on records built by
 * Entry and Record. The file tests write a language file into the skin folder and load it by
 * language id into a three-entry table. The texture tests register a table globally, make a
 * texture in a slot, and judge it by the pixels it draws. A table has to be registered before a
 * texture is made from it, and is taken back after each of those tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/lang_text.h"
#include "test_unit.h"

namespace {

std::u16string U(const WCHAR* s) { return std::u16string(s); }

// The record starts zeroed and copy() adds no terminator, so stopping one unit short of each field
// is what keeps the strings ended.
SkinLangText Entry(const char16_t* id, const char16_t* font, const char16_t* text) {
    SkinLangText e{};
    std::u16string(id).copy(e.TextId, SKIN_NAME_MAX - 1);
    std::u16string(font).copy(e.TextFont, SKIN_NAME_MAX - 1);
    std::u16string(text).copy(e.Text, SKIN_TEXT_MAX - 1);
    return e;
}

// Position and both colours stay zero, so a test that needs a visible colour must set it itself.
SkinText Record(const char16_t* id, int fontSize, int weight) {
    SkinText t{};
    std::u16string(id).copy(t.TextId, SKIN_NAME_MAX - 1);
    t.FontSize = fontSize;
    t.Weight = weight;
    return t;
}

TEST(TextFont, CellSizesFollowTheFontSize) {
    struct Case {
        // The width columns are for 100 and 90 percent. The second fits the first times 0.9 with
        // the fraction dropped: for size 30, 11 gives 9.9 and so 9.
        int size, height, width, width90;
    };
    // 45 x 1.4 is just below 63 in double precision.
    const Case cases[] = {{10, 14, 3, 2},  {20, 28, 7, 6},   {25, 35, 9, 8},
                          {30, 42, 11, 9}, {45, 62, 17, 15}, {50, 70, 19, 17}};
    for (const auto& c : cases) {
        SkinText rec = Record(u"T", c.size, 700);
        LOGFONTW f;
        BuildTextFont(&rec, u"Tahoma", 100, &f);
        EXPECT_EQ(c.height, f.lfHeight) << c.size;
        EXPECT_EQ(c.width, f.lfWidth) << c.size;
        BuildTextFont(&rec, u"Tahoma", 90, &f);
        EXPECT_EQ(c.height, f.lfHeight) << c.size;
        EXPECT_EQ(c.width90, f.lfWidth) << c.size;
    }
}

TEST(TextFont, FixedFieldsOfTheFont) {
    SkinText rec = Record(u"T", 20, 400);
    LOGFONTW f;
    // Filling the struct with 0x7F first means that the zeros expected below can only come from
    // BuildTextFont writing them.
    std::memset(&f, 0x7F, sizeof(f));
    // Forty characters do not fit the face name field, so the name must be cut to LF_FACESIZE - 1
    // and still be terminated.
    const std::u16string longFace(40, u'F');
    BuildTextFont(&rec, longFace.c_str(), 100, &f);
    EXPECT_EQ(400, f.lfWeight);
    EXPECT_EQ(1, f.lfCharSet);
    EXPECT_EQ(5, f.lfQuality);
    EXPECT_EQ(0x20, f.lfPitchAndFamily);
    EXPECT_EQ(0, f.lfEscapement);
    EXPECT_EQ(0, f.lfItalic);
    EXPECT_EQ(0, f.lfOutPrecision);
    EXPECT_EQ(longFace.substr(0, LF_FACESIZE - 1), U(f.lfFaceName));
}

TEST(TextFont, ColourWordChoosesByBitZeroOnly) {
    SkinText rec = Record(u"T", 20, 400);
    const BYTE c0[3] = {0x11, 0x22, 0x33}, c1[3] = {0xAA, 0xBB, 0xCC};
    std::memcpy(rec.TextColor0, c0, 3);
    std::memcpy(rec.TextColor1, c1, 3);
    // The first channel goes into the lowest byte, so 0x11, 0x22, 0x33 reads as 0x332211.
    EXPECT_EQ(0x332211u, TextColourWord(&rec, 0));
    EXPECT_EQ(0xCCBBAAu, TextColourWord(&rec, 1));
    // 0xFE has every low bit set except bit zero, which shows that the other bits do not choose
    // the second colour.
    EXPECT_EQ(0x332211u, TextColourWord(&rec, 0xFE));
    EXPECT_EQ(0xCCBBAAu, TextColourWord(&rec, 0xFFFFFFFF));
}

TEST(LanguageText, ComposedTexts) {
    struct Case {
        const char16_t* entryText;
        const char16_t* caller;
        const char16_t* shown;
    };
    // Underscores in an entry's text become spaces one for one, and a lone @ stands for an empty
    // text while @@ is kept as it is. A caller's text replaces the entry's and is not converted,
    // so My_Text keeps its underscore. Only null means "use the entry": an empty caller text gives
    // an empty result.
    const Case cases[] = {
        {u"Radio_On", nullptr, u"Radio On"},
        {u"_a__b_", nullptr, u" a  b "},
        {u"@", nullptr, u""},
        {u"@@", nullptr, u"@@"},
        {u"Radio_On", u"My_Text", u"My_Text"},
        {u"Radio", u"", u""},
    };
    for (const auto& c : cases) {
        SkinLangText e = Entry(u"Id", u"Arial", c.entryText);
        WCHAR out[SKIN_TEXT_MAX];
        ComposeLanguageText(&e, c.caller, out);
        // The label is just the first character of the entry text, narrowed so that it can be
        // printed.
        EXPECT_EQ(std::u16string(c.shown), U(out)) << std::string(c.entryText, c.entryText + 1);
    }
}

TEST(LanguageText, FirstExactMatchWins) {
    // The ids cover a duplicate (Title at 0 and 2) and a pair that differs only in case, so the
    // search must be exact and must stop at the first hit.
    const SkinLangText table[] = {Entry(u"Title", u"A", u"one"), Entry(u"title", u"A", u"lower"),
                                  Entry(u"Title", u"A", u"two"), Entry(u"Other", u"A", u"x")};
    const SkinLangText* e = FindLanguageText(table, 4, u"Title");
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(u"one", U(e->Text));
    EXPECT_EQ(u"lower", U(FindLanguageText(table, 4, u"title")->Text));
    EXPECT_EQ(nullptr, FindLanguageText(table, 4, u"TITLE"));
    // Other stands at index 3, so a capacity of 3 ends the search just before it.
    EXPECT_EQ(nullptr, FindLanguageText(table, 3, u"Other")) << "entries past the capacity are not searched";
    EXPECT_EQ(nullptr, FindLanguageText(table, 4, u"Titl"));
}

TEST(LanguageText, TextureMakersAnswerWithoutAnEntry) {
    const SkinLangText table[] = {Entry(u"Empty", u"Arial", u"@")};
    SkinText rec = Record(u"Missing", 20, 400);
    // 0 means that no entry has the id, and a text given by the caller does not make up for that.
    EXPECT_EQ(0, CreateTextTextureFrom(table, 1, &rec, nullptr, 0, 0));
    EXPECT_EQ(0, CreateTextTextureWidthFrom(table, 1, &rec, u"given", 0, 0, 90));
    SkinText empty = Record(u"Empty", 20, 400);
    // 1 only says that the entry was found. An empty text also answers 1, though there is nothing
    // to draw.
    EXPECT_EQ(1, CreateTextTextureFrom(table, 1, &empty, nullptr, 0, 0));
    EXPECT_EQ(1, CreateTextTextureFrom(table, 1, &empty, u"", 0, 0));
    // With no table registered, even an id that was found a moment ago counts as missing.
    SetLanguageTextTable(nullptr);
    EXPECT_EQ(0, CreateTextTexture(&empty, nullptr, 0, 0));
}

// The Demo's list: six languages, English for every other id.
const LPCWSTR kDemoFiles[] = {
    u"\\VirodeDuzo\\KVR\\Skin\\DemoxtEN.inf",         u"\\VirodeDuzo\\KVR\\Skin\\DemoxtPor.inf",
    u"\\VirodeDuzo\\KVR\\Skin\\DemoxtEsp.inf",        u"\\VirodeDuzo\\KVR\\Skin\\DemoxtChina_Fan.inf",
    u"\\VirodeDuzo\\KVR\\Skin\\DemoxtChina_jian.inf", u"\\VirodeDuzo\\KVR\\Skin\\DemoxtRussia.inf",
};

TEST(LanguageText, FileForEachLanguage) {
    SkinLangText entries[2];
    const LanguageTextTable t{kDemoFiles, 6, entries, 2};
    // EXPECT_EQ on two LPCWSTR compares addresses, so the answer must be the list's own pointer
    // and not an equal string.
    for (DWORD id = 0; id < 6; ++id) EXPECT_EQ(kDemoFiles[id], LanguageFileFor(&t, id)) << id;
    EXPECT_EQ(kDemoFiles[0], LanguageFileFor(&t, 6));
    EXPECT_EQ(kDemoFiles[0], LanguageFileFor(&t, 7));
    EXPECT_EQ(kDemoFiles[0], LanguageFileFor(&t, 0xFFFFFFFF));
    // A null in the list is a language without a file and falls back to entry 0, while the ids
    // after it keep their own files.
    const LPCWSTR gaps[] = {u"en", nullptr, u"esp"};
    const LanguageTextTable g{gaps, 3, entries, 2};
    EXPECT_EQ(gaps[0], LanguageFileFor(&g, 1));
    EXPECT_EQ(gaps[2], LanguageFileFor(&g, 2));
}

// Gives each test a zeroed three-entry table over kDemoFiles. The id passed to LoadLanguageTexts
// picks the file, so it must agree with the name passed to Write.
class LanguageFiles : public ::testing::Test {
protected:
    // The array has no initialiser, so without this the tests that expect empty strings would read
    // indeterminate memory.
    void SetUp() override { std::memset(entries, 0, sizeof(entries)); }
    static void Write(const char* name, std::u16string_view text) {
        // This folder has to stay the one named in kDemoFiles, or the loader would not find what
        // the test wrote.
        fwtest::WriteFlashText(std::string("VirodeDuzo/KVR/Skin/") + name, text);
    }
    SkinLangText entries[3];
    const LanguageTextTable table{kDemoFiles, 6, entries, 3};
};

TEST_F(LanguageFiles, FillsFromEntryZeroUntilEndOrFull) {
    Write("DemoxtEN.inf",
          u"\xFEFF; English\r\n<START/>\r\n"
          u"<Type=LANGUAGE TextId=A TextFont=Arial Text=One/>\r\n"
          u"<Type=IMAGE TextId=B TextFont=Arial Text=Two/>\r\n"  // whatever the kind
          u"<Type=LANGUAGE TextId=C TextFont=Arial Text=Three/>\r\n"
          u"<Type=LANGUAGE TextId=D TextFont=Arial Text=Four/>\r\n<END/>");
    // Id 7 is past the six files and so loads the English one. Its four elements meet three
    // entries, and entries are filled in file order without regard to the element's type.
    EXPECT_EQ(1, LoadLanguageTexts(7, &table));
    EXPECT_EQ(u"One", U(entries[0].Text));
    EXPECT_EQ(u"B", U(entries[1].TextId));
    EXPECT_EQ(u"Three", U(entries[2].Text));  // full: D is ignored

    // A shorter file after a longer one; an element without Text keeps the old one.
    Write("DemoxtPor.inf",
          u"<START/>\r\n<Type=LANGUAGE TextId=A TextFont=Sans/>\r\n<END/>\r\n"
          u"<START/>\r\n<Type=LANGUAGE TextId=Z TextFont=Sans Text=Late/>");
    // Loading does not clear the table first. Only entry 0 is touched here: it gets the new font
    // and keeps its old text, and END stops the load before the second START block, so Z never
    // arrives and entries 1 and 2 stay English.
    EXPECT_EQ(1, LoadLanguageTexts(1, &table));
    EXPECT_EQ(u"Sans", U(entries[0].TextFont));
    EXPECT_EQ(u"One", U(entries[0].Text));
    EXPECT_EQ(u"B", U(entries[1].TextId));
    EXPECT_EQ(u"Three", U(entries[2].Text));
}

TEST_F(LanguageFiles, FirstElementMustBeStart) {
    struct Case {
        const char* what;
        std::u16string text;
    };
    // Each file fails to begin with START. The loader does not search on for a later START, so not
    // even B in the first case is loaded.
    const Case cases[] = {
        {"text before START", u"<Type=LANGUAGE TextId=A Text=x/>\r\n<START/>\r\n<Type=LANGUAGE TextId=B Text=y/>"},
        {"END first", u"<END/>\r\n<Type=LANGUAGE TextId=B Text=y/>"},
        {"no element", u";only a comment"},
        {"BOM only", u""},
    };
    for (const auto& c : cases) {
        Write("DemoxtEsp.inf", c.text);
        std::memset(entries, 0, sizeof(entries));
        // The answer is 1 here too, so it cannot be used to tell whether entries were filled.
        EXPECT_EQ(1, LoadLanguageTexts(2, &table)) << c.what;
        EXPECT_EQ(u"", U(entries[0].TextId)) << c.what;
    }
}

TEST_F(LanguageFiles, MissingFileLeavesTheTable) {
    entries[0] = Entry(u"Keep", u"Arial", u"me");
    // This holds only as long as no test writes the Russian file.
    EXPECT_EQ(1, LoadLanguageTexts(5, &table));  // DemoxtRussia.inf is not there
    EXPECT_EQ(u"me", U(entries[0].Text));
}

TEST_F(LanguageFiles, UnfinishedLastElementFillsNothing) {
    // The second element lacks its closing mark. The complete one before it is kept, and entry 1
    // stays as SetUp left it.
    Write("DemoxtChina_Fan.inf", u"<START/>\r\n<Type=LANGUAGE TextId=A Text=x/>\r\n<Type=LANGUAGE TextId=B Text=y");
    EXPECT_EQ(1, LoadLanguageTexts(3, &table));
    EXPECT_EQ(u"A", U(entries[0].TextId));
    EXPECT_EQ(u"", U(entries[1].TextId));
}

}  // namespace

namespace {

// Renders through the display library and looks at what the slot draws.
class Textures : public ::testing::Test {
protected:
    void SetUp() override {
        entries[0] = Entry(u"Title", u"Tahoma", u"Radio_On");
        entries[1] = Entry(u"Blank", u"Tahoma", u"@");
        SetLanguageTextTable(&table);
        rec = Record(u"Title", 30, 700);
        const BYTE red[3] = {255, 0, 0}, blue[3] = {0, 0, 255};
        std::memcpy(rec.TextColor0, red, 3);
        std::memcpy(rec.TextColor1, blue, 3);
    }
    // The registered table is a member of the fixture and ends with it, so it is unregistered
    // here. Releasing the textures lets the next test start with empty slots.
    void TearDown() override {
        SetLanguageTextTable(nullptr);
        DD_ReleaseAllTexture();
    }
    // Counts the pixels of `colour` that slot `slot` puts on a black buffer; -1 when it draws nothing.
    int Pixels(int slot, WORD colour) {
        // Static keeps a full-screen buffer off the stack, which is why it has to be cleared again
        // on each call.
        static WORD buffer[LUMAVEX_WIDTH * LUMAVEX_HEIGHT];
        std::memset(buffer, 0, sizeof(buffer));
        const RECT r{0, 0, LUMAVEX_WIDTH, 100};
        if (!DD_DrawTexture(buffer, &r, 0, slot)) return -1;
        int n = 0;
        // Only exact matches count, so a pixel blended with the background is left out.
        for (WORD p : buffer) n += p == colour;
        return n;
    }
    SkinLangText entries[2];
    const LanguageTextTable table{nullptr, 0, entries, 2};
    SkinText rec;
};

// Full red and full blue in 565 form: red fills the top five bits and blue the lowest five.
constexpr WORD kRed565 = 0xF800, kBlue565 = 0x001F;

TEST_F(Textures, FlagBitZeroChoosesTheColour) {
    ASSERT_EQ(1, CreateTextTexture(&rec, nullptr, 0, 3));
    EXPECT_GT(Pixels(3, kRed565), 0);
    EXPECT_EQ(0, Pixels(3, kBlue565));
    ASSERT_EQ(1, CreateTextTexture(&rec, nullptr, TEXT_COLOUR1, 4));
    EXPECT_GT(Pixels(4, kBlue565), 0);
    EXPECT_EQ(0, Pixels(4, kRed565));
}

TEST_F(Textures, EmptyTextMakesNoTextureAndMissingIdChangesNothing) {
    SkinText blank = Record(u"Blank", 30, 400);
    EXPECT_EQ(1, CreateTextTexture(&blank, nullptr, 0, 5));
    EXPECT_EQ(-1, Pixels(5, kRed565));
    SkinText missing = Record(u"title", 30, 400);  // case differs
    // The id is matched by case even when the caller supplies the text, and the failed call leaves
    // slot 5 without a texture.
    EXPECT_EQ(0, CreateTextTexture(&missing, u"given", 0, 5));
    EXPECT_EQ(-1, Pixels(5, kRed565));
    // A caller's text draws even where the entry's text is empty.
    EXPECT_EQ(1, CreateTextTexture(&blank, u"x_y", 0, 5));
    // Record left the colours at zero, so the text is black on black. The count says nothing here;
    // any value but -1 proves that the slot drew.
    EXPECT_GE(Pixels(5, 0), 0);
}

TEST_F(Textures, NarrowerFontDrawsANarrowerText) {
    ASSERT_EQ(1, CreateTextTextureWidth(&rec, u"WWWWWWWW", 0, 6, 100));
    // Same text and size at half the font width, so slot 7 must cover fewer red pixels than slot
    // 6.
    ASSERT_EQ(1, CreateTextTextureWidth(&rec, u"WWWWWWWW", 0, 7, 50));
    EXPECT_GT(Pixels(6, kRed565), Pixels(7, kRed565));
}

}  // namespace
