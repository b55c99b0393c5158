// The board's actions on a running unit: memory card, available memory and status records.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app_board.h"
#include "mcu_record.h"
#include "platform/unit.h"
#include "platform/user_board.h"
#include "platform/win.h"

namespace board {

// The host folder is made absolute and normalised before the layer gets it. The log line and the
// arrival broadcast come only after the layer has accepted the folder, so a refused card announces
// nothing. `error` may be null.
bool Board::InsertCard(const std::string& hostDir, std::string* error) {
    std::error_code ec;
    const auto dir = std::filesystem::absolute(hostDir, ec).lexically_normal();
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        if (error) *error = "the card folder " + hostDir + " does not exist";
        return false;
    }
    if (!plat::SetCardDir(dir.string())) {
        if (error) *error = "the layer refused the card folder " + dir.string();
        return false;
    }
    plat::LogEvent("card", "\"action\":\"insert\",\"dir\":" + plat::JsonString(dir.string()));
    plat::BroadcastDeviceChange(DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME);
    return true;
}

void Board::RemoveCard() {
    // Cleared before the broadcast and the event below, so a program that reacts to either looks
    // after the folder is unset.
    plat::SetCardDir("");
    plat::LogEvent("card", "\"action\":\"remove\"");
    plat::BroadcastDeviceChange(DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_VOLUME);
    // The event is auto-reset: one signal releases one waiter. The handle is null until Create has
    // made it.
    if (sdcardRemoved_) SetEvent(sdcardRemoved_);
}

void Board::SetAvailableMemory(std::uint32_t bytes) {
    plat::SetAvailableMemory(bytes);
    plat::LogEvent("memory", "\"available\":" + std::to_string(bytes));
}

bool Board::SendStatus(std::span<const std::uint8_t> record) { return link_ && link_->SendStatus(record); }

bool Board::SendMode(std::uint8_t mode, const std::vector<std::pair<std::uint8_t, std::uint8_t>>& patches) {
    if (!model_ || !link_) return false;
    if (patches.empty()) return model_->SendMode(mode);
    // The record the model would send for this Mode (clock now, volume and options as last reported),
    // patched.
    StatusFields f;
    f.mode = mode;
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &f.clock);
    const std::vector<std::uint8_t> last = link_->LastStatus();
    if (last.size() > 9) {
        // Byte 9 holds the volume in its low six bits and mute in its top bit: 0x94 gives volume
        // 20, muted. A shorter last record leaves both fields at their defaults.
        f.volume = last[9] & 0x3F;
        f.mute = (last[9] & 0x80) != 0;
    }
    if (last.size() > 0x23) f.optionBits = last[0x23];  // the unit's options, as last reported
    model_->FillModeFields(&f);
    std::vector<std::uint8_t> record = BuildStatusRecord(f);
    bool lengthPatched = false;
    // Patches apply in order, so the last one for an offset wins. One past the end fills the gap
    // with zeros: offset 50 on a 40-byte record makes it 51 bytes.
    for (const auto& [offset, value] : patches) {
        if (offset >= record.size()) record.resize(offset + 1u, 0);
        record[offset] = value;
        lengthPatched = lengthPatched || offset == 0;
    }
    // A patch past the record's end lengthens it, unless the script set the length itself.
    if (!lengthPatched && record.size() > static_cast<std::size_t>(record[0]) + 1)
        record[0] = static_cast<std::uint8_t>(record.size() - 1);
    return link_->SendStatus(record);
}

bool Board::RunUpgrade(bool module, const std::string& cardPath, std::uint32_t withinMs, std::string* failure) {
    if (!model_) return false;
    const std::string card = plat::CardDir();
    const std::filesystem::path relative = std::filesystem::path(cardPath).lexically_normal();
    // Normalising leaves any ".." that climbs out at the front, so checking the first component is
    // enough: "a/../../x.bin" becomes "../x.bin" and is refused, while "a/../x.bin" becomes
    // "x.bin".
    if (card.empty() || relative.is_absolute() || relative.empty() || *relative.begin() == "..") {
        *failure = card.empty() ? "no card is inserted" : "the upgrade file must lie on the card: " + cardPath;
        return false;
    }
    std::ifstream in(std::filesystem::path(card) / relative, std::ios::binary);
    if (!in) {
        *failure = "no file " + cardPath + " on the card";
        return false;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char* what = module ? "module" : "mcu";
    if (!model_->upgrade().Start(module ? UpgradeKind::kModule : UpgradeKind::kMcu, std::move(bytes), failure))
        return false;
    // `withinMs` limits this wait alone; reading the file and starting come before it.
    const UpgradeOutcome o = model_->upgrade().Wait(std::chrono::milliseconds(withinMs));
    if (!o.ok) *failure = std::string(what) + " upgrade failed: " + o.message;
    return o.ok;
}

bool Board::WaitUpgrade(std::uint32_t withinMs, std::string* failure) {
    if (!model_) return false;
    const UpgradeOutcome o = model_->upgrade().Wait(std::chrono::milliseconds(withinMs));
    // `finished` separates an upgrade that ended badly from a wait that ended without a result,
    // whose message is passed on unchanged.
    if (!o.ok) *failure = o.finished ? "the upgrade failed: " + o.message : o.message;
    return o.ok;
}

}  // namespace board
