// Device handles of the OS layer against the board's device server.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "devices.h"
#include "devices_test_unit.h"
#include "devserver_impl.h"
#include "platform/dev_wire.h"
#include "platform/unit.h"
#include "platform/win.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs a DeviceServer and its clients in one process: calls on device handles go over the server's
// socket and end in the hooks or in the server's own answers. A test changes hooks_ first, then
// calls Start with them, then opens devices. Records that arrive are copied into records_ under
// lock_, since the hook need not run on the test's thread. Where the OS layer would never send
// such packets, or too many connections are needed, the tests talk to the socket directly through
// RawConnection and Request.
class DeviceServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        hooks_.onIrcRecord = [this](std::span<const std::uint8_t> r) {
            std::lock_guard<std::mutex> g(lock_);
            records_.emplace_back(r.begin(), r.end());
        };
    }
    // Also runs after tests that have stopped the server themselves, so Stop has to accept a
    // second call.
    void TearDown() override { server_.Stop(); }

    HANDLE Open(const char16_t* name) {
        return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    }

    // Takes lock_ itself, so it must not be called with the lock held: std::mutex is not
    // recursive.
    std::size_t RecordCount() {
        std::lock_guard<std::mutex> g(lock_);
        return records_.size();
    }

    board::DeviceHooks hooks_;
    board::DeviceServer server_;
    std::mutex lock_;
    std::vector<Bytes> records_;
};

TEST_F(DeviceServerTest, EachWriteArrivesAsOneRecord) {
    ASSERT_TRUE(server_.Start(hooks_));
    HANDLE irc = Open(u"IRC1:");
    ASSERT_NE(irc, INVALID_HANDLE_VALUE);
    Bytes big(200);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i);
    // Lengths 2, 1 and 200, written back to back: a link without message boundaries could join or
    // split them. The long one holds 0 to 199, so a lost or moved byte shows.
    const Bytes writes[] = {{0xF3, 0x00}, {0x7A}, big};
    for (const auto& w : writes) {
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(irc, w.data(), static_cast<DWORD>(w.size()), &written, nullptr));
        EXPECT_EQ(written, w.size());
    }
    // A write can return before its hook has run, so the count is polled before the records are
    // compared.
    ASSERT_TRUE(WaitUntil([&] { return RecordCount() == 3; }));
    {
        std::lock_guard<std::mutex> g(lock_);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(records_[i], writes[i]) << "record " << i;
    }
    EXPECT_TRUE(LogHas("\"kind\":\"cmd\",\"bytes\":\"F3 00\",\"from\":\"" + plat::ProcessTag() + "\""));
    CloseHandle(irc);
}

TEST_F(DeviceServerTest, ControlAnswerIsCutToTheCallersBuffer) {
    std::string device;
    Bytes input;
    hooks_.onIoControl = [&](std::uint32_t code, std::span<const std::uint8_t> in, Bytes& out) {
        if (code != 0x1B0100) return false;
        // Asked from inside the hook, while the request is being handled; the name comes without
        // the colon.
        device = board::CurrentDevice();
        input.assign(in.begin(), in.end());
        for (int i = 0; i < 100; ++i) out.push_back(static_cast<std::uint8_t>(0xA0 + i));
        return true;
    };
    ASSERT_TRUE(server_.Start(hooks_));
    HANDLE spi = Open(u"HSP1:");
    ASSERT_NE(spi, INVALID_HANDLE_VALUE);
    std::uint8_t in[3] = {1, 2, 3};
    std::uint8_t out[10] = {};
    DWORD returned = 99;
    // The hook offers 100 bytes for a buffer of 10. The call still succeeds, reports 10 and
    // delivers the first ones, A0 to A9.
    ASSERT_TRUE(DeviceIoControl(spi, 0x1B0100, in, sizeof in, out, sizeof out, &returned, nullptr));
    EXPECT_EQ(returned, 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], 0xA0 + i);
    EXPECT_EQ(device, "HSP1");
    EXPECT_EQ(input, (Bytes{1, 2, 3}));
    CloseHandle(spi);
}

