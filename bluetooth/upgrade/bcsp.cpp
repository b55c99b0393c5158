// The BCSP packet layer of the upgrade: 4-byte headers, SLIP framing, sequence and acknowledgement
// numbers, the answers to the module's link establishment, retransmission, the time-out clock and
// the run loop that drives the upgrade until it ends.
#include <cstring>

#include "dfu.h"

// Moves packets between the receive ring and the upgrade's stage machine. DfuRun finds frames in
// the ring, BcspDecodeFrame unpacks and checks them, and BcspOnPacket acknowledges them and routes
// the payload by channel before DfuOnEvent acts on the result. Outgoing requests go through
// BcspSendReliable, which also sets the time-out. DfuBindBuffers has to run first, since the
// packet buffers have no storage and g_Dfu no ring until then.
const BYTE BCSP_SYNC[4] = {0xDA, 0xDC, 0xED, 0xED};
const BYTE BCSP_CONF[4] = {0xAD, 0xEF, 0xAC, 0xED};
const BYTE BCSP_SYNC_RESP[4] = {0xAC, 0xAF, 0xEF, 0xEE};
const BYTE BCSP_CONF_RESP[4] = {0xDE, 0xAD, 0xD0, 0xD0};

BcspPacketBuffer DfuTxBuffer;
BcspPacketBuffer DfuRxBuffer;
BcspPacketBuffer DfuAckBuffer;
// 7 is the number before 0 modulo 8, so a first packet with sequence 0 is not mistaken for a
// repeat.
BYTE LastRxSeq = 7;

namespace {

constexpr BYTE SLIP_END = 0xC0;
constexpr BYTE SLIP_ESC = 0xDB;
constexpr BYTE SLIP_ESC_END = 0xDC;
constexpr BYTE SLIP_ESC_ESC = 0xDD;
constexpr DWORD TICK_MIN_MS = 2;
constexpr DWORD RUN_WAIT_MS = 2;
// An opened frame that runs longer than any the receive buffer could take, escapes and all, is
// given up so that the ring is not held by it.
constexpr DWORD FRAME_SPAN_MAX = 2 * DFU_RX_BUFFER + 2;

BYTE g_TxFrame[DFU_TX_BUFFER];
BYTE g_RxFrame[DFU_RX_BUFFER];
BYTE g_AckFrame[DFU_ACK_BUFFER];
DWORD g_LastTick = 0;

// Goes around BcspTransmit, so the sequence is not advanced: Byte0 stays 0 and the next reliable
// packet starts at sequence 0.
void SendLinkReply(const BYTE* payload) {
    DfuTxBuffer.Byte0 = 0;
    DfuTxBuffer.Channel = BCSP_CH_LINK;
    DfuTxBuffer.Length = 4;
    std::memcpy(DfuTxBuffer.Payload(), payload, 4);
    BcspMakeHeader(&DfuTxBuffer);
    BcspSendFrame(&DfuTxBuffer);
}

// For CmdType 4 a single 0xFF ends the reply, otherwise CR LF does. The BYTE casts wrap the index,
// so with write at 0 the last byte is Bytes[255].
bool TextReplySeen(const DfuRing* ring, BYTE read, BYTE write) {
    if (read == write) return false;
    const BYTE last = ring->Bytes[static_cast<BYTE>(write - 1)];
    if (g_Dfu.CmdType == 4) return last == 0xFF;
    return ring->Bytes[static_cast<BYTE>(write - 2)] == '\r' && last == '\n';
}

}  // namespace

void DfuBindBuffers(DfuRing* ring, BcspPacketBuffer* rx, BcspPacketBuffer* tx, BcspPacketBuffer* ack) {
    g_Dfu.Ring = ring;
    // On the first call Frame is still null and the sequence starts at 0; later calls keep the low
    // three bits.
    const BYTE keepSeq = tx->Frame != nullptr ? tx->Byte0 : 0;  // the sequence survives an upgrade
    *tx = {g_TxFrame, DFU_TX_BUFFER, static_cast<BYTE>(keepSeq & 7), 0, 0};
    *rx = {g_RxFrame, DFU_RX_BUFFER, 0, 0, 0};
    *ack = {g_AckFrame, DFU_ACK_BUFFER, 0, 0, 0};
}

