// "SysData.dat": the launcher's persistent settings, exactly one 420-byte AppComInfo.
#pragma once

#include "framework/records.h"

constexpr const WCHAR* SYS_DATA_PATH = u"\\VirodeDuzo\\SysData.dat";
// A save writes this file whole first and then puts it in the place of "SysData.dat".
constexpr const WCHAR* SYS_DATA_NEW_PATH = u"\\VirodeDuzo\\SysData.new";

// Loads "SysData.dat" over `rec` (which already holds the slot's contents and the version text):
// DisplayLevel 3 and SysFlags SYSF_DEFAULT first; then the file's bytes; the run-time flag bits
// cleared and out-of-range SkinColour, BgIndex and DynamicBg set to 0. A short file is deleted and
// its bytes stay in the record. The record is then copied into the message slot of `commMap` (when
// given). True when the file was absent or read whole, false when it was short.
bool LoadSysData(AppComInfo* rec, BYTE* commMap);

// Writes the 420 bytes of `rec` as "SysData.dat". True when all of them were written and the file
// is in place; the old file stays until the new one is complete.
bool SaveSysData(const AppComInfo* rec);
