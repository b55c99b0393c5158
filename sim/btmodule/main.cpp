// kvr-btmodule: the Bluetooth module on the far side of the unit's "COM3:". The board starts it
// with the pseudo-terminal's master side and a control socket:
//   kvr-btmodule --port-fd N --control-fd N [--scenario FILE]
// It answers the program's command lines as the module does, carries out the directives of the
// scenario file at start and each directive line the board sends (answering "ok" or "error: ..."),
// and logs every line it gets or sends as a debug line of the unit's event log ("[BtModule] got qf",
// "[BtModule] sent SFKVR-BT-2.1"). It ends when the board closes the control socket.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "dfu_peer.h"
#include "module_model.h"
#include "platform/unit.h"
#include "platform/win.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kInLineMax = 4096;  // a longer run without CR LF is logged and dropped

struct Options {
    int port = -1;
    int control = -1;
    std::string scenario;
};

bool ParseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--port-fd")
            o->port = std::atoi(argv[i + 1]);
        else if (a == "--control-fd")
            o->control = std::atoi(argv[i + 1]);
        else if (a == "--scenario")
            o->scenario = argv[i + 1];
        else
            return false;
    }
    return o->port >= 0 && o->control >= 0;
}

// One debug line of the unit's log per line: "[BtModule] got qf", "[BtModule] sent SF...".
void Log(const char* what, std::string_view line) {
    OutputDebugStringW(
        plat::ToUtf16(std::string("[BtModule] ") + what + " " + btsim::Printable(line) + "\r\n").c_str());
}

std::uint64_t NowMs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

class Module {
public:
    explicit Module(int port)
        : port_(port),
          dfu_([](const std::string& t) { OutputDebugStringW(plat::ToUtf16("[BtModule] " + t + "\r\n").c_str()); }) {}

    btsim::DfuPeer& dfu() { return dfu_; }

    void Queue(const std::vector<btsim::Outgoing>& lines) {
        const Clock::time_point now = Clock::now();
        for (const btsim::Outgoing& o : lines) due_.emplace(now + std::chrono::milliseconds(o.delayMs), o.bytes);
    }
    void SendDue(btsim::ModuleModel& model) {
        const std::string frames = dfu_.TakeDue(NowMs());
        if (!frames.empty()) WriteRaw(frames);
        std::string version;
        if (dfu_.TakeNewVersion(&version)) {
            // Back in text mode after the upgrade: the module announces itself with its version.
            std::vector<btsim::Outgoing> none;
            std::string error;
            if (!version.empty()) model.OnDirective("version " + version, &none, &error);
            Queue(model.OnCommand("qf"));
        }
        const Clock::time_point now = Clock::now();
        while (!due_.empty() && due_.begin()->first <= now) {
            const std::string bytes = due_.begin()->second;
            due_.erase(due_.begin());
            Write(bytes);
        }
    }
    int PollTimeoutMs() const {
        const long long dfu = dfu_.NextDueMs(NowMs());
        if (due_.empty()) return dfu < 0 ? -1 : static_cast<int>(dfu) + 1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due_.begin()->first - Clock::now());
        const int line = left.count() < 0 ? 0 : static_cast<int>(left.count()) + 1;
        return dfu < 0 || line <= dfu ? line : static_cast<int>(dfu) + 1;
    }
    // Bytes from the program: each CR LF line goes to the model.
    void OnBytes(const char* bytes, std::size_t n, btsim::ModuleModel& model) {
        for (std::size_t i = 0; i < n; ++i) {
            if (dfu_.Active()) {
                // Upgrade mode: BCSP, not lines.
                dfu_.OnBytes(std::string_view(bytes + i, n - i), NowMs());
                return;
            }
            in_ += bytes[i];
            if (in_.size() >= 2 && in_[in_.size() - 2] == '\r' && in_.back() == '\n') {
                const std::string line = in_.substr(0, in_.size() - 2);
                in_.clear();
                Log("got", line);
                if (line == "du") {
                    dfu_.Begin(NowMs());
                    continue;
                }
                Queue(model.OnCommand(line));
            } else if (in_.size() > kInLineMax) {
                Log("got", in_);
                in_.clear();
            }
        }
    }

private:
    void WriteRaw(const std::string& bytes) {
        std::size_t off = 0;
        while (off < bytes.size()) {
            const ssize_t w = write(port_, bytes.data() + off, bytes.size() - off);
            if (w <= 0) return;
            off += static_cast<std::size_t>(w);
        }
    }

    void Write(const std::string& bytes) {
        Log("sent", bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0
                        ? std::string_view(bytes).substr(0, bytes.size() - 2)
                        : std::string_view(bytes));
        std::size_t off = 0;
        while (off < bytes.size()) {
            const ssize_t w = write(port_, bytes.data() + off, bytes.size() - off);
            if (w <= 0) return;
            off += static_cast<std::size_t>(w);
        }
    }

    int port_;
    btsim::DfuPeer dfu_;
    std::string in_;
    std::multimap<Clock::time_point, std::string> due_;
};

// A directive for the model, or for the upgrade side when it starts with "dfu".
bool Directive(const std::string& line, btsim::ModuleModel& model, Module& module, std::string* error) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    if (!words.empty() && words[0] == "dfu") {
        words.erase(words.begin());
        return module.dfu().OnDirective(words, error);
    }
    std::vector<btsim::Outgoing> out;
    if (!model.OnDirective(line, &out, error)) return false;
    module.Queue(out);
    return true;
}

bool RunScenario(const std::string& path, btsim::ModuleModel& model, Module& module) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "kvr-btmodule: cannot read the scenario %s\n", path.c_str());
        return false;
    }
    std::string row;
    while (std::getline(in, row)) {
        if (!row.empty() && row.back() == '\r') row.pop_back();
        if (row.empty() || row[0] == '#') continue;
        std::string error;
        if (!Directive(row, model, module, &error)) {
            std::fprintf(stderr, "kvr-btmodule: %s: %s\n", path.c_str(), error.c_str());
            return false;
        }
    }
    return true;
}

// Directive lines of the board, each answered with one line.
bool OnControl(int fd, std::string& pending, btsim::ModuleModel& model, Module& module) {
    char buf[1024];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    pending.append(buf, static_cast<std::size_t>(n));
    for (std::size_t nl = pending.find('\n'); nl != std::string::npos; nl = pending.find('\n')) {
        const std::string directive = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        std::string error;
        const bool ok = Directive(directive, model, module, &error);
        module.SendDue(model);
        const std::string reply = ok ? "ok\n" : "error: " + error + "\n";
        if (write(fd, reply.data(), reply.size()) < 0) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, &o)) {
        std::fprintf(stderr, "usage: kvr-btmodule --port-fd N --control-fd N [--scenario FILE]\n");
        return 2;
    }
    btsim::ModuleModel model;
    Module module(o.port);
    if (!o.scenario.empty() && !RunScenario(o.scenario, model, module)) return 1;
    std::string control;
    for (;;) {
        module.SendDue(model);
        pollfd p[2] = {{o.port, POLLIN, 0}, {o.control, POLLIN, 0}};
        if (poll(p, 2, module.PollTimeoutMs()) < 0) continue;
        if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (!OnControl(o.control, control, model, module)) return 0;
        }
        if (p[0].revents & POLLIN) {
            char buf[1024];
            const ssize_t n = read(o.port, buf, sizeof buf);
            if (n > 0) module.OnBytes(buf, static_cast<std::size_t>(n), model);
        }
    }
}
