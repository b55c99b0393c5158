// Serial ports: reads with their time-outs, writes, event waits, and the overlapped forms of reads
// and waits, which run on two worker threads of the port and complete through ov->hEvent.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "dev_serial.h"
#include "platform/shm.h"

namespace plat {
namespace {

// Moves data and waits for events on a non-blocking descriptor: each loop tries the operation,
// then sleeps in poll on the line and on its own bell. Purges, mask changes and closing alter
// state under lock_ and ring the bells; the woken loop compares the closing flag or a generation
// count to see whether it must end. Overlapped reads that cannot finish at once, and overlapped
// event waits, are queued for a worker that runs the same blocking function and then calls
// Complete. Writes run on the caller's thread even in overlapped form.
constexpr ULONG_PTR kStatusPending = 0x103;
constexpr int kTxCheckMs = 5;  // how often a wait for EV_TXEMPTY looks at the output queue
constexpr int kHangupMs = 50;  // re-check pace while the other side of the line is gone

BOOL Fail(DWORD err) {
    SetLastError(err);
    return FALSE;
}

std::int64_t Now() { return static_cast<std::int64_t>(MonotonicMs()); }

}  // namespace

// If eventfd fails, fd_ stays negative and is not registered; poll skips negative descriptors.
SerialPort::Bell::Bell(SerialPort& port) : port_(port), fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (fd_ < 0) return;
    std::lock_guard<std::mutex> g(port_.lock_);
    port_.bells_.push_back(fd_);
}

// Taken off the list under the lock before it is closed; otherwise RingAll could write to a number
// that already belongs to another file.
SerialPort::Bell::~Bell() {
    if (fd_ < 0) return;
    {
        std::lock_guard<std::mutex> g(port_.lock_);
        auto& b = port_.bells_;
        b.erase(std::remove(b.begin(), b.end(), fd_), b.end());
    }
    close(fd_);
}

// One read sets the counter back to zero, so several rings make one wake-up. The descriptor is
// non-blocking, so draining a silent bell returns at once.
void SerialPort::Bell::Drain() {
    std::uint64_t v;
    if (fd_ >= 0 && read(fd_, &v, sizeof v) < 0) return;
}

void SerialPort::RingAll() {
    std::uint64_t one = 1;
    // A write can fail when the counter is full, but then the bell is already readable and its
    // owner wakes anyway.
    for (int fd : bells_)
        if (write(fd, &one, sizeof one) < 0) continue;
}

// ---- reads and writes ---------------------------------------------------------------------------

