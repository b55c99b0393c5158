// Handles and names of kernel objects: what bad input gets back.
#include <gtest/gtest.h>

#include <string>

#include "test_unit.h"

namespace {

// Turns a plain number into a handle value, so that the tests can pass values that no create call
// has returned to them.
HANDLE Bogus(std::uintptr_t v) { return reinterpret_cast<HANDLE>(v); }

TEST(KernelHandles, UnknownClosedAndForeignHandlesAreRefused) {
    HANDLE closed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(closed, nullptr);
    ASSERT_TRUE(CloseHandle(closed));
    // The slot is free again; a new object must not answer to the old value.
    HANDLE fresh = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(fresh, nullptr);
    // The values must differ even if the new object reuses the old slot. Otherwise a stale copy of
    // the first handle would act on the second object.
    EXPECT_NE(fresh, closed);

    struct Case {
        const char* what;
        HANDLE h;
    };
    // Each row is unusable for its own reason. "never made" is 0x00010000 + 7996 = 0x00011F3C, a
    // multiple of 4, while "misaligned" leaves a remainder of 2, so the two do not test the same
    // thing.
    const Case cases[] = {
        {"null", nullptr},
        {"never made", Bogus(0x00010000 + 4 * 1999)},
        {"closed", closed},
        {"misaligned", Bogus(0x00010002)},
        {"past the range", Bogus(0x01000000)},
        {"process-local range", Bogus(0x40000000)},
    };
    for (const auto& c : cases) {
        // Clearing the error before each call matters because the previous call is expected to
        // leave ERROR_INVALID_HANDLE, which would satisfy the next check by itself.
        SetLastError(0);
        EXPECT_FALSE(SetEvent(c.h)) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.what;
        SetLastError(0);
        // With no time to wait, a valid but unset event would give WAIT_TIMEOUT, so WAIT_FAILED
        // shows that the handle itself was refused.
        EXPECT_EQ(WaitForSingleObject(c.h, 0), WAIT_FAILED) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.what;
        SetLastError(0);
        EXPECT_FALSE(CloseHandle(c.h)) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.what;
    }
    // The "closed" row has just tried to set and close the old value. That fresh can still be set
    // and closed shows that neither call reached it.
    EXPECT_TRUE(SetEvent(fresh));
    EXPECT_TRUE(CloseHandle(fresh));
}

TEST(KernelHandles, CallsOnTheWrongKindOfObjectFail) {
    HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE mx = CreateMutexW(nullptr, FALSE, nullptr);
    // INVALID_HANDLE_VALUE asks for memory with no file behind it, which gives the test a third
    // kind of object without touching the disk.
    HANDLE map = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
    ASSERT_TRUE(ev && mx && map);
    DWORD code = 0;
    // Each call is made right here so that GetLastError belongs to it.
    auto failedWithInvalidHandle = [](bool failed) { return failed && GetLastError() == ERROR_INVALID_HANDLE; };
    // The argument is evaluated before the body of the lambda, so the error is read after the call
    // under test has returned.
    EXPECT_TRUE(failedWithInvalidHandle(!SetEvent(mx))) << "SetEvent on a mutex";
    EXPECT_TRUE(failedWithInvalidHandle(!ResetEvent(map))) << "ResetEvent on a mapping";
    EXPECT_TRUE(failedWithInvalidHandle(!ReleaseMutex(ev))) << "ReleaseMutex on an event";
    EXPECT_TRUE(failedWithInvalidHandle(MapViewOfFile(ev, FILE_MAP_ALL_ACCESS, 0, 0, 0) == nullptr)) << "map an event";
    EXPECT_TRUE(failedWithInvalidHandle(WaitForSingleObject(map, 0) == WAIT_FAILED)) << "wait on a mapping";
    // ResumeThread normally returns the previous suspend count, so failure is 0xFFFFFFFF and not
    // zero.
    EXPECT_TRUE(failedWithInvalidHandle(ResumeThread(ev) == 0xFFFFFFFF)) << "resume an event";
    EXPECT_TRUE(failedWithInvalidHandle(!GetExitCodeProcess(mx, &code))) << "exit code of a mutex";
    EXPECT_TRUE(failedWithInvalidHandle(!TerminateProcess(ev, 1))) << "terminate an event";
    // The objects themselves are unharmed.
    EXPECT_TRUE(SetEvent(ev));
    // This wait also takes the mutex, which the release on the next line needs: only the owning
    // thread may release it.
    EXPECT_EQ(WaitForSingleObject(mx, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mx));
    for (HANDLE h : {ev, mx, map}) EXPECT_TRUE(CloseHandle(h));
}

TEST(KernelHandles, NamesOpenTheSameObjectAndClashAcrossKinds) {
    HANDLE a = CreateEventW(nullptr, TRUE, FALSE, u"KernelNameA");
    ASSERT_NE(a, nullptr);
    // Creating a new object and opening an existing one both return a handle, so the last error is
    // the only way to tell them apart.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE again = CreateEventW(nullptr, FALSE, TRUE, u"KernelNameA");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Opening the name again returns the same handle value, not a second one. The opens are
    // counted, and each needs its own close of that value.
    ASSERT_EQ(again, a);
    // Opening by create keeps the first creator's kind and state: still manual-reset and unset.
    EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_TIMEOUT);
    HANDLE opened = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"KernelNameA");
    EXPECT_EQ(opened, a);

    SetLastError(0);
    // All kinds share one set of names. A name held by another kind gives ERROR_INVALID_HANDLE,
    // not ERROR_ALREADY_EXISTS.
    EXPECT_EQ(CreateMutexW(nullptr, FALSE, u"KernelNameA"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, u"KernelNameA"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"NoSuchEvent"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // Three opens, three closes; the name is free after the last.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(CloseHandle(a));
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"KernelNameA"), nullptr);
    // The same name and kind failed above while the event lived, so success here shows that the
    // last close also dropped the event's claim on the name.
    HANDLE m = CreateMutexW(nullptr, FALSE, u"KernelNameA");
    EXPECT_NE(m, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(m);
}

