// The MCU's upgrade requests against a Tuner stand-in that answers from the same file: a whole
// transfer, and the answers that must fail it.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "mcu_upgrade.h"

namespace {

using board::UpgradeKind;
using board::UpgradeModel;
using Bytes = std::vector<std::uint8_t>;

// Runs the upgrade model against a simulated Tuner and checks what it asks for, what it receives
// and how it ends. The fixture's sender only queues each request; Serve then takes them off the
// queue, builds the answers from a file and passes them to OnRecord, which makes the model send
// its next request. Requests that end an upgrade get no answer and are kept in ends_. Tests that
// never call Serve look at the queue or at the time limits instead. A test with its own model
// covers the case where nobody waits for the end.
struct Request {
    std::uint8_t mode;
    Bytes common;  // bytes 2..6 as sent
};

class UpgradeTest : public ::testing::Test {
protected:
    // The pairs name a position in the record and its value, so common is indexed by record
    // position and bytes 2 to 6 land at the same index. Positions from 7 on are dropped. Returning
    // true tells the model that the request went out.
    UpgradeModel model_{[this](std::uint8_t mode, const std::vector<std::pair<std::uint8_t, std::uint8_t>>& bytes) {
        Request r{mode, Bytes(7, 0)};
        for (const auto& [at, v] : bytes)
            if (at < 7) r.common[at] = v;
        requests_.push_back(r);
        return true;
    }};
    std::deque<Request> requests_;

    static Bytes File(std::size_t n) {
        Bytes b(n);
        // One block of 128 bytes further on the value differs by 128, since 128 * 13 is 1664 and
        // 1664 mod 256 is 128. A block mistaken for its neighbour therefore shows up in the
        // comparison.
        for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 13 + 1);
        return b;
    }
    // How the Tuner answers each request from `file`; `tamper` may change an answer.
    using Tamper = std::function<void(std::size_t index, Bytes* answer)>;
    void Serve(const Bytes& file, const Tamper& tamper = {}) {
        std::size_t index = 0;
        // This relies on OnRecord queuing the next request before it returns; if it came later,
        // the loop would stop in the middle of the transfer.
        while (!requests_.empty()) {
            const Request q = requests_.front();
            requests_.pop_front();
            Bytes a;
            const std::size_t size = file.size();
            switch (q.mode) {
                case 0xA0: {
                    // Rounded up to whole blocks: 1000 bytes give 1127 / 128 = 8, and an empty
                    // file gives 0.
                    const std::size_t blocks = (size + 127) / 128;
                    a = {0xA0, static_cast<std::uint8_t>(blocks >> 8), static_cast<std::uint8_t>(blocks)};
                    break;
                }
                case 0xA1: {
                    const std::size_t n = q.common[2] << 8 | q.common[3];
                    a = {0xA1, q.common[2], q.common[3]};
                    a.resize(131, 0);
                    // Blocks are numbered from 1. For a file of 1000 bytes block 8 starts at 7 *
                    // 128 = 896, takes the last 104 bytes and leaves the zeros from the resize in
                    // the other 24.
                    for (std::size_t i = 0; i < 128 && (n - 1) * 128 + i < size; ++i)
                        a[3 + i] = file[(n - 1) * 128 + i];
                    break;
                }
                case 0xA4:
                    a = {0xA4,
                         0,
                         0,
                         static_cast<std::uint8_t>(size >> 24),
                         static_cast<std::uint8_t>(size >> 16),
                         static_cast<std::uint8_t>(size >> 8),
                         static_cast<std::uint8_t>(size)};
                    break;
                case 0xA5: {
                    // The offset is four bytes, high byte first, and counts from 1, hence the
                    // offset - 1 below. Byte 6 of the request is the number of bytes wanted.
                    const std::size_t offset = static_cast<std::size_t>(q.common[2]) << 24 | q.common[3] << 16 |
                                               q.common[4] << 8 | q.common[5];
                    // Eight header bytes repeat the offset and the length, so the data starts at
                    // index 8. Bytes past the end of the file are sent as 0.
                    a = {0xA5, q.common[2], q.common[3], q.common[4], q.common[5], q.common[6], 0, 0};
                    for (std::size_t i = 0; i < q.common[6]; ++i)
                        a.push_back(offset - 1 + i < size ? file[offset - 1 + i] : 0);
                    break;
                }
                // The continue goes on with the while loop, so an end request gets no answer and
                // does not count in index.
                default: ends_.push_back(q); continue;  // the end Modes
            }
            if (tamper) tamper(index, &a);
            ++index;
            model_.OnRecord(a);
        }
    }
    std::vector<Request> ends_;
};

