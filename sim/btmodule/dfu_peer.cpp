#include "dfu_peer.h"

#include <charconv>
#include <cstdio>

namespace btsim {

namespace {

constexpr char kEnd = '\xC0';
constexpr char kEsc = '\xDB';
constexpr std::uint32_t kLinkPeriodMs = 250;
constexpr int kLinkTriesMax = 40;
constexpr std::uint64_t kGiveUpMs = 5000;  // host silent this long in BCSP: back to text mode
constexpr std::uint64_t kRestartMs = 150;
constexpr std::uint64_t kColdResetMs = 300;
const std::string kSync = "\xDA\xDC\xED\xED";
const std::string kConf = "\xAD\xEF\xAC\xED";
const std::string kSyncResp = "\xAC\xAF\xEF\xEE";
const std::string kConfResp = "\xDE\xAD\xD0\xD0";

std::uint16_t Word(const std::string& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

std::string Le(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

bool Number(const std::string& s, long long* v) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), *v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && *v >= 0;
}

std::uint32_t Crc32(const std::string& s) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : s) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The version the image carries: its first line, when it starts as a module version does.
std::string VersionOf(const std::string& image) {
    if (image.rfind("KVR-BT-", 0) != 0) return {};
    std::size_t n = 0;
    while (n < image.size() && n < 30 && image[n] >= 0x21 && image[n] < 0x7F) ++n;
    return image.substr(0, n);
}

}  // namespace

std::uint16_t BcspCrc16(std::string_view bytes) {
    std::uint16_t crc = 0xFFFF;
    for (unsigned char c : bytes) {
        for (int bit = 0; bit < 8; ++bit) {
            const bool mix = ((crc ^ (c >> bit)) & 1) != 0;
            crc = static_cast<std::uint16_t>(crc >> 1);
            if (mix) crc ^= 0x8408;
        }
    }
    std::uint16_t out = 0;
    for (int bit = 0; bit < 16; ++bit) out = static_cast<std::uint16_t>((out << 1) | ((crc >> bit) & 1));
    return out;
}

void DfuPeer::Begin(std::uint64_t now) {
    active_ = true;
    image_.clear();
    detached_ = upgradeMode_ = downloading_ = downloaded_ = false;
    nextBlock_ = 0;
    seen_.clear();
    inFrame_ = false;
    pending_.clear();
    lastHeard_ = now;
    textAt_ = 0;
    if (silent_) {
        Log("dfu silent");
        link_ = Link::Off;
        return;
    }
    Log("dfu begins");
    Restart(now + 50);
}

void DfuPeer::Restart(std::uint64_t at) {
    link_ = Link::Sync;
    nextLink_ = at;
    linkTries_ = 0;
    txSeq_ = 0;
    lastHostSeq_ = 7;
    hostAck_ = 0;
    lastAcked_ = true;
}

std::string DfuPeer::Frame(std::uint8_t byte0, std::uint8_t channel, const std::string& payload, bool crc,
                           int damage) const {
    std::string raw;
    if (crc) byte0 |= 0x40;
    raw += static_cast<char>(byte0);
    raw += static_cast<char>((channel & 0x0F) | ((payload.size() & 0x0F) << 4));
    raw += static_cast<char>(payload.size() >> 4);
    raw += static_cast<char>(0xFF - static_cast<unsigned char>(raw[0] + raw[1] + raw[2]));
    raw += payload;
    if (crc) {
        const std::uint16_t c = BcspCrc16(raw);
        raw += static_cast<char>(c >> 8);
        raw += static_cast<char>(c & 0xFF);
    }
    if (damage == 1 && raw.size() > 4) raw[4] = static_cast<char>(raw[4] ^ 0x55);
    if (damage == 2) raw[3] = static_cast<char>(raw[3] ^ 0x5A);
    std::string out(1, kEnd);
    for (char c : raw) {
        if (c == kEnd)
            out += "\xDB\xDC";
        else if (c == kEsc)
            out += "\xDB\xDD";
        else
            out += c;
    }
    out += kEnd;
    return out;
}

