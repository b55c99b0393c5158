// BCCMD set requests on BCSP channel 2: the persistent-store keys the upgrade rewrites, the two
// resets, and the check of each reply that turns a key write's answer into a stage machine event.
#include "dfu.h"

// Builds BCCMD requests as little-endian 16-bit words directly in the transmit buffer's payload
// and hands them to BcspSendReliable. The type of the last request stays in PendingVarType,
// against which a later key reply is judged. BcspOnPacket passes replies to BccmdOnReply, which
// leaves an event or an error code in g_Dfu for the DfuOnEvent call that follows.
WORD PendingVarType = 0;

namespace {

constexpr DWORD BCCMD_HEADER_WORDS = 5;
// The five header words plus key, value length and a zero word.
constexpr DWORD PS_HEADER_WORDS = 8;
constexpr DWORD VAR_DATA_MIN_WORDS = 4;
constexpr DWORD BCCMD_TIMEOUT_MS = 1000;
// (1104 - 4) / 2 = 550 words.
constexpr DWORD BCCMD_MAX_WORDS = (DFU_TX_BUFFER - BCSP_HEADER) / 2;

void PutWord(DWORD index, WORD value) {
    BYTE* p = DfuTxBuffer.Payload() + 2 * index;
    p[0] = static_cast<BYTE>(value);
    p[1] = static_cast<BYTE>(value >> 8);
}

WORD GetWord(const BYTE* payload, DWORD index) {
    return static_cast<WORD>(payload[2 * index] | (payload[2 * index + 1] << 8));
}

void Fail(WORD code, WORD detail) {
    g_Dfu.Event = DFU_EV_ERROR;
    g_Dfu.AdvErrCode = detail;
    g_Dfu.ErrorCode = code;
}

}  // namespace

// Scales by 4096 / 1000000, and the added 500000 rounds to nearest: 115200 gives 472. The 32-bit
// sum holds up to 1048453 baud.
WORD BaudWord(DWORD baud) { return static_cast<WORD>((baud * 4096u + 500000u) / 1000000u); }

void BccmdFillHeader(WORD type, WORD lengthWords, WORD varId) {
    PutWord(0, type);
    PutWord(1, lengthWords);
    // BcspTransmit advances the sequence after building its header, so this is the number the
    // packet itself will carry.
    PutWord(2, static_cast<WORD>(DfuTxBuffer.Byte0 & 7));
    PutWord(3, varId);
    PutWord(4, 0);
    PendingVarType = type;
}

void BccmdSetVar(WORD varId, const WORD* words, DWORD count) {
    DWORD total = count + BCCMD_HEADER_WORDS;
    // Short data is padded with zero words: one word still makes a 9-word request, sent as 18
    // bytes.
    if (total < BCCMD_HEADER_WORDS + VAR_DATA_MIN_WORDS) total = BCCMD_HEADER_WORDS + VAR_DATA_MIN_WORDS;
    if (total > BCCMD_MAX_WORDS) return;
    BccmdFillHeader(BCCMD_SETREQ, static_cast<WORD>(total), varId);
    for (DWORD i = BCCMD_HEADER_WORDS; i < total; ++i) {
        const DWORD k = i - BCCMD_HEADER_WORDS;
        PutWord(i, k < count ? words[k] : 0);
    }
    // A time-out of 0 leaves the clock off, so the warm reset is not timed.
    BcspSendReliable(2 * total, varId == BCCMD_VAR_WARM_RESET ? 0 : BCCMD_TIMEOUT_MS);
}

void BccmdSetPsKey(WORD key, const WORD* words, DWORD count) {
    if (count > PS_VALUE_MAX) {
        g_Dfu.ErrorCode = 0x20B;
        return;
    }
    const DWORD total = count + PS_HEADER_WORDS;
    BccmdFillHeader(BCCMD_SETREQ, static_cast<WORD>(total), BCCMD_VAR_PS);
    PutWord(5, key);
    PutWord(6, static_cast<WORD>(count));
    PutWord(7, 0);
    for (DWORD k = 0; k < count; ++k) PutWord(PS_HEADER_WORDS + k, words[k]);
    BcspSendReliable(2 * total, BCCMD_TIMEOUT_MS);
}

void BccmdOnReply(const BYTE* payload, DWORD length) {
    // A reply too short for its own header is read no further: it is as good as lost.
    if (length < 2 * BCCMD_HEADER_WORDS) return;
    if (GetWord(payload, 0) != BCCMD_GETRESP) {
        g_Dfu.ErrorCode = 0x20A;
        return;
    }
    const WORD status = GetWord(payload, 4);
    if (status != 0) {
        // A status of 3, for example, becomes error 0x203.
        g_Dfu.ErrorCode = static_cast<WORD>(0x200 + status);
        return;
    }
    if (GetWord(payload, 3) != BCCMD_VAR_PS) return;
    if (length < 2 * (BCCMD_HEADER_WORDS + 1)) return;
    PsKeyReplyToEvent(GetWord(payload, 5));
}

// The same three keys are written in two passes, so the stage tells which pass a reply belongs to:
// stages 3, 4 and 5 give events 4, 5 and 6, and stages 26, 27 and 28 give 15, 16 and 17. A key
// arriving in another stage is an error whose detail identifies the key.
void PsKeyReplyToEvent(WORD key) {
    if (PendingVarType == 0) return;
    if (PendingVarType != BCCMD_SETREQ) {
        Fail(0x210, 4);
        return;
    }
    const WORD stage = g_Dfu.Stage;
    switch (key) {
        case PSKEY_03CD:
            if (stage == 4)
                g_Dfu.Event = 5;
            else if (stage == 27)
                g_Dfu.Event = 16;
            else
                Fail(1, 1);
            return;
        case PSKEY_HOST_INTERFACE:
            if (stage == 5)
                g_Dfu.Event = 6;
            else if (stage == 28)
                g_Dfu.Event = 17;
            else
                Fail(1, 2);
            return;
        case PSKEY_025D:
            if (stage == 3)
                g_Dfu.Event = 4;
            else if (stage == 26)
                g_Dfu.Event = 15;
            else
                Fail(1, 9);
            return;
        default: Fail(0x20F, 3); return;
    }
}

void ClearPendingVar() { PendingVarType = 0; }
