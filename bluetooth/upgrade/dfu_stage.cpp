// The DFU requests on BCSP channel 12 and the stage machine that takes the module from text mode
// into upgrade mode, downloads the image block by block and brings the module back.
#include <cstring>

#include "dfu.h"

// Everything turns on g_Dfu: a stage's action sends something and sets a time-out, the answer or
// its absence becomes Event, and DfuOnEvent matches it with Stage and enters the next stage, whose
// action runs at once. DfuStart has to come first, as it clears the state and sends the text
// commands. Stage numbers are not the running order, which is 0, 1, 2, 4, 5, 3, 6 to 11, 13 to 15,
// then 16 to 18 for each block, 19 to 25, 28, 26, 27 and 29 to 32. A nonzero ErrorCode marks a
// failed run.
DfuState g_Dfu;

namespace {

constexpr DWORD SETUP_PACKET = 8;
constexpr DWORD REQUEST_TIMEOUT_MS = 750;
constexpr DWORD LONG_TIMEOUT_MS = 2000;
constexpr DWORD RETRANSMIT_MS = 1000;
constexpr DWORD QUIET_MS = 1500;
constexpr DWORD SECOND_SYNC_MS = 2500;
constexpr DWORD POLL_TIMEOUT_MAX = 15000;
constexpr DWORD POLL_TIMEOUT_FALLBACK = 300;
// The most file data one DNLOAD frame can carry, so that the copy stays inside the transmit buffer
// whatever block size the module reports.
constexpr DWORD BLOCK_ROOM = DFU_TX_BUFFER - BCSP_HEADER - SETUP_PACKET;
constexpr BYTE DFU_STATE_IDLE = 2;
constexpr BYTE DFU_STATE_DNLOAD_IDLE = 5;

const BYTE kDetach[SETUP_PACKET] = {0x21, 0x00, 0x88, 0x13, 0x00, 0x00, 0x00, 0x00};
const BYTE kDnload[SETUP_PACKET] = {0x21, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const BYTE kGetStatus[SETUP_PACKET] = {0xA1, 0x03, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00};
const BYTE kVendor7[SETUP_PACKET] = {0x41, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const BYTE kVendor8[SETUP_PACKET] = {0xC1, 0x08, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00};
const BYTE kVendor9[SETUP_PACKET] = {0xC1, 0x09, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00};

const BYTE* Template(BYTE request) {
    switch (request) {
        case DFU_DETACH: return kDetach;
        case DFU_DNLOAD: return kDnload;
        case DFU_GETSTATUS: return kGetStatus;
        case DFU_VENDOR7: return kVendor7;
        case DFU_VENDOR8: return kVendor8;
        case DFU_VENDOR9: return kVendor9;
        default: return nullptr;
    }
}

WORD Word(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// For errors found in a reply: it posts the error event and leaves the abort to DfuOnEvent.
// Error() stores its code and aborts on the spot, without touching Event or AdvErrCode.
void Fail(WORD code, WORD detail) {
    g_Dfu.Event = DFU_EV_ERROR;
    g_Dfu.AdvErrCode = detail;
    g_Dfu.ErrorCode = code;
}

void WriteKey(WORD key, WORD value) { BccmdSetPsKey(key, &value, 1); }

void SendCommand(const DfuCommand& c) { DfuSendText(c.Bytes, c.Length); }

// Retries and Event are cleared before the action runs, so what the action sets survives. Timeout
// is left alone: stages 17 and 20 have no action, and DfuOnEvent sets their wait after this
// returns.
void Enter(WORD stage) {
    g_Dfu.Stage = stage;
    g_Dfu.Retries = 0;
    g_Dfu.Event = DFU_EV_NONE;
    DfuDoStage();
}

// A stage entered without its action (link establishment answers).
void Move(WORD stage) {
    g_Dfu.Stage = stage;
    g_Dfu.Retries = 0;
    g_Dfu.Event = DFU_EV_NONE;
}

void Error(WORD code) {
    g_Dfu.ErrorCode = code;
    DfuAbort();
}

// Retries are bounded: a request still unanswered after the last one ends the upgrade.
bool RetryAllowed() {
    // With a limit of 3, three time-outs each allow a repeat and the fourth ends the run. Enter
    // and Move reset the count.
    if (++g_Dfu.Retries <= DFU_RETRIES_MAX) return true;
    Error(DFU_ERR_NO_ANSWER);
    return false;
}

void Retransmit() {
    if (!RetryAllowed()) return;
    // The frame is sent as already built. Going through DfuSendRequest again would read the next
    // bytes of the image and advance BlockNumber, so a block would be lost.
    BcspTransmit(&DfuTxBuffer, true);
    g_Dfu.Timeout = RETRANSMIT_MS;
}

// The rows for the time-out event; true when one fitted.
bool OnTimeout() {
    DfuState& d = g_Dfu;
    switch (d.Stage) {
        case 0:
            // No SYNC at the original speed: listen once more at the high speed, then give up with
            // error 5.
            if (d.SyncAttempt == 0) {
                d.SyncAttempt = 2;
                if (!DfuSetBaud(d.HighSpeedBaudRate)) {
                    Error(8);
                    return true;
                }
                d.Timeout = SECOND_SYNC_MS;
                d.Event = DFU_EV_NONE;
            } else {
                Error(5);
            }
            return true;
        // Here the time-out is the normal way on, not a failure: stages 2, 11, 25 and 31 wait out
        // the quiet time after CONF, and 17 and 20 wait out the module's poll time.
        case 2: Enter(4); return true;
        case 9: d.ErrorCode = 0x555; return true;
        case 10: Error(6); return true;
        case 11: Enter(13); return true;
        case 16: d.ErrorCode = 0x444; return true;
        case 17: Enter(18); return true;
        case 20: Enter(21); return true;
        case 22: d.ErrorCode = 0x555; return true;
        case 23:
            // Vendor request 7 again; the module's answers without a restart count as retries.
            if (!RetryAllowed()) return true;
            d.Stage = 22;
            d.Event = DFU_EV_NONE;
            DfuDoStage();
            return true;
        case 25: Enter(28); return true;
        case 29:
            Error(7);
            DfuDoStage();
            return true;
        case 31: Enter(32); return true;
        default: return false;
    }
}

}  // namespace

void DfuStart(DWORD fileSize, DWORD orgBaud, DWORD highBaud, WORD txSize, BYTE cmdType) {
    DfuSetBaud(orgBaud);
    DfuSleep(100);
    // The ring binding is made before the run starts and must outlive the reset of the whole
    // state.
    DfuRing* ring = g_Dfu.Ring;
    g_Dfu = {};
    g_Dfu.Ring = ring;
    g_Dfu.FileSize = fileSize;
    g_Dfu.OrgBaudRate = orgBaud;
    g_Dfu.HighSpeedBaudRate = highBaud;
    g_Dfu.tx_size = txSize;
    g_Dfu.CmdType = cmdType;
    ClearPendingVar();
    if (PreludeCommand.Length != 0) {
        SendCommand(PreludeCommand);
        DfuSleep(100);
    }
    SendCommand(QueryCommand);
    DfuSleep(100);
    SendCommand(EnterCommand);
    g_Dfu.Timeout = QUIET_MS;
}

void DfuSendRequest(BYTE request) {
    const BYTE* t = Template(request);
    if (t == nullptr) return;
    DfuState& d = g_Dfu;
    d.LastRequest = request;
    // The acknowledge field names the next sequence number expected from the module, modulo 8:
    // after a received 7 it is 0. The low three bits of Byte0, our own sequence number, are kept.
    const BYTE ack = static_cast<BYTE>(((DfuRxBuffer.Byte0 & 7) + 1) & 7);
    DfuTxBuffer.Byte0 = static_cast<BYTE>(BCSP_RELIABLE | (ack << 3) | (DfuTxBuffer.Byte0 & 7));
    DfuTxBuffer.Channel = BCSP_CH_DFU;
    DfuTxBuffer.Length = SETUP_PACKET;
    BYTE* p = DfuTxBuffer.Payload();
    std::memcpy(p, t, SETUP_PACKET);
    if (request == DFU_GETSTATUS) d.PollTimeout = 0;
    if (request == DFU_DNLOAD) {
        p[2] = static_cast<BYTE>(d.BlockNumber);
        p[3] = static_cast<BYTE>(d.BlockNumber >> 8);
        const DWORD remaining = d.FileSize > d.SentBytes ? d.FileSize - d.SentBytes : 0;
        // The 16-byte suffix stays behind; what is left before it can never go below nothing.
        const DWORD before = remaining > DFU_SUFFIX ? remaining - DFU_SUFFIX : 0;
        DWORD length = 0;
        if (!(d.Stage == 19 && remaining == DFU_SUFFIX)) {
            // Example with a file of 2516 bytes and a block size of 1000 that fits the buffer: the
            // blocks are 1000, 1000 and 500 bytes, SentBytes ends at 2500, and the remaining 16
            // bytes are the suffix, which is not sent.
            length = d.TransferSize < BLOCK_ROOM ? d.TransferSize : BLOCK_ROOM;
            if (before < length) length = before;
        }
        if (length != 0) DfuReadFileData(p + SETUP_PACKET, length);
        p[6] = static_cast<BYTE>(length);
        p[7] = static_cast<BYTE>(length >> 8);
        DfuTxBuffer.Length = static_cast<WORD>(SETUP_PACKET + length);
        // Progress is counted when the block is sent, not when it is answered, so a repeat must
        // not pass here again.
        d.SentBytes += length;
        d.BlockNumber = static_cast<WORD>(d.BlockNumber + 1);
    }
    BcspTransmit(&DfuTxBuffer, false);
    d.ReplyPending = 1;
    // Requests from stage 20 on get the long wait too, so the same GETSTATUS has 750 ms in stage
    // 18 and 2000 ms in stage 21.
    d.Timeout = (request == DFU_DNLOAD || d.Stage >= 20) ? LONG_TIMEOUT_MS : REQUEST_TIMEOUT_MS;
}

void DfuOnReply(const BYTE* payload, DWORD length) {
    DfuState& d = g_Dfu;
    // A reply with nothing asked, or too short for what it must carry, moves nothing on: the
    // request's time-out decides.
    if (!d.ReplyPending || length < 4) return;
    const WORD result = Word(payload);
    if (result != 0) {
        d.ReplyPending = 0;
        // A result of 3 is reported as 0xC23. A bad status byte in GETSTATUS uses the same base,
        // so only the detail, 5 here and 6 there, tells the two apart.
        Fail(static_cast<WORD>(0xC20 + result), 5);
        return;
    }
    switch (d.LastRequest) {
        case DFU_DETACH: d.Event = 9; break;
        case DFU_DNLOAD:
            // ReplyPending stays set and the time-out keeps running, so a later reply can still
            // finish the block.
            if (Word(payload + 2) != 0) return;  // not done with the block yet
            d.Event = 13;
            break;
        case DFU_GETSTATUS: {
            if (length < 10) return;
            // The poll time is 24 bits, low byte first: E8 03 00 gives 1000 ms.
            DWORD poll = payload[5] | (payload[6] << 8) | (static_cast<DWORD>(payload[7]) << 16);
            // An excessive value is replaced, not clamped: 20000 becomes 300, not 15000.
            if (poll > POLL_TIMEOUT_MAX) poll = POLL_TIMEOUT_FALLBACK;
            d.PollTimeout = poll;
            const BYTE status = payload[4];
            const BYTE state = payload[8];
            if (status != 0)
                Fail(static_cast<WORD>(0xC20 + status), 6);
            else if (state == DFU_STATE_IDLE)
                d.Event = 11;
            else if (state == DFU_STATE_DNLOAD_IDLE)
                d.Event = 12;
            else
                Fail(static_cast<WORD>(0xC40 + state), 7);
            break;
        }
        case DFU_VENDOR7: d.Event = 10; break;
        case DFU_VENDOR8: d.Event = 7; break;
        case DFU_VENDOR9: {
            if (length < 10) return;
            const WORD reported = Word(payload + 8);
            // A block size of 0 would send empty blocks for ever.
            if (reported == 0) {
                Fail(DFU_ERR_BLOCK_SIZE, 10);
                break;
            }
            // The smaller side wins: with tx_size 1080, a reported 4096 gives 1080 and 512 stays
            // 512. Stage 14 asks again after the restart, and that answer governs the download.
            d.TransferSize = reported < d.tx_size ? reported : d.tx_size;
            d.Event = 8;
            break;
        }
        default: Fail(0xC02, 8); break;
    }
    d.ReplyPending = 0;
}

// Only the port speed is restored. Stage, Event and ErrorCode stay as they are, because the
// upgrade thread logs them afterwards.
void DfuAbort() { DfuSetBaud(g_Dfu.OrgBaudRate); }

void DfuDoStage() {
    DfuState& d = g_Dfu;
    switch (d.Stage) {
        case 1:
        case 2:
        case 17:
        case 20: return;
        case 3: WriteKey(PSKEY_025D, 1); return;
        case 4: WriteKey(PSKEY_03CD, 0); return;
        // Must name the same speed that stage 10 sets on our port, or the two sides would not
        // understand each other after the restart.
        case 5: WriteKey(PSKEY_HOST_INTERFACE, BaudWord(d.HighSpeedBaudRate)); return;
        case 6:
        case 13: DfuSendRequest(DFU_VENDOR8); return;
        case 7:
        case 14: DfuSendRequest(DFU_VENDOR9); return;
        case 8: DfuSendRequest(DFU_DETACH); return;
        case 9:
        case 22: DfuSendRequest(DFU_VENDOR7); return;
        case 10:
            DfuSleep(5);
            if (!DfuSetBaud(d.HighSpeedBaudRate)) {
                Error(8);
                return;
            }
            d.Timeout = LONG_TIMEOUT_MS;
            return;
        case 15:
        case 18:
        case 21: DfuSendRequest(DFU_GETSTATUS); return;
        case 16:
        case 19: DfuSendRequest(DFU_DNLOAD); return;
        case 23: d.Timeout = LONG_TIMEOUT_MS; return;
        case 26: WriteKey(PSKEY_025D, 0); return;
        case 27: WriteKey(PSKEY_03CD, 1); return;
        // The counterpart of stage 5: the module goes back to the original speed, which stage 29
        // then sets on our port after the warm reset.
        case 28: WriteKey(PSKEY_HOST_INTERFACE, BaudWord(d.OrgBaudRate)); return;
        case 29:
            BccmdSetVar(BCCMD_VAR_WARM_RESET, nullptr, 0);
            DfuSleep(10);
            if (!DfuSetBaud(d.OrgBaudRate)) {
                Error(9);
                return;
            }
            d.Timeout = LONG_TIMEOUT_MS;
            return;
        case 32:
            BccmdSetVar(BCCMD_VAR_COLD_RESET, nullptr, 0);
            if (PreludeCommand.Length != 0) {
                DfuSleep(2000);
                SendCommand(PreludeCommand);
                DfuSleep(100);
            }
            return;
        case DFU_STAGE_DONE:
            d.Timeout = 0;
            SendCommand(QueryCommand);
            return;
        // Stages 11, 24, 25, 30 and 31 have no action and would end here, which is why they are
        // entered with Move and not with Enter.
        default: Error(2); return;
    }
}

void DfuOnEvent() {
    DfuState& d = g_Dfu;
    const WORD ev = d.Event;
    const WORD st = d.Stage;
    switch (ev) {
        case DFU_EV_NONE: return;
        case DFU_EV_ERROR: DfuAbort(); return;
        case DFU_EV_SYNC:
            // Answered in every stage, even where the event is then dropped, since the module may
            // repeat its SYNC.
            BcspSendSyncResp();
            if (st == 0) {
                Move(1);
                d.Timeout = 0;
                // An odd value records where the link was found: 1 at the original speed, 3 at the
                // high one.
                if (d.SyncAttempt == 0)
                    d.SyncAttempt = 1;
                else if (d.SyncAttempt == 2)
                    d.SyncAttempt = 3;
            } else if (st == 10 || st == 29) {
                Move(st == 10 ? 11 : 30);
                d.Timeout = 0;
            } else if (st == 23) {
                Move(24);
            } else {
                d.Event = DFU_EV_NONE;
            }
            return;
        case DFU_EV_CONF:
            BcspSendConfResp();
            // Set before the stage is looked at, because stage 11 has no branch below: it stays
            // where it is and goes on to 13 when this time runs out.
            d.Timeout = QUIET_MS;
            if (st == 1)
                Move(2);
            else if (st == 24)
                Move(25);
            else if (st == 30)
                Move(31);
            else
                d.Event = DFU_EV_NONE;
            return;
        // These three events follow the key writes and lead from stage 4 to 5, then 3, then 6.
        case 4: Enter(5); return;
        case 5: Enter(3); return;
        case 6: Enter(6); return;
        case 9:
            // Only the answer to DETACH leads on; a stray reply in another stage skips nothing.
            if (st == 8) Enter(9);
            return;
        case DFU_EV_TIMEOUT:
            if (!OnTimeout()) Retransmit();
            return;
        default: break;
    }
    // Stage and event must both match, so an answer that belongs to another stage finds no row and
    // moves nothing.
    struct Row {
        WORD stage, event, next;
    };
    static const Row kRows[] = {
        {6, 7, 7},    {7, 8, 8},    {9, 10, 10},  {13, 7, 14},  {14, 8, 15},  {15, 11, 16},
        {21, 11, 22}, {22, 10, 23}, {28, 17, 26}, {26, 15, 27}, {27, 16, 29},
    };
    for (const Row& r : kRows) {
        if (r.stage != st || r.event != ev) continue;
        Enter(r.next);
        return;
    }
    if (st == 16 && ev == 13) {
        Enter(17);
        // PollTimeout comes from the last GETSTATUS, before this block. The added 2 keeps the wait
        // above zero when the module asked for none, as only a time-out leaves stage 17.
        d.Timeout = d.PollTimeout + 2;
    } else if (st == 18 && ev == 12) {
        // SentBytes stops 16 short of the file size, so the difference cannot wrap. At exactly 16
        // left, stage 19 sends the empty DNLOAD that ends a DFU download.
        Enter(d.FileSize - d.SentBytes > DFU_SUFFIX ? 16 : 19);
    } else if (st == 19 && ev == 13) {
        Enter(20);
        d.Timeout = d.PollTimeout + 1;
    } else if (st == 32 && ev == DFU_EV_TEXT) {
        Enter(DFU_STAGE_DONE);
    }
}
