// What the program builds once at start-up: the seven sections of "Setting_home.inf", the touch
// rectangles over their buttons, the language table, and the one page switch.
#include "framework/touch_rects.h"
#include "lumavex/lumavex.h"
#include "setting_state.h"
#include "sound_pages.h"

// Holds the tables the pages draw and hit-test with, and fills them. LoadSkinLayout hands the
// section arrays to the layout reader, and BuildTouchRects then derives the touch rectangles from
// the button arrays, so it has to run second. HitTestRects turns a point into a button id over
// those rectangles. The language entries are filled separately, whenever the language changes, and
// SetUiMode moves the program to another page and asks for a paint.
SkinText g_S1Text[S1_TEXT];
SkinIcon g_S1Icon[S1_ICON];
SkinFlag g_S1Flag[S1_FLAG];
SkinIcon g_S1Button1[S1_BUTTON1];
SkinFlash g_S1Flash[S1_FLASH];
SkinText g_S2Text[S2_TEXT];
SkinIcon g_S2Icon[S2_ICON];
SkinFlag g_S2Flag[S2_FLAG];
SkinIcon g_S2Button1[S2_BUTTON1];
SkinFlash g_S2Flash[S2_FLASH];
SkinText g_S3Text[S3_TEXT];
SkinIcon g_S3Icon[S3_ICON];
SkinFlag g_S3Flag[S3_FLAG];
SkinIcon g_S3Button1[S3_BUTTON1];
SkinFlash g_S3Flash[S3_FLASH];
SkinText g_S4Text[S4_TEXT];
SkinIcon g_S4Icon[S4_ICON];
SkinFlag g_S4Flag[S4_FLAG];
SkinIcon g_S4Button1[S4_BUTTON1];
SkinFlash g_S4Flash[S4_FLASH];
SkinText g_S5Text[S5_TEXT];
SkinIcon g_S5Icon[S5_ICON];
SkinFlag g_S5Flag[S5_FLAG];
SkinIcon g_S5Button1[S5_BUTTON1];
SkinText g_S6Text[S6_TEXT];
SkinIcon g_S6Icon[S6_ICON];
SkinFlag g_S6Flag[S6_FLAG];
SkinIcon g_S6Button1[S6_BUTTON1];
SkinFlash g_S6Flash[S6_FLASH];
SkinText g_S7Text[S7_TEXT];
SkinIcon g_S7Icon[S7_ICON];
SkinIcon g_S7Button1[S7_BUTTON1];

const LPCWSTR SETTING_LAYOUT_PATH = u"\\VirodeDuzo\\KVR\\Skin\\Setting_home.inf";

// Row order is section order in the file. Each array stands next to its capacity, and the two must
// be changed together; a kind the section lacks is a null pointer with count 0, as the flashes of
// sections 5 and 7.
const LayoutSection g_SettingLayout[SETTING_SECTIONS] = {
    {g_S1Text, S1_TEXT, g_S1Icon, S1_ICON, g_S1Flag, S1_FLAG, g_S1Button1, S1_BUTTON1, g_S1Flash, S1_FLASH},
    {g_S2Text, S2_TEXT, g_S2Icon, S2_ICON, g_S2Flag, S2_FLAG, g_S2Button1, S2_BUTTON1, g_S2Flash, S2_FLASH},
    {g_S3Text, S3_TEXT, g_S3Icon, S3_ICON, g_S3Flag, S3_FLAG, g_S3Button1, S3_BUTTON1, g_S3Flash, S3_FLASH},
    {g_S4Text, S4_TEXT, g_S4Icon, S4_ICON, g_S4Flag, S4_FLAG, g_S4Button1, S4_BUTTON1, g_S4Flash, S4_FLASH},
    {g_S5Text, S5_TEXT, g_S5Icon, S5_ICON, g_S5Flag, S5_FLAG, g_S5Button1, S5_BUTTON1, nullptr, 0},
    {g_S6Text, S6_TEXT, g_S6Icon, S6_ICON, g_S6Flag, S6_FLAG, g_S6Button1, S6_BUTTON1, g_S6Flash, S6_FLASH},
    {g_S7Text, S7_TEXT, g_S7Icon, S7_ICON, nullptr, 0, g_S7Button1, S7_BUTTON1, nullptr, 0},
};

RECT g_RectS1a[RECTS_S1A];
RECT g_RectS1b[RECTS_S1B];
RECT g_RectS2[RECTS_S2];
RECT g_RectS3[RECTS_S3];
RECT g_RectS4[RECTS_S4];
RECT g_RectS5[RECTS_S5];
RECT g_RectS6[RECTS_S6];
RECT g_RectS7[RECTS_S7];

SkinLangText g_LangTexts[SETTING_TEXT_ENTRIES];