TEST_F(DeviceServerTest, DevicesAnswerTheirOwnCodes) {
    ASSERT_TRUE(server_.Start(hooks_));
    struct Case {
        const char16_t* device;
        DWORD code;
        DWORD inSize;
        BOOL ok;
        DWORD error;
    };
    // No onIoControl hook is set here, so the server's own rules answer. The last row sends IRC1
    // the same code and length that HSP1 accepts in the second, which shows that codes are looked
    // up per device.
    const Case cases[] = {
        {u"IRC1:", 0x80000001, 0, TRUE, 0},                       // IRCOM_IOCTL_RESUME_RX
        {u"HSP1:", 0x1B0000, 40, TRUE, 0},                        // SPI_IOCTL_START with its block
        {u"HSP1:", 0x1B0000, 8, FALSE, ERROR_INVALID_PARAMETER},  // ... with too short a block
        {u"HSP1:", 0x1B0014, 0, TRUE, 0},                         // SPI_IOCTL_START_STAGE2
        {u"HSP1:", 0x1B0030, 0, TRUE, 0},                         // SPI_IOCTL_SDMA_RX
        {u"HSP1:", 0x1B003C, 4, TRUE, 0},                         // SPI_IOCTL_SDMA_RX_CMD
        {u"CIS1:", 0x502, 0, TRUE, 0},                            // CAM_IOCTL_PREVIEW_ON
        {u"CIS1:", 0x23001F, 4, TRUE, 0},                         // IOCTL_CAM_SETCOLKEY
        {u"CIS1:", 0xDEAD, 0, FALSE, ERROR_INVALID_PARAMETER},
        {u"IRC1:", 0x1B0000, 40, FALSE, ERROR_INVALID_PARAMETER},  // a code of another device
    };
    for (const auto& c : cases) {
        HANDLE h = Open(c.device);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        std::uint8_t in[40] = {};
        DWORD returned = 0;
        // Clears what an earlier row left, so the error checked below comes from this call.
        SetLastError(0);
        EXPECT_EQ(DeviceIoControl(h, c.code, c.inSize ? in : nullptr, c.inSize, nullptr, 0, &returned, nullptr), c.ok)
            << std::hex << c.code;
        if (!c.ok) {
            EXPECT_EQ(GetLastError(), c.error) << std::hex << c.code;
        }
        CloseHandle(h);
    }
    EXPECT_TRUE(LogHas("\"name\":\"SPI_IOCTL_START\""));
    EXPECT_TRUE(LogHas("\"kind\":\"ioctl-unknown\",\"dev\":\"CIS1\",\"code\":\"0xDEAD\""));
}

// A client other than the layer's own can send anything: every control request that waits for an
// answer gets one, however wrong its packet, and the connection goes on serving.
namespace dw = plat::devwire;

// A connection to the server made by hand, past the layer, that has said hello for "HSP1"; -1 when
// the server did not answer the hello.
int RawConnection() {
    // SOCK_SEQPACKET keeps packet boundaries: one send is one packet, and one recv takes one.
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = plat::RuntimeDir() + "/devices.sock";
    // Copies the terminator as well. The limit leaves the last byte of the zeroed array alone, so
    // even a path that is cut ends in a zero.
    std::memcpy(addr.sun_path, path.c_str(), std::min(path.size() + 1, sizeof addr.sun_path - 1));
    dw::Hello hello{dw::kHelloMagic, "HSP1", "raw", 0};
    dw::HelloReply hr{};
    pollfd p{fd, POLLIN, 0};
    // The steps run in this order and the first failure ends them. A server that hangs up makes
    // recv return 0, which fails the size check, so a refused connection also ends as -1 with its
    // descriptor closed.
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        send(fd, &hello, sizeof hello, 0) != static_cast<ssize_t>(sizeof hello) || poll(&p, 1, 10000) != 1 ||
        recv(fd, &hr, sizeof hr, 0) != static_cast<ssize_t>(sizeof hr) || hr.ok != 1) {
        close(fd);
        return -1;
    }
    return fd;
}