DWORD SerialPort::ReadBlocking(void* buffer, DWORD size, DWORD* got, std::uint64_t abortGen) {
    *got = 0;
    Bell bell(*this);  // registered before the state is read: no later change can be missed
    // Declared after bell so that it is released first on return: the bell's destructor takes
    // lock_ itself and would deadlock if the order were swapped.
    std::unique_lock<std::mutex> g(lock_);
    // Comparing with the count from when the read was asked for also catches a purge made while
    // the job was still in the queue.
    if (closing_ || rxAbortGen_ != abortGen) return ERROR_OPERATION_ABORTED;
    const COMMTIMEOUTS t = timeouts_;
    g.unlock();

    // Time-outs as the port defines them: MAXDWORD interval with no totals returns what is there;
    // MAXDWORD interval and multiplier with a constant waits that long for the first byte only;
    // otherwise a total limit (multiplier per byte plus constant) and a limit between bytes.
    const bool immediate =
        t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 && t.ReadTotalTimeoutConstant == 0;
    const bool firstByteOnly = t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == MAXDWORD &&
                               t.ReadTotalTimeoutConstant > 0 && t.ReadTotalTimeoutConstant < MAXDWORD;
    const std::int64_t start = Now();
    // -1 means no total limit. With a multiplier of 2, a constant of 100 and 50 bytes asked for,
    // the deadline is 2 * 50 + 100 = 200 ms after the start.
    std::int64_t deadline = -1;
    if (firstByteOnly)
        deadline = start + t.ReadTotalTimeoutConstant;
    else if (!immediate && (t.ReadTotalTimeoutMultiplier || t.ReadTotalTimeoutConstant))
        deadline = start + static_cast<std::int64_t>(t.ReadTotalTimeoutMultiplier) * size + t.ReadTotalTimeoutConstant;
    const std::int64_t interval =
        (t.ReadIntervalTimeout && t.ReadIntervalTimeout != MAXDWORD) ? t.ReadIntervalTimeout : -1;
    std::int64_t lastByte = start;
    auto* out = static_cast<std::uint8_t*>(buffer);

    for (;;) {
        ssize_t n = size > *got ? read(fd_, out + *got, size - *got) : 0;
        if (n > 0) {
            *got += static_cast<DWORD>(n);
            lastByte = Now();
            if (*got == size) return ERROR_SUCCESS;
            continue;
        }
        bool hungUp = n < 0 && errno == EIO;  // the other side of a pseudo-terminal is closed
        if (n < 0 && errno != EAGAIN && errno != EINTR && !hungUp) return ERROR_READ_FAULT;
        // Reached only once a read has brought nothing more, so both modes first collect all that
        // is waiting.
        if (immediate || (firstByteOnly && *got > 0)) return ERROR_SUCCESS;
        std::int64_t now = Now();
        std::int64_t wait = -1;
        // The nearer limit wins: with 80 ms left in total, an interval of 20 ms and the last byte
        // 5 ms ago, wait is min(80, 15) = 15.
        if (deadline >= 0) wait = deadline - now;
        if (*got > 0 && interval >= 0)
            wait = wait < 0 ? lastByte + interval - now : std::min(wait, lastByte + interval - now);
        // Tells a limit that has passed from no limit at all, as wait can be negative in both
        // cases.
        if (deadline >= 0 || (*got > 0 && interval >= 0)) {
            if (wait <= 0) return ERROR_SUCCESS;  // a time-out ends a read successfully, short
        }
        pollfd p[2] = {{fd_, POLLIN, 0}, {bell.fd(), POLLIN, 0}};
        // A hung-up terminal would make poll return at once, so just the bell is polled, and the
        // line is tried again after at most 50 ms in case the other side has come back.
        if (hungUp) wait = wait < 0 ? kHangupMs : std::min<std::int64_t>(wait, kHangupMs);
        // The cap keeps the conversion to int in range, and a wait of -1 passes through it as "no
        // time-out".
        int r = poll(hungUp ? p + 1 : p, hungUp ? 1 : 2, static_cast<int>(std::min<std::int64_t>(wait, 1 << 30)));
        if (r < 0 && errno != EINTR) return ERROR_READ_FAULT;
        // Drained before the state is checked: a ring that comes after the check stays in the bell
        // and ends the next poll.
        bell.Drain();
        g.lock();
        bool aborted = closing_ || rxAbortGen_ != abortGen;
        g.unlock();
        if (aborted) return ERROR_OPERATION_ABORTED;
        if (!hungUp && r > 0 && (p[0].revents & (POLLHUP | POLLERR)) && !(p[0].revents & POLLIN)) {
            // The line is down: wait in paced steps rather than spinning on the hang-up.
            pollfd b{bell.fd(), POLLIN, 0};
            poll(&b, 1, wait < 0 ? kHangupMs : static_cast<int>(std::min<std::int64_t>(wait, kHangupMs)));
        }
    }
}

BOOL SerialPort::Read(void* buffer, DWORD size, DWORD* read, OVERLAPPED* ov) {
    // A port opened without the overlapped flag ignores the record and blocks.
    if (!(overlapped_ && ov)) {
        DWORD got = 0;
        std::uint64_t abortGen;
        {
            std::lock_guard<std::mutex> g(lock_);
            abortGen = rxAbortGen_;
        }
        DWORD err = ReadBlocking(buffer, size, &got, abortGen);
        if (read) *read = got;
        return err == ERROR_SUCCESS ? TRUE : Fail(err);
    }
    std::unique_lock<std::mutex> g(lock_);
    if (closing_) return Fail(ERROR_OPERATION_ABORTED);
    const bool atOnce = (timeouts_.ReadIntervalTimeout == MAXDWORD && timeouts_.ReadTotalTimeoutMultiplier == 0 &&
                         timeouts_.ReadTotalTimeoutConstant == 0) ||
                        InQueue() >= size;
    // The queue must be empty too, or this read would take bytes ahead of reads that were queued
    // before it.
    if (atOnce && readJobs_.empty()) {
        // Nothing to wait for: it completes now, and the event is set as for any completion.
        const std::uint64_t gen = rxAbortGen_;
        g.unlock();
        DWORD got = 0;
        DWORD err = ReadBlocking(buffer, size, &got, gen);
        ov->Internal = err;
        ov->InternalHigh = got;
        if (read) *read = got;
        if (ov->hEvent) SetEvent(ov->hEvent);
        return err == ERROR_SUCCESS ? TRUE : Fail(err);
    }
    ov->Internal = kStatusPending;
    ov->InternalHigh = 0;
    // The generation is stored now, not when the worker starts, so a purge in between still ends
    // this read.
    readJobs_.push_back(Job{ov, buffer, size, nullptr, rxAbortGen_});
    StartWorkers();
    changed_.notify_all();
    return Fail(ERROR_IO_PENDING);
}