std::string DfuPeer::Kind(std::uint8_t channel, const std::string& payload) {
    if (channel == 1) return payload == kSyncResp ? "sync-resp" : payload == kConfResp ? "conf-resp" : "link";
    if (channel == 2 && payload.size() >= 8) {
        const std::uint16_t var = Word(payload, 6);
        if (var == 0x7003) return "key";
        if (var == 0x4002) return "warm-reset";
        if (var == 0x4001) return "cold-reset";
        return "bccmd";
    }
    if (channel == 12 && payload.size() >= 2) {
        switch (static_cast<unsigned char>(payload[1])) {
            case 0: return "detach";
            case 1: return "dnload";
            case 3: return "getstatus";
            case 7: return "vendor7";
            case 8: return "vendor8";
            case 9: return "vendor9";
            default: return "dfu";
        }
    }
    return "other";
}

const DfuPeer::Fault* DfuPeer::Matching(const std::string& kind, const std::string& what, int count) const {
    for (const Fault& f : faults_) {
        if (f.kind != kind || f.what != what) continue;
        if (kind == "lose" ? count >= f.nth : count == f.nth) return &f;
    }
    return nullptr;
}

void DfuPeer::OnBytes(std::string_view bytes, std::uint64_t now) {
    lastHeard_ = now;
    for (char c : bytes) {
        if (c == kEnd) {
            if (!pending_.empty()) OnFrame(pending_, now);
            pending_.clear();
            inFrame_ = true;
        } else if (inFrame_) {
            pending_ += c;
        }
    }
}

void DfuPeer::OnFrame(const std::string& escaped, std::uint64_t now) {
    std::string f;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == kEsc && i + 1 < escaped.size()) {
            f += escaped[++i] == '\xDC' ? kEnd : kEsc;
        } else {
            f += escaped[i];
        }
    }
    if (f.size() < 4 || static_cast<unsigned char>(f[0] + f[1] + f[2] + f[3]) != 0xFF) {
        Log("dfu bad frame from the host");
        return;
    }
    const std::uint8_t b0 = static_cast<unsigned char>(f[0]);
    const std::uint8_t channel = static_cast<unsigned char>(f[1]) & 0x0F;
    const std::size_t length = (static_cast<unsigned char>(f[1]) >> 4) | (static_cast<unsigned char>(f[2]) << 4);
    if (f.size() != length + 4) {
        Log("dfu frame of the wrong length from the host");
        return;
    }
    const std::string payload = f.substr(4);
    const std::string kind = Kind(channel, payload);
    const int count = ++seen_[kind];
    if (Matching("drop", kind, count) != nullptr) {
        Log("dfu dropped " + kind);
        return;
    }
    if (((b0 >> 3) & 7) == txSeq_) lastAcked_ = true;
    if (channel == 0) return;
    if (channel == 1) {
        if (kind == "sync-resp" && link_ == Link::Sync) {
            link_ = Link::Conf;
            nextLink_ = now;
            linkTries_ = 0;
        } else if (kind == "conf-resp" && link_ == Link::Conf) {
            link_ = Link::Up;
            txSeq_ = 0;
            lastHostSeq_ = 7;
            Log(upgradeMode_ ? "dfu link up in upgrade mode" : "dfu link up");
        }
        return;
    }
    if (!(b0 & 0x80) || link_ != Link::Up) return;
    const std::uint8_t seq = b0 & 7;
    if (seq == lastHostSeq_) {
        // A repeat: the answer it asked for goes again if the host never acknowledged it.
        if (!lastAcked_ && !lastReliable_.empty()) {
            Queue(now, lastReliable_);
        } else {
            SendAck(now);
        }
        return;
    }
    lastHostSeq_ = seq;
    hostAck_ = static_cast<std::uint8_t>((seq + 1) & 7);
    if (Matching("lose", kind, count) != nullptr) {
        Log("dfu lost the reply to " + kind);
        SendAck(now);
        return;
    }
    OnRequest(channel, payload, seq, now);
}

void DfuPeer::SendAck(std::uint64_t now) { Queue(now, Frame(static_cast<std::uint8_t>(hostAck_ << 3), 0, {}, crc_)); }

