// PlaformInit, the layout and its touch rectangles, the language texts, the page switch and the
// paint step.
#include "bt_link.h"
#include "bt_page.h"
#include "framework/app_frame.h"
#include "lumavex/lumavex.h"

// The arrays named in kSections for the layout walk. Each length is a constant that the row there
// repeats, so an array and its row change together.
SkinText g_S0Text[S0_TEXT];
SkinIcon g_S0Icon[S0_ICON];
SkinFlag g_S0Flag[S0_FLAG];
SkinIcon g_S0Button1[S0_BUTTON1];
SkinFlash g_S0Flash[S0_FLASH];
SkinIcon g_S1Button1[S1_BUTTON1];
SkinIcon g_S2Icon[S2_ICON];
SkinIcon g_S2Button1[S2_BUTTON1];
SkinFlash g_S2Flash[S2_FLASH];
SkinIcon g_S3Icon[S3_ICON];
SkinIcon g_S3Button1[S3_BUTTON1];
SkinFlash g_S3Flash[S3_FLASH];

// Touch rectangles, each at the same index as its button. They are empty until BuildTouchRects has
// run.
RECT g_RectS0[S0_BUTTON1];
RECT g_RectS1[S1_BUTTON1];
RECT g_RectS2[S2_BUTTON1];
RECT g_RectS3[S3_BUTTON1];
RECT ListAreaA;
RECT ListAreaB;

SkinLangText g_BtLangTexts[BT_TEXT_ENTRIES];

