// The status thread: the Mode dispatch, the device commands and the wake-up rules.
#include <cstring>
#include <ostream>

#include "player_test_unit.h"

namespace playertest {
namespace {

using Patches = std::vector<std::pair<BYTE, BYTE>>;
using Calls = std::vector<std::string>;

// One record, the player's state before it and the results wanted after it. PrintTo makes a
// failing case print its name instead of its raw bytes.
struct DispatchCase {
    const char* name;
    friend void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }
    BYTE mode;
    Patches record;
    bool picture;  // PreviewOn before the record (a signal already found)
    bool shown;    // VideoScreenShown
    DWORD uiBefore;
    WORD asic;  // the status word of this record's check
    DWORD wantUi;
    Calls wantCam;
    bool wantPicture;
};

class Dispatch : public PlayerTest, public ::testing::WithParamInterface<DispatchCase> {};

// Since LastAvMode already equals the record's Mode, the record is not taken as a change of Mode.
// Volume is the exception: it lies over the media Mode, so its cases start with media as the last
// Mode.
TEST_P(Dispatch, RecordGivesUiModeAndDeviceCalls) {
    const DispatchCase& c = GetParam();
    // A stay in the record's Mode with the input settled.
    LastAvMode = c.mode == MCU_MODE_AV_VOLUME ? MCU_MODE_AV_MEDIA : c.mode;
    CurMode = c.mode;
    VideoInput = 1;
    InputStandard = 0;
    LastInputStandard = 0;
    // These three fields and PreviewOn's later check belong together: a case starts either with a
    // picture running or with none, and a mixed start would test a state of its own.
    PreviewOn = c.picture;
    SignalState = c.picture ? 4 : 0;
    PreviewMode = c.picture ? 3 : 2;
    VideoScreenShown = c.shown;
    UiMode = c.uiBefore;
    // The status word must be in place before the wake-up that reads it. A single word is enough
    // for any number of reads, since the last one repeats.
    Asic({c.asic});
    ASSERT_TRUE(Send(c.mode, c.record));
    EXPECT_EQ(UiMode.load(), c.wantUi);
    EXPECT_EQ(TakeCam(), c.wantCam);
    EXPECT_EQ(PreviewOn.load(), c.wantPicture);
    // Handling a record may call the video input, but in none of these cases does it write a
    // command to the MCU.
    EXPECT_TRUE(TakeMcu().empty());
}

// What the journal holds when a record causes one status read and no other call.
const Calls kCheck = {"GET_ASIC"};
// In these cases the word 0x40 means a signal and 0x80 none. With a picture running, Mode E0 makes
// no status read, while E1 still reads on its record, which is how AvStatusLosesSignal stops the
// video. For volume, bit 7 (0x80) or bit 6 (0x4C) of byte 0x02 opens screen 6, and 0x0C, with
// neither bit, leaves screen 7 alone. For touch, bit 0x40 of byte 0x1E chooses screen 20 over
// screen 18.
INSTANTIATE_TEST_SUITE_P(
    Modes, Dispatch,
    ::testing::Values(
        DispatchCase{"MediaWithPictureShowsInfo", 0xE0, {}, true, false, 0, 0x40, 7, {}, true},
        DispatchCase{"MediaNoticeFlags", 0xE0, {{0x48, 0x10}}, true, true, 7, 0x40, 13, {}, true},
        DispatchCase{"MediaWithoutPictureWaits", 0xE0, {}, false, false, 0, 0x80, 0, kCheck, false},
        DispatchCase{"MediaAfterVolume", 0xE0, {}, true, true, 6, 0x40, 7, {}, true},
        DispatchCase{"MediaNoticeClosesControl", 0xE0, {{0x16, 0x01}}, true, true, 3, 0x40, 7, {}, true},
        DispatchCase{"AvStatusWithoutSignal", 0xE1, {}, false, false, 0, 0x80, 10, kCheck, false},
        DispatchCase{"AvStatusWithSignal", 0xE1, {}, true, false, 0, 0x40, 7, kCheck, true},
        DispatchCase{"AvStatusLosesSignal", 0xE1, {}, true, true, 7, 0x80, 10, {"GET_ASIC", "STOP_VIDEO"}, false},
        DispatchCase{"AvInputPicture", 0xE3, {}, true, false, 0, 0x40, 7, {"GET_ASIC", "SETCOLKEY 0x10A"}, true},
        DispatchCase{"VolumeShown", 0xE4, {{0x02, 0x80}}, true, true, 7, 0x40, 6, {}, true},
        DispatchCase{"VolumeChanged", 0xE4, {{0x02, 0x4C}}, true, true, 7, 0x40, 6, {}, true},
        DispatchCase{"VolumeQuiet", 0xE4, {{0x02, 0x0C}}, true, true, 7, 0x40, 7, {}, true},
        DispatchCase{"IpodWithoutVideo", 0xE5, {}, false, false, 0, 0x80, 11, kCheck, false},
        DispatchCase{"IpodWithVideo", 0xE5, {}, true, false, 0, 0x40, 8, kCheck, true},
        DispatchCase{"InputE6Picture", 0xE6, {}, true, false, 0, 0x40, 7, kCheck, true},
        DispatchCase{"TouchSideBar", 0xE7, {{0x1E, 0x40}}, true, true, 18, 0x40, 20, {}, true},
        DispatchCase{"TouchPassThrough", 0xE7, {}, true, true, 20, 0x40, 18, {}, true},
        DispatchCase{"TouchWithoutPicture", 0xE7, {}, false, false, 0, 0x80, 0, kCheck, false},
        DispatchCase{"OtherMode", 0x10, {}, false, false, 0, 0x80, 0, kCheck, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Mode, input standard and picture are settled beforehand, so a difference between the record's
// bytes and the stored copy is the one thing left that can ask for a redraw. The flag is cleared
// by hand between the two equal records, as otherwise the second check would see the first
// request.
TEST_F(PlayerTest, AnUnchangedRecordDoesNotRepaintAnOverlay) {
    LastAvMode = 0xE5;
    VideoInput = 1;
    PreviewOn = true;
    SignalState = 4;
    PreviewMode = 3;
    InputStandard = LastInputStandard = 0;
    VideoScreenShown = true;
    OverlayShown = true;
    UiMode = UI_IPOD;
    Asic({0x40});
    ASSERT_TRUE(Send(0xE5, {{0x41, 2}}));
    EXPECT_TRUE(RedrawRequest.load());  // the first copy differs from the empty one
    RedrawRequest = false;
    ASSERT_TRUE(Send(0xE5, {{0x41, 2}}));
    EXPECT_FALSE(RedrawRequest.load());
    EXPECT_EQ(UiMode.load(), UI_IPOD);
}

// ---- Device commands ---------------------------------------------------------------------------

struct CommandCase {
    const char* name;
    friend void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }
    DWORD code;
    Calls wantCam;
    // Whether the command sets g_hSynEvent. A case can want false here and still have its slot
    // cleared.
    bool wantSyn;
    bool wantFrozen;
};

class DeviceCommand : public PlayerTest, public ::testing::WithParamInterface<CommandCase> {};

// A record, a show notice and a device command are all pending at once. The first wake-up must
// take only the command and return false, and the second takes the other two and returns true.
TEST_P(DeviceCommand, IsCarriedOutAloneAndAnswered) {
    const CommandCase& c = GetParam();
    // Both events are auto-reset and start unset, so a wait with timeout 0 tells whether the
    // command set the event and clears it again.
    g_hSynEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    g_hSysSaveEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    PreviewMode = 3;
    Asic({0x40});
    PutRecord(0xE3);
    PutShowNotice(0xE3);
    PutDeviceCommand(c.code);
    EXPECT_FALSE(Wake());  // neither the record nor the notice is handled in this wake-up
    // CurMode still holds its start value 0xFF, which shows that the waiting record was not taken.
    EXPECT_EQ(CurMode.load(), 0xFFu);
    EXPECT_EQ(TakeCam(), c.wantCam);
    EXPECT_EQ(WaitForSingleObject(g_hSynEvent, 0) == WAIT_OBJECT_0, c.wantSyn);
    EXPECT_EQ(static_cast<bool>(UiFrozen), c.wantFrozen);
    const auto* device = reinterpret_cast<const DeviceComInfo*>(m_map.data() + COMM_DEVICE_SLOT);
    // The pending bits are cleared for each code in the table, the unknown one included, so a
    // command is not carried out again at the next wake-up.
    EXPECT_EQ(device->AppDataState & APPCOM_PENDING, 0u);
    // The next wake-up takes the record and the notice.
    EXPECT_TRUE(Wake());
    EXPECT_EQ(CurMode.load(), 0xE3u);
    CloseHandle(g_hSynEvent);
    CloseHandle(g_hSysSaveEvent);
}

// OsdClose is the one code here that freezes the UI. VideoState and Unknown leave g_hSynEvent
// unset; the video state has an event of its own, which the next test checks.
INSTANTIATE_TEST_SUITE_P(Codes, DeviceCommand,
                         ::testing::Values(CommandCase{"OsdClose", 0xFFA60400, {"STOP_VIDEO"}, true, true},
                                           CommandCase{"SubMode", 0xFFA70403, {"SETWBCOORD 0x3"}, true, false},
                                           CommandCase{
                                               "VideoState", 0xFFA80401, {"GET_ASIC", "GET_ASIC"}, false, false},
                                           CommandCase{"PreviewStop", 0xFFA90407, {"PREVIEW_STOP 0x7"}, true, false},
                                           CommandCase{"Unknown", 0xFFAA0400, {}, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, VideoStateReadsTwiceWhenTheFirstShowsASignal) {
    g_hSysSaveEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // The first read gets 0x40 and the second 0x80, so the two disagree and the reported state
    // shows which of them counts.
    Asic({0x40, 0x80});
    PutDeviceCommand(AV_CMD_VIDEO_STATE);
    Wake();
    EXPECT_EQ(TakeCam(), (Calls{"GET_ASIC", "GET_ASIC"}));
    EXPECT_EQ(ReportedVideoState.load(), 0u);  // the second read found no signal
    // The answer to this command is g_hSysSaveEvent, set after both reads. The wait also resets
    // it.
    EXPECT_EQ(WaitForSingleObject(g_hSysSaveEvent, 0), WAIT_OBJECT_0);
    // Setting a new list starts again at its first word. With 0x40 alone both reads find a signal,
    // and the state becomes 1.
    Asic({0x40});
    PutDeviceCommand(AV_CMD_VIDEO_STATE);
    Wake();
    EXPECT_EQ(ReportedVideoState.load(), 1u);
    CloseHandle(g_hSysSaveEvent);
}

// The message and device slots are shared between programs. Commands meant for others must stay as
// they are for their owner to find, yet they must not keep the player from its own record in the
// same wake-up.
TEST_F(PlayerTest, AnotherProgramsCommandsAndMessagesStayPending) {
    PutDeviceCommand(BT_CMD_OPTIONS);
    auto* msg = reinterpret_cast<MessageSlot*>(m_map.data() + COMM_MESSAGE_SLOT);
    msg->AppDataState = APPCOM_MESSAGE;
    msg->AppHandleId = APP_RELEASE_SETTING;
    PutRecord(0x10);
    EXPECT_TRUE(Wake());  // the record is the player's to handle
    const auto* device = reinterpret_cast<const DeviceComInfo*>(m_map.data() + COMM_DEVICE_SLOT);
    // The whole state word is compared, not just the pending bits, so a change to any bit of
    // either slot fails the test.
    EXPECT_EQ(device->AppDataState, APPCOM_MESSAGE);
    EXPECT_EQ(msg->AppDataState, APPCOM_MESSAGE);
}

// The notice and the record are taken in one wake-up, the notice first: it clears the old screen
// and overlay, and the record is then dispatched from that clean start. No status words are given,
// so the video input answers that there is no video.
TEST_F(PlayerTest, ShowNoticeResetsTheScreenAndLoadsTextsOnlyForANewLanguage) {
    UiMode = UI_CONTROL;
    OverlayShown = true;
    PutShowNotice(0xE0, 3);
    PutRecord(0xE0);
    Wake();
    EXPECT_EQ(LanguageIndex.load(), 3u);
    EXPECT_FALSE(OverlayShown.load());
    EXPECT_EQ(UiMode.load(), UI_NONE);  // no picture yet: the dispatch sets no screen
    EXPECT_EQ(VideoInput.load(), 0u);
    const auto* msg = reinterpret_cast<const MessageSlot*>(m_map.data() + COMM_MESSAGE_SLOT);
    EXPECT_EQ(msg->AppDataState & APPCOM_PENDING, 0u);
}

// A release ends the wake-up early. It returns false, CurMode keeps its start value 0xFF although
// a record is waiting, and g_hSynEvent is set as the answer.
TEST_F(PlayerTest, ReleaseHandlesNoRecord) {
    g_hSynEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    auto* msg = reinterpret_cast<MessageSlot*>(m_map.data() + COMM_MESSAGE_SLOT);
    msg->AppDataState = APPCOM_MESSAGE;
    msg->AppHandleId = APP_RELEASE_VISTREL;
    PutRecord(0xE0);
    EXPECT_FALSE(Wake());
    EXPECT_EQ(CurMode.load(), 0xFFu);
    EXPECT_EQ(WaitForSingleObject(g_hSynEvent, 0), WAIT_OBJECT_0);
    CloseHandle(g_hSynEvent);
}

TEST_F(PlayerTest, MediaRowsAreCopiedFromTheirRecordBytes) {
    LastAvMode = 0xE0;
    // The values differ from one another, so a row filled from the wrong record byte shows up.
    // 0xE7 has its upper bits set to prove that they are cut off, leaving 0x07.
    Send(0xE0, {{0x07, 0xE7},
                {0x40, 2},
                {0x41, 6},
                {0x42, 1},
                {0x43, 2},
                {0x44, 3},
                {0x48, 0x04},
                {0x4A, 0x12},
                {0x4B, 0x34},
                {0x64, 0x99},
                {0x6A, 5}});
    EXPECT_EQ(MediaStatusRecord[0x05], 0x07);  // hour bits only
    EXPECT_EQ(MediaStatusRecord[MS_MEDIA_SOURCE], 2);
    EXPECT_EQ(MediaStatusRecord[MS_MEDIA_KIND], 6);
    // The total time is read from hours, minutes and seconds in record bytes 0x42 to 0x44: 1 *
    // 3600 + 2 * 60 + 3 = 3723.
    EXPECT_EQ(TotalTimeSeconds(), 3723u);
    EXPECT_EQ(MediaStatusRecord[MS_MEDIA_FLAGS], 0x04);
    EXPECT_EQ(MediaStatusRecord[0x26], 0x12);
    EXPECT_EQ(MediaStatusRecord[0x27], 0x34);
    EXPECT_EQ(MediaStatusRecord[0x25], 0);  // record byte 0x64 is not copied
    // The offset between record and table is not constant: 0x4A goes to 0x26, a distance of 0x24,
    // but 0x6A goes to 0x45, a distance of 0x25. Each row has to be checked by itself.
    EXPECT_EQ(MediaStatusRecord[0x45], 5);
}

// The handler is called directly, without a record in the mapping, so the change to the notice
// screen comes from the event alone.
TEST_F(PlayerTest, NavigationEventHidesTheOverlay) {
    UiMode = UI_IPOD;
    OverlayShown = true;
    HandleNavigationWakeUp();
    EXPECT_EQ(UiMode.load(), UI_NOTICE);
    EXPECT_FALSE(OverlayShown.load());
}

}  // namespace
}  // namespace playertest
