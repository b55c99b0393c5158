// Shared mappings at one address for the whole unit, and the board-support area.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "test_unit.h"

namespace {

using kvrtest::ChildProgram;
using kvrtest::FinishProcess;
using kvrtest::StartProcess;

// The helper program that plays the second process. The tests give it a command word with its
// arguments, expect exit code 0 from it, and then look in shared memory for what it wrote.
const std::string kPeer = ChildProgram("kernel_peer");
constexpr std::uint32_t kMagic = 0x1234ABCD;
// Expected in the word after kMagic. It differs from both the zero fill and kMagic, so finding it
// there means that the child's write arrived.
constexpr std::uint32_t kReply = 0x600D;

std::string Hex(const void* p) {
    char buf[32];
    // Lower-case digits without a 0x prefix, so the address 0x10000 becomes "10000". A 64-bit
    // address needs at most 16 digits and the terminator, which fits in the buffer.
    std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
    return buf;
}

TEST(KernelMappings, ANamedMappingIsZeroFilledAndSharedAtOneAddress) {
    HANDLE h = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 3 << 20, u"SharedImage");
    ASSERT_NE(h, nullptr);
    auto* p = static_cast<std::uint32_t*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(p, nullptr);
    // The base must lie on a 2 MiB boundary, although the size, 3 MiB, is not a multiple of that.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (2u << 20), 0u);
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    std::size_t nonzero = 0;
    // A step just below 4096 skips no 4 KiB page and lands on a different offset in each: 769
    // samples cover the 768 pages.
    for (std::size_t i = 0; i < (3u << 20); i += 4093) nonzero += bytes[i] != 0;
    EXPECT_EQ(nonzero, 0u);

    // A second view in this process lies at the same place; an offset view inside it.
    void* again = MapViewOfFile(h, FILE_MAP_READ, 0, 0, 4096);
    EXPECT_EQ(again, p);
    // The result is the common base plus the offset, so an offset view is a pointer into the same
    // range and not a separate placement.
    EXPECT_EQ(MapViewOfFile(h, FILE_MAP_READ, 0, 0x10000, 16), reinterpret_cast<char*>(p) + 0x10000);

    // Written before the child starts, so that the value is there whenever the child looks.
    p[0] = kMagic;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(StartProcess(kPeer, "map-check SharedImage " + Hex(p), false, &pi));
    EXPECT_EQ(FinishProcess(pi), 0u);
    EXPECT_EQ(p[1], kReply);

    // Three views were mapped, so three unmaps succeed and the fourth fails. The offset view is
    // given back by its own inner address, while again and p are the same address given back
    // twice.
    EXPECT_TRUE(UnmapViewOfFile(reinterpret_cast<char*>(p) + 0x10000));
    EXPECT_TRUE(UnmapViewOfFile(again));
    EXPECT_TRUE(UnmapViewOfFile(p));
    EXPECT_FALSE(UnmapViewOfFile(p));  // no view left
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(CloseHandle(h));
}

TEST(KernelMappings, AnAddressOnTheCommandLineIsReachedWithAttach) {
    HANDLE h = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1 << 20, u"ImgMap");
    auto* p = static_cast<std::uint32_t*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(p, nullptr);
    // 1024 words are 4096 bytes, so this address lies inside the mapping and not at its base.
    // Attaching has to find the mapping from an inner address.
    auto* inside = p + 1024;
    inside[0] = kMagic;
    PROCESS_INFORMATION pi{};
    // The child gets no mapping name here, only the address.
    ASSERT_TRUE(StartProcess(kPeer, "attach " + Hex(inside), false, &pi));
    EXPECT_EQ(FinishProcess(pi), 0u);
    EXPECT_EQ(inside[1], kReply);
    // Attaching also succeeds in a process that already has the mapping in view, whereas an
    // address on the stack belongs to no mapping and is refused.
    EXPECT_TRUE(plat::AttachSharedAddress(inside));
    int local = 0;
    EXPECT_FALSE(plat::AttachSharedAddress(&local));
    UnmapViewOfFile(p);
    CloseHandle(h);
}

