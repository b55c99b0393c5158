// The upgrade port over a pseudo-terminal that stands in for the module's line: closing it ends its
// receive thread whatever that thread is doing, even at once after the open, with the module quiet.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>

#include "dfu.h"
#include "platform/unit.h"

namespace {

class DfuPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        char name[128];
        ASSERT_EQ(ptsname_r(master_, name, sizeof name), 0);
        // Held open so that the line never hangs up while the port is closed and opened again.
        slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(slave_, 0);
        link_ = plat::RuntimeDir() + "/com3";
        unlink(link_.c_str());
        ASSERT_EQ(symlink(name, link_.c_str()), 0);
    }
    void TearDown() override {
        if (!link_.empty()) unlink(link_.c_str());
        if (slave_ >= 0) close(slave_);
        if (master_ >= 0) close(master_);
    }

    int master_ = -1;
    int slave_ = -1;
    std::string link_;
};

TEST_F(DfuPortTest, ACloseRightAfterTheOpenEndsTheReceiveThread) {
    // The no-file path: the port opens and closes again at once while nothing is on the line.
    // Many rounds let the close meet the receive thread at each point of its start and loop.
    for (int round = 0; round < 10000; ++round) {
        ASSERT_EQ(DfuOpenPort(115200, &DfuRxRing), 0) << "round " << round;
        auto closed = std::async(std::launch::async, [] { DfuClosePort(); });
        // A close never waits for a byte that may never come; the bound only catches a hang.
        if (closed.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Only a byte from the module would end the thread's wait now: one is sent so that the
            // run can end, and the round fails.
            const char wake = 0;
            ASSERT_EQ(write(master_, &wake, 1), 1);
            closed.wait();
            FAIL() << "the receive thread missed its stop in round " << round;
        }
        EXPECT_EQ(hDfuPort, INVALID_HANDLE_VALUE);
        EXPECT_EQ(hDfuRecvThread, nullptr);
    }
}

}  // namespace