// Sends on the caller's thread until all is written, the time-out passes, the line fails or the
// port closes; *written tells how much went out in each of these cases.
BOOL SerialPort::Write(const void* buffer, DWORD size, DWORD* written, OVERLAPPED* ov) {
    Bell bell(*this);
    std::unique_lock<std::mutex> g(lock_);
    if (closing_) return Fail(ERROR_OPERATION_ABORTED);
    const COMMTIMEOUTS t = timeouts_;
    g.unlock();
    std::int64_t deadline = -1;
    if (t.WriteTotalTimeoutMultiplier || t.WriteTotalTimeoutConstant)
        deadline =
            Now() + static_cast<std::int64_t>(t.WriteTotalTimeoutMultiplier) * size + t.WriteTotalTimeoutConstant;
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    DWORD done = 0;
    DWORD err = ERROR_SUCCESS;
    while (done < size) {
        ssize_t n = write(fd_, in + done, size - done);
        if (n > 0) {
            done += static_cast<DWORD>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            err = ERROR_WRITE_FAULT;
            break;
        }
        // The deadline is looked at only when the line takes no more, so a write that keeps moving
        // is not cut short.
        std::int64_t wait = deadline < 0 ? -1 : deadline - Now();
        if (deadline >= 0 && wait <= 0) break;  // a write time-out ends it short, successfully
        pollfd p[2] = {{fd_, POLLOUT, 0}, {bell.fd(), POLLIN, 0}};
        poll(p, 2, static_cast<int>(std::min<std::int64_t>(wait, 1 << 30)));
        bell.Drain();
        g.lock();
        bool closing = closing_;
        g.unlock();
        if (closing) {
            err = ERROR_OPERATION_ABORTED;
            break;
        }
    }
    if (done) {
        std::lock_guard<std::mutex> h(lock_);
        txHistory_ = true;
        RingAll();  // a wait for EV_TXEMPTY looks again
    }
    if (written) *written = done;
    if (overlapped_ && ov) {
        // Completed at once; the event is set as for any finished overlapped operation.
        ov->Internal = err;
        ov->InternalHigh = done;
        if (ov->hEvent) SetEvent(ov->hEvent);
    }
    return err == ERROR_SUCCESS ? TRUE : Fail(err);
}

// ---- event masks and waits -----------------------------------------------------------------------

BOOL SerialPort::SetMask(DWORD mask) {
    {
        std::lock_guard<std::mutex> g(lock_);
        if (closing_) return Fail(ERROR_INVALID_HANDLE);
        mask_ = mask;
        // The count changes along with mask_, so a wait whose count still matches can go on using
        // its copy of the mask.
        ++maskGen_;  // ends a pending wait with no events
        RingAll();
    }
    changed_.notify_all();
    return TRUE;
}

BOOL SerialPort::GetMask(DWORD* mask) {
    std::lock_guard<std::mutex> g(lock_);
    *mask = mask_;
    return TRUE;
}

DWORD SerialPort::WaitBlocking(DWORD* events, std::uint64_t gen) {
    Bell bell(*this);
    // Declared after bell for the same reason as in ReadBlocking; here nearly all returns happen
    // with the lock held.
    std::unique_lock<std::mutex> g(lock_);
    if (closing_) return ERROR_OPERATION_ABORTED;
    const DWORD mask = mask_;
    if (mask == 0) return ERROR_INVALID_PARAMETER;
    for (;;) {
        if (maskGen_ != gen) {
            if (events) *events = 0;
            return ERROR_SUCCESS;
        }
        DWORD ev = 0;
        // Looks at the level, not at arrivals: bytes left unread by the program make the next wait
        // return at once.
        if ((mask & EV_RXCHAR) && InQueue() > 0) ev |= EV_RXCHAR;
        // Reported once per spell of writing: without clearing txHistory_ an idle line would
        // report EV_TXEMPTY at each wait.
        if ((mask & EV_TXEMPTY) && txHistory_ && OutQueue() == 0) {
            ev |= EV_TXEMPTY;
            txHistory_ = false;
        }
        if (ev) {
            if (events) *events = ev;
            return ERROR_SUCCESS;
        }
        // poll cannot tell when the output queue has run empty, so it is looked at every 5 ms
        // while a write is outstanding. Otherwise the wait sleeps until input or a bell; Write
        // rings once it has sent something.
        int wait = (mask & EV_TXEMPTY) && txHistory_ ? kTxCheckMs : -1;
        g.unlock();
        pollfd p[2] = {{fd_, POLLIN, 0}, {bell.fd(), POLLIN, 0}};
        bool watchLine = (mask & EV_RXCHAR) != 0;
        // Without EV_RXCHAR the line is left out, since unread input would make poll return at
        // once over and over.
        int r = poll(watchLine ? p : p + 1, watchLine ? 2 : 1, wait);
        // A hang-up stays set, so the loop rests on the bell for up to 50 ms instead of spinning.
        if (watchLine && r > 0 && (p[0].revents & (POLLHUP | POLLERR)) && !(p[0].revents & POLLIN)) {
            pollfd b{bell.fd(), POLLIN, 0};
            poll(&b, 1, kHangupMs);
        }
        bell.Drain();
        g.lock();
        if (closing_) return ERROR_OPERATION_ABORTED;
    }
}