void DfuPeer::SendUnreliable(std::uint8_t channel, const std::string& payload, std::uint64_t at) {
    Queue(at, Frame(0, channel, payload, crc_));
}

void DfuPeer::SendReliable(std::uint8_t channel, const std::string& payload, const std::string& what,
                           std::uint64_t now) {
    const std::uint8_t b0 = static_cast<std::uint8_t>(0x80 | (hostAck_ << 3) | txSeq_);
    lastReliable_ = Frame(b0, channel, payload, crc_);
    lastReliableSeq_ = txSeq_;
    lastAcked_ = false;
    txSeq_ = static_cast<std::uint8_t>((txSeq_ + 1) & 7);
    std::string wire = lastReliable_;
    const int count = seen_[what];
    std::uint64_t at = now;
    if (Matching("corrupt", what, count) != nullptr) {
        wire = Frame(b0, channel, payload, crc_, 1);
        Log("dfu corrupted the reply to " + what);
    }
    if (Matching("checksum", what, count) != nullptr) {
        wire = Frame(b0, channel, payload, crc_, 2);
        Log("dfu wrong checksum on the reply to " + what);
    }
    if (const Fault* f = Matching("delay", what, count)) {
        at += f->delayMs;
        Log("dfu delayed the reply to " + what + " by " + std::to_string(f->delayMs) + " ms");
    }
    Queue(at, wire);
}

void DfuPeer::OnRequest(std::uint8_t channel, const std::string& payload, std::uint8_t, std::uint64_t now) {
    const std::string kind = Kind(channel, payload);
    if (channel == 2) {
        if (payload.size() < 10) return;
        std::string reply = payload;
        reply[0] = 1;
        reply[1] = 0;
        if (kind == "key" && payload.size() >= 18) {
            char text[40];
            std::snprintf(text, sizeof text, "dfu key %04X=%u", Word(payload, 10), Word(payload, 16));
            Log(text);
        } else if (kind == "warm-reset") {
            // The module resets at once, without an answer, and opens the link again.
            Log("dfu warm reset");
            Restart(now + kRestartMs);
            return;
        } else if (kind == "cold-reset") {
            Log("dfu cold reset");
            SendReliable(channel, reply, kind, now);
            textAt_ = now + kColdResetMs;
            return;
        }
        SendReliable(channel, reply, kind, now);
        return;
    }
    if (channel != 12 || payload.size() < 8) return;
    std::string reply(4, '\0');
    bool restart = false;  // after the answer, which still belongs to this link
    const unsigned request = static_cast<unsigned char>(payload[1]);
    switch (request) {
        case 0: detached_ = true; break;
        case 8: reply += std::string(12, '\0'); break;
        case 9: reply += std::string(4, '\0') + Le(blockSize_); break;
        case 7:
            if (detached_ && !upgradeMode_) {
                Log("dfu restarts in upgrade mode");
                upgradeMode_ = true;
                restart = true;
            } else if (upgradeMode_ && downloaded_) {
                Log("dfu restarts with the new image");
                upgradeMode_ = false;
                restart = true;
            }
            break;
        case 3: {
            const int status = downloading_ ? statusError_ : 0;
            reply += static_cast<char>(status);
            reply += static_cast<char>(pollMs_ & 0xFF);
            reply += static_cast<char>((pollMs_ >> 8) & 0xFF);
            reply += static_cast<char>((pollMs_ >> 16) & 0xFF);
            reply += static_cast<char>(downloading_ ? 5 : 2);
            reply += '\0';
            break;
        }
        case 1: {
            const std::uint16_t block = Word(payload, 2);
            const std::uint16_t length = Word(payload, 6);
            if (block != nextBlock_ || payload.size() != 8u + length) {
                Log("dfu block " + std::to_string(block) + " out of order");
                reply[0] = 0x0F;
                break;
            }
            ++nextBlock_;
            if (length == 0) {
                downloading_ = false;
                downloaded_ = true;
                char text[80];
                std::snprintf(text, sizeof text, "dfu image %zu bytes crc32 %08X", image_.size(), Crc32(image_));
                Log(text);
            } else {
                downloading_ = true;
                image_ += payload.substr(8);
                Log("dfu block " + std::to_string(block) + " " + std::to_string(length));
            }
            break;
        }
        default: break;
    }
    SendReliable(channel, reply, kind, now);
    if (restart) Restart(now + kRestartMs);
}

