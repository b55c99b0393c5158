// The two upgrade servers: the MCU pulls its own firmware ("\Storage Card\5830@@MCU\*.bin") in
// 128-byte blocks by number and the Bluetooth module's (".dfu") by byte offset and length; each
// request gets one reply on "IRC1:", built from the first matching file, opened afresh each time.
#include "upgrade_data.h"

#include <cstring>

#include "tuner_state.h"

namespace {

constexpr DWORD PATH_UNITS = 260;

class UpgradeFile {
public:
    // The first file of `folder` that `pattern` finds; false when there is none or it cannot be
    // read (or its name does not fit a path).
    bool Open(const WCHAR* folder, const WCHAR* pattern) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(pattern, &found);
        if (search == INVALID_HANDLE_VALUE) return false;
        FindClose(search);
        WCHAR path[PATH_UNITS];
        const std::size_t folderUnits = std::char_traits<WCHAR>::length(folder);
        std::size_t nameUnits = 0;
        while (nameUnits < sizeof(found.cFileName) / sizeof(found.cFileName[0]) && found.cFileName[nameUnits] != 0)
            ++nameUnits;
        if (folderUnits + nameUnits + 1 > PATH_UNITS) return false;
        std::memcpy(path, folder, folderUnits * sizeof(WCHAR));
        std::memcpy(path + folderUnits, found.cFileName, nameUnits * sizeof(WCHAR));
        path[folderUnits + nameUnits] = 0;
        file_ = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file_ == INVALID_HANDLE_VALUE) return false;
        DWORD high = 0;
        size_ = GetFileSize(file_, &high);
        if (size_ == INVALID_FILE_SIZE || high != 0) {
            NKDbgPrintfW(u"[Tuner] upgrade file %s cannot be served\r\n", path);
            return false;
        }
        return true;
    }
    ~UpgradeFile() {
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    }
    DWORD Size() const { return size_; }
    // Reads up to `count` bytes from `position` into `out`; bytes past the end stay as they were.
    void ReadAt(DWORD position, BYTE* out, DWORD count) {
        if (position >= size_) return;
        if (count > size_ - position) count = size_ - position;
        LONG high = 0;
        SetFilePointer(file_, static_cast<LONG>(position), &high, FILE_BEGIN);
        DWORD read = 0;
        ReadFile(file_, out, count, &read, nullptr);
    }

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
    DWORD size_ = 0;
};

void PutBig(BYTE* out, DWORD value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<BYTE>(value >> (8 * (bytes - 1 - i)));
}

}  // namespace

DWORD UpgradePercentHundredths(DWORD done, DWORD total) {
    if (total == 0) return 0;
    return static_cast<DWORD>(static_cast<unsigned long long>(done) * 10000ULL / total);
}

int SendMcuUpgradeData() {
    UpgradeFile file;
    if (!file.Open(u"\\Storage Card\\5830@@MCU\\", u"\\Storage Card\\5830@@MCU\\*.bin")) return 1;
    const DWORD blocks = BlockCount(file.Size(), MCU_BLOCK_BYTES);
    if (blocks > MCU_BLOCK_LIMIT) {
        NKDbgPrintfW(u"[Tuner] MCU upgrade file of %u bytes is too large for the transfer\r\n", file.Size());
        return 1;
    }
    UpgradeTotal = blocks;
    const BYTE mode = CurrentMode.load();
    if (mode == 0xA0) {
        BYTE reply[3] = {0xA0};
        PutBig(reply + 1, blocks, 2);
        WriteMcu(reply, sizeof(reply));
    } else if (mode == 0xA1) {
        const DWORD n = UpgradeRequest.McuBlock.load();
        if (n == 0 || blocks == 0 || n > blocks) return 1;
        BYTE reply[3 + MCU_BLOCK_BYTES] = {0xA1};
        PutBig(reply + 1, n, 2);
        file.ReadAt((n - 1) * MCU_BLOCK_BYTES, reply + 3, MCU_BLOCK_BYTES);
        WriteMcu(reply, sizeof(reply));
    }
    return 1;
}

int SendBtUpgradeData() {
    UpgradeFile file;
    if (!file.Open(u"\\Storage Card\\5830@@BT\\", u"\\Storage Card\\5830@@BT\\*.dfu")) return 1;
    const BYTE mode = CurrentMode.load();
    if (mode == 0xA4) {
        UpgradeTotal = BlockCount(file.Size(), MODULE_BLOCK_BYTES);
        BYTE reply[7] = {0xA4};
        PutBig(reply + 3, file.Size(), 4);
        WriteMcu(reply, sizeof(reply));
    } else if (mode == 0xA5) {
        UpgradeTotal = file.Size();
        const DWORD offset = UpgradeRequest.ModuleOffset.load();
        const DWORD n = UpgradeRequest.ModuleLength.load();
        if (n == 0) return 1;
        if (offset == 0) {
            // Offsets count from 1: there is no byte before the file's first.
            NKDbgPrintfW(u"[Tuner] module upgrade request for offset 0 refused\r\n");
            return 1;
        }
        BYTE reply[8 + 255] = {0xA5};
        PutBig(reply + 1, offset, 4);
        reply[5] = static_cast<BYTE>(n);
        file.ReadAt(offset - 1, reply + 8, n);
        WriteMcu(reply, 8 + n);
    }
    return 1;
}
