// "COM3:" over a pseudo-terminal pair: the board's module port on one side, the OS layer's serial
// port on the other.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <string>

#include "devices.h"
#include "devices_test_unit.h"
#include "platform/win.h"

namespace {

// Runs the Win32 serial calls on "COM3:" as a program would, while the test plays the module at
// the master end of the pseudo-terminal. SetUp opens the port and keeps its master descriptor:
// what Send writes there is what ReadFile, WaitCommEvent and ClearCommError see, and what the
// program writes comes back through ReceiveAtMaster. Each test calls OpenCom itself, since the
// flags choose between blocking and overlapped calls. Calls meant to stay pending are run on a
// second thread or with an OVERLAPPED, then ended by data, a mask change, a purge or a close.
class SerialTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The callback is how the fixture learns the master descriptor, and the next check needs
        // it to have run before Open returns.
        ASSERT_TRUE(port_.Open([this](int fd) { master_ = fd; }));
        ASSERT_GE(master_, 0);
    }
    void TearDown() override {
        // com_ is invalid when a test never opened it or has closed it itself, so no handle is
        // closed twice.
        if (com_ != INVALID_HANDLE_VALUE) CloseHandle(com_);
        port_.Close();
    }

    // A failed ASSERT in a helper leaves only the helper; the test body goes on after it.
    void OpenCom(DWORD flags = 0) {
        com_ = CreateFileW(u"COM3:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, flags, nullptr);
        ASSERT_NE(com_, INVALID_HANDLE_VALUE) << GetLastError();
    }
    void Send(const std::string& bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::string ReceiveAtMaster(std::size_t n) {
        std::string got;
        // The bytes may come in pieces, so it reads until it has n. Each poll has its own 3
        // seconds, and on a timeout or error the part received is returned, which makes the
        // caller's comparison fail with the text shown. It can also return more than n, as a read
        // takes up to 256 bytes.
        while (got.size() < n) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 3000) != 1) break;
            char buf[256];
            ssize_t r = read(master_, buf, sizeof buf);
            if (r <= 0) break;
            got.append(buf, static_cast<std::size_t>(r));
        }
        return got;
    }
    DWORD InQueue() {
        COMSTAT st{};
        // Starts at 1 so that the check for 0 proves the call wrote it.
        DWORD errors = 1;
        EXPECT_TRUE(ClearCommError(com_, &errors, &st));
        EXPECT_EQ(errors, 0u);
        return st.cbInQue;
    }
    void SetTimeouts(DWORD interval, DWORD multiplier, DWORD constant) {
        // The last two values are the write timeouts; zero for both means that writes have no time
        // limit.
        COMMTIMEOUTS t{interval, multiplier, constant, 0, 0};
        ASSERT_TRUE(SetCommTimeouts(com_, &t));
    }

    board::ModulePort port_;
    int master_ = -1;
    HANDLE com_ = INVALID_HANDLE_VALUE;
};

std::int64_t Ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TEST_F(SerialTest, LineSettingsReachTheTerminal) {
    OpenCom();
    DCB dcb{};
    ASSERT_TRUE(GetCommState(com_, &dcb));
    // Only these fields are changed; the others go back as GetCommState gave them.
    dcb.BaudRate = CBR_115200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = 1;
    dcb.fParity = 0;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fOutX = dcb.fInX = 0;
    ASSERT_TRUE(SetCommState(com_, &dcb));

    // Terminal settings belong to the terminal and not to a descriptor, so a second open of the
    // slave shows what SetCommState did. O_NOCTTY keeps it from becoming the test's controlling
    // terminal.
    int slave = open(port_.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios tio{};
    ASSERT_EQ(tcgetattr(slave, &tio), 0);
    close(slave);
    EXPECT_EQ(cfgetospeed(&tio), B115200);
    // The character size is a field of several bits, so it is masked and compared as a whole
    // instead of tested like a flag.
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS));
    EXPECT_FALSE(tio.c_iflag & (IXON | IXOFF));
    EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO));  // a serial line, not a console

    DCB back{};
    ASSERT_TRUE(GetCommState(com_, &back));
    EXPECT_EQ(back.BaudRate, CBR_115200);
    EXPECT_EQ(back.ByteSize, 8);
    EXPECT_EQ(back.Parity, NOPARITY);
    EXPECT_EQ(back.StopBits, ONESTOPBIT);
    EXPECT_EQ(back.fDtrControl, DTR_CONTROL_DISABLE);

    // Values other than the first ones, so that the answer cannot be a fixed or stale setting.
    dcb.Parity = EVENPARITY;
    dcb.StopBits = TWOSTOPBITS;
    ASSERT_TRUE(SetCommState(com_, &dcb));
    ASSERT_TRUE(GetCommState(com_, &back));
    EXPECT_EQ(back.Parity, EVENPARITY);
    EXPECT_EQ(back.StopBits, TWOSTOPBITS);

    struct Bad {
        DWORD baud;
        BYTE size;
    };
    // Each case spoils one field of settings that are otherwise valid: 12345 is no standard rate,
    // and 9 and 4 lie outside the 5 to 8 bits of a character.
    for (const Bad& b : {Bad{12345, 8}, Bad{CBR_9600, 9}, Bad{CBR_9600, 4}}) {
        DCB d = dcb;
        d.BaudRate = b.baud;
        d.ByteSize = b.size;
        EXPECT_FALSE(SetCommState(com_, &d)) << b.baud << " " << int(b.size);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    COMMTIMEOUTS t{100, 1, 100, 0, 0}, t2{};
    ASSERT_TRUE(SetCommTimeouts(com_, &t));
    ASSERT_TRUE(GetCommTimeouts(com_, &t2));
    EXPECT_EQ(std::memcmp(&t, &t2, sizeof t), 0);
}

