// The unpacker, loaded as the launcher loads it, facing good, short, oversized and corrupt input.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lz4.h>

#include <cstring>
#include <random>
#include <vector>

#include "kexpand/kexpand_format.h"

namespace {

using DeCompressFn = int (*)(const unsigned char*, unsigned long, unsigned char*, unsigned long*);

// The static keeps the library open for the whole process, so repeated calls cost one symbol
// lookup. The result is null when the library or the name is missing, which is why the tests
// assert on it before calling through it.
DeCompressFn Load() {
    static void* lib = dlopen(KEXPAND_MODULE, RTLD_NOW);
    return lib ? reinterpret_cast<DeCompressFn>(dlsym(lib, "DeCompress")) : nullptr;
}

std::vector<unsigned char> Packed(const std::vector<unsigned char>& raw) {
    // LZ4_compressBound gives the worst-case block size, so compression cannot fail for lack of
    // room; the surplus is cut off once the real size is known.
    std::vector<unsigned char> out(kex::kHeaderSize +
                                   static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(raw.size()))));
    const int n = LZ4_compress_default(reinterpret_cast<const char*>(raw.data()),
                                       reinterpret_cast<char*>(out.data()) + kex::kHeaderSize,
                                       static_cast<int>(raw.size()), static_cast<int>(out.size() - kex::kHeaderSize));
    kex::Header h{kex::kMagic, static_cast<std::uint32_t>(raw.size()), static_cast<std::uint32_t>(n), 0};
    std::memcpy(out.data(), &h, sizeof h);
    out.resize(kex::kHeaderSize + static_cast<std::size_t>(n));
    return out;
}

std::vector<unsigned char> Sample(std::size_t n) {
    std::vector<unsigned char> raw(n);
    // Repeats enough to compress well but still changes along the way: index 36 gives 0 + 1 = 1
    // and index 37 gives 3 + 2 = 5. Larger sums wrap to a byte.
    for (std::size_t i = 0; i < n; ++i) raw[i] = static_cast<unsigned char>((i / 37) * 3 + (i % 5));
    return raw;
}

// Unpacks into an area of `capacity` bytes followed by guard bytes that must stay untouched.
struct Result {
    int rc;
    // Holds the capacity that was passed in unless the unpacker replaced it, which it does on
    // success.
    unsigned long len;
    bool guardIntact;
    // The whole area of `capacity` bytes, not cut to len.
    std::vector<unsigned char> out;
};
Result Unpack(const std::vector<unsigned char>& src, unsigned long capacity) {
    constexpr std::size_t kGuard = 4096;
    std::vector<unsigned char> area(capacity + kGuard, 0xA5);
    unsigned long len = capacity;
    Result r;
    r.rc = Load()(src.data(), src.size(), area.data(), &len);
    r.len = len;
    r.guardIntact = true;
    for (std::size_t i = capacity; i < area.size(); ++i) r.guardIntact = r.guardIntact && area[i] == 0xA5;
    r.out.assign(area.begin(), area.begin() + static_cast<std::ptrdiff_t>(capacity));
    return r;
}

TEST(KexpandTest, ExportedByName) { ASSERT_NE(nullptr, Load()); }

TEST(KexpandTest, RoundTripStoresTheLength) {
    ASSERT_NE(nullptr, Load());
    const auto raw = Sample(300000);
    // The area is larger than the data on purpose: a length of 300000 then proves that the
    // unpacker stored it, rather than leaving the 400000 it was given.
    const Result r = Unpack(Packed(raw), 400000);
    ASSERT_EQ(1, r.rc);
    EXPECT_EQ(raw.size(), r.len);
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), r.out.begin()));
    EXPECT_TRUE(r.guardIntact);
}

TEST(KexpandTest, RefusesWhatDoesNotHold) {
    ASSERT_NE(nullptr, Load());
    const auto raw = Sample(50000);
    const auto good = Packed(raw);
    struct Case {
        const char* what;
        std::vector<unsigned char> src;
        unsigned long capacity;
    };
    std::vector<Case> cases;
    cases.push_back({"area one byte short", good, 49999});
    cases.push_back({"no header", std::vector<unsigned char>(good.begin(), good.begin() + 10), 60000});
    // The header still states the full block size, now one byte more than what follows the header.
    cases.push_back({"truncated block", std::vector<unsigned char>(good.begin(), good.end() - 1), 60000});
    auto badMagic = good;
    badMagic[0] ^= 1;
    cases.push_back({"magic", badMagic, 60000});
    auto bigRaw = good;
    const std::uint32_t huge = 0x7FFFFFFF;
    // Offset 4 is rawSize in the header.
    std::memcpy(bigRaw.data() + 4, &huge, 4);
    // This capacity is a marker for the loop below, which claims it to the unpacker but allocates
    // 60000 bytes. The claim lets the size pass the capacity check, so it is the fixed limit
    // kMaxRawSize that must refuse it.
    cases.push_back({"oversized", bigRaw, 0xFFFFFFFFul});
    auto lying = good;
    // 50100 fits the area of 60000 and passes the header checks, so the refusal has to come after
    // unpacking, when the block yields 50000 bytes.
    const std::uint32_t more = raw.size() + 100;
    std::memcpy(lying.data() + 4, &more, 4);
    cases.push_back({"raw size larger than the block makes", lying, 60000});
    for (const Case& c : cases) {
        const unsigned long cap = c.capacity == 0xFFFFFFFFul ? 60000 : c.capacity;
        std::vector<unsigned char> src = c.src;
        if (c.capacity == 0xFFFFFFFFul) {
            unsigned long len = 0xFFFFFFFFul;  // a caller claiming a vast area
            std::vector<unsigned char> area(cap);
            EXPECT_EQ(0, Load()(src.data(), src.size(), area.data(), &len)) << c.what;
            continue;
        }
        const Result r = Unpack(src, cap);
        EXPECT_EQ(0, r.rc) << c.what;
        EXPECT_TRUE(r.guardIntact) << c.what;
    }
    unsigned long len = 10;
    EXPECT_EQ(0, Load()(nullptr, 0, nullptr, &len));
}

TEST(KexpandTest, FlippedBytesNeverWritePastTheArea) {
    ASSERT_NE(nullptr, Load());
    const auto good = Packed(Sample(20000));
    // The fixed seed gives the same flips on each run, so a reported round can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        auto src = good;
        // The flips stay behind the header, so its checks still pass and the damaged block reaches
        // the LZ4 decoder.
        for (int k = 0; k < 3; ++k)
            src[kex::kHeaderSize + rng() % (src.size() - kex::kHeaderSize)] ^= 1u << (rng() % 8);
        // The capacity equals the unpacked size, so an overrun of a single byte already falls on
        // the guard.
        const Result r = Unpack(src, 20000);
        ASSERT_TRUE(r.guardIntact) << round;
        // Success is allowed, because a flip in literal data changes the content but not the
        // length.
        if (r.rc == 1) {
            EXPECT_EQ(20000u, r.len);
        }
    }
}

}  // namespace
