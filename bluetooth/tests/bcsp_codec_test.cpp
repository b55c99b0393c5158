// The BCSP packet layer both ways: what goes on the wire for each kind of packet, and which frames
// from the module are taken, with corrupted and over-long frames among them.
#include <chrono>
#include <cstring>
#include <thread>

#include "dfu_wire.h"
#include "kvrtest/wait_until.h"

namespace dfutest {
namespace {

using Codec = DfuTest;

std::string Bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s += static_cast<char>(b);
    return s;
}

TEST_F(Codec, AnAcknowledgementIsSixBytesOnTheWire) {
    BcspSendAck(3);
    // Byte 0: acknowledgement 3 in bits 3-5, unreliable, sequence 0; checksum 0xFF - 0x18.
    EXPECT_EQ(Take(), Bytes({0xC0, 0x18, 0x00, 0x00, 0xE7, 0xC0}));
}

TEST_F(Codec, AReliablePacketIsEscapedNumberedAndArmsItsTimeOut) {
    const std::string payload = Bytes({0x01, 0xC0, 0x02, 0xDB, 0x03});
    std::memcpy(DfuTxBuffer.Payload(), payload.data(), payload.size());
    DfuRxBuffer.Byte0 = 4;  // the module's last sequence number: the acknowledgement is 5
    DfuTxBuffer.Byte0 = 6;
    BcspSendReliable(static_cast<DWORD>(payload.size()), 1000);
    const std::string wire = Take();
    EXPECT_NE(wire.find(Bytes({0xDB, 0xDC})), std::string::npos);
    EXPECT_NE(wire.find(Bytes({0xDB, 0xDD})), std::string::npos);
    EXPECT_EQ(wire.substr(1, wire.size() - 2).find('\xC0'), std::string::npos) << "no bare 0xC0 inside";
    const std::vector<Packet> f = Frames(wire);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_TRUE(f[0].checksumOk);
    EXPECT_TRUE(f[0].reliable());
    EXPECT_EQ(f[0].channel, BCSP_CH_BCCMD);
    EXPECT_EQ(f[0].seq(), 6u);
    EXPECT_EQ(f[0].ack(), 5u);
    EXPECT_EQ(f[0].payload, payload);
    EXPECT_EQ(DfuTxBuffer.Byte0 & 7, 7) << "the next packet's number";
    EXPECT_EQ(g_Dfu.Timeout, 1000u);
}

TEST_F(Codec, ARetransmissionKeepsItsSequenceNumberAndALinkAnswerGoesAgainAsSeven) {
    DfuTxBuffer.Byte0 = 2;
    DfuTxBuffer.Payload()[0] = 0x55;
    BcspSendReliable(1, 1000);
    BcspTransmit(&DfuTxBuffer, true);
    std::vector<Packet> f = Frames(Take());
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].seq(), 2u);
    EXPECT_EQ(f[1].seq(), 2u);
    EXPECT_EQ(f[1].payload, f[0].payload);

    BcspSendSyncResp();
    BcspTransmit(&DfuTxBuffer, true);
    f = Frames(Take());
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].payload, std::string(reinterpret_cast<const char*>(BCSP_SYNC_RESP), 4));
    EXPECT_EQ(f[0].byte0, 0);
    EXPECT_EQ(f[1].seq(), 7u);
    EXPECT_FALSE(f[1].reliable());
}

TEST_F(Codec, TheCrcMatchesThePublishedCheckValue) {
    // The reflected CCITT CRC with start value 0xFFFF gives 0x6F91 over "123456789"; frames carry
    // it bit-reversed.
    const char* check = "123456789";
    unsigned reversed = 0;
    for (int b = 0; b < 16; ++b) reversed = (reversed << 1) | ((0x6F91u >> b) & 1);
    EXPECT_EQ(BcspCrc(reinterpret_cast<const BYTE*>(check), 9), reversed);
}

