// Everything the Bluetooth program knows about the module, the phone, the music player and its
// own pages, in one place. The module receive thread, the launcher message thread and the UI thread
// (timers, touches, paint) all change it; each of them holds `g_BtLock` while it does, so a paint
// never sees a text field half written.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

#include "framework/records.h"
#include "framework/skin_parser.h"
#include "platform/win.h"

// ---- Link state values (PhoneLink.LinkState, MusicLink.LinkState) -------------------------------
constexpr BYTE LINK_CONNECTED = 0x01;
constexpr BYTE LINK_PAIRED_KNOWN = 0x02;  // not connected, but the paired list offers a reconnect

// ---- CallState ----------------------------------------------------------------------------------
constexpr BYTE CALL_NONE = 0;
constexpr BYTE CALL_DIALLING = 1;
constexpr BYTE CALL_ACTIVE = 2;
constexpr BYTE CALL_ENDED = 3;
constexpr BYTE CALL_ON_PHONE = 4;
constexpr BYTE CALL_RINGING = 5;

// ---- SearchState --------------------------------------------------------------------------------
constexpr BYTE SEARCH_IDLE = 0;
constexpr BYTE SEARCH_RUNNING = 1;
constexpr BYTE SEARCH_DONE = 3;
constexpr BYTE SEARCH_PAIRING = 4;
constexpr BYTE SEARCH_PAIRED = 5;
constexpr BYTE SEARCH_PAIR_FAILED = 6;

constexpr DWORD BT_ADDRESS_LEN = 12;
constexpr DWORD BT_NAME_LEN = 30;
constexpr DWORD BT_NUMBER_LEN = 30;
constexpr DWORD BT_CALLER_NAME_LEN = 40;

struct PhoneLinkState {
    char Address[BT_ADDRESS_LEN];  // no terminator
    char Name[BT_NAME_LEN];
    BYTE LinkState;
    BYTE CallState;
    BYTE SearchState;
    BYTE CallMinutes;
    BYTE CallSeconds;
    BYTE ConnectState;  // 0 idle, 1 connecting, 3 disconnecting
    BYTE FocusTab;      // 1 phone side, 2 music side
    char Number[BT_NUMBER_LEN];
    char CallerName[BT_CALLER_NAME_LEN];
};

struct MusicLinkState {
    BYTE LinkState;
    BYTE PlayState;
    char Name[BT_NAME_LEN + 1];
    char Address[BT_ADDRESS_LEN];
};

struct DeviceEntry {
    BYTE Digit1;
    BYTE Digit2;
    char Name[BT_NAME_LEN];
    char Address[BT_ADDRESS_LEN];
};
static_assert(sizeof(DeviceEntry) == 44);
static_assert(offsetof(DeviceEntry, Name) == 2 && offsetof(DeviceEntry, Address) == 32);

constexpr DWORD BT_LIST_MAX = 8;
constexpr DWORD BOOK_ENTRIES = 5;
constexpr DWORD BOOK_TEXT_LEN = 60;

struct BookPageTexts {
    char Text1[BOOK_ENTRIES][BOOK_TEXT_LEN];
    char Text2[BOOK_ENTRIES][BOOK_TEXT_LEN];
    char Shown[BOOK_ENTRIES][BOOK_TEXT_LEN];
};
static_assert(sizeof(BookPageTexts) == 900);

constexpr DWORD FAVOURITE_SLOTS = 10;
constexpr DWORD FAVOURITE_LEN = 40;
constexpr DWORD DIAL_DIGITS = 40;

// Pages (UiMode).
constexpr int UI_MODE_NONE = 0;
constexpr int UI_MODE_MAIN = 4;
constexpr int UI_MODE_UPGRADE = 5;

