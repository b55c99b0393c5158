// The file the MCU installs when the upgrade menu's Yes asks it to: found on the inserted card with
// the same search the Tuner serves it from (the first match, in the layer's name order), so that
// the MCU checks the Tuner's answers against the very bytes the Tuner reads.
#include <memory>

#include "mcu_upgrade.h"
#include "platform/win.h"

namespace board {
namespace {

constexpr std::size_t kPathUnits = 260;
// The MCU counts its blocks in two bytes; the module's file is held whole while it is checked.
constexpr std::size_t kMcuFileLimit = 0xFFFFu * 128u;
constexpr std::size_t kModuleFileLimit = 16u << 20;
constexpr DWORD kReadChunk = 64u << 10;

struct HandleCloser {
    void operator()(void* h) const { CloseHandle(h); }
};
using FileHandle = std::unique_ptr<void, HandleCloser>;

std::string Narrow(const char16_t* text) {
    std::string out;
    for (; *text; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

}  // namespace

bool ReadCardUpgradeFile(UpgradeKind kind, std::vector<std::uint8_t>* bytes, std::string* why) {
    bytes->clear();
    const bool mcu = kind == UpgradeKind::kMcu;
    const std::u16string folder = mcu ? u"\\Storage Card\\5830@@MCU\\" : u"\\Storage Card\\5830@@BT\\";
    const std::u16string pattern = folder + (mcu ? u"*.bin" : u"*.dfu");
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        *why = "no file " + Narrow(pattern.c_str()) + " on the card";
        return false;
    }
    FindClose(search);
    std::size_t nameUnits = 0;
    constexpr std::size_t kNameUnits = sizeof(found.cFileName) / sizeof(found.cFileName[0]);
    while (nameUnits < kNameUnits && found.cFileName[nameUnits] != 0) ++nameUnits;
    const std::u16string name(found.cFileName, nameUnits);
    if (folder.size() + name.size() + 1 > kPathUnits || name.find_first_of(u"\\/") != std::u16string::npos) {
        *why = "the card's file name " + Narrow(name.c_str()) + " is not a file of its folder";
        return false;
    }
    const std::u16string path = folder + name;
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        file.release();
        *why = Narrow(path.c_str()) + " cannot be opened";
        return false;
    }
    // Read to the end, whatever size the file claims, and never past the limit.
    const std::size_t limit = mcu ? kMcuFileLimit : kModuleFileLimit;
    for (;;) {
        const std::size_t at = bytes->size();
        bytes->resize(at + kReadChunk);
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes->data() + at, kReadChunk, &read, nullptr)) {
            bytes->clear();
            *why = Narrow(path.c_str()) + " cannot be read";
            return false;
        }
        bytes->resize(at + read);
        if (read == 0) break;
        if (bytes->size() > limit) {
            bytes->clear();
            *why = Narrow(path.c_str()) + " is larger than the " + std::to_string(limit) + " bytes the transfer takes";
            return false;
        }
    }
    return true;
}

}  // namespace board
