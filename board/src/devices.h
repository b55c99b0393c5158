// The board's side of the unit's devices: the device server behind "IRC1:", "HSP1:", "CIS1:" and
// the driver pseudo-devices, the MCU link that writes status records into "CommMapFile", the MCU's
// behavioural model, and the serial port the Bluetooth module simulator sits behind.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mcu_media.h"
#include "mcu_player.h"
#include "mcu_radio.h"
#include "mcu_settings.h"
#include "mcu_sound.h"
#include "mcu_upgrade.h"

namespace board {

struct DeviceHooks {                                                 // called on the server's threads
    std::function<void(std::span<const std::uint8_t>)> onIrcRecord;  // a record written to IRC1:
    std::function<bool(std::uint32_t code, std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out)>
        onIoControl;  // any device; device name in ctx
    std::function<void(int escape, std::span<const std::uint8_t> in)> onDisplayEscape;
    std::function<void(std::uint32_t msg, std::uint64_t p1, std::uint64_t p2)> onAudioMessage;
    std::function<void()> onReboot;
    std::function<std::optional<std::string>()> onTouchCalibrate;  // blocks; the points, or nullopt
    std::function<bool(const std::string& device)> onOpen;         // false: the device does not open now
};

class DeviceServer {  // listens on <RuntimeDir>/devices.sock for IRC1, HSP1, CIS1, DSP, AUD, PWR, CAL
public:
    DeviceServer();
    DeviceServer(const DeviceServer&) = delete;
    DeviceServer& operator=(const DeviceServer&) = delete;
    bool Start(DeviceHooks hooks);
    void Stop();
    ~DeviceServer();

    // The camera's video signal as "CIS1:" reports it (present by default).
    void SetCameraSignal(bool present);
    bool CameraSignal() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The device whose request the current onIoControl call answers ("IRC1", "HSP1", "CIS1", ...);
// empty outside such a call. Valid on the server thread that runs the hook.
std::string CurrentDevice();

class McuLink {  // writes status records into "CommMapFile" and sets the MCU status event
public:
    McuLink();
    McuLink(const McuLink&) = delete;
    McuLink& operator=(const McuLink&) = delete;
    ~McuLink();
    bool Open();  // creates the MCU status event and the BSP area (handle at offset 100), opens "CommMapFile"
    bool SendStatus(std::span<const std::uint8_t> record);  // Length+1 bytes at offset 0, then set
    std::vector<std::uint8_t> LastStatus() const;
    // Sends the last record again with the clock bytes of `now`, when that record is of `mode` and
    // its clock differs; true when it sent. Taken with every other send under one lock, so a record
    // of another Mode that comes meanwhile is never overwritten by an old one.
    bool RefreshClock(std::uint8_t mode, const std::tm& now);
    // Called with every record sent, after its event is set, from the sending thread. Set it before
    // the first send.
    void SetOnStatusSent(std::function<void(std::span<const std::uint8_t>)> hook);
    // The language the launcher's record names (`LanguageId` of the message slot, where the
    // launcher puts its whole record with every message); 0 before there is one.
    std::uint32_t LauncherLanguage() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

class McuModel {  // the behavioural model: answers the common words so a person can use the unit
public:
    explicit McuModel(McuLink& link);
    void OnCommand(std::span<const std::uint8_t> record);  // every IRC1 record
    void SetStartMode(std::uint8_t mode);                  // Mode sent after start-done (F3 00)
    std::uint8_t Mode() const;
    // A full record for that Mode; `mediaSource` (1 disc, 2 USB, 3 SD, 4 iPod) goes to byte 0x40.
    bool SendMode(std::uint8_t mode, std::uint8_t mediaSource = 0);
    void SetVolume(std::uint8_t level);
    // Where the code-page index every record carries in byte 0x1F comes from: the media link's, so
    // that the Tuner widens names and tags with the code page they were written in (4, western,
    // without one).
    void SetCodePageSource(std::function<std::uint8_t()> source);
    // The bytes of a record that belong to its Mode (the radio's for 0x20), and the code-page index.
    void FillModeFields(StatusFields* f) const;
    std::tm Now() const { return settings_.Now(); }  // the model's clock
    // A second of the player's sources: while one plays in front, its record goes out again with
    // the new position.
    void TickMedia();
    UpgradeModel& upgrade() { return upgrade_; }
    MediaPlayer& media() { return media_; }
    // While a media screen is up and the item plays, the record again with the time played.
    void RefreshMedia();

private:
    bool SendFields(StatusFields f);
    // The upgrade menu's Yes: an upgrade from the file of this kind on the inserted card.
    void StartCardUpgrade(UpgradeKind kind);

    McuLink& link_;
    RadioModel radio_;
    MediaPlayer media_;
    AvMediaModel avMedia_;  // the player's sources
    McuSettings settings_;
    McuSound sound_;
    UpgradeModel upgrade_;
    std::atomic<std::uint8_t> startMode_{0x10};
    std::atomic<std::uint8_t> mode_{0};
    std::atomic<std::uint8_t> volume_{12};
    mutable std::mutex codePageLock_;
    std::function<std::uint8_t()> codePage_;  // under codePageLock_
};

// The serial port of the Bluetooth module: a pseudo-terminal whose slave is linked as
// "<RuntimeDir>/com3", which is where the unit's "COM3:" opens by default.
class ModulePort {
public:
    using MasterFn = std::function<void(int masterFd)>;
    ModulePort();
    ModulePort(const ModulePort&) = delete;
    ModulePort& operator=(const ModulePort&) = delete;
    ~ModulePort();
    // Opens the pseudo-terminal and makes the link. With a callback, the master side is handed to
    // it at once (on the caller's thread; the port still owns and closes the descriptor); without
    // one, the port reads the master itself and logs what the program sent as "bt-tx" events.
    bool Open(MasterFn onMaster = {});
    void Close();
    std::string SlavePath() const;
    int MasterFd() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace board
