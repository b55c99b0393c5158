// Window handle values: what a handle carries and which values name no window.
#include <gtest/gtest.h>

#include "user_shared.h"

namespace {

using plat::user::DecodeHwnd;
using plat::user::EncodeHwnd;

TEST(WindowHandle, SlotAndGenerationComeBackAtTheEdges) {
    struct Case {
        int slot;
        std::uint32_t gen;
    };
    // The smallest and largest slot are paired with the smallest and largest generation, so a
    // field that spilled into its neighbour would come back changed. The last row is an ordinary
    // value in between.
    const Case kCases[] = {{0, 1},
                           {1, 1},
                           {plat::user::kMaxWindows - 1, 1},
                           {0, plat::user::kGenMask},
                           {plat::user::kMaxWindows - 1, plat::user::kGenMask},
                           {17, 0x1234}};
    for (const auto& c : kCases) {
        const std::uint32_t h = EncodeHwnd(c.slot, c.gen);
        // Bit 0 has to stay clear, because SetForegroundWindow takes a handle with that bit set as
        // the process form.
        EXPECT_EQ(0u, h & 1) << c.slot;
        EXPECT_LT(h, 0x80000000u) << c.slot;
        EXPECT_EQ(c.slot, DecodeHwnd(h).slot);
        EXPECT_EQ(c.gen, DecodeHwnd(h).gen);
    }
    EXPECT_NE(EncodeHwnd(3, 1), EncodeHwnd(3, 2)) << "a reused slot gets a new handle";
}

TEST(WindowHandle, ValuesThatAreNoHandleNameNoSlot) {
    // The fourth value is a real handle plus one, so an odd value must not decode to its slot.
    // 0xFFFF is HWND_BROADCAST.
    const std::uint32_t kValues[] = {0, 1, plat::user::kHwndBase - 2, EncodeHwnd(5, 9) + 1, 0xFFFF};
    for (std::uint32_t v : kValues) EXPECT_EQ(-1, DecodeHwnd(v).slot) << std::hex << v;
}

}  // namespace
