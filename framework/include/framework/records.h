// Records and codes that the launcher and every screen program share through "CommMapFile" and
// "SysData.dat". Every record is byte-exact: little-endian, no padding the compiler chooses, with
// its size and every offset checked below.
#pragma once

#include <cstddef>

#include "framework/unit_contract.h"
#include "platform/win_types.h"

// ---- Program indexes (AppIndex) --------------------------------------------------------------
constexpr BYTE APP_NONE = 0;
constexpr BYTE APP_SETTING = 1;
constexpr BYTE APP_TUNER = 2;
constexpr BYTE APP_BLUETOOTH = 3;
constexpr BYTE APP_VISTREL = 4;
constexpr BYTE APP_NAVI = 5;  // the navigation program; it gets no messages
constexpr BYTE APP_DEMO = 6;

// appid: program index times 0x100 plus the Mode that brought the program to front.
constexpr DWORD MakeAppId(BYTE appIndex, BYTE mode) { return static_cast<DWORD>(appIndex) * 0x100u + mode; }

// ---- McuStatusRecord --------------------------------------------------------------------------
// Written by the MCU link at offset 0; Length + 1 bytes are valid. Readers take one copy per
// wake-up (CopyMcuStatusRecord) and work on the copy.
struct McuStatusRecord {
    BYTE Length;  // number of bytes that follow
    BYTE Mode;    // MCU_MODE_*
    BYTE Bytes02[7];
    BYTE VolumeByte;  // 0x09: level bits 0-5, show bar bit 6, mute bit 7
    BYTE Bytes0A[13];
    BYTE LcdControl;  // 0x17: bits 3 and 4 ask for the panel video path
    BYTE Byte18;
    BYTE ActiveSource;  // 0x19: 7 Bluetooth audio; 4 and 5 in Mode 0x12 belong to the player
    BYTE Byte1A;
    BYTE DisplayControl;  // 0x1B: level in bits 0-3, bit 4 asks for the level pop-up
    BYTE Bytes1C[7];
    BYTE OptionBits;  // 0x23
    BYTE Bytes24[28];
    BYTE ModePayload[MCU_RECORD_MAX - MCUREC_MODE_PAYLOAD];  // 0x40: the current Mode's own data
};
static_assert(sizeof(McuStatusRecord) == MCU_RECORD_MAX);
static_assert(offsetof(McuStatusRecord, Length) == MCUREC_LENGTH);
static_assert(offsetof(McuStatusRecord, Mode) == MCUREC_MODE);
static_assert(offsetof(McuStatusRecord, VolumeByte) == MCUREC_VOLUME);
static_assert(offsetof(McuStatusRecord, LcdControl) == MCUREC_LCD_CONTROL);
static_assert(offsetof(McuStatusRecord, ActiveSource) == MCUREC_ACTIVE_SOURCE);
static_assert(offsetof(McuStatusRecord, Byte1A) == 0x1A);
static_assert(offsetof(McuStatusRecord, DisplayControl) == MCUREC_DISPLAY_CONTROL);
static_assert(offsetof(McuStatusRecord, OptionBits) == MCUREC_OPTION_BITS);
static_assert(offsetof(McuStatusRecord, ModePayload) == MCUREC_MODE_PAYLOAD);

