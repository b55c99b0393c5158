// The MCU's Mode byte: its values, and the one table that says for each Mode which skin group the
// launcher unpacks, which program it brings to front and what else the launcher does for it.
#pragma once

#include "platform/win_types.h"

constexpr BYTE MCU_MODE_HOME = 0x10;
constexpr BYTE MCU_MODE_12 = 0x12;
constexpr BYTE MCU_MODE_13 = 0x13;
constexpr BYTE MCU_MODE_15 = 0x15;
constexpr BYTE MCU_MODE_VERSION = 0x16;
constexpr BYTE MCU_MODE_17 = 0x17;
constexpr BYTE MCU_MODE_LANGUAGE = 0x18;
constexpr BYTE MCU_MODE_DEMO = 0x19;
constexpr BYTE MCU_MODE_1A = 0x1A;
constexpr BYTE MCU_MODE_RADIO = 0x20;
constexpr BYTE MCU_MODE_21 = 0x21;
constexpr BYTE MCU_MODE_22 = 0x22;
constexpr BYTE MCU_MODE_23 = 0x23;
constexpr BYTE MCU_MODE_MEDIA_PLAY = 0x30;
constexpr BYTE MCU_MODE_MEDIA_LIST = 0x31;
constexpr BYTE MCU_MODE_32 = 0x32;
constexpr BYTE MCU_MODE_33 = 0x33;
constexpr BYTE MCU_MODE_34 = 0x34;
constexpr BYTE MCU_MODE_42 = 0x42;
constexpr BYTE MCU_MODE_BT = 0x50;
constexpr BYTE MCU_MODE_51 = 0x51;
constexpr BYTE MCU_MODE_52 = 0x52;
constexpr BYTE MCU_MODE_53 = 0x53;
constexpr BYTE MCU_MODE_54 = 0x54;
constexpr BYTE MCU_MODE_5A = 0x5A;
constexpr BYTE MCU_MODE_SETTINGS = 0x60;
constexpr BYTE MCU_MODE_61 = 0x61;
constexpr BYTE MCU_MODE_TONE = 0x62;
constexpr BYTE MCU_MODE_EXE_LIST = 0x63;
constexpr BYTE MCU_MODE_64 = 0x64;
constexpr BYTE MCU_MODE_65 = 0x65;
constexpr BYTE MCU_MODE_66 = 0x66;
constexpr BYTE MCU_MODE_67 = 0x67;
constexpr BYTE MCU_MODE_68 = 0x68;
constexpr BYTE MCU_MODE_69 = 0x69;
constexpr BYTE MCU_MODE_6A = 0x6A;
constexpr BYTE MCU_MODE_6B = 0x6B;
constexpr BYTE MCU_MODE_6C = 0x6C;
constexpr BYTE MCU_MODE_70 = 0x70;
constexpr BYTE MCU_MODE_74 = 0x74;
constexpr BYTE MCU_MODE_90 = 0x90;
constexpr BYTE MCU_MODE_MCU_UPGRADE = 0xA0;  // 0xA0-0xA2
constexpr BYTE MCU_MODE_MCU_UPGRADE_LAST = 0xA2;
constexpr BYTE MCU_MODE_BT_UPGRADE = 0xA4;  // 0xA4-0xA6
constexpr BYTE MCU_MODE_BT_UPGRADE_LAST = 0xA6;
constexpr BYTE MCU_MODE_AV_MEDIA = 0xE0;
constexpr BYTE MCU_MODE_E1 = 0xE1;
constexpr BYTE MCU_MODE_AV_INPUT = 0xE3;
constexpr BYTE MCU_MODE_E4 = 0xE4;
constexpr BYTE MCU_MODE_E5 = 0xE5;
constexpr BYTE MCU_MODE_E6 = 0xE6;
constexpr BYTE MCU_MODE_E7 = 0xE7;
constexpr BYTE MCU_MODE_FACTORY = 0xFA;
constexpr BYTE MCU_MODE_INFO = 0xFB;
constexpr BYTE MCU_MODE_UPGRADE_MENU = 0xFD;
constexpr BYTE MCU_MODE_NAVI = 0xFE;

