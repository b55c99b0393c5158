// The MCU's behaviour, as far as the unit needs it to be usable: a table of the command words it
// knows, each with what it does. Words are added as data.
#include <ctime>

#include "devices.h"
#include "devserver_impl.h"
#include "mcu_record.h"
#include "platform/unit.h"

namespace board {
namespace {

enum class Action { kLog, kStartDone };

struct Word {
    std::uint8_t group;
    std::uint8_t code;
    const char* name;
    Action action;
};

constexpr Word kWords[] = {
    {0xF3, 0x00, "MCU_CMD_START_DONE", Action::kStartDone},
    {0xF1, 0x00, "MCU_CMD_BT_UPGRADE", Action::kLog},
    {0xFE, 0x12, "MCU_CMD_NAVI_ENDED", Action::kLog},
    {0x08, 0x10, "navigation start failed", Action::kLog},
    {0x08, 0x0B, "navigation auto start", Action::kLog},
    {0x08, 0xFC, "card removed during navigation", Action::kLog},
};

const Word* FindWord(std::span<const std::uint8_t> r) {
    if (r.size() < 2) return nullptr;
    for (const auto& w : kWords)
        if (w.group == r[0] && w.code == r[1]) return &w;
    return nullptr;
}

}  // namespace

McuModel::McuModel(McuLink& link) : link_(link) {}

void McuModel::SetStartMode(std::uint8_t mode) { startMode_ = mode; }

void McuModel::SetVolume(std::uint8_t level) { volume_ = static_cast<std::uint8_t>(level & 0x3F); }

std::uint8_t McuModel::Mode() const {
    // Records sent by a script count too: the link holds the last one whatever its sender.
    std::vector<std::uint8_t> last = link_.LastStatus();
    return last.size() > 1 ? last[1] : mode_.load();
}

bool McuModel::SendMode(std::uint8_t mode) {
    StatusFields f;
    f.mode = mode;
    std::time_t now = std::time(nullptr);
    localtime_r(&now, &f.clock);
    f.volume = volume_;
    if (!link_.SendStatus(BuildStatusRecord(f))) return false;
    mode_ = mode;
    return true;
}

void McuModel::OnCommand(std::span<const std::uint8_t> record) {
    const Word* w = FindWord(record);
    std::string bytes = HexBytes(record.first(std::min<std::size_t>(record.size(), 2)));
    if (!w) {
        plat::LogEvent("mcu-word", "\"word\":\"" + bytes + "\",\"known\":false");
        return;
    }
    plat::LogEvent("mcu-word", "\"word\":\"" + bytes + "\",\"name\":" + plat::JsonString(w->name) + ",\"known\":true");
    switch (w->action) {
        case Action::kLog: return;
        case Action::kStartDone: SendMode(startMode_); return;
    }
}

}  // namespace board
