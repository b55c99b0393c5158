// Device handles that talk to the board's device server, and the opening of devices by name.
#include "dev_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ascii_case.h"
#include "platform/dev_wire.h"
#include "platform/unit.h"

namespace plat {
namespace {

using namespace devwire;

// Bounds only the wait for the server's answer to the hello; Transact waits for its replies
// without a limit.
constexpr int kHelloTimeoutMs = 5000;

BOOL Fail(DWORD err) {
    SetLastError(err);
    return FALSE;
}

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Narrowing each character to char loses nothing for a name that has passed IsDeviceName, which
// leaves only ASCII letters and one digit. OpenDevice therefore checks the name first.
std::string Upper(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) out += static_cast<char>(AsciiUpper(c));
    return out;
}

}  // namespace

std::string DeviceSocketPath() { return RuntimeDir() + "/devices.sock"; }

// A connected descriptor is closed only here. Broken and Shutdown merely shut the socket down, so
// its number cannot be reused for something else while another thread is still in a call on it.
DeviceClient::~DeviceClient() {
    if (fd_ >= 0) close(fd_);
}

// Opens the socket and trades one hello for one reply. The error is set up front so that each
// early return reports ERROR_DEV_NOT_EXIST, and it is cleared only on success. An object connects
// once: a second call fails and leaves the first connection in place.
bool DeviceClient::Connect(std::string_view device) {
    std::lock_guard<std::mutex> g(lock_);
    SetLastError(ERROR_DEV_NOT_EXIST);
    if (fd_ >= 0 || device.empty() || device.size() >= sizeof(Hello::device)) return false;
    std::string path = DeviceSocketPath();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return false;
    }
    Hello hello{};
    hello.magic = kHelloMagic;
    // The size check above keeps the name shorter than the field, so the zeroed record still ends
    // it with a zero. The tag below is cut to leave the same room.
    std::memcpy(hello.device, device.data(), device.size());
    std::string tag = ProcessTag();
    std::memcpy(hello.tag, tag.data(), std::min(tag.size(), sizeof hello.tag - 1));
    hello.pid = static_cast<std::uint32_t>(getpid());
    HelloReply reply{};
    pollfd p{fd, POLLIN, 0};
    // MSG_NOSIGNAL turns a vanished server into a failed send, where the default would be a
    // SIGPIPE that ends the process.
    bool ok = send(fd, &hello, sizeof hello, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof hello) &&
              poll(&p, 1, kHelloTimeoutMs) == 1 && recv(fd, &reply, sizeof reply, 0) == sizeof reply;
    if (!ok || !reply.ok) {
        close(fd);
        return false;
    }
    // Stored only after the server has accepted the device, so Connected never reports a
    // half-finished handshake.
    fd_ = fd;
    SetLastError(ERROR_SUCCESS);
    return true;
}

bool DeviceClient::Connected() const { return fd_ >= 0; }

BOOL DeviceClient::Broken() {
    // The server went away: every later call fails at once instead of talking to a dead socket.
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
    return Fail(ERROR_GEN_FAILURE);
}

void DeviceClient::Shutdown() {
    // Without the lock: a thread may be blocked in recv under it, and this is what wakes it.
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);  // the descriptor itself goes with the object
}

// Sends the record without waiting for a reply, so TRUE means the socket took it, not that the
// device acted on it. Header and data go in one send because a SOCK_SEQPACKET socket keeps each
// send as a separate packet.
BOOL DeviceClient::Write(std::span<const std::uint8_t> record) {
    if (record.size() > kMaxPayload) return Fail(ERROR_INVALID_PARAMETER);
    std::vector<std::uint8_t> packet(sizeof(Request) + record.size());
    Request req{kWrite, 0, 0, static_cast<std::uint32_t>(record.size())};
    std::memcpy(packet.data(), &req, sizeof req);
    if (!record.empty()) std::memcpy(packet.data() + sizeof req, record.data(), record.size());
    std::lock_guard<std::mutex> g(lock_);
    if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
    ssize_t n = send(fd_, packet.data(), packet.size(), MSG_NOSIGNAL);
    if (n != static_cast<ssize_t>(packet.size())) return Broken();
    return TRUE;
}

