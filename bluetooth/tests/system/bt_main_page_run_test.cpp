// The Bluetooth main page on a whole unit against the simulated module: the bottom key opens the
// music tab, the player keys and a swipe reach the module, the phone key goes back, the overlay key
// toggles the menu.
#include <gtest/gtest.h>

#include "bt_run_scripts.h"
#include "setting_unit_run.h"

namespace btsys {
namespace {

using settingsys::ReadPng;
using settingsys::SettingUnit;

TEST(BluetoothMainPage, TheMusicTabPlaysSkipsAndGoesBack) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const systest::fs::path music = u.base() / "music.png";
    const int code = u.RunScript(std::string(kHomeUp) + kPageUp +
                                 "tap 100 440\n"  // the music key
                                 "expect-cmd 34 07 within 3000\n"
                                 "probe 10 301 #E53935 tol 24 within 5000\n"  // the player's key strip
                                 "screenshot " +
                                 music.string() +
                                 "\n"
                                 "tap 400 348\n"  // play
                                 "expect-log [BtModule] got mp within 3000\n"
                                 "expect-log [BtModule] sent MS1 within 3000\n"
                                 "expect-cmd 08 FF within 3000\n"
                                 "tap 475 348\n"  // next
                                 "expect-log [BtModule] got mf within 3000\n"
                                 "expect-cmd 08 FF within 3000\n"
                                 "tap 325 348\n"  // previous
                                 "expect-log [BtModule] got mb within 3000\n"
                                 "expect-cmd 08 FF within 3000\n"
                                 "drag 600 200 300 200 300\n"  // a swipe to the left: next
                                 "expect-log [BtModule] got mf within 3000\n"
                                 "expect-cmd 08 FF within 3000\n"
                                 "drag 300 200 600 200 300\n"  // to the right: previous
                                 "expect-log [BtModule] got mb within 3000\n"
                                 "expect-cmd 08 FF within 3000\n"
                                 "tap 400 348\n"  // pause
                                 "expect-log [BtModule] got mu within 3000\n"
                                 "expect-cmd 08 FF within 3000\n"
                                 "tap 55 145\n"  // the phone key
                                 "expect-cmd 08 FF within 3000\n"
                                 "probe 10 301 #1B1F24 tol 24 within 5000\n");  // the strip is gone
    ASSERT_EQ(0, code) << u.Output();
    const auto p = ReadPng(music);
    ASSERT_TRUE(p.has_value());
    // The device's name is written in the player panel beside the cover.
    const int nameLeft = p->BrightLeft(380, 240, 700, 290);
    EXPECT_GE(nameLeft, 390) << "the music device's name starts at its place";
    EXPECT_LE(nameLeft, 420) << "the music device's name is there";
}

TEST(BluetoothMainPage, AReleaseAwayFromTheKeyDoesNothing) {
    SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // Down on the music key, up on the favourites key: no action, so no 34 07; the music key
    // pressed and released afterwards still works.
    const int code = u.RunScript(std::string(kHomeUp) + kPageUp +
                                 "down 100 440\n"
                                 "up 300 440\n"
                                 "mark released-away\n"
                                 "tap 100 440\n"
                                 "expect-cmd 34 07 within 3000\n");
    ASSERT_EQ(0, code) << u.Output();
    const std::string log = u.Events();
    const std::size_t away = log.find("released-away");
    ASSERT_NE(away, std::string::npos);
    const std::size_t word = log.find("\"bytes\":\"34 07\"");
    ASSERT_NE(word, std::string::npos);
    EXPECT_GT(word, away) << "the release away from the key ran its action";
}

}  // namespace
}  // namespace btsys

