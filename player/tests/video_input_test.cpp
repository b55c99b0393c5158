// The video input: the preview switches and the device calls over a signal timeline.
#include "player_test_unit.h"

namespace playertest {
namespace {

using Calls = std::vector<std::string>;

// Each row runs on the mode the previous row stored, so the order matters. Modes 2 and 4 both
// store 2 and each is refused while 2 is stored. Mode 1 stores 0, not 1, so a repeat acts again.
// Modes 5 and 7 report that they acted, yet make no device call and leave the stored mode alone.
TEST_F(PlayerTest, PreviewModesAndTheirCalls) {
    struct Step {
        DWORD mode;
        bool acts;
        Calls calls;
        DWORD stored;
    };
    const Step steps[] = {
        {2, true, {"STOP_VIDEO"}, 2},
        {4, false, {}, 2},
        {2, false, {}, 2},
        {1, true, {"SELECT_CAMERA"}, 0},
        {1, true, {"SELECT_CAMERA"}, 0},
        {5, true, {}, 0},
        {3, true, {"PREVIEW_ON"}, 3},
        {3, false, {}, 3},
        {4, true, {"STOP"}, 2},
        {2, false, {}, 2},
        {7, true, {}, 2},
    };
    PreviewMode = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.mode);
        EXPECT_EQ(SetPreviewMode(s.mode), s.acts);
        EXPECT_EQ(TakeCam(), s.calls);
        EXPECT_EQ(PreviewMode.load(), s.stored);
    }
    EXPECT_TRUE(PreviewOn.load());  // the preview-on call answered success
}

// Reselecting input 1 returns false and leaves the count at 5. Changing to input 0 clears the
// count and stores 0xFF, which is none of the modes the table above passes or stores.
TEST_F(PlayerTest, SelectingTheSameInputKeepsTheDetection) {
    VideoInput = 1;
    SignalChecks = 5;
    EXPECT_FALSE(SelectVideoInput(1));
    EXPECT_EQ(SignalChecks.load(), 5u);
    EXPECT_TRUE(SelectVideoInput(0));
    EXPECT_EQ(SignalChecks.load(), 0u);
    EXPECT_EQ(PreviewMode.load(), 0xFFu);
}

// Under the AV input Mode: no signal, a signal not yet confirmed, a confirmed signal, the settle,
// a change of the input standard, and the signal lost.
TEST_F(PlayerTest, AvInputJournalOverASignalTimeline) {
    struct Record {
        const char* what;
        std::vector<WORD> words;
        Calls calls;
        // Whether this record alone must ask for a redraw; the flag is cleared before each send.
        bool paint;
        bool picture;
    };
    // Bit 0x80 marks the rows without a signal. After each SELECT_CAMERA two records pass with no
    // GET_ASIC, and the third reads again. Going from 0x40 to 0x0340 selects the camera again but
    // does not repeat SETCOLKEY.
    const Record timeline[] = {
        {"entering without signal", {0x80}, {"GET_ASIC"}, true, false},
        {"still none", {0x80}, {"GET_ASIC"}, false, false},
        {"not confirmed", {0x00, 0x00}, {"GET_ASIC", "GET_ASIC"}, false, false},
        {"confirmed", {0x40, 0x40}, {"GET_ASIC", "GET_ASIC", "SELECT_CAMERA", "SETCOLKEY 0x10A"}, true, true},
        {"settling", {0x40}, {}, false, true},
        {"settled", {0x40}, {}, false, true},
        {"steady", {0x40}, {"GET_ASIC"}, false, true},
        {"standard change", {0x0340}, {"GET_ASIC", "SELECT_CAMERA"}, true, true},
        {"settling", {0x0340}, {}, false, true},
        {"settled", {0x0340}, {}, false, true},
        {"lost", {0x0380}, {"GET_ASIC", "STOP_VIDEO"}, true, false},
    };
    // Differs from the 0xE3 sent below, so the first record counts as entering the Mode and
    // repaints.
    LastAvMode = 0x10;
    int n = 0;
    for (const Record& r : timeline) {
        SCOPED_TRACE(std::to_string(n++) + " " + r.what);
        Asic(r.words);
        RedrawRequest = false;
        Send(0xE3);
        EXPECT_EQ(TakeCam(), r.calls);
        EXPECT_EQ(PreviewOn.load(), r.picture);
        EXPECT_EQ(RedrawRequest.load() != 0, r.paint);
        EXPECT_EQ(UiMode.load(), UI_INFO);
        // The info screen's paint switches a found picture on, once.
        Paint();
        EXPECT_EQ(TakeCam(), (r.paint && r.picture ? Calls{"PREVIEW_ON"} : Calls{}));
    }
    // Checks made before the picture was found do not carry over: only the lost record is counted.
    EXPECT_EQ(SignalChecks.load(), 1u);
}

TEST_F(PlayerTest, TheTenthCheckWithoutSignalRepaintsTheInfoScreen) {
    LastAvMode = 0x10;
    Asic({0x80});
    for (int i = 1; i <= 11; ++i) {
        RedrawRequest = false;
        Send(0xE3);
        // Record 1 repaints for the entry, record 10 for the count; record 11 shows the repaint is
        // not repeated.
        EXPECT_EQ(RedrawRequest.load() != 0, i == 1 || i == 10) << i;
    }
}

TEST_F(PlayerTest, VolumeRecordsAdvanceTheSettleButNeverCheck) {
    LastAvMode = 0xE1;
    VideoInput = 1;
    SettleActive = true;
    SettleLimit = 3;
    SettleCount = 1;
    Asic({0x40});
    for (int i = 0; i < 4; ++i) Send(0xE4);
    EXPECT_TRUE(SettleActive.load());
    // 1 plus four records gives 5, past the limit of 3, yet the settle is still active.
    EXPECT_EQ(SettleCount.load(), 5u);
    EXPECT_TRUE(TakeCam().empty());
    Send(0xE1);  // ends the settle without a check
    EXPECT_FALSE(SettleActive.load());
    EXPECT_TRUE(TakeCam().empty());
    Send(0xE1);
    EXPECT_EQ(TakeCam(), (Calls{"GET_ASIC", "GET_ASIC", "SELECT_CAMERA"}));
}

TEST_F(PlayerTest, MediaInputStartsThePictureAfterFourChecks) {
    LastAvMode = 0xE0;
    VideoInput = 0;
    Asic({0x80});
    for (int i = 0; i < 4; ++i) Send(0xE0);
    EXPECT_FALSE(PreviewOn.load());
    // The fifth record starts the picture although the word still reads 0x80, and without a Paint
    // call.
    Send(0xE0);
    EXPECT_TRUE(PreviewOn.load());
}

}  // namespace
}  // namespace playertest