// The lock is held from the send until the reply is in, which pairs each reply with its request. A
// read that blocks thus holds up other callers on this object until the server answers or Shutdown
// wakes it.
BOOL DeviceClient::Transact(std::uint32_t kind, std::uint32_t code, std::span<const std::uint8_t> in,
                            std::span<std::uint8_t> out, DWORD* returned) {
    if (returned) *returned = 0;
    if (in.size() > kMaxPayload) return Fail(ERROR_INVALID_PARAMETER);
    std::vector<std::uint8_t> packet(sizeof(Request) + in.size());
    auto capacity = static_cast<std::uint32_t>(std::min(out.size(), kMaxPayload));
    Request req{kind, code, capacity, static_cast<std::uint32_t>(in.size())};
    std::memcpy(packet.data(), &req, sizeof req);
    if (!in.empty()) std::memcpy(packet.data() + sizeof req, in.data(), in.size());

    std::lock_guard<std::mutex> g(lock_);
    if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
    if (send(fd_, packet.data(), packet.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(packet.size())) return Broken();
    // A server of another build may answer more than was asked: MSG_TRUNC tells, and the rest is cut.
    std::vector<std::uint8_t> answer(sizeof(Reply) + kMaxPayload);
    ssize_t n;
    do {
        n = recv(fd_, answer.data(), answer.size(), 0);
    } while (n < 0 && errno == EINTR);
    // Zero (the peer closed, or Shutdown was called), an error and a packet too short for the
    // header all end the connection.
    if (n < static_cast<ssize_t>(sizeof(Reply))) return Broken();
    Reply reply;
    std::memcpy(&reply, answer.data(), sizeof reply);
    // The smallest of three sizes wins: with outSize 100, 40 bytes really received after the
    // header and room for 16, 16 are copied.
    std::size_t got = std::min<std::size_t>(reply.outSize, static_cast<std::size_t>(n) - sizeof reply);
    got = std::min(got, out.size());
    if (got) std::memcpy(out.data(), answer.data() + sizeof reply, got);
    if (returned) *returned = static_cast<DWORD>(got);
    // Data and count have already been handed over, so a failed request can still return bytes.
    if (!reply.ok) return Fail(reply.error ? reply.error : ERROR_GEN_FAILURE);
    return TRUE;
}

BOOL DeviceObject::Read(void* buffer, DWORD size, DWORD* read, OVERLAPPED*) {
    return client_.Transact(kRead, 0, {}, {static_cast<std::uint8_t*>(buffer), size}, read);
}

BOOL DeviceObject::Write(const void* buffer, DWORD size, DWORD* written, OVERLAPPED*) {
    if (size == 0) return TRUE;  // an empty write is no record
    BOOL ok = client_.Write({static_cast<const std::uint8_t*>(buffer), size});
    if (ok && written) *written = size;
    return ok;
}

BOOL DeviceObject::IoControl(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) {
    return client_.Transact(kIoControl, code, {static_cast<const std::uint8_t*>(in), inSize},
                            {static_cast<std::uint8_t*>(out), outSize}, returned);
}

// Accepts three or four ASCII letters, one digit and a colon: "COM1:" has size 5, so letters is 3
// and the digit is at index 3.
bool IsDeviceName(std::u16string_view name) {
    if (name.size() < 5 || name.size() > 6 || name.back() != u':') return false;
    std::size_t letters = name.size() - 2;
    for (std::size_t i = 0; i < letters; ++i)
        if (!IsAsciiLetter(name[i])) return false;
    char16_t digit = name[letters];
    return digit >= u'0' && digit <= u'9';
}

// The colon is optional: one is removed if present and put back for the check, so "COM1" and
// "COM1:" both pass, while "COM1::" fails.
HANDLE OpenDevice(std::u16string_view name, DWORD, DWORD flags) {
    if (!name.empty() && name.back() == u':') name.remove_suffix(1);
    if (!IsDeviceName(std::u16string(name) + u':')) {
        SetLastError(ERROR_DEV_NOT_EXIST);
        return INVALID_HANDLE_VALUE;
    }
    std::string device = Upper(name);
    // A match at position 0 is a prefix test. These names go to the serial port code and never
    // reach the device server from here.
    if (device.rfind("COM", 0) == 0) return OpenSerialPort(name, flags);
    auto obj = std::make_shared<DeviceObject>();
    if (!obj->Connect(device)) {
        SetLastError(ERROR_DEV_NOT_EXIST);
        return INVALID_HANDLE_VALUE;
    }
    return AddLocal(std::move(obj));
}

}  // namespace plat
