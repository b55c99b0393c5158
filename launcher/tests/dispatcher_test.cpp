// The dispatcher's steps for status records: the program in front, the switch notice, the record
// rewrites, the upgrade lock, display levels, the player's OSD and sub-states, and bad records.
#include <random>

#include "launcher_fixture.h"

namespace ltest {
namespace {

using DispatcherTest = LauncherTest;

// ResetLauncherState and ArmDispatcher in SetUp leave the dispatcher waiting for its first record,
// so this one Status call has to do the OSD close, the level, the notice and the skin note
// together. The notice code joins the program's index and the Mode: program 1 and Mode 0x10 give
// 0x110.
TEST_F(DispatcherTest, FirstHomeRecordClosesTheOsdSendsTheLevelAndSwitchesToSetting) {
    Status(MCU_MODE_HOME, {{MCUREC_DISPLAY_CONTROL, 2}});
    EXPECT_EQ(0x110u, SlotCode());
    EXPECT_EQ(APPCOM_SWITCH, Map()->Message.AppDataState);
    EXPECT_EQ(APP_SETTING, g_State.CurrentApp);
    EXPECT_EQ(0u, g_State.PreviousApp);
    EXPECT_TRUE(HeardLine("dev 4 FFA60400")) << "the player's OSD is closed once";
    EXPECT_EQ(2u, g_AppComInfo.DisplayLevel);
    EXPECT_EQ(0x10, Map()->SkinSwitch.Mode);
    EXPECT_EQ(SKIN_GROUP_SETTING, Map()->SkinSwitch.SkinGroup);
    EXPECT_EQ(0xFF, Map()->SkinSwitch.PreviousMode);
    EXPECT_EQ(SKIN_GROUP_SETTING, g_State.CurrentSkinGroup);
    // The fake notes a line with "msg" when it takes something from the message slot, so the
    // absence of such lines means no release was posted. No program was in front before this
    // record, which is also why PreviousApp is 0.
    for (const std::string& h : Heard()) EXPECT_EQ(std::string::npos, h.find("msg")) << "nothing was released: " << h;
}

// Without a player program nobody answers the OSD close; the record is handled without its 300 ms.
TEST_F(DispatcherTest, WithoutAPlayerTheOsdCloseWaitsForNobody) {
    // Taking the event out of the table does not leak it: the fake and TearDown work from their
    // own copy in events_.
    ProgramTable[APP_VISTREL].hIrcomEvent = nullptr;
    ProgramTable[APP_VISTREL].LoadedIndex = 0;
    ProgramTable[APP_VISTREL].bResumed = FALSE;
    const DWORD start = GetTickCount();
    Status(MCU_MODE_HOME);
    EXPECT_LT(GetTickCount() - start, PLAYER_WAIT_MS);
    EXPECT_EQ(0x110u, SlotCode());
    EXPECT_FALSE(HeardLine("dev 4 FFA60400"));
}

// Release and switch notice share the message slot. The fake hears the release, and afterwards the
// slot holds 0x350 (program 3, Mode 0x50), so the notice was written after the release had been
// taken.
TEST_F(DispatcherTest, SwitchReleasesTheProgramInFrontFirst) {
    Status(MCU_MODE_RADIO);
    ASSERT_EQ(APP_TUNER, g_State.CurrentApp);
    Status(MCU_MODE_BT);
    EXPECT_TRUE(HeardLine("msg 2 FFA50200"));
    EXPECT_EQ(0x350u, SlotCode());
    EXPECT_EQ(APP_BLUETOOTH, g_State.CurrentApp);
    EXPECT_EQ(APP_TUNER, g_State.PreviousApp);
}

// For sources 4 and 5 without video the volume byte picks the new Mode. 0x45 and 0x85 give E4,
// with the volume copied into byte 2; 0x05 and 0x3F give E1, with byte 0x40 set to 1 for source 4
// and to 2 for source 5. With video present, or with source 3, Mode 0x12 stays and so does payload
// 0x14.
TEST_F(DispatcherTest, Mode12OfThePlayersSourceIsRewritten) {
    struct Case {
        BYTE source, volume, videoPresent;
        BYTE mode, byte2, byte40;
        DWORD notice;
        DWORD device;
    };
    const Case kCases[] = {
        {4, 0x45, 0, MCU_MODE_E4, 0x45, 0x14, 0x4E4, 0},
        {4, 0x05, 0, MCU_MODE_E1, 0x00, 1, 0x4E1, AV_CMD_SUBMODE + 1},
        {5, 0x85, 0, MCU_MODE_E4, 0x85, 0x14, 0x4E4, 0},
        {5, 0x3F, 0, MCU_MODE_E1, 0x00, 2, 0x4E1, AV_CMD_SUBMODE + 1},
        {4, 0x05, 1, MCU_MODE_12, 0x00, 0x14, 0x212, AV_CMD_VIDEO_STATE},
        {3, 0x05, 0, MCU_MODE_12, 0x00, 0x14, 0x212, 0},
    };
    for (const Case& c : kCases) {
        // Each row needs a fresh state, otherwise the program in front and the sub-state left by
        // the row before would decide whether a notice or a device command is sent.
        ResetLauncherState();
        ArmDispatcher();
        g_State.OsdClosed = 1;  // so that the slot holds what this record made
        g_State.VideoPresent = c.videoPresent;
        ClearSlots();
        Status(MCU_MODE_12, {{MCUREC_ACTIVE_SOURCE, c.source}, {MCUREC_VOLUME, c.volume}, {0x40, 0x14}});
        SCOPED_TRACE(c.notice);
        EXPECT_EQ(c.mode, comm_[1]) << "the mapping holds the rewritten Mode";
        EXPECT_EQ(c.byte2, comm_[2]);
        EXPECT_EQ(c.byte40, comm_[0x40]);
        EXPECT_EQ(c.notice, SlotCode());
        EXPECT_EQ(c.device, DeviceCode());
        // The skin group follows the rewritten Mode, not the one received: a record that became E1
        // or E4 loads the player's group, an untouched 0x12 the Tuner's.
        EXPECT_EQ(c.mode == MCU_MODE_12 ? SKIN_GROUP_TUNER : SKIN_GROUP_VISTREL, g_State.CurrentSkinGroup);
    }
}

// Under the lock 0xA1 and 0xA3 pass as they are, and 0x50 passes when byte 0x40 is 4. The same
// 0x50 with payload 3 is shown as 0xFD, like the ordinary modes 0x20, 0x10 and 0xE0.
TEST_F(DispatcherTest, UpgradeLockShowsEveryOtherModeAsTheUpgradeMenu) {
    struct Case {
        BYTE mode, payload, shown;
    };
    const Case kCases[] = {{0x20, 0, 0xFD}, {0xA1, 0, 0xA1}, {0xA3, 0, 0xA3}, {0x50, 4, 0x50},
                           {0x50, 3, 0xFD}, {0x10, 0, 0xFD}, {0xE0, 0, 0xFD}};
    for (const Case& c : kCases) {
        ResetLauncherState();
        ArmDispatcher();
        g_State.UpgradeLock = 1;
        ClearSlots();
        Status(c.mode, {{0x40, c.payload}});
        EXPECT_EQ(c.shown, comm_[1]) << int(c.mode);
        EXPECT_EQ(c.shown, g_State.PreviousMode);
        const BYTE program = FindModeInfo(c.shown).Program;
        // A switch notice is expected just for the four screen programs. Mode 0x50 belongs to
        // program 3, for example, so its code is 0x350; for a Mode with another program number the
        // slot is not checked.
        if (program >= 1 && program <= 4) {
            EXPECT_EQ(MakeAppId(program, c.shown), SlotCode()) << int(c.mode);
        }
    }
}

// The control byte loses its high part before the clamp: 5 ends as 3, but 0x10 ends as 0 and not
// as 3. Mode 0x51 reads byte 8 and ignores the control byte, and Mode 0x17 reads byte 0x40, where
// 0, 7 and 2 end as 1, 3 and 2.
TEST_F(DispatcherTest, DisplayLevels) {
    struct Case {
        BYTE mode;
        std::initializer_list<std::pair<int, BYTE>> patches;
        DWORD level;
    };
    const Case kCases[] = {
        {0x20, {{MCUREC_DISPLAY_CONTROL, 5}}, 3},  // clamped
        {0x20, {{MCUREC_DISPLAY_CONTROL, 0x10}}, 0},
        {0x51, {{8, 2}, {MCUREC_DISPLAY_CONTROL, 1}}, 2},  // byte 8 for Mode 0x51
        {0x17, {{0x40, 0}}, 1},
        {0x17, {{0x40, 7}}, 3},
        {0x17, {{0x40, 2}}, 2},
        {0x74, {{4, 9}, {MCUREC_DISPLAY_CONTROL, 1}}, 1},  // 3 is sent, the stored level stays
        {0x16, {{MCUREC_DISPLAY_CONTROL, 2}}, 1},          // the version page takes no level
    };
    for (const Case& c : kCases) {
        // The level starts from 1 in each row, so a row whose record stores nothing must still
        // show 1. The rest of the state is kept: the second 0x20 row repeats the Mode of the
        // first, and its level is taken all the same.
        g_AppComInfo.DisplayLevel = 1;
        g_State.ForceLevelEscape = 0;
        Record(0x7F, c.mode, c.patches);
        HandleStatusRecord();
        EXPECT_EQ(c.level, g_AppComInfo.DisplayLevel) << int(c.mode);
    }
}

// The slots are emptied between the two records, so a zero in the notice code or the skin note
// shows that the second record wrote neither.
TEST_F(DispatcherTest, ASecondRecordOfTheSameModeOnlyWakesTheProgram) {
    Status(MCU_MODE_RADIO);
    ClearSlots();
    Status(MCU_MODE_RADIO);
    EXPECT_EQ(0u, SlotCode()) << "no second switch notice";
    EXPECT_EQ(0, Map()->SkinSwitch.Mode) << "no SkinSwitchNote";
    EXPECT_EQ(APP_TUNER, g_State.CurrentApp);
}

// The flag is raised while Settings is already in front. Repeating that Mode must leave it
// waiting, and the change to the tone page uses it up.
TEST_F(DispatcherTest, EscapeWaitsForTheNextModeChange) {
    Status(MCU_MODE_SETTINGS);
    g_AppComInfo.SysFlags |= SYSF_ESC_ON_MODE;
    Status(MCU_MODE_SETTINGS);
    EXPECT_TRUE(g_AppComInfo.SysFlags & SYSF_ESC_ON_MODE);
    Status(MCU_MODE_TONE);
    EXPECT_FALSE(g_AppComInfo.SysFlags & SYSF_ESC_ON_MODE);
}

TEST_F(DispatcherTest, Mode13TakesFlagsAndResetsBluetoothWithoutASkinNote) {
    // Set beforehand, so that its absence after the record shows the record cleared it.
    g_AppComInfo.SysFlags |= SYSF_NAVI_RUNNING;
    Status(MCU_MODE_13, {{0x40, 0x01}, {MCUREC_OPTION_BITS, 0x20}});
    EXPECT_TRUE(g_AppComInfo.SysFlags & SYSF_BT_CLEAR);
    EXPECT_FALSE(g_AppComInfo.SysFlags & SYSF_BIT9);
    EXPECT_TRUE(g_AppComInfo.SysFlags & SYSF_BIT24);
    EXPECT_FALSE(g_AppComInfo.SysFlags & SYSF_NAVI_RUNNING) << "bit 1 of byte 0x40 was clear";
    EXPECT_EQ(BT_CMD_RESET, DeviceCode());
    // SetUp zeroed the mapping and this is the first record, so 0 here means that no note was
    // written at all.
    EXPECT_EQ(0, Map()->SkinSwitch.Mode);
    EXPECT_EQ(0u, SlotCode());
    EXPECT_FALSE(HeardLine("dev 4 FFA60400")) << "0x13 does not close the OSD";
}

// Two messages go to Bluetooth in a row, the stop through the device slot and the release through
// the message slot. The fake looks at the device slot first and takes one message per wake-up, so
// a launcher that merged both into one wake-up would leave the release unanswered.
TEST_F(DispatcherTest, LeavingTheBluetoothSourceStopsItsMusic) {
    Status(MCU_MODE_BT, {{MCUREC_ACTIVE_SOURCE, 7}});
    ClearSlots();
    Status(MCU_MODE_RADIO, {{MCUREC_ACTIVE_SOURCE, 1}});
    EXPECT_TRUE(HeardLine("dev 3 FFA60300"));
    // The release that follows at once reaches Bluetooth in a wake-up of its own.
    EXPECT_TRUE(HeardLine("msg 3 FFA50300"));
    EXPECT_EQ(0x220u, SlotCode());
}

// The low digits of the device code carry the sub-state: Mode E0 sends 0 (FFA70400) and E1 sends 1
// (FFA70401). The launcher remembers the last sub-state and payload, so a repeated E1 is silent,
// while E7 with the same payload 1 is a change and sends sub-state 0.
TEST_F(DispatcherTest, PlayerSubStatesAreSentOnceAndE1HandsFrontBack) {
    Status(MCU_MODE_RADIO);
    Status(MCU_MODE_AV_MEDIA);
    EXPECT_TRUE(HeardLine("dev 4 FFA70400"));
    EXPECT_EQ(0x4E0u, SlotCode());
    Status(MCU_MODE_E1, {{0x40, 1}});
    EXPECT_TRUE(HeardLine("dev 4 FFA70401"));
    EXPECT_TRUE(HeardLine("msg 2 FFA50200")) << "E1 from the player hands front back to the Tuner first";
    EXPECT_EQ(0x4E1u, SlotCode());
    ClearSlots();
    Status(MCU_MODE_E1, {{0x40, 1}});
    EXPECT_EQ(0u, DeviceCode()) << "same sub-state and payload: nothing sent";
    Status(MCU_MODE_E7, {{0x40, 1}});
    EXPECT_EQ(AV_CMD_SUBMODE + 0, DeviceCode());
}

TEST_F(DispatcherTest, Mode6AClearsTheProgramInFront) {
    Status(MCU_MODE_RADIO);
    Status(MCU_MODE_6A);
    EXPECT_EQ(APP_CLEARED, g_State.CurrentApp);
    // Emptying the slots does not empty the fake's list of heard lines, so the last check covers
    // the step to 0x6A too: the Tuner is released neither there nor on the way home.
    ClearSlots();
    Status(MCU_MODE_HOME);
    EXPECT_EQ(0x110u, SlotCode());
    EXPECT_FALSE(HeardLine("msg 2 FFA50200")) << "nothing is in front, so nothing is released";
}

// An unknown Mode still reaches the skin note, with group 0, but it must not release the Tuner or
// post a notice. The slots are cleared for each value so that nothing from the round before is
// read.
TEST_F(DispatcherTest, UnknownModesChangeNothingButTheNote) {
    Status(MCU_MODE_RADIO);
    for (BYTE mode : {0x11, 0x14, 0x00, 0xFF, 0x5B, 0xC0}) {
        ClearSlots();
        Status(mode);
        EXPECT_EQ(APP_TUNER, g_State.CurrentApp) << int(mode);
        EXPECT_EQ(0u, SlotCode()) << int(mode);
        EXPECT_EQ(mode, Map()->SkinSwitch.Mode) << int(mode);
        EXPECT_EQ(0, Map()->SkinSwitch.SkinGroup) << int(mode);
    }
}

TEST_F(DispatcherTest, ReleaseOfAProgramThatHasEndedDoesNotBlock) {
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(kvrtest::StartProcess("/bin/true", "", false, &pi));
    // The process has to be over before its handle goes into the table, so that the launcher finds
    // it already signalled.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 10000));
    ProgramTable[APP_TUNER].hProcess = pi.hProcess;
    // With the fake silent for the Tuner nobody sets the answer event, which leaves the ended
    // process as what can stop the wait.
    Silence(APP_TUNER);
    Status(MCU_MODE_RADIO);
    Status(MCU_MODE_HOME);  // returns: the dead Tuner ends the wait for its release
    EXPECT_EQ(0x110u, SlotCode());
    // The table must not keep a handle that is closed two lines further down.
    ProgramTable[APP_TUNER].hProcess = nullptr;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

// With no Demo program in the flash store, each switch to the Demo fails to start it, and the
// launcher goes on (the slot it leaves must not make a later attempt end the launcher).
TEST_F(DispatcherTest, AMissingDemoProgramFailsEachTimeAndTheLauncherGoesOn) {
    // The second round starts from whatever the first failure left in the table. Going home in
    // between makes the Demo record a real Mode change again, so the start is tried anew.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Status(MCU_MODE_DEMO);
        EXPECT_FALSE(ProgramTable[APP_DEMO].bResumed) << attempt;
        EXPECT_EQ(0u, ProgramTable[APP_DEMO].dwProcessId) << attempt;
        Status(MCU_MODE_HOME);
        EXPECT_EQ(0x110u, SlotCode()) << attempt;
    }
}

TEST_F(DispatcherTest, GarbageRecordsAndSlotsNeverCrash) {
    // The fixed seed gives the same records on each run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    for (int i = 0; i < 300; ++i) {
        for (DWORD j = 0; j < COMM_MAP_SIZE; ++j) comm_[j] = static_cast<BYTE>(rng());
        // The length goes round in threes: 0, 255, then a random value, so both extremes occur in
        // 100 of the 300 rounds each.
        const BYTE length = i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : static_cast<BYTE>(rng());
        comm_[0] = length;
        if (comm_[1] == MCU_MODE_DEMO || comm_[1] == MCU_MODE_NAVI) comm_[1] = 0x11;  // no programs to start here
        // A pending message in a slot would be the launcher's own; the fake programs take one per wake.
        Map()->Message.AppDataState &= ~APPCOM_PENDING;
        Map()->Device.AppDataState &= ~APPCOM_PENDING;
        HandleStatusRecord();
        HandleSysCommand();
        // Nothing here serves a start request, so it is dropped before the next round.
        g_State.NaviStartRequest = FALSE;
    }
    // Whatever the bytes were, the values taken from them must have been brought into range.
    EXPECT_LE(g_AppComInfo.DisplayLevel, 3u);
    EXPECT_LE(g_AppComInfo.SkinColour, SKIN_CHOICE_MAX);
}

}  // namespace
}  // namespace ltest
