// Composition of the panel's planes, the calibration screen and its touch answers, and screenshots.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "app_touch.h"
#include "panel.h"
#include "platform/shm.h"

namespace board {
namespace {

// The key is 32 bits wide and pixels are 16, so 0xFFFFFFFF equals no pixel and stands for "no key
// colour". The planes are arrays inside PanelShared, hence the heap and not the test's stack.
std::unique_ptr<PanelShared> BlankPanel() {
    auto p = std::make_unique<PanelShared>();
    p->primaryKey.store(0xFFFFFFFF);
    return p;
}

// Calibrate runs on another thread and raises the flag at a moment the test cannot know, so
// touches sent before this returns true could come too early. The five second limit turns a
// calibration that does not start into a failed assertion instead of an endless poll.
bool WaitCalibrating(const TouchRouter& r) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!r.Calibrating()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// RGB565 layout: red in the top five bits, green in the middle six, blue in the low five.
constexpr std::uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F;

TEST(PanelCompose, PlanesInTheirOrder) {
    struct Case {
        const char* what;
        bool video, osd;
        std::uint32_t key;
        std::uint8_t osdIndex;
        std::uint16_t expected;
    };
    // primary red, video green, OSD index 5 is blue, the OSD key index is 0.
    static const Case kCases[] = {
        {"primary alone", false, false, kRed, 5, kRed},
        {"video shows through the key colour", true, false, kRed, 5, kGreen},
        {"video off: the key colour is only a colour", false, false, kRed, 5, kRed},
        {"video on but no key", true, false, 0xFFFFFFFF, 5, kRed},
        {"video on, key does not match", true, false, kBlue, 5, kRed},
        {"OSD over the primary", false, true, kRed, 5, kBlue},
        {"OSD key index is transparent", false, true, kRed, 0, kRed},
        {"OSD over the video", true, true, kRed, 5, kBlue},
        {"transparent OSD over the video", true, true, kRed, 0, kGreen},
    };
    for (const Case& c : kCases) {
        // A new panel for each case, so a plane enabled by one row cannot show in the next.
        auto p = BlankPanel();
        std::fill(std::begin(p->primary), std::end(p->primary), kRed);
        std::fill(std::begin(p->video), std::end(p->video), kGreen);
        std::fill(std::begin(p->osd), std::end(p->osd), c.osdIndex);
        // Palette entries are 24-bit RGB while the composed frame is RGB565, so 0x0000FF has to
        // come out as 0x001F.
        p->osdPalette[5] = 0x0000FF;
        p->videoEnabled.store(c.video);
        p->osdEnabled.store(c.osd);
        p->primaryKey.store(c.key);
        std::vector<std::uint16_t> frame(kPanelPixels);
        // A target of -1 asks for the normal planes; 0 and up draws the calibration screen
        // instead.
        ComposeFrame(*p, frame.data(), -1);
        // Each plane is filled with one value, so the first and last pixels stand for the whole
        // frame, and the last one also catches a composition that stops short.
        EXPECT_EQ(c.expected, frame[0]) << c.what;
        EXPECT_EQ(c.expected, frame[kPanelPixels - 1]) << c.what;
    }
}

TEST(PanelCompose, CalibrationScreenShowsOneTargetOnBlack) {
    auto p = BlankPanel();
    // The primary plane is filled with red so that any of it leaking into the calibration screen
    // is counted in other.
    std::fill(std::begin(p->primary), std::end(p->primary), kRed);
    std::vector<std::uint16_t> frame(kPanelPixels);
    for (int t = 0; t < kCalibrationPoints; ++t) {
        ComposeFrame(*p, frame.data(), t);
        std::size_t white = 0, other = 0;
        for (std::uint16_t px : frame) {
            if (px == 0xFFFF)
                ++white;
            else if (px != 0)
                ++other;
        }
        EXPECT_EQ(0u, other) << "only black and white, target " << t;
        // A lower bound on the white area: the target must be a visible mark, not a lone dot at
        // its centre.
        EXPECT_GT(white, 80u) << t;
        const Point c = CalibrationTargets()[static_cast<std::size_t>(t)];
        // Frames are stored row by row, so a pixel lies y full rows in, plus x.
        EXPECT_EQ(0xFFFF, frame[static_cast<std::size_t>(c.y * kPanelWidth + c.x)]) << t;
        // Every other target's centre is dark while this one shows.
        for (int o = 0; o < kCalibrationPoints; ++o) {
            if (o == t) continue;
            const Point q = CalibrationTargets()[static_cast<std::size_t>(o)];
            EXPECT_EQ(0, frame[static_cast<std::size_t>(q.y * kPanelWidth + q.x)]) << t << " vs " << o;
        }
    }
}

TEST(PanelColour, Rgb565RoundTripsWithinItsPrecision) {
    // The ends of the scale must be exact: a full five-bit channel of 31 expands to 255, not to
    // the 248 that a plain shift would give.
    EXPECT_EQ((Rgb{255, 255, 255}), Rgb565ToRgb(0xFFFF));
    EXPECT_EQ((Rgb{0, 0, 0}), Rgb565ToRgb(0));
    EXPECT_EQ((Rgb{255, 0, 0}), Rgb565ToRgb(kRed));
    // Red and blue keep five bits, so neighbouring levels lie about 8 apart; green keeps six,
    // about 4 apart. Red 0x33 is 51, which falls between level 6 (about 49) and level 7 (about
    // 58), so either rounding stays within 8.
    for (std::uint32_t rgb : {0x3366CCu, 0x123456u, 0xFEDCBAu, 0x808080u}) {
        const Rgb c = Rgb565ToRgb(RgbToRgb565(rgb));
        EXPECT_LE(std::abs(c.r - static_cast<int>(rgb >> 16)), 8) << std::hex << rgb;
        EXPECT_LE(std::abs(c.g - static_cast<int>((rgb >> 8) & 0xFF)), 4) << std::hex << rgb;
        EXPECT_LE(std::abs(c.b - static_cast<int>(rgb & 0xFF)), 8) << std::hex << rgb;
    }
}

// The router and the ticker log what they do: give this test process a unit of its own.
class OwnUnit : public ::testing::Test {
protected:
    // The process id in both the folder and the unit name keeps test processes running side by
    // side apart. SetUp runs after the fixture's members are constructed, so the environment
    // reaches just what reads it later, not the constructors of panel_ or a derived router.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("kvr-touch-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        setenv("KVR_UNIT", UnitName().c_str(), 1);
        setenv("KVR_RUN", dir_.c_str(), 1);
        setenv("KVR_FLASH", dir_.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    static std::string UnitName() { return "t" + std::to_string(getpid()) + "touch"; }
    std::filesystem::path dir_;
    Panel panel_;
};

class TouchCalibration : public OwnUnit {
protected:
    // Built from the base class's panel_, which is constructed before it and destroyed after it.
    // The tests on this fixture do not call Create or Start, so calibration is exercised without a
    // running ticker.
    TouchRouter router_{panel_};
};

using PanelTicker = OwnUnit;

// The clock goes on for the clients that pace on it, but only a changed plane is composed again.
TEST_F(PanelTicker, ComposesOnlyAfterAPlaneChanged) {
    // Create comes first: the shared block is dereferenced on the next line and Start works on the
    // created panel.
    ASSERT_TRUE(panel_.Create(UnitName()));
    PanelShared& p = *panel_.shared();
    panel_.Start();
    ASSERT_TRUE(panel_.WaitFrameAfter(0, 5000)) << "the first tick composes";
    // frameSeq counts ticks, while FrameNumber counts composed frames. From a tick of 40,
    // waitTicks(3) loops until 43. The wait is given the value just read, so a tick that lands in
    // between does not leave it sleeping, and an early wake simply goes round again.
    auto waitTicks = [&](std::uint32_t ticks) {
        const std::uint32_t until = p.frameSeq.load() + ticks;
        for (std::uint32_t seq; (seq = p.frameSeq.load()) < until;) plat::FutexWait(&p.frameSeq, seq, 1000);
    };
    struct Change {
        const char* what;
        void (*apply)(PanelShared&);
        std::uint16_t corner;  // the composed frame's first pixel afterwards
    };
    const Change changes[] = {
        {"a new primary picture",
         [](PanelShared& s) {
             std::fill(std::begin(s.primary), std::end(s.primary), kRed);
             // The counter announces the new picture, so it is raised after the pixels are
             // written; the other way round, a tick could compose a half-filled plane.
             s.primarySeq.fetch_add(1);
         },
         kRed},
        {"the OSD plane shown",
         [](PanelShared& s) {
             s.osdPalette[1] = 0x0000FF;
             s.osd[0] = 1;
             // Enabling comes last, once the palette entry and the pixel are in place. No counter
             // is raised here: showing the plane has to count as a change by itself.
             s.osdEnabled.store(1);
         },
         kBlue},
    };
    for (const Change& c : changes) {
        // Lets the composition caused by the previous change finish before the frame number is
        // taken as the baseline for the ten quiet ticks.
        waitTicks(3);
        const std::uint64_t composed = panel_.FrameNumber();
        waitTicks(10);
        EXPECT_EQ(composed, panel_.FrameNumber()) << "ten ticks without a change compose nothing: " << c.what;
        c.apply(p);
        ASSERT_TRUE(panel_.WaitFrameAfter(composed, 5000)) << c.what;
        EXPECT_EQ(c.corner, panel_.Frame()[0]) << c.what;
    }
    panel_.Destroy();
}

TEST_F(TouchCalibration, FiveTouchDownsAnswerTheTargetsInTurn) {
    std::optional<std::string> result;
    // Calibrate blocks until all targets are answered, so it needs its own thread. The result is
    // read after join, which orders the asker's write before the test's read.
    std::thread asker([&] { result = router_.Calibrate(); });
    ASSERT_TRUE(WaitCalibrating(router_));
    EXPECT_EQ(0, panel_.CalibrationTarget());
    const Point touches[] = {{81, 50}, {719, 47}, {722, 430}, {79, 433}, {401, 239}};
    for (int i = 0; i < kCalibrationPoints; ++i) {
        router_.Touch(TouchKind::Down, touches[i].x, touches[i].y);
        // The move is one pixel to the right: if moves were recorded, the first answer would read
        // 82,50 instead of 81,50.
        router_.Touch(TouchKind::Move, touches[i].x + 1, touches[i].y);  // stays with the calibration
        // Checked before the release, so it is the touch-down that moves on to the next target.
        // The last touch has no next target; the return to -1 is checked after join.
        if (i + 1 < kCalibrationPoints) {
            EXPECT_EQ(i + 1, panel_.CalibrationTarget());
        }
        router_.Touch(TouchKind::Up, touches[i].x, touches[i].y);
    }
    asker.join();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ("81,50 719,47 722,430 79,433 401,239", *result);
    EXPECT_EQ(-1, panel_.CalibrationTarget());
    EXPECT_FALSE(router_.Calibrating());
}

TEST_F(TouchCalibration, ScriptAnswerAndCancel) {
    EXPECT_FALSE(router_.Answer({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}));  // nothing runs yet
    std::optional<std::string> result;
    std::thread asker([&] { result = router_.Calibrate(); });
    ASSERT_TRUE(WaitCalibrating(router_));
    // This 9,9 must not survive: the script's five points replace the partial answer, so the
    // result starts with 1,1.
    router_.Touch(TouchKind::Down, 9, 9);  // one answered by hand, then the script answers all
    EXPECT_TRUE(router_.Answer({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}));
    asker.join();
    EXPECT_EQ("1,1 2,2 3,3 4,4 5,5", result.value_or("none"));

    // A reboot ends the calibration of the program that asked, and the next program may ask again.
    std::thread second([&] { result = router_.Calibrate(); });
    ASSERT_TRUE(WaitCalibrating(router_));
    // With false the running request ends without a value but the router stays open, as the third
    // request shows. The plain Cancel() further down also closes it for later requests.
    router_.Cancel(false);
    second.join();
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(-1, panel_.CalibrationTarget());

    std::thread third([&] { result = router_.Calibrate(); });
    ASSERT_TRUE(WaitCalibrating(router_));
    router_.Cancel();
    third.join();
    EXPECT_FALSE(result.has_value());
    // Runs on the test's own thread, where an accepted request would wait for touches that nobody
    // sends; it has to be refused at once.
    EXPECT_FALSE(router_.Calibrate().has_value());  // refused once the board is going away
}

TEST(PanelPng, ScreenshotReadsBack) {
    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(kPanelPixels), RgbToRgb565(0x3366CC));
    // One white pixel at column 20, row 10. The unequal coordinates reveal swapped axes, as the
    // background's three different channel values reveal swapped colours.
    pixels[static_cast<std::size_t>(10 * kPanelWidth + 20)] = 0xFFFF;
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kvr-png-" + std::to_string(getpid()) + ".png")).string();
    std::string error;
    ASSERT_TRUE(WritePng(path, pixels.data(), kPanelWidth, kPanelHeight, &error)) << error;

