// The whole upgrade run against the simulated module's upgrade side, in process: the bytes the
// program sends reach the peer as they are written, and a pump thread moves the peer's bytes into
// the receive ring on its own clock. Each fault the peer can be asked for ends in its outcome.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "dfu.h"
#include "dfu_peer.h"

namespace {

std::mutex g_peerLock;
btsim::DfuPeer* g_peer = nullptr;
std::string g_peerLog;

std::uint64_t Now() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

std::string g_textSent;  // what the program wrote while the peer was in text mode
std::string g_version;   // the version the peer announced when it came back in text mode

void ToPeer(BYTE b) {
    std::lock_guard lock(g_peerLock);
    const char c = static_cast<char>(b);
    if (g_peer->Active())
        g_peer->OnBytes(std::string_view(&c, 1), Now());
    else {
        g_textSent += c;
        // The simulator's text side turns "du" into upgrade mode.
        if (g_textSent == "so\r\nqf\r\ndu\r\n") g_peer->Begin(Now());
    }
}
BOOL BaudOk(DWORD) { return TRUE; }
const DfuWire kPeerWire = {ToPeer, Sleep, BaudOk};

// 16 + 2 full blocks of 1080 + 300 bytes, every byte value among them (0xC0 and 0xDB too), the
// version on the first line.
std::string FirmwareImage() {
    std::string image = "KVR-BT-3.0\n";
    std::uint32_t x = 12345;
    while (image.size() < 2 * 1080 + 300) {
        x = x * 1103515245u + 12345u;
        image += static_cast<char>(x >> 16);
    }
    return image + std::string("SUFFIX-16-BYTES!", 16);
}

struct FaultCase {
    const char* name;
    const char* directive;  // words after "dfu", or empty
    WORD error;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class UpgradeRun : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override {
        g_peerLog.clear();
        g_textSent.clear();
        g_version.clear();
        peer_ = std::make_unique<btsim::DfuPeer>([](const std::string& t) { g_peerLog += t + "\n"; });
        g_peer = peer_.get();
        g_pDfuWire = &kPeerWire;
        if (hDfuRxEvent == nullptr) hDfuRxEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        DfuRxRing.WriteIndex = 0;
        DfuRxRing.ReadIndex = 0;
        DfuBindBuffers(&DfuRxRing, &DfuRxBuffer, &DfuTxBuffer, &DfuAckBuffer);
        ASSERT_TRUE(SetDfuEntryCommands(0));
    }
    void TearDown() override {
        stop_ = true;
        if (pump_.joinable()) pump_.join();
        g_pDfuWire = &kDfuPortWire;
        DfuSetImage(nullptr, 0);
        g_peer = nullptr;
    }

    // Text mode on the peer's side: "du" switches it; then the upgrade runs to its end.
    WORD Run(const std::string& image) {
        pump_ = std::thread([this] {
            while (!stop_) {
                std::string out;
                {
                    std::lock_guard lock(g_peerLock);
                    out = g_peer->TakeDue(Now());
                    // Back in text mode the module announces itself, as the simulator's text side does.
                    if (g_peer->TakeNewVersion(&g_version)) out += "SF" + g_version + "\r\n";
                }
                for (char c : out) DfuRingPut(&DfuRxRing, static_cast<BYTE>(c));
                if (!out.empty()) SetEvent(hDfuRxEvent);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        DfuSetImage(reinterpret_cast<const BYTE*>(image.data()), static_cast<DWORD>(image.size()));
        DfuStart(static_cast<DWORD>(image.size()), 115200, 115200, 1080, 0);
        DfuRun();
        return g_Dfu.ErrorCode;
    }

    std::unique_ptr<btsim::DfuPeer> peer_;
    std::thread pump_;
    std::atomic<bool> stop_{false};
};

TEST_P(UpgradeRun, EndsWithItsOutcome) {
    const FaultCase& c = GetParam();
    if (c.directive[0] != 0) {
        std::vector<std::string> words;
        std::string d = c.directive, w;
        for (char ch : d + " ") {
            if (ch != ' ')
                w += ch;
            else if (!w.empty())
                words.push_back(w), w.clear();
        }
        std::string error;
        ASSERT_TRUE(peer_->OnDirective(words, &error)) << error;
    }
    const std::string image = FirmwareImage();
    const WORD error = Run(image);
    EXPECT_EQ(error, c.error) << "stage " << g_Dfu.Stage << " event " << g_Dfu.Event << "\n" << g_peerLog;
    if (c.error != 0) return;
    EXPECT_EQ(g_Dfu.Stage, DFU_STAGE_DONE);
    std::lock_guard lock(g_peerLock);
    EXPECT_EQ(peer_->Image().size(), image.size() - DFU_SUFFIX) << "the suffix stays behind";
    EXPECT_TRUE(peer_->Image() == image.substr(0, image.size() - DFU_SUFFIX)) << "the image arrived unchanged";
    EXPECT_EQ(g_version, "KVR-BT-3.0");
    // The entry commands before, and after the cold reset the prelude and the version query.
    EXPECT_EQ(g_textSent, "so\r\nqf\r\ndu\r\nso\r\nqf\r\n");
}

INSTANTIATE_TEST_SUITE_P(Faults, UpgradeRun,
                         ::testing::Values(FaultCase{"Clean", "", 0},
                                           // Faults the link layer mends: the request goes again and the run goes on.
                                           FaultCase{"DroppedKeyWrite", "drop key", 0},
                                           FaultCase{"CorruptedStatusReply", "corrupt getstatus", 0},
                                           FaultCase{"WrongChecksumOnVendorReply", "checksum vendor8", 0},
                                           FaultCase{"DelayedKeyReply", "delay key 1500", 0},
                                           FaultCase{"SmallerBlocks", "block-size 512", 0},
                                           // Faults that end the upgrade with their code.
                                           FaultCase{"CorruptedBlockReply", "corrupt dnload", 0x444},
                                           FaultCase{"DelayedBlockReply", "delay dnload 2600", 0x444},
                                           FaultCase{"LostKeyReply", "lose key", DFU_ERR_NO_ANSWER},
                                           FaultCase{"LostVendor7Reply", "lose vendor7", 0x555},
                                           FaultCase{"StatusError", "status 10", 0xC2A},
                                           FaultCase{"BlockSizeZero", "block-size 0", DFU_ERR_BLOCK_SIZE},
                                           FaultCase{"Silence", "silent", 5}),
                         [](const ::testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

}  // namespace
