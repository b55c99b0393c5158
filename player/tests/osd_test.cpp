// The OSD painters over a small layout: text record n is "T<n>" at (n, 100 + n) whose language
// text is "t<n>" (or "@" for the records that show only the caller's text), and the draw calls of
// each screen are compared with what the screen must draw.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "osd/osd.h"
#include "player_test_unit.h"

namespace playertest {
namespace {

using Lines = std::vector<std::string>;

// Stores each byte of s as one WCHAR and always terminates. The limit is SKIN_NAME_MAX whatever
// array out points to, so longer text is cut to SKIN_NAME_MAX - 1 units and out must have room for
// what is left plus the zero.
void SetWide(WCHAR* out, const std::string& s) {
    std::size_t i = 0;
    // The cast to unsigned char keeps bytes above 0x7F from being sign-extended into 0xFFxx units.
    for (; i < s.size() && i + 1 < SKIN_NAME_MAX; ++i) out[i] = static_cast<unsigned char>(s[i]);
    out[i] = 0;
}

// Fields other than the rectangle stay zero through the value initialisation.
SkinIcon Icon(int x, int y, int w, int h) {
    SkinIcon i{};
    i.x = x;
    i.y = y;
    i.width = w;
    i.height = h;
    return i;
}

// Fixture that gives the painters known global tables and a clean state before each test. A test
// sets the status bytes and modes it needs, runs a painter directly or through Paint, and compares
// the text lines that TakeOsd returns. A later TakeOsd call in the same test sees just what was
// drawn since the previous one.
class OsdTest : public PlayerTest {
protected:
    // The base SetUp runs first; what follows overwrites global tables and state that the painters
    // read, so a test has to make its own changes after this point.
    void SetUp() override {
        PlayerTest::SetUp();
        std::memset(LanguageTextTable, 0, sizeof LanguageTextTable);
        for (DWORD n = 0; n < OSD_TEXTS; ++n) {
            SkinText& t = OsdTexts[n];
            t = SkinText{};
            SetWide(t.TextId, "T" + std::to_string(n));
            // The position gives the record number away: "draw 1 8,108" would mean texture 1
            // placed by record 8.
            t.x = static_cast<int>(n);
            t.y = static_cast<int>(100 + n);
            // Byte 0 is the low byte of the colour value, so red appears in the journal as c0000FF
            // and the blue of TextColor1 as cFF0000.
            t.TextColor0[0] = 0xFF;  // red
            t.TextColor1[2] = 0xFF;  // blue
            t.FontSize = 20;
            t.Weight = 400;
            // SetText gives the language entry the same "T<n>" id as the record, and that id is
            // what joins the two tables.
            SetText(n, (n <= 4 || n == 41) ? "@" : "t" + std::to_string(n));
        }
        // Only Text is replaced; the other contents of the table stay as they are. The names then
        // tell which entry a language byte led to: 0x16 shows L10, 0x01 shows L1 and 0x99 shows
        // L0.
        for (DWORD k = 0; k < DVD_LANG_TEXTS; ++k) SetWide(DvdLangTable[k].Text, "L" + std::to_string(k));
        std::memset(OsdIcons, 0, sizeof OsdIcons);
        OsdIcons[1] = Icon(0, 400, 800, 80);
        OsdIcons[2] = Icon(0, 320, 800, 80);
        // The progress track runs from x 100 to 500. The height of 12 reappears in the cap and
        // fill lines of the progress tests.
        OsdIcons[3] = Icon(100, 340, 400, 12);
        // The 18-pixel knob starts at 91 = 100 - 9, so its centre sits on the left end of the
        // track.
        OsdIcons[4] = Icon(91, 337, 18, 18);
        OsdIcons[5] = Icon(0, 276, 88, 44);
        OsdIcons[8] = Icon(220, 190, 80, 80);
        OsdIcons[9] = Icon(100, 340, 480, 12);
        // The level slider's track is 480 wide, which makes each of its 12 levels 40 pixels.
        OsdIcons[10] = Icon(100, 331, 24, 30);
        OsdIcons[11] = Icon(300, 220, 200, 16);
        // The volume bar is 200 wide, so each of 50 volume levels is 4 pixels.
        OsdIcons[13] = Icon(350, 170, 100, 80);
        OsdIcons[14] = Icon(200, 150, 400, 150);
        OsdIcons[15] = Icon(220, 180, 80, 80);
        OsdIcons[16] = Icon(250, 110, 300, 220);
        // Buttons: n-1 of every page at x = 100 (n - 1) mod 800, y 400; the row keys at 424 + 68 k.
        for (DWORD n = 0; n < OSD_BUTTONS; ++n) OsdButtons[n] = Icon(static_cast<int>(100 * (n % 8)), 400, 100, 80);
        // This loop and the one for the iPod buttons repeat the grid of eight columns, so button n
        // and button n + 8 share a place; a test tells them apart by the source position in the
        // sheet.
        for (DWORD n = 0; n < OSD_ALT_BUTTONS; ++n)
            OsdAltButtons[n] = Icon(static_cast<int>(100 * (n % 8)), 400, 100, 80);
        for (DWORD n = 0; n < IPOD_BUTTONS; ++n) IpodButtons[n] = Icon(static_cast<int>(100 * (n % 8)), 400, 100, 80);
        // Has to follow the loops above, because it replaces grid positions they wrote. The same
        // five row keys are OsdButtons 12 to 16 and OsdAltButtons 11 to 15, at x 424, 492, 560,
        // 628 and 696.
        for (int k = 0; k < 5; ++k) OsdButtons[12 + k] = OsdAltButtons[11 + k] = Icon(424 + 68 * k, 101, 68, 36);
        OsdButtons[17] = Icon(440, 18, 120, 44);
        std::memset(MediaStatusRecord, 0, sizeof MediaStatusRecord);
        std::memset(AvInputStatus, 0, sizeof AvInputStatus);
        // 0xFF stands for no notice; a small code such as 2 would make the status bar draw a
        // notice box instead of its top bar.
        StatusCode = 0xFF;
        // With the window marked closed, the first Paint of a test journals an "init theme" line;
        // tests that set this to true do not get that line.
        OsdOpen = false;
    }
    // Rewrites the id and font as well as the text of entry n, so an id changed by hand must be
    // set after this call. The text is copied without a limit and must fit the entry's Text array
    // with its terminator.
    void SetText(DWORD n, const std::string& text) {
        SetWide(LanguageTextTable[n].TextId, "T" + std::to_string(n));
        SetWide(LanguageTextTable[n].TextFont, "F");
        std::size_t i = 0;
        for (; i < text.size(); ++i) LanguageTextTable[n].Text[i] = static_cast<unsigned char>(text[i]);
        LanguageTextTable[n].Text[i] = 0;
    }
    // Runs FormatStatusLine with the given name set and narrows the result for comparison. The
    // cast drops the high byte, which loses nothing here because the expected lines are plain
    // ASCII.
    std::string Line(const OsdNameSet& names) {
        WCHAR out[128];
        FormatStatusLine(names, out, 128);
        std::string s;
        for (WCHAR* c = out; *c != 0; ++c) s += static_cast<char>(*c);
        return s;
    }
    // The journal without the lines of the given kinds.
    static Lines Only(const Lines& all, const std::string& prefix) {
        // Keeps the lines that start with prefix, in their order. It is a plain prefix match, so
        // "sheet" also takes "sheetx" lines, and a longer prefix such as "sheet 0,1928" singles
        // out one source position.
        Lines out;
        for (const std::string& l : all)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
};

// ---- Text textures --------------------------------------------------------------------------------

TEST_F(OsdTest, TextTexturesPutTheCallersTextAfterTheLanguageText) {
    // "@" gives way to the caller's text, or to an empty string when that is null; other language
    // text comes first and the caller's text is appended. Underscores on both sides become spaces,
    // so "Pause" and "_X_2" give "Pause X 2".
    struct Case {
        const char* text;
        const WCHAR* caller;
        // The expected sizes fit a height of 7/5 and a width of 1/2 of the font size with
        // fractions dropped: 20 gives 28 and 10, 17 gives 23 (from 23.8) and 8 (from 8.5).
        int fontSize;
        DWORD flags;
        const char* want;
    } cases[] = {
        {"@", u"12:05", 20, 0, "text 3 '12:05' h28 w10 c0000FF"},
        {"Pause", u"_X_2", 20, 0, "text 3 'Pause X 2' h28 w10 c0000FF"},
        {"No_Signal", nullptr, 17, 0, "text 3 'No Signal' h23 w8 c0000FF"},
        {"@", nullptr, 20, OSD_TEXT_COLOUR1, "text 3 '' h28 w10 cFF0000"},
    };
    for (const Case& c : cases) {
        SetText(7, c.text);
        OsdTexts[7].FontSize = c.fontSize;
        // The last argument is the texture number, which the journal prints right after "text"; 1
        // is the result when a texture was made.
        EXPECT_EQ(CreateTextTextureEx(&OsdTexts[7], c.caller, c.flags, 3), 1) << c.text;
        EXPECT_EQ(TakeOsd(), Lines{c.want}) << c.text;
    }
}

TEST_F(OsdTest, ATextWithoutLanguageEntryMakesNoTextureAndTheFirstOfTwoEntriesCounts) {
    SkinText missing = OsdTexts[7];
    // "T7x" begins with the existing id "T7", so the test also shows that the lookup compares
    // whole ids and not prefixes.
    SetWide(missing.TextId, "T7x");
    EXPECT_EQ(CreateTextTextureEx(&missing, u"x", 0, 1), 0);
    EXPECT_TRUE(TakeOsd().empty());
    SetText(8, "second");
    // Makes entry 8 a second "T7". It must come after SetText(8), which would put "T8" back.
    SetWide(LanguageTextTable[8].TextId, "T7");
    SetText(7, "first");
    CreateTextTextureEx(&OsdTexts[7], nullptr, 0, 1);
    EXPECT_EQ(TakeOsd(), Lines{"text 1 'first' h28 w10 c0000FF"});
}

// ---- Window and palettes --------------------------------------------------------------------------

TEST_F(OsdTest, TheWindowOpensOnceInTheThemesPaletteWithItsIndices) {
    // Indexed by palette number, not by skin number: skins 6 and 200 fall back to palette 0 and
    // expect its colour.
    const DWORD themeColours[6] = {0xFD0300, 0xFD5B00, 0x669802, 0x0187FD, 0xDA00FE, 0xFEB202};
    struct Case {
        DWORD skin, palette, key, theme;
    } cases[] = {{0, 0, 11, 241}, {1, 1, 1, 128}, {2, 2, 1, 110},  {3, 3, 1, 107},
                 {4, 4, 1, 87},   {5, 5, 1, 168}, {6, 0, 11, 241}, {200, 0, 11, 241}};
    for (const Case& c : cases) {
        // Without this the window would count as open after the first case and OpenOsdWindow would
        // draw nothing.
        OsdOpen = false;
        OpenOsdWindow(c.skin);
        EXPECT_EQ(TakeOsd(), Lines{"init theme " + std::to_string(c.palette) + " osd24_1_256 key 0"}) << c.skin;
        // The painters use these two indices in their fills: with palette 0 a whole-screen fill
        // carries key index 11 and the slider fills carry theme index 241.
        EXPECT_EQ(OsdKeyColour.load(), c.key);
        EXPECT_EQ(OsdThemeColour.load(), c.theme);
        const DWORD* pal = OsdPalettes[c.palette];
        EXPECT_EQ(pal[0], 0u);
        EXPECT_EQ(pal[255], 0xFFFFFFu);
        EXPECT_EQ(pal[c.key], 0x080808u);
        EXPECT_EQ(pal[c.theme], themeColours[c.palette]);
        // Asks for a different skin each time, so silence shows that an open window keeps its
        // palette.
        OpenOsdWindow((c.skin + 1) % 6);  // already open: nothing
        EXPECT_TRUE(TakeOsd().empty());
    }
}

TEST_F(OsdTest, TheSkinsPaletteFilesHoldThePlayersPalettes) {
    // In palette order; a word's position is the index into OsdPalettes.
    const char* words[6] = {"red", "amber", "green", "blue", "purple", "yellow"};
    for (DWORD t = 0; t < 6; ++t) {
        std::ifstream in(std::string(KVR_SOURCE_DIR) + "/skin/themes/vistrel/osd_palette_" + words[t] + ".txt");
        // Stops the test at once if a file cannot be opened, since the entries could not be
        // compared.
        ASSERT_TRUE(in) << words[t];
        std::string word;
        DWORD i = 0;
        // The bound on i keeps the lookup inside the 256-entry palette, and the count checked
        // after the loop catches a file that is too short.
        while (in >> word && i < 256) {
            EXPECT_EQ(std::stoul(word, nullptr, 16), OsdPalettes[t][i]) << words[t] << " entry " << i;
            ++i;
        }
        EXPECT_EQ(i, 256u) << words[t];
    }
}

// ---- Status line and notices -----------------------------------------------------------------------

TEST_F(OsdTest, StatusLinesByInfoCode) {
    struct Case {
        // Pairs of an offset in MediaStatusRecord and the byte to put there. Offsets left out stay
        // zero, because the record is cleared for each case.
        std::vector<std::pair<DWORD, BYTE>> fields;
        // What ControlNames must give. The two name sets differ in one row, in the spelling of
        // audio format 0. Audio format 8 and channel code 6 have no name yet keep their separating
        // spaces, hence the three blanks in "t27 1/2   L1".
        const char* control;
        const char* info;
    } cases[] = {
        {{{MS_INFO_CODE, 1}, {MS_INFO1_STATE, 0xFF}}, "t38", "t38"},
        {{{MS_INFO_CODE, 1}, {MS_INFO1_CURRENT, 2}, {MS_INFO1_TOTAL, 3}, {MS_INFO1_LANGUAGE, 0x16}},
         "t9 2/3 L10",
         "t9 2/3 L10"},
        {{{MS_INFO_CODE, 2}, {MS_MEDIA_KIND, 2}, {MS_INFO2_CURRENT, 2}}, "t39", "t39"},
        {{{MS_INFO_CODE, 2},
          {MS_MEDIA_KIND, 3},
          {MS_INFO2_CURRENT, 1},
          {MS_INFO2_TOTAL, 2},
          {MS_AUDIO_FORMAT, 0},
          {MS_AUDIO_CHANNELS, 5},
          {MS_INFO2_LANGUAGE, 0x99}},
         "t27 1/2 DOLBY 5.1CH L0",
         "t27 1/2 DOBLY 5.1CH L0"},
        {{{MS_INFO_CODE, 2},
          {MS_MEDIA_KIND, 3},
          {MS_INFO2_CURRENT, 1},
          {MS_INFO2_TOTAL, 2},
          {MS_AUDIO_FORMAT, 8},
          {MS_AUDIO_CHANNELS, 6},
          {MS_INFO2_LANGUAGE, 0x01}},
         "t27 1/2   L1",
         "t27 1/2   L1"},
        {{{MS_INFO_CODE, 2}, {MS_MEDIA_KIND, 7}, {MS_INFO2_CURRENT, 3}, {MS_INFO2_TOTAL, 4}}, "t27 3/4", "t27 3/4"},
        {{{MS_INFO_CODE, 5}}, "    Initial...     ", "    Initial...     "},
        {{{MS_INFO_CODE, 6}, {MS_SPEED_CODE, 3}}, "t12 X 8", "t12 X 8"},
        {{{MS_INFO_CODE, 6}, {MS_SPEED_CODE, 5}}, "", ""},
        {{{MS_INFO_CODE, 7}, {MS_SPEED_CODE, 0x13}}, "t13 X 20", "t13 X 20"},
        {{{MS_INFO_CODE, 8}, {MS_INFO_SUB_CODE, 1}, {MS_MEDIA_KIND, 3}}, "t18", "t18"},
        {{{MS_INFO_CODE, 8}, {MS_INFO_SUB_CODE, 3}, {MS_MEDIA_KIND, 7}}, "t15", "t15"},
        {{{MS_INFO_CODE, 8}, {MS_INFO_SUB_CODE, 9}}, "t15", "t15"},
        {{{MS_INFO_CODE, 10}, {MS_MEDIA_FLAGS, 0x01}}, "t20", "t20"},
        {{{MS_INFO_CODE, 11}, {MS_SLOW_CODE, 4}}, "t22 X 1/2", "t22 X 1/2"},
        {{{MS_INFO_CODE, 11}, {MS_SLOW_CODE, 0}}, "t23", "t23"},
        {{{MS_INFO_CODE, 13}, {MS_MEDIA_FLAGS, 0x02}}, "PBC ON", "PBC ON"},
        {{{MS_INFO_CODE, 14}}, "", ""},
    };
    // Pins the language so that a value left by another test cannot change the line.
    LanguageIndex = 0;
    for (const Case& c : cases) {
        std::memset(MediaStatusRecord, 0, sizeof MediaStatusRecord);
        for (auto [at, v] : c.fields) MediaStatusRecord[at] = v;
        EXPECT_EQ(Line(ControlNames), c.control) << c.control;
        EXPECT_EQ(Line(InfoNames), c.info) << c.info;
    }
}

TEST_F(OsdTest, NoticeBoxesShowTheirSignAndText) {
    struct Case {
        // Codes 0 to 7 take their words from texts 29 to 36; code 0 has no sign, and 8 and 0xFE
        // leave the box empty.
        BYTE code;
        const char* sign;  // null: the box alone
        const char* text;
    } cases[] = {
        {0, nullptr, "t29"},    {1, "0,3014", "t30"},     {2, "100,3014", "t31"}, {3, "200,3100", "t32"},
        {4, "200,3014", "t33"}, {5, "200,3014", "t34"},   {6, "300,3014", "t35"}, {7, "500,3014", "t36"},
        {8, nullptr, nullptr},  {0xFE, nullptr, nullptr},
    };
    // The sign of code 3 depends on the theme: its source x is 200 for colour 2 and 0 for colour
    // 0, 100 pixels per theme.
    m_AppComInfo.SkinColour = 2;
    for (const Case& c : cases) {
        DrawNoticeBox(c.code, 7);
        Lines want{"sheet 0,2927 200,150 400x150"};
        if (c.sign) want.push_back(std::string("sheet ") + c.sign + " 220,180 80x80");
        if (c.text) {
            want.push_back(std::string("text 7 '") + c.text + "' h28 w10 c0000FF");
            // The position is that of record 29 for every code, even when the words come from
            // another record, so all notices start at the same point.
            want.push_back("draw 7 29,129");
        }
        EXPECT_EQ(TakeOsd(), want) << int(c.code);
    }
    m_AppComInfo.SkinColour = 9;  // no such theme: its sign is the red one, and the copy says red
    DrawNoticeBox(3, 1);
    EXPECT_EQ(TakeOsd()[1], "sheet 0,3100 220,180 80x80");
    EXPECT_EQ(m_AppComInfo.SkinColour, 0u);
}

// ---- Screens ------------------------------------------------------------------------------------------

TEST_F(OsdTest, InfoScreenOfAMediaSourceOpensTheWindowBeforeItDrawsTheStatusLine) {
    CurMode = MCU_MODE_AV_MEDIA;
    UiMode = UI_INFO;
    // Info code 3 has a text to show, t10. With the record all zero the same screen would draw
    // nothing and hide the OSD, as the next test relies on.
    MediaStatusRecord[MS_INFO_CODE] = 3;
    InfoPending = true;
    Paint();
    // Layer 1 is switched on last, after show and release, so the OSD appears with its content
    // already drawn.
    EXPECT_EQ(TakeOsd(), (Lines{"init theme 0 osd24_1_256 key 0", "clear", "layer 0 on", "text 1 't10' h28 w10 c0000FF",
                                "draw 1 1,101", "show", "release", "layer 1 on"}));
    EXPECT_TRUE(VideoScreenShown);
    EXPECT_FALSE(InfoPending);
}

TEST_F(OsdTest, InfoScreenHidesTheOsdAndClosesTheWindowOnlyWhenLeavingAnOverlay) {
    struct Case {
        DWORD from;
        bool closes;
    } cases[] = {{UI_CONTROL, true}, {UI_IPOD, true}, {UI_VOLUME, false}, {UI_INFO, false}};
    CurMode = MCU_MODE_AV_MEDIA;
    for (const Case& c : cases) {
        // Set by hand so that Paint finds an open window and there is something to close.
        OsdOpen = true;
        // Writes the old mode directly; the SetUiMode call that follows then makes the change
        // whose starting point decides whether the window closes.
        UiMode = c.from;
        SetUiMode(UI_INFO, true);
        Paint();
        Lines want{"layer 0 on", "layer 1 off"};
        if (c.closes) want.push_back("close");
        EXPECT_EQ(TakeOsd(), want) << c.from;
        EXPECT_EQ(OsdOpen.load(), !c.closes);
    }
}

TEST_F(OsdTest, AvInputInfoScreenAddsTheNoSignalPictureFromTheTenthCheck) {
    CurMode = MCU_MODE_AV_INPUT;
    UiMode = UI_INFO;
    LanguageIndex = 5;
    // One below the limit: the first Paint must leave the picture out, and the next one, at 10,
    // must add it.
    SignalChecks = 9;
    Paint();
    EXPECT_EQ(TakeOsd(), (Lines{"init theme 0 osd24_1_256 key 0", "layer 1 off", "fill 0,0 800x480 11", "layer 0 off",
                                "text 0 't8' h28 w10 c0000FF", "draw 0 8,108", "show", "release", "layer 1 on"}));
    SignalChecks = 10;
    Paint();
    // The window is still open from the first Paint, so no init line comes this time.
    const Lines all = TakeOsd();
    EXPECT_EQ(Only(all, "sheet"), Lines{"sheet 0,2173 250,110 300x220"});
    // Record 5 places this text at x 5, and 5 - 36 = -31.
    EXPECT_EQ(Only(all, "draw"), (Lines{"draw 0 8,108", "draw 2 -31,105"}));  // 36 to the left in Russian
    PreviewOn = true;
    PreviewMode = 0;
    Paint();
    // With the preview on, layer 0 is switched on instead of off, and the camera journal gets a
    // single PREVIEW_ON.
    EXPECT_EQ(Only(TakeOsd(), "layer"), (Lines{"layer 1 off", "layer 0 on", "layer 1 on"}));
    EXPECT_EQ(TakeCam(), Lines{"PREVIEW_ON"});
}

TEST_F(OsdTest, FullScreenNoticeCoversTheVideo) {
    UiMode = UI_NOTICE_FULL;
    MediaStatusRecord[MS_MEDIA_FLAGS] = 0x20;
    // Colour 3 selects palette 3, whose key index is 1; that is why the whole-screen fill ends in
    // 1 here and in 11 on screens using palette 0.
    m_AppComInfo.SkinColour = 3;
    Paint();
    EXPECT_EQ(TakeOsd(),
              (Lines{"init theme 3 osd24_1_256 key 0", "fill 0,0 800x480 1", "sheet 0,2173 250,110 300x220",
                     "text 0 't7' h28 w10 c0000FF", "draw 0 7,107", "show", "release", "layer 0 off", "layer 1 on"}));
}

TEST_F(OsdTest, PassThroughClosesTheWindowOnlyAfterTheSideBar) {
    for (DWORD from : {UI_SIDE_BAR, UI_CONTROL}) {
        OsdOpen = true;
        UiMode = from;
        SetUiMode(UI_PASS_THROUGH, true);
        Paint();
        // Just the number of lines is compared: two for the layers, and a third for closing when
        // coming from the side bar.
        EXPECT_EQ(TakeOsd().size(), from == UI_SIDE_BAR ? 3u : 2u) << from;
    }
}

// ---- Control OSD --------------------------------------------------------------------------------------

TEST_F(OsdTest, ControlOsdOfADvdWithTheHeldPlayKey) {
    BYTE* m = MediaStatusRecord;
    m[MS_MEDIA_SOURCE] = 1;
    m[MS_MEDIA_KIND] = 3;
    m[MS_CLOCK_HOUR] = 9;
    m[MS_CLOCK_MINUTE] = 5;
    m[MS_BUTTON_OPTIONS] = 0x01;
    m[MS_ROW_FLAGS] = 0x05;
    m[MS_ROW_CHOICE] = 2;
    m[MS_MAIN_TOGGLE] = 3;
    // The second byte is the low one of the item number, so 4 here with a zero before it reads as
    // item 4.
    m[MS_ITEM_CURRENT + 1] = 4;
    m[MS_ITEM_TOTAL + 1] = 12;
    m[MS_TITLE_CURRENT] = 1;
    m[MS_TITLE_TOTAL] = 2;
    // The times are stored as hour, minute and second bytes, so offset 1 holds the minutes.
    m[MS_TOTAL_TIME + 1] = 10;   // 00:10:00
    m[MS_ELAPSED_TIME + 1] = 5;  // 00:05:00
    UiMode = UI_CONTROL;
    // A held button is its number combined with BUTTON_DOWN_BIT; the painters receive just the
    // number, as the direct calls with 3 or 20 show.
    PressedButton = BUTTON_DOWN_BIT | 11;
    Paint();
    // The whole journal is compared, so the order counts too: a held button's picture must follow
    // the page strip it lies on. The knob starts at 91 + 195 = 286, and the fill is 195 - 9 = 186
    // wide because the 9-pixel cap covers the start of the track.
    EXPECT_EQ(TakeOsd(), (Lines{
                             "init theme 0 osd24_1_256 key 0",
                             "clear",
                             "sheet 0,0 0,0 800x80",
                             "sheet 160,0 100,400 100x80",  // the button 2 area
                             "text 0 '09:05' h28 w10 c0000FF",
                             "draw 0 0,100",
                             "text 1 'DVD|T:1/2    C:4/12' h28 w10 c0000FF",
                             "draw 1 1,101",
                             "sheet 140,2617 424,101 344x36",
                             "sheet 68,2654 424,101 68x36",   // row key 1 active, choice 2
                             "sheet 208,2654 492,101 68x36",  // row key 2 active
                             "sheet 0,649 0,400 800x80",      // the DVD's first page
                             "sheet 200,730 200,400 100x80",  // button 11 held while playing
                             "sheet 0,2092 0,320 800x81",
                             "text 2 '00:05:00' h28 w10 c0000FF",
                             "draw 2 2,102",
                             "text 3 '00:10:00' h28 w10 c0000FF",
                             "draw 3 3,103",
                             "sheetx 52,1872 100,340 9x12",
                             "fill 109,340 186x12 241",  // pos = (400 - 9) x 300 / 600 = 195
                             "sheetx 450,1869 286,337 18x18",
                             "show",
                             "release",
                             "layer 1 on",
                         }));
    EXPECT_TRUE(OverlayShown);
}

TEST_F(OsdTest, ProgressKnobAtTheStartAndWithoutATotal) {
    struct Case {
        // Plain second counts that may pass 59; the position comes from the total number of
        // seconds, so 200 works as well as 3:20.
        BYTE elapsedSeconds, totalSeconds;
        // 391 x 9 / 200 gives 17, so the knob is at 91 + 17 = 108 and the fill is 17 - 9 = 8 wide.
        // Up to 9 the cap would hold it all, so a different knob picture is drawn alone at 91.
        // Nothing is drawn for zero elapsed time, a zero total, or elapsed equal to total.
        Lines knob;
    } cases[] = {
        // With a 400-pixel track and an 18-pixel knob pos = 391 x elapsed / total.
        {9, 200, {"sheetx 52,1872 100,340 9x12", "fill 109,340 8x12 241", "sheetx 450,1869 108,337 18x18"}},  // 17
        {1, 39, {"sheetx 52,1872 100,340 9x12", "fill 109,340 1x12 241", "sheetx 450,1869 101,337 18x18"}},   // 10
        {5, 200, {"sheetx 510,1869 91,337 18x18"}},  // 9: the knob at the start
        {0, 200, {}},
        {5, 0, {}},
        {200, 200, {}},
    };
    for (const Case& c : cases) {
        std::memset(MediaStatusRecord, 0, sizeof MediaStatusRecord);
        MediaStatusRecord[MS_ELAPSED_TIME + 2] = c.elapsedSeconds;
        MediaStatusRecord[MS_TOTAL_TIME + 2] = c.totalSeconds;
        DrawProgress(MediaStatusRecord);
        const Lines all = TakeOsd();
        Lines knob;
        for (const std::string& l : all)
            if (l.rfind("sheetx", 0) == 0 || l.rfind("fill", 0) == 0) knob.push_back(l);
        EXPECT_EQ(knob, c.knob) << int(c.elapsedSeconds) << "/" << int(c.totalSeconds);
        EXPECT_EQ(all.front(), "sheet 0,2092 0,320 800x81");  // the strip and both times are always there
        EXPECT_EQ(Only(all, "draw").size(), 2u);
    }
}

TEST_F(OsdTest, MediaLinesFitTheirWidths) {
    struct Case {
        BYTE source, kind;
        DWORD language;
        const char* folder;  // null: the link names no item
        const char* file;
        const char* want;
    } cases[] = {
        {1, 2, 0, nullptr, nullptr, "VCD|Track 4/12"},
        {2, 7, 0, nullptr, nullptr, "USB| 4/12"},
        {1, 6, 0, nullptr, nullptr, "DISC|JPEG 4/12"},
        {2, 7, 0, "Holiday1", "clip.avi", "USB|Holiday1|clip.avi"},                        // 8 characters: whole
        {2, 7, 0, "Holiday12", "clip.avi", "USB|Holiday1~|clip.avi"},                      // 9: cut with "~|"
        {3, 6, 0, "C:", "a_b.jpg", "SD|a b.jpg"},                                          // "C:" is no folder
        {1, 7, 0, "-", "abcdefghijklmnopqrstuvwxyz", "DISC|abcdefghijklmnopqrstuvwxyz~"},  // exactly the room
        {1, 7, 0, " x", "abcdefghijklmnopqrstuvwxy", "DISC|abcdefghijklmnopqrstuvwxy"},    // one less
        {2, 7, 3, "Holiday", "abcdefghijklmnopqrstu", "USB|Holida~|abcdefghijklmn~"},      // 20 wide, folder 6
        {2, 3, 0, "a", "b", ""},                                                           // a DVD on USB: no line
        {1, 4, 0, "a", "b", ""},
    };
    // Static because the lambda below captures nothing and can still reach a static local; the
    // loop points it at the current case before drawing.
    static const Case* current = nullptr;
    g_PlayerIo.PlayItemName = [](char* folder, char* file) {
        // 0 means no item name, and the line then falls back to the track counter.
        if (current->folder == nullptr) return 0;
        // strncpy writes 31 bytes, padding with zeros, and would leave a name of 31 or more
        // characters unterminated; the longest in the table has 26.
        std::strncpy(folder, current->folder, 31);
        std::strncpy(file, current->file, 31);
        return 1;
    };
    CodePageSetting(1252);
    UiMode = UI_CONTROL;
    for (const Case& c : cases) {
        current = &c;
        std::memset(MediaStatusRecord, 0, sizeof MediaStatusRecord);
        MediaStatusRecord[MS_MEDIA_SOURCE] = c.source;
        MediaStatusRecord[MS_MEDIA_KIND] = c.kind;
        MediaStatusRecord[MS_ITEM_CURRENT + 1] = 4;
        MediaStatusRecord[MS_ITEM_TOTAL + 1] = 12;
        // The language changes the room for names. In language 3 folder and file share 20
        // characters: "Holida" takes 6, which leaves 14 for "abcdefghijklmn" before the "~".
        m_AppComInfo.LanguageId = c.language;
        DrawMediaControlOsd(nullptr, 0);
        std::string line;
        // Skips the 8 characters of "text 1 '" and takes all up to the closing quote. If texture 1
        // was not made, line stays empty, which is what the rows with an empty want expect.
        for (const std::string& l : TakeOsd())
            if (l.rfind("text 1 '", 0) == 0) line = l.substr(8, l.find('\'', 8) - 8);
        EXPECT_EQ(line, c.want) << c.want;
    }
}

TEST_F(OsdTest, LevelSliderFillsInIntegersAndItsKnobDoesNotJumpAtTheLeft) {
    // Track 480 wide from x 100, knob 24 wide (half 12) whose fill starts at 100.
    struct Case {
        BYTE level;
        bool drag;
        LONG dragX;
        // Level 1 is 480 / 12 = 40 pixels: the knob goes to 88 + 40 = 128 and the fill is 40 - 8 =
        // 32 wide. Level 63 is held at 12. A drag to 700 stops the knob at 568 as well, with a
        // fill of 464.
        Lines want;
    } cases[] = {
        {12, false, 0, {"sheetx 184,1962 100,340 4x12", "fill 104,340 472x12 241", "sheetx 466,1943 568,331 24x30"}},
        {63, false, 0, {"sheetx 184,1962 100,340 4x12", "fill 104,340 472x12 241", "sheetx 466,1943 568,331 24x30"}},
        {1, false, 0, {"sheetx 184,1962 100,340 4x12", "fill 104,340 32x12 241", "sheetx 466,1943 128,331 24x30"}},
        {0, false, 0, {"sheetx 466,1943 88,331 24x30"}},
        {0, true, 101, {"sheetx 466,1943 88,331 24x30"}},
        {0, true, 90, {"sheetx 466,1943 88,331 24x30"}},
        {0, true, 700, {"sheetx 184,1962 100,340 4x12", "fill 104,340 464x12 241", "sheetx 466,1943 568,331 24x30"}},
    };
    UiMode = UI_CONTROL;
    // Makes the bottom strip a level slider fed by MS_SLIDER_LEVEL1 instead of the progress bar;
    // the strip then comes from source y 2010 and not 2092.
    SliderKind = 1;
    for (const Case& c : cases) {
        MediaStatusRecord[MS_SLIDER_LEVEL1] = c.level;
        DragActive = c.drag;
        DragX = c.dragX;
        DrawMediaControlOsd(nullptr, 20);
        const Lines all = TakeOsd();
        Lines bar;
        bool strip = false;
        for (const std::string& l : all) {
            if (l == "sheet 0,2010 0,320 800x81") strip = true;
            if (l.rfind("sheetx", 0) == 0 || l.rfind("fill", 0) == 0) bar.push_back(l);
        }
        EXPECT_TRUE(strip);
        EXPECT_EQ(bar, c.want) << int(c.level) << " " << c.dragX;
        EXPECT_EQ(Only(all, "sheet 0,1928"), Lines{"sheet 0,1928 100,400 100x80"});  // button 20 held
    }
}

TEST_F(OsdTest, DvdMenuDrawsOnlyItsKeysAndSign) {
    // Flag 0x04 brings up the menu form, without the top bar, row keys or button page. The painter
    // is called directly, so the init, release and layer lines that Paint adds are absent.
    MediaStatusRecord[MS_MEDIA_FLAGS] = 0x04;
    MediaStatusRecord[MS_PLAY_OPTION] = 2;
    MediaStatusRecord[MS_OPTION_BITS] = 0x02;
    DrawMediaControlOsd(nullptr, 3);
    EXPECT_EQ(TakeOsd(), (Lines{"clear", "sheet 192,96 12,13 52x50", "sheet 252,96 724,416 52x50",
                                "sheet 60,3359 572,12 52x52", "sheet 0,3359 572,12 52x52", "show"}));
}

// ---- Volume, status bar, iPod, side bar ---------------------------------------------------------------

TEST_F(OsdTest, VolumeBarAndSignFollowTheVolumeByte) {
    struct Case {
        // The low six bits are the level and 0x80 is a separate flag, so 0x20 | 0x12 is level 50
        // and not a flag with level 18.
        BYTE volume;
        const char* sign;
        // Four pixels a level: 10 gives 40 and 25 gives 100. Level 63 would give 252 and is held
        // to the bar's 200.
        const char* fill;
    } cases[] = {
        {0x80 | 10, "sheet 0,2535 220,190 80x80", "fill 300,220 40x16 241"},
        {0x20 | 0x12, "sheet 0,2453 220,190 80x80", "fill 300,220 200x16 241"},  // level 50: the whole bar
        {0x3F, "sheet 0,2453 220,190 80x80", "fill 300,220 200x16 241"},         // 63 stays inside
        {0x19, nullptr, "fill 300,220 100x16 241"},
        {0x00, nullptr, "fill 300,220 0x16 241"},
    };
    for (const Case& c : cases) {
        VolumeByte = c.volume;
        DrawVolumeOverlay(nullptr, 0);
        const Lines all = TakeOsd();
        EXPECT_EQ(Only(all, "sheet"), c.sign ? Lines{c.sign} : Lines{}) << int(c.volume);
        EXPECT_EQ(Only(all, "fill"), Lines{c.fill}) << int(c.volume);
        char digits[32];
        // The number is not held to 50 as the bar is: 0x3F is printed as 63.
        std::snprintf(digits, sizeof digits, "text 4 '%02d' h28 w10 c0000FF", c.volume & 0x3F);
        EXPECT_EQ(Only(all, "text"), Lines{digits});
    }
    MediaStatusRecord[MS_PLAY_OPTION] = 2;
    VolumeByte = 5;
    DrawVolumeOverlay(nullptr, 0);
    // The "R " goes at an offset of 6 and 4 from the sign's corner at 220,190, even though volume
    // 5 draws no sign.
    EXPECT_EQ(Only(TakeOsd(), "draw"), (Lines{"draw 5 226,194", "draw 4 4,104"}));  // "R " beside the sign
}

TEST_F(OsdTest, StatusBarWithoutVideoAndItsTitlesOfTheirOwn) {
    AvInputStatus[AV_INPUT_CHOICE] = 2;
    AvInputStatus[MS_CLOCK_HOUR] = 23;
    AvInputStatus[MS_CLOCK_MINUTE] = 59;
    // Eight checks already bring up the no-signal sign here, while the AV input info screen still
    // leaves its picture out at nine.
    SignalChecks = 8;
    UiMode = UI_STATUS_BAR_NO_VIDEO;
    PressedButton = BUTTON_DOWN_BIT | 6;
    Paint();
    const Lines all = TakeOsd();
    EXPECT_EQ(Only(all, "fill"), Lines{"fill 0,0 800x480 11"});
    EXPECT_EQ(Only(all, "text"),
              (Lines{"text 0 '23:59' h28 w10 c0000FF", "text 1 't37' h28 w10 c0000FF", "text 2 't5' h28 w10 c0000FF"}));
    EXPECT_EQ(Only(all, "sheet 140"), Lines{"sheet 140,2853 424,101 344x36"});  // the row without video
    EXPECT_EQ(Only(all, "sheet 208"), Lines{"sheet 208,2890 492,101 68x36"});   // held 6: row key 2
    EXPECT_EQ(Only(all, "sheet 380"), Lines{"sheet 380,2173 350,170 100x80"});  // the no-signal sign
    EXPECT_EQ(Only(all, "layer"), (Lines{"layer 0 off", "layer 1 on"}));
    // A notice takes the top bar's place; the row and the sign stay.
    StatusCode = 2;
    // Changed while the notice hides the title; the new title t28 can first be seen after
    // StatusCode returns to 0xFF.
    AvInputStatus[AV_INPUT_CHOICE] = 1;
    Paint();
    const Lines notice = TakeOsd();
    // The space after "0,0" ends the source position, so this matches the top bar's picture alone.
    EXPECT_TRUE(Only(notice, "sheet 0,0 ").empty());
    EXPECT_EQ(Only(notice, "text"), (Lines{"text 7 't31' h28 w10 c0000FF", "text 2 't5' h28 w10 c0000FF"}));
    StatusCode = 0xFF;
    Paint();
    EXPECT_EQ(Only(TakeOsd(), "text 1"), Lines{"text 1 't28' h28 w10 c0000FF"});
}

TEST_F(OsdTest, IpodTitleAndTheKeysUnderTheIpodsControl) {
    // In the title ">" becomes "|" and "_" becomes a space, and "IPod|" is put in front.
    g_PlayerIo.IpodTitle = [](char* title) { std::strcpy(title, "Best>Of_Me"); };
    // Static so that the callback, which captures nothing, reads the value the test changes
    // between the two paints.
    static int s_control = 0;
    g_PlayerIo.IpodControlStatus = [] { return s_control; };
    MediaStatusRecord[MS_INFO_SUB_CODE] = 1;
    UiMode = UI_IPOD;
    PreviewOn = true;
    PreviewMode = 3;
    PressedButton = BUTTON_DOWN_BIT | 5;
    Paint();
    Lines all = TakeOsd();
    EXPECT_EQ(Only(all, "text 1"), Lines{"text 1 'IPod|Best|Of Me' h28 w10 c0000FF"});
    EXPECT_EQ(Only(all, "sheet 560"), Lines{"sheet 560,2654 600,400 100x80"});       // button 15's sign
    EXPECT_EQ(Only(all, "sheet 400,2772"), Lines{"sheet 400,2772 400,400 100x80"});  // held 5
    s_control = 1;
    // Code 6 puts a status line in place of the title. The speed code is still 0 and adds no
    // factor, which leaves the blank after "t12".
    MediaStatusRecord[MS_INFO_CODE] = 6;
    Paint();
    all = TakeOsd();
    EXPECT_EQ(Only(all, "text 1"), Lines{"text 1 't12 ' h28 w10 c0000FF"});
    EXPECT_TRUE(Only(all, "sheet 560").empty());
    // Button 5 is still held from the first Paint, but under the iPod's own control a cover
    // replaces its pressed picture.
    EXPECT_TRUE(Only(all, "sheet 400,2772").empty());
    EXPECT_EQ(Only(all, "sheet 104,3186"), Lines{"sheet 104,3186 400,400 100x80"});  // the cover of button 5
}

TEST_F(OsdTest, SideBarDrawsTheHeldKeyOnly) {
    struct Case {
        DWORD held;
        // Keys 1 and 3 are 320 pixels apart both on screen and in the sheet (3474 and 3794). Key 4
        // is a small button with a picture elsewhere, and 5 and 0 highlight nothing.
        Lines pressed;
    } cases[] = {{1, {"sheet 104,3474 0,0 88x160"}},
                 {3, {"sheet 104,3794 0,320 88x160"}},
                 {4, {"sheet 376,96 696,40 52x50"}},
                 {5, {}},
                 {0, {}}};
    for (const Case& c : cases) {
        DrawSideBarOsd(nullptr, c.held);
        Lines pressed;
        for (const std::string& l : TakeOsd())
            if (l.rfind("sheet 104,", 0) == 0 || l.rfind("sheet 376,", 0) == 0) pressed.push_back(l);
        EXPECT_EQ(pressed, c.pressed) << c.held;
    }
}

TEST_F(OsdTest, CodePagesOfTheMediaNames) {
    struct Case {
        // For language 0 the index picks the page, and index 11 is past the choices and gives 0.
        // The rows for languages 3, 4 and 12 pass a non-zero index along with the page expected
        // for that language.
        DWORD language;
        BYTE index;
        UINT page;
    } cases[] = {{0, 0, 936}, {0, 1, 950},  {0, 3, 1251}, {0, 10, 1258}, {0, 11, 0},    {3, 4, 950},
                 {4, 9, 936}, {5, 0, 1251}, {6, 0, 1255}, {7, 0, 1256},  {11, 0, 1252}, {12, 4, 1252}};
    for (const Case& c : cases)
        EXPECT_EQ(MediaCodePage(c.language, c.index), c.page) << c.language << "/" << int(c.index);
}

}  // namespace
}  // namespace playertest
