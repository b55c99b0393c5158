// The names and sizes the launcher, the screen programs, the receive library and the board all
// spell: shared mappings and where each record lies in them, the window class, the named events and
// registered messages. Each is written here once; every side includes this header, so a name that
// changes changes for all of them. It needs nothing but the platform's types, so the board and the
// display library, which see none of the system's other headers, include it too.
#pragma once

#include "platform/win_types.h"

// ---- "CommMapFile": the launcher's mapping, one page ---------------------------------------------
constexpr const WCHAR* COMM_MAP_NAME = u"CommMapFile";
constexpr DWORD COMM_MAP_SIZE = 4096;
constexpr DWORD COMM_MCU_STATUS = 0x000;        // the MCU's status record (McuStatusRecord)
constexpr DWORD COMM_MESSAGE_SLOT = 0x800;      // the launcher's message to the program in front
constexpr DWORD COMM_DEVICE_SLOT = 0xA00;       // the device thread's message
constexpr DWORD COMM_SKIN_SWITCH = 0xC00;       // the last switch notice: new Mode, group, old Mode
constexpr DWORD COMM_LAUNCHER_REQUEST = 0xD00;  // a program's request to the launcher
constexpr DWORD COMM_SYS_COMMAND = 0xFFC;       // the system command word

// ---- The MCU's status record at COMM_MCU_STATUS ---------------------------------------------------
// Byte 0 says how many bytes follow, so a record is Length + 1 bytes, at most MCU_RECORD_MAX.
constexpr DWORD MCU_RECORD_MAX = 256;
constexpr DWORD MCUREC_LENGTH = 0x00;
constexpr DWORD MCUREC_MODE = 0x01;
constexpr DWORD MCUREC_VOLUME = 0x09;
constexpr DWORD MCUREC_LCD_CONTROL = 0x17;
constexpr DWORD MCUREC_ACTIVE_SOURCE = 0x19;
constexpr DWORD MCUREC_DISPLAY_CONTROL = 0x1B;
constexpr DWORD MCUREC_OPTION_BITS = 0x23;
constexpr DWORD MCUREC_MODE_PAYLOAD = 0x40;

// ---- Windows and devices ------------------------------------------------------------------------
constexpr const WCHAR* APP_CLASS_NAME = u"KAVROWIN";  // the launcher's and every program's window
constexpr const WCHAR* IRCOM_DEVICE_NAME = u"IRC1:";  // the MCU link's command channel

// ---- Named events ------------------------------------------------------------------------------
constexpr const WCHAR* INIT_OK_EVENT_NAME = u"InitOK";  // a started program is ready
constexpr const WCHAR* SDCARD_REMOVED_EVENT_NAME = u"SDCARD_REMOVED";
constexpr const WCHAR* NAV_SDCARD_INSERT_EVENT_NAME = u"NAV_SDCARD_INSERT";
constexpr const WCHAR* NAVI_VOICE_START_EVENT_NAME = u"SYSNAVIVOICESTART_EVENT";
// The navigation program answers the launcher's registered messages with these events.
constexpr const WCHAR* NAVI_FG_MESSAGE = u"KVR_NAVI_PREPARE_SET_FOREGROUND";
constexpr const WCHAR* NAVI_BG_MESSAGE = u"KVR_NAVI_PREPARE_SET_BACKGROUND";
constexpr const WCHAR* NAVI_FG_EVENT = u"EVT_KVR_NAVI_PREPARE_SET_FOREGROUND";
constexpr const WCHAR* NAVI_BG_EVENT = u"EVT_KVR_NAVI_PREPARE_SET_BACKGROUND";

// ---- The skin mappings the launcher fills --------------------------------------------------------
constexpr const WCHAR* ZIP_MAP_NAME = u"KVR_ZIPMAPFILE";
constexpr const WCHAR* IMG_MAP_NAME = u"KVR_IMGMAPFILE";
constexpr DWORD ZIP_MAP_SIZE = 0x400000;   // 4 MB: the five compressed skin files
constexpr DWORD IMG_MAP_SIZE = 0x1400000;  // 20 MB: the current group, then the Dynamic skin

// ---- The receive mapping: the media link fills it, the receive library reads it -----------------
constexpr const WCHAR* MIRELO_MAP_NAME = u"KV_MIRELO_MAPFILE";
constexpr DWORD MIRELO_MAP_SIZE = 2097152;
constexpr const WCHAR* MIRELO_EVENT_NAME = u"KV_MIRELO_EVEND";  // set after each update
