/*
 * Pins down the Mode table and the layout of the records in the shared block. The Mode tests look
 * up a row by its Mode byte and compare group, program and flags with a list kept here, then check
 * the order of the rows themselves. The record tests write through the structs and read the same
 * memory as bytes, or pass a record through the copy and take functions. A change to a table row
 * or a struct therefore has to be matched by the expected values here.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "framework/mode_table.h"
#include "framework/records.h"

namespace {

// Flags named in neither mask are not checked. With flagsClear at ~0u, no flag outside flagsSet
// may be present.
struct ModeCase {
    BYTE mode;
    BYTE group;
    BYTE program;
    DWORD flagsSet;
    DWORD flagsClear;
};

// One line per row of the Mode table, plus the Modes that no row names.
const ModeCase kModeCases[] = {
    {0x10, 1, APP_SETTING, 0, MODEF_KEEP_OSD | MODEF_NO_LEVEL},
    {0x11, 0, APP_NONE, 0, ~0u},
    {0x12, 2, APP_TUNER, MODEF_SPI_AND_PLAYER, MODEF_KEEP_OSD},
    {0x13, 0, APP_NONE, MODEF_NO_SKIN_NOTE | MODEF_NO_LEVEL | MODEF_KEEP_OSD | MODEF_FLAGS_FROM_RECORD, 0},
    {0x14, 0, APP_NONE, 0, ~0u},
    {0x15, 0, APP_NONE, MODEF_NO_SKIN_NOTE, MODEF_NO_LEVEL | MODEF_KEEP_OSD},
    {0x16, 1, APP_SETTING, MODEF_NO_LEVEL | MODEF_KEEP_OSD, MODEF_NO_SKIN_NOTE},
    {0x17, 0, APP_NONE, MODEF_NO_LEVEL | MODEF_KEEP_OSD | MODEF_LEVEL_FROM_PAYLOAD, 0},
    {0x18, 1, APP_SETTING, MODEF_CLEAR_NAVI_RUNNING, 0},
    {0x19, 0, APP_DEMO, 0, ~0u},
    {0x1A, 2, APP_TUNER, 0, ~0u},
    {0x20, 2, APP_TUNER, 0, ~0u},
    {0x23, 2, APP_TUNER, 0, ~0u},
    {0x24, 0, APP_NONE, 0, ~0u},
    {0x30, 2, APP_TUNER, 0, ~0u},
    {0x34, 2, APP_TUNER, 0, ~0u},
    {0x35, 0, APP_NONE, 0, ~0u},
    {0x42, 2, APP_TUNER, 0, ~0u},
    {0x50, 3, APP_BLUETOOTH, MODEF_EXEMPT_PAYLOAD4, MODEF_UPGRADE_EXEMPT},
    {0x51, 3, APP_BLUETOOTH, MODEF_LEVEL_BYTE8 | MODEF_NO_PANEL, MODEF_NO_LEVEL},
    {0x52, 3, APP_BLUETOOTH, 0, ~0u},
    {0x53, 3, APP_BLUETOOTH, MODEF_LEVEL_BYTE8, MODEF_NO_PANEL},
    {0x54, 3, APP_BLUETOOTH, MODEF_LEVEL_BYTE8, MODEF_NO_PANEL},
    {0x5A, 2, APP_NONE, 0, ~0u},
    {0x60, 1, APP_SETTING, 0, ~0u},
    {0x69, 1, APP_SETTING, 0, ~0u},
    {0x6A, 0, APP_CLEARED, 0, ~0u},
    {0x6C, 1, APP_SETTING, 0, ~0u},
    {0x6D, 0, APP_NONE, 0, ~0u},
    {0x70, 2, APP_TUNER, 0, ~0u},
    {0x74, 0, APP_NONE, MODEF_LEVEL_FROM_BYTE4, MODEF_NO_LEVEL},
    {0x90, 1, APP_SETTING, 0, ~0u},
    {0xA0, 2, APP_TUNER, MODEF_NO_LEVEL | MODEF_UPGRADE_EXEMPT, MODEF_KEEP_OSD},
    {0xA2, 2, APP_TUNER, MODEF_NO_LEVEL | MODEF_UPGRADE_EXEMPT, 0},
    {0xA3, 0, APP_NONE, MODEF_NO_LEVEL | MODEF_UPGRADE_EXEMPT, MODEF_PLAYER},
    {0xA4, 2, APP_TUNER, MODEF_NO_LEVEL | MODEF_UPGRADE_EXEMPT, 0},
    {0xA6, 2, APP_TUNER, MODEF_NO_LEVEL | MODEF_UPGRADE_EXEMPT, 0},
    {0xAF, 0, APP_NONE, MODEF_NO_LEVEL | MODEF_UPGRADE_EXEMPT, 0},
    {0xB0, 0, APP_NONE, 0, ~0u},
    {0xE0, 4, APP_VISTREL, MODEF_PLAYER | MODEF_KEEP_OSD, MODEF_NO_LEVEL},
    {0xE2, 0, APP_NONE, MODEF_PLAYER | MODEF_KEEP_OSD, MODEF_UPGRADE_EXEMPT},
    {0xE4, 4, APP_VISTREL, MODEF_PLAYER | MODEF_NO_LEVEL, 0},
    {0xE7, 4, APP_VISTREL, MODEF_PLAYER | MODEF_SUBMODE_BY_PAYLOAD | MODEF_SUBSTATE_PAYLOAD, 0},
    {0xEF, 0, APP_NONE, MODEF_PLAYER | MODEF_KEEP_OSD, 0},
    {0xF0, 0, APP_NONE, 0, ~0u},
    {0xFA, 1, APP_SETTING, 0, ~0u},
    {0xFB, 2, APP_TUNER, 0, ~0u},
    {0xFC, 0, APP_NONE, 0, ~0u},
    {0xFD, 2, APP_TUNER, 0, ~0u},
    {0xFE, 6, APP_NAVI, MODEF_NAVI, 0},
    {0xFF, 0, APP_NONE, 0, ~0u},
    {0x00, 0, APP_NONE, 0, ~0u},
};

TEST(ModeTable, EveryModeHasItsGroupProgramAndFlags) {
    for (const auto& c : kModeCases) {
        // The result is a reference, so a Mode that no row names still needs a valid ModeInfo
        // behind it. Those lines expect group 0, APP_NONE and no flags.
        const ModeInfo& m = FindModeInfo(c.mode);
        // The cast is needed because a BYTE would be streamed as a character and not as a number.
        EXPECT_EQ(c.group, m.SkinGroup) << std::hex << int(c.mode);
        EXPECT_EQ(c.program, m.Program) << std::hex << int(c.mode);
        EXPECT_EQ(c.flagsSet, m.Flags & c.flagsSet) << std::hex << int(c.mode);
        // Removing flagsSet from the forbidden mask lets a line combine ~0u with required flags.
        // For Mode 0x11 the masks are 0 and ~0u, so Flags must be exactly 0.
        EXPECT_EQ(0u, m.Flags & c.flagsClear & ~c.flagsSet) << std::hex << int(c.mode);
    }
}

TEST(ModeTable, PlayerSubStatesAndSubModes) {
    struct Case {
        BYTE mode, subState, subMode;
    };
    const Case cases[] = {{0xE0, 0, 0}, {0xE1, 1, 1}, {0xE3, 2, 1}, {0xE4, PLAYER_SUBSTATE_NONE, 0},
                          {0xE5, 3, 1}, {0xE6, 4, 1}, {0xE7, 5, 1}, {0x20, PLAYER_SUBSTATE_NONE, 0}};
    for (const auto& c : cases) {
        const ModeInfo& m = FindModeInfo(c.mode);
        EXPECT_EQ(c.subState, m.PlayerSubState) << std::hex << int(c.mode);
        // Without a sub-state the sub-mode has no meaning to compare, so the zeros listed for 0xE4
        // and 0x20 are only fillers.
        if (c.subState != PLAYER_SUBSTATE_NONE) {
            EXPECT_EQ(c.subMode, m.PlayerSubMode) << std::hex << int(c.mode);
        }
    }
    EXPECT_TRUE(FindModeInfo(0xE1).Flags & MODEF_BACK_TO_PREVIOUS);
    EXPECT_FALSE(FindModeInfo(0xE7).Flags & MODEF_BACK_TO_PREVIOUS);
}

TEST(ModeTable, RowsAreOrderedAndDoNotOverlap) {
    // An empty table would pass the loop below without a single check.
    ASSERT_GT(g_ModeTableCount, 0u);
    for (DWORD i = 0; i < g_ModeTableCount; ++i) {
        EXPECT_LE(g_ModeTable[i].First, g_ModeTable[i].Last) << g_ModeTable[i].Name;
        if (i > 0) {
            // First and Last both belong to the row, so equal values at a border would put one
            // Mode in two rows. Hence the strict comparison.
            EXPECT_LT(g_ModeTable[i - 1].Last, g_ModeTable[i].First) << g_ModeTable[i].Name;
        }
    }
}

TEST(Records, OffsetsOfTheSharedBlock) {
    // The records as bytes: a value written through the layout lands at the documented offset.
    static CommMapLayout map;
    std::memset(&map, 0, sizeof(map));
    const BYTE* b = reinterpret_cast<const BYTE*>(&map);
    // The four bytes all differ, so the checks show byte order as well as place: the low byte 0x44
    // lands at 0x804 and the high byte 0x11 at 0x807.
    map.Message.AppHandleId = 0x11223344;
    map.Device.SysFlags = 0x55667788;
    map.SkinSwitch.PreviousMode = 0x9A;
    map.Request.Value1 = 0xBC;
    map.SysCommand = SYSCMD_CONFIG_SAVED;
    EXPECT_EQ(0x44, b[0x804]);
    EXPECT_EQ(0x11, b[0x807]);
    EXPECT_EQ(0x88, b[0xA00 + 0x10C]);
    EXPECT_EQ(0x9A, b[0xC02]);
    EXPECT_EQ(0xBC, b[0xD04]);
    // The low end of SysCommand is expected at 0xFFC and its high end at 0xFFF.
    EXPECT_EQ(0x00, b[0xFFC]);
    EXPECT_EQ(0xA5, b[0xFFF]);
}

TEST(Records, MessageCodes) {
    EXPECT_EQ(0xFFA50200u, APP_RELEASE(APP_TUNER));
    // The program sits above the Mode byte, so Mode 0xE4 gives 0x4E4.
    EXPECT_EQ(0x4E4u, MakeAppId(APP_VISTREL, MCU_MODE_E4));
    EXPECT_TRUE(IsSwitchNoticeFor(0x619, APP_DEMO));
    EXPECT_FALSE(IsSwitchNoticeFor(0x2FD, APP_DEMO));
    // A release code is not a switch notice, even for the program that it names.
    EXPECT_FALSE(IsSwitchNoticeFor(APP_RELEASE_DEMO, APP_DEMO));
    EXPECT_EQ(3, RequestGroup(REQ_BT_VERSION));
    EXPECT_EQ(4, RequestItem(REQ_BT_VERSION));
    EXPECT_EQ(0x44000000u, SYSF_FACTORY_RESET);
    EXPECT_EQ(0x04000000u, SYSF_DEFAULT);
}

TEST(Records, StatusRecordIsCopiedLengthPlusOneBytes) {
    struct Case {
        BYTE length;
        DWORD copied;
    };
    // The first byte holds the length and is copied along with that many bytes after it, so 0x45
    // gives 0x46 bytes. The largest length, 0xFF, gives 256, which a count held in one byte could
    // not express.
    const Case cases[] = {{0, 1}, {0x45, 0x46}, {0xFF, 256}};
    for (const auto& c : cases) {
        static BYTE map[COMM_MAP_SIZE];
        // Neighbouring bytes differ in this pattern, so a copy that is shifted by one would not
        // compare equal.
        for (DWORD i = 0; i < COMM_MAP_SIZE; ++i) map[i] = static_cast<BYTE>(i * 7 + 1);
        map[0] = c.length;
        // The extra eight bytes keep their 0xEE marker only if the copy stops in time, even for
        // the longest record.
        BYTE out[MCU_RECORD_MAX + 8];
        std::memset(out, 0xEE, sizeof(out));
        EXPECT_EQ(c.copied, CopyMcuStatusRecord(map, out));
        EXPECT_EQ(0, std::memcmp(out, map, c.copied));
        for (DWORD i = c.copied; i < sizeof(out); ++i) ASSERT_EQ(0xEE, out[i]) << i;
    }
    BYTE out[MCU_RECORD_MAX];
    EXPECT_EQ(0u, CopyMcuStatusRecord(nullptr, out));
}

TEST(Records, TakingASlotMessageClearsOnlyThePendingBit) {
    AppComInfo slot{};
    slot.AppDataState = APPCOM_SWITCH;
    slot.AppHandleId = 0x619;
    DWORD code = 0;
    ASSERT_TRUE(TakeSlotMessage(&slot, &code));
    EXPECT_EQ(0x619u, code);
    // Every other bit of the state and the handle stay in the slot; only the pending bit decides
    // whether there is a message to take.
    EXPECT_EQ(APPCOM_SWITCH & ~APPCOM_PENDING, slot.AppDataState);
    // Resetting code shows that a call which finds nothing pending leaves the output alone.
    code = 0;
    EXPECT_FALSE(TakeSlotMessage(&slot, &code));
    EXPECT_EQ(0u, code);
}

}  // namespace
