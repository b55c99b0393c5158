// What the program builds once at start-up: the five sections of "Radio.inf", the touch
// rectangles over their buttons, the language table with its code pages, and the one screen
// switch.
#include "framework/touch_rects.h"
#include "lumavex/lumavex.h"
#include "tuner_state.h"

// Start-up data flows one way here: g_TunerLayout ties each section's arrays together,
// LoadSkinLayout hands them to the framework's walker, and BuildTouchRects then turns the button
// arrays into touch rectangles, so that order must be kept. The rectangles can be built
// repeatedly, which the paint step relies on while images are missing. Language loading settles
// the code page first, then reads the texts into the caller's table. SetUiMode resets the shared
// paint and animation state on a screen change.
SkinText g_S1Text[S1_TEXT];
SkinIcon g_S1Icon[S1_ICON];
SkinIcon g_S1Button1[S1_BUTTON1];
SkinFlag g_S1Flag[S1_FLAG];
SkinFlash g_S1Flash[S1_FLASH];
SkinText g_S2Text[S2_TEXT];
SkinIcon g_S2Icon[S2_ICON];
SkinIcon g_S2Button1[S2_BUTTON1];
SkinFlag g_S2Flag[S2_FLAG];
SkinFlash g_S2Flash[S2_FLASH];
SkinText g_S3Text[S3_TEXT];
SkinIcon g_S3Icon[S3_ICON];
SkinIcon g_S3Button1[S3_BUTTON1];
SkinFlash g_S3Flash[S3_FLASH];
SkinText g_S4Text[S4_TEXT];
SkinIcon g_S4Icon[S4_ICON];
SkinIcon g_S4Button1[S4_BUTTON1];
SkinFlash g_S4Flash[S4_FLASH];
SkinText g_S5Text[S5_TEXT];
SkinIcon g_S5Icon[S5_ICON];
SkinIcon g_S5Button1[S5_BUTTON1];
SkinFlag g_S5Flag[S5_FLAG];

const LPCWSTR TUNER_LAYOUT_PATH = u"\\VirodeDuzo\\KVR\\Skin\\Radio.inf";

// Row i describes section i + 1. A null pointer with count 0 marks a kind the section lacks, and
// SectionTable then leaves that kind's mask bit off.
const TunerSection g_TunerLayout[TUNER_SECTIONS] = {
    {g_S1Text, S1_TEXT, g_S1Icon, S1_ICON, g_S1Flag, S1_FLAG, g_S1Button1, S1_BUTTON1, g_S1Flash, S1_FLASH},
    {g_S2Text, S2_TEXT, g_S2Icon, S2_ICON, g_S2Flag, S2_FLAG, g_S2Button1, S2_BUTTON1, g_S2Flash, S2_FLASH},
    {g_S3Text, S3_TEXT, g_S3Icon, S3_ICON, nullptr, 0, g_S3Button1, S3_BUTTON1, g_S3Flash, S3_FLASH},
    {g_S4Text, S4_TEXT, g_S4Icon, S4_ICON, nullptr, 0, g_S4Button1, S4_BUTTON1, g_S4Flash, S4_FLASH},
    {g_S5Text, S5_TEXT, g_S5Icon, S5_ICON, g_S5Flag, S5_FLAG, g_S5Button1, S5_BUTTON1, nullptr, 0},
};

RECT g_RadioRects[RADIO_RECTS];
RECT g_PlaybackRects[PLAYBACK_RECTS];
RECT g_ListRects[LIST_RECTS];
RECT g_S4Rects[S4_RECTS];
RECT g_S5Rects[S5_RECTS];
RECT g_StylePanelRects[STYLE_RECTS];
bool g_bTouchRectsFromImages;

SkinLangText g_LangTexts[TUNER_TEXT_ENTRIES];