struct DecodeCase {
    const char* name;
    std::string frame;
    bool valid;
};

std::string Corrupted(std::string frame, std::size_t at, char with) {
    frame[at] = with;
    return frame;
}

TEST_F(Codec, FramesFromTheModuleAreTakenOnlyWhenWhole) {
    const std::string reply = Bytes({0x01, 0x00, 0x09, 0x00, 0x00, 0x00, 0x03, 0x70, 0x00, 0x00});
    const std::string good = ModuleFrame(0x88, 2, reply);
    const std::string withCrc = ModuleFrame(0x88, 2, reply, true);
    std::string wrongLength = good;
    wrongLength.insert(wrongLength.size() - 1, "\x11");  // one byte more than the header says
    const DecodeCase cases[] = {
        {"whole", good, true},
        {"whole with its CRC", withCrc, true},
        {"CRC no longer matching", Corrupted(withCrc, 8, '\x42'), false},
        {"wrong header checksum", Corrupted(good, 4, static_cast<char>(good[4] ^ 1)), false},
        {"longer than its header", wrongLength, false},
        {"bad escape", Corrupted(good, 6, '\xDB'), false},
        {"too long for the receive buffer", ModuleFrame(0x88, 2, std::string(70, '\x11')), false},
        {"shorter than a header", Bytes({0xC0, 0x01, 0x02, 0xC0}), false},
    };
    for (const DecodeCase& c : cases) {
        // Start near the ring's end, so that every frame wraps.
        DfuRxRing.WriteIndex = 250;
        DfuRxRing.ReadIndex = 250;
        ToRing(c.frame);
        const BYTE start = 250;
        const BYTE end = static_cast<BYTE>(250 + c.frame.size() - 1);
        DfuRxBuffer.Channel = 0x0F;
        EXPECT_EQ(BcspDecodeFrame(&DfuRxRing, start, end), c.valid) << c.name;
        if (c.valid) {
            EXPECT_EQ(DfuRxBuffer.Channel, 2) << c.name;
            EXPECT_EQ(DfuRxBuffer.Length, reply.size()) << c.name;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(DfuRxBuffer.Payload()), reply.size()), reply) << c.name;
        } else {
            EXPECT_EQ(DfuRxBuffer.Channel, 0x0F) << c.name << ": a refused frame changes no field";
        }
    }
}

TEST_F(Codec, TheRingWrapsInOrderAndRefusesWhatWouldOverwriteUnreadBytes) {
    DfuRxRing.WriteIndex = 200;
    DfuRxRing.ReadIndex = 200;
    for (int i = 0; i < 300; ++i) DfuRingPut(&DfuRxRing, static_cast<BYTE>(i));
    EXPECT_EQ(DfuRxRing.Dropped.load(), 300u - 255u);
    EXPECT_EQ(DfuRxRing.WriteIndex.load(), static_cast<BYTE>(200 + 255));
    for (int i = 0; i < 255; ++i) ASSERT_EQ(DfuRxRing.Bytes[static_cast<BYTE>(200 + i)], static_cast<BYTE>(i)) << i;
}

// One frame from the module through the packet handler.
void Receive(const std::string& frame) {
    DfuRxRing.WriteIndex = 0;
    DfuRxRing.ReadIndex = 0;
    ToRing(frame);
    ASSERT_TRUE(BcspDecodeFrame(&DfuRxRing, 0, static_cast<BYTE>(frame.size() - 1)));
    BcspOnPacket();
}

std::string KeyReply(WORD key) {
    return Bytes({0x01, 0x00, 0x09, 0x00, 0x00, 0x00, 0x03, 0x70, 0x00, 0x00, key & 0xFF, key >> 8, 1, 0, 0, 0, 0, 0});
}

