// The unit's life: creation, boot, reboot, the end of its processes and its removal.
#include "app_board.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "framework/unit_contract.h"
#include "platform/kernel_board.h"
#include "platform/user_board.h"
#include "platform/unit.h"
#include "platform/win.h"

namespace board {
namespace {

constexpr DWORD kEndWaitMs = 3000;        // for a terminated process to be gone
constexpr DWORD kWatchSliceMs = 100;      // a watcher looks at its stop flag this often
constexpr UINT kTerminatedCode = 0xDEAD;  // exit code of processes the board ends

std::string Absolute(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

std::string BaseName(const std::string& unitPath) {
    std::string name = unitPath.substr(unitPath.find_last_of("\\/") + 1);
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0) name.resize(name.size() - 4);
    return name;
}

// The default runtime folder lies in the user's own runtime folder when there is one.
std::string DefaultRunDir(const std::string& unit) {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    const std::string base = xdg && xdg[0] == '/' ? xdg : "/tmp";
    return base + "/kvr-" + unit;
}

// The runtime folder holds the device socket the programs trust and the log the board appends to:
// it is made new with mode 0700, or taken over only when it is a folder of this user that nobody
// else may write (a folder planted in /tmp by another user is refused, as is a link).
bool MakePrivateRunDir(const std::string& dir, bool* created, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(dir).parent_path(), ec);
    *created = mkdir(dir.c_str(), 0700) == 0;
    if (*created) return true;
    struct stat st {};
    if (errno != EEXIST || lstat(dir.c_str(), &st) != 0) {
        *error = "cannot make the runtime folder " + dir;
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH))) {
        *error = "the runtime folder " + dir + " is not a private folder of this user (refused)";
        return false;
    }
    return true;
}

// Processes of an earlier board of this unit name that still run (the board was killed and they
// outlived it): every process the layer started carries its unit's name and its prepared entry in
// its starting environment. Only called while this board holds the unit's name, so none of them
// belongs to a live board.
void EndLeftoverProcesses(const std::string& unit) {
    const std::string unitVar = "KVR_UNIT=" + unit;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = e.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        struct stat st {};
        if (pid == getpid() || stat(e.path().c_str(), &st) != 0 || st.st_uid != geteuid()) continue;
        const int fd = open((e.path() / "environ").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        std::string env;
        char buf[8192];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0 && env.size() < (1u << 20);) env.append(buf, n);
        close(fd);
        bool ofUnit = false, started = false;
        for (std::size_t at = 0; at < env.size();) {
            const std::size_t end = std::min(env.find('\0', at), env.size());
            const std::string_view var(env.data() + at, end - at);
            ofUnit = ofUnit || var == unitVar;
            started = started || var.rfind("KVR_PROC=", 0) == 0;
            at = end + 1;
        }
        if (ofUnit && started) {
            std::fprintf(stderr, "kvr-board: ending process %d left by an earlier board of unit %s\n",
                         static_cast<int>(pid), unit.c_str());
            kill(pid, SIGKILL);
        }
    }
}

// A process killed while it saved the registry leaves its temporary file beside "registry.txt".
// At power-on no process of the unit runs yet, so every one of them is stale.
void RemoveStaleSaves(const std::string& flash) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(flash, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("registry.txt.tmp.", 0) == 0 && e.is_regular_file(ec)) std::filesystem::remove(e.path(), ec);
    }
}

}  // namespace

Board::Board() = default;

Board::~Board() { Teardown(); }

