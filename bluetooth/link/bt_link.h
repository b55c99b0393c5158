// The module link of the Bluetooth program: the serial port and its receive thread, the ring and
// the line framer, the indication handlers, the module commands, the launcher's messages, the
// timers and the favourites file.
#pragma once

#include <atomic>

#include "bt_state.h"

// ---- Serial port and receive thread ---------------------------------------------------------------
constexpr DWORD RX_RING_SLOTS = 1024;
struct RxRingRec {
    BYTE Slots[RX_RING_SLOTS];
    int ReadIndex;
    int WriteIndex;
};
static_assert(sizeof(RxRingRec) == 1032);

constexpr DWORD MODULE_LINE_MAX = 1024;
constexpr DWORD RECV_BUFFER_SIZE = 1024;

extern std::atomic<HANDLE> ModulePort;  // INVALID_HANDLE_VALUE while closed
extern HANDLE LinkStopEvent;
extern HANDLE RecvThread;
extern RxRingRec* RxRing;
extern BYTE ModuleLine[MODULE_LINE_MAX];
extern int ModuleLineCount;
extern BYTE LastLineByte;

void RxRingReset(RxRingRec* ring);
bool RxRingIsEmpty(const RxRingRec* ring);
bool RxRingIsFull(const RxRingRec* ring);
void RxRingPut(RxRingRec* ring, BYTE b);
BYTE RxRingGet(RxRingRec* ring);

// The frame's hook right after the window exists: the ring, allocated once and emptied.
void AllocRxRing();
int StartModuleLink();
int OpenPort(LPCWSTR name, DWORD baud, BYTE byteSize, BYTE stopBits, BYTE parity);
int ClosePort();
DWORD CommRecvTread(LPVOID);
// Ends the receive thread at once (page 5 hands the port to the upgrade) and closes the port.
void StopModuleLink();
// The bytes of one read: through the ring into ModuleLine, each complete line to its handler.
void ParseModuleData(const BYTE* bytes, DWORD count);

// ---- Indications ----------------------------------------------------------------------------------
// One complete line: `count` bytes including its CR LF (the handlers read nothing past them).
void DispatchModuleLine(const BYTE* line, DWORD count);

// ---- Commands to the module, words to the MCU, requests to the launcher -----------------------------
// One write of the whole command; nothing is checked.
void SendModuleCommand(const char* text);
void SendModuleBytes(const void* bytes, DWORD count);
void SendMcuWord(BYTE group, BYTE code);
void SendMcuBytes(const BYTE* bytes, DWORD count);
// BtRequest with its code set (the other bytes as the last request left them), then the
// settings-saved event.
void SendBtRequest(DWORD code);
void SendLinkStateRequest();
void SendVersionRequest();

void SendModuleInit();
void SendAutoFlags();
void QueryModuleState();

constexpr BYTE MCU_GRP_BT = 0x20;
constexpr BYTE BT_WORD_CALL_SETUP = 0x01;
constexpr BYTE BT_WORD_CALL_ENDED = 0x02;
constexpr BYTE BT_WORD_AUDIO_PHONE = 0x03;
constexpr BYTE BT_WORD_AUDIO_CAR = 0x04;
constexpr BYTE BT_WORD_CALL_ACTIVE = 0x05;
constexpr BYTE BT_WORD_MUSIC_UP = 0x10;
constexpr BYTE BT_WORD_MUSIC_DOWN = 0x11;

// ---- Launcher messages --------------------------------------------------------------------------
DWORD AppCommThread(LPVOID);
// One wake of AppCommThread over the mapping; false when nothing more of the wake was handled
// (a device command, a release).
bool HandleBtWake(BYTE* commMap);

// ---- Timers -------------------------------------------------------------------------------------
constexpr UINT BT_TIMER_LONG_PRESS = 1;
constexpr UINT BT_TIMER_PAIR_TIMEOUT = 2;
constexpr UINT BT_TIMER_PAIR_FAILED = 3;
constexpr UINT BT_TIMER_CONNECT = 4;
constexpr UINT BT_TIMER_FIND_CONNECTED = 5;
constexpr UINT BT_TIMER_ASK_PAIRED = 6;
constexpr UINT BT_TIMER_START_CONNECT = 7;
constexpr UINT BT_TIMER_CALL_CLEANUP = 8;
constexpr UINT BT_TIMER_CALL_CLOCK = 10;
constexpr UINT BT_TIMER_BOOK_PAGE = 11;
constexpr UINT BT_TIMER_RESUME_MUSIC = 12;
constexpr UINT BT_TIMER_CALL_REPORT = 13;
constexpr UINT BT_TIMER_ASK_PAIRED_AGAIN = 14;
constexpr UINT BT_TIMER_CALL_END_REPORT = 15;
constexpr UINT BT_TIMER_AUTO_CONNECT = 16;
constexpr UINT BT_TIMER_MEDIA_LATCH = 17;
constexpr UINT BT_TIMER_SEARCH = 18;
constexpr UINT BT_TIMER_LAST = 18;

// Where the program's timers go: the window titled "Bluetooth" (tests put a recorder here).
struct BtTimerSink {
    void (*Start)(UINT id, UINT periodMs);
    void (*Stop)(UINT id);
};
extern const BtTimerSink* g_pBtTimers;
void BtStartTimer(UINT id, UINT periodMs);
void BtStopTimer(UINT id);
void OnTimer(WPARAM id, LPARAM param);
void OnBtTimer(UINT id);
// The three call timers (10, 13, 15) stopped together with their flags.
void StopCallClockAndReport();

// ---- Favourites and the book page -----------------------------------------------------------------
constexpr const WCHAR* FAVOURITES_PATH = u"\\VirodeDuzo\\KVR\\Skin\\BT_FavorData.dat";
constexpr DWORD FAVOURITES_SIZE = FAVOURITE_SLOTS * FAVOURITE_LEN;
// 1 when the file was replaced whole, 0 when the save failed (the old file is kept).
int SaveFavourites();
int LoadFavourites();
void ClearBookPage();
// The paired list and the link's own address emptied, and the list asked for again in 100 ms.
void ClearPairedList(BYTE* linkState, char* address);
