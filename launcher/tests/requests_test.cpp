// Requests and saved settings the programs hand the launcher, the re-post of the record, the card
// removal, and the settings file they save.
#include <filesystem>

#include "framework/sys_data.h"
#include "launcher_fixture.h"
#include "lumavex/lumavex.h"

namespace ltest {
namespace {

// Plays the part of a screen program: Send puts a request into the mapping, then the command word,
// and runs the launcher's handler on the same thread, so the effects can be checked as soon as it
// returns. Saved and SavedRecord look at the settings file itself, not at the record in memory.
class RequestTest : public LauncherTest {
protected:
    void Send(DWORD code, BYTE v1 = 0, std::initializer_list<BYTE> data = {}) {
        LauncherRequest r{};
        r.RequestCode = code;
        r.Value1 = v1;
        int i = 0;
        // There is no bounds check, so the list must fit in Data. Bytes it does not reach stay 0
        // from the initialisation.
        for (BYTE b : data) r.Data[i++] = b;
        std::memcpy(comm_.data() + COMM_LAUNCHER_REQUEST, &r, sizeof(r));
        const DWORD cmd = SYSCMD_REQUEST;
        std::memcpy(comm_.data() + COMM_SYS_COMMAND, &cmd, 4);
        HandleSysCommand();
    }
    // Existence is a proof of saving just because SetUp deletes the file; a test that asks more
    // than once has to delete it in between.
    static bool Saved() { return std::filesystem::exists(kvrtest::FlashPath() + "/VirodeDuzo/SysData.dat"); }
    AppComInfo SavedRecord() {
        AppComInfo r{};
        LoadSysData(&r, nullptr);
        return r;
    }
};

// Value1 switches an option on when it is 1; 0 and 2 switch it off. The link request carries two
// states, the phone link in Value1 and the music link in the first data byte. Some flags are saved
// at once and others, such as the link states, are not.
TEST_F(RequestTest, FlagRequests) {
    struct Case {
        DWORD code;
        BYTE v1, v2;
        DWORD flag;
        bool on;
        bool saved;
        DWORD device;
    };
    const Case kCases[] = {
        {REQ_BT_SEARCH, 0, 0, SYSF_BT_SEARCH, true, false, 0},
        {REQ_BT_OPTION_A, 0, 0, SYSF_BT_OPTION_A, false, true, BT_CMD_OPTIONS},
        {REQ_BT_OPTION_B, 1, 0, SYSF_BT_OPTION_B, true, true, BT_CMD_OPTIONS},
        {REQ_OPTION_BIT9, 1, 0, SYSF_BIT9, true, false, 0},
        {REQ_OPTION_BIT24, 1, 0, SYSF_BIT24, true, true, BT_CMD_OPTION24},
        {REQ_OPTION_BIT24, 2, 0, SYSF_BIT24, false, true, BT_CMD_OPTION24},  // only 1 means on
        {REQ_TOUCH_CALIBRATION, 0, 0, SYSF_ESC_ON_MODE, true, false, 0},
        {REQ_BT_UPGRADE_STATE, 1, 0, SYSF_BT_UPGRADE, true, true, 0},
        {REQ_BT_LINK_STATE, 1, 0, SYSF_BT_PHONE_LINK, true, false, 0},
        {REQ_BT_LINK_STATE, 0, 1, SYSF_BT_MUSIC_LINK, true, false, 0},
    };
    for (const Case& c : kCases) {
        // File, slots and flags go back to a known start for each row, so a save or a device
        // command cannot be credited to the wrong request.
        std::filesystem::remove(kvrtest::FlashPath() + "/VirodeDuzo/SysData.dat");
        ClearSlots();
        g_AppComInfo.SysFlags = SYSF_DEFAULT;
        Send(c.code, c.v1, {c.v2});
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.on, (g_AppComInfo.SysFlags & c.flag) != 0);
        EXPECT_EQ(c.saved, Saved());
        EXPECT_EQ(c.device, DeviceCode());
        if (c.device != 0) {
            EXPECT_EQ(g_AppComInfo.SysFlags, Map()->Device.SysFlags) << "the command carries the flags";
        }
    }
}

// The fields are first filled with values other than 0, so that what the reset clears can be told
// from what it keeps. The flags are compared as a whole: both flags set here must give way to the
// SYSF_FACTORY_RESET set, in memory and in the file.
TEST_F(RequestTest, FactoryResetKeepsVersionsAndLevel) {
    wcscpy(g_AppComInfo.ArmVersion, ARM_VERSION_TEXT);
    std::memset(g_AppComInfo.BtVersion, 0x41, sizeof(g_AppComInfo.BtVersion));
    g_AppComInfo.DisplayLevel = 2;
    g_AppComInfo.SkinColour = 3;
    g_AppComInfo.LanguageId = 4;
    wcscpy(g_AppComInfo.NaviPath, u"\\Storage Card\\Navi\\navi.exe");
    g_AppComInfo.SysFlags = SYSF_NAVI_ENABLED | SYSF_BT_OPTION_B;
    Send(REQ_FACTORY_RESET);
    EXPECT_EQ(BT_CMD_RESET, DeviceCode());
    EXPECT_TRUE(Map()->Device.SysFlags & SYSF_BT_CLEAR) << "the posted copy asks to clear the pairings";
    EXPECT_EQ(SYSF_FACTORY_RESET, g_AppComInfo.SysFlags);
    EXPECT_EQ(0u, g_AppComInfo.SkinColour);
    EXPECT_EQ(0u, g_AppComInfo.LanguageId);
    EXPECT_EQ(0, g_AppComInfo.NaviPath[0]);
    EXPECT_EQ(2u, g_AppComInfo.DisplayLevel);
    EXPECT_EQ(0, wcscmp(g_AppComInfo.ArmVersion, ARM_VERSION_TEXT));
    // The last of 64 bytes is checked, so a version cut short by the reset would show.
    EXPECT_EQ(0x41, g_AppComInfo.BtVersion[63]);
    ASSERT_TRUE(Saved());
    EXPECT_EQ(SYSF_FACTORY_RESET, SavedRecord().SysFlags);
}

// Value1 is the length of the text. A length of 64 is refused as a whole and leaves the old bytes,
// while 20 replaces bytes 0 to 19 and leaves byte 20 as it was.
TEST_F(RequestTest, BtVersionCopiesOnlyWhatFits) {
    std::memset(g_AppComInfo.BtVersion, 0x11, sizeof(g_AppComInfo.BtVersion));
    Send(REQ_BT_VERSION, 64, {0x22, 0x22});
    EXPECT_EQ(0x11, g_AppComInfo.BtVersion[0]) << "64 bytes do not fit with the rest of the field";
    Send(REQ_BT_VERSION, 20, {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33,
                              0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33});
    EXPECT_EQ(0x33, g_AppComInfo.BtVersion[19]);
    EXPECT_EQ(0x11, g_AppComInfo.BtVersion[20]);
    EXPECT_EQ(0x33, Map()->Message.BtVersion[19]) << "re-posted";
}

// The re-post refreshes the record in the message slot without touching whether a message waits
// there. Dropping the pending bit would lose the switch notice, and setting it would hand the
// reader a notice it has already taken.
TEST_F(RequestTest, RepostKeepsAWaitingMessagePending) {
    Map()->Message.AppDataState = APPCOM_SWITCH;
    g_AppComInfo.AppHandleId = 0x220;
    Send(REQ_BT_SEARCH_STARTED);
    EXPECT_EQ(APPCOM_SWITCH, Map()->Message.AppDataState);
    Map()->Message.AppDataState = APPCOM_SWITCH & ~APPCOM_PENDING;  // taken by its reader
    Send(REQ_BT_LINK_STATE, 1, {1});
    EXPECT_EQ(0u, Map()->Message.AppDataState);
    EXPECT_TRUE(Map()->Message.SysFlags & SYSF_BT_PHONE_LINK);
    // The message state belongs to the slot and must not stay behind in the launcher's own record.
    EXPECT_EQ(0u, g_AppComInfo.AppDataState);
}

TEST_F(RequestTest, UpgradeUnlockBackgroundAndVideoState) {
    g_State.UpgradeLock = 1;
    Send(REQ_UPGRADE_UNLOCK);
    EXPECT_EQ(0, g_State.UpgradeLock);
    Send(REQ_SET_BACKGROUND, 4);
    EXPECT_EQ(4u, g_AppComInfo.BgIndex);
    EXPECT_TRUE(Saved());
    // An index out of range is refused here and 4 stays, unlike in a saved configuration, where a
    // bad index reads as 0.
    Send(REQ_SET_BACKGROUND, 6);
    EXPECT_EQ(4u, g_AppComInfo.BgIndex);
    Send(REQ_VIDEO_STATE, 1);
    EXPECT_EQ(1, g_State.VideoPresent);
}

// Value1 and the first data byte are both 1, so a code wrongly treated as an option would switch
// something on. The comparison covers the whole record, byte by byte.
TEST_F(RequestTest, UnknownRequestsAndCommandsChangeNothing) {
    const AppComInfo before = g_AppComInfo;
    for (DWORD code : {0x100u, 0x108u, 0x1FFu, 0x2FCu, 0x2FEu, 0x305u, 0x402u, 0x501u, 0xFFFFFFFFu, 0u}) {
        Send(code, 1, {1});
        EXPECT_EQ(0, std::memcmp(&before, &g_AppComInfo, sizeof(before))) << code;
    }
    const DWORD other = 0xA5A50002;
    std::memcpy(comm_.data() + COMM_SYS_COMMAND, &other, 4);
    HandleSysCommand();
    EXPECT_EQ(0, std::memcmp(&before, &g_AppComInfo, sizeof(before)));
    EXPECT_FALSE(Saved());
}

// The programs save through the display library and then signal the launcher, which checks what it
// takes over: language 5 is kept and background 9 becomes 0. The path fills its 64 characters with
// no terminator, so the copy has to stop by length or it would run into NaviPathTail.
TEST_F(RequestTest, SavedConfigurationIsTakenClampedAndSaved) {
    AppComInfo q = g_AppComInfo;
    q.AppHandleId = 0x110;
    q.LanguageId = 5;
    q.BgIndex = 9;
    q.SysFlags = SYSF_NAVI_ENABLED | SYSF_BIT30;
    for (int i = 0; i < 64; ++i) q.NaviPath[i] = u'x';  // no terminator inside the field
    SaveConfigAndTellTheLauncher(q);
    EXPECT_EQ(5u, g_AppComInfo.LanguageId);
    EXPECT_EQ(0u, g_AppComInfo.BgIndex) << "out of range reads as 0";
    EXPECT_EQ(q.SysFlags, g_AppComInfo.SysFlags);
    EXPECT_EQ(u'x', g_AppComInfo.NaviPath[63]);
    EXPECT_EQ(0, g_AppComInfo.NaviPathTail[0]) << "the copy stops at the field's end";
    EXPECT_TRUE(Saved());
}

// Just the path goes, since it points to the removed card; the user's navigation option stays on.
// The empty path must reach the settings file too, or the next load would bring the old one back.
TEST_F(RequestTest, CardRemovalEmptiesTheNaviPath) {
    wcscpy(g_AppComInfo.NaviPath, u"\\Storage Card\\Navi\\navi.exe");
    g_AppComInfo.SysFlags |= SYSF_NAVI_ENABLED;
    HandleCardRemoved();
    EXPECT_EQ(0, g_AppComInfo.NaviPath[0]);
    EXPECT_TRUE(g_AppComInfo.SysFlags & SYSF_NAVI_ENABLED);
    ASSERT_TRUE(Saved());
    EXPECT_EQ(0, SavedRecord().NaviPath[0]);
}

}  // namespace
}  // namespace ltest
