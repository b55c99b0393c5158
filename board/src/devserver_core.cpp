// The device server: one listening socket in the unit's runtime folder, one thread per connection.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "devserver_impl.h"
#include "platform/dev_wire.h"
#include "platform/shm.h"
#include "platform/unit.h"
#include "platform/win.h"

namespace board {
namespace {

using namespace plat::devwire;

// Serves the unit's device requests over a local packet socket. An acceptor thread gives each
// connection its own thread, which checks a hello, then receives requests one packet at a time and
// hands them to the device handlers; control codes and reads are answered, writes are not. Start
// and Stop frame this: an eventfd wakes the acceptor, and shutting the sockets down ends the
// connection threads. Finished connections stay in a shared list under connLock until Reap joins
// and closes them.
std::string Field(const char* text, std::size_t size) {
    // Bounded by size as well as by the NUL, because a name that fills its whole array has no
    // terminator.
    std::size_t n = 0;
    while (n < size && text[n]) ++n;
    return std::string(text, n);
}

// Header and output go out in one send, since each send on this socket type is one packet: two
// bytes of output make a packet of sizeof(Reply) + 2. On success the error is forced to 0.
// MSG_NOSIGNAL turns a client that has gone into a false result, where a plain send would raise
// SIGPIPE and could end the process.
bool SendReply(int fd, bool ok, std::uint32_t error, std::span<const std::uint8_t> out) {
    std::vector<std::uint8_t> packet(sizeof(Reply) + out.size());
    Reply r{ok ? 1u : 0u, ok ? 0u : error, static_cast<std::uint32_t>(out.size())};
    std::memcpy(packet.data(), &r, sizeof r);
    if (!out.empty()) std::memcpy(packet.data() + sizeof r, out.data(), out.size());
    return send(fd, packet.data(), packet.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(packet.size());
}

// Tells a live server from a socket file left behind: only a listening socket accepts the connect.
// The probe closes without a hello, which the other server's Serve takes as a failed greeting. The
// path must fit sun_path with its NUL; Start checks that before calling.
bool IsAlive(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool alive = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return alive;
}

}  // namespace

DeviceServer::DeviceServer() : impl_(std::make_unique<Impl>()) {}

DeviceServer::~DeviceServer() { Stop(); }

void DeviceServer::SetCameraSignal(bool present) { impl_->cameraSignal = present; }
bool DeviceServer::CameraSignal() const { return impl_->cameraSignal; }

bool DeviceServer::Start(DeviceHooks hooks) {
    Impl& s = *impl_;
    if (s.listenFd >= 0) return false;
    s.hooks = std::move(hooks);
    s.path = plat::RuntimeDir() + "/devices.sock";
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // With >= there is always room for the terminating NUL that the copy below includes.
    if (s.path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, s.path.c_str(), s.path.size() + 1);
    if (IsAlive(s.path)) return false;  // another board serves this unit
    // A file left by an earlier run would make bind fail with "address in use". It may go only
    // after IsAlive found nobody behind it.
    unlink(s.path.c_str());
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 64) != 0) {
        close(fd);
        return false;
    }
    s.stopFd = eventfd(0, EFD_CLOEXEC);
    if (s.stopFd < 0) {
        close(fd);
        unlink(s.path.c_str());
        return false;
    }
    // listenFd doubles as the "running" mark that Start and Stop test, so it is set only when
    // nothing further can return false, and before the acceptor that polls it starts.
    s.listenFd = fd;
    s.acceptor = std::thread([&s] { s.AcceptLoop(); });
    return true;
}

// Does nothing when the server isn't running, so the destructor may call it after an explicit
// Stop. It waits for every connection thread, including one inside a hook: a hook that blocks,
// such as the calibration, has to be ended for Stop to return.
void DeviceServer::Stop() {
    Impl& s = *impl_;
    if (s.listenFd < 0) return;
    std::uint64_t one = 1;
    if (write(s.stopFd, &one, sizeof one) < 0) {
        // an eventfd write cannot fail short of a full counter; the poll below still sees it
    }
    // The acceptor goes first; otherwise it could add a connection after the shutdown loop, and
    // Reap would wait on a thread nobody had woken.
    if (s.acceptor.joinable()) s.acceptor.join();
    {
        std::lock_guard<std::mutex> g(s.connLock);
        for (auto& c : s.conns) shutdown(c.fd, SHUT_RDWR);  // clients see the server go
    }
    s.Reap(true);
    close(s.listenFd);
    close(s.stopFd);
    s.listenFd = s.stopFd = -1;
    unlink(s.path.c_str());
}

// Takes connections out of the list under the lock, but joins them outside it, so a slow thread
// doesn't hold connLock. splice moves the list node itself, so the Conn reference its thread still
// uses stays valid. The descriptor is closed only after the join, when its thread can no longer
// use the number.
void DeviceServer::Impl::Reap(bool all) {
    std::list<Conn> finished;
    {
        std::lock_guard<std::mutex> g(connLock);
        for (auto it = conns.begin(); it != conns.end();) {
            auto next = std::next(it);
            if (all || it->done) finished.splice(finished.end(), conns, it);
            it = next;
        }
    }
    for (auto& c : finished) {
        if (c.thread.joinable()) c.thread.join();
        close(c.fd);
    }
}

