// Point-to-point message queues: a named ring of records in the window segment, opened for reading
// or for writing. Each handle counts as one reader or writer of its process, so a queue knows
// whether anyone is left at the other end (processes that died count as gone).
#include <cstring>
#include <memory>

#include "local_handles.h"
#include "user_shared.h"

using namespace plat::user;

namespace {

constexpr DWORD kErrorPipeNotConnected = 233;

BOOL Fail(DWORD err) {
    SetLastError(err);
    return FALSE;
}

// One open end of a queue in this process. It holds an index into the shared table and not a
// pointer, and its destructor gives the reader or writer count back.
class MsgQueueHandle : public plat::LocalObject {
public:
    MsgQueueHandle(int index, std::uint32_t gen, bool read) : index_(index), gen_(gen), read_(read) {}
    ~MsgQueueHandle() override;
    int index() const { return index_; }
    std::uint32_t gen() const { return gen_; }
    bool read() const { return read_; }

private:
    int index_;
    // The queue's generation at opening; a mismatch shows that the table slot has since been freed
    // and used for another queue.
    std::uint32_t gen_;
    bool read_;
};

// An entry with both counts at zero is free, so its leftover pid is not looked at.
bool OpenerLive(const MsgQueueOpener& o) { return (o.readers || o.writers) && plat::ProcessAlive(o.pid); }

// Forgets openers that died; frees the queue when nobody holds it any more.
void SweepOpeners(Shared& s, MsgQueue& q) {
    bool anyone = false;
    for (auto& o : q.openers) {
        // A process that died never ran its handle destructors, so its counts are wiped here in
        // one go.
        if ((o.readers || o.writers) && !OpenerLive(o)) o = MsgQueueOpener{};
        anyone = anyone || o.readers || o.writers;
    }
    if (!anyone) {
        q.used = 0;
        q.count = 0;
        // Changing the word makes sleepers wake, and WaitFor then finds the queue unused and gives
        // up.
        q.seq.fetch_add(1);
        WakeWord(s, &q.seq);
    }
}

bool HasEnd(const MsgQueue& q, bool readers) {
    // Checks that the process is alive as well as the count, so an end left behind by a killed
    // process does not pass for a connected one.
    for (const auto& o : q.openers)
        if ((readers ? o.readers : o.writers) && OpenerLive(o)) return true;
    return false;
}

MsgQueueOpener* OpenerOf(MsgQueue& q, std::uint32_t pid, bool add) {
    // The process's own entry is looked for first, so that its handles share one entry; a free
    // entry is used just when there is none.
    for (auto& o : q.openers)
        if ((o.readers || o.writers) && o.pid == pid) return &o;
    if (!add) return nullptr;
    for (auto& o : q.openers)
        if (!o.readers && !o.writers) {
            // The entry still looks free until the caller raises a count, so that has to happen in
            // the same transaction. A full table gives null.
            o.pid = pid;
            return &o;
        }
    return nullptr;
}

MsgQueueHandle::~MsgQueueHandle() {
    Shared* s = Segment();
    if (!s) return;
    Txn t(*s);
    MsgQueue& q = s->msgQueues[index_];
    // The slot may have been freed and reused since this handle was opened; taking a count off
    // then would hit a stranger's queue.
    if (!q.used || q.gen != gen_) return;
    if (MsgQueueOpener* o = OpenerOf(q, ThisPid(), false)) {
        std::uint32_t& n = read_ ? o->readers : o->writers;
        if (n) --n;
    }
    SweepOpeners(*s, q);
    // Wakes the other end even if the queue lives on: a reader waiting for data must find out that
    // its last writer has left.
    q.seq.fetch_add(1);
    WakeWord(*s, &q.seq);
}

// Waits on the queue's word until `ready` holds (lock held on return) or the time-out passes.
template <class Ready>
bool WaitFor(Shared& s, MsgQueue& q, std::uint32_t gen, DWORD timeout, Ready ready, std::unique_ptr<Txn>& t) {
    // A time-out of 0 puts the deadline at the present moment, so the queue is tried once and not
    // waited for.
    const std::uint64_t deadline = timeout == INFINITE ? UINT64_MAX : plat::MonotonicMs() + timeout;
    for (;;) {
        // Read before the lock is taken. If the queue changes between the check and the sleep, the
        // word no longer equals seq and FutexWait returns at once, so no wake-up is lost.
        std::uint32_t seq = q.seq.load(std::memory_order_acquire);
        t = std::make_unique<Txn>(s);
        if (!q.used || q.gen != gen) return false;
        // Positive means go ahead, negative means fail with the last error already set, and 0
        // means wait. On success t stays held, so the caller acts on the very state that was
        // checked.
        int r = ready();
        if (r != 0) return r > 0;
        // The lock must be dropped before sleeping, or the other end could never change the queue.
        t.reset();
        std::uint64_t now = plat::MonotonicMs();
        if (now >= deadline) {
            SetLastError(ERROR_TIMEOUT);
            return false;
        }
        // Short slices so a reader that dies is noticed without a wake-up.
        long slice = deadline - now > 200 ? 200 : static_cast<long>(deadline - now);
        plat::FutexWait(&q.seq, seq, slice);
    }
}

}  // namespace

