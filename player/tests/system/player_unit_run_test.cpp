// The player on a whole unit with the real launcher: the launcher's player Modes bring it in front,
// the AV input Mode shows the camera's moving picture, and touches pass through to the MCU.
#include <gtest/gtest.h>

#include <png.h>

#include "player_unit_run.h"

namespace playersys {
namespace {

TEST(PlayerUnitRun, ThePlayersModesBringItInFrontAndHomeTakesItBack) {
    PlayerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // The player takes the switch notice with the record then in the map: each record waits until
    // it has taken the one before (for E3 its camera line says so).
    const int code = u.RunScript(
        "mode E0\nexpect-foreground \"Vistrel\" within 5000\nexpect-rest \"Vistrel\"\n"
        "mode 10\nexpect-foreground \"Setting\" within 5000\n"
        "mode E3\nexpect-foreground \"Vistrel\" within 5000\nexpect-log \"SetAvCamerAdj = 10a\" within 5000\n"
        "mode 10\nexpect-foreground \"Setting\" within 5000\n"
        "mode E5\nexpect-foreground \"Vistrel\" within 5000\n");
    ASSERT_EQ(0, code) << u.Output();
    // The launcher's sub-mode commands reached the player's video input.
    EXPECT_NE(u.Events().find("\"name\":\"IOCTL_CAM_SETWBCOORD\""), std::string::npos);
}

TEST(PlayerUnitRun, AvInputShowsTheMovingCameraPictureWellWithinTwoSeconds) {
    PlayerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const auto a = u.base() / "a.png", b = u.base() / "b.png";
    // The pause is the time the moving picture is given to move: no event marks a camera frame.
    const int code = u.RunScript(std::string("mode E3\n") + kPatternProbe + "screenshot " + a.string() +
                                 "\nwait 300\nscreenshot " + b.string() + "\n");
    ASSERT_EQ(0, code) << u.Output();
    const std::vector<double> shown = u.CameraShownMs();
    ASSERT_EQ(shown.size(), 1u) << u.Events();
    EXPECT_LT(shown[0], 2000.0);
    // The clock strip below the bars moves between the two pictures.
    const std::string first = systest::ReadAll(a), second = systest::ReadAll(b);
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, second);
}

TEST(PlayerUnitRun, AStillPictureStandsForTheCameraAndGoesWithTheSignal) {
    PlayerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // A 4 x 4 picture of one colour, scaled to the panel.
    const auto still = u.base() / "still.png";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 4;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(4 * 4 * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 0x20;
        rgb[i + 1] = 0x80;
        rgb[i + 2] = 0xE0;
    }
    ASSERT_TRUE(png_image_write_to_file(&image, still.c_str(), 0, rgb.data(), 0, nullptr));
    // No signal: no picture. The signal comes: the still shows. It goes: the player's next check
    // stops the preview, and its info page covers the panel with the OSD's dark page colour (not the
    // black of a camera without signal). It comes back: the player starts the preview again.
    // The MCU reports the AV input every second (--live-clock), so the checks go on by themselves.
    const int code = u.RunScript(
        "camera signal off\nmode E3\nexpect-foreground \"Vistrel\" within 5000\n"
        "camera signal on\nprobe 400 200 #2080E0 within 5000\n"
        "camera signal off\nprobe 400 200 #080808 tol 2 within 5000\n"
        "camera signal on\nprobe 400 200 #2080E0 within 5000\n",
        {"--camera", still.string(), "--live-clock"});
    ASSERT_EQ(0, code) << u.Output();
    const std::string log = u.Events();
    std::size_t starts = 0;
    for (std::size_t at = log.find("\"name\":\"CAM_IOCTL_PREVIEW_ON\""); at != std::string::npos;
         at = log.find("\"name\":\"CAM_IOCTL_PREVIEW_ON\"", at + 1))
        ++starts;
    EXPECT_EQ(starts, 2u);
}

TEST(PlayerUnitRun, ATouchUnderTheSecondInputPassesAsTheScaledPoint) {
    PlayerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunScript(
        // The picture shows once the player has taken the record (until then a touch is not its own).
        std::string("mode E6\nexpect-foreground \"Vistrel\" within 5000\n") + kPatternProbe +
        "tap 799 479\nexpect-cmd 40 30 00 FF 00 FF within 3000\n"
        "tap 400 240\nexpect-cmd 40 30 00 7F 00 7F within 3000\n");
    ASSERT_EQ(0, code) << u.Output();
}

TEST(PlayerUnitRun, ALauncherDeviceCommandFromTheScriptReachesThePlayer) {
    PlayerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunScript(std::string("mode E3\nexpect-foreground \"Vistrel\" within 5000\n") + kPatternProbe +
                                 // The stopped preview leaves the camera's plane black.
                                 "player-command FFA90405\nprobe 50 100 #000000 within 3000\n");
    ASSERT_EQ(0, code) << u.Output();
    EXPECT_NE(u.Events().find("\"name\":\"CAM_IOCTL_SAMSUNG_PREVIEW_STOP\",\"in\":\"05 00 00 00\""), std::string::npos)
        << u.Events();
}

TEST(PlayerUnitRun, ADeviceThatDoesNotOpenIsLoggedAndThePlayerGoesOn) {
    PlayerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // The player opens the device once, at its start: the unit starts again after the line.
    const int code = u.Run(
        "expect-foreground \"Setting\" within 20000\ncamera open fail\nreboot\n"
        "expect-log \"opening device 'CIS1:'\" within 20000\nexpect-log \"mode=0x10\" within 20000\n"
        "mode E3\nexpect-log \"CAM_IOCTL_GET_ASIC ERROR\" within 5000\nexpect-foreground \"Vistrel\" within "
        "5000\nend\n",
        {"--headless", "--timeout", "60"});
    ASSERT_EQ(0, code) << u.Output();
}

}  // namespace
}  // namespace playersys