// SkinGroup values.
constexpr BYTE SKIN_GROUP_NONE = 0;
constexpr BYTE SKIN_GROUP_SETTING = 1;
constexpr BYTE SKIN_GROUP_TUNER = 2;
constexpr BYTE SKIN_GROUP_BLUETOOTH = 3;
constexpr BYTE SKIN_GROUP_VISTREL = 4;
constexpr BYTE SKIN_GROUP_DYNAMIC = 5;  // unpacked together with groups 2 and 3
constexpr BYTE SKIN_GROUP_NAVI = 6;     // nothing to unpack

// Program column: an AppIndex, APP_NONE for "no change of program", or APP_CLEARED for the Mode
// after which no program is in front (CurrentApp becomes 255).
constexpr BYTE APP_CLEARED = 255;

// What the launcher does for a Mode beyond its group and program.
constexpr DWORD MODEF_NO_SKIN_NOTE = 0x0001;     // no skin step and no SkinSwitchNote (0x13, 0x15)
constexpr DWORD MODEF_NO_LEVEL = 0x0002;         // display level and panel bits not taken
constexpr DWORD MODEF_LEVEL_BYTE8 = 0x0004;      // display byte 8 and panel byte 7 of the record
constexpr DWORD MODEF_NO_PANEL = 0x0008;         // panel bits not taken (display level is)
constexpr DWORD MODEF_UPGRADE_EXEMPT = 0x0010;   // shown as itself under the upgrade lock
constexpr DWORD MODEF_EXEMPT_PAYLOAD4 = 0x0020;  // exempt when ModePayload byte 0x40 is 4
constexpr DWORD MODEF_PLAYER = 0x0040;           // a player Mode for the OSD rule
constexpr DWORD MODEF_KEEP_OSD = 0x0080;         // does not close the player's OSD
constexpr DWORD MODEF_CLEAR_NAVI_RUNNING = 0x0100;
constexpr DWORD MODEF_FLAGS_FROM_RECORD = 0x0200;   // 0x13: SysFlags bits, BT_CMD_RESET, 08 0B
constexpr DWORD MODEF_SPI_AND_PLAYER = 0x0400;      // 0x12: SPI re-arm, rewrite to 0xE1 or 0xE4
constexpr DWORD MODEF_LEVEL_FROM_PAYLOAD = 0x0800;  // 0x17: level from ModePayload byte 0x40
constexpr DWORD MODEF_LEVEL_FROM_BYTE4 = 0x1000;    // 0x74: level from record byte 4, not kept
constexpr DWORD MODEF_NAVI = 0x2000;                // navigation entry and exit
constexpr DWORD MODEF_SUBSTATE_PAYLOAD = 0x4000;    // sub-state also resent when byte 0x40 changes
constexpr DWORD MODEF_SUBMODE_BY_PAYLOAD = 0x8000;  // sub-mode 0 when byte 0x40 is 1, else 1
constexpr DWORD MODEF_BACK_TO_PREVIOUS = 0x10000;   // a sub-state change hands front back first

constexpr BYTE PLAYER_SUBSTATE_NONE = 0xFF;

struct ModeInfo {
    BYTE First;  // the row covers Modes First..Last
    BYTE Last;
    BYTE SkinGroup;
    BYTE Program;
    DWORD Flags;
    BYTE PlayerSubState;  // PLAYER_SUBSTATE_NONE when the Mode has none
    BYTE PlayerSubMode;   // AV_CMD_SUBMODE value sent with a sub-state change
    const char* Name;
};

extern const ModeInfo g_ModeTable[];
extern const DWORD g_ModeTableCount;

// The row of `mode`; a Mode that no row names gets a row of group 0, no program and no flags.
const ModeInfo& FindModeInfo(BYTE mode);
