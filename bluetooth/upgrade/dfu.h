// The module firmware upgrade: the upgrade port on "COM3:" and its threads, the BCSP packet layer,
// the BCCMD key writes and resets, the DFU requests with the stage machine that drives them, and the
// upgrade thread that takes the ".dfu" file from the card.
#pragma once

#include <atomic>
#include <cstddef>

#include "bt_state.h"

// ---- Upgrade port --------------------------------------------------------------------------------
constexpr DWORD DFU_RING_SIZE = 256;
struct DfuRing {
    BYTE Bytes[DFU_RING_SIZE];
    std::atomic<BYTE> WriteIndex;  // the receive thread's
    std::atomic<BYTE> ReadIndex;   // DfuRun's
    std::atomic<DWORD> Dropped;    // bytes refused because the reader was a whole ring behind
};

extern HANDLE hDfuPort;
extern HANDLE hDfuRecvThread;
extern HANDLE hDfuIdleThread;
extern HANDLE hDfuTxEvent;
extern HANDLE hDfuRxEvent;  // set after each byte stored, so the run loop waits instead of spinning
extern DfuRing DfuRxRing;
extern std::atomic<DWORD> UpgradeProgress;

// Where the upgrade's bytes, pauses and baud changes go: the port, or a test's recorder.
struct DfuWire {
    void (*PutByte)(BYTE b);
    void (*Pause)(DWORD ms);
    BOOL (*SetBaud)(DWORD baud);
};
extern const DfuWire* g_pDfuWire;
extern const DfuWire kDfuPortWire;

int DfuOpenPort(DWORD baud, DfuRing* ring);
void StartDfuIdleThread();
// Ends both threads (the receive thread is woken and waited for) and closes the port.
void DfuClosePort();
void DfuPutByte(BYTE b);
void DfuSendText(const BYTE* text, DWORD length);
BOOL DfuSetBaud(DWORD baud);
void DfuSleep(DWORD ms);
// One byte from the module into the ring; false when the ring is full and the byte is refused.
bool DfuRingPut(DfuRing* ring, BYTE b);

// ---- BCSP ------------------------------------------------------------------------------------------
constexpr DWORD BCSP_HEADER = 4;
constexpr BYTE BCSP_RELIABLE = 0x80;
constexpr BYTE BCSP_CRC_PRESENT = 0x40;
constexpr BYTE BCSP_CH_ACK = 0;
constexpr BYTE BCSP_CH_LINK = 1;
constexpr BYTE BCSP_CH_BCCMD = 2;
constexpr BYTE BCSP_CH_DFU = 12;
constexpr DWORD DFU_TX_BUFFER = 1104;
constexpr DWORD DFU_RX_BUFFER = 64;
constexpr DWORD DFU_ACK_BUFFER = 24;

struct BcspPacketBuffer {
    BYTE* Frame;  // header first, then the payload
    DWORD Capacity;
    BYTE Byte0;  // header byte 0: sequence, acknowledgement, CRC and reliable bits
    BYTE Channel;
    WORD Length;  // payload bytes (12 bits)
    BYTE* Payload() const { return Frame + BCSP_HEADER; }
};

extern BcspPacketBuffer DfuTxBuffer;
extern BcspPacketBuffer DfuRxBuffer;
extern BcspPacketBuffer DfuAckBuffer;
extern BYTE LastRxSeq;

extern const BYTE BCSP_SYNC[4];
extern const BYTE BCSP_CONF[4];
extern const BYTE BCSP_SYNC_RESP[4];
extern const BYTE BCSP_CONF_RESP[4];

void DfuBindBuffers(DfuRing* ring, BcspPacketBuffer* rx, BcspPacketBuffer* tx, BcspPacketBuffer* ack);
void BcspMakeHeader(BcspPacketBuffer* b);
void BcspSendFrame(const BcspPacketBuffer* b);
void BcspTransmit(BcspPacketBuffer* b, bool retransmit);
void BcspSendReliable(DWORD length, DWORD timeoutMs);
void BcspSendSyncResp();
void BcspSendConfResp();
void BcspSendAck(BYTE ack);
// The 16-bit CRC of a frame that carries one (bit-reversed CCITT, sent high byte first).
WORD BcspCrc(const BYTE* bytes, DWORD count);
// One frame of the ring (start and end at its 0xC0s) into the receive buffer; true when its length
// matches its header, its header checksum is right and, when it has one, its CRC too.
bool BcspDecodeFrame(const DfuRing* ring, BYTE start, BYTE end);
void BcspOnPacket();
void DfuTickTimeout();
void DfuRun();

