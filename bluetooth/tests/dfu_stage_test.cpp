// The upgrade's stage machine as a table of (stage, event) -> (stage, what goes out, time-out,
// error), the DFU reply checks, the download blocks, and the BCCMD messages and their replies.
#include <cstdio>
#include <functional>

#include "dfu_wire.h"

namespace dfutest {
namespace {

WORD W(const std::string& p, std::size_t i) {
    return static_cast<WORD>(static_cast<unsigned char>(p[2 * i]) | (static_cast<unsigned char>(p[2 * i + 1]) << 8));
}

// What the program sent, packet by packet, and its texts outside frames.
std::string Describe(const std::string& wire) {
    std::string out, text;
    auto add = [&](const std::string& s) { out += (out.empty() ? "" : ", ") + s; };
    std::size_t i = 0;
    while (i < wire.size()) {
        if (wire[i] != '\xC0') {
            text += wire[i++];
            continue;
        }
        if (!text.empty()) add("text " + text), text.clear();
        const std::size_t end = wire.find('\xC0', i + 1);
        if (end == std::string::npos) break;
        for (const Packet& p : Frames(wire.substr(i, end - i + 1))) {
            char buf[48];
            if (p.channel == BCSP_CH_LINK) {
                const bool sync = p.payload == std::string(reinterpret_cast<const char*>(BCSP_SYNC_RESP), 4);
                std::snprintf(buf, sizeof buf, "%s", sync ? "sync-resp" : "conf-resp");
            } else if (p.channel == BCSP_CH_BCCMD && W(p.payload, 3) == BCCMD_VAR_PS) {
                std::snprintf(buf, sizeof buf, "key %04X=%u", W(p.payload, 5), W(p.payload, 8));
            } else if (p.channel == BCSP_CH_BCCMD) {
                std::snprintf(buf, sizeof buf, "var %04X", W(p.payload, 3));
            } else if (p.channel == BCSP_CH_DFU && p.payload[1] == DFU_DNLOAD) {
                std::snprintf(buf, sizeof buf, "dnload %u %u", W(p.payload, 1), W(p.payload, 3));
            } else if (p.channel == BCSP_CH_DFU) {
                std::snprintf(buf, sizeof buf, "dfu %u",
                              static_cast<unsigned>(static_cast<unsigned char>(p.payload[1])));
            } else {
                std::snprintf(buf, sizeof buf, "channel %u", p.channel);
            }
            add(buf);
        }
        i = end + 1;
    }
    if (!text.empty()) add("text " + text);
    return out;
}

constexpr DWORD kAny = 0xFFFFFFFF;
constexpr DWORD kImage = 16 + 2 * 1080 + 300;

struct Row {
    WORD stage;
    WORD event;
    std::function<void()> given;
    WORD next;
    const char* sent;
    DWORD timeout;  // kAny: not looked at
    WORD error;
};

void Nothing() {}

class StageMachine : public DfuTest {
protected:
    void SetUp() override {
        DfuTest::SetUp();
        image_.assign(kImage, '\x5A');
        DfuSetImage(reinterpret_cast<const BYTE*>(image_.data()), kImage);
        g_Dfu.FileSize = kImage;
        g_Dfu.TransferSize = 1080;
        g_Dfu.PollTimeout = 5;
    }
    std::string image_;
};

TEST_F(StageMachine, EachStageAndEventLeadWhereTheTableSays) {
    const auto at = [](DWORD sent) { return [sent] { g_Dfu.SentBytes = sent; }; };
    const Row rows[] = {
        {0, DFU_EV_SYNC, Nothing, 1, "sync-resp", 0, 0},
        {0, DFU_EV_TIMEOUT, Nothing, 0, "", 2500, 0},
        {0, DFU_EV_TIMEOUT, [] { g_Dfu.SyncAttempt = 2; }, 0, "", kAny, 5},
        {0, DFU_EV_TIMEOUT, [] { g_baudFails = 1; }, 0, "", kAny, 8},
        {1, DFU_EV_CONF, Nothing, 2, "conf-resp", 1500, 0},
        {2, DFU_EV_CONF, Nothing, 2, "conf-resp", 1500, 0},
        {2, DFU_EV_TIMEOUT, Nothing, 4, "key 03CD=0", 1000, 0},
        {4, 5, Nothing, 3, "key 025D=1", 1000, 0},
        {3, 4, Nothing, 5, "key 01BE=472", 1000, 0},
        {5, 6, Nothing, 6, "dfu 8", 750, 0},
        {6, 7, Nothing, 7, "dfu 9", 750, 0},
        {7, 8, Nothing, 8, "dfu 0", 750, 0},
        {8, 9, Nothing, 9, "dfu 7", 750, 0},
        {3, 9, Nothing, 3, "", kAny, 0},  // a stray DFU reply skips no stage
        {9, 10, Nothing, 10, "", 2000, 0},
        {9, DFU_EV_TIMEOUT, Nothing, 9, "", kAny, 0x555},
        {10, DFU_EV_SYNC, Nothing, 11, "sync-resp", 0, 0},
        {10, DFU_EV_TIMEOUT, Nothing, 10, "", kAny, 6},
        {11, DFU_EV_TIMEOUT, Nothing, 13, "dfu 8", 750, 0},
        {13, 7, Nothing, 14, "dfu 9", 750, 0},
        {14, 8, Nothing, 15, "dfu 3", 750, 0},
        {15, 11, Nothing, 16, "dnload 0 1080", 2000, 0},
        {16, 13, Nothing, 17, "", 7, 0},
        {16, DFU_EV_TIMEOUT, Nothing, 16, "", kAny, 0x444},
        {17, DFU_EV_TIMEOUT, Nothing, 18, "dfu 3", 750, 0},
        {18, 12, at(1080), 16, "dnload 0 1080", 2000, 0},
        {18, 12, at(2160), 16, "dnload 0 300", 2000, 0},
        {18, 12, at(2460), 19, "dnload 0 0", 2000, 0},
        {19, 13, Nothing, 20, "", 6, 0},
        {20, DFU_EV_TIMEOUT, Nothing, 21, "dfu 3", 2000, 0},
        {21, 11, Nothing, 22, "dfu 7", 2000, 0},
        {22, 10, Nothing, 23, "", 2000, 0},
        {22, DFU_EV_TIMEOUT, Nothing, 22, "", kAny, 0x555},
        {23, DFU_EV_SYNC, [] { g_Dfu.Timeout = 1234; }, 24, "sync-resp", 1234, 0},
        {23, DFU_EV_TIMEOUT, Nothing, 22, "dfu 7", 2000, 0},
        {24, DFU_EV_CONF, Nothing, 25, "conf-resp", 1500, 0},
        {25, DFU_EV_TIMEOUT, Nothing, 28, "key 01BE=472", 1000, 0},
        {28, 17, Nothing, 26, "key 025D=0", 1000, 0},
        {26, 15, Nothing, 27, "key 03CD=1", 1000, 0},
        {27, 16, Nothing, 29, "var 4002", 2000, 0},
        {29, DFU_EV_SYNC, Nothing, 30, "sync-resp", 0, 0},
        {29, DFU_EV_TIMEOUT, Nothing, 29, "var 4002", kAny, 7},
        {30, DFU_EV_CONF, Nothing, 31, "conf-resp", 1500, 0},
        {31, DFU_EV_TIMEOUT, Nothing, 32, "var 4001, text so\r\n", 1000, 0},
        {32, DFU_EV_TEXT, Nothing, 33, "text qf\r\n", 0, 0},
        {12, DFU_EV_ERROR, [] { g_Dfu.ErrorCode = 0xC44; }, 12, "", kAny, 0xC44},
        // Retries are bounded: the sixth time-out of a request ends the upgrade.
        {5, DFU_EV_TIMEOUT, [] { g_Dfu.Retries = DFU_RETRIES_MAX; }, 5, "", kAny, DFU_ERR_NO_ANSWER},
        {23, DFU_EV_TIMEOUT, [] { g_Dfu.Retries = DFU_RETRIES_MAX; }, 23, "", kAny, DFU_ERR_NO_ANSWER},
    };
    for (const Row& r : rows) {
        SetUp();
        g_Dfu.Stage = r.stage;
        g_Dfu.Event = r.event;
        g_Dfu.Timeout = 777;
        r.given();
        DfuOnEvent();
        const std::string name = "stage " + std::to_string(r.stage) + " event " + std::to_string(r.event);
        EXPECT_EQ(g_Dfu.Stage, r.next) << name;
        EXPECT_EQ(Describe(Take()), r.sent) << name;
        if (r.timeout != kAny) {
            EXPECT_EQ(g_Dfu.Timeout, r.timeout) << name;
        }
        EXPECT_EQ(g_Dfu.ErrorCode, r.error) << name;
    }
}

TEST_F(StageMachine, ATimeOutWithoutARowSendsThePacketAgain) {
    g_Dfu.Stage = 4;
    DfuDoStage();
    const std::string first = Take();
    g_Dfu.Event = DFU_EV_TIMEOUT;
    DfuOnEvent();
    EXPECT_EQ(Take(), first) << "the same bytes, sequence number and all";
    EXPECT_EQ(g_Dfu.Timeout, 1000u);
    EXPECT_EQ(g_Dfu.Stage, 4);
}

struct ReplyCase {
    const char* name;
    BYTE request;
    std::string payload;
    WORD event;
    WORD error;
    WORD adv;
};

std::string Reply(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s += static_cast<char>(b);
    return s;
}

TEST_F(StageMachine, RepliesTurnIntoEventsOrErrors) {
    const ReplyCase cases[] = {
        {"idle", DFU_GETSTATUS, Reply({0, 0, 0, 0, 0, 5, 0, 0, 2, 0}), 11, 0, 0},
        {"download idle", DFU_GETSTATUS, Reply({0, 0, 0, 0, 0, 5, 0, 0, 5, 0}), 12, 0, 0},
        {"busy", DFU_GETSTATUS, Reply({0, 0, 0, 0, 0, 5, 0, 0, 4, 0}), DFU_EV_ERROR, 0xC44, 7},
        {"failing status", DFU_GETSTATUS, Reply({0, 0, 0, 0, 0x0A, 5, 0, 0, 2, 0}), DFU_EV_ERROR, 0xC2A, 6},
        {"short status", DFU_GETSTATUS, Reply({0, 0, 0, 0, 0, 5, 0, 0}), 0, 0, 0},
        {"result word", DFU_VENDOR8, Reply({3, 0, 0, 0}), DFU_EV_ERROR, 0xC23, 5},
        {"detach", DFU_DETACH, Reply({0, 0, 0, 0}), 9, 0, 0},
        {"block not done", DFU_DNLOAD, Reply({0, 0, 1, 0}), 0, 0, 0},
        {"block done", DFU_DNLOAD, Reply({0, 0, 0, 0}), 13, 0, 0},
        {"vendor 7", DFU_VENDOR7, Reply({0, 0, 0, 0}), 10, 0, 0},
        {"block size 0", DFU_VENDOR9, Reply({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), DFU_EV_ERROR, DFU_ERR_BLOCK_SIZE, 10},
        {"short block size", DFU_VENDOR9, Reply({0, 0, 0, 0, 0, 0, 0, 0, 0x10}), 0, 0, 0},
        {"unknown request", 5, Reply({0, 0, 0, 0}), DFU_EV_ERROR, 0xC02, 8},
        {"too short for a result", DFU_VENDOR7, Reply({0, 0, 0}), 0, 0, 0},
    };
    for (const ReplyCase& c : cases) {
        SetUp();
        g_Dfu.LastRequest = c.request;
        g_Dfu.ReplyPending = 1;
        DfuOnReply(reinterpret_cast<const BYTE*>(c.payload.data()), static_cast<DWORD>(c.payload.size()));
        EXPECT_EQ(g_Dfu.Event, c.event) << c.name;
        EXPECT_EQ(g_Dfu.ErrorCode, c.error) << c.name;
        EXPECT_EQ(g_Dfu.AdvErrCode, c.adv) << c.name;
    }
}

TEST_F(StageMachine, AReplyWithNothingAskedIsStray) {
    g_Dfu.LastRequest = 0;  // as before the first request
    const std::string r = Reply({0, 0, 0, 0});
    DfuOnReply(reinterpret_cast<const BYTE*>(r.data()), 4);
    EXPECT_EQ(g_Dfu.Event, 0);
}

TEST_F(StageMachine, ThePollTimeAndTheBlockSizeAreBounded) {
    struct Case {
        BYTE request;
        std::string payload;
        DWORD poll;
        WORD transfer;
    } cases[] = {
        {DFU_GETSTATUS, Reply({0, 0, 0, 0, 0, 0x20, 0x4E, 0, 2, 0}), 300, 1080},    // 20000 ms
        {DFU_GETSTATUS, Reply({0, 0, 0, 0, 0, 0x98, 0x3A, 0, 2, 0}), 15000, 1080},  // 15000 ms
        {DFU_VENDOR9, Reply({0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x10}), 5, 1080},        // 4096
        {DFU_VENDOR9, Reply({0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x02}), 5, 512},
    };
    for (const Case& c : cases) {
        SetUp();
        g_Dfu.LastRequest = c.request;
        g_Dfu.ReplyPending = 1;
        DfuOnReply(reinterpret_cast<const BYTE*>(c.payload.data()), static_cast<DWORD>(c.payload.size()));
        EXPECT_EQ(g_Dfu.PollTimeout, c.poll);
        EXPECT_EQ(g_Dfu.TransferSize, c.transfer);
    }
}

TEST_F(StageMachine, TheDownloadSendsTheImageButItsSuffixInNumberedBlocks) {
    struct Case {
        DWORD size;
        WORD transfer;
        std::vector<unsigned> lengths;
    } cases[] = {
        {16 + 2 * 1080, 1080, {1080, 1080, 0}},
        {16 + 2 * 1080 + 300, 1080, {1080, 1080, 300, 0}},
        {16 + 1000, 512, {512, 488, 0}},
        {16, 1080, {0}},
    };
    for (const Case& c : cases) {
        SetUp();
        std::string image;
        for (DWORD i = 0; i < c.size; ++i) image += static_cast<char>(i * 7);
        DfuSetImage(reinterpret_cast<const BYTE*>(image.data()), c.size);
        g_Dfu.FileSize = c.size;
        g_Dfu.TransferSize = c.transfer;
        std::vector<unsigned> lengths;
        std::string sent;
        for (int guard = 0; guard < 20; ++guard) {
            g_Dfu.Stage = g_Dfu.FileSize - g_Dfu.SentBytes > DFU_SUFFIX ? 16 : 19;
            DfuSendRequest(DFU_DNLOAD);
            const std::vector<Packet> f = Frames(Take());
            ASSERT_EQ(f.size(), 1u);
            EXPECT_EQ(W(f[0].payload, 1), lengths.size()) << "block number";
            lengths.push_back(W(f[0].payload, 3));
            sent += f[0].payload.substr(8);
            if (g_Dfu.Stage == 19) break;
        }
        EXPECT_EQ(lengths, c.lengths) << c.size;
        EXPECT_EQ(sent, image.substr(0, c.size - DFU_SUFFIX)) << c.size;
    }
}

TEST_F(StageMachine, KeyWritesAndResetsAreSetRequestsOfTheirLength) {
    EXPECT_EQ(BaudWord(115200), 472);
    DfuTxBuffer.Byte0 = 3;
    const WORD value = BaudWord(115200);
    BccmdSetPsKey(PSKEY_HOST_INTERFACE, &value, 1);
    std::vector<Packet> f = Frames(Take());
    ASSERT_EQ(f.size(), 1u);
    const std::vector<WORD> want = {BCCMD_SETREQ, 9, 3, BCCMD_VAR_PS, 0, PSKEY_HOST_INTERFACE, 1, 0, 472};
    ASSERT_EQ(f[0].payload.size(), 2 * want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(W(f[0].payload, i), want[i]) << "word " << i;
    EXPECT_EQ(PendingVarType, BCCMD_SETREQ);

    BccmdSetVar(BCCMD_VAR_COLD_RESET, nullptr, 0);
    f = Frames(Take());
    ASSERT_EQ(f.size(), 1u);
    ASSERT_EQ(f[0].payload.size(), 18u) << "nine words, four of them data";
    EXPECT_EQ(W(f[0].payload, 3), BCCMD_VAR_COLD_RESET);
    for (std::size_t i = 5; i < 9; ++i) EXPECT_EQ(W(f[0].payload, i), 0);
    EXPECT_EQ(g_Dfu.Timeout, 1000u);
    BccmdSetVar(BCCMD_VAR_WARM_RESET, nullptr, 0);
    EXPECT_EQ(g_Dfu.Timeout, 0u) << "the warm reset is sent once";

    std::vector<WORD> tooMany(51, 1);
    Take();
    BccmdSetPsKey(PSKEY_025D, tooMany.data(), 51);
    EXPECT_EQ(g_Dfu.ErrorCode, 0x20B);
    EXPECT_EQ(Take(), "");
}

TEST_F(StageMachine, BccmdRepliesAreChecked) {
    struct Case {
        const char* name;
        WORD type, var, status, key, stage, pending;
        WORD event, error, adv;
    } cases[] = {
        {"key of the stage", 1, BCCMD_VAR_PS, 0, PSKEY_03CD, 4, 2, 5, 0, 0},
        {"restore key", 1, BCCMD_VAR_PS, 0, PSKEY_HOST_INTERFACE, 28, 2, 17, 0, 0},
        {"key of another stage", 1, BCCMD_VAR_PS, 0, PSKEY_025D, 4, 2, DFU_EV_ERROR, 1, 9},
        {"unknown key", 1, BCCMD_VAR_PS, 0, 0x1234, 4, 2, DFU_EV_ERROR, 0x20F, 3},
        {"not a reply", 2, BCCMD_VAR_PS, 0, PSKEY_03CD, 4, 2, 0, 0x20A, 0},
        {"failing status", 1, BCCMD_VAR_PS, 3, PSKEY_03CD, 4, 2, 0, 0x203, 0},
        {"other variable", 1, 0x3006, 0, PSKEY_03CD, 4, 2, 0, 0, 0},
        {"nothing pending", 1, BCCMD_VAR_PS, 0, PSKEY_03CD, 4, 0, 0, 0, 0},
        {"other type pending", 1, BCCMD_VAR_PS, 0, PSKEY_03CD, 4, 1, DFU_EV_ERROR, 0x210, 4},
    };
    for (const Case& c : cases) {
        SetUp();
        g_Dfu.Stage = c.stage;
        PendingVarType = c.pending;
        const WORD words[9] = {c.type, 9, 0, c.var, c.status, c.key, 1, 0, 0};
        BccmdOnReply(reinterpret_cast<const BYTE*>(words), sizeof words);
        EXPECT_EQ(g_Dfu.Event, c.event) << c.name;
        EXPECT_EQ(g_Dfu.ErrorCode, c.error) << c.name;
        EXPECT_EQ(g_Dfu.AdvErrCode, c.adv) << c.name;
    }
}

TEST(UpgradePage, ThePercentageFollowsTheBytesSent) {
    struct Case {
        DWORD progress, size, done, percent;
    } cases[] = {{0, 4000, 0, 0},     {2000, 4000, 0, 50}, {3999, 4000, 0, 99},
                 {123, 4000, 1, 100}, {500, 0, 0, 0},      {4000, 4000, 0, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(UpgradePercentFor(c.progress, c.size, c.done), c.percent) << c.progress << "/" << c.size;
}

}  // namespace
}  // namespace dfutest
