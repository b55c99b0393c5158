/*
 * Gives the program's shared state its storage and one function that puts it back to zero. The
 * fields are plain globals, so they are zero before any code of the program runs. ResetBtState
 * clears them one by one under g_BtLock and ends with the main page's own state, so a field added
 * here needs its line there as well.
 */
#include "bt_state.h"
#include "main_state.h"

#include <cstring>

// Recursive, so that code holding it can call functions that take it themselves, such as
// SetUiMode.
std::recursive_mutex g_BtLock;

PhoneLinkState PhoneLink;
MusicLinkState MusicLink;
DeviceEntry SearchList[BT_LIST_MAX];
int SearchFill;
BYTE SearchCount;
DWORD SearchRunning;
BYTE SearchFoundMark;
BYTE AskPairedSide;
DeviceEntry PairedList[BT_LIST_MAX];
// QueryModuleState sets this to 0 when it asks for the list again. PairedCount is the copy
// PaintMainPage makes, so it keeps the former number until the next paint.
int PairedFill;
BYTE PairedCount;
BYTE ConnectedIndex;
BookPageTexts BookPage;
int BookFill;
BYTE BookState;
BYTE BookPageCount;
BYTE BookPageNo;
BYTE BookPageDigit;
BYTE BookGroupBits;
BYTE BookSubList;
BYTE BookSubBits;
BYTE BookTotalHigh;
BYTE BookTotalLow;
DWORD BookSearchMode;
DWORD BookFirstPageAsked;
DWORD BookMarquee;
char FavouriteTable[FAVOURITE_SLOTS][FAVOURITE_LEN];
char DialBuffer[DIAL_DIGITS + 1];
BYTE DialCount;
int UiMode;
int PrevUiMode;
std::atomic<BOOL> RedrawRequest;
BYTE CurrentMode;
BYTE BtTab;
int BtMode;
int TextState;
int PressedButton;
DWORD PageDrawn;
int ListTopRow;
DWORD StaticLayerSaved;
int ListHighlightSlot;
DWORD PenDown;
AppComInfo m_AppComInfo;
DWORD LoadedLanguage;
BYTE BtStatus[BT_STATUS_SIZE];
DWORD ClockKnown;
BYTE OptionA;
BYTE OptionB;
WCHAR ModuleVersion[16];
LauncherRequest BtRequest;
DWORD PairingByUser;
DWORD AutoConnectTimer;
DWORD ConnectTimerRunning;
DWORD CallEndTimers;
DWORD CallClockRunning;
DWORD CallReportTimer;
DWORD CallActiveMark;
DWORD CallerNameKnown;
DWORD MusicPausedByUs;
DWORD MediaKeyLatch;
BYTE MusicSourceRequested;
DWORD ContextAfterSearch;
DWORD IdleArmed;
BYTE UpgradeStarted;
DWORD UpgradeDone;

// Created by PlaformInit. ResetBtState leaves these four alone, since clearing them would lose the
// open objects.
HANDLE g_hDrawMutex;
HANDLE g_hSynEvent;
HANDLE g_hBgImage;
HANDLE g_hSysSaveEvent;

namespace {

// Takes a reference so that sizeof covers a whole array: SearchList is 8 entries of 44 bytes, 352
// in all. It suits plain data only.
template <typename T>
void Zero(T& v) {
    std::memset(&v, 0, sizeof(v));
}

}  // namespace

void ResetBtState() {
    BtStateGuard lock(g_BtLock);
    Zero(PhoneLink);
    Zero(MusicLink);
    Zero(SearchList);
    SearchFill = 0;
    SearchCount = 0;
    SearchRunning = 0;
    SearchFoundMark = 0;
    AskPairedSide = 0;
    Zero(PairedList);
    PairedFill = 0;
    PairedCount = 0;
    ConnectedIndex = 0;
    Zero(BookPage);
    BookFill = 0;
    BookState = 0;
    BookPageCount = 0;
    BookPageNo = 0;
    BookPageDigit = 0;
    BookGroupBits = 0;
    BookSubList = 0;
    BookSubBits = 0;
    BookTotalHigh = BookTotalLow = 0;
    BookSearchMode = BookFirstPageAsked = BookMarquee = 0;
    Zero(FavouriteTable);
    Zero(DialBuffer);
    DialCount = 0;
    UiMode = PrevUiMode = 0;
    // Assigned, not passed to Zero, because it is an atomic.
    RedrawRequest = 0;
    CurrentMode = 0;
    BtTab = 0;
    BtMode = 0;
    TextState = 0;
    PressedButton = 0;
    PageDrawn = 0;
    ListTopRow = 0;
    StaticLayerSaved = 0;
    ListHighlightSlot = 0;
    PenDown = 0;
    Zero(m_AppComInfo);
    LoadedLanguage = 0;
    Zero(BtStatus);
    ClockKnown = 0;
    OptionA = OptionB = 0;
    Zero(ModuleVersion);
    Zero(BtRequest);
    PairingByUser = AutoConnectTimer = ConnectTimerRunning = 0;
    CallEndTimers = CallClockRunning = CallReportTimer = CallActiveMark = CallerNameKnown = 0;
    MusicPausedByUs = MediaKeyLatch = 0;
    MusicSourceRequested = 0;
    ContextAfterSearch = IdleArmed = 0;
    UpgradeStarted = 0;
    UpgradeDone = 0;
    ResetMainPageState();
}