TEST(KernelMappings, AMappingOutlivesItsHandleWhileViewed) {
    HANDLE h = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, u"Kept");
    auto* p = static_cast<std::uint32_t*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(p, nullptr);
    p[0] = kMagic;
    // From here on only the view keeps the mapping and its name alive.
    ASSERT_TRUE(CloseHandle(h));
    HANDLE reopened = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, u"Kept");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(MapViewOfFile(reopened, FILE_MAP_ALL_ACCESS, 0, 0, 0), p);
    // Two unmaps of one address: the first view and the one made through reopened count
    // separately.
    UnmapViewOfFile(p);
    UnmapViewOfFile(p);
    CloseHandle(reopened);
    // Gone now: the same name makes a new, zero-filled mapping.
    HANDLE fresh = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, u"Kept");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    auto* q = static_cast<std::uint32_t*>(MapViewOfFile(fresh, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(q, nullptr);
    // The old mapping had kMagic in this word, so zero shows new memory and not the old contents
    // under the same name.
    EXPECT_EQ(q[0], 0u);
    UnmapViewOfFile(q);
    CloseHandle(fresh);
}

TEST(KernelMappings, BadMappingArgumentsFail) {
    HANDLE h = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8192, nullptr);
    ASSERT_NE(h, nullptr);
    struct Case {
        const char* what;
        DWORD offset;
        std::size_t bytes;
    };
    // Each row passes the 8192 bytes by exactly one: offset 8193, then 4096 + 4097 = 8193, then 0
    // + 8193.
    const Case cases[] = {{"offset past the end", 8193, 0}, {"view past the end", 4096, 4097}, {"too long", 0, 8193}};
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, c.offset, c.bytes), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.what;
    }
    // With no file behind the mapping there is no size to take over, so zero is refused.
    EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, u"Empty"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Any value other than INVALID_HANDLE_VALUE asks for a mapping of a file, and this one is
    // refused.
    HANDLE notPageFile = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x40000000));
    EXPECT_EQ(CreateFileMappingW(notPageFile, nullptr, PAGE_READWRITE, 0, 16, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    int local = 0;
    EXPECT_FALSE(UnmapViewOfFile(&local));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(h);
}

TEST(KernelBsp, TheAreaHoldsTheBoardsEventHandleInEveryProcess) {
    // This only reserves a range of addresses. It cannot be read until VirtualCopy puts the area
    // behind it.
    void* area = VirtualAlloc(nullptr, BSP_ARGS_SIZE, MEM_RESERVE, PAGE_NOACCESS);
    ASSERT_NE(area, nullptr);
    // The source is passed shifted right by 8 together with 0x400 in the flags. The later copy
    // without that flag passes the full address.
    void* phys = reinterpret_cast<void*>(BSP_ARGS_PHYS >> 8);
    SetLastError(0);
    // A missing area gives ERROR_FILE_NOT_FOUND, which callers can tell from the
    // ERROR_INVALID_PARAMETER of the bad calls below.
    EXPECT_FALSE(VirtualCopy(area, phys, BSP_ARGS_SIZE, PAGE_READWRITE | PAGE_NOCACHE | 0x400));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << "before the board made it";

    HANDLE mcu = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_TRUE(plat::CreateBspArea(WordFromHandle(mcu)));
    ASSERT_TRUE(VirtualCopy(area, phys, BSP_ARGS_SIZE, PAGE_READWRITE | PAGE_NOCACHE | 0x400));
    DWORD word = 0;
    // The area holds the handle as a 32-bit word, which must go through HandleFromWord before use.
    // Copying the bytes makes no demand on the alignment of the offset.
    std::memcpy(&word, static_cast<char*>(area) + BSP_MCU_EVENT_OFFSET, sizeof word);
    EXPECT_EQ(HandleFromWord(word), mcu);
    EXPECT_TRUE(SetEvent(HandleFromWord(word)));
    EXPECT_EQ(WaitForSingleObject(mcu, 0), WAIT_OBJECT_0);

    // The kernel-address form of the source works too, and the child's write shows here.
    void* second = VirtualAlloc(nullptr, BSP_ARGS_SIZE, MEM_RESERVE, PAGE_NOACCESS);
    ASSERT_TRUE(VirtualCopy(second, reinterpret_cast<void*>(BSP_ARGS_PHYS), BSP_ARGS_SIZE, PAGE_READWRITE));
    PROCESS_INFORMATION pi{};
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", word);
    ASSERT_TRUE(StartProcess(kPeer, std::string("bsp ") + hex, false, &pi));
    EXPECT_EQ(FinishProcess(pi), 0u);
    // Both ranges show the byte, so they are two views of one area and not copies of it.
    EXPECT_EQ(static_cast<unsigned char*>(second)[0], 0xB5);
    EXPECT_EQ(static_cast<unsigned char*>(area)[0], 0xB5);

    struct Case {
        const char* what;
        void* dest;
        void* src;
        DWORD size;
    };
    int local = 0;
    // The area exists and is reserved by now, so each row fails only for the argument it names.
    const Case cases[] = {
        {"other physical address", area, reinterpret_cast<void*>(0xA0030000 >> 8), BSP_ARGS_SIZE},
        {"no source", area, nullptr, BSP_ARGS_SIZE},
        {"not reserved", &local, phys, BSP_ARGS_SIZE},
        {"no size", area, phys, 0},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(VirtualCopy(c.dest, c.src, c.size, PAGE_READWRITE | 0x400)) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.what;
    }
    EXPECT_TRUE(VirtualFree(second, 0, MEM_RELEASE));
    // The first release gave up the whole reservation, so there is nothing left to free at this
    // address.
    EXPECT_FALSE(VirtualFree(second, 0, MEM_RELEASE));
    EXPECT_TRUE(VirtualFree(area, 0, MEM_RELEASE));
    CloseHandle(mcu);
}

}  // namespace