bool Board::Create(const BoardOptions& options, std::string* error) {
    options_ = options;
    const std::string flash = Absolute(options.flash.empty() ? "unit/flash" : options.flash);
    runDir_ = Absolute(options.run.empty() ? DefaultRunDir(options.unit) : options.run);
    std::error_code ec;
    std::filesystem::create_directories(flash, ec);
    if (!std::filesystem::is_directory(flash)) {
        *error = "cannot make the flash folder " + flash;
        return false;
    }
    if (!MakePrivateRunDir(runDir_, &runDirCreated_, error)) return false;
    // Before this run logs anything: what the unit does while it is made (a card put in, a media
    // folder scanned) is the script's to wait for.
    if (!options.script.empty()) {
        runLog_ = std::make_unique<EventLogReader>(EventLogPath());
        runLog_->SkipToEnd();
    }
    // Before the first call into the layer, which reads them once; every child inherits them.
    setenv("KVR_UNIT", options.unit.c_str(), 1);
    setenv("KVR_FLASH", flash.c_str(), 1);
    setenv("KVR_RUN", runDir_.c_str(), 1);
    setenv("KVR_BOARD", std::to_string(getpid()).c_str(), 1);
    // A script (or a test through it) reads every line as it comes: repeats, frames, clock ticks.
    if (options.logAll || !options.script.empty()) setenv("KVR_LOG_ALL", "1", 1);
    created_ = true;

    // One board per unit name. Once the name is ours, what /dev/shm still holds under it is the
    // leftover of a run that crashed, and goes.
    unitLockPath_ = "/dev/shm/kvr-board-lock." + options.unit;
    unitLock_ = open(unitLockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (unitLock_ < 0 || flock(unitLock_, LOCK_EX | LOCK_NB) != 0) {
        *error = "unit " + options.unit + " is in use by another board";
        if (unitLock_ >= 0) close(unitLock_);
        unitLock_ = -1;
        created_ = false;
        return false;
    }
    EndLeftoverProcesses(options.unit);
    plat::DestroyUnit();
    RemoveStaleSaves(flash);

    if (!panel_.Create(options.unit)) {
        *error = "cannot create the panel segment of unit " + options.unit;
        return false;
    }
    link_ = std::make_unique<McuLink>();
    if (!link_->Open()) {
        *error = "cannot open the MCU link (status event, BSP area, \"CommMapFile\")";
        return false;
    }
    // Whoever sends a record (a script, the MCU model, the live clock), the media link follows the
    // source it names.
    link_->SetOnStatusSent([this](std::span<const std::uint8_t> r) {
        media_.OnStatusRecord(r);
        camera_.OnStatusRecord(r);
    });
    model_ = std::make_unique<McuModel>(*link_);
    // The MCU plays what the media link serves: the music list of the source it shows.
    model_->media().SetHooks(
        {[this] { return media_.Position(); },
         [this](std::uint16_t dir, std::uint16_t file) {
             std::string why;
             return media_.Play(media_.State().playType, dir, file, &why);
         },
         [this](std::span<const std::uint8_t> w) { return static_cast<int>(media_.OnIpodWord(w)); }});
    media_.SetLanguageSource([this] { return link_->LauncherLanguage(); });
    model_->SetCodePageSource([this] { return media_.CodePageIndexNow(); });
    if (options.startMode) model_->SetStartMode(*options.startMode);

    if (!media_.Open(options.media, error)) return false;
    if (!camera_.Open(options.camera, error)) return false;

    DeviceHooks hooks;
    hooks.onIoControl = [this](std::uint32_t code, std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
        return OnIoControl(code, in, out);
    };
    hooks.onIrcRecord = [this](std::span<const std::uint8_t> r) { OnIrcRecord(r); };
    hooks.onReboot = [this] { OnRebootRequest(); };
    hooks.onOpen = [this](const std::string& device) { return device != "CIS1" || camera_.Opens(); };
    hooks.onTouchCalibrate = [this] { return touch_.Calibrate(); };
    devices_ = std::make_unique<DeviceServer>();
    if (!devices_->Start(std::move(hooks))) {
        *error = "cannot start the device server in " + runDir_;
        return false;
    }
    if (!OpenModulePort(error)) return false;
    if (!modulePort_) {
        std::fprintf(stderr, "kvr-board: no serial port for the Bluetooth module (COM3: will not open)\n");
        modulePort_.reset();
    }
    sdcardRemoved_ = CreateEventW(nullptr, FALSE, FALSE, SDCARD_REMOVED_EVENT_NAME);
    if (!sdcardRemoved_) {
        *error = "cannot create the event \"SDCARD_REMOVED\"";
        return false;
    }
    panel_.SetComposeHook([this](const PanelShared& p) { camera_.OnComposed(p); });
    panel_.Start();
    camera_.Start(panel_.shared());
    worker_ = std::thread([this] { PowerWorker(); });
    if (options.liveClock) clock_ = std::thread([this] { ClockWorker(); });
    if (!options.card.empty() && !InsertCard(options.card, error)) return false;
    return true;
}

void Board::OnIrcRecord(std::span<const std::uint8_t> record) {
    commands_.Add(record);
    if (model_) model_->OnCommand(record);
}

bool Board::OnIoControl(std::uint32_t code, std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
    if (CurrentDevice() == "CIS1") return camera_.OnControl(code, in, out);
    return CurrentDevice() == "HSP1" && media_.OnControl(code, in);
}

bool Board::Boot() {
    std::lock_guard power(powerMutex_);
    if (options_.boot == "none" || stop_.load()) return true;
    std::u16string path = plat::ToUtf16(options_.boot);
    // CreateProcessW may write into the command line it is given, so it gets its own buffer.
    std::u16string cmdLine = plat::ToUtf16(options_.bootArgs);
    STARTUPINFOW si{sizeof(STARTUPINFOW)};
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(path.c_str(), cmdLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si,
                        &pi)) {
        const DWORD err = GetLastError();
        std::fprintf(stderr, "kvr-board: cannot start %s (error %u)\n", options_.boot.c_str(), err);
        plat::LogEvent(
            "boot", "\"path\":" + plat::JsonString(options_.boot) + ",\"ok\":false,\"error\":" + std::to_string(err));
        return false;
    }
    plat::LogEvent("boot", "\"path\":" + plat::JsonString(options_.boot) +
                               ",\"ok\":true,\"child\":" + std::to_string(pi.dwProcessId));
    auto s = std::make_unique<Started>();
    s->name = BaseName(options_.boot);
    s->pid = pi.dwProcessId;
    s->process = pi.hProcess;
    Started* raw = s.get();
    {
        std::lock_guard lock(startedMutex_);
        started_.push_back(std::move(s));
    }
    raw->watcher = std::thread([this, raw] { WatchProcess(raw); });
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);
    return true;
}