// The 12-bit length is split over two bytes, and the last byte makes all four add up to 0xFF.
// Byte0 0x80, channel 2 and length 18 give 80 22 01 5C.
void BcspMakeHeader(BcspPacketBuffer* b) {
    BYTE* h = b->Frame;
    h[0] = b->Byte0;
    h[1] = static_cast<BYTE>((b->Channel & 0x0F) | ((b->Length & 0x0F) << 4));
    h[2] = static_cast<BYTE>(b->Length >> 4);
    h[3] = static_cast<BYTE>(0xFF - static_cast<BYTE>(h[0] + h[1] + h[2]));
}

// 0xC0 may appear on the wire only as a frame boundary, so inside the frame it goes out as DB DC,
// and 0xDB as DB DD.
void BcspSendFrame(const BcspPacketBuffer* b) {
    DfuPutByte(SLIP_END);
    const DWORD total = BCSP_HEADER + b->Length;
    for (DWORD i = 0; i < total && i < b->Capacity; ++i) {
        const BYTE c = b->Frame[i];
        if (c == SLIP_END) {
            DfuPutByte(SLIP_ESC);
            DfuPutByte(SLIP_ESC_END);
        } else if (c == SLIP_ESC) {
            DfuPutByte(SLIP_ESC);
            DfuPutByte(SLIP_ESC_ESC);
        } else {
            DfuPutByte(c);
        }
    }
    DfuPutByte(SLIP_END);
}

// Between calls Byte0 holds the next sequence number. After sending 3 it holds 4; a retransmission
// steps back to 3, sends the header with 3 and ends at 4 again. BcspOnPacket compares
// acknowledgements with this advanced value.
void BcspTransmit(BcspPacketBuffer* b, bool retransmit) {
    if (retransmit) b->Byte0 = static_cast<BYTE>((b->Byte0 & ~7) | ((b->Byte0 - 1) & 7));
    BcspMakeHeader(b);
    b->Byte0 = static_cast<BYTE>((b->Byte0 & ~7) | ((b->Byte0 + 1) & 7));
    BcspSendFrame(b);
}

void BcspSendReliable(DWORD length, DWORD timeoutMs) {
    // An acknowledgement names the next packet expected, so a received 7 is answered with 0.
    const BYTE ack = static_cast<BYTE>(((DfuRxBuffer.Byte0 & 7) + 1) & 7);
    DfuTxBuffer.Byte0 = static_cast<BYTE>(BCSP_RELIABLE | (ack << 3) | (DfuTxBuffer.Byte0 & 7));
    DfuTxBuffer.Channel = BCSP_CH_BCCMD;
    DfuTxBuffer.Length = static_cast<WORD>(length);
    BcspTransmit(&DfuTxBuffer, false);
    g_Dfu.Timeout = timeoutMs;
}

void BcspSendSyncResp() { SendLinkReply(BCSP_SYNC_RESP); }
void BcspSendConfResp() { SendLinkReply(BCSP_CONF_RESP); }

void BcspSendAck(BYTE ack) {
    // The acknowledgement has its own buffer, so the request in DfuTxBuffer stays intact for a
    // retransmission.
    DfuAckBuffer.Byte0 = static_cast<BYTE>((ack & 7) << 3);
    DfuAckBuffer.Channel = BCSP_CH_ACK;
    DfuAckBuffer.Length = 0;
    BcspMakeHeader(&DfuAckBuffer);
    BcspSendFrame(&DfuAckBuffer);
}

WORD BcspCrc(const BYTE* bytes, DWORD count) {
    // CCITT over the bits in the order they leave the UART (low bit first), then bit-reversed.
    static const WORD kNibble[16] = {0x0000, 0x1081, 0x2102, 0x3183, 0x4204, 0x5285, 0x6306, 0x7387,
                                     0x8408, 0x9489, 0xA50A, 0xB58B, 0xC60C, 0xD68D, 0xE70E, 0xF78F};
    WORD crc = 0xFFFF;
    for (DWORD i = 0; i < count; ++i) {
        // The low nibble goes in before the high one, which matches the low-bit-first order.
        crc = static_cast<WORD>((crc >> 4) ^ kNibble[(crc ^ bytes[i]) & 0x0F]);
        crc = static_cast<WORD>((crc >> 4) ^ kNibble[(crc ^ (bytes[i] >> 4)) & 0x0F]);
    }
    WORD reversed = 0;
    for (int bit = 0; bit < 16; ++bit)
        if (crc & (1u << bit)) reversed = static_cast<WORD>(reversed | (0x8000u >> bit));
    return reversed;
}

