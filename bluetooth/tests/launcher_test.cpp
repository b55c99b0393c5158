// AppCommThread's wakes: device commands, the release and show notices, and the records of the
// Bluetooth Modes with their media and call keys.
#include <cstring>

#include "bt_test_unit.h"
#include "main_state.h"

namespace bttest {
namespace {

// Exercises HandleBtWake, which does the work of one wake on a shared map. A test fills the device
// slot, the message slot or the record at the start of commMap_, calls HandleBtWake, and reads
// back what came out: module text through TakeModule, MCU bytes through TakeMcu, launcher
// requests, timers and the global state. The three inputs have a priority, so a pending device
// command or a release notice keeps the record from being handled in that wake. Within a test the
// state carries over from one wake to the next unless it is reset.
class LauncherTest : public BtTest {
protected:
    AppComInfo* Device() { return reinterpret_cast<AppComInfo*>(commMap_ + COMM_DEVICE_SLOT); }
    AppComInfo* Message() { return reinterpret_cast<AppComInfo*>(commMap_ + COMM_MESSAGE_SLOT); }
    // Overwrites the slot's SysFlags, with 0 by default, so flags set on the slot beforehand are
    // lost. The state is written last because it is what marks the slot as holding a command.
    void PostDevice(DWORD code, DWORD flags = 0) {
        Device()->SysFlags = flags;
        Device()->AppHandleId = code;
        Device()->AppDataState = APPCOM_MESSAGE;
    }
    // Unlike PostDevice this leaves SysFlags alone, so a test that needs flags with a message
    // writes them into the slot itself.
    void PostMessage(DWORD code, DWORD state = APPCOM_MESSAGE) {
        Message()->AppHandleId = code;
        Message()->AppDataState = state;
    }
    // A record of `mode` with byte patches.
    void Record(BYTE mode, std::initializer_list<std::pair<BYTE, BYTE>> bytes = {}) {
        // Clearing first means that bytes not patched are 0 and nothing of an earlier record
        // remains. The patches go in after the two header bytes, and their offsets are BYTEs, so
        // they reach no further than offset 255.
        std::memset(commMap_, 0, MCU_RECORD_MAX);
        commMap_[0] = 0xFF;
        commMap_[1] = mode;
        for (auto [at, v] : bytes) commMap_[at] = v;
    }
};

TEST_F(LauncherTest, ADeviceCommandIsTheWholeWake) {
    Record(MCU_MODE_BT);
    // All three inputs are waiting at once here, so the first wake has to choose. The command wins
    // and sends its text because the music link is up; the second wake then takes the message and
    // the record together.
    PostMessage(0x350, APPCOM_SWITCH);
    MusicLink.LinkState = 1;
    PostDevice(BT_CMD_SOURCE_LEFT);
    EXPECT_FALSE(HandleBtWake(commMap_));
    EXPECT_EQ(TakeModule(), "ms\r\n");
    EXPECT_EQ(BtStatus[BTS_ACTIVE_SOURCE], 255);
    // The message and the record wait for the next wake.
    EXPECT_EQ(Message()->AppDataState & APPCOM_PENDING, APPCOM_PENDING);
    EXPECT_EQ(UiMode, 0);
    EXPECT_TRUE(HandleBtWake(commMap_));
    EXPECT_EQ(Message()->AppDataState & APPCOM_PENDING, 0u);
    EXPECT_EQ(UiMode, UI_MODE_MAIN);
}

TEST_F(LauncherTest, DeviceCommands) {
    struct C {
        const char* name;
        DWORD code;
        DWORD flags;
        BYTE optionA, optionB;  // before
        std::string module;
        std::string mcu;
    };
    // For the options command the flags are compared with the stored pair: option A set against 0,
    // 0 is a change and is sent, while option B set against 0, 1 matches and sends nothing. Option
    // 24 goes to the MCU instead, with the flag as the last byte.
    const C cases[] = {
        {"reset with clear", BT_CMD_RESET, SYSF_BT_CLEAR, 0, 0, "deFFFFFFFFFFFF\r\n", ""},
        {"reset without clear", BT_CMD_RESET, 0, 0, 0, "", ""},
        {"options changed", BT_CMD_OPTIONS, SYSF_BT_OPTION_A, 0, 0, "ss0111\r\n", ""},
        {"options unchanged", BT_CMD_OPTIONS, SYSF_BT_OPTION_B, 0, 1, "", ""},
        {"option 24 set", BT_CMD_OPTION24, SYSF_BIT24, 0, 0, "", "08 19 00 00 00 00 01"},
        {"option 24 clear", BT_CMD_OPTION24, 0, 0, 0, "", "08 19 00 00 00 00 00"},
        {"source left without music link", BT_CMD_SOURCE_LEFT, 0, 0, 0, "", ""},
        {"unknown", 0xFFAA0300, 0, 0, 0, "", ""},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one test body, so the fixture is taken down and set up by hand to give
        // each a fresh state; the framework's own final TearDown pairs with the last SetUp.
        TearDown();
        SetUp();
        kvrtest::WriteFlashBytes("VirodeDuzo/KVR/Skin/BT_FavorData.dat", std::string(400, '1'));
        OptionA = c.optionA;
        OptionB = c.optionB;
        PostDevice(c.code, c.flags);
        EXPECT_FALSE(HandleBtWake(commMap_));
        EXPECT_EQ(TakeModule(), c.module);
        EXPECT_EQ(TakeMcu(), c.mcu);
        bool exists = false;
        kvrtest::ReadFlashBytes("VirodeDuzo/KVR/Skin/BT_FavorData.dat", &exists);
        // The file was written before the wake, so it may be gone only after a reset that carries
        // the clear flag; a plain reset and the other commands must leave it.
        EXPECT_EQ(exists, !(c.code == BT_CMD_RESET && (c.flags & SYSF_BT_CLEAR)));
    }
}

TEST_F(LauncherTest, OptionTwentyFourSendsTheVersion) {
    Indication("SF6.1");
    PostDevice(BT_CMD_OPTION24);
    HandleBtWake(commMap_);
    LauncherRequest r;
    ASSERT_TRUE(TakeRequest(&r));
    EXPECT_EQ(r.RequestCode, REQ_BT_VERSION);
    // The length is in bytes without a terminator: the seven UTF-16 characters of 6.1-A02 make 14.
    // The leading 6.1 is what the indication delivered after its SF prefix.
    EXPECT_EQ(r.Value1, 14);
    EXPECT_EQ(std::memcmp(r.Data, u"6.1-A02", 14), 0);
}

TEST_F(LauncherTest, AReleaseSkipsTheRecord) {
    // The key byte and the music link are there so that a record handled by mistake would show up
    // as a module command; the empty output below proves that it was skipped.
    Record(MCU_MODE_BT, {{0x43, 3}});
    MusicLink.LinkState = 1;
    PostMessage(APP_RELEASE_BLUETOOTH);
    EXPECT_FALSE(HandleBtWake(commMap_));
    // A zero timeout only polls, so the event must already be signalled when HandleBtWake returns.
    EXPECT_EQ(WaitForSingleObject(g_hSynEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(TakeModule(), "");
    EXPECT_EQ(UiMode, 0);
}

TEST_F(LauncherTest, AShowNoticeQueriesTheModule) {
    struct C {
        const char* name;
        BYTE pageSelect;
        BYTE phoneLink;
        BYTE pairedCount;
        DWORD flags;
        std::string module;
        BYTE tab;
    };
    // The page byte picks the tab, 0 for the phone and 3 for the music side, and with it the list
    // query, qd1 or qd2. A connected phone whose list is already filled needs only qc. A search
    // request replaces the queries, and the upgrade flag silences them though the page still
    // opens.
    const C cases[] = {
        {"phone side, nothing known", 0, 0, 0, 0, "qc\r\nqd1\r\n", 0},
        {"phone connected with a list", 0, 1, 2, 0, "qc\r\n", 0},
        {"music side", 3, 0, 0, 0, "qc\r\nqd2\r\n", 1},
        {"a search was asked for", 0, 0, 0, SYSF_BT_SEARCH, "pq\r\n", 0},
        {"during an upgrade nothing", 0, 0, 0, SYSF_BT_UPGRADE, "", 0},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        PhoneLink.LinkState = c.phoneLink;
        PairedCount = c.pairedCount;
        Record(MCU_MODE_BT, {{0x40, c.pageSelect}});
        Message()->SysFlags = c.flags;
        // Only the search flag is copied to the device slot. No command is posted there, so the
        // wake goes on to the message and the record.
        Device()->SysFlags = c.flags & SYSF_BT_SEARCH;
        PostMessage(0x350, APPCOM_SWITCH);
        EXPECT_TRUE(HandleBtWake(commMap_));
        EXPECT_EQ(TakeModule(), c.module);
        EXPECT_EQ(BtTab, c.tab);
        EXPECT_EQ(UiMode, UI_MODE_MAIN);
        EXPECT_EQ(CurrentMode, MCU_MODE_BT);
        if (c.flags & SYSF_BT_SEARCH) {
            LauncherRequest r;
            ASSERT_TRUE(TakeRequest(&r));
            EXPECT_EQ(r.RequestCode, REQ_BT_SEARCH_STARTED);
            EXPECT_EQ(RunningTimers().count(BT_TIMER_SEARCH), 1u);
        }
    }
}

TEST_F(LauncherTest, AMediaKeyActsOncePerLatch) {
    MusicLink.LinkState = 1;
    MusicLink.PlayState = 1;
    Record(MCU_MODE_BT, {{0x43, 3}});
    HandleBtWake(commMap_);
    // The same record is still in the map, as when a key stays reported over several wakes; the
    // latch lets only the first act, and its timer has to run before the key counts again.
    HandleBtWake(commMap_);
    EXPECT_EQ(TakeModule(), "mu\r\n");
    EXPECT_EQ(MusicPausedByUs, 1u);
    OnBtTimer(BT_TIMER_MEDIA_LATCH);
    // PlayState is still 1 because no report from the module came in, so it is MusicPausedByUs
    // that turns this second press into play instead of another pause.
    HandleBtWake(commMap_);
    EXPECT_EQ(TakeModule(), "mp\r\n");
    Record(MCU_MODE_BT, {{0x43, 1}});
    OnBtTimer(BT_TIMER_MEDIA_LATCH);
    HandleBtWake(commMap_);
    EXPECT_EQ(TakeModule(), "mf\r\n");
}

TEST_F(LauncherTest, TheEndKeyEndsTheCallAndItsReports) {
    Indication("FA");
    // Drops what the indication itself sent, so that the check below sees only the bytes caused by
    // the key.
    TakeMcu();
    Record(MCU_MODE_BT, {{0x42, 1}});
    HandleBtWake(commMap_);
    EXPECT_EQ(TakeModule(), "fh\r\n");
    EXPECT_EQ(TakeMcu(), "20 02");
    EXPECT_EQ(PhoneLink.CallState, CALL_ENDED);
    const auto running = RunningTimers();
    EXPECT_EQ(running.count(BT_TIMER_CALL_REPORT), 0u);
    EXPECT_EQ(running.count(BT_TIMER_CALL_CLOCK), 0u);
    EXPECT_EQ(running.count(BT_TIMER_CALL_END_REPORT), 1u);
    EXPECT_EQ(running.count(BT_TIMER_CALL_CLEANUP), 1u);
}

TEST_F(LauncherTest, TheAcceptKeyAnswersARingingCall) {
    // The literal is split because a hex escape takes in every hex digit that follows: the A of
    // Anna would otherwise become part of the escape after FF.
    Indication(
        "FN0123\xFF"
        "Anna");
    TakeMcu();
    Record(MCU_MODE_BT, {{0x42, 2}});
    HandleBtWake(commMap_);
    EXPECT_EQ(TakeModule(), "fa\r\n");
    EXPECT_EQ(TakeMcu(), "20 01");
    EXPECT_EQ(PhoneLink.CallState, CALL_ACTIVE);
}

TEST_F(LauncherTest, RecordsOfTheOtherModes) {
    // This mode packs its values at other offsets than they have in BtStatus: 2, 3 and 4 land in
    // 7, 8 and 9, 8 lands in 0x1B and 0xF0 in 0x16. Distinct values make a mixed-up pair visible.
    Record(MCU_MODE_BT_53, {{2, 9}, {3, 41}, {4, 12}, {8, 5}, {0xF0, 6}});
    HandleBtWake(commMap_);
    EXPECT_EQ(BtStatus[7], 9);
    EXPECT_EQ(BtStatus[8], 41);
    EXPECT_EQ(BtStatus[9], 12);
    EXPECT_EQ(BtStatus[0x1B], 5);
    EXPECT_EQ(BtStatus[0x16], 6);
    EXPECT_EQ(UiMode, UI_MODE_MAIN);
    BYTE before[BT_STATUS_SIZE];
    std::memcpy(before, BtStatus, sizeof(before));
    // A record of this mode must leave the whole status array as it was, hence the comparison with
    // the copy.
    Record(MCU_MODE_BT_51, {{2, 1}, {0x19, 7}});
    HandleBtWake(commMap_);
    EXPECT_EQ(std::memcmp(before, BtStatus, sizeof(before)), 0);
    Record(MCU_MODE_BT, {{0x40, 4}});
    HandleBtWake(commMap_);
    EXPECT_EQ(UiMode, UI_MODE_UPGRADE);
    // A mode outside Bluetooth is noted in CurrentMode, but the page stays where the last
    // Bluetooth record put it.
    Record(0x20);
    HandleBtWake(commMap_);
    EXPECT_EQ(UiMode, UI_MODE_UPGRADE);
    EXPECT_EQ(CurrentMode, 0x20);
}

// Before the first record the notice byte means nothing; after one, a notice at 00:00 shows.
TEST_F(LauncherTest, ANoticeAtMidnightShowsOnceARecordCame) {
    BtStatus[0x16] = 3;
    EXPECT_FALSE(NoticeShown());
    for (BYTE mode : {MCU_MODE_BT, MCU_MODE_BT_53}) {
        SCOPED_TRACE(mode);
        ResetBtState();
        // The notice value is patched in at both offsets because the MCU_MODE_BT_53 record carries
        // it at 0xF0, not at 0x16; one record then serves both modes.
        Record(mode, {{0x16, 3}, {0xF0, 3}});  // hour and minute bytes 0
        HandleBtWake(commMap_);
        EXPECT_EQ(BtStatus[7], 0);
        EXPECT_EQ(BtStatus[8], 0);
        EXPECT_TRUE(NoticeShown());
    }
    // 0xFF in the notice byte means that there is none, so the notice goes away even though a
    // record has been received.
    Record(MCU_MODE_BT, {{0x16, 0xFF}});
    HandleBtWake(commMap_);
    EXPECT_FALSE(NoticeShown());
}

}  // namespace
}  // namespace bttest