namespace {

// LanguageId 1..11; every other id (0 among them) reads the English file.
const LPCWSTR kLanguageFiles[] = {
    u"\\VirodeDuzo\\KVR\\Skin\\BlueToothTxtEN.inf",      u"\\VirodeDuzo\\KVR\\Skin\\BlueToothTxtPortugal.inf",
    u"\\VirodeDuzo\\KVR\\Skin\\BlueToothTxtSpain.inf",   u"\\VirodeDuzo\\KVR\\Skin\\BlueToothTxtTChinese.inf",
    u"\\VirodeDuzo\\KVR\\Skin\\BlueToothTxtChinese.inf", u"\\VirodeDuzo\\KVR\\Skin\\BlueToothTxtRussia.inf",
    u"\\VirodeDuzo\\KVR\\Skin\\BlueToothTxtHebrew.inf",  u"\\VirodeDuzo\\KVR\\Skin\\BlueToothTxtARBIC.inf",
    u"\\VirodeDuzo\\KVR\\Skin\\BlueToothTxtGerman.inf",  u"\\VirodeDuzo\\KVR\\Skin\\BlueToothTxtITA.inf",
    u"\\VirodeDuzo\\KVR\\Skin\\BlueToothTxtDutch.inf",   u"\\VirodeDuzo\\KVR\\Skin\\BlueToothTxtFrench.inf",
};

// Dynamic_Red.pak is loaded this far into the image mapping, so BlueTooth.pak, loaded at its
// start, has to fit in front of it.
constexpr std::uintptr_t DYNAMIC_AREA_OFFSET = 12582912;  // 12 MB
constexpr int SCREEN_HEIGHT = 480;
constexpr int BUTTON_GROW = 13;

// What the last paint left to show (UI thread only).
PaintedShow PendingShow = SHOW_NOTHING;

constexpr BYTE TEXT_ICON_FLAG_BUTTON_FLASH =
    SKIN_MASK_TEXT | SKIN_MASK_ICON | SKIN_MASK_FLAG | SKIN_MASK_BUTTON1 | SKIN_MASK_FLASH;

// One row for each of S0 to S3, in that order. The mask names the record kinds a section has, and
// a kind without its bit has a null table and a count of 0.
const SkinSectionTable kSections[BT_SECTIONS] = {
    {TEXT_ICON_FLAG_BUTTON_FLASH, nullptr, 0, g_S0Text, S0_TEXT, g_S0Flag, S0_FLAG, g_S0Icon, S0_ICON, g_S0Button1,
     S0_BUTTON1, nullptr, 0, nullptr, 0, g_S0Flash, S0_FLASH},
    {SKIN_MASK_BUTTON1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, g_S1Button1, S1_BUTTON1, nullptr, 0, nullptr, 0,
     nullptr, 0},
    {SKIN_MASK_ICON | SKIN_MASK_BUTTON1 | SKIN_MASK_FLASH, nullptr, 0, nullptr, 0, nullptr, 0, g_S2Icon, S2_ICON,
     g_S2Button1, S2_BUTTON1, nullptr, 0, nullptr, 0, g_S2Flash, S2_FLASH},
    {SKIN_MASK_ICON | SKIN_MASK_BUTTON1 | SKIN_MASK_FLASH, nullptr, 0, nullptr, 0, nullptr, 0, g_S3Icon, S3_ICON,
     g_S3Button1, S3_BUTTON1, nullptr, 0, nullptr, 0, g_S3Flash, S3_FLASH},
};

// Takes each size from the button's picture, not from the layout, and stores it in the button too,
// because BuildTouchRects reads the width again for the lists. A picture of 80 by 40 at (100, 50)
// gives {100, 50, 180, 90}. A button without a name gets an empty rectangle.
void RectsFromButtons(SkinIcon* buttons, RECT* rects, DWORD count) {
    for (DWORD i = 0; i < count; ++i) {
        SkinIcon& b = buttons[i];
        int w = 0, h = 0;
        if (b.Name[0] != 0) Mem_GetUiObjectInfo(b.Name, &w, &h, 0);
        b.width = w;
        b.height = h;
        rects[i] = {b.x, b.y, b.x + w, b.y + h};
    }
}

// The small keys of the main page get a margin the finger can hit.
bool GrowsOnS0(DWORD k) { return k <= 3 || k == 23 || (k >= 32 && k <= 47); }

// Settles the tab and link states before drawing, so the page shows what they say now. While
// ContextAfterSearch is set, a search keeps the phone tab in front; the first paint after it is
// idle moves to the music tab and clears the mark.
void PaintMainPage(HDC dc) {
    PairedCount = static_cast<BYTE>(PairedFill);
    if (ContextAfterSearch) {
        if (PhoneLink.SearchState != SEARCH_IDLE) {
            BtTab = 0;
        } else {
            BtTab = 1;
            IdleArmed = 0;
            ContextAfterSearch = 0;
        }
    }
    // Only a state of 0 is raised, so a connected side keeps its value. Just the side of the open
    // tab is touched.
    if (BtTab == 0 && PhoneLink.LinkState == 0 && PairedCount != 0) PhoneLink.LinkState = LINK_PAIRED_KNOWN;
    if (BtTab == 1 && MusicLink.LinkState == 0 && PairedCount != 0) MusicLink.LinkState = LINK_PAIRED_KNOWN;
    DrawBtMainPage(dc);
}

// Runs without g_BtLock. The request is taken and cleared first, so a pass that queues nothing
// shows nothing.
void ShowPainted() {
    const PaintedShow how = PendingShow;
    PendingShow = SHOW_NOTHING;
    if (how == SHOW_FADE_IN) {
        FadeInMainPage();
    } else if (how == SHOW_FRAME) {
        DD_ReleaseBuffer();
        DD_Show();
    }
}

// Every pass draws the progress, but only the first starts the upgrade. The module link is stopped
// before the upgrade thread starts, as both use the port, and UpgradeDone is cleared before then
// so that it cannot wipe out a result of the new thread.
void PaintUpgradePage(HDC dc) {
    DrawUpgradeProgress(dc);
    if (UpgradeStarted != 0) return;
    StopModuleLink();
    BtRequest.Value1 = 1;
    SendBtRequest(REQ_BT_UPGRADE_STATE);
    UpgradeDone = 0;
    StartDfuThread();
    UpgradeStarted = 1;
}

}  // namespace

const LanguageTextTable g_BtTexts = {kLanguageFiles,
                                     static_cast<DWORD>(sizeof(kLanguageFiles) / sizeof(kLanguageFiles[0])),
                                     g_BtLangTexts, BT_TEXT_ENTRIES};

int LoadSkinLayout() {
    const SkinLayoutTable layout = {BT_LAYOUT_PATH, BT_SECTIONS, kSections};
    return WalkSkinLayout(&layout);
}