void Board::WatchProcess(Started* s) {
    for (;;) {
        const DWORD r = WaitForSingleObject(s->process, kWatchSliceMs);
        if (r == WAIT_OBJECT_0) break;
        if (r != WAIT_TIMEOUT || s->done.load()) {  // the board is going away, or the wait broke
            s->done.store(true);
            return;
        }
    }
    DWORD code = 0;
    GetExitCodeProcess(s->process, &code);
    plat::LogEvent("exit", "\"name\":" + plat::JsonString(s->name) + ",\"child\":" + std::to_string(s->pid) +
                               ",\"code\":" + std::to_string(code));
    // The board is the unit's hardware watchdog: a boot program that ends without the board
    // ending it (a reboot, the power going off) reboots the unit.
    const bool watchdog = !s->endedByBoard.load() && !stop_.load();
    s->done.store(true);
    if (watchdog) {
        plat::LogEvent("watchdog", "\"name\":" + plat::JsonString(s->name) + ",\"code\":" + std::to_string(code));
        std::fprintf(stderr, "kvr-board: %s ended (code %u): the watchdog reboots the unit\n", s->name.c_str(),
                     static_cast<unsigned>(code));
        OnRebootRequest();
    }
}

void Board::JoinFinishedWatchers(bool all) {
    std::vector<std::unique_ptr<Started>> finished;
    {
        std::lock_guard lock(startedMutex_);
        for (auto it = started_.begin(); it != started_.end();) {
            if (all) (*it)->done.store(true);
            if (all || (*it)->done.load()) {
                finished.push_back(std::move(*it));
                it = started_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& s : finished) {
        if (s->watcher.joinable()) s->watcher.join();
        CloseHandle(s->process);
    }
}

void Board::EndProcesses() {
    const DWORD self = GetCurrentProcessId();
    {
        std::lock_guard lock(startedMutex_);
        for (auto& s : started_) s->endedByBoard.store(true);
    }
    // A process may start another while we end them (the launcher starts programs): a few passes.
    for (int pass = 0; pass < 4; ++pass) {
        std::vector<DWORD> pids;
        HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0);
        if (snap == INVALID_HANDLE_VALUE || !snap) break;
        PROCESSENTRY32W e{};
        e.dwSize = sizeof e;
        for (BOOL ok = Process32FirstW(snap, &e); ok; ok = Process32NextW(snap, &e))
            if (e.th32ProcessID != self) pids.push_back(e.th32ProcessID);
        CloseToolhelp32Snapshot(snap);
        if (pids.empty()) break;
        for (DWORD pid : pids) {
            HANDLE h = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
            if (!h) continue;
            TerminateProcess(h, kTerminatedCode);
            WaitForSingleObject(h, kEndWaitMs);
            CloseHandle(h);
        }
    }
    // Let the watchers report the exits before they are joined.
    for (int i = 0; i < 50; ++i) {
        bool allDone = true;
        {
            std::lock_guard lock(startedMutex_);
            for (auto& s : started_) allDone = allDone && s->done.load();
        }
        if (allDone) break;
        usleep(10000);
    }
    JoinFinishedWatchers(false);
}

void Board::Reboot() {
    {
        std::lock_guard power(powerMutex_);
        if (stop_.load()) return;
        plat::LogEvent("reboot", "");
        touch_.Cancel(false);  // the program that asked for a calibration is about to end
        EndProcesses();
    }
    Boot();
}

void Board::OnRebootRequest() {
    // Asked from a device-server thread on behalf of a process that is about to be ended: the
    // reboot runs on the board's own worker so that the request can be answered first.
    {
        std::lock_guard lock(workerMutex_);
        rebootPending_ = true;
    }
    workerCv_.notify_all();
}

void Board::PowerWorker() {
    std::unique_lock lock(workerMutex_);
    for (;;) {
        workerCv_.wait(lock, [&] { return rebootPending_ || workerQuit_; });
        if (workerQuit_) return;
        rebootPending_ = false;
        lock.unlock();
        Reboot();
        lock.lock();
    }
}

void Board::RequestStop(int exitCode) {
    if (stop_.exchange(true)) return;
    exitCode_.store(exitCode);
    std::function<void()> listener;
    {
        std::lock_guard lock(stopMutex_);  // a waiter between its look and its wait sees the flag
        listener = stopListener_;
    }
    stopCv_.notify_all();
    if (listener) listener();
}

void Board::SetStopListener(std::function<void()> listener) {
    std::lock_guard lock(stopMutex_);
    stopListener_ = std::move(listener);
}

void Board::WaitStop() {
    std::unique_lock lock(stopMutex_);
    stopCv_.wait(lock, [&] { return stop_.load(); });
}

bool Board::WaitStopFor(std::chrono::milliseconds span) {
    std::unique_lock lock(stopMutex_);
    return stopCv_.wait_for(lock, span, [&] { return stop_.load(); });
}

// The home page's clock has a second hand: while the unit shows it, the MCU reports the time at
// every second of the wall clock, and while a media screen shows a playing item, its time played.
// Other Modes keep the time of their own records.
void Board::ClockWorker() {
    constexpr std::uint8_t kHomeMode = 0x10;
    constexpr std::uint8_t kAvInputMode = 0xE3;
    std::unique_lock lock(workerMutex_);
    while (!workerQuit_) {
        const auto now = std::chrono::system_clock::now();
        const auto next = std::chrono::ceil<std::chrono::seconds>(now + std::chrono::milliseconds(1));
        if (workerCv_.wait_until(lock, next, [&] { return workerQuit_; })) return;
        const std::tm clock = model_ ? model_->Now() : std::tm{};
        lock.unlock();
        if (link_) link_->RefreshClock(kHomeMode, clock);
        // The AV input's records go on while the camera shows, as the MCU reports its input.
        if (link_) link_->RefreshClock(kAvInputMode, clock);
        // A playing item's time goes on.
        if (model_) model_->RefreshMedia();
        // A playing disc or iPod reports its position every second.
        if (model_) model_->TickMedia();
        lock.lock();
    }
}

void Board::Teardown() {
    if (!created_ || tornDown_) return;
    tornDown_ = true;
    {
        std::lock_guard lock(stopMutex_);
        stop_.store(true);
    }
    stopCv_.notify_all();
    {
        std::lock_guard lock(workerMutex_);
        workerQuit_ = true;
    }
    workerCv_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (clock_.joinable()) clock_.join();
    touch_.Cancel();  // a calibration holds a device-server thread
    {
        std::lock_guard power(powerMutex_);
        EndProcesses();
        JoinFinishedWatchers(true);
    }
    plat::LogEvent("poweroff", "\"code\":" + std::to_string(exitCode_.load()));
    camera_.Stop();
    panel_.Stop();
    if (devices_) devices_->Stop();
    btModule_.Stop();
    if (modulePort_) modulePort_->Close();
    media_.Close();
    if (sdcardRemoved_) CloseHandle(sdcardRemoved_);
    sdcardRemoved_ = nullptr;
    if (!options_.keep) {
        panel_.Destroy();
        plat::RemoveUserSegment();
        plat::DestroyUnit();
        if (runDirCreated_) {
            std::error_code ec;
            std::filesystem::remove_all(runDir_, ec);
        }
    }
    unlink(unitLockPath_.c_str());  // while still holding it, so no other board takes a stale file
    close(unitLock_);
    unitLock_ = -1;
}

}  // namespace board
