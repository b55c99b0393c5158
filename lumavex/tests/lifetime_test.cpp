// A program's comm thread may release the display objects while main returns and the static
// destructors run: the layer's state must still be there for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "internal.h"

namespace {

void ReleaseAtExit() {
    DD_ReleaseAllObjects();
    DD_ReleaseAllTexture();
}

void ExitAfterFillingTheBackups() {
    // Registered before the layer makes its state, so it runs after that state's destructors would.
    std::atexit(ReleaseAtExit);
    std::vector<WORD> screen(lvx::kPixels, 0x1234);
    for (int slot = 0; slot < 4; ++slot) {
        const RECT r{10 * slot, 10, 10 * slot + 100, 110};
        DD_SaveBackupImg(screen.data(), &r, slot);
    }
    std::exit(0);
}

TEST(LifetimeDeathTest, ReleaseAfterTheStaticDestructorsFindsTheStateIntact) {
    // A fresh process that runs only this test, so no earlier test has made the layer's state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitAfterFillingTheBackups(), testing::ExitedWithCode(0), "");
}

}  // namespace
