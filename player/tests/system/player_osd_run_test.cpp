// The player's OSD on a whole unit: the control OSD of a USB video over the camera's moving
// picture, the volume pop-up, the iPod OSD without and with video, and the side bar's keys.
#include <gtest/gtest.h>

#include "player_unit_run.h"

namespace playersys {
namespace {

// The OSD's panel colour (bars, keys) and the red theme's bar colour, as the panel shows them.
constexpr const char* kPanel = "#14181D";
constexpr const char* kThemeRed = "#FD0300";
constexpr const char* kKey = "#262D35";  // the face of a key

// `count` records of `mode` with the given patches, each a second later on the media clock (the
// player starts the picture of the media Modes after a few records). The pause stands for the
// player taking each record: no sign tells it, and expect-rest does not, as the player's message
// thread asks the camera about each record and waits on the board's answer.
std::string Records(const std::string& mode, const std::string& patches, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        char seconds[8];
        std::snprintf(seconds, sizeof seconds, "%02X", 0x10 + i);
        s += "mode " + mode + " " + patches + " 0x47=" + seconds + "\nwait 50\n";
    }
    return s;
}

// A USB video, named files, 3:32 long, at 1:16, no notice, button 4 shown.
const std::string kUsbVideo = "0x16=FF 0x40=02 0x41=07 0x43=03 0x44=20 0x46=01 0x23=01 0x4B=05 0x4D=02";

TEST(PlayerOsdRun, AUsbVideoShowsTheControlOsdOverTheMovingPicture) {
    PlayerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunScript(
        "mode E0 " + kUsbVideo + "\nexpect-foreground \"Vistrel\" within 5000\n" + Records("E0", kUsbVideo, 6) +
        "expect-event ioctl CAM_IOCTL_PREVIEW_ON within 5000\n"
        // The info screen (no status line) leaves the picture alone; a touch wakes the control OSD.
        "probe 250 200 #00FFFF within 3000\ntap 400 240\n"
        // Its top bar, its progress strip and its bottom bar over the picture, which shows between.
        + "probe 300 60 " + kPanel + " within 3000\nprobe 250 200 #00FFFF\nprobe 120 330 " + kPanel +
        "\nprobe 20 470 " + kKey +
        // The elapsed part of the progress bar in the theme's colour (1:17 of 3:32 from x 150).
        "\nprobe 160 360 " + kThemeRed + "\n" +
        // A touch outside its keys hides it again: the picture shows where the top bar was.
        "tap 400 240\nprobe 50 40 #FFFFFF within 3000\n");
    ASSERT_EQ(0, code) << u.Output();
}

TEST(PlayerOsdRun, TheVolumePopUpFollowsTheVolumeByte) {
    PlayerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // The bar is 300 pixels from x 320: level 50 (with bit 6, a change to show) fills it, 25 half
    // of it, 1 six pixels; with bit 7 the pop-up shows whatever changed.
    const int code =
        u.RunScript(std::string("mode E4 0x02=72\nexpect-foreground \"Vistrel\" within 5000\n") + "probe 610 240 " +
                    kThemeRed + " within 3000\n" + "mode E4 0x02=59\nprobe 460 240 " + kThemeRed + " within 3000\n" +
                    "mode E4 0x02=81\nprobe 322 240 " + kThemeRed + " within 3000\nprobe 224 200 " + kPanel + "\n");
    ASSERT_EQ(0, code) << u.Output();
}

TEST(PlayerOsdRun, TheIpodOsdWithoutAndWithVideo) {
    PlayerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const std::string ipod = "0x16=FF 0x43=04 0x46=30 0x41=07";
    const int code = u.RunScript(
        // Without a signal: the iPod OSD alone on the dark page, its bottom bar drawn.
        "camera signal off\nmode E5 " + ipod + "\nexpect-foreground \"Vistrel\" within 5000\n" +
        "probe 400 240 #080808 within 3000\nprobe 20 470 " + kKey + "\n" +
        // The signal comes: the notice screen (no notice) shows the picture; a touch opens the OSD.
        "camera signal on\n" + Records("E5", ipod, 3) + "probe 250 200 #00FFFF within 5000\n" +
        "tap 400 240\nprobe 300 60 " + kPanel + " within 3000\nprobe 250 200 #00FFFF\n");
    ASSERT_EQ(0, code) << u.Output();
}

TEST(PlayerOsdRun, TheSideBarsKeysSendTheirRecords) {
    PlayerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const std::string touch = "0x40=01 0x1E=40";
    const int code =
        u.RunScript("mode E7 " + touch + "\nexpect-foreground \"Vistrel\" within 5000\n" + Records("E7", touch, 6) +
                    // The side bar's column over the picture.
                    "probe 10 400 " + kPanel +
                    " within 5000\n"
                    // A key of the column sends 50 01 as it is touched; the small key goes home (08 02).
                    "tap 40 80\nexpect-cmd 50 01 within 3000\n"
                    "tap 720 60\nexpect-cmd 08 02 within 3000\n");
    ASSERT_EQ(0, code) << u.Output();
}

TEST(PlayerOsdRun, ATouchOutsideTheSideBarClosesItAndPassesThrough) {
    PlayerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const std::string touch = "0x40=01 0x1E=40";
    const int code = u.RunScript("mode E7 " + touch + "\nexpect-foreground \"Vistrel\" within 5000\n" +
                                 Records("E7", touch, 6) + "probe 10 400 " + kPanel + " within 5000\n" +
                                 "tap 400 240\nexpect-cmd 50 02 within 3000\nexpect-cmd F4 55 04 00 02 40 within 3000\n"
                                 "expect-cmd F4 44 04 00 02 40 within 3000\n");
    ASSERT_EQ(0, code) << u.Output();
}

}  // namespace
}  // namespace playersys