// The parameter is the size of the file in bytes.
class WholeTransfer : public UpgradeTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(WholeTransfer, McuReceivesTheFileByteForByte) {
    const Bytes file = File(GetParam());
    std::string error;
    ASSERT_TRUE(model_.Start(UpgradeKind::kMcu, file, &error)) << error;
    Serve(file);
    const board::UpgradeOutcome o = model_.Wait(std::chrono::milliseconds(100));
    EXPECT_TRUE(o.ok) << o.message;
    EXPECT_EQ(model_.Received(), file);
    // Exactly one end request is expected, and the check must stop the test before ends_[0] is
    // read from an empty vector.
    ASSERT_EQ(ends_.size(), 1u);
    EXPECT_EQ(ends_[0].mode, 0xA2);
}

TEST_P(WholeTransfer, ModuleReceivesTheFileByteForByte) {
    const Bytes file = File(GetParam());
    std::string error;
    ASSERT_TRUE(model_.Start(UpgradeKind::kModule, file, &error)) << error;
    Serve(file);
    const board::UpgradeOutcome o = model_.Wait(std::chrono::milliseconds(100));
    EXPECT_TRUE(o.ok) << o.message;
    EXPECT_EQ(model_.Received(), file);
    ASSERT_EQ(ends_.size(), 1u);
    EXPECT_EQ(ends_[0].mode, 0xA6);
    EXPECT_EQ(ends_[0].common[2], 0) << "the module's result: success";
}

// The sizes lie around the 128-byte block: no block at all, one block nearly empty, one byte short
// or just full, then eight blocks with the last one padded (1000) or full (1024).
INSTANTIATE_TEST_SUITE_P(Sizes, WholeTransfer, ::testing::Values(0, 1, 127, 128, 1000, 1024));

struct BadAnswer {
    const char* what;
    UpgradeKind kind;
    // Counted from 0, where 0 is the answer to the start request. The transfer must be long enough
    // to reach it, or nothing is spoilt and the upgrade succeeds.
    std::size_t index;  // which answer is spoilt
    std::function<void(Bytes*)> spoil;
};

void PrintTo(const BadAnswer& c, std::ostream* os) { *os << c.what; }

class BadAnswers : public UpgradeTest, public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(BadAnswers, FailTheUpgrade) {
    const BadAnswer& c = GetParam();
    const Bytes file = File(1000);
    std::string error;
    ASSERT_TRUE(model_.Start(c.kind, file, &error));
    Serve(file, [&](std::size_t index, Bytes* a) {
        if (index == c.index) c.spoil(a);
    });
    const board::UpgradeOutcome o = model_.Wait(std::chrono::milliseconds(100));
    // A wait that runs out with nothing ended also has ok false, so finished is what shows that
    // the model itself ended the upgrade.
    EXPECT_TRUE(o.finished) << c.what;
    EXPECT_FALSE(o.ok) << c.what;
    ASSERT_FALSE(ends_.empty()) << c.what;
    if (c.kind == UpgradeKind::kModule) {
        EXPECT_EQ(ends_.back().mode, 0xA6) << c.what;
        EXPECT_EQ(ends_.back().common[2], 0xFF) << c.what;
    } else {
        EXPECT_EQ(ends_.back().mode, 0xFD) << c.what << ": the MCU keeps its firmware and shows the menu again";
    }
}

// The file has 1000 bytes, so the true block count is 8 and the true size is 0x03E8; clearing the
// low byte makes it 768. MCU answer 8 is the last block, where only 104 bytes are file data, so
// its last byte must be 0 and a 7 there fails. In a module answer index 4 is the low byte of the
// offset and index 9 the second data byte.
INSTANTIATE_TEST_SUITE_P(
    Table, BadAnswers,
    ::testing::Values(BadAnswer{"a wrong block count", UpgradeKind::kMcu, 0, [](Bytes* a) { (*a)[2] = 9; }},
                      BadAnswer{"a changed byte", UpgradeKind::kMcu, 3, [](Bytes* a) { (*a)[40] ^= 1; }},
                      BadAnswer{"a short block", UpgradeKind::kMcu, 2, [](Bytes* a) { a->resize(100); }},
                      BadAnswer{"another block's number", UpgradeKind::kMcu, 2, [](Bytes* a) { (*a)[2] += 1; }},
                      BadAnswer{"dirt past the file's end", UpgradeKind::kMcu, 8, [](Bytes* a) { a->back() = 7; }},
                      BadAnswer{"a wrong size", UpgradeKind::kModule, 0, [](Bytes* a) { (*a)[6] = 0; }},
                      BadAnswer{"a short chunk", UpgradeKind::kModule, 1, [](Bytes* a) { a->pop_back(); }},
                      BadAnswer{"another offset", UpgradeKind::kModule, 2, [](Bytes* a) { (*a)[4] ^= 1; }},
                      BadAnswer{"a changed module byte", UpgradeKind::kModule, 5, [](Bytes* a) { (*a)[9] ^= 0x80; }}));