// Builds a control packet whose header may lie: `claimed` is the input length it states and `sent`
// the number of zero bytes that really follow. Request(code, 0, 8, 2) announces 8 bytes and
// carries 2.
Bytes Request(std::uint32_t code, std::uint32_t capacity, std::uint32_t claimed, std::size_t sent) {
    const dw::Request req{dw::kIoControl, code, capacity, claimed};
    Bytes packet(sizeof req + sent, 0);
    std::memcpy(packet.data(), &req, sizeof req);
    return packet;
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

TEST_F(DeviceServerTest, MalformedRequestsAreAnsweredAndTheLinkGoesOn) {
    ASSERT_TRUE(server_.Start(hooks_));
    const int fd = RawConnection();
    ASSERT_GE(fd, 0);
    // Sends one packet and gives the header of its reply, or nothing when no complete header comes
    // within 10 seconds. The buffer has room for the largest payload a reply can carry.
    auto answer = [&](const Bytes& packet) -> std::optional<dw::Reply> {
        if (send(fd, packet.data(), packet.size(), 0) != static_cast<ssize_t>(packet.size())) return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10000) != 1) return std::nullopt;
        std::vector<std::uint8_t> in(sizeof(dw::Reply) + dw::kMaxPayload);
        if (recv(fd, in.data(), in.size(), 0) < static_cast<ssize_t>(sizeof(dw::Reply))) return std::nullopt;
        dw::Reply r;
        std::memcpy(&r, in.data(), sizeof r);
        return r;
    };
    auto request = Request;
    struct Case {
        Bytes packet;
        const char* what;
    };
    // The code itself is valid and needs no input, so only the sizes can be the reason for a
    // refusal; the same code succeeds further down.
    const Case cases[] = {
        {request(0x1B0014, 0, dw::kMaxPayload + 100, dw::kMaxPayload + 100), "longer than any payload"},
        {request(0x1B0014, 0, 8, 2), "input shorter than it says"},
        {request(0x1B0014, dw::kMaxPayload + 1, 0, 0), "asks for more than a payload back"},
    };
    for (const Case& c : cases) {
        auto r = answer(c.packet);
        ASSERT_TRUE(r.has_value()) << c.what;
        EXPECT_EQ(0u, r->ok) << c.what;
        EXPECT_EQ(static_cast<std::uint32_t>(ERROR_INVALID_PARAMETER), r->error) << c.what;
    }
    // Sent on the same socket, so it also proves that the three refusals left the connection open.
    auto fine = answer(request(0x1B0014, 0, 0, 0));  // SPI_IOCTL_START_STAGE2
    ASSERT_TRUE(fine.has_value());
    EXPECT_EQ(1u, fine->ok);
    close(fd);
}

TEST_F(DeviceServerTest, MalformedPacketsAreLoggedAtABoundedRate) {
    ASSERT_TRUE(server_.Start(hooks_));
    const int fd = RawConnection();
    ASSERT_GE(fd, 0);
    const Bytes bad = Request(0x1B0014, 0, 8, 2);  // its input is shorter than it says
    const auto start = std::chrono::steady_clock::now();
    constexpr int kSent = 2000;
    // Waiting for each reply before the next send keeps the packets from piling up in the socket.
    for (int i = 0; i < kSent; ++i) {
        ASSERT_EQ(static_cast<ssize_t>(bad.size()), send(fd, bad.data(), bad.size(), 0));
        dw::Reply r{};
        std::vector<std::uint8_t> in(sizeof(dw::Reply) + dw::kMaxPayload);
        ASSERT_GE(recv(fd, in.data(), in.size(), 0), static_cast<ssize_t>(sizeof r));  // each one is answered
    }
    // The first one logged once the second has passed says how many were left out before it.
    const auto sendOne = [&] {
        // Every poll sends one more bad packet, because the number left out is written along with
        // a newly logged line and not by time passing alone.
        std::vector<std::uint8_t> in(sizeof(dw::Reply) + dw::kMaxPayload);
        return send(fd, bad.data(), bad.size(), 0) == static_cast<ssize_t>(bad.size()) &&
               recv(fd, in.data(), in.size(), 0) >= static_cast<ssize_t>(sizeof(dw::Reply)) &&
               EventLog().find("\"dropped\":") != std::string::npos;
    };
    ASSERT_TRUE(WaitUntil(sendOne, 10000));
    close(fd);
    const auto total =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    const std::size_t lines = Occurrences(EventLog(), "\"kind\":\"dev-bad-packet\"");
    EXPECT_GE(lines, 2u);
    // The time is cut to whole seconds, and the packets can fall into a part of a second at either
    // end, hence the 2 extra: 3.7 s count as 3 and allow 5 seconds' worth of lines.
    EXPECT_LE(lines, static_cast<std::size_t>(board::kBadPacketLines * (total + 2))) << total << " s";
}

TEST_F(DeviceServerTest, ConnectionsPastTheCapAreRefusedAndLoggedOnce) {
    ASSERT_TRUE(server_.Start(hooks_));
    std::vector<int> held;
    for (std::size_t i = 0; i < board::kMaxConnections; ++i) {
        // The descriptors are kept open, as closing one would give its place back.
        held.push_back(RawConnection());
        ASSERT_GE(held.back(), 0) << "connection " << i;
    }
    // RawConnection closes its socket when it fails, so these tries take up nothing.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(-1, RawConnection()) << "past the cap, try " << i;
    EXPECT_EQ(1u, Occurrences(EventLog(), "\"kind\":\"dev-refused\""));
    // Once a client goes, there is room again.
    close(held.back());
    held.pop_back();
    int fd = -1;
    // The server may notice the closed client only after a moment, so connecting is retried. The
    // descriptor of the successful try stays in fd and joins the others to be closed.
    ASSERT_TRUE(WaitUntil([&] { return (fd = RawConnection()) >= 0; }, 10000));
    held.push_back(fd);
    for (int h : held) close(h);
}

