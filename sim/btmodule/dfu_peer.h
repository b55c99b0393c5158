// The simulated module's upgrade side: after "du" it leaves text mode and speaks BCSP (it opens
// link establishment with SYNC and CONF), answers the BCCMD key writes and resets and the DFU
// requests, takes the firmware block by block, and after the cold reset comes back in text mode
// with the version the new image carries. Faults can be asked for with "dfu ..." directives.
// Like ModuleModel it knows nothing of the port: it takes bytes and hands out bytes, with times in
// milliseconds of the caller's clock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace btsim {

class DfuPeer {
public:
    using LogFn = std::function<void(const std::string&)>;
    explicit DfuPeer(LogFn log) : log_(std::move(log)) {}

    // "du" arrived in text mode.
    void Begin(std::uint64_t now);
    // Bytes are the peer's while this holds (from "du" until the cold reset).
    bool Active() const { return active_; }
    void OnBytes(std::string_view bytes, std::uint64_t now);
    // Bytes due by `now`, in order.
    std::string TakeDue(std::uint64_t now);
    // Milliseconds until the next bytes are due, or -1 when nothing is planned.
    long long NextDueMs(std::uint64_t now) const;
    // "dfu drop|corrupt|checksum WHAT [N]", "dfu delay WHAT MS [N]", "dfu lose WHAT", "dfu status N",
    // "dfu block-size N", "dfu poll MS", "dfu silent", "dfu no-crc" (the words after "dfu").
    bool OnDirective(const std::vector<std::string>& words, std::string* error);
    // True once after the cold reset brought the module back in text mode; the version the new
    // image carries, or empty when it names none.
    bool TakeNewVersion(std::string* version);
    const std::string& Image() const { return image_; }

private:
    enum class Link { Off, Sync, Conf, Up };
    struct Fault {
        std::string kind;  // drop, corrupt, checksum, delay, lose
        std::string what;  // key, warm-reset, cold-reset, detach, dnload, getstatus, vendor7/8/9, sync-resp, conf-resp
        int nth = 1;
        std::uint32_t delayMs = 0;
    };

    void Restart(std::uint64_t at);
    void OnFrame(const std::string& frame, std::uint64_t now);
    void OnRequest(std::uint8_t channel, const std::string& payload, std::uint8_t hostSeq, std::uint64_t now);
    void SendReliable(std::uint8_t channel, const std::string& payload, const std::string& what, std::uint64_t now);
    void SendUnreliable(std::uint8_t channel, const std::string& payload, std::uint64_t at);
    void SendAck(std::uint64_t now);
    // damage: 0 none, 1 a payload byte changed after the CRC was taken, 2 a wrong header checksum.
    std::string Frame(std::uint8_t byte0, std::uint8_t channel, const std::string& payload, bool crc,
                      int damage = 0) const;
    void Queue(std::uint64_t at, std::string bytes) { due_.emplace(at, std::move(bytes)); }
    const Fault* Matching(const std::string& kind, const std::string& what, int count) const;
    static std::string Kind(std::uint8_t channel, const std::string& payload);
    void Log(const std::string& text) const {
        if (log_) log_(text);
    }

    LogFn log_;
    bool active_ = false;
    bool silent_ = false;
    bool crc_ = true;
    Link link_ = Link::Off;
    std::uint64_t nextLink_ = 0;
    int linkTries_ = 0;
    std::uint64_t lastHeard_ = 0;
    std::uint64_t textAt_ = 0;
    std::uint8_t txSeq_ = 0;
    std::uint8_t lastHostSeq_ = 7;
    std::uint8_t hostAck_ = 0;  // the ack to send: the host's next sequence number
    std::string lastReliable_;  // our last reliable frame, until the host acknowledges it
    std::uint8_t lastReliableSeq_ = 0;
    bool lastAcked_ = true;
    bool upgradeMode_ = false;
    bool detached_ = false;
    bool downloading_ = false;
    bool downloaded_ = false;
    std::uint16_t nextBlock_ = 0;
    std::uint16_t blockSize_ = 4096;
    std::uint32_t pollMs_ = 5;
    int statusError_ = 0;
    std::string image_;
    std::string pending_;  // bytes of a frame not yet closed
    bool inFrame_ = false;
    std::string newVersion_;
    bool versionReady_ = false;
    std::map<std::string, int> seen_;
    std::vector<Fault> faults_;
    std::multimap<std::uint64_t, std::string> due_;
};

// The CRC of BCSP frames (bit-reversed CCITT), computed bit by bit.
std::uint16_t BcspCrc16(std::string_view bytes);

}  // namespace btsim
