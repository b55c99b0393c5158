// Point-to-point message queues.
#include <cstring>

#include "user_test_env.h"

using namespace usertest;

namespace {

using MsgQueueTest = UserTest;

// Drives message queues through create, write, read and close inside one process. Options fills
// the block that decides the end a handle is (read or write), the depth and the largest message,
// by default 16 messages of 12 bytes. A reader and a writer are two handles joined by name, and
// short or zero time-outs keep a full or empty queue from hanging the run.
MSGQUEUEOPTIONS Options(DWORD flags, BOOL read, DWORD depth = 16, DWORD size = 12) {
    MSGQUEUEOPTIONS o{};
    o.dwSize = sizeof o;
    o.dwFlags = flags;
    o.dwMaxMessages = depth;
    o.cbMaxMessage = size;
    o.bReadAccess = read;
    return o;
}

}  // namespace

TEST_F(MsgQueueTest, WriteEndWithoutReaderFillsUpThenTimesOut) {
    auto o = Options(MSGQUEUE_ALLOW_BROKEN, FALSE);
    HANDLE w = CreateMsgQueue(u"VELORIX_QUEUE_NAME", &o);
    ASSERT_NE(nullptr, w);
    char rec[12] = "0123456789a";
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(WriteMsgQueue(w, rec, sizeof rec, 0, 0)) << i;
    // The 16 writes above used up the depth, so this one waits its 20 ms and gives up.
    EXPECT_FALSE(WriteMsgQueue(w, rec, sizeof rec, 20, 0));
    EXPECT_EQ(ERROR_TIMEOUT, GetLastError());
    // 13 bytes is one more than the message size set by Options.
    char big[13] = {};
    EXPECT_FALSE(WriteMsgQueue(w, big, sizeof big, 0, 0));
    DWORD n = 0, flags = 0;
    EXPECT_FALSE(ReadMsgQueue(w, rec, sizeof rec, &n, 0, &flags)) << "a write end does not read";
    EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
    EXPECT_TRUE(CloseMsgQueue(w));
    EXPECT_FALSE(CloseMsgQueue(w));
}

TEST_F(MsgQueueTest, ReaderGetsRecordsInOrder) {
    auto wo = Options(0, FALSE);
    auto ro = Options(0, TRUE);
    HANDLE r = CreateMsgQueue(u"q", &ro);
    HANDLE w = CreateMsgQueue(u"Q", &wo);
    ASSERT_TRUE(r && w);
    // Must follow the creates directly: the second one succeeds yet leaves this code, because "Q"
    // names the same queue as "q".
    EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());
    for (std::uint32_t i = 1; i <= 3; ++i) ASSERT_TRUE(WriteMsgQueue(w, &i, sizeof i, 0, 0));
    for (std::uint32_t i = 1; i <= 3; ++i) {
        std::uint32_t got = 0;
        // Starts at 9 so that the zero expected below proves the read stored it.
        DWORD n = 0, flags = 9;
        ASSERT_TRUE(ReadMsgQueue(r, &got, sizeof got, &n, 0, &flags));
        EXPECT_EQ(i, got);
        EXPECT_EQ(sizeof got, n);
        EXPECT_EQ(0u, flags);
    }
    std::uint32_t got = 0;
    DWORD n = 0, flags = 0;
    EXPECT_FALSE(ReadMsgQueue(r, &got, sizeof got, &n, 10, &flags));
    EXPECT_EQ(ERROR_TIMEOUT, GetLastError());
    CloseMsgQueue(r);
    EXPECT_FALSE(WriteMsgQueue(w, &got, sizeof got, 0, 0)) << "nobody reads and broken queues are not allowed";
    CloseMsgQueue(w);
}

TEST_F(MsgQueueTest, OptionsOutsideTheLimitsAreRefused) {
    struct Case {
        DWORD depth, size;
        bool ok;
    };
    // Depth 0 is accepted while size 0 is refused.
    const Case cases[] = {{16, 12, true}, {0, 12, true}, {16, 0, false}, {16, 100000, false}, {100000, 12, false}};
    for (const auto& c : cases) {
        auto o = Options(MSGQUEUE_ALLOW_BROKEN, FALSE, c.depth, c.size);
        HANDLE h = CreateMsgQueue(nullptr, &o);
        EXPECT_EQ(c.ok, h != nullptr) << c.depth << " x " << c.size;
        if (h) CloseMsgQueue(h);
    }
    EXPECT_EQ(nullptr, CreateMsgQueue(u"x", nullptr));
}