    png_image img{};
    // libpng's simplified reader expects a zeroed structure with the version filled in before the
    // first call.
    img.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&img, path.c_str()));
    // Set after the header is read, because that call fills in the file's own format.
    // PNG_IMAGE_SIZE depends on this choice, so the buffer is sized afterwards.
    img.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(img));
    ASSERT_TRUE(png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr));
    std::filesystem::remove(path);
    EXPECT_EQ(static_cast<png_uint_32>(kPanelWidth), img.width);
    EXPECT_EQ(static_cast<png_uint_32>(kPanelHeight), img.height);
    // The file can hold no more than RGB565 kept, so the expected colour is 0x3366CC after the
    // round trip, not the value itself.
    const Rgb c = Rgb565ToRgb(RgbToRgb565(0x3366CC));
    EXPECT_EQ(c.r, rgb[0]);
    EXPECT_EQ(c.g, rgb[1]);
    EXPECT_EQ(c.b, rgb[2]);
    // Three bytes per pixel in packed rows, hence the pixel index times 3.
    const std::size_t w = (10 * kPanelWidth + 20) * 3;
    EXPECT_EQ(255, rgb[w]);
    EXPECT_EQ(255, rgb[w + 2]);

    // The parent folder does not exist, so creating the file fails, and the message must say so.
    EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", pixels.data(), kPanelWidth, kPanelHeight, &error));
    EXPECT_NE(std::string::npos, error.find("cannot create"));
}

}  // namespace
}  // namespace board