TEST(KernelHandles, NamesLongerThanTheTableHoldsAreRefused) {
    const std::u16string longest(63, u'n');
    const std::u16string tooLong(64, u'n');
    HANDLE ok = CreateEventW(nullptr, FALSE, FALSE, longest.c_str());
    EXPECT_NE(ok, nullptr);
    SetLastError(0);
    // Cutting this name to 63 units would make it equal to longest, and the call would return ok
    // instead of null.
    EXPECT_EQ(CreateEventW(nullptr, FALSE, FALSE, tooLong.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    SetLastError(0);
    EXPECT_EQ(CreateMutexW(nullptr, FALSE, tooLong.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    SetLastError(0);
    EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, tooLong.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    SetLastError(0);
    // The length is reported ahead of the failed lookup: the error is not the ERROR_FILE_NOT_FOUND
    // that a short unknown name gets.
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, tooLong.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    // The 63-unit name did not get cut to match a longer one.
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, longest.c_str()), ok);
    // Two closes, one for the create and one for the open that succeeded just above.
    CloseHandle(ok);
    CloseHandle(ok);
}

TEST(KernelHandles, WaitArgumentsAreChecked) {
    // Manual-reset and already set, so the valid wait at the end succeeds at once.
    HANDLE ev = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    // One entry above the limit, so that the "too many" row still points at real handles and only
    // its count is wrong.
    HANDLE list[MAXIMUM_WAIT_OBJECTS + 1];
    for (auto& h : list) h = ev;
    struct Case {
        const char* what;
        DWORD count;
        const HANDLE* handles;
        BOOL all;
    };
    // Each row breaks one rule and keeps the rest valid. Waiting for all objects is refused even
    // with two good handles.
    const Case cases[] = {
        {"no handles", 0, list, FALSE},
        {"too many", MAXIMUM_WAIT_OBJECTS + 1, list, FALSE},
        {"null list", 1, nullptr, FALSE},
        {"wait for all", 2, list, TRUE},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, c.all, 0), WAIT_FAILED) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.what;
    }
    // The limit itself is allowed, and so is the same handle in every place. With all of them set,
    // the lowest index, 0, is reported.
    EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, list, FALSE, 0), WAIT_OBJECT_0);
    CloseHandle(ev);
}

}  // namespace
