// The simulated unit as one object: it creates the unit's shared objects, devices and panel, boots
// the system, and carries out power, card, memory and touch actions for the window and the script.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app_btmodule.h"
#include "app_commands.h"
#include "app_media.h"
#include "app_touch.h"
#include "app_camera.h"
#include "devices.h"
#include "eventlog.h"
#include "panel.h"

namespace board {

inline constexpr const char* kDefaultBootPath = "\\VirodeDuzo\\KVR\\Kestrun.exe";

struct BoardOptions {
    enum class Display { Auto, Window, Headless };
    std::string unit = "kvr";
    std::string flash;  // default "<cwd>/unit/flash"
    std::string card;   // inserted at start when not empty
    std::string run;    // default "$XDG_RUNTIME_DIR/kvr-<unit>", else "/tmp/kvr-<unit>"; made private
    Display display = Display::Auto;
    std::string script;
    std::string boot = kDefaultBootPath;  // "none" boots nothing
    std::string bootArgs;                 // the boot program's command line (empty by default)
    std::optional<std::uint8_t> startMode;
    bool keep = false;
    std::optional<unsigned> timeoutSec;  // overall limit; default 120 s with a script, none without
    MediaFolders media;                  // host folders of the USB stick, SD card and disc
    bool liveClock = false;              // the MCU reports the time each second on the home page
    bool logAll = false;                 // every line into the event log as it comes (a script implies it)
    std::string camera;                  // the camera's pictures: a folder of PNGs or one PNG (empty: pattern)
    std::string btModule;                // the module simulator; empty: kvr-btmodule beside the board
    std::string btScenario;              // its scenario file, when not empty
};

// Command-line options; false with a message for a bad one. `*help` is set for --help.
bool ParseBoardOptions(int argc, const char* const* argv, BoardOptions* out, bool* help, std::string* error);
const char* BoardUsage();

class Board {
public:
    Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;
    ~Board();

    // Sets the unit's environment (children inherit it) and creates the unit: panel, devices, MCU
    // link and model, card. Nothing is booted yet.
    bool Create(const BoardOptions& options, std::string* error);
    // Starts the boot program suspended and resumes it; false when it could not be started.
    bool Boot();
    // Ends every process of the unit but the board, then boots again.
    void Reboot();
    // Ends every process of the unit but the board.
    void EndProcesses();
    // Ends the processes and removes the unit (unless kept).
    void Teardown();

    // The run ends with this exit code (power off, closed window, signal, script end).
    void RequestStop(int exitCode);
    bool Stopping() const { return stop_.load(); }
    // Sleeps until the run is asked to end; WaitStopFor for at most `span`, true once it is.
    void WaitStop();
    bool WaitStopFor(std::chrono::milliseconds span);
    const std::atomic<bool>& StopFlag() const { return stop_; }
    // Called once, on the thread that asks the run to end, so a presenter sleeping on its own
    // events wakes up; an empty function removes it.
    void SetStopListener(std::function<void()> listener);
    int ExitCode() const { return exitCode_.load(); }

    bool InsertCard(const std::string& hostDir, std::string* error);
    void RemoveCard();
    void SetAvailableMemory(std::uint32_t bytes);
    void Touch(TouchKind kind, int x, int y) { touch_.Touch(kind, x, y); }

    bool SendStatus(std::span<const std::uint8_t> record);
    // A directive for the simulated Bluetooth module (the script's "bt" lines).
    bool SendBtModule(const std::string& directive, std::string* failure) { return btModule_.Send(directive, failure); }
    // A full status record for `mode` with byte patches (offset, value).
    bool SendMode(std::uint8_t mode, const std::vector<std::pair<std::uint8_t, std::uint8_t>>& patches);
    // The MCU upgrades itself (or the module) from the file at `cardPath` on the inserted card and
    // waits up to `withinMs` for the end; false with `failure` saying what went wrong.
    bool RunUpgrade(bool module, const std::string& cardPath, std::uint32_t withinMs, std::string* failure);
    // Waits up to `withinMs` for the end of the upgrade the MCU runs, or of one that ended since the
    // last wait, or of the next one (the upgrade menu's Yes starts one); false with `failure`
    // unless it ended with the MCU holding the file's bytes.
    bool WaitUpgrade(std::uint32_t withinMs, std::string* failure);

    MediaLink& media() { return media_; }
    Camera& camera() { return camera_; }
    // Posts a launcher device command to the player (the DeviceComInfo slot and its event), as the
    // launcher does; false when the player's event does not exist.
    bool PostPlayerCommand(std::uint32_t code, std::string* error);
    Panel& panel() { return panel_; }
    TouchRouter& touch() { return touch_; }
    CommandLog& commands() { return commands_; }
    const std::string& runDir() const { return runDir_; }
    std::string EventLogPath() const { return runDir_ + "/events.jsonl"; }
    // The event log from the first line of this run on (an earlier run's lines kept in the same
    // runtime folder are behind it), for the script that starts with the unit; made by Create when
    // the options name a script, and handed out once: nothing after that.
    std::unique_ptr<EventLogReader> TakeRunLog() { return std::move(runLog_); }

private:
    struct Started {
        std::string name;
        std::uint32_t pid = 0;
        void* process = nullptr;
        std::thread watcher;
        std::atomic<bool> done{false};
        std::atomic<bool> endedByBoard{false};  // its end is a reboot's or the power-off's
    };
    void OnIrcRecord(std::span<const std::uint8_t> record);
    // The module's pseudo-terminal, with the simulated module on its master side unless the options
    // say "none" (then the port logs what the program sends). Leaves modulePort_ empty when no
    // pseudo-terminal opens; false only when the named simulator cannot be started.
    bool OpenModulePort(std::string* error);
    bool OnIoControl(std::uint32_t code, std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out);
    void OnRebootRequest();
    void PowerWorker();
    void ClockWorker();
    void WatchProcess(Started* s);
    void JoinFinishedWatchers(bool all);

    BoardOptions options_;
    std::string runDir_;
    bool runDirCreated_ = false;
    std::unique_ptr<EventLogReader> runLog_;
    int unitLock_ = -1;  // held while this board owns the unit name
    std::string unitLockPath_;
    bool created_ = false;
    bool tornDown_ = false;

    Panel panel_;
    TouchRouter touch_{panel_};
    CommandLog commands_;
    std::unique_ptr<McuLink> link_;
    std::unique_ptr<McuModel> model_;
    std::unique_ptr<DeviceServer> devices_;
    std::unique_ptr<ModulePort> modulePort_;
    BtModuleSim btModule_;
    MediaLink media_;
    Camera camera_;
    void* sdcardRemoved_ = nullptr;

    std::mutex powerMutex_;  // one boot, reboot or teardown at a time
    std::mutex startedMutex_;
    std::vector<std::unique_ptr<Started>> started_;

    std::mutex workerMutex_;
    std::condition_variable workerCv_;
    bool rebootPending_ = false;
    bool workerQuit_ = false;
    std::thread worker_;
    std::thread clock_;

    std::atomic<bool> stop_{false};
    std::atomic<int> exitCode_{0};
    std::mutex stopMutex_;
    std::condition_variable stopCv_;
    std::function<void()> stopListener_;  // guarded by stopMutex_
};

}  // namespace board