TEST_F(SerialTest, ReadsFollowTheirTimeouts) {
    OpenCom();
    struct Case {
        DWORD interval, multiplier, constant;
        const char* sent;
        std::string expect;
        std::int64_t minMs, maxMs;
    };
    // The buffer below has 64 bytes, which counts in the total limit: for 50/1/1000 it is 1 * 64 +
    // 1000 = 1064 ms, so ending within 800 ms shows that the 50 ms gap ended the read. MAXDWORD
    // twice with 150 waits up to 150 ms for a first byte. The lower bounds lie a little under the
    // nominal times to allow for timer slack.
    const Case cases[] = {
        {MAXDWORD, 0, 0, "", "", 0, 80},  // returns at once with what is there
        {MAXDWORD, 0, 0, "abc", "abc", 0, 80},
        {0, 0, 120, "", "", 100, 1000},            // total limit, nothing came
        {50, 1, 1000, "hello", "hello", 30, 800},  // the gap after the last byte ends it
        {MAXDWORD, MAXDWORD, 150, "", "", 130, 1000},
    };
    for (const auto& c : cases) {
        SetTimeouts(c.interval, c.multiplier, c.constant);
        // Bytes that a failed row left unread must not reach the next one.
        ASSERT_TRUE(PurgeComm(com_, PURGE_RXCLEAR));
        if (*c.sent) {
            Send(c.sent);
            // The bytes take a moment to cross the terminal. Without this wait, a read that
            // returns at once could find only part of "abc", and the time measured would include
            // the delivery.
            ASSERT_TRUE(WaitUntil([&] { return InQueue() == std::strlen(c.sent); }));
        }
        char buf[64] = {};
        DWORD got = 99;
        std::int64_t start = Ms();
        // A read that times out still succeeds; only the count, here expected to be 0, tells that
        // nothing came.
        ASSERT_TRUE(ReadFile(com_, buf, sizeof buf, &got, nullptr));
        std::int64_t took = Ms() - start;
        EXPECT_EQ(std::string(buf, got), c.expect) << c.interval << "/" << c.constant;
        EXPECT_GE(took, c.minMs) << c.interval << "/" << c.constant;
        EXPECT_LE(took, c.maxMs) << c.interval << "/" << c.constant;
    }
}

TEST_F(SerialTest, WritesReachTheModule) {
    OpenCom();
    const std::string line = "AT+VER\r\n";
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(com_, line.data(), static_cast<DWORD>(line.size()), &n, nullptr));
    EXPECT_EQ(n, line.size());
    // The bytes must arrive unchanged, with the line end still CR LF: output processing by the
    // terminal would add another CR.
    EXPECT_EQ(ReceiveAtMaster(line.size()), line);
}

