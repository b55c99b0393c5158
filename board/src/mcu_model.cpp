// The MCU's behaviour, as far as the unit needs it to be usable: a table of the command words it
// knows, each with what it does. Words are added as data.
#include <cstring>
#include <ctime>

#include "devices.h"
#include "devserver_impl.h"
#include "mcu_record.h"
#include "platform/unit.h"

namespace board {
namespace {

enum class Action { kLog, kStartDone, kMode, kMcuUpgrade, kModuleUpgrade };

struct Word {
    std::uint8_t group;
    std::uint8_t code;
    const char* name;
    Action action;
    std::uint8_t mode = 0;    // kMode: the Mode the unit switches to
    std::uint8_t source = 0;  // kMode of a media source: its code at byte 0x40 (2 USB, 3 SD, 4 iPod)
};

constexpr Word kWords[] = {
    {0xF3, 0x00, "MCU_CMD_START_DONE", Action::kStartDone},
    // The upgrade menu's Yes (and, for the module, the launcher's start-up after one that failed).
    {0x69, 0x02, "MCU_CMD_MCU_UPGRADE", Action::kMcuUpgrade},
    {0xF1, 0x00, "MCU_CMD_BT_UPGRADE", Action::kModuleUpgrade},
    {0xFE, 0x12, "MCU_CMD_NAVI_ENDED", Action::kLog},
    {0x08, 0x10, "navigation start failed", Action::kLog},
    {0x08, 0x0B, "navigation auto start", Action::kLog},
    {0x08, 0xFC, "card removed during navigation", Action::kLog},
    // Title bars of the Setting pages and the home menu's notices.
    {0x08, 0x01, "back", Action::kMode, 0x10},
    {0x08, 0x02, "home", Action::kMode, 0x10},
    {0x08, 0xFF, "home panel notice", Action::kLog},
    {0x08, 0xFE, "touch while muted", Action::kLog},
    {0x08, 0x0F, "illumination colour", Action::kLog},
    {0x08, 0x17, "phone link", Action::kLog},
    // The Demo's panel buttons 1 and 2 end the program: the unit goes back to its home page.
    {0x08, 0x16, "demo: end", Action::kMode, 0x10},
    {0x08, 0x15, "demo: switch off", Action::kMode, 0x10},
    // Home icons: each switches the unit to its source.
    {0x34, 0x01, "home: radio", Action::kMode, 0x20},
    {0x34, 0x02, "home: disc", Action::kMode, 0xE0},
    {0x34, 0x04, "home: USB", Action::kMode, 0x30, 2},
    {0x34, 0x07, "home: Bluetooth music", Action::kMode, 0x50},
    {0x34, 0x20, "home: Bluetooth", Action::kMode, 0x50},
    {0x34, 0x10, "home: navigation", Action::kMode, 0xFE},
    {0x34, 0x06, "home: SD card", Action::kMode, 0x30, 3},
    {0x34, 0x11, "home: iPod", Action::kMode, 0x30, 4},
    {0x34, 0x0A, "home: AV in", Action::kMode, 0xE3},
    {0x34, 0x13, "home: settings", Action::kMode, 0x60},
    {0x34, 0x03, "home: TV", Action::kMode, 0xE3},
    {0x34, 0x14, "home: camera", Action::kMode, 0xE3},
    {0x34, 0x0D, "home: apps", Action::kMode, 0x63},
    {0x34, 0x0C, "home: information", Action::kMode, 0x16},
};

// Version texts of the version page's record: the MCU's at 0x40, the DVD module's at 0x54.
constexpr char kMcuVersion[] = "MCU-KVR-3.2.07";
constexpr char kDvdVersion[] = "DVD-LX-1.18";
constexpr std::uint8_t kVersionMode = 0x16;
constexpr std::uint8_t kRadioMode = 0x20;
constexpr std::uint8_t kMediaPlayMode = 0x30, kMediaListMode = 0x31;
constexpr std::uint8_t kBluetoothMode = 0x50;
// Home records say: nine home icons.
constexpr std::uint8_t kModelOptions = 0x01;
// Status byte 0x1F without a media link: code page 1252.
constexpr std::uint8_t kCodePageWestern = 4;

const Word* FindWord(std::span<const std::uint8_t> r) {
    if (r.size() < 2) return nullptr;
    for (const auto& w : kWords)
        if (w.group == r[0] && w.code == r[1]) return &w;
    return nullptr;
}

}  // namespace

McuModel::McuModel(McuLink& link)
    : link_(link),
      upgrade_(
          [this](std::uint8_t mode, const std::vector<std::pair<std::uint8_t, std::uint8_t>>& bytes) {
              StatusFields f;
              f.mode = mode;
              f.common = bytes;
              return SendFields(std::move(f));
          },
          [](UpgradeKind kind, const UpgradeOutcome& o) {
              plat::LogEvent("upgrade", std::string("\"upgrade\":\"") + (kind == UpgradeKind::kMcu ? "mcu" : "module") +
                                            "\",\"ok\":" + (o.ok ? "true" : "false") +
                                            ",\"message\":" + plat::JsonString(o.message));
          }) {}

void McuModel::StartCardUpgrade(UpgradeKind kind) {
    // The MCU installs what the card holds; one it cannot read ends at once, reported as a
    // failed upgrade is.
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!ReadCardUpgradeFile(kind, &bytes, &why)) {
        if (!upgrade_.Refuse(kind, why)) plat::LogEvent("mcu-upgrade", "\"started\":false,\"why\":\"one runs\"");
        return;
    }
    if (!upgrade_.Start(kind, std::move(bytes), &why))
        plat::LogEvent("mcu-upgrade", "\"started\":false,\"why\":" + plat::JsonString(why));
}

