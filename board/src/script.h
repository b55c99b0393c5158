// The board's line script: parsing (all of it before anything runs) and the commands it holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "panel.h"

namespace board {

enum class Op {
    Send,              // send HEX...
    Mode,              // mode HEX [OFFSET=HEX ...]
    Down,              // down X Y
    Move,              // move X Y
    Up,                // up X Y
    Tap,               // tap X Y
    Drag,              // drag X1 Y1 X2 Y2 MS
    Wait,              // wait MS
    ExpectCmd,         // expect-cmd HEX... [within MS]
    ExpectForeground,  // expect-foreground "Title" [within MS]
    ExpectRest,        // expect-rest "Title" [within MS]
    ExpectLog,         // expect-log TEXT [within MS]
    ExpectEvent,       // expect-event KIND TEXT [within MS]
    Screenshot,        // screenshot FILE.png
    Probe,             // probe X Y #RRGGBB [tol N] [within MS]
    Calibrate,         // calibrate X1,Y1 ... (five points) [within MS]
    CardInsert,        // card insert DIR
    CardRemove,        // card remove
    Reboot,            // reboot
    PowerOff,          // poweroff
    Memory,            // memory BYTES
    Mark,              // mark TEXT
    MediaSource,       // media source usb|sd|disc|ipod
    MediaPlay,         // media play [music|photo|video] FOLDER FILE
    MediaStatus,       // media status HEX [HEX HEX HEX]
    MediaPoke,         // media poke OFFSET HEX... (bytes over the receive mapping, kept over each fill)
    Upgrade,           // upgrade mcu|module CARDPATH [within MS]
    UpgradeWait,       // upgrade wait [within MS]
    Camera,            // camera signal on|off | camera unconfirmed | camera standard N | camera open ok|fail
    PlayerCommand,     // player-command HEX (a launcher device command, 32 bits)
    BtModule,          // bt DIRECTIVE...   (to the simulated Bluetooth module)
    End,               // end
};

constexpr std::uint32_t kDefaultWithinMs = 10000;  // generous: on a loaded machine a late event is no fault
// A whole upgrade: every block is one round through the launcher and the Tuner.
constexpr std::uint32_t kUpgradeWithinMs = 60000;
constexpr int kDefaultTolerance = 8;

struct ScriptCommand {
    Op op = Op::End;
    std::string kind;                                            // expect-event: the event kind
    int line = 0;                                                // 1-based line in the script
    std::string source;                                          // the line as written, for messages
    std::vector<std::uint8_t> bytes;                             // send, expect-cmd, media status
    std::uint8_t mode = 0;                                       // mode
    std::vector<std::pair<std::uint8_t, std::uint8_t>> patches;  // mode: offset, value
    Point a, b;                                                  // touches, probe (a)
    std::uint32_t ms = 0;                                        // wait, drag duration
    std::uint32_t within = kDefaultWithinMs;                     // expectations
    std::string text;                                            // titles, texts, paths; media source, list
    std::uint16_t folder = 0, file = 0;                          // media play: serials
    std::uint32_t rgb = 0;                                       // probe colour 0xRRGGBB
    int tolerance = kDefaultTolerance;                           // probe, per channel
    std::vector<Point> points;                                   // calibrate
    std::uint64_t value = 0;                                     // memory; media poke: the offset
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// One line: true with `*out` filled, or true with `*blank` set for an empty or comment line, or
// false with `*error` saying what is wrong.
bool ParseScriptLine(std::string_view text, int lineNo, ScriptCommand* out, bool* blank, std::string* error);

// A "bt" line: the rest of the line as written (quotes and escapes kept) goes to the module.
bool ParseBtModuleLine(ScriptCommand* c, std::string* error);

// The whole script; stops at the first bad line.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>* out, ScriptError* error);

// The camera's lines and the player command (app_camera_script.cpp), from the line's words.
bool ParseCameraLine(const std::vector<std::string>& words, ScriptCommand* out, std::string* error);

// "08 01 FF" for messages.
std::string HexText(const std::vector<std::uint8_t>& bytes);

}  // namespace board
