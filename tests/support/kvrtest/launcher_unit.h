// A whole unit for a launcher test: a copy of the staged flash store with the stand-in screen
// programs under the programs' names, kexpand, a memory card with the navigation stand-in, and a
// headless board that boots Kestrun and runs a script.
#pragma once

#include <fcntl.h>
#include <lz4.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kvrtest/board_run.h"
#include "kvrtest/settings_record.h"

namespace ltsys {

namespace fs = std::filesystem;
using systest::ReadAll;

class LauncherUnit : public systest::BoardUnit {
public:
    explicit LauncherUnit(bool calibrated = true) : BoardUnit("l", "kvr-lsys-") {
        fs::create_directories(run());
        // The staged store, linked where it can be; nothing below writes into a linked file.
        const std::string copy = "cp -al '" + std::string(KVR_STAGE_FLASH_DIR) + "' '" + flash().string() +
                                 "' 2>/dev/null || cp -a '" + std::string(KVR_STAGE_FLASH_DIR) + "' '" +
                                 flash().string() + "'";
        if (std::system(copy.c_str()) != 0) fs::create_directories(flash());
        fs::create_directories(kvr() / "Skin");
        for (const char* name : {"Tuner", "Setting", "BlueTooth", "Vistrel", "Demo"})
            Install(KVR_STANDIN_EXE, kvr() / (std::string(name) + ".exe"));
        if (!fs::exists(kvr() / "kexpand.dll")) Install(KVR_KEXPAND_DLL, kvr() / "kexpand.dll");
        fs::remove(flash() / "VirodeDuzo" / "SysData.dat");
        fs::remove(flash() / "VirodeDuzo" / "desktop.ini");
        if (calibrated) std::ofstream(flash() / "VirodeDuzo" / "desktop.ini").flush();
        fs::create_directories(card() / "Navi");
        Install(KVR_NAVI_EXE, card() / "Navi" / "navi.exe");
    }

    fs::path flash() const { return base() / "flash"; }
    fs::path kvr() const { return flash() / "VirodeDuzo" / "KVR"; }
    fs::path card() const { return base() / "card"; }

    // A file in the flash store, written whole (never through a link to the staged store).
    void WriteFlash(const std::string& rel, const std::string& bytes) {
        const fs::path p = flash() / rel;
        fs::create_directories(p.parent_path());
        fs::remove(p);
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // A theme file in the skin folder whose pack's first image is `imageName`.
    void WriteTheme(const std::string& file, const std::string& imageName, std::uint32_t rawSize = 4096) {
        std::vector<char> raw(rawSize, 0);
        for (std::size_t i = 4096; i < raw.size(); ++i) raw[i] = static_cast<char>((i * 2654435761u) >> 27);
        const std::uint32_t head[4] = {0x5058564C, 1u | (80u << 16), 1, 32};
        std::memcpy(raw.data(), head, sizeof head);
        const std::uint32_t total = static_cast<std::uint32_t>(raw.size());
        std::memcpy(raw.data() + 16, &total, 4);
        for (std::size_t i = 0; i < imageName.size() && i < 31; ++i) raw[32 + 2 * i] = imageName[i];
        std::vector<char> packed(LZ4_compressBound(static_cast<int>(raw.size())));
        const int n = LZ4_compress_default(raw.data(), packed.data(), static_cast<int>(raw.size()),
                                           static_cast<int>(packed.size()));
        const std::uint32_t header[4] = {0x315A584B, total, static_cast<std::uint32_t>(n), 0};
        std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
        bytes.append(packed.data(), static_cast<std::size_t>(n));
        WriteFlash("VirodeDuzo/KVR/Skin/" + file, bytes);
    }

    bool Start(const std::string& script, std::vector<std::string> extra = {},
               std::map<std::string, std::string> env = {}) {
        return StartBoard(Args(script, extra), env);
    }
    int Run(const std::string& script, std::vector<std::string> extra = {},
            std::map<std::string, std::string> env = {}) {
        return RunBoard(Args(script, extra), env);
    }

    // How often `text` occurs in the board's output.
    std::size_t Count(const std::string& text) const {
        const std::string out = output();
        std::size_t n = 0;
        for (std::size_t p = out.find(text); p != std::string::npos; p = out.find(text, p + 1)) ++n;
        return n;
    }

private:
    static void Install(const fs::path& from, const fs::path& to) {
        fs::create_directories(to.parent_path());
        fs::remove(to);  // a link into the staged store must not be written through
        fs::copy_file(from, to);
    }
    std::vector<std::string> Args(const std::string& script, const std::vector<std::string>& extra) const {
        return BoardArgs(flash(), script, {"--headless", "--boot", "\\VirodeDuzo\\KVR\\Kestrun.exe"}, extra);
    }
};

// A debug line in the unit's log, as a program of the unit writes one: the script waits for it
// with expect-log while the test does what a script cannot (kill a process, look into a file).
inline void Say(const LauncherUnit& u, const std::string& text) {
    const std::string line = "{\"t\":0,\"pid\":" + std::to_string(getpid()) +
                             ",\"proc\":\"test\",\"kind\":\"debug\",\"text\":\"" + text + "\"}\n";
    const int fd = open((u.run() / "events.jsonl").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(static_cast<ssize_t>(line.size()), write(fd, line.data(), line.size()));
    close(fd);
}

// "SysData.dat" with these option bits, colour and navigation path, the display level a first boot
// has, cut or padded to `size` bytes.
inline std::string SysData(std::uint32_t sysFlags, std::uint32_t colour, const std::u16string& naviPath = u"",
                           std::size_t size = sizeof(AppComInfo)) {
    AppComInfo r = systest::FirstBootRecord();
    r.SysFlags = sysFlags;
    r.SkinColour = colour;
    for (std::size_t i = 0; i < naviPath.size() && i < 63; ++i) r.NaviPath[i] = naviPath[i];
    return systest::RecordBytes(r, size);
}

}  // namespace ltsys
