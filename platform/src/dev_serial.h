// Serial ports ("COMn:"): a host terminal device driven with termios, with the port semantics the
// programs expect: read time-outs, event masks and waits, purges, and overlapped reads and waits.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "local_handles.h"

namespace plat {

class SerialPort : public LocalObject {
public:
    // Opens the host device (a terminal) in raw mode; nullptr with *err set when it cannot.
    static std::shared_ptr<SerialPort> Open(const std::string& hostPath, bool overlapped, DWORD* err);
    ~SerialPort() override;

    BOOL Read(void* buffer, DWORD size, DWORD* read, OVERLAPPED* ov) override;
    BOOL Write(const void* buffer, DWORD size, DWORD* written, OVERLAPPED* ov) override;
    BOOL Flush() override;
    void Closing() override;

    BOOL GetState(DCB* dcb);
    BOOL SetState(const DCB& dcb);
    BOOL GetTimeouts(COMMTIMEOUTS* t);
    BOOL SetTimeouts(const COMMTIMEOUTS& t);
    BOOL Setup(DWORD inQueue, DWORD outQueue);
    BOOL SetMask(DWORD mask);
    BOOL GetMask(DWORD* mask);
    BOOL WaitEvent(DWORD* events, OVERLAPPED* ov);
    BOOL Purge(DWORD flags);
    BOOL ClearError(DWORD* errors, COMSTAT* stat);
    BOOL Escape(DWORD func);
    BOOL OverlappedResult(OVERLAPPED* ov, DWORD* transferred, bool wait);

private:
    explicit SerialPort(int fd, bool overlapped);

    // A blocking call's own wake-up: SetCommMask, PurgeComm and CloseHandle ring every registered
    // bell, and each call then checks whether the change concerns it.
    class Bell {
    public:
        explicit Bell(SerialPort& port);  // takes port.lock_ itself
        ~Bell();
        int fd() const { return fd_; }
        void Drain();

    private:
        SerialPort& port_;
        int fd_;
    };

    struct Job {
        OVERLAPPED* ov = nullptr;
        void* buffer = nullptr;
        DWORD size = 0;
        DWORD* events = nullptr;
        std::uint64_t gen = 0;  // rxAbortGen_ (reads) or maskGen_ (waits) when it was asked for
    };

    // The calls themselves, on the caller's thread or a worker's; `gen` is the generation the call
    // started under, so a purge or mask change made meanwhile still ends it.
    DWORD ReadBlocking(void* buffer, DWORD size, DWORD* got, std::uint64_t abortGen);
    DWORD WaitBlocking(DWORD* events, std::uint64_t gen);
    DWORD InQueue() const;
    DWORD OutQueue() const;
    void RingAll();  // lock_ held
    void Complete(const Job& job, DWORD err, DWORD transferred, bool eventJob);
    void ReadWorker();
    void EventWorker();
    void StartWorkers();  // lock_ held

    const int fd_;
    const bool overlapped_;
    std::mutex lock_;
    std::condition_variable changed_;  // jobs queued, jobs completed, closing
    std::vector<int> bells_;
    DCB dcb_{};
    COMMTIMEOUTS timeouts_{};
    DWORD mask_ = 0;
    std::uint64_t maskGen_ = 0;
    std::uint64_t rxAbortGen_ = 0;
    bool txHistory_ = false;  // a write finished since the last EV_TXEMPTY was reported
    bool closing_ = false;
    bool eventBusy_ = false;  // an overlapped WaitCommEvent is pending
    std::deque<Job> readJobs_;
    std::deque<Job> eventJobs_;
    std::thread readWorker_;
    std::thread eventWorker_;
};

}  // namespace plat
