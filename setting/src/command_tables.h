// The command words of the Setting pages: read-only tables of {group, code}; a page sends entry n
// by writing the two bytes at index n to "IRC1:" in one write.
#pragma once

#include "platform/win_types.h"

constexpr BYTE MCU_GRP_HOME = 0x34;
constexpr BYTE MCU_GRP_SETTING = 0xC0;
constexpr BYTE MCU_GRP_C2 = 0xC2;
constexpr BYTE MCU_GRP_TONE = 0xC3;
constexpr BYTE MCU_GRP_LANGUAGE = 0xC4;
constexpr BYTE MCU_GRP_C5 = 0xC5;
constexpr BYTE MCU_GRP_C6 = 0xC6;

struct CommandWord {
    BYTE Group;
    BYTE Code;
};
static_assert(sizeof(CommandWord) == 2);

struct CommandCodeTable {
    const CommandWord* Words;
    DWORD Count;
};

extern const CommandCodeTable CommonCodeTable;
extern const CommandCodeTable ToneCodeTable;
extern const CommandCodeTable TestSoundCodeTable;
extern const CommandCodeTable HomeIconCodeTable;
extern const CommandCodeTable HomeIconCodeTableAlt;
extern const CommandCodeTable SettingCodeTable;
extern const CommandCodeTable SettingCodeTable2;
extern const CommandCodeTable LanguageCodeTable;
extern const CommandCodeTable C5CodeTable;
extern const CommandCodeTable C6CodeTable;

// Entries of CommonCodeTable by name.
constexpr DWORD COMMON_BACK = 0;        // 08 01
constexpr DWORD COMMON_HOME = 1;        // 08 02
constexpr DWORD COMMON_NAVI_AUTO = 10;  // 08 0B
constexpr DWORD COMMON_NOTICE = 11;     // 08 FF
constexpr DWORD COMMON_NAVI_NONE = 12;  // 08 10
constexpr DWORD COMMON_IDLE = 13;       // 08 FE

// Writes one record to the MCU channel; the result is not looked at (the next status record is
// the only answer).
void SendMcuRecord(const void* bytes, DWORD length);
// Writes entry `index` of the table; an index past the table sends nothing.
void SendTableWord(const CommandCodeTable& table, DWORD index);