TEST_F(Codec, AReliablePacketReceivedTwiceIsAcknowledgedTwiceAndHandledOnce) {
    g_Dfu.Stage = 4;
    PendingVarType = BCCMD_SETREQ;
    DfuTxBuffer.Byte0 = 1;  // the key write went out as 0; the module's answer acknowledges it
    const std::string reply = ModuleFrame(0x80 | (1 << 3) | 0, 2, KeyReply(PSKEY_03CD));
    Receive(reply);
    std::vector<Packet> f = Frames(Take());
    ASSERT_EQ(f.size(), 2u) << "the acknowledgement and the next key write";
    EXPECT_EQ(f[0].channel, BCSP_CH_ACK);
    EXPECT_EQ(f[0].ack(), 1u);
    EXPECT_EQ(g_Dfu.Stage, 3);
    Receive(reply);
    f = Frames(Take());
    ASSERT_EQ(f.size(), 1u) << "only the acknowledgement";
    EXPECT_EQ(f[0].channel, BCSP_CH_ACK);
    EXPECT_EQ(g_Dfu.Stage, 3);
}

TEST_F(Codec, APacketThatDoesNotAcknowledgeTheLastSentIsIgnoredAfterItsAcknowledgement) {
    g_Dfu.Stage = 4;
    PendingVarType = BCCMD_SETREQ;
    DfuTxBuffer.Byte0 = 2;
    Receive(ModuleFrame(0x80 | (1 << 3) | 0, 2, KeyReply(PSKEY_03CD)));
    const std::vector<Packet> f = Frames(Take());
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].channel, BCSP_CH_ACK);
    EXPECT_EQ(g_Dfu.Stage, 4);
}

TEST_F(Codec, AConfStartsTheModuleSequenceAfresh) {
    g_Dfu.Stage = 25;
    LastRxSeq = 0;
    Receive(ModuleFrame(0, 1, std::string(reinterpret_cast<const char*>(BCSP_CONF), 4)));
    EXPECT_EQ(LastRxSeq, 7);
    const std::vector<Packet> f = Frames(Take());
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].payload, std::string(reinterpret_cast<const char*>(BCSP_CONF_RESP), 4));
}

// The run loop on bytes already in the ring: frames between any number of 0xC0s, with bytes of no
// frame before them, reach the stage machine; the run ends at the time-out's error.
TEST_F(Codec, TheRunLoopFindsFramesBetweenRepeatedEndsAndSkipsStrayBytes) {
    g_Dfu.Stage = 0;
    g_Dfu.SyncAttempt = 2;  // the next time-out ends the run
    g_Dfu.Timeout = 1;
    DfuRxRing.WriteIndex = 0;
    DfuRxRing.ReadIndex = 0;
    // DfuRun drops what came before it; the frame comes from a thread once it runs, which the
    // stray byte before it shows: the run has dropped it.
    ToRing("x");
    std::thread module([] {
        systest::WaitUntil([] { return DfuRxRing.ReadIndex.load() == DfuRxRing.WriteIndex.load(); },
                           std::chrono::seconds(10), {}, std::chrono::milliseconds(1));
        ToRing("noise\r\n" + std::string("\xC0\xC0") +
               ModuleFrame(0, 1, std::string(reinterpret_cast<const char*>(BCSP_SYNC), 4)));
    });
    g_Dfu.Timeout = 400;
    DfuRun();
    module.join();
    EXPECT_EQ(g_Dfu.SyncAttempt, 3) << "the SYNC was taken";
    EXPECT_EQ(g_Dfu.Stage, 1);
    const std::vector<Packet> f = Frames(Take());
    ASSERT_GE(f.size(), 1u);
    EXPECT_EQ(f[0].payload, std::string(reinterpret_cast<const char*>(BCSP_SYNC_RESP), 4));
    EXPECT_EQ(g_Dfu.ErrorCode, DFU_ERR_NO_ANSWER) << "stage 1 waited for CONF, and its retries ran out";
}

}  // namespace
}  // namespace dfutest
