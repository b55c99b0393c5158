// A board in a desktop window under a private X server: the test program's colour must be on the
// X screen, read back from a screenshot of the root window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

#include "kvrtest/board_run.h"

namespace systest {
namespace {

std::uint32_t Be32(const std::string& d, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(d[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 3]));
}

int MaskShift(std::uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// Counts the pixels of an XWD screenshot (24 or 32 bits per pixel, true colour) within `tol` of `rgb`.
bool CountColour(const std::string& xwd, std::uint32_t rgb, int tol, long* count, std::string* why) {
    if (xwd.size() < 100) {
        *why = "no XWD header";
        return false;
    }
    const std::uint32_t headerSize = Be32(xwd, 0), format = Be32(xwd, 8), width = Be32(xwd, 16), height = Be32(xwd, 20),
                        byteOrder = Be32(xwd, 28), bpp = Be32(xwd, 44), bytesPerLine = Be32(xwd, 48),
                        redMask = Be32(xwd, 56), greenMask = Be32(xwd, 60), blueMask = Be32(xwd, 64),
                        ncolors = Be32(xwd, 76);
    // Xvfb's 24-bit screen comes as 24 or 32 bits per pixel depending on the visual xwd is given.
    if (format != 2 || (bpp != 24 && bpp != 32)) {
        *why = "XWD format " + std::to_string(format) + " with " + std::to_string(bpp) + " bits per pixel";
        return false;
    }
    const std::size_t pixelBytes = bpp / 8;
    const std::size_t data = headerSize + static_cast<std::size_t>(ncolors) * 12;
    if (data + static_cast<std::size_t>(bytesPerLine) * height > xwd.size() || bytesPerLine < width * pixelBytes) {
        *why = "XWD shorter than its header says";
        return false;
    }
    *count = 0;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = data + static_cast<std::size_t>(y) * bytesPerLine + x * pixelBytes;
            std::uint32_t px = 0;
            for (std::size_t k = 0; k < pixelBytes; ++k) {
                const auto b = static_cast<std::uint32_t>(static_cast<unsigned char>(xwd[at + k]));
                px |= byteOrder == 0 ? b << (8 * k) : b << (8 * (pixelBytes - 1 - k));  // 0: least significant first
            }
            const int r = static_cast<int>((px & redMask) >> MaskShift(redMask));
            const int g = static_cast<int>((px & greenMask) >> MaskShift(greenMask));
            const int b = static_cast<int>((px & blueMask) >> MaskShift(blueMask));
            if (std::abs(r - static_cast<int>(rgb >> 16)) <= tol &&
                std::abs(g - static_cast<int>((rgb >> 8) & 0xFF)) <= tol &&
                std::abs(b - static_cast<int>(rgb & 0xFF)) <= tol)
                ++*count;
        }
    }
    return true;
}

bool Exists(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0;
}

class XServer {
public:
    ~XServer() {
        server_.Signal(SIGTERM);  // so that it removes its socket and lock file
        server_.Wait(std::chrono::seconds(10));
    }
    // The server picks a free display number itself and writes it out once it accepts clients.
    bool Start(const fs::path& dir) {
        const fs::path number = dir / "xvfb.display";
        if (!server_.Start({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {},
                           dir / "xvfb.out", number))
            return false;
        std::string n;
        const bool told = systest::WaitUntil(
            [&] {
                n = ReadAll(number);
                return !n.empty() && n.back() == '\n';
            },
            std::chrono::seconds(20), [&] { return server_.Running(); });  // unless it gave up
        if (told) display_ = ":" + n.substr(0, n.size() - 1);
        return told;
    }
    const std::string& display() const { return display_; }

private:
    std::string display_;
    Child server_;
};

bool WaitForLogLine(Child& board, const fs::path& log, const std::string& needle, std::chrono::seconds within) {
    return systest::WaitUntil([&] { return ReadAll(log).find(needle) != std::string::npos; }, within,
                              [&] { return board.Running(); });
}

TEST(BoardWindow, PanelIsShownInADesktopWindow) {
    if (!Exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed (tools/deps.sh installs it)";
    BoardRun b;
    XServer x;
    ASSERT_TRUE(x.Start(b.base())) << ReadAll(b.base() / "xvfb.out");

    ASSERT_TRUE(
        b.Start("expect-foreground TestProg\n"
                "probe 400 240 #3366CC\n"
                "mark shown\n"
                "wait 60000\n",  // up while the test reads the X screen, until it ends the board
                {"--window"}, {{"DISPLAY", x.display()}, {"SDL_VIDEODRIVER", "x11"}}));
    ASSERT_TRUE(WaitForLogLine(b.child(), b.run() / "events.jsonl", "\"kind\":\"mark\"", std::chrono::seconds(30)))
        << b.output();

    // The window presents a frame within a few of the panel's ticks; look until it shows.
    const fs::path shot = b.base() / "screen.xwd";
    long count = 0;
    std::string why;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        Child xwd;
        ASSERT_TRUE(xwd.Start({"/usr/bin/xwd", "-root", "-silent", "-display", x.display(), "-out", shot.string()}, {},
                              b.base() / "xwd.out"));
        ASSERT_EQ(0, xwd.Wait(std::chrono::seconds(20))) << ReadAll(b.base() / "xwd.out");
        ASSERT_TRUE(CountColour(ReadAll(shot), 0x3165CE, 2, &count, &why)) << why;
        if (count >= 800L * 480L) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    EXPECT_GE(count, 800L * 480L) << "the panel's colour #3165CE on the X screen";
    EXPECT_LT(count, 1024L * 768L) << "and only in the window";

    b.child().Signal(SIGTERM);  // a signal powers the unit off in order
    EXPECT_EQ(0, b.child().Wait(std::chrono::seconds(30))) << b.output();
    EXPECT_FALSE(fs::exists(b.run()));
}

}  // namespace
}  // namespace systest
