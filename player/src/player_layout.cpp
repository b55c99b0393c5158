// The player's layout "Vistrel.inf" (four sections, read with the player's own scanner and
// parsers), the touch tables built from it, and the texts: the UI texts of each language and the
// names of the DVD languages.
#include <cstring>

#include "player_state.h"

// Holds the player's layout and text tables and fills them from the skin files. LoadSkinLayout
// walks the sections of the layout and stores each element in the array that kSections names for
// it; BuildTouchRects then derives the touch rectangles from the loaded buttons. The text
// functions load a language's table or look up entries in it. A file that does not open leaves its
// table as it was.
SkinText OsdTexts[OSD_TEXTS];
SkinIcon OsdIcons[OSD_ICONS];
SkinIcon OsdButtons[OSD_BUTTONS];
SkinIcon OsdAltButtons[OSD_ALT_BUTTONS];
SkinIcon IpodButtons[IPOD_BUTTONS];

TouchRectTable ControlRects[19];
TouchRectTable ControlRects18[18];
const TouchRectTable DvdMenuRects[3] = {{0, 0, 100, 80}, {699, 400, 799, 479}, {570, 0, 650, 80}};
TouchRectTable StatusBarRects[10];
TouchRectTable IpodRects[17];
// Given in window pixels, not taken from the layout, as is DvdMenuRects.
const TouchRectTable SideBarRects[4] = {{0, 0, 100, 160}, {0, 160, 100, 320}, {0, 320, 100, 480}, {680, 0, 800, 120}};

SkinLangText LanguageTextTable[PLAYER_TEXTS];
SkinLangText DvdLangTable[DVD_LANG_TEXTS];
// The position of a code here is its column in each language's row of DvdLangTable, so the order
// must match the file, and the number of keys must match DVD_LANG_ROW.
const BYTE DvdLangKeys[DVD_LANG_KEYS] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                         0x15, 0x16, 0x18, 0x1B, 0x1D, 0x23, 0x24, 0x0E, 0x17};

namespace {

#define SKIN_DIR u"\\VirodeDuzo\\KVR\\Skin\\"
constexpr const WCHAR* kLayoutPath = SKIN_DIR u"Vistrel.inf";
constexpr const WCHAR* kDvdLangPath = SKIN_DIR u"VistrelDvdSub.inf";
const LPCWSTR kLanguageFiles[] = {
    SKIN_DIR u"VistrelTextEN.inf",     SKIN_DIR u"VistrelTextPOR.inf",   SKIN_DIR u"VistrelTextESP.inf",
    SKIN_DIR u"VistrelTextMCN.inf",    SKIN_DIR u"VistrelTextCN.inf",    SKIN_DIR u"VistrelTextRus.inf",
    SKIN_DIR u"VistrelTextHebrew.inf", SKIN_DIR u"VistrelTextArbic.inf", SKIN_DIR u"VistrelTextGerman.inf",
    SKIN_DIR u"VistrelTextITA.inf",    SKIN_DIR u"VistrelTextdutch.inf", SKIN_DIR u"VistrelTextFrench.inf",
};
// The variable LanguageTextTable hides the framework's type of that name here.
const struct LanguageTextTable kPlayerTexts = {kLanguageFiles, sizeof kLanguageFiles / sizeof kLanguageFiles[0],
                                               LanguageTextTable, PLAYER_TEXTS};
constexpr DWORD LAYOUT_SECTIONS = 4;
constexpr DWORD DVD_LANG_ROW = 18;

// One section: the arrays it fills, by kind (null: the kind is skipped there).
struct PlayerSection {
    SkinText* Texts;
    DWORD TextLimit;
    SkinIcon* Icons;
    DWORD IconLimit;
    SkinIcon* Buttons;
    DWORD ButtonLimit;
};
// The row number is the section's place in the file. The third section stores nothing but needs
// its row, so that the fourth still fills IpodButtons.
const PlayerSection kSections[LAYOUT_SECTIONS] = {
    {OsdTexts, OSD_TEXTS, OsdIcons, OSD_ICONS, OsdButtons, OSD_BUTTONS},
    {nullptr, 0, nullptr, 0, OsdAltButtons, OSD_ALT_BUTTONS},
    {nullptr, 0, nullptr, 0, nullptr, 0},
    {nullptr, 0, nullptr, 0, IpodButtons, IPOD_BUTTONS},
};

// Elements beyond an array's limit, or of a kind the section does not take, are dropped.
void StoreElement(SkinParser* parser, const PlayerSection& s, int code, DWORD index, const WCHAR* text) {
    if (code == SKIN_TEXT && s.Texts != nullptr && index < s.TextLimit) parser->ParseText(text, &s.Texts[index]);
    if (code == SKIN_ICON && s.Icons != nullptr && index < s.IconLimit) parser->ParseIconEx(text, &s.Icons[index]);
    if (code == SKIN_BUTTON1 && s.Buttons != nullptr && index < s.ButtonLimit)
        parser->ParseButton1Ex(text, &s.Buttons[index]);
}

// One section up to its END; false when the data ended first.
bool ReadSection(SkinParser* parser, const PlayerSection& s, WCHAR* text) {
    DWORD index = 0;
    int previous = SKIN_START;
    bool first = true;
    for (;;) {
        bool complete = false;
        const int code = parser->NextElementEx(text, &complete);
        if (!complete) return false;
        if (code == SKIN_END) return true;
        // Elements are numbered by their place in a run of one kind. TEXT, TEXT, ICON, TEXT get 0,
        // 1, 0, 0, so the last TEXT overwrites the first; a section must keep each kind together.
        if (!first && code != previous) index = 0;
        StoreElement(parser, s, code, index, text);
        ++index;
        previous = code;
        first = false;
    }
}

// Turns position and size into edges: x 10, y 20, width 80, height 40 becomes 10, 20, 90, 60. The
// right and bottom edges lie just outside, as Contains expects.
void ToRects(const SkinIcon* from, TouchRectTable* to, DWORD count) {
    for (DWORD i = 0; i < count; ++i)
        to[i] = {from[i].x, from[i].y, from[i].x + from[i].width, from[i].y + from[i].height};
}

DWORD FillTexts(LPCWSTR path, SkinLangText* table, DWORD capacity) {
    SkinParser parser;
    // Open gives 0 on success.
    if (parser.Open(path) != 0) return 0;
    return FillLanguageTable(&parser, table, capacity);
}

}  // namespace

