// The wave animation and the information page on a whole unit: the MCU's Modes 0x21 and 0xFB
// bring the Tuner in front with them.
#include <gtest/gtest.h>

#include <fstream>

#include "tuner_unit_run.h"

namespace tunersys {
namespace {

TEST(TunerScreens, TheWaveAnimationKeepsPainting) {
    TunerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // The frames are black bands from y 189 with the wave's line across: where the radio shows its
    // background the band is black while the line is elsewhere, and frames keep coming.
    const int code = u.RunFromRadio(
        "probe 400 78 #E53935 within 5000\nmode 21\n"
        "probe 10 200 #000000 tol 8 within 5000\n"
        "mark waving\nexpect-event mark waving\n"
        "expect-event frame frame\nexpect-event frame frame\nexpect-event frame frame\n"
        "expect-event frame frame\nexpect-event frame frame within 3000\n");
    ASSERT_EQ(0, code) << u.Output();
}

TEST(TunerScreens, TheInformationPageShowsTheRecordsTexts) {
    TunerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    // Line 1 "KVR" at byte 4; the page is black but for its texts and top bar.
    const int code = u.RunFromRadio(
        "probe 400 78 #E53935 within 5000\nmode FB 04=4B 05=56 06=52\n"
        "probe 600 470 #000000 tol 0 within 5000\n");
    ASSERT_EQ(0, code) << u.Output();
}

// Mode 0x12 shows the medium's state: a spinner in the centre pop-up while it is transient (code
// 1), the state's box for a settled state (code 4, the stick inserted).
TEST(TunerScreens, TheMediaStatusScreenFollowsTheStateCode) {
    TunerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    const int code = u.RunFromRadio(
        "probe 400 78 #E53935 within 5000\nmode 12 19=02 40=01\n"
        "probe 397 173 #E53935 tol 40 within 5000\n"
        "mode 12 19=02 40=04\n"
        "probe 208 240 #E53935 tol 40 within 5000\n");
    ASSERT_EQ(0, code) << u.Output();
}

// A card with an MCU file and a module file: the upgrade menu offers both; each row asks for its
// confirmation, and No goes back to the list. (Yes starts the upgrade: tuner_upgrade_run_test.)
TEST(TunerScreens, TheUpgradeMenuOffersBothFilesOfTheCard) {
    TunerUnit u;
    ASSERT_TRUE(u.Prepare()) << u.MakeOutput();
    systest::fs::create_directories(u.card() / "5830@@MCU");
    systest::fs::create_directories(u.card() / "5830@@BT");
    std::ofstream(u.card() / "5830@@MCU" / "firmware.bin") << "mcu";
    std::ofstream(u.card() / "5830@@BT" / "module.dfu") << "module";
    const int code = u.RunFromRadio("probe 400 78 #E53935 within 5000\ncard insert " + u.card().string() +
                                    "\nmode FD\n"
                                    "probe 400 160 #4A5563 tol 16 within 5000\n"  // the list's first separator
                                    "tap 400 122\nexpect-cmd 08 FF within 3000\n"
                                    "tap 490 347\nexpect-cmd 08 FF within 3000\n"
                                    // No: the release's paint shows the list again, which looks
                                    // for the files once more
                                    "probe 400 160 #4A5563 tol 16 within 5000\n"
                                    "tap 400 282\nexpect-cmd 08 FF within 3000\n"
                                    "tap 490 347\nexpect-cmd 08 FF within 3000\n"
                                    "probe 400 160 #4A5563 tol 16 within 5000\n");
    ASSERT_EQ(0, code) << u.Output();
}

}  // namespace
}  // namespace tunersys