TEST_F(UpgradeTest, NoAnswerEndsTheUpgradeAtTheTimeLimit) {
    std::string error;
    ASSERT_TRUE(model_.Start(UpgradeKind::kMcu, File(300), &error));
    // Serve is not called, so the start request stays unanswered and the wait itself ends the
    // upgrade after 50 ms.
    const board::UpgradeOutcome o = model_.Wait(std::chrono::milliseconds(50));
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.message.find("no answer"), std::string::npos) << o.message;
    // 300 bytes are 3 blocks, so this answer would have been right in time; it is turned down only
    // because the upgrade is over.
    EXPECT_FALSE(model_.OnRecord(Bytes{0xA0, 0, 3})) << "an answer after the end is not the upgrade's";
}

TEST_F(UpgradeTest, ARefusedFileEndsAsAFailedUpgradeOfItsKind) {
    ASSERT_TRUE(model_.Refuse(UpgradeKind::kModule, "no file"));
    ASSERT_TRUE(model_.Refuse(UpgradeKind::kMcu, "no file"));
    // The requests are still in the queue because Serve has not run, and each refusal has sent
    // just its end request.
    ASSERT_EQ(requests_.size(), 2u) << "no transfer starts";
    EXPECT_EQ(requests_[0].mode, 0xA6);
    EXPECT_EQ(requests_[0].common[2], 0xFF);
    EXPECT_EQ(requests_[1].mode, 0xFD);
    const board::UpgradeOutcome o = model_.Wait(std::chrono::milliseconds(100));
    EXPECT_TRUE(o.finished);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, "no file");
}

TEST_F(UpgradeTest, AWaitTakesEachEndOnceAndAStartMakesAnOldOneStale) {
    EXPECT_FALSE(model_.Wait(std::chrono::milliseconds(20)).finished) << "nothing ran";
    ASSERT_TRUE(model_.Refuse(UpgradeKind::kMcu, "first"));
    std::string error;
    ASSERT_TRUE(model_.Start(UpgradeKind::kModule, File(450), &error)) << error;
    // File gives the same bytes for the same size, so this matches the file passed to Start. The
    // refusal's end request is first in the queue and goes to ends_ without an answer.
    Serve(File(450));
    board::UpgradeOutcome o = model_.Wait(std::chrono::milliseconds(100));
    EXPECT_TRUE(o.ok) << o.message << ": the refusal before the start is not what the wait gets";
    o = model_.Wait(std::chrono::milliseconds(20));
    EXPECT_FALSE(o.finished) << "the end was taken by the first wait";
}

TEST(UpgradeAnswerLimit, AnUnansweredRequestEndsTheUpgradeWithoutAWaiter) {
    std::mutex lock;
    std::condition_variable cv;
    std::vector<std::uint8_t> modes;
    std::vector<std::string> ends;
    // The model is declared after the lock, the condition variable and the vectors, so it is
    // destroyed first and its callbacks never outlive what they use.
    UpgradeModel model(
        [&](std::uint8_t mode, const std::vector<std::pair<std::uint8_t, std::uint8_t>>&) {
            std::lock_guard g(lock);
            modes.push_back(mode);
            return true;
        },
        [&](UpgradeKind kind, const board::UpgradeOutcome& o) {
            std::lock_guard g(lock);
            ends.push_back(std::string(kind == UpgradeKind::kModule ? "module " : "mcu ") + o.message);
            cv.notify_all();
        },
        std::chrono::milliseconds(30));
    std::string error;
    ASSERT_TRUE(model.Start(UpgradeKind::kModule, Bytes(500, 1), &error));
    // The lock is taken only after Start, because the sender callback takes it too and would block
    // while this thread held it.
    std::unique_lock g(lock);
    // The predicate covers an end that came before the wait began. The 10 s only bound a failing
    // run; the limit under test is the 30 ms given to the model.
    ASSERT_TRUE(cv.wait_for(g, std::chrono::seconds(10), [&] { return !ends.empty(); }));
    EXPECT_EQ(ends, std::vector<std::string>{"module no answer to the start request within 30 ms"});
    // The failed end request 0xA6 is already in the list, so the model sends it before it reports
    // the end.
    EXPECT_EQ(modes, (std::vector<std::uint8_t>{0xA4, 0xA6}));
}

TEST_F(UpgradeTest, OneUpgradeAtATimeAndOtherRecordsPassBy) {
    std::string error;
    // The start request is left unanswered, which keeps this upgrade running through the checks
    // below.
    ASSERT_TRUE(model_.Start(UpgradeKind::kMcu, File(300), &error));
    EXPECT_FALSE(model_.Start(UpgradeKind::kModule, File(10), &error));
    EXPECT_FALSE(model_.OnRecord(Bytes{0x02, 0x0D})) << "a radio word is not an answer";
    // The size of 10 would fit the module upgrade refused above, so this also shows that the
    // refused Start left nothing behind.
    EXPECT_FALSE(model_.OnRecord(Bytes{0xA4, 0, 0, 0, 0, 0, 10})) << "the module's answer to an MCU upgrade";
    EXPECT_FALSE(model_.Refuse(UpgradeKind::kMcu, "no file")) << "a refusal does not end the running upgrade";
}

}  // namespace