namespace {

// Sections 1..5 are read; the sixth is passed over and the START of a seventh ends the reading.
constexpr DWORD SECTION_LIMIT = TUNER_SECTIONS + 1;

SkinSectionTable SectionTable(const TunerSection& s) {
    SkinSectionTable t{};
    t.KindMask = SKIN_MASK_TEXT | SKIN_MASK_ICON | SKIN_MASK_BUTTON1;
    if (s.Flags != nullptr) t.KindMask |= SKIN_MASK_FLAG;
    if (s.Flashes != nullptr) t.KindMask |= SKIN_MASK_FLASH;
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

// The language id is the index, and kLanguageCodePages must keep the same order: id 4 takes
// RadioTxtChina_jian.inf with code page 936.
const LPCWSTR kLanguageFiles[] = {
    u"\\VirodeDuzo\\KVR\\Skin\\RadioTxtEN.inf",         u"\\VirodeDuzo\\KVR\\Skin\\RadioTxtPOR.inf",
    u"\\VirodeDuzo\\KVR\\Skin\\RadioTxtESP.inf",        u"\\VirodeDuzo\\KVR\\Skin\\RadioTxtChina.inf",
    u"\\VirodeDuzo\\KVR\\Skin\\RadioTxtChina_jian.inf", u"\\VirodeDuzo\\KVR\\Skin\\RadioTxtRussia.inf",
    u"\\VirodeDuzo\\KVR\\Skin\\RadioTxtHebrew.inf",     u"\\VirodeDuzo\\KVR\\Skin\\RadioTxtHebrew.inf",
    u"\\VirodeDuzo\\KVR\\Skin\\RadioTxtGerman.inf",     u"\\VirodeDuzo\\KVR\\Skin\\RadioTxtITA.inf",
    u"\\VirodeDuzo\\KVR\\Skin\\RadioTxtdutch.inf",      u"\\VirodeDuzo\\KVR\\Skin\\RadioTxtFrench.inf",
};
// Code page of each LanguageId with a file of its own; 0 for the English file.
constexpr UINT kLanguageCodePages[] = {0, 1252, 1252, 950, 936, 1251, 1255, 1256, 1252, 1252, 1252, 1252};
// The English file's code page by record byte 0x1F.
constexpr UINT kEnglishCodePages[] = {936, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

// The style panel's choices stand in two rows of six, 100 wide and 108 apart, on the rows of
// radio rectangles 24 and 25.
void StylePanelRects() {
    // Entries not set below stay empty, and an empty rectangle never matches in PointInTouchRect
    // because its right and bottom edges are exclusive.
    for (auto& r : g_StylePanelRects) r = {0, 0, 0, 0};
    g_StylePanelRects[0] = g_RadioRects[24];
    g_StylePanelRects[1] = g_RadioRects[25];
    for (int k = 0; k < 6; ++k) {
        // Column k = 2 spans x 373 to 473, leaving 8 pixels before the next at 481. Entries 4 to 9
        // form the upper row, 10 to 15 the lower.
        g_StylePanelRects[4 + k] = {157 + 108 * k, g_RadioRects[24].top, 257 + 108 * k, g_RadioRects[24].bottom};
        g_StylePanelRects[10 + k] = {157 + 108 * k, g_RadioRects[25].top, 257 + 108 * k, g_RadioRects[25].bottom};
    }
}

}  // namespace

const LanguageTextTable g_TunerTexts = {kLanguageFiles,
                                        static_cast<DWORD>(sizeof(kLanguageFiles) / sizeof(kLanguageFiles[0])),
                                        g_LangTexts, TUNER_TEXT_ENTRIES};

// Ids 1 to 11 take their own code page; id 0 and ids from 12 up go by the record byte, so index 4
// gives 1252 and index 11 gives 0.
UINT TunerCodePage(DWORD language, BYTE codePageIndex) {
    if (language >= 1 && language < sizeof(kLanguageCodePages) / sizeof(kLanguageCodePages[0]))
        return kLanguageCodePages[language];
    return codePageIndex < sizeof(kEnglishCodePages) / sizeof(kEnglishCodePages[0]) ? kEnglishCodePages[codePageIndex]
                                                                                    : 0;
}

int LoadSkinLayout(int flag) {
    if (flag != 0) return 0;
    SkinSectionTable sections[SECTION_LIMIT] = {};
    for (DWORD i = 0; i < TUNER_SECTIONS; ++i) sections[i] = SectionTable(g_TunerLayout[i]);
    const SkinLayoutTable layout = {TUNER_LAYOUT_PATH, SECTION_LIMIT, sections};
    WalkSkinLayout(&layout);
    return 1;
}

void BuildTouchRects() {
    DWORD missing = TouchRectsFromButtons(g_S1Button1, g_RadioRects, RADIO_RECTS);
    TopEdgeTouchRects(g_S1Button1, g_RadioRects, 4);
    missing += TouchRectsFromButtons(g_S2Button1, g_PlaybackRects, PLAYBACK_RECTS);
    TopEdgeTouchRects(g_S2Button1, g_PlaybackRects, 4);
    missing += TouchRectsFromButtons(g_S4Button1, g_S4Rects, S4_RECTS);
    missing += TouchRectsFromButtons(g_S3Button1, g_ListRects, LIST_RECTS);
    TopEdgeTouchRects(g_S3Button1, g_ListRects, 3);
    // Reads radio rectangles 24 and 25, so it has to run after they are built.
    StylePanelRects();
    missing += TouchRectsFromButtons(g_S5Button1, g_S5Rects, S5_RECTS);
    // One missing image in any of the five sections keeps this false, and UiMain then repeats the
    // whole build at its next paint.
    g_bTouchRectsFromImages = missing == 0;
}

int LoadLanguageTexts(DWORD language, SkinLangText* table) {
    const UINT codePage = TunerCodePage(language, Kept(0x1F));
    if (codePage != 0) CodePageSetting(codePage);
    const LanguageTextTable t = {g_TunerTexts.Files, g_TunerTexts.FileCount, table, TUNER_TEXT_ENTRIES};
    // The second argument picks the framework's overload; passing a LanguageTextTable keeps this
    // function from calling itself.
    return ::LoadLanguageTexts(language, &t);
}

void SetUiMode(DWORD mode, int force) {
    if (mode == UiMode.load() && force == 0) return;
    // A forced switch to the mode already shown makes PrevUiMode equal to UiMode.
    PrevUiMode = UiMode.load();
    UiMode = mode;
    // Raised after UiMode is stored: UiMain clears the request before it reads the mode, so a
    // request it clears here is painted with the new screen.
    RedrawRequest = 1;
    AnimationRunning = 0;
    std::atomic_ref<DWORD>(AnimationTick).store(0);
    ScreenSaved = 0;
}
