// Serial ports: opening, line settings, time-outs, queues, purges, errors and modem lines.
#include "dev_serial.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "ascii_case.h"
#include "dev_client.h"
#include "platform/unit.h"

namespace plat {
namespace {

// Opens a host terminal as a serial port and translates between the programs' DCB settings and
// termios. OpenSerialPort maps the port name to a host path, SerialPort::Open puts the terminal in
// raw mode and derives the first dcb_ from it, and SetState later writes changes to the terminal
// before it records them. lock_ guards the recorded settings, the abort counter and the closing
// flag. Purge, Closing and the destructor ring the bells so that blocked reads, writes and waits
// look at that state again.
BOOL Fail(DWORD err) {
    SetLastError(err);
    return FALSE;
}

struct BaudEntry {
    DWORD baud;
    speed_t speed;
};
// Read in both directions, by SpeedOf and BaudOf, so a rate added here is accepted by SetState and
// reported by Open alike.
constexpr BaudEntry kBauds[] = {
    {1200, B1200},   {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

bool SpeedOf(DWORD baud, speed_t* speed) {
    for (const auto& e : kBauds)
        if (e.baud == baud) return *speed = e.speed, true;
    return false;
}

// 0 stands for a speed outside the table.
DWORD BaudOf(speed_t speed) {
    for (const auto& e : kBauds)
        if (e.speed == speed) return e.baud;
    return 0;
}

// A pseudo-terminal has no modem lines; asking for them is not an error of the port.
bool ModemLine(int fd, unsigned long request, int bits) {
    if (ioctl(fd, request, &bits) == 0) return true;
    return errno == ENOTTY || errno == EINVAL;
}

// The name needs at least three characters, or substr throws. u"COM3" gives the variable KVR_COM3
// and, when that is unset or empty, the path "com3" in the runtime directory.
std::string HostPathOf(std::u16string_view name) {
    std::string lower;
    for (char16_t c : name) lower += static_cast<char>(AsciiLower(c));
    std::string digits = lower.substr(3);
    std::string env = "KVR_COM" + digits;
    if (const char* v = std::getenv(env.c_str()); v && *v) return v;
    return RuntimeDir() + "/" + lower;
}

// The line settings a terminal reports, as the port's starting state.
void FromTermios(const termios& tio, DCB* d) {
    d->BaudRate = BaudOf(cfgetospeed(&tio));
    switch (tio.c_cflag & CSIZE) {
        case CS5: d->ByteSize = 5; break;
        case CS6: d->ByteSize = 6; break;
        case CS7: d->ByteSize = 7; break;
        default: d->ByteSize = 8; break;
    }
    // With PARENB set, PARODD chooses odd over even. CMSPAR makes the parity bit constant instead:
    // mark with PARODD, space without it. SetState writes the same combinations.
    if (!(tio.c_cflag & PARENB))
        d->Parity = NOPARITY;
    else if (tio.c_cflag & CMSPAR)
        d->Parity = (tio.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY;
    else
        d->Parity = (tio.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
    d->StopBits = (tio.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
    d->fParity = (tio.c_iflag & INPCK) ? 1 : 0;
    d->fOutX = (tio.c_iflag & IXON) ? 1 : 0;
    d->fInX = (tio.c_iflag & IXOFF) ? 1 : 0;
    d->fOutxCtsFlow = (tio.c_cflag & CRTSCTS) ? 1 : 0;
}

}  // namespace

std::shared_ptr<SerialPort> SerialPort::Open(const std::string& hostPath, bool overlapped, DWORD* err) {
    // O_NONBLOCK is what the read and write loops build on: they try first and then wait in poll,
    // where a bell can wake them. O_NOCTTY keeps the line from becoming the process's controlling
    // terminal.
    int fd = open(hostPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *err = ERROR_DEV_NOT_EXIST;
        return nullptr;
    }
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        close(fd);
        *err = ERROR_DEV_NOT_EXIST;  // not a terminal: no serial port behind the name
        return nullptr;
    }
    // A serial port never edits, echoes or translates what passes through it.
    speed_t speed = cfgetospeed(&tio);
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    // With both at zero the driver does no waiting of its own; the time-outs are worked out in
    // ReadBlocking.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetspeed(&tio, speed);
    tcsetattr(fd, TCSANOW, &tio);
    // Read back because tcsetattr reports success even when only some of the changes were made;
    // the starting DCB should show what is in effect.
    tcgetattr(fd, &tio);
    // From here the port owns fd and closes it in its destructor. The constructor is private, so
    // make_shared cannot be used.
    std::shared_ptr<SerialPort> port(new SerialPort(fd, overlapped));
    FromTermios(tio, &port->dcb_);
    return port;
}

// Sets the fields FromTermios leaves alone; Open then fills in speed, size, parity, stop bits and
// flow control.
SerialPort::SerialPort(int fd, bool overlapped) : fd_(fd), overlapped_(overlapped) {
    dcb_.DCBlength = sizeof(DCB);
    dcb_.fBinary = 1;
    dcb_.fDtrControl = DTR_CONTROL_ENABLE;
    dcb_.fRtsControl = RTS_CONTROL_ENABLE;
    dcb_.fTXContinueOnXoff = 1;
    dcb_.XonChar = 0x11;
    dcb_.XoffChar = 0x13;
    dcb_.XonLim = 2048;
    dcb_.XoffLim = 512;
}

SerialPort::~SerialPort() {
    {
        std::lock_guard<std::mutex> g(lock_);
        closing_ = true;
        RingAll();
    }
    changed_.notify_all();
    // Joined without lock_, which the workers need in order to finish. They first complete the
    // jobs still queued, as aborted, and the descriptor is closed only after both are gone, so
    // neither can use a number that has been given to another file.
    if (readWorker_.joinable()) readWorker_.join();
    if (eventWorker_.joinable()) eventWorker_.join();
    close(fd_);
}

// Ends the calls in progress with ERROR_OPERATION_ABORTED but neither joins the workers nor closes
// fd_: other threads may still be inside a call, so that is left to the destructor.
void SerialPort::Closing() {
    {
        std::lock_guard<std::mutex> g(lock_);
        closing_ = true;
        RingAll();
    }
    changed_.notify_all();
}

BOOL SerialPort::GetState(DCB* dcb) {
    // The settings last made: a pseudo-terminal keeps only some of them (it is always 8N1).
    std::lock_guard<std::mutex> g(lock_);
    *dcb = dcb_;
    return TRUE;
}

// dcb_ is replaced only after every step has succeeded, so GetState does not report settings that
// were refused.
BOOL SerialPort::SetState(const DCB& dcb) {
    speed_t speed;
    if (!SpeedOf(dcb.BaudRate, &speed)) return Fail(ERROR_INVALID_PARAMETER);
    // The size check also keeps the index into kSizes within 0 to 3: a ByteSize of 7 gives index
    // 2, CS7.
    if (dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > SPACEPARITY || dcb.StopBits > TWOSTOPBITS)
        return Fail(ERROR_INVALID_PARAMETER);
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0) return Fail(ERROR_GEN_FAILURE);
    constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= kSizes[dcb.ByteSize - 5] | CLOCAL | CREAD;
    if (dcb.Parity != NOPARITY) tio.c_cflag |= PARENB;
    if (dcb.Parity == ODDPARITY || dcb.Parity == MARKPARITY) tio.c_cflag |= PARODD;
    if (dcb.Parity == MARKPARITY || dcb.Parity == SPACEPARITY) tio.c_cflag |= CMSPAR;
    // One and a half stop bits are set as two, since termios knows just one or two.
    if (dcb.StopBits != ONESTOPBIT) tio.c_cflag |= CSTOPB;
    // CRTSCTS covers both directions, so asking for either CTS or RTS flow control turns on both.
    if (dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) tio.c_cflag |= CRTSCTS;
    tio.c_iflag &= ~(INPCK | IXON | IXOFF | IXANY);
    if (dcb.fParity) tio.c_iflag |= INPCK;
    if (dcb.fOutX) tio.c_iflag |= IXON;
    if (dcb.fInX) tio.c_iflag |= IXOFF;
    // A zero character leaves the terminal's present one in place.
    if (dcb.XonChar) tio.c_cc[VSTART] = static_cast<cc_t>(dcb.XonChar);
    if (dcb.XoffChar) tio.c_cc[VSTOP] = static_cast<cc_t>(dcb.XoffChar);
    cfsetspeed(&tio, speed);
    if (tcsetattr(fd_, TCSANOW, &tio) != 0) return Fail(ERROR_GEN_FAILURE);
    // Under RTS handshake the driver moves that line itself, so it is not set by hand here.
    if (!ModemLine(fd_, dcb.fDtrControl == DTR_CONTROL_DISABLE ? TIOCMBIC : TIOCMBIS, TIOCM_DTR) ||
        (dcb.fRtsControl != RTS_CONTROL_HANDSHAKE &&
         !ModemLine(fd_, dcb.fRtsControl == RTS_CONTROL_DISABLE ? TIOCMBIC : TIOCMBIS, TIOCM_RTS)))
        return Fail(ERROR_GEN_FAILURE);
    std::lock_guard<std::mutex> g(lock_);
    dcb_ = dcb;
    dcb_.DCBlength = sizeof(DCB);
    return TRUE;
}

BOOL SerialPort::GetTimeouts(COMMTIMEOUTS* t) {
    std::lock_guard<std::mutex> g(lock_);
    *t = timeouts_;
    return TRUE;
}

BOOL SerialPort::SetTimeouts(const COMMTIMEOUTS& t) {
    std::lock_guard<std::mutex> g(lock_);
    // A read or write already running keeps the copy it took at its start; a queued overlapped
    // read takes its copy when the worker gets to it.
    timeouts_ = t;
    return TRUE;
}

BOOL SerialPort::Setup(DWORD inQueue, DWORD outQueue) {
    // The host driver keeps its own queues; the sizes asked for need only be sane.
    if (inQueue == 0 || outQueue == 0) return Fail(ERROR_INVALID_PARAMETER);
    return TRUE;
}

BOOL SerialPort::Purge(DWORD flags) {
    // Unknown bits are refused before anything is flushed.
    if (flags & ~(PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR)) return Fail(ERROR_INVALID_PARAMETER);
    if (flags & PURGE_RXCLEAR) tcflush(fd_, TCIFLUSH);
    if (flags & PURGE_TXCLEAR) tcflush(fd_, TCOFLUSH);
    if (flags & (PURGE_RXABORT | PURGE_TXABORT)) {
        std::lock_guard<std::mutex> g(lock_);
        // A read remembers the count it was asked under, so this ends the running and queued ones
        // and leaves those asked for later alone.
        if (flags & PURGE_RXABORT) ++rxAbortGen_;
        RingAll();
    }
    return TRUE;
}

DWORD SerialPort::InQueue() const {
    int n = 0;
    // A failed query counts as an empty queue.
    return ioctl(fd_, FIONREAD, &n) == 0 && n > 0 ? static_cast<DWORD>(n) : 0;
}

DWORD SerialPort::OutQueue() const {
    int n = 0;
    return ioctl(fd_, TIOCOUTQ, &n) == 0 && n > 0 ? static_cast<DWORD>(n) : 0;
}

BOOL SerialPort::ClearError(DWORD* errors, COMSTAT* stat) {
    // The host driver counts no framing or overrun errors that could be handed on.
    if (errors) *errors = 0;
    if (stat) {
        *stat = COMSTAT{};
        stat->cbInQue = InQueue();
        stat->cbOutQue = OutQueue();
    }
    return TRUE;
}

BOOL SerialPort::Escape(DWORD func) {
    bool ok;
    switch (func) {
        case SETDTR: ok = ModemLine(fd_, TIOCMBIS, TIOCM_DTR); break;
        case CLRDTR: ok = ModemLine(fd_, TIOCMBIC, TIOCM_DTR); break;
        case SETRTS: ok = ModemLine(fd_, TIOCMBIS, TIOCM_RTS); break;
        case CLRRTS: ok = ModemLine(fd_, TIOCMBIC, TIOCM_RTS); break;
        // As in ModemLine, a terminal that has no break signal counts as success.
        case SETBREAK: ok = ioctl(fd_, TIOCSBRK) == 0 || errno == ENOTTY || errno == EINVAL; break;
        case CLRBREAK: ok = ioctl(fd_, TIOCCBRK) == 0 || errno == ENOTTY || errno == EINVAL; break;
        case SETXOFF: ok = tcflow(fd_, TCOOFF) == 0; break;
        case SETXON: ok = tcflow(fd_, TCOON) == 0; break;
        default: return Fail(ERROR_INVALID_PARAMETER);
    }
    return ok ? TRUE : Fail(ERROR_GEN_FAILURE);
}

// Blocks until the output has been sent. EIO counts as done, so a line whose other side is gone
// does not fail a flush.
BOOL SerialPort::Flush() { return tcdrain(fd_) == 0 || errno == EIO ? TRUE : Fail(ERROR_GEN_FAILURE); }

HANDLE OpenSerialPort(std::u16string_view name, DWORD flags) {
    DWORD err = ERROR_SUCCESS;
    // Of the flags, just FILE_FLAG_OVERLAPPED matters here; it decides whether the port heeds the
    // OVERLAPPED records passed to it.
    auto port = SerialPort::Open(HostPathOf(name), (flags & FILE_FLAG_OVERLAPPED) != 0, &err);
    if (!port) {
        SetLastError(err);
        return INVALID_HANDLE_VALUE;
    }
    return AddLocal(std::move(port));
}

}  // namespace plat