namespace btsys {
namespace {

TEST(BluetoothMainPage, TheOverlayMenuSearchesAndListsTheFoundDevicesAndTheVolumeBarShows) {
    settingsys::SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunScript(std::string(kHomeUp) + kPageUp +
                                 "tap 692 32\n"  // the overlay key
                                 "expect-cmd 08 FF within 3000\n"
                                 "probe 471 200 #E53935 tol 40 within 5000\n"  // the menu's frame
                                 "tap 630 110\n"                               // its first row: search
                                 "expect-cmd 08 FF within 3000\n"
                                 "expect-log [BtModule] got pq within 3000\n"
                                 "expect-log [BtModule] sent PS within 3000\n"
                                 "probe 300 100 #2C333B tol 6 within 5000\n"     // the results' first row
                                 "mode 50 09=4A\n"                               // volume 10, bar shown
                                 "probe 257 215 #E53935 tol 40 within 5000\n");  // the bar's first segment
    ASSERT_EQ(0, code) << u.Output();
}

}  // namespace
}  // namespace btsys

namespace btsys {
namespace {

// With the music link lost the music tab lists the paired devices; a drag at the top of the list
// stretches it after the finger, and the rows spring back once it is lifted.
TEST(BluetoothMainPage, ThePairedListFollowsTheFingerAndSpringsBack) {
    settingsys::SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    constexpr const char* kRowColour = "#2C333B";  // the first row at (210, 85), 380 wide and 72 high
    const int code = u.RunScript(std::string(kHomeUp) + "bt paired-count 8\n" + kPageUp +
                                 "tap 100 440\n"
                                 "expect-cmd 34 07 within 3000\n"
                                 "bt drop-link\n"
                                 "expect-log [BtModule] sent MC0 within 5000\n"
                                 "expect-log [BtModule] got qd1 within 5000\n"
                                 "expect-log [BtModule] sent SD10 within 5000\n"
                                 "probe 560 100 " +
                                 kRowColour +
                                 " tol 6 within 5000\n"
                                 "down 400 150\n"
                                 "move 400 200\n"
                                 "move 400 250\n"
                                 "move 400 252\n"
                                 "probe 560 100 #1B1F24 tol 14 within 5000\n"  // the row went 50 pixels down
                                 "up 400 252\n"
                                 "probe 560 100 " +
                                 kRowColour + " tol 6 within 5000\n");
    ASSERT_EQ(0, code) << u.Output();
}

}  // namespace
}  // namespace btsys

namespace btsys {
namespace {

// A number typed on the dial pad goes to the module in the dial command; the module answers the
// call, and the call screen's clock runs.
TEST(BluetoothMainPage, ADialledNumberIsCalledAndTheCallClockRuns) {
    settingsys::SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunScript(std::string(kHomeUp) + kPageUp + kDial0612 +
                                 "tap 585 298\n"  // call
                                 "expect-log [BtModule] got fd0612\\x00 within 3000\n"
                                 "expect-log [BtModule] sent FD0612 within 3000\n"
                                 "expect-cmd 20 01 within 3000\n"
                                 "expect-log [BtModule] sent FA within 5000\n"
                                 "expect-cmd 20 05 within 3000\n"
                                 "probe 170 160 #43A047 tol 24 within 5000\n"  // the active call's sign
                                 "expect-cmd 20 05 within 3000\n"              // a second later
                                 "expect-cmd 20 05 within 3000\n"
                                 "screenshot " +
                                 (u.base() / "call.png").string() +
                                 "\n"
                                 "tap 620 365\n"  // end
                                 "expect-log [BtModule] got fh within 3000\n"
                                 "expect-cmd 20 02 within 3000\n");
    ASSERT_EQ(0, code) << u.Output();
    const auto p = ReadPng(u.base() / "call.png");
    ASSERT_TRUE(p.has_value());
    // "Talking 00 : 02" reaches further right than the state text of the dialled call did.
    EXPECT_GE(p->BrightLeft(330, 195, 530, 245), 330) << "the call clock beside the state";
}

}  // namespace
}  // namespace btsys