// ---- AppComInfo -------------------------------------------------------------------------------
// The settings record, the copy each program keeps, and the envelope of every slot message.
struct AppComInfo {
    DWORD AppDataState;      // APPCOM_PENDING with APPCOM_MESSAGE or APPCOM_SWITCH; 0 when none
    DWORD AppHandleId;       // message code; in a program's copy the switch code that brought it forward
    DWORD LanguageId;        // 0..11, 0 English
    WCHAR NaviPath[64];      // at most 63 units and the zero
    BYTE NaviPathTail[128];  // the rest of the path's 256-byte area; not used
    DWORD SysFlags;          // SYSF_*
    DWORD SkinColour;
    DWORD BgIndex;
    DWORD DynamicBg;
    BYTE BtVersion[64];  // UTF-16 text, not necessarily terminated
    WCHAR ArmVersion[32];
    DWORD DisplayLevel;
    DWORD Reserved;
};
constexpr DWORD APP_COM_INFO_SIZE = 420;
static_assert(sizeof(AppComInfo) == APP_COM_INFO_SIZE);
static_assert(offsetof(AppComInfo, AppDataState) == 0x000);
static_assert(offsetof(AppComInfo, AppHandleId) == 0x004);
static_assert(offsetof(AppComInfo, LanguageId) == 0x008);
static_assert(offsetof(AppComInfo, NaviPath) == 0x00C);
static_assert(offsetof(AppComInfo, NaviPathTail) == 0x08C);
static_assert(offsetof(AppComInfo, SysFlags) == 0x10C);
static_assert(offsetof(AppComInfo, SkinColour) == 0x110);
static_assert(offsetof(AppComInfo, BgIndex) == 0x114);
static_assert(offsetof(AppComInfo, DynamicBg) == 0x118);
static_assert(offsetof(AppComInfo, BtVersion) == 0x11C);
static_assert(offsetof(AppComInfo, ArmVersion) == 0x15C);
static_assert(offsetof(AppComInfo, DisplayLevel) == 0x19C);
static_assert(offsetof(AppComInfo, Reserved) == 0x1A0);

// The two slots are whole AppComInfo records.
using MessageSlot = AppComInfo;    // at 0x800: APP_RELEASE and switch notices
using DeviceComInfo = AppComInfo;  // at 0xA00: BT_CMD_* and AV_CMD_*

constexpr const WCHAR* ARM_VERSION_TEXT = u"M4620QX-2.0.18JDW";

// AppDataState.
constexpr DWORD APPCOM_PENDING = 0x01;
constexpr DWORD APPCOM_MESSAGE = 0x03;
constexpr DWORD APPCOM_SWITCH = 0x73;

// SysFlags. Bits 0-15 hold run-time state and are cleared whenever "SysData.dat" is loaded.
constexpr DWORD SYSF_NAVI_STARTED = 0x00000002;
constexpr DWORD SYSF_FROM_NAVI = 0x00000004;
constexpr DWORD SYSF_BT_PHONE_LINK = 0x00000010;
constexpr DWORD SYSF_BT_MUSIC_LINK = 0x00000020;
constexpr DWORD SYSF_BT_SEARCH = 0x00000040;
constexpr DWORD SYSF_BT_CLEAR = 0x00000080;
constexpr DWORD SYSF_STATUS_5A = 0x00000100;
constexpr DWORD SYSF_BIT9 = 0x00000200;
constexpr DWORD SYSF_ESC_ON_MODE = 0x00000800;
constexpr DWORD SYSF_BIT24 = 0x01000000;
constexpr DWORD SYSF_BT_UPGRADE = 0x02000000;
constexpr DWORD SYSF_BT_OPTION_A = 0x04000000;
constexpr DWORD SYSF_BT_OPTION_B = 0x08000000;
constexpr DWORD SYSF_NAVI_RUNNING = 0x10000000;
constexpr DWORD SYSF_NAVI_ENABLED = 0x20000000;
constexpr DWORD SYSF_BIT30 = 0x40000000;
constexpr DWORD SYSF_DYNAMIC_BG = 0x80000000;
constexpr DWORD SYSF_RUNTIME_MASK = 0x0000FFFF;
constexpr DWORD SYSF_DEFAULT = SYSF_BT_OPTION_A;                     // no "SysData.dat"
constexpr DWORD SYSF_FACTORY_RESET = SYSF_BIT30 | SYSF_BT_OPTION_A;  // after REQ_FACTORY_RESET
constexpr DWORD DISPLAY_LEVEL_DEFAULT = 3;
constexpr DWORD SKIN_CHOICE_MAX = 5;  // SkinColour, BgIndex and DynamicBg run 0..5

