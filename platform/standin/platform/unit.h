// What the stand-ins (display library, board, simulators) need of the OS layer beyond the
// programs' own interface: the unit's identity and folders, path mapping, the event log, and
// same-address access to shared mappings. The head unit's programs never include this header.
//
// Every process of a unit finds its unit through the environment the board gives it:
//   KVR_UNIT   the unit name, prefix of every shared object (default "kvr")
//   KVR_FLASH  host folder of the flash store (default "./unit/flash")
//   KVR_RUN    host runtime folder: device sockets, the event log (the board makes it private;
//              default "$XDG_RUNTIME_DIR/kvr-<unit>", or "/tmp/kvr-<unit>" without one)
//   KVR_BOARD  process id of the board: every process the layer starts ends when the board does
// The memory card's host folder is set by the board while a card is inserted (SetCardDir); it is
// kept in the unit's kernel table, not in a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

std::string UnitName();
std::string FlashDir();
std::string RuntimeDir();
// Host folder of the inserted memory card, or empty while none is inserted.
std::string CardDir();
// Board side: insert (a host folder) or remove (empty) the memory card.
bool SetCardDir(const std::string& hostDir);

// Maps a unit path ("\VirodeDuzo\KVR\SKIN\bg.inf", "\Storage Card\x.bin", "\windows\tahoma.ttf")
// to its host path, matching every existing component case-insensitively. The last component may be
// missing (for files about to be created); a missing folder before it fails, as does any path that
// would leave the unit's folders (".." or a link pointing outside). Separators may be '\' or '/'.
std::optional<std::string> HostPath(std::u16string_view unitPath);
std::optional<std::string> HostPath(std::string_view unitPathUtf8);

// UTF-16 <-> UTF-8 for logs and host paths.
std::string ToUtf8(std::u16string_view s);
std::u16string ToUtf16(std::string_view s);

// The unit's event log: one JSON object per line in "<KVR_RUN>/events.jsonl", written by every
// process with one append each, read by the board and the tests. `fields` is a JSON fragment
// without braces (`"text":"..."`) or empty; the layer adds time, process id and program name.
// Once the file would grow past KVR_LOG_BYTES (default 4 MB) it is set aside as "events.1.jsonl"
// (the one set aside before it is gone) and the log goes on in a new "events.jsonl".
void LogEvent(std::string_view kind, std::string_view fields);
// One line of a series whose lines are read against the one before (a record logged as what
// changed): `fields` when it goes into the file the series' line before went into (`*file`, which
// it updates; 0 before the first), else `wholeFields`, so that each file of the log opens the
// series with a line that stands alone. True when `fields` was written.
bool LogEventSeries(std::string_view kind, std::string_view fields, std::string_view wholeFields, std::uint64_t* file);
// True when every line is to be logged as it comes (KVR_LOG_ALL set and not "0": the board sets it
// while a script runs or with --log-all). Else a day of the unit fits the log: repeated debug
// lines are counted, a frame event comes only for a new client, status records that changed only
// in their clock are logged once a minute.
bool LogEveryLine();
inline constexpr char kEventLogName[] = "events.jsonl";
inline constexpr char kOldEventLogName[] = "events.1.jsonl";
inline constexpr std::uint64_t kDefaultEventLogBytes = std::uint64_t{4} << 20;
// JSON string literal (with quotes) of a UTF-8 text.
std::string JsonString(std::string_view utf8);
// Short name of this process in logs ("Tuner", "board", ...): the executable's base name without
// ".exe".
std::string ProcessTag();

// Makes the shared mapping that holds `address` present at that address in this process (the
// mapping's unit-wide address); true when the address lies inside a mapping of the unit.
bool AttachSharedAddress(const void* address);

// Available physical memory reported by GlobalMemoryStatus (the board lowers it to test the
// navigation watchdog); 0 restores the machine's real figure, as does the end of the process that
// set it.
void SetAvailableMemory(std::uint32_t bytes);

// Host paths of the font files added with AddFontResourceW by any process of the unit, in the order
// they were added (the display library reads their face names).
std::vector<std::string> AddedFontFiles();

// Lets CreateProcessW in this process start a program by its absolute host path as well as by its
// unit path. Only test harnesses and benchmarks that start their own helper programs call this: a
// unit program (the launcher starting the navigation path a settings file names) reaches nothing
// outside the unit's folders.
void AllowHostPrograms(bool allow);

}  // namespace plat