namespace btsys {
namespace {

TEST(BluetoothMainPage, AnIncomingCallIsAnsweredOnTheCallScreen) {
    settingsys::SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunScript(std::string(kHomeUp) + kPageUp +
                                 "bt call-in 0612345678 \"Anna Smith\"\n"
                                 "expect-cmd 20 01 within 5000\n"
                                 "probe 170 160 #43A047 tol 24 within 5000\n"  // the ringing sign
                                 "tap 480 365\n"                               // answer
                                 "expect-log [BtModule] got fa within 3000\n"
                                 "expect-cmd 08 FF within 3000\n"
                                 "expect-cmd 20 05 within 5000\n");
    ASSERT_EQ(0, code) << u.Output();
}

}  // namespace
}  // namespace btsys

namespace btsys {
namespace {

// The phone's paired list: its row's button disconnects the connected phone and connects it again;
// a search's second result is paired through its row's button. Each tap waits for its key beep (the
// program took it) before the next one, and the page for its own colour.
TEST(BluetoothMainPage, TheDeviceRowsDisconnectConnectAndPair) {
    settingsys::SettingUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    constexpr const char* kRowColour = "#2C333B";
    // The fill of the disconnecting panel (its spinner and text in the middle); the list page is
    // darker there.
    constexpr const char* kPanelFill = "probe 650 150 #212831 tol 6 within 5000\n";
    const int code = u.RunScript(std::string(kHomeUp) + kPageUp +
                                 "tap 692 32\n"  // the overlay key
                                 "expect-cmd 08 FF within 3000\n"
                                 "probe 471 200 #E53935 tol 40 within 5000\n"
                                 "tap 630 190\n"  // its second row: the paired list
                                 "expect-cmd 08 FF within 3000\n"
                                 "expect-log [BtModule] got qd1 within 3000\n"
                                 "expect-log [BtModule] sent SD10 within 3000\n"
                                 "probe 560 100 " +
                                 kRowColour +
                                 " tol 6 within 5000\n"
                                 "tap 300 120\n"  // the first row: the connected phone
                                 "expect-cmd 08 FF within 3000\n"
                                 "tap 535 120\n"  // its first button
                                 "expect-cmd 08 FF within 3000\n"
                                 "expect-log [BtModule] got fc0 within 3000\n"
                                 "expect-log [BtModule] sent FC0 within 3000\n"
                                 "expect-log [BtModule] sent SD10 within 5000\n" +
                                 // The disconnecting panel shows, and stays until the request's 8 s
                                 // guard ends; then the list is back.
                                 kPanelFill + "probe 560 100 " + kRowColour +
                                 " tol 6 within 15000\n"
                                 "mark reconnect\n"
                                 "tap 300 120\n"
                                 "expect-cmd 08 FF within 3000\n"
                                 "tap 535 120\n"
                                 "expect-log [BtModule] got df00A0C6123456 within 3000\n"
                                 "expect-cmd 08 FF within 3000\n"
                                 "expect-log [BtModule] sent FC1 within 3000\n"
                                 "probe 190 150 " +
                                 kRowColour +
                                 " tol 6 within 5000\n"  // the dial pad's first key
                                 "tap 692 32\n"
                                 "expect-cmd 08 FF within 3000\n"
                                 "probe 471 200 #E53935 tol 40 within 5000\n"
                                 "tap 630 110\n"  // the first row: search
                                 "expect-cmd 08 FF within 3000\n"
                                 "expect-log [BtModule] got pq within 3000\n"
                                 "expect-log [BtModule] sent PS within 3000\n"
                                 "probe 300 100 " +
                                 kRowColour +
                                 " tol 6 within 5000\n"  // the results, the first one selected
                                 "tap 300 200\n"         // the second result: "Tablet"
                                 "expect-cmd 08 FF within 3000\n"
                                 "tap 535 200\n"
                                 "expect-log [BtModule] got pp001BDC0F4A21 within 3000\n"
                                 "expect-log [BtModule] sent PP1001BDC0F4A21 within 3000\n");
    ASSERT_EQ(0, code) << u.Output();
    const std::string log = u.Events();
    const std::size_t reconnect = log.find("reconnect");
    ASSERT_NE(reconnect, std::string::npos);
    EXPECT_GT(log.find("got df"), reconnect) << "the connected phone's button connected instead of disconnecting";
}

}  // namespace
}  // namespace btsys