// ---- Message codes (AppHandleId) --------------------------------------------------------------
constexpr DWORD APP_RELEASE_BASE = 0xFFA50000;
constexpr DWORD APP_RELEASE(BYTE appIndex) { return APP_RELEASE_BASE | (static_cast<DWORD>(appIndex) << 8); }
constexpr DWORD APP_RELEASE_SETTING = 0xFFA50100;
constexpr DWORD APP_RELEASE_TUNER = 0xFFA50200;
constexpr DWORD APP_RELEASE_BLUETOOTH = 0xFFA50300;
constexpr DWORD APP_RELEASE_VISTREL = 0xFFA50400;
constexpr DWORD APP_RELEASE_DEMO = 0xFFA50600;
static_assert(APP_RELEASE(APP_TUNER) == APP_RELEASE_TUNER);
static_assert(APP_RELEASE(APP_DEMO) == APP_RELEASE_DEMO);

// A switch notice carries the target's appid: true when `code` is one for the program `appIndex`.
constexpr bool IsSwitchNoticeFor(DWORD code, BYTE appIndex) { return (code >> 8) == appIndex; }

constexpr DWORD BT_CMD_SOURCE_LEFT = 0xFFA60300;
constexpr DWORD BT_CMD_OPTION24 = 0xFFA70300;
constexpr DWORD BT_CMD_OPTIONS = 0xFFA80300;
constexpr DWORD BT_CMD_RESET = 0xFFA90300;
constexpr DWORD AV_CMD_OSD_CLOSE = 0xFFA60400;
constexpr DWORD AV_CMD_SUBMODE = 0xFFA70400;  // low byte: the sub-mode value
constexpr DWORD AV_CMD_VIDEO_STATE = 0xFFA80401;
constexpr DWORD AV_CMD_VIDEO_STATE_BASE = 0xFFA80400;  // the player takes 0xFFA804nn
constexpr DWORD AV_CMD_PREVIEW_STOP = 0xFFA90400;      // low byte: the value passed on
constexpr DWORD AV_CMD_MASK = 0xFFFFFF00;              // a player command without its value byte

// ---- SkinSwitchNote ---------------------------------------------------------------------------
struct SkinSwitchNote {
    BYTE Mode;
    BYTE SkinGroup;  // 0 when the Mode has none
    BYTE PreviousMode;
    BYTE Zero[129];
};
constexpr DWORD SKIN_SWITCH_NOTE_SIZE = 132;
static_assert(sizeof(SkinSwitchNote) == SKIN_SWITCH_NOTE_SIZE);
static_assert(offsetof(SkinSwitchNote, Mode) == 0);
static_assert(offsetof(SkinSwitchNote, SkinGroup) == 1);
static_assert(offsetof(SkinSwitchNote, PreviousMode) == 2);
static_assert(offsetof(SkinSwitchNote, Zero) == 3);

// ---- LauncherRequest --------------------------------------------------------------------------
struct LauncherRequest {
    DWORD RequestCode;  // item in bits 0-7, group in bits 8-15
    BYTE Value1;        // 0/1 switch, index or length
    BYTE Data[127];     // second 0/1 switch, or UTF-16 text
};
constexpr DWORD LAUNCHER_REQUEST_SIZE = 132;
constexpr DWORD LAUNCHER_REQUEST_DATA = 5;  // offset of the second value / text
static_assert(sizeof(LauncherRequest) == LAUNCHER_REQUEST_SIZE);
static_assert(offsetof(LauncherRequest, RequestCode) == 0);
static_assert(offsetof(LauncherRequest, Value1) == 4);
static_assert(offsetof(LauncherRequest, Data) == LAUNCHER_REQUEST_DATA);

constexpr BYTE RequestGroup(DWORD code) { return static_cast<BYTE>((code >> 8) & 0xFF); }
constexpr BYTE RequestItem(DWORD code) { return static_cast<BYTE>(code & 0xFF); }