// ---- BCCMD -----------------------------------------------------------------------------------------
constexpr WORD BCCMD_GETRESP = 1;
constexpr WORD BCCMD_SETREQ = 2;
constexpr WORD BCCMD_VAR_PS = 0x7003;
constexpr WORD BCCMD_VAR_WARM_RESET = 0x4002;
constexpr WORD BCCMD_VAR_COLD_RESET = 0x4001;
constexpr WORD PSKEY_HOST_INTERFACE = 0x01BE;  // the module's serial baud word
constexpr WORD PSKEY_025D = 0x025D;
constexpr WORD PSKEY_03CD = 0x03CD;
constexpr DWORD PS_VALUE_MAX = 50;

extern WORD PendingVarType;

WORD BaudWord(DWORD baud);
void BccmdFillHeader(WORD type, WORD lengthWords, WORD varId);
void BccmdSetVar(WORD varId, const WORD* words, DWORD count);
void BccmdSetPsKey(WORD key, const WORD* words, DWORD count);
void BccmdOnReply(const BYTE* payload, DWORD length);
void PsKeyReplyToEvent(WORD key);
void ClearPendingVar();

// ---- DFU requests and the stage machine -------------------------------------------------------------
constexpr WORD DFU_EV_NONE = 0, DFU_EV_SYNC = 2, DFU_EV_CONF = 3, DFU_EV_TEXT = 18, DFU_EV_TIMEOUT = 19,
               DFU_EV_ERROR = 20;
constexpr BYTE DFU_DETACH = 0, DFU_DNLOAD = 1, DFU_GETSTATUS = 3, DFU_VENDOR7 = 7, DFU_VENDOR8 = 8, DFU_VENDOR9 = 9;
constexpr WORD DFU_STAGE_DONE = 33;
constexpr DWORD DFU_SUFFIX = 16;

// Codes of the faults the stage machine itself guards against.
constexpr WORD DFU_ERR_BLOCK_SIZE = 0xC01;  // the module reported a download block size of 0
constexpr WORD DFU_ERR_NO_ANSWER = 0x666;   // a request still unanswered after its last retry
constexpr DWORD DFU_RETRIES_MAX = 5;
constexpr DWORD DFU_REPLY_GUARD_MS = 3000;  // what an acknowledged request may wait for its reply

struct DfuState {
    DWORD FileSize;
    DWORD SentBytes;
    DWORD PollTimeout;
    DWORD Timeout;
    DWORD OrgBaudRate;
    DWORD HighSpeedBaudRate;
    WORD TransferSize;
    WORD BlockNumber;
    WORD Stage;
    WORD Event;
    WORD ErrorCode;
    WORD AdvErrCode;
    WORD tx_size;
    BYTE LastRequest;
    BYTE SyncAttempt;
    BYTE CmdType;
    BYTE ReplyPending;  // a DFU request awaits its reply; any other reply is stray
    WORD Retries;       // retransmissions since the stage last moved on
    DfuRing* Ring;
};

extern DfuState g_Dfu;

void DfuStart(DWORD fileSize, DWORD orgBaud, DWORD highBaud, WORD txSize, BYTE cmdType);
void DfuSendRequest(BYTE request);
void DfuOnReply(const BYTE* payload, DWORD length);
void DfuOnEvent();
void DfuDoStage();
void DfuAbort();

// ---- Upgrade thread and file ------------------------------------------------------------------------
constexpr DWORD DFU_COMMAND_MAX = 10;
struct DfuCommand {
    BYTE Length;
    BYTE Bytes[DFU_COMMAND_MAX];
};
extern DfuCommand EnterCommand;
extern DfuCommand QueryCommand;
extern DfuCommand PreludeCommand;

constexpr const WCHAR* DFU_FOLDER = u"\\Storage Card\\5830@@BT";
constexpr DWORD DFU_FILE_MAX = 4u << 20;  // far above any module image; bounds the heap block

// How the last upgrade ended, for the page: running, done, failed, or no file to send.
constexpr DWORD DFU_RESULT_RUNNING = 0, DFU_RESULT_DONE = 1, DFU_RESULT_FAILED = 2, DFU_RESULT_NO_FILE = 3;
extern std::atomic<DWORD> UpgradeResult;
extern std::atomic<DWORD> UpgradeFileSize;
extern WCHAR UpgradeFilePath[MAX_PATH];

int StartDfuThread();
DWORD DfuThread(LPVOID);
bool SetDfuEntryCommands(int type);
int FindDfuFile(LPCWSTR folder);
void DfuReadFileData(BYTE* destination, DWORD n);
// The page's percentage: 100 once done, else progress x 100 / size (0 while the size is unknown).
DWORD UpgradePercentFor(DWORD progress, DWORD fileSize, DWORD done);
extern DWORD UpgradePercent;

// The image the blocks are read from (the thread's heap block; tests lend one).
void DfuSetImage(const BYTE* image, DWORD size);