TEST_F(SerialTest, WaitCommEventSeesReceivedCharacters) {
    OpenCom();
    ASSERT_TRUE(SetCommMask(com_, EV_RXCHAR));
    // WaitCommEvent blocks its thread, so it runs on one of its own. The character may come before
    // or after the wait begins, and the event must be seen in both cases.
    auto wait = std::async(std::launch::async, [&] {
        DWORD ev = 0;
        BOOL ok = WaitCommEvent(com_, &ev, nullptr);
        return std::make_pair(ok, ev);
    });
    Send("x");
    ASSERT_EQ(wait.wait_for(std::chrono::seconds(3)), std::future_status::ready);
    auto [ok, ev] = wait.get();
    EXPECT_TRUE(ok);
    EXPECT_EQ(ev, EV_RXCHAR);
    // The event only announces the character; it is still in the queue to be read.
    EXPECT_EQ(InQueue(), 1u);
}

TEST_F(SerialTest, SetCommMaskEndsAPendingWaitWithNoEvents) {
    OpenCom();
    ASSERT_TRUE(SetCommMask(com_, EV_RXCHAR));
    auto wait = std::async(std::launch::async, [&] {
        // A value that is not 0, so that the 0 checked below must have been written by the call.
        DWORD ev = 0xFFFF;
        BOOL ok = WaitCommEvent(com_, &ev, nullptr);
        return std::make_pair(ok, ev);
    });
    // The wait may not have begun yet when the mask changes; keep changing it until it ends.
    bool ended = WaitUntil([&] {
        SetCommMask(com_, EV_RXCHAR);
        // The 5 ms wait also paces the loop, which WaitUntil gives up after its default 3 seconds.
        return wait.wait_for(std::chrono::milliseconds(5)) == std::future_status::ready;
    });
    ASSERT_TRUE(ended);
    auto [ok, ev] = wait.get();
    EXPECT_TRUE(ok);
    EXPECT_EQ(ev, 0u);

    ASSERT_TRUE(SetCommMask(com_, 0));
    DWORD ev0 = 0;
    EXPECT_FALSE(WaitCommEvent(com_, &ev0, nullptr));  // nothing to wait for
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(SerialTest, OverlappedReadCompletesThroughItsEvent) {
    OpenCom(FILE_FLAG_OVERLAPPED);
    SetTimeouts(0, 0, 0);  // wait for the whole count
    OVERLAPPED ov{};
    // A manual-reset event stays signalled after WaitForSingleObject, so GetOverlappedResult can
    // still find it set; an auto-reset one would be used up by the first wait.
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(ov.hEvent, nullptr);
    char buf[6] = {};
    DWORD got = 0;
    // With no timeouts the read stays pending until all 6 bytes are there. buf and ov belong to it
    // until then, so both must outlive the completion.
    EXPECT_FALSE(ReadFile(com_, buf, sizeof buf, &got, &ov));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    EXPECT_FALSE(GetOverlappedResult(com_, &ov, &got, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);
    EXPECT_EQ(WaitForSingleObject(ov.hEvent, 0), WAIT_TIMEOUT);
    Send("abcdef");
    ASSERT_EQ(WaitForSingleObject(ov.hEvent, 3000), WAIT_OBJECT_0);
    ASSERT_TRUE(GetOverlappedResult(com_, &ov, &got, TRUE));
    EXPECT_EQ(std::string(buf, got), "abcdef");
    CloseHandle(ov.hEvent);
}

TEST_F(SerialTest, OverlappedWaitReportsReceiveAndTransmitEvents) {
    OpenCom(FILE_FLAG_OVERLAPPED);
    SetTimeouts(MAXDWORD, 0, 0);
    ASSERT_TRUE(SetCommMask(com_, EV_RXCHAR | EV_TXEMPTY));
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD ev = 0;
    // ev is filled in when the wait completes and not when this call returns, so it is checked
    // only after GetOverlappedResult.
    EXPECT_FALSE(WaitCommEvent(com_, &ev, &ov));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    DWORD ev2 = 0;
    EXPECT_FALSE(WaitCommEvent(com_, &ev2, &ov));  // one pending wait per port
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    Send("z");
    ASSERT_EQ(WaitForSingleObject(ov.hEvent, 3000), WAIT_OBJECT_0);
    DWORD n = 0;
    ASSERT_TRUE(GetOverlappedResult(com_, &ov, &n, TRUE));
    // EV_TXEMPTY is in the mask too, but nothing has been written yet, so it must not be reported.
    EXPECT_EQ(ev, EV_RXCHAR);

    char c = 0;
    ASSERT_TRUE(ReadFile(com_, &c, 1, &n, &ov));  // data is there: completes at once
    EXPECT_EQ(c, 'z');
    // The completed read used the same event and may have left it signalled, which would make the
    // wait below return too early.
    ResetEvent(ov.hEvent);
    ASSERT_TRUE(WriteFile(com_, "q", 1, &n, nullptr));
    ev = 0;
    // The byte may have gone out already, so the wait may complete at once or stay pending; the
    // event must be signalled either way.
    BOOL now = WaitCommEvent(com_, &ev, &ov);
    if (!now) {
        ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    }
    ASSERT_EQ(WaitForSingleObject(ov.hEvent, 3000), WAIT_OBJECT_0);
    ASSERT_TRUE(GetOverlappedResult(com_, &ov, &n, TRUE));
    EXPECT_EQ(ev, EV_TXEMPTY);
    EXPECT_EQ(ReceiveAtMaster(1), "q");
    CloseHandle(ov.hEvent);
}

TEST_F(SerialTest, PurgeDropsAndAborts) {
    OpenCom(FILE_FLAG_OVERLAPPED);
    Send("0123456789");
    // Purging before all ten bytes have arrived would let late ones show up in the count
    // afterwards.
    ASSERT_TRUE(WaitUntil([&] { return InQueue() == 10; }));
    ASSERT_TRUE(PurgeComm(com_, PURGE_RXCLEAR | PURGE_TXCLEAR));
    EXPECT_EQ(InQueue(), 0u);

    SetTimeouts(0, 0, 0);
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    char buf[4];
    DWORD got = 0;
    EXPECT_FALSE(ReadFile(com_, buf, sizeof buf, &got, &ov));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    // No data is sent, so only the abort can complete the read, and its result must be an error
    // and not an empty success.
    ASSERT_TRUE(PurgeComm(com_, PURGE_RXABORT));
    ASSERT_EQ(WaitForSingleObject(ov.hEvent, 3000), WAIT_OBJECT_0);
    EXPECT_FALSE(GetOverlappedResult(com_, &ov, &got, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
    EXPECT_FALSE(PurgeComm(com_, 0x100));
    CloseHandle(ov.hEvent);
}

TEST_F(SerialTest, ClosingEndsABlockedRead) {
    OpenCom();
    SetTimeouts(0, 0, 0);
    // The thread gets its own copy of the handle, because com_ is overwritten while the read is
    // still going on.
    HANDLE h = com_;
    auto read = std::async(std::launch::async, [h] {
        char buf[8];
        DWORD got = 0;
        BOOL ok = ReadFile(h, buf, sizeof buf, &got, nullptr);
        // The last error is kept per thread, so it has to be fetched here and not by the test's
        // thread.
        return std::make_pair(ok, GetLastError());
    });
    EXPECT_EQ(read.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);  // it does block
    ASSERT_TRUE(CloseHandle(com_));
    // Keeps TearDown from closing the handle again.
    com_ = INVALID_HANDLE_VALUE;
    ASSERT_EQ(read.wait_for(std::chrono::seconds(3)), std::future_status::ready);
    auto [ok, err] = read.get();
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, ERROR_OPERATION_ABORTED);
}

TEST_F(SerialTest, ModemControlsAndMissingPort) {
    OpenCom();
    // A pseudo-terminal has no DTR or RTS line to move, yet the calls must succeed for programs
    // that make them.
    for (DWORD f : {SETDTR, CLRDTR, SETRTS, CLRRTS}) EXPECT_TRUE(EscapeCommFunction(com_, f)) << f;
    EXPECT_FALSE(EscapeCommFunction(com_, 77));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(SetupComm(com_, 1024, 1024));
    EXPECT_FALSE(GetCommState(reinterpret_cast<HANDLE>(0x1234), nullptr));

    HANDLE none = CreateFileW(u"COM7:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(none, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_DEV_NOT_EXIST);
}

TEST(ModulePortTest, LogsWhatTheProgramSends) {
    // Opened without a callback, so the test never touches the master end and looks for the bytes
    // in the event log instead: "AT\r\n" is 41 54 0D 0A. LogHas polls, as the line may be written
    // after WriteFile returns.
    board::ModulePort port;
    ASSERT_TRUE(port.Open());
    HANDLE com = CreateFileW(u"COM3:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(com, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(com, "AT\r\n", 4, &n, nullptr));
    EXPECT_TRUE(LogHas("\"kind\":\"bt-tx\",\"bytes\":\"41 54 0D 0A\""));
    CloseHandle(com);
    port.Close();
}

}  // namespace
