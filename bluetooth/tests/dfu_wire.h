// A recorder for the upgrade's wire: every byte the program sends, and the frames in it decoded by
// the tests' own reading of the framing (not the program's), plus helpers that put module frames
// into the receive ring.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dfu.h"

namespace dfutest {

inline std::string g_wire;
inline int g_baudFails = 0;  // the next this many baud changes fail

inline void Record(BYTE b) { g_wire += static_cast<char>(b); }
inline void NoPause(DWORD) {}
inline BOOL Baud(DWORD) {
    if (g_baudFails == 0) return TRUE;
    --g_baudFails;
    return FALSE;
}
inline const DfuWire kRecorder = {Record, NoPause, Baud};

struct Packet {
    BYTE byte0 = 0;
    BYTE channel = 0;
    std::string payload;
    bool checksumOk = false;
    unsigned seq() const { return byte0 & 7; }
    unsigned ack() const { return (byte0 >> 3) & 7; }
    bool reliable() const { return (byte0 & 0x80) != 0; }
};

// The frames of the wire between 0xC0 pairs, unescaped.
inline std::vector<Packet> Frames(const std::string& wire) {
    std::vector<Packet> out;
    std::string cur;
    bool in = false;
    for (std::size_t i = 0; i < wire.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(wire[i]);
        if (c == 0xC0) {
            if (in && !cur.empty()) {
                Packet p;
                p.byte0 = static_cast<BYTE>(cur[0]);
                p.channel = static_cast<BYTE>(cur[1]) & 0x0F;
                p.payload = cur.substr(4);
                p.checksumOk = static_cast<unsigned char>(cur[0] + cur[1] + cur[2] + cur[3]) == 0xFF &&
                               ((static_cast<unsigned char>(cur[1]) >> 4) |
                                (static_cast<unsigned char>(cur[2]) << 4)) == static_cast<int>(p.payload.size());
                out.push_back(p);
                cur.clear();
                in = false;
            } else {
                in = true;
                cur.clear();
            }
            continue;
        }
        if (c == 0xDB && i + 1 < wire.size()) {
            const unsigned char n = static_cast<unsigned char>(wire[++i]);
            cur += static_cast<char>(n == 0xDC ? 0xC0 : 0xDB);
        } else {
            cur += static_cast<char>(c);
        }
    }
    return out;
}

inline std::string Take() {
    std::string w;
    w.swap(g_wire);
    return w;
}

// A module frame as the module sends it: header with its checksum, payload, CRC when asked, SLIP.
inline std::string ModuleFrame(BYTE byte0, BYTE channel, const std::string& payload, bool crc = false) {
    std::string raw;
    if (crc) byte0 |= 0x40;
    raw += static_cast<char>(byte0);
    raw += static_cast<char>((channel & 0x0F) | ((payload.size() & 0x0F) << 4));
    raw += static_cast<char>(payload.size() >> 4);
    raw += static_cast<char>(0xFF - static_cast<unsigned char>(raw[0] + raw[1] + raw[2]));
    raw += payload;
    if (crc) {
        // Bit by bit: low bit first through the reflected CCITT polynomial, then reversed.
        unsigned reg = 0xFFFF;
        for (unsigned char c : raw)
            for (int b = 0; b < 8; ++b) {
                const bool mix = ((reg ^ (c >> b)) & 1) != 0;
                reg >>= 1;
                if (mix) reg ^= 0x8408;
            }
        unsigned rev = 0;
        for (int b = 0; b < 16; ++b) rev = (rev << 1) | ((reg >> b) & 1);
        raw += static_cast<char>(rev >> 8);
        raw += static_cast<char>(rev & 0xFF);
    }
    std::string out = "\xC0";
    for (char c : raw) {
        if (c == '\xC0')
            out += "\xDB\xDC";
        else if (c == '\xDB')
            out += "\xDB\xDD";
        else
            out += c;
    }
    return out + "\xC0";
}

inline void ToRing(const std::string& bytes) {
    for (char c : bytes) DfuRingPut(&DfuRxRing, static_cast<BYTE>(c));
}

class DfuTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_wire.clear();
        g_baudFails = 0;
        g_pDfuWire = &kRecorder;
        DfuRxRing.WriteIndex = 0;
        DfuRxRing.ReadIndex = 0;
        DfuRxRing.Dropped = 0;
        DfuBindBuffers(&DfuRxRing, &DfuRxBuffer, &DfuTxBuffer, &DfuAckBuffer);
        DfuTxBuffer.Byte0 = 0;
        LastRxSeq = 7;
        SetDfuEntryCommands(0);
        g_Dfu = {};
        g_Dfu.Ring = &DfuRxRing;
        g_Dfu.OrgBaudRate = g_Dfu.HighSpeedBaudRate = 115200;
        g_Dfu.tx_size = 1080;
        ClearPendingVar();
    }
    void TearDown() override {
        g_pDfuWire = &kDfuPortWire;
        DfuSetImage(nullptr, 0);
    }
};

}  // namespace dfutest