namespace {

constexpr BYTE KINDS_ALL = SKIN_MASK_TEXT | SKIN_MASK_FLAG | SKIN_MASK_ICON | SKIN_MASK_BUTTON1 | SKIN_MASK_FLASH;

SkinSectionTable SectionTable(const LayoutSection& s, BYTE mask) {
    SkinSectionTable t{};
    t.KindMask = mask;
    t.Texts = s.Texts;
    t.TextCount = s.TextCount;
    t.Icons = s.Icons;
    t.IconCount = s.IconCount;
    t.Flags = s.Flags;
    t.FlagCount = s.FlagCount;
    t.Buttons1 = s.Buttons1;
    t.Button1Count = s.Button1Count;
    t.Flashes = s.Flashes;
    t.FlashCount = s.FlashCount;
    return t;
}

// Sections 1..7 are read; the eighth is passed over and the START of a ninth ends the reading.
constexpr DWORD SECTION_LIMIT = SETTING_SECTIONS + 1;

const LPCWSTR kLanguageFiles[] = {
    u"\\VirodeDuzo\\KVR\\Skin\\Setting_homeTxtEN.inf",         u"\\VirodeDuzo\\KVR\\Skin\\Setting_homeTxtPOR.inf",
    u"\\VirodeDuzo\\KVR\\Skin\\Setting_homeTxtESP.inf",        u"\\VirodeDuzo\\KVR\\Skin\\Setting_homeTxtChina.inf",
    u"\\VirodeDuzo\\KVR\\Skin\\Setting_homeTxtChina_jian.inf", u"\\VirodeDuzo\\KVR\\Skin\\Setting_homeTxtRussia.inf",
    u"\\VirodeDuzo\\KVR\\Skin\\Setting_homeTxtHebrew.inf",     nullptr,  // 7 has no file of its own
    u"\\VirodeDuzo\\KVR\\Skin\\Setting_homeTxtGerman.inf",     u"\\VirodeDuzo\\KVR\\Skin\\Setting_homeTxtITA.inf",
    u"\\VirodeDuzo\\KVR\\Skin\\Setting_homeTxtDutch.inf",      u"\\VirodeDuzo\\KVR\\Skin\\Setting_homeTxtFrench.inf",
};

}  // namespace

// The count follows the array, 12 with the null at position 7. A file added at the end is
// therefore counted by itself, while one inserted earlier would shift the positions after it.
const LanguageTextTable g_SettingTexts = {kLanguageFiles,
                                          static_cast<DWORD>(sizeof(kLanguageFiles) / sizeof(kLanguageFiles[0])),
                                          g_LangTexts, SETTING_TEXT_ENTRIES};

// Where rectangles overlap, the lower index wins. A hit on rects[2] returns 3, so take one off to
// index the matching button.
DWORD HitTestRects(const RECT* rects, DWORD count, POINT p) {
    for (DWORD i = 0; i < count; ++i)
        if (PointInTouchRect(rects[i], p)) return i + 1;
    return 0;
}

// The text comes from the live table, not from a copy. TakeShowNotice reloads that table under the
// drawing mutex, so a reader on another thread should hold the mutex while it uses the result.
const WCHAR* LanguageEntryText(DWORD n) { return n < SETTING_TEXT_ENTRIES ? g_LangTexts[n].Text : u""; }

int LoadSkinLayout(int mode) {
    // Mode 0 is the only one that loads; any other gives the 0 that PlaformInit treats as failure.
    if (mode != 0) return 0;
    SkinSectionTable sections[SECTION_LIMIT] = {};
    for (DWORD i = 0; i < SETTING_SECTIONS; ++i) sections[i] = SectionTable(g_SettingLayout[i], KINDS_ALL);
    // Section 8: mask 0, skipped.
    const SkinLayoutTable layout = {SETTING_LAYOUT_PATH, SECTION_LIMIT, sections};
    WalkSkinLayout(&layout);
    return 1;
}

bool g_bTouchRectsFromImages;

// May be run again, since it refills the same arrays from the button entries. The missing images
// of all sections are added up, so a single one anywhere keeps g_bTouchRectsFromImages false.
void BuildTouchRects() {
    DWORD missing = TouchRectsFromButtons(g_S1Button1, g_RectS1a, RECTS_S1A);
    // Section 1's 26 buttons are split over two arrays, the first 7 and the other 19. Ids start
    // again at 1 in the second, so id 1 there is g_S1Button1[7].
    missing += TouchRectsFromButtons(g_S1Button1 + RECTS_S1A, g_RectS1b, RECTS_S1B);
    missing += TouchRectsFromButtons(g_S2Button1, g_RectS2, RECTS_S2);
    // Works on the array filled just above, so it has to come after that call, which would
    // otherwise overwrite its result.
    TopEdgeTouchRects(g_S2Button1, g_RectS2, 3);
    missing += TouchRectsFromButtons(g_S3Button1, g_RectS3, RECTS_S3);
    TopEdgeTouchRects(g_S3Button1, g_RectS3, 3);
    missing += TouchRectsFromButtons(g_S4Button1, g_RectS4, RECTS_S4);
    TopEdgeTouchRects(g_S4Button1, g_RectS4, 3);
    missing += TouchRectsFromButtons(g_S5Button1, g_RectS5, RECTS_S5);
    missing += TouchRectsFromButtons(g_S6Button1, g_RectS6, RECTS_S6);
    missing += TouchRectsFromButtons(g_S7Button1, g_RectS7, RECTS_S7);
    g_bTouchRectsFromImages = missing == 0;
}

// The type of the second argument selects the framework's function of the same name, so this does
// not call itself. Files and entry count are the program's own; only the target changes, and
// `table` needs room for all 198 entries.
int LoadLanguageTexts(DWORD language, SkinLangText* table) {
    const LanguageTextTable t = {g_SettingTexts.Files, g_SettingTexts.FileCount, table, SETTING_TEXT_ENTRIES};
    return ::LoadLanguageTexts(language, &t);
}

void SetUiMode(DWORD mode, int force) {
    // DecodeStatusRecord calls this for each record of a known mode. Without the early return,
    // every repeat of the current mode would set HomeState back to 0. A nonzero `force` enters the
    // page again even when the mode is the same.
    if (mode == UiMode.load() && force == 0) return;
    // Runs on a switch to any page but the language page, whichever page was showing before.
    if (mode != UI_MODE_LANGUAGE) LeaveLanguageSetup();
    UiMode = mode;
    g_bRedraw = TRUE;
    HomeState = 0;
}