HANDLE CreateMsgQueue(LPCWSTR name, MSGQUEUEOPTIONS* options) {
    if (!options || options->dwSize < sizeof(MSGQUEUEOPTIONS) || options->cbMaxMessage == 0 ||
        options->cbMaxMessage > static_cast<DWORD>(kMsgQueueItem) ||
        options->dwMaxMessages > static_cast<DWORD>(kMsgQueueDepth)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The name has to leave room for its terminator within kNameLen.
    if (name && BoundedLen(name, kNameLen) >= static_cast<std::size_t>(kNameLen)) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    Shared* s = Segment();
    if (!s) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    bool read = options->bReadAccess != FALSE;
    int index = -1;
    bool existed = false;
    std::uint32_t gen = 0;
    {
        Txn t(*s);
        for (int i = 0; i < kMaxMsgQueues; ++i) {
            MsgQueue& q = s->msgQueues[i];
            // Sweeping before the comparison keeps a queue whose holders all died from being
            // joined, and frees its slot for the search below.
            if (q.used) SweepOpeners(*s, q);
            // A queue without a name is never matched, so each call with a null name makes a new
            // one.
            if (q.used && name && q.named && plat::AsciiEqualNoCase(View(q.name, kNameLen), View(name, kNameLen)))
                index = i;
        }
        existed = index >= 0;
        for (int i = 0; index < 0 && i < kMaxMsgQueues; ++i) {
            MsgQueue& q = s->msgQueues[i];
            if (q.used) continue;
            // The options are applied here alone: whoever joins an existing queue gets the limits
            // its creator set.
            index = i;
            q.used = 1;
            q.gen = s->nextMsgQueueGen++;
            q.named = name ? 1 : 0;
            CopyName(q.name, kNameLen, name);
            q.flags = options->dwFlags;
            // Zero asks for no particular limit and gets the ring's full depth.
            q.maxMessages = options->dwMaxMessages ? options->dwMaxMessages : kMsgQueueDepth;
            q.maxSize = options->cbMaxMessage;
            q.head = q.count = 0;
            for (auto& o : q.openers) o = MsgQueueOpener{};
        }
        if (index < 0) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        MsgQueue& q = s->msgQueues[index];
        MsgQueueOpener* o = OpenerOf(q, ThisPid(), true);
        if (!o) {
            SweepOpeners(*s, q);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        ++(read ? o->readers : o->writers);
        gen = q.gen;
    }
    // Done after the transaction has ended, because the handle's destructor opens one itself, and
    // it runs if the handle cannot be stored.
    HANDLE h = plat::AddLocal(std::make_shared<MsgQueueHandle>(index, gen, read));
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    // The last error is set on success too: it is how the caller learns whether it joined an
    // existing queue.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

BOOL WriteMsgQueue(HANDLE queue, LPVOID buffer, DWORD size, DWORD timeout, DWORD) {
    auto h = plat::FindLocalAs<MsgQueueHandle>(queue);
    if (!h) return Fail(ERROR_INVALID_HANDLE);
    if (h->read()) return Fail(ERROR_ACCESS_DENIED);
    if (!buffer && size) return Fail(ERROR_INVALID_PARAMETER);
    Shared* s = Segment();
    if (!s) return Fail(ERROR_INVALID_HANDLE);
    MsgQueue& q = s->msgQueues[h->index()];
    std::unique_ptr<Txn> t;
    bool ok = WaitFor(
        *s, q, h->gen(), timeout,
        [&]() -> int {
            // An oversized message fails at once, as waiting for room would not help it.
            if (size > q.maxSize) return SetLastError(ERROR_INSUFFICIENT_BUFFER), -1;
            // Unless broken queues are allowed, writing needs a live reader at the other end.
            if (!(q.flags & MSGQUEUE_ALLOW_BROKEN) && !HasEnd(q, true)) return SetLastError(kErrorPipeNotConnected), -1;
            return q.count < q.maxMessages ? 1 : 0;
        },
        t);
    if (!ok) return FALSE;
    // The first free place after the stored records, wrapping round. If the depth were 8, head 6
    // and count 3 would give 9 % 8 = 1. Because maxMessages never exceeds the depth, no unread
    // record is overwritten.
    std::uint32_t at = (q.head + q.count) % kMsgQueueDepth;
    if (size) std::memcpy(q.data[at], buffer, size);
    q.sizes[at] = size;
    ++q.count;
    // The word changes before the wake-up, so a reader about to sleep on the old value does not.
    q.seq.fetch_add(1);
    WakeWord(*s, &q.seq);
    return TRUE;
}

BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD size, LPDWORD read, DWORD timeout, DWORD* flags) {
    // Cleared first, so that a failed read reports no bytes and no flags.
    if (read) *read = 0;
    if (flags) *flags = 0;
    auto h = plat::FindLocalAs<MsgQueueHandle>(queue);
    if (!h) return Fail(ERROR_INVALID_HANDLE);
    if (!h->read()) return Fail(ERROR_ACCESS_DENIED);
    if (!buffer && size) return Fail(ERROR_INVALID_PARAMETER);
    Shared* s = Segment();
    if (!s) return Fail(ERROR_INVALID_HANDLE);
    MsgQueue& q = s->msgQueues[h->index()];
    std::unique_ptr<Txn> t;
    bool ok = WaitFor(
        *s, q, h->gen(), timeout,
        [&]() -> int {
            // Stored records come before the check for writers, so what a departed writer left can
            // still be read. A buffer that is too small fails without removing the record.
            if (q.count)
                return q.sizes[q.head % kMsgQueueDepth] > size ? (SetLastError(ERROR_INSUFFICIENT_BUFFER), -1) : 1;
            if (!(q.flags & MSGQUEUE_ALLOW_BROKEN) && !HasEnd(q, false))
                return SetLastError(kErrorPipeNotConnected), -1;
            return 0;
        },
        t);
    if (!ok) return FALSE;
    std::uint32_t at = q.head % kMsgQueueDepth;
    DWORD n = q.sizes[at];
    // The wait has already made sure that n fits the caller's buffer; an empty record is valid and
    // reads as 0 bytes.
    if (n) std::memcpy(buffer, q.data[at], n);
    q.head = (q.head + 1) % kMsgQueueDepth;
    --q.count;
    if (read) *read = n;
    // Tells writers waiting on a full queue that a place is free.
    q.seq.fetch_add(1);
    WakeWord(*s, &q.seq);
    return TRUE;
}

BOOL CloseMsgQueue(HANDLE queue) {
    // The typed lookup keeps other kinds of local handle from being closed through this call.
    if (!plat::FindLocalAs<MsgQueueHandle>(queue)) return Fail(ERROR_INVALID_HANDLE);
    return plat::CloseLocal(queue) ? TRUE : Fail(ERROR_INVALID_HANDLE);
}