std::string DfuPeer::TakeDue(std::uint64_t now) {
    if (active_ && textAt_ != 0 && now >= textAt_) {
        // Back in text mode: the new image's version, announced once the module is up.
        active_ = false;
        link_ = Link::Off;
        textAt_ = 0;
        newVersion_ = VersionOf(image_);
        versionReady_ = true;
        Log("dfu text mode" + (newVersion_.empty() ? std::string() : " version " + newVersion_));
    }
    if (active_ && now - lastHeard_ > kGiveUpMs && link_ != Link::Sync && link_ != Link::Conf) {
        active_ = false;
        link_ = Link::Off;
        Log("dfu gave up, text mode");
    }
    while ((link_ == Link::Sync || link_ == Link::Conf) && now >= nextLink_) {
        if (++linkTries_ > kLinkTriesMax) {
            link_ = Link::Off;
            lastHeard_ = now;
            break;
        }
        SendUnreliable(1, link_ == Link::Sync ? kSync : kConf, nextLink_);
        nextLink_ += kLinkPeriodMs;
    }
    std::string out;
    while (!due_.empty() && due_.begin()->first <= now) {
        out += due_.begin()->second;
        due_.erase(due_.begin());
    }
    return out;
}

long long DfuPeer::NextDueMs(std::uint64_t now) const {
    long long next = -1;
    auto consider = [&](std::uint64_t at) {
        const long long left = at <= now ? 0 : static_cast<long long>(at - now);
        if (next < 0 || left < next) next = left;
    };
    if (!due_.empty()) consider(due_.begin()->first);
    if (link_ == Link::Sync || link_ == Link::Conf) consider(nextLink_);
    if (textAt_ != 0) consider(textAt_);
    if (active_) consider(lastHeard_ + kGiveUpMs + 1);
    return next;
}

bool DfuPeer::TakeNewVersion(std::string* version) {
    if (!versionReady_) return false;
    versionReady_ = false;
    *version = newVersion_;
    return true;
}

bool DfuPeer::OnDirective(const std::vector<std::string>& w, std::string* error) {
    long long n = 0;
    const std::size_t size = w.size();
    if (size == 0) return *error = "dfu needs a fault", false;
    if (size >= 2 && (w[0] == "drop" || w[0] == "corrupt" || w[0] == "checksum" || w[0] == "lose") && size <= 3) {
        Fault f{w[0], w[1]};
        if (size == 3) {
            if (!Number(w[2], &n) || n < 1) return *error = "dfu: bad count " + w[2], false;
            f.nth = static_cast<int>(n);
        }
        faults_.push_back(f);
        return true;
    }
    if (w[0] == "delay" && (size == 3 || size == 4) && Number(w[2], &n)) {
        Fault f{"delay", w[1], 1, static_cast<std::uint32_t>(n)};
        if (size == 4) {
            if (!Number(w[3], &n) || n < 1) return *error = "dfu: bad count " + w[3], false;
            f.nth = static_cast<int>(n);
        }
        faults_.push_back(f);
        return true;
    }
    if (w[0] == "status" && size == 2 && Number(w[1], &n) && n < 256) {
        statusError_ = static_cast<int>(n);
        return true;
    }
    if (w[0] == "block-size" && size == 2 && Number(w[1], &n) && n < 65536) {
        blockSize_ = static_cast<std::uint16_t>(n);
        return true;
    }
    if (w[0] == "poll" && size == 2 && Number(w[1], &n) && n < (1 << 24)) {
        pollMs_ = static_cast<std::uint32_t>(n);
        return true;
    }
    if (w[0] == "silent" && size == 1) {
        silent_ = true;
        return true;
    }
    if (w[0] == "no-crc" && size == 1) {
        crc_ = false;
        return true;
    }
    *error = "unknown dfu directive";
    return false;
}

}  // namespace btsim
