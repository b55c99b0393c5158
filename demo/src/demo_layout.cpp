// The Demo's layout and language files and the arrays they fill.
#include "demo.h"

SkinText DemoText[DEMO_TEXT_COUNT];
SkinIcon DemoButtonImage[DEMO_ICON_COUNT];
SkinFlag DemoButtons[DEMO_FLAG_COUNT];
SkinFlash DemoFrames[DEMO_FLASH_COUNT];
SkinLangText g_DemoLangTexts[DEMO_LANG_COUNT];

namespace {

// Only section 0 is kept; section 1 is skipped.
const SkinSectionTable kDemoSections[DEMO_SECTION_LIMIT] = {
    {SKIN_MASK_TEXT | SKIN_MASK_FLAG | SKIN_MASK_ICON | SKIN_MASK_FLASH, nullptr, 0, DemoText, DEMO_TEXT_COUNT,
     DemoButtons, DEMO_FLAG_COUNT, DemoButtonImage, DEMO_ICON_COUNT, nullptr, 0, nullptr, 0, nullptr, 0, DemoFrames,
     DEMO_FLASH_COUNT},
    {},
};

// Indexed by LanguageId; any id past the list reads the English file.
const LPCWSTR kDemoLanguageFiles[] = {
    u"\\VirodeDuzo\\KVR\\Skin\\DemoxtEN.inf",         u"\\VirodeDuzo\\KVR\\Skin\\DemoxtPor.inf",
    u"\\VirodeDuzo\\KVR\\Skin\\DemoxtEsp.inf",        u"\\VirodeDuzo\\KVR\\Skin\\DemoxtChina_Fan.inf",
    u"\\VirodeDuzo\\KVR\\Skin\\DemoxtChina_jian.inf", u"\\VirodeDuzo\\KVR\\Skin\\DemoxtRussia.inf",
};

}  // namespace

const SkinLayoutTable g_DemoLayout = {u"\\VirodeDuzo\\KVR\\Skin\\Demo_Inif.inf", DEMO_SECTION_LIMIT, kDemoSections};

const LanguageTextTable g_DemoLanguageTable = {
    kDemoLanguageFiles, sizeof(kDemoLanguageFiles) / sizeof(kDemoLanguageFiles[0]), g_DemoLangTexts, DEMO_LANG_COUNT};

int LoadSkinLayout() { return WalkSkinLayout(&g_DemoLayout); }
