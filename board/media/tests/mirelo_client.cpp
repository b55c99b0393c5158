// kvr-mirelo-client: a small program of our own that reads the receive mapping through the receive
// library, inside a unit booted by the board, and says what it read in debug lines
// ("[MireloClient] ..."). It starts the SPI link as the launcher does, asks the link once for the data
// again, and reports again each time "KV_MIRELO_EVEND" is set, so that a script can follow what the
// board's media link writes.
#include <cstdio>
#include <string>

#include "platform/win.h"
#include "receive/mirelo.h"

namespace {

constexpr DWORD kSpiStart = 0x1B0000;
constexpr DWORD kSpiStartStage2 = 0x1B0014;
constexpr DWORD kSpiSdmaRx = 0x1B0030;
constexpr DWORD kSpiStartBlock[10] = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0};
constexpr DWORD kResendCommand = 1;
constexpr DWORD kWaitSliceMs = 1000;
constexpr DWORD kMaxFolders = 256;  // more than any test medium holds; a bound on a broken list
constexpr DWORD kMaxFiles = 1024;
constexpr int kNameBuffer = 32;

void Say(const std::string& latin1) {
    // The mapping's names are single-byte text: each byte is the character of that code.
    std::u16string w;
    for (unsigned char c : "[MireloClient] " + latin1 + "\r\n") w.push_back(static_cast<char16_t>(c));
    OutputDebugStringW(w.c_str());
}

std::string Quoted(const char* bytes, std::size_t max) {
    std::string s;
    for (std::size_t i = 0; i < max && bytes[i] != '\0'; ++i) s += bytes[i];
    return "'" + s + "'";
}

std::string Hex(DWORD v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(v));
    return buf;
}

struct ListGetters {
    const char* name;
    int (*total)();
    int (*dirName)(DWORD, char*);
    int (*dirFiles)(DWORD);
    int (*item)(DWORD, DWORD, int*, char*);
};
const ListGetters kLists[] = {
    {"music", GetMusicDirTotal, GetMusicDirName, GetMusicDirTotalFile, GetMusicDirItem},
    {"photo", GetPhotoDirTotal, GetPhotoDirName, GetPhotoDirTotalFile, GetPhotoDirItem},
    {"video", GetVideoDirTotal, GetVideoDirName, GetVideoDirTotalFile, GetVideoDirItem},
};

void ReportList(const ListGetters& g) {
    for (DWORD sn = 0; sn < kMaxFolders; ++sn) {
        char name[kNameBuffer] = {};
        if (!g.dirName(sn, name)) break;
        const int files = g.dirFiles(sn);
        Say(std::string(g.name) + " folder " + std::to_string(sn) + " " + Quoted(name, kNameBuffer) + " files " +
            std::to_string(files));
        for (DWORD f = 0; f < static_cast<DWORD>(files < 0 ? 0 : files) && f < kMaxFiles; ++f) {
            char file[kNameBuffer] = {};
            int kind = 0;
            const int bytes = g.item(sn, f, &kind, file);
            Say(std::string(g.name) + " " + std::to_string(sn) + "." + std::to_string(f) + " " +
                Quoted(file, kNameBuffer) + " bytes " + std::to_string(bytes) + " kind " + std::to_string(kind));
        }
    }
}

void Report(int n) {
    const std::string tag = "report " + std::to_string(n);
    Say(tag + " status " + Hex(GetMireloStatus()) + " disc " + Hex(GetDvdStatus()) + " mode " +
        std::to_string(GetDvdCurMode()));
    Say("music folders " + std::to_string(GetMusicDirTotal()) + " photo folders " + std::to_string(GetPhotoDirTotal()) +
        " video folders " + std::to_string(GetVideoDirTotal()));
    for (const ListGetters& g : kLists) ReportList(g);

    DWORD dir = 0, file = 0;
    GetPlayItemSn(&dir, &file);
    char dirName[kNameBuffer] = {}, fileName[kNameBuffer] = {};
    const int found = GetPlayItemName(dirName, fileName);
    Say("playing " + std::to_string(dir) + "." + std::to_string(file) + " " + Quoted(dirName, kNameBuffer) + " " +
        Quoted(fileName, kNameBuffer) + " found " + std::to_string(found));

    char title[kNameBuffer] = {}, album[kNameBuffer] = {}, artist[kNameBuffer] = {};
    GetCurID3Title(title);
    GetCurID3Album(album);
    GetCurID3Artist(artist);
    Say("id3 title " + Quoted(title, kNameBuffer) + " album " + Quoted(album, kNameBuffer) + " artist " +
        Quoted(artist, kNameBuffer));

    char device[kNameBuffer] = {}, ipodTitle[kNameBuffer] = {};
    GetIPODDeviceName(device);
    GetIPODTitle(ipodTitle);
    Say("ipod device " + Quoted(device, kNameBuffer) + " title " + Quoted(ipodTitle, kNameBuffer) + " total " +
        std::to_string(GetIPODTotal()) + " cursor " + std::to_string(GetIPODCursor()));
    for (int i = 0; i < 8; ++i) {
        char item[kNameBuffer] = {};
        GetIPODItem(item, i);
        if (item[0] != '\0') Say("ipod item " + std::to_string(i) + " " + Quoted(item, kNameBuffer));
    }
    Say(tag + " end");
}

// What the launcher sends at its start: the start block, the second stage, the receive.
void StartSpi() {
    HANDLE dev = CreateFileW(u"HSP1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (dev == INVALID_HANDLE_VALUE) {
        Say("cannot open HSP1: error " + std::to_string(GetLastError()));
        return;
    }
    DWORD returned = 0;
    DWORD block[10];
    for (int i = 0; i < 10; ++i) block[i] = kSpiStartBlock[i];
    const bool ok = DeviceIoControl(dev, kSpiStart, block, sizeof block, nullptr, 0, &returned, nullptr) &&
                    DeviceIoControl(dev, kSpiStartStage2, nullptr, 0, nullptr, 0, &returned, nullptr) &&
                    DeviceIoControl(dev, kSpiSdmaRx, nullptr, 0, nullptr, 0, &returned, nullptr);
    Say(ok ? "spi started" : "spi start failed: error " + std::to_string(GetLastError()));
    CloseHandle(dev);
}

}  // namespace

int main() {
    if (!MireloInit()) {
        Say("MireloInit failed");
        return 1;
    }
    // Made before the link starts, so that the first fill is not missed.
    HANDLE filled = CreateMireloEvent();
    if (!filled) {
        Say("no event KV_MIRELO_EVEND");
        return 1;
    }
    StartSpi();
    int reports = 0;
    for (;;) {
        const DWORD r = WaitForSingleObject(filled, kWaitSliceMs);
        if (r == WAIT_TIMEOUT) continue;
        if (r != WAIT_OBJECT_0) break;
        Report(++reports);
        if (reports == 1) SetMireloCmd(kResendCommand);
    }
    CloseHandle(filled);
    return 0;
}