// Kept bytes of the main page's record, by their byte number in the record.
constexpr DWORD BT_STATUS_SIZE = 0x44;
constexpr DWORD BTS_ACTIVE_SOURCE = 0x19;
constexpr DWORD BTS_PAGE_SELECT = 0x40;
constexpr DWORD BTS_KEY_FLAGS = 0x42;
constexpr DWORD BTS_MEDIA_KEY = 0x43;
constexpr BYTE SOURCE_BT_AUDIO = 7;
constexpr BYTE PAGE_SELECT_MUSIC = 3;
constexpr BYTE PAGE_SELECT_UPGRADE = 4;

constexpr BYTE MCU_MODE_BT = 0x50;
constexpr BYTE MCU_MODE_BT_51 = 0x51;
constexpr BYTE MCU_MODE_BT_53 = 0x53;

// ---- The state ----------------------------------------------------------------------------------
extern std::recursive_mutex g_BtLock;
using BtStateGuard = std::lock_guard<std::recursive_mutex>;

extern PhoneLinkState PhoneLink;
extern MusicLinkState MusicLink;

extern DeviceEntry SearchList[BT_LIST_MAX];
extern int SearchFill;
extern BYTE SearchCount;
extern DWORD SearchRunning;
extern BYTE SearchFoundMark;

extern DeviceEntry PairedList[BT_LIST_MAX];
extern int PairedFill;
extern BYTE PairedCount;
extern BYTE ConnectedIndex;

extern BookPageTexts BookPage;
extern int BookFill;
extern BYTE BookState;
extern BYTE BookPageCount;
extern BYTE BookPageNo;
extern BYTE BookPageDigit;
extern BYTE BookGroupBits;
extern BYTE BookSubList;
extern BYTE BookSubBits;
extern BYTE BookTotalHigh;
extern BYTE BookTotalLow;
extern DWORD BookSearchMode;
extern DWORD BookFirstPageAsked;
extern DWORD BookMarquee;

extern char FavouriteTable[FAVOURITE_SLOTS][FAVOURITE_LEN];
// One byte beyond the 40 digits, so that the painters' 41-byte reads and clears stay inside it.
extern char DialBuffer[DIAL_DIGITS + 1];
extern BYTE DialCount;

extern int UiMode;
extern int PrevUiMode;
// Atomic because the frame loop reads it without the state lock to decide whether to sleep.
extern std::atomic<BOOL> RedrawRequest;
extern BYTE CurrentMode;
extern BYTE BtTab;
extern int BtMode;
extern int TextState;
extern int PressedButton;
extern DWORD PageDrawn;
extern int ListTopRow;
extern DWORD StaticLayerSaved;
extern int ListHighlightSlot;
extern DWORD PenDown;

extern AppComInfo m_AppComInfo;
extern DWORD LoadedLanguage;
extern BYTE BtStatus[BT_STATUS_SIZE];
// A record with the clock bytes was kept (00:00 is a time like any other once one was).
extern DWORD ClockKnown;
extern BYTE OptionA;
extern BYTE OptionB;

extern WCHAR ModuleVersion[16];
extern LauncherRequest BtRequest;

extern DWORD PairingByUser;
extern DWORD AutoConnectTimer;
extern DWORD ConnectTimerRunning;
extern DWORD CallEndTimers;
extern DWORD CallClockRunning;
extern DWORD CallReportTimer;
extern DWORD CallActiveMark;
extern DWORD CallerNameKnown;
extern DWORD MusicPausedByUs;
extern DWORD MediaKeyLatch;
extern BYTE MusicSourceRequested;
extern DWORD ContextAfterSearch;
// The side whose paired list timer 6 asks for: 2 the music side, else the hands-free side.
extern BYTE AskPairedSide;
extern DWORD IdleArmed;
extern BYTE UpgradeStarted;
extern DWORD UpgradeDone;

// Display and launcher objects of the program (PlaformInit).
extern HANDLE g_hDrawMutex;
extern HANDLE g_hSynEvent;
extern HANDLE g_hBgImage;
extern HANDLE g_hSysSaveEvent;

// Every field back to its start value (zero); the tests start from here.
void ResetBtState();