void McuModel::SetStartMode(std::uint8_t mode) { startMode_ = mode; }

void McuModel::SetVolume(std::uint8_t level) { volume_ = static_cast<std::uint8_t>(level & 0x3F); }

void McuModel::SetCodePageSource(std::function<std::uint8_t()> source) {
    std::lock_guard g(codePageLock_);
    codePage_ = std::move(source);
}

std::uint8_t McuModel::Mode() const {
    // Records sent by a script count too: the link holds the last one whatever its sender.
    std::vector<std::uint8_t> last = link_.LastStatus();
    return last.size() > 1 ? last[1] : mode_.load();
}

bool McuModel::SendMode(std::uint8_t mode, std::uint8_t mediaSource) {
    StatusFields f;
    f.mode = mode;
    if (mediaSource != 0) f.payload.assign(1, mediaSource);
    return SendFields(std::move(f));
}

bool McuModel::SendFields(StatusFields f) {
    const std::uint8_t mode = f.mode;
    settings_.Fill(f);
    sound_.Fill(f);
    f.volume = volume_;
    f.optionBits = kModelOptions;
    if (mode == kVersionMode) {
        f.payload.assign(0x28, 0);
        std::memcpy(f.payload.data(), kMcuVersion, sizeof(kMcuVersion) - 1);
        std::memcpy(f.payload.data() + 0x14, kDvdVersion, sizeof(kDvdVersion) - 1);
    }
    FillModeFields(&f);
    if (!link_.SendStatus(BuildStatusRecord(f))) return false;
    mode_ = mode;
    return true;
}

void McuModel::FillModeFields(StatusFields* f) const {
    {
        std::lock_guard g(codePageLock_);
        f->common.push_back({0x1F, codePage_ ? codePage_() : kCodePageWestern});
    }
    if (f->mode == kRadioMode) radio_.Fill(f);
    if (f->mode == kMediaPlayMode || f->mode == kMediaListMode) media_.Fill(f);
    if (AvMediaModel::Serves(f->mode)) avMedia_.Fill(f);
    if (f->mode == kBluetoothMode) f->common.push_back({0x16, 0xFF});  // no notice on the Bluetooth page
}

void McuModel::RefreshMedia() {
    const std::uint8_t mode = Mode();
    if ((mode != kMediaPlayMode && mode != kMediaListMode) || !media_.Playing()) return;
    const std::vector<std::uint8_t> last = link_.LastStatus();
    SendMode(mode, last.size() > 0x40 ? last[0x40] : 0);
}

void McuModel::TickMedia() {
    const std::uint8_t mode = Mode();
    if ((mode == AvMediaModel::kMedia || mode == AvMediaModel::kIpod) && avMedia_.Tick()) SendMode(mode);
}

