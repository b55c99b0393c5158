// Sleeping, the tick count and the unit's clock. The unit's clock is the machine's clock moved by
// an offset kept in the kernel table, so SetLocalTime in one process moves it for every process.
#include <sched.h>
#include <time.h>

#include <cerrno>

#include "kernel_table.h"

using namespace plat::kern;

namespace {

// Falls back to 0, the machine's own clock, when the table cannot be opened.
std::int64_t ClockOffsetMs() {
    Table* t = Get();
    if (!t) return 0;
    Locked l(t);
    return t->clockOffsetMs;
}

std::int64_t UtcNowMs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The machine's local time as milliseconds of a UTC-like count (its fields read as local time).
std::int64_t HostLocalNowMs() {
    // localtime_r applies the zone and timegm reads the fields back as if they were UTC. At two
    // hours ahead, 12:00 UTC becomes the count for 14:00. The milliseconds, lost in whole seconds,
    // are added again at the end.
    const std::int64_t utc = UtcNowMs();
    const time_t secs = static_cast<time_t>(utc / 1000);
    tm local{};
    localtime_r(&secs, &local);
    return static_cast<std::int64_t>(timegm(&local)) * 1000 + utc % 1000;
}

// Uses gmtime_r because a local count already carries its zone shift; localtime_r would apply it
// twice.
void ToSystemTime(std::int64_t ms, SYSTEMTIME* st) {
    const time_t secs = static_cast<time_t>(ms / 1000);
    tm f{};
    gmtime_r(&secs, &f);
    st->wYear = static_cast<WORD>(f.tm_year + 1900);
    st->wMonth = static_cast<WORD>(f.tm_mon + 1);
    st->wDayOfWeek = static_cast<WORD>(f.tm_wday);
    st->wDay = static_cast<WORD>(f.tm_mday);
    st->wHour = static_cast<WORD>(f.tm_hour);
    st->wMinute = static_cast<WORD>(f.tm_min);
    st->wSecond = static_cast<WORD>(f.tm_sec);
    st->wMilliseconds = static_cast<WORD>(ms % 1000);
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool Valid(const SYSTEMTIME& st) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it indexes kDays below. wDayOfWeek is not looked at.
    if (st.wYear < 1970 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12) return false;
    const int days = kDays[st.wMonth - 1] + (st.wMonth == 2 && IsLeap(st.wYear) ? 1 : 0);
    return st.wDay >= 1 && st.wDay <= days && st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 &&
           st.wMilliseconds < 1000;
}

}  // namespace

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    if (milliseconds == INFINITE) {
        // pause returns after a signal handler has run, hence the loop.
        for (;;) pause();
    }
    timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // nanosleep writes the time left back into ts, so a sleep broken by a signal resumes with the
    // remainder, not the full length.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

DWORD GetTickCount() { return static_cast<DWORD>(plat::MonotonicMs()); }  // wraps after 49.7 days

// Adds the same offset as GetLocalTime, so setting the local time moves UTC along with it.
void GetSystemTime(SYSTEMTIME* st) {
    if (st) ToSystemTime(UtcNowMs() + ClockOffsetMs(), st);
}

void GetLocalTime(SYSTEMTIME* st) {
    if (st) ToSystemTime(HostLocalNowMs() + ClockOffsetMs(), st);
}

BOOL SetLocalTime(const SYSTEMTIME* st) {
    if (!st || !Valid(*st)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    tm f{};
    f.tm_year = st->wYear - 1900;
    f.tm_mon = st->wMonth - 1;
    f.tm_mday = st->wDay;
    f.tm_hour = st->wHour;
    f.tm_min = st->wMinute;
    f.tm_sec = st->wSecond;
    const std::int64_t wanted = static_cast<std::int64_t>(timegm(&f)) * 1000 + st->wMilliseconds;
    Table* t = Get();
    if (!t) return FALSE;
    // Measured against the machine's clock without the current offset, so a new setting replaces
    // the old one. With the machine at 10:00, setting 12:00 stores 7200000, and setting 11:00
    // right after stores 3600000.
    const std::int64_t offset = wanted - HostLocalNowMs();
    Locked l(t);
    t->clockOffsetMs = offset;
    return TRUE;
}