bool BcspDecodeFrame(const DfuRing* ring, BYTE start, BYTE end) {
    BcspPacketBuffer& rx = DfuRxBuffer;
    DWORD count = 0;
    bool escape = false;
    // The BYTE index wraps from 255 to 0 with the ring, so a frame may span its end. The opening
    // 0xC0 at start is skipped by the test below.
    for (BYTE i = start; i != end; ++i) {
        const BYTE c = ring->Bytes[i];
        if (c == SLIP_END) continue;
        BYTE store = c;
        // An escape followed by an unknown byte stores nothing, and the length check below judges
        // the shortened frame.
        if (escape) {
            escape = false;
            if (c == SLIP_ESC_END)
                store = SLIP_END;
            else if (c == SLIP_ESC_ESC)
                store = SLIP_ESC;
            else
                continue;
        } else if (c == SLIP_ESC) {
            escape = true;
            continue;
        }
        // Too long for the receive buffer: the frame is dropped before anything is overwritten.
        if (count >= rx.Capacity) return false;
        rx.Frame[count++] = store;
    }
    if (count < BCSP_HEADER) return false;
    const BYTE* h = rx.Frame;
    if (static_cast<BYTE>(h[0] + h[1] + h[2] + h[3]) != 0xFF) return false;
    const WORD length = static_cast<WORD>((h[1] >> 4) | (h[2] << 4));
    const bool crc = (h[0] & BCSP_CRC_PRESENT) != 0;
    // The size must match exactly: a length of 18 needs 22 bytes, or 24 with a CRC.
    if (count != length + BCSP_HEADER + (crc ? 2u : 0u)) return false;
    if (crc) {
        const WORD sent = static_cast<WORD>((h[count - 2] << 8) | h[count - 1]);
        if (BcspCrc(h, count - 2) != sent) return false;
    }
    // The fields are set after every check has passed, so a bad frame leaves Byte0 of the last
    // good one for BcspSendReliable to acknowledge.
    rx.Byte0 = h[0];
    rx.Channel = h[1] & 0x0F;
    rx.Length = length;
    return true;
}

void BcspOnPacket() {
    const BcspPacketBuffer& rx = DfuRxBuffer;
    const BYTE seq = rx.Byte0 & 7;
    if (rx.Byte0 & BCSP_RELIABLE) {
        // Acknowledged before the repeat test, because a repeat may mean that the earlier
        // acknowledgement was lost; without a new one the module could go on repeating.
        BcspSendAck(static_cast<BYTE>((seq + 1) & 7));
        if (seq == LastRxSeq) return;  // a repeat: acknowledged again, handled once
        LastRxSeq = seq;
    }
    const BYTE ack = (rx.Byte0 >> 3) & 7;
    // Apart from link packets, a packet counts only if it acknowledges everything sent so far:
    // after sending 3 the module must ask for 4.
    if (rx.Channel != BCSP_CH_LINK && ack != (DfuTxBuffer.Byte0 & 7)) return;
    switch (rx.Channel) {
        case BCSP_CH_ACK: g_Dfu.Timeout = 0; return;
        case BCSP_CH_LINK:
            if (rx.Length == 4 && std::memcmp(rx.Payload(), BCSP_SYNC, 4) == 0) {
                g_Dfu.Event = DFU_EV_SYNC;
            } else if (rx.Length == 4 && std::memcmp(rx.Payload(), BCSP_CONF, 4) == 0) {
                g_Dfu.Event = DFU_EV_CONF;
                // Numbering restarts with the link, so the next packet with sequence 0 has to pass
                // as new.
                LastRxSeq = 7;
            }
            break;
        case BCSP_CH_BCCMD:
            g_Dfu.Timeout = 0;
            BccmdOnReply(rx.Payload(), rx.Length);
            break;
        case BCSP_CH_DFU:
            if (g_Dfu.Stage != 17 && g_Dfu.Stage != 20) g_Dfu.Timeout = 0;
            DfuOnReply(rx.Payload(), rx.Length);
            break;
        default: return;
    }
    DfuOnEvent();
}