void LoadSkinLayoutFrom(SkinParser* parser) {
    WCHAR text[SKIN_LINE_MAX] = {};
    DWORD section = 0;
    for (;;) {
        bool complete = false;
        const int code = parser->NextElementEx(text, &complete);
        if (!complete || code == SKIN_FILEEND) return;
        // Anything between an END and the next START is skipped.
        if (code != SKIN_START) continue;
        if (section >= LAYOUT_SECTIONS) return;  // a fifth START ends the load
        // The counter moves on before the section is read, so each START takes the next row of
        // kSections, whatever its contents.
        if (!ReadSection(parser, kSections[section++], text)) return;
    }
}

// Returns 1 even when the file could not be opened.
int LoadSkinLayout() {
    SkinParser parser;
    if (parser.Open(kLayoutPath) == 0) LoadSkinLayoutFrom(&parser);
    return 1;
}

void BuildTouchRects() {
    ToRects(OsdButtons, ControlRects, 19);
    ToRects(OsdAltButtons, ControlRects18, 18);
    // Button numbers counted from 1, hence the - 1 below. Status bar button 5 takes the place of
    // control button 13, and both send the word 0x0D; a change here must be matched in
    // StatusBarAction.
    static const BYTE kStatusBarSources[10] = {1, 2, 3, 4, 13, 14, 15, 16, 17, 18};
    for (DWORD i = 0; i < 10; ++i) ToRects(&OsdButtons[kStatusBarSources[i] - 1], &StatusBarRects[i], 1);
    ToRects(IpodButtons, IpodRects, 17);
}

LPCWSTR PlayerLanguageFile(DWORD language) { return LanguageFileFor(&kPlayerTexts, language); }

int LoadPlayerLanguageTexts(DWORD language) { return LoadLanguageTexts(language, &kPlayerTexts); }

// The result is 1 whether or not the file was read.
int LoadDvdLangTexts(SkinLangText* table) {
    FillTexts(kDvdLangPath, table, DVD_LANG_TEXTS);
    return 1;
}

// Gives the index in DvdLangTable: the code's column plus 18 for each language row before it. Code
// 0x15 is in column 9, so in row 2 it gives 9 + 36 = 45. An unknown code takes column 0.
DWORD DvdLangTextIndex(BYTE code) {
    DWORD k = 0;
    for (DWORD i = 0; i < DVD_LANG_KEYS; ++i) {
        if (DvdLangKeys[i] == code) {
            k = i;
            break;
        }
    }
    // A language with no row of names shows English.
    const DWORD language = LanguageIndex;
    const DWORD row = language < DVD_LANG_TEXTS / DVD_LANG_ROW ? language : 0;
    return k + DVD_LANG_ROW * row;
}

// Returns the entry's own text, not a copy, so loading another language can change what the
// pointer shows. An unknown id gives a single space, so callers get no null.
const WCHAR* GetPlayerText(const WCHAR* textId) {
    const SkinLangText* entry = FindLanguageText(LanguageTextTable, PLAYER_TEXTS, textId);
    return entry != nullptr ? entry->Text : u" ";
}