constexpr DWORD REQ_BT_SEARCH = 0x101;
constexpr DWORD REQ_BT_OPTION_A = 0x102;
constexpr DWORD REQ_BT_OPTION_B = 0x103;
constexpr DWORD REQ_OPTION_BIT9 = 0x104;
constexpr DWORD REQ_FACTORY_RESET = 0x105;
constexpr DWORD REQ_OPTION_BIT24 = 0x106;
constexpr DWORD REQ_TOUCH_CALIBRATION = 0x107;
constexpr DWORD REQ_SET_BACKGROUND = 0x2FB;
constexpr DWORD REQ_BACKGROUND_2FC = 0x2FC;
constexpr DWORD REQ_UPGRADE_UNLOCK = 0x2FD;
constexpr DWORD REQ_BT_LINK_STATE = 0x301;
constexpr DWORD REQ_BT_SEARCH_STARTED = 0x302;
constexpr DWORD REQ_BT_UPGRADE_STATE = 0x303;
constexpr DWORD REQ_BT_VERSION = 0x304;
constexpr DWORD REQ_VIDEO_STATE = 0x401;

// ---- SysCommand -------------------------------------------------------------------------------
constexpr DWORD SYSCMD_REQUEST = 0xA5A50001;
constexpr DWORD SYSCMD_CONFIG_SAVED = 0xA5A50100;

// ---- McuCommand words ({group, code}) of the launcher ----------------------------------------
constexpr BYTE MCU_GRP_COMMON = 0x08;
constexpr BYTE MCU_CMD_START_DONE[2] = {0xF3, 0x00};
constexpr BYTE MCU_CMD_BT_UPGRADE[2] = {0xF1, 0x00};
constexpr BYTE MCU_CMD_NAVI_ENDED[2] = {0xFE, 0x12};
constexpr BYTE MCU_CMD_NAVI_UNAVAILABLE[2] = {0x08, 0x10};
constexpr BYTE MCU_CMD_NAVI_AUTO[2] = {0x08, 0x0B};
constexpr BYTE MCU_CMD_CARD_REMOVED_NAVI[2] = {0x08, 0xFC};

// ---- The whole block --------------------------------------------------------------------------
struct CommMapLayout {
    McuStatusRecord McuStatus;
    BYTE Gap100[COMM_MESSAGE_SLOT - MCU_RECORD_MAX];
    MessageSlot Message;
    BYTE Gap9A4[COMM_DEVICE_SLOT - COMM_MESSAGE_SLOT - APP_COM_INFO_SIZE];
    DeviceComInfo Device;
    BYTE GapBA4[COMM_SKIN_SWITCH - COMM_DEVICE_SLOT - APP_COM_INFO_SIZE];
    SkinSwitchNote SkinSwitch;
    BYTE GapC84[COMM_LAUNCHER_REQUEST - COMM_SKIN_SWITCH - SKIN_SWITCH_NOTE_SIZE];
    LauncherRequest Request;
    BYTE GapD84[COMM_SYS_COMMAND - COMM_LAUNCHER_REQUEST - LAUNCHER_REQUEST_SIZE];
    DWORD SysCommand;
};
static_assert(sizeof(CommMapLayout) == COMM_MAP_SIZE);
static_assert(offsetof(CommMapLayout, McuStatus) == COMM_MCU_STATUS);
static_assert(offsetof(CommMapLayout, Message) == COMM_MESSAGE_SLOT);
static_assert(offsetof(CommMapLayout, Device) == COMM_DEVICE_SLOT);
static_assert(offsetof(CommMapLayout, SkinSwitch) == COMM_SKIN_SWITCH);
static_assert(offsetof(CommMapLayout, Request) == COMM_LAUNCHER_REQUEST);
static_assert(offsetof(CommMapLayout, SysCommand) == COMM_SYS_COMMAND);

// Copies the status record at the start of `commMap` into `out` (Length + 1 bytes, which a byte
// length keeps within the 256 of `out`); the bytes past the copy are left as they were. Returns the
// number of bytes copied, 0 when there is no mapping.
DWORD CopyMcuStatusRecord(const BYTE* commMap, BYTE out[MCU_RECORD_MAX]);

// Tests APPCOM_PENDING in a slot and clears it in the same step, so a message the launcher posts at
// that moment is never half taken. True when a message waited; `code` then holds its AppHandleId.
bool TakeSlotMessage(AppComInfo* slot, DWORD* code);

// Copies a whole slot into `out` (the 420 bytes, as the launcher wrote them).
void CopySlot(const AppComInfo* slot, AppComInfo* out);
