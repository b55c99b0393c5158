// The records that pass between a device handle of the OS layer and the board's device server, over
// a record-preserving (SOCK_SEQPACKET) unix socket at "<RuntimeDir>/devices.sock". Stand-ins only.
//
// A connection starts with one Hello (the device and the client's process tag), answered by one
// HelloReply. Then every packet is one Request followed by its input bytes; writes have no answer,
// control codes and reads are answered by one Reply followed by its output bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat::devwire {

constexpr std::uint32_t kHelloMagic = 0x3144564B;  // "KVD1"
constexpr std::size_t kMaxPayload = 64 * 1024;     // input or output bytes of one packet

struct Hello {
    std::uint32_t magic;
    char device[8];  // "IRC1", "HSP1", "CIS1", "DSP", "AUD", "PWR", "CAL"; zero-padded
    char tag[32];    // process tag of the client, zero-padded
    std::uint32_t pid;
};
static_assert(sizeof(Hello) == 48);

struct HelloReply {
    std::uint32_t ok;
    std::uint32_t error;  // ERROR_DEV_NOT_EXIST for a device the board does not have
};
static_assert(sizeof(HelloReply) == 8);

enum : std::uint32_t { kWrite = 1, kIoControl = 2, kRead = 3 };

struct Request {
    std::uint32_t kind;
    std::uint32_t code;         // control code (kIoControl)
    std::uint32_t outCapacity;  // bytes the client can take back (kIoControl, kRead)
    std::uint32_t inSize;       // input bytes that follow this header
};
static_assert(sizeof(Request) == 16);

struct Reply {
    std::uint32_t ok;
    std::uint32_t error;    // GetLastError value when !ok
    std::uint32_t outSize;  // output bytes that follow this header
};
static_assert(sizeof(Reply) == 12);

// Control codes of the driver pseudo-devices.
constexpr std::uint32_t kCalibrateCode = 1;  // "CAL": run the calibration screen, answer the points

}  // namespace plat::devwire