void McuModel::OnCommand(std::span<const std::uint8_t> record) {
    if (upgrade_.OnRecord(record)) return;  // an answer of the running upgrade: it asks for the next
    if (radio_.OnWord(record, Mode() == kRadioMode)) {
        plat::LogEvent("mcu-word", "\"word\":\"" + HexBytes(record) + "\",\"name\":\"radio\",\"known\":true");
        // The radio answers while it is up; otherwise the word only changes what it will show.
        if (Mode() == kRadioMode) SendMode(kRadioMode);
        return;
    }
    const std::uint8_t now = Mode();
    if ((now == AvMediaModel::kMedia || now == AvMediaModel::kIpod) && avMedia_.OnWord(record)) {
        plat::LogEvent("mcu-word", "\"word\":\"" + HexBytes(record) + "\",\"name\":\"media\",\"known\":true");
        SendMode(now);
        return;
    }
    // The playback screen's list key opens the browser, the browser's back key (at its top) and an
    // item opened in it bring the playback back.
    const std::uint8_t shown = Mode();
    if (shown == kMediaPlayMode || shown == kMediaListMode) {
        const std::vector<std::uint8_t> last = link_.LastStatus();
        const std::uint8_t source = last.size() > 0x40 ? last[0x40] : 0;
        const bool listKey = record.size() == 2 && record[0] == 0x08 && record[1] == 0x13;
        const bool backKey = record.size() == 2 && record[0] == 0x08 && record[1] == 0x01;
        const bool open = record.size() == 7 && record[0] == 0x40 && record[1] == 0x22;
        if ((listKey && shown == kMediaPlayMode) || (backKey && shown == kMediaListMode)) {
            plat::LogEvent("mcu-word", "\"word\":\"" + HexBytes(record) + "\",\"name\":\"media list\",\"known\":true");
            SendMode(listKey ? kMediaListMode : kMediaPlayMode, source);
            return;
        }
        const int ipod = media_.OnIpodWord(record);
        if (ipod != 0) {
            plat::LogEvent("mcu-word", "\"word\":\"" + HexBytes(record) + "\",\"name\":\"ipod\",\"known\":true");
            // A chosen song plays: the playback comes; a page stays on the list.
            SendMode(ipod == 2 ? kMediaPlayMode : shown, source);
            return;
        }
        if (open && shown == kMediaListMode) {
            media_.OnWord(record);
            plat::LogEvent("mcu-word", "\"word\":\"" + HexBytes(record) + "\",\"name\":\"media\",\"known\":true");
            SendMode(kMediaPlayMode, source);
            return;
        }
    }
    if (media_.OnWord(record)) {
        plat::LogEvent("mcu-word", "\"word\":\"" + HexBytes(record) + "\",\"name\":\"media\",\"known\":true");
        // The player answers while a media screen is up, for the source it shows.
        const std::uint8_t mode = Mode();
        if (mode == kMediaPlayMode || mode == kMediaListMode) {
            const std::vector<std::uint8_t> last = link_.LastStatus();
            SendMode(mode, last.size() > 0x40 ? last[0x40] : 0);
        }
        return;
    }
    const Word* w = FindWord(record);
    std::string bytes = HexBytes(record.first(std::min<std::size_t>(record.size(), 2)));
    const McuSound::Answer s = sound_.OnCommand(record, Mode());
    if (s.known) {
        plat::LogEvent("mcu-word", "\"word\":\"" + bytes + "\",\"name\":\"sound\",\"known\":true");
        if (s.mode != 0) SendMode(s.mode);
        return;
    }
    const McuSettings::Answer a = settings_.OnCommand(record, Mode());
    if (a.known) {
        plat::LogEvent("mcu-word", "\"word\":\"" + bytes + "\",\"name\":\"settings\",\"known\":true");
        if (a.mode != 0) SendMode(a.mode);
        return;
    }
    if (!w) {
        plat::LogEvent("mcu-word", "\"word\":\"" + bytes + "\",\"known\":false");
        return;
    }
    plat::LogEvent("mcu-word", "\"word\":\"" + bytes + "\",\"name\":" + plat::JsonString(w->name) + ",\"known\":true");
    switch (w->action) {
        case Action::kLog: return;
        case Action::kStartDone: SendMode(startMode_); return;
        case Action::kMode: SendMode(w->mode, w->source); return;
        case Action::kMcuUpgrade: StartCardUpgrade(UpgradeKind::kMcu); return;
        case Action::kModuleUpgrade: StartCardUpgrade(UpgradeKind::kModule); return;
    }
}

}  // namespace board