// Needs the layout and the pictures loaded, since positions and names come from the one and sizes
// from the other.
void BuildTouchRects() {
    RectsFromButtons(g_S0Button1, g_RectS0, S0_BUTTON1);
    RectsFromButtons(g_S1Button1, g_RectS1, S1_BUTTON1);
    RectsFromButtons(g_S2Button1, g_RectS2, S2_BUTTON1);
    RectsFromButtons(g_S3Button1, g_RectS3, S3_BUTTON1);
    for (DWORD k = 0; k < S0_BUTTON1; ++k) {
        if (!GrowsOnS0(k)) continue;
        RECT& r = g_RectS0[k];
        // Only the touch rectangle grows, not the drawn button: an edge pair of 100 and 140
        // becomes 87 and 153.
        r = {r.left - BUTTON_GROW, r.top - BUTTON_GROW, r.right + BUTTON_GROW, r.bottom + BUTTON_GROW};
    }
    // The list areas start at a button's corner and run down to the screen's bottom edge. Their
    // widths are those RectsFromButtons stored above.
    const SkinIcon& a = g_S0Button1[25];
    ListAreaA = {a.x, a.y, a.x + a.width, SCREEN_HEIGHT};
    const SkinIcon& b = g_S2Button1[16];
    ListAreaB = {b.x, b.y, b.x + b.width, SCREEN_HEIGHT};
    ListTopRow = 0;
}

int PlaformInit() {
    Mem_ImageResLoad("\\VirodeDuzo\\KVR\\Skin\\BlueTooth.pak", 0, reinterpret_cast<void*>(ImgMapFileAddr));
    SetLanguageTextTable(&g_BtTexts);
    LoadLanguageTexts(m_AppComInfo.LanguageId, &g_BtTexts);
    LoadedLanguage = m_AppComInfo.LanguageId;
    g_hDrawMutex = G2D_CreateMutex();
    g_hSynEvent = DD_CreateSynEvent();
    g_hBgImage = Bg_ImageCreateBuffer();
    g_hSysSaveEvent = SysSave_CreateEvent();
    Mem_ImageResLoad("\\VirodeDuzo\\KVR\\Skin\\Dynamic_Red.pak", 1,
                     reinterpret_cast<void*>(ImgMapFileAddr + DYNAMIC_AREA_OFFSET));
    LoadSkinLayout();
    BuildTouchRects();
    PenDown = 0;
    RedrawRequest = 0;
    return 1;
}

// The same page is left alone unless forced; a forced repeat restarts it and makes PrevUiMode
// equal to UiMode. The lock keeps UiMain from painting between the redraw request and the new page
// number.
void SetUiMode(int page, int force) {
    BtStateGuard lock(g_BtLock);
    if (page == UiMode && force == 0) return;
    PrevUiMode = UiMode;
    RedrawRequest = 1;
    PageDrawn = 0;
    CallActiveMark = 0;
    ListTopRow = 0;
    UiMode = page;
}

// The larger value wins, so a plain frame queued after a fade-in does not cancel the fade.
void QueueShow(PaintedShow how) {
    if (how > PendingShow) PendingShow = how;
}

void UiMain() {
    // The state lock comes before the drawing mutex everywhere, the show notice's text load too.
    std::unique_lock<std::recursive_mutex> lock(g_BtLock);
    if (RedrawRequest == 0) return;
    // Cleared before painting, so a request raised by the paint itself stands for the next call.
    RedrawRequest = 0;
    WaitForSingleObject(g_hDrawMutex, INFINITE);
    // Paints only while the display is registered to this program's mode: with CurrentMode 0x50
    // the id has to be 0x350.
    if (DD_GetRegisterAppId() == (0x300u | CurrentMode) && DD_GetInitState() != 0) {
        HDC dc = GetDC(g_hAppWnd);
        if (UiMode == UI_MODE_MAIN)
            PaintMainPage(dc);
        else if (UiMode == UI_MODE_UPGRADE)
            PaintUpgradePage(dc);
        ReleaseDC(g_hAppWnd, dc);
    }
    // The picture is made; its frame waits need only the drawing mutex.
    lock.unlock();
    ShowPainted();
    ReleaseMutex(g_hDrawMutex);
}

int CreateCondensedTextTexture(const SkinText* rec, const WCHAR* text, DWORD flags, int slot) {
    return CreateTextTextureScaledFrom(g_BtLangTexts, BT_TEXT_ENTRIES, rec, text, flags, slot, 1.36, 0.25);
}

// Both factors shrink together and keep their proportion: 100 percent gives 1.4 and 0.38, 50
// percent gives 0.7 and 0.19.
int CreateScaledTextTexture(const SkinText* rec, const WCHAR* text, DWORD flags, int slot, int percent) {
    const double scale = percent * 0.01;
    return CreateTextTextureScaledFrom(g_BtLangTexts, BT_TEXT_ENTRIES, rec, text, flags, slot, 1.4 * scale,
                                       0.38 * scale);
}