BOOL SerialPort::WaitEvent(DWORD* events, OVERLAPPED* ov) {
    if (!(overlapped_ && ov)) {
        std::uint64_t gen;
        {
            std::lock_guard<std::mutex> g(lock_);
            gen = maskGen_;
        }
        DWORD err = WaitBlocking(events, gen);
        return err == ERROR_SUCCESS ? TRUE : Fail(err);
    }
    std::lock_guard<std::mutex> g(lock_);
    if (closing_) return Fail(ERROR_OPERATION_ABORTED);
    // eventBusy_ stays set until Complete, so it covers a wait that is queued as well as one that
    // is running.
    if (mask_ == 0 || eventBusy_) return Fail(ERROR_INVALID_PARAMETER);  // one pending wait per port
    eventBusy_ = true;
    ov->Internal = kStatusPending;
    ov->InternalHigh = 0;
    eventJobs_.push_back(Job{ov, nullptr, 0, events, maskGen_});
    StartWorkers();
    changed_.notify_all();
    // The overlapped form goes through the worker even when an event is already there, so a wait
    // that is accepted reports ERROR_IO_PENDING.
    return Fail(ERROR_IO_PENDING);
}

// ---- overlapped completion -----------------------------------------------------------------------

void SerialPort::StartWorkers() {
    // A worker starts with the first job of its kind and stays joinable until the destructor joins
    // it, so there is at most one of each, and a port without queued jobs has none.
    if (!readWorker_.joinable() && !readJobs_.empty()) readWorker_ = std::thread([this] { ReadWorker(); });
    if (!eventWorker_.joinable() && !eventJobs_.empty()) eventWorker_ = std::thread([this] { EventWorker(); });
}

void SerialPort::Complete(const Job& job, DWORD err, DWORD transferred, bool eventJob) {
    // Copied first: as soon as Internal is no longer pending, the program may free or reuse the
    // record.
    HANDLE event = job.ov->hEvent;
    {
        std::lock_guard<std::mutex> g(lock_);
        // The count is stored before the status, which is what marks the record as finished.
        // eventBusy_ is cleared under the same lock, so a program that sees the result through
        // OverlappedResult can ask for the next wait at once.
        job.ov->InternalHigh = transferred;
        job.ov->Internal = err;
        if (eventJob) eventBusy_ = false;
    }
    changed_.notify_all();
    // Set last, so a thread woken by the event finds the result in place.
    if (event) SetEvent(event);
}

void SerialPort::ReadWorker() {
    std::unique_lock<std::mutex> g(lock_);
    for (;;) {
        changed_.wait(g, [this] { return closing_ || !readJobs_.empty(); });
        // On closing, the worker leaves only when the queue is empty. Jobs still in it run through
        // ReadBlocking, which sees closing_ and ends them as aborted, so no caller is left with a
        // pending record.
        if (readJobs_.empty()) return;
        Job job = readJobs_.front();
        readJobs_.pop_front();
        // ReadBlocking and Complete take lock_ themselves, so it must be free here.
        g.unlock();
        DWORD got = 0;
        DWORD err = ReadBlocking(job.buffer, job.size, &got, job.gen);
        Complete(job, err, got, false);
        g.lock();
    }
}

void SerialPort::EventWorker() {
    std::unique_lock<std::mutex> g(lock_);
    for (;;) {
        changed_.wait(g, [this] { return closing_ || !eventJobs_.empty(); });
        if (eventJobs_.empty()) return;
        Job job = eventJobs_.front();
        eventJobs_.pop_front();
        g.unlock();
        DWORD err = WaitBlocking(job.events, job.gen);
        // WaitBlocking does not touch *events when it fails, so it is cleared here for the
        // program.
        if (err != ERROR_SUCCESS && job.events) *job.events = 0;
        Complete(job, err, 0, true);
        g.lock();
    }
}

BOOL SerialPort::OverlappedResult(OVERLAPPED* ov, DWORD* transferred, bool wait) {
    std::unique_lock<std::mutex> g(lock_);
    if (ov->Internal == kStatusPending) {
        if (!wait) return Fail(ERROR_IO_INCOMPLETE);
        // Waits on the port's own condition, which Complete notifies, and not on hEvent, so a
        // record without an event works too. The record must stay valid until this returns.
        changed_.wait(g, [ov] { return ov->Internal != kStatusPending; });
    }
    if (transferred) *transferred = static_cast<DWORD>(ov->InternalHigh);
    if (ov->Internal != ERROR_SUCCESS) return Fail(static_cast<DWORD>(ov->Internal));
    return TRUE;
}

}  // namespace plat