// Timeout is a countdown with two special values: 0 is off and 1 is expired. 1000 after 15 ms
// becomes 985, and 10 after 15 ms becomes 1. The unsigned subtraction stays right when
// GetTickCount wraps.
void DfuTickTimeout() {
    const DWORD now = GetTickCount();
    const DWORD elapsed = now - g_LastTick;
    // g_LastTick is left alone here, so short intervals add up instead of being lost.
    if (elapsed < TICK_MIN_MS) return;
    if (g_Dfu.Timeout > 1) g_Dfu.Timeout = elapsed >= g_Dfu.Timeout ? 1 : g_Dfu.Timeout - elapsed;
    g_LastTick = now;
}

void DfuRun() {
    DfuRing* ring = g_Dfu.Ring;
    // Bytes that came before the run are dropped; the receive thread keeps its own index.
    ring->ReadIndex.store(ring->WriteIndex.load());
    g_LastTick = GetTickCount();
    DfuTickTimeout();
    if (g_Dfu.ErrorCode != 0) return;
    for (;;) {
        // One snapshot bounds the whole pass; bytes stored meanwhile are seen on the next one.
        const BYTE write = ring->WriteIndex.load();
        BYTE read = ring->ReadIndex.load();
        if (g_Dfu.Stage == 32 && TextReplySeen(ring, read, write)) {
            g_Dfu.Event = DFU_EV_TEXT;
            DfuOnEvent();
            return;
        }
        bool progressed = false;
        // Frame search: the first 0xC0 opens, a 0xC0 right after it opens anew, the next closes.
        bool open = false;
        BYTE start = read;
        for (BYTE i = read; i != write; ++i) {
            if (ring->Bytes[i] != SLIP_END) continue;
            // Two adjacent 0xC0s are the end of one frame and the start of the next, so the second
            // becomes the opening one instead of closing an empty frame.
            if (!open || i == static_cast<BYTE>(start + 1)) {
                open = true;
                start = i;
                continue;
            }
            if (BcspDecodeFrame(ring, start, i)) {
                BcspOnPacket();
                // An acknowledgement switches the clock off, though the reply itself may still be
                // due. The guard of 3000 ms turns a reply that never comes into a time-out event.
                if (g_Dfu.Timeout == 0 && g_Dfu.Stage != DFU_STAGE_DONE && g_Dfu.ErrorCode == 0)
                    g_Dfu.Timeout = DFU_REPLY_GUARD_MS;
            }
            // The bytes are released after decoding, since the receive thread may overwrite them
            // once ReadIndex has moved.
            read = static_cast<BYTE>(i + 1);
            ring->ReadIndex.store(read);
            progressed = true;
            open = false;
            start = read;
            if (g_Dfu.ErrorCode != 0 || g_Dfu.Stage == DFU_STAGE_DONE) break;
        }
        // Bytes before an opening 0xC0 belong to no frame; an opened frame longer than any valid
        // one is given up. Either way the ring is not held by them.
        if (g_Dfu.ErrorCode == 0 && g_Dfu.Stage != 32) {
            if (!open)
                read = write;
            else if (static_cast<BYTE>(write - start) > FRAME_SPAN_MAX)
                read = write;
            else
                read = start;
            if (read != ring->ReadIndex.load()) {
                ring->ReadIndex.store(read);
                progressed = true;
            }
        }
        if (g_Dfu.Timeout == 1) {
            g_Dfu.Event = DFU_EV_TIMEOUT;
            // Cleared before DfuOnEvent, so that a time-out set by the handler is not wiped out.
            g_Dfu.Timeout = 0;
            DfuOnEvent();
        }
        DfuTickTimeout();
        if (g_Dfu.ErrorCode != 0) return;
        if (g_Dfu.Stage == DFU_STAGE_DONE) return;
        // Waits only when the pass consumed nothing, and just briefly, so the time-out clock keeps
        // moving on a silent line.
        if (!progressed) {
            if (hDfuRxEvent != nullptr)
                WaitForSingleObject(hDfuRxEvent, RUN_WAIT_MS);
            else
                Sleep(1);
        }
    }
}