void DeviceServer::Impl::AcceptLoop() {
    for (;;) {
        pollfd p[2] = {{listenFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        // An interrupted poll leaves both revents at their initial 0, so the loop just polls
        // again.
        if (poll(p, 2, -1) < 0 && errno != EINTR) return;
        if (p[1].revents) return;
        if (!(p[0].revents & POLLIN)) continue;
        int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Before the count below, so that connections already finished don't use up places under
        // the cap.
        Reap(false);
        std::lock_guard<std::mutex> g(connLock);
        if (conns.size() >= kMaxConnections) {
            close(fd);
            if (!refusing)
                plat::LogEvent("dev-refused",
                               "\"connections\":" + std::to_string(conns.size()) + ",\"why\":\"too many connections\"");
            refusing = true;
            continue;
        }
        refusing = false;
        Conn& c = conns.emplace_back();
        c.fd = fd;
        // The reference stays good because list nodes don't move. Setting done is the thread's
        // last use of the Conn; from then on Reap may collect it.
        c.thread = std::thread([this, &c] {
            Serve(c);
            c.done = true;
        });
    }
}

// With 50 bad packets in one window, 20 are logged and 30 counted; the first line of a later
// window then carries "dropped":30. Connection threads share these counters, hence badLock, which
// is released before the line is built and written.
void DeviceServer::Impl::LogBadPacket(const std::string& device, const std::string& from, long size) {
    std::uint64_t dropped = 0;
    {
        std::lock_guard<std::mutex> g(badLock);
        const std::uint64_t now = plat::MonotonicMs();
        if (now - badWindowMs >= 1000) {
            badWindowMs = now;
            badInWindow = 0;
        }
        if (badInWindow >= kBadPacketLines) {
            ++badDropped;
            return;
        }
        ++badInWindow;
        dropped = std::exchange(badDropped, 0);
    }
    std::string fields = "\"dev\":" + plat::JsonString(device) + ",\"from\":" + plat::JsonString(from) +
                         ",\"size\":" + std::to_string(size);
    if (dropped) fields += ",\"dropped\":" + std::to_string(dropped);
    plat::LogEvent("dev-bad-packet", fields);
}

void DeviceServer::Impl::Serve(Conn& conn) {
    const int fd = conn.fd;
    Hello hello{};
    pollfd hp{fd, POLLIN, 0};
    // A client that connects and stays silent holds its thread for five seconds at most.
    if (poll(&hp, 1, 5000) != 1 || recv(fd, &hello, sizeof hello, 0) != sizeof hello || hello.magic != kHelloMagic)
        return;
    const std::string device = Field(hello.device, sizeof hello.device);
    const std::string from = Field(hello.tag, sizeof hello.tag);
    bool opens = IsServedDevice(device);
    // The hook is asked only about names the server knows; an unknown one is refused without it
    // and without a log line.
    if (opens && hooks.onOpen) {
        std::lock_guard<std::mutex> g(hookLock);
        opens = hooks.onOpen(device);
        if (!opens) plat::LogEvent("device-open", "\"dev\":" + plat::JsonString(device) + ",\"ok\":false");
    }
    HelloReply hr{opens ? 1u : 0u, opens ? 0u : ERROR_DEV_NOT_EXIST};
    if (send(fd, &hr, sizeof hr, MSG_NOSIGNAL) != sizeof hr || !hr.ok) return;

    std::vector<std::uint8_t> packet(sizeof(Request) + kMaxPayload + 1);
    for (;;) {
        // MSG_TRUNC makes recv return the packet's full length even when the buffer was shorter,
        // which is how the size test below notices a cut packet.
        ssize_t n = recv(fd, packet.data(), packet.size(), MSG_TRUNC);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the client closed, or the server is stopping
        Request req{};
        auto size = static_cast<std::size_t>(n);
        // The header is read even from a packet too long for the buffer (its head is there), so
        // that a request that waits for an answer always gets one.
        if (size >= sizeof req) std::memcpy(&req, packet.data(), sizeof req);
        // The order matters: the first test keeps size - sizeof req from wrapping below zero. A
        // request followed by 8 bytes must state an inSize of 8.
        const bool sane = size >= sizeof req && size <= packet.size() && req.inSize == size - sizeof req &&
                          req.outCapacity <= kMaxPayload;
        if (!sane) {
            LogBadPacket(device, from, static_cast<long>(n));
            if (size >= sizeof req && (req.kind == kIoControl || req.kind == kRead) &&
                !SendReply(fd, false, ERROR_INVALID_PARAMETER, {}))
                return;
            continue;
        }
        std::span<const std::uint8_t> in(packet.data() + sizeof req, req.inSize);
        if (req.kind == kWrite) {
            HandleWrite(*this, device, from, in);
            continue;
        }
        std::vector<std::uint8_t> out;
        DeviceCall call{device, from, req.kind == kRead ? kReadCall : req.code, in, out};
        bool ok = req.kind == kIoControl || req.kind == kRead ? HandleControl(*this, call) : false;
        if (req.kind != kIoControl && req.kind != kRead) call.error = ERROR_INVALID_FUNCTION;
        // The cut is silent and the call still succeeds: output 40 00 with a capacity of 1 goes
        // out as 40.
        if (out.size() > req.outCapacity) out.resize(req.outCapacity);  // never more than was asked
        // The general failure stands in for a handler that failed without setting an error.
        if (!SendReply(fd, ok, call.error ? call.error : ERROR_GEN_FAILURE, out)) return;
    }
}

}  // namespace board