TEST_F(DeviceServerTest, CameraStatusFollowsTheSignal) {
    ASSERT_TRUE(server_.Start(hooks_));
    HANDLE cam = Open(u"CIS1:");
    ASSERT_NE(cam, INVALID_HANDLE_VALUE);
    // Goes on, off and on again over one open handle, so the status has to follow changes in both
    // directions.
    for (bool signal : {true, false, true}) {
        server_.SetCameraSignal(signal);
        // Both status bits start set, a pattern that neither expected answer has, so an untouched
        // buffer cannot pass.
        std::uint8_t word[2] = {0xFF, 0xFF};
        DWORD returned = 0;
        ASSERT_TRUE(DeviceIoControl(cam, 0x513, nullptr, 0, word, sizeof word, &returned, nullptr));
        EXPECT_EQ(returned, 2u);
        EXPECT_EQ(word[0] & 0xC0, signal ? 0x40 : 0x80) << signal;  // bit 7 no video, bit 6 confirmed
    }
    CloseHandle(cam);
}

TEST_F(DeviceServerTest, MissingServerAndUnknownDeviceFailCleanly) {
    SetLastError(0);
    // The server is not started yet, so even a known device cannot be opened; a program gets the
    // same error as for an unknown name.
    EXPECT_EQ(Open(u"IRC1:"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_DEV_NOT_EXIST);
    ASSERT_TRUE(server_.Start(hooks_));
    SetLastError(0);
    EXPECT_EQ(Open(u"XYZ1:"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_DEV_NOT_EXIST);
    HANDLE ok = Open(u"irc1:");  // device names are not case-sensitive
    EXPECT_NE(ok, INVALID_HANDLE_VALUE);
    CloseHandle(ok);
}

TEST_F(DeviceServerTest, ServerThatStopsMakesLaterCallsFail) {
    ASSERT_TRUE(server_.Start(hooks_));
    HANDLE irc = Open(u"IRC1:");
    ASSERT_NE(irc, INVALID_HANDLE_VALUE);
    // Shows that the link works first, so that the failures after Stop are due to the stop.
    ASSERT_TRUE(DeviceIoControl(irc, 0x80000001, nullptr, 0, nullptr, 0, nullptr, nullptr));
    server_.Stop();
    const std::uint8_t word[2] = {0xF3, 0x00};
    DWORD n = 0;
    // Neither call may hang or raise SIGPIPE; both report the lost device.
    EXPECT_FALSE(WriteFile(irc, word, 2, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
    EXPECT_FALSE(DeviceIoControl(irc, 0x80000001, nullptr, 0, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
    // The handle outlives its server and must still close normally.
    EXPECT_TRUE(CloseHandle(irc));
}

TEST_F(DeviceServerTest, StopEndsACallWaitingForItsAnswer) {
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, release = false;
    hooks_.onIoControl = [&](std::uint32_t, std::span<const std::uint8_t>, Bytes&) {
        std::unique_lock<std::mutex> g(m);
        entered = true;
        cv.notify_all();
        // Holds the request unanswered until the test sets `release`, long enough for Stop to meet
        // a call in progress.
        cv.wait(g, [&] { return release; });
        return false;
    };
    ASSERT_TRUE(server_.Start(hooks_));
    HANDLE spi = Open(u"HSP1:");
    ASSERT_NE(spi, INVALID_HANDLE_VALUE);
    BOOL result = TRUE;
    DWORD error = 0;
    std::thread caller([&] {
        result = DeviceIoControl(spi, 0x1B0030, nullptr, 0, nullptr, 0, nullptr, nullptr);
        // Fetched on the calling thread, since the last error is kept per thread.
        error = GetLastError();
    });
    {
        std::unique_lock<std::mutex> g(m);
        // Stopping before the hook has been entered would test a call that is not yet waiting for
        // its answer.
        ASSERT_TRUE(cv.wait_for(g, std::chrono::seconds(3), [&] { return entered; }));
    }
    // The client's call ends as soon as the server drops its connections, while the hook that
    // would have answered is still busy.
    std::thread stopper([&] { server_.Stop(); });
    // The join comes before the release, so the caller can only have ended through the dropped
    // connection. After it, result and error can be read without a lock.
    caller.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(error, ERROR_GEN_FAILURE);
    {
        std::lock_guard<std::mutex> g(m);
        // Set under the mutex, so the hook cannot miss the change between testing it and going to
        // sleep.
        release = true;
    }
    cv.notify_all();
    // The hook uses m and cv, which live in this function, so Stop has to be finished before the
    // test returns.
    stopper.join();
    CloseHandle(spi);
}

}  // namespace
