// Command-line options of kvr-board.
#include <cstdlib>
#include <string_view>

#include "app_board.h"

namespace board {
namespace {

// Walks the command line once from left to right and stores each option in a BoardOptions. Small
// helpers check the values that have a fixed form, while paths are stored as given. The first bad
// argument ends the walk with false and a message, and what was stored before it stays. A repeated
// option replaces its earlier value, for --media separately per source. The hex helper here takes
// one or two digits with or without 0x: "7" and "0x1F" pass, "0x" and "123" do not.
bool ParseHexByte(std::string_view s, std::uint8_t* out) {
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
    if (s.empty() || s.size() > 2) return false;
    unsigned v = 0;
    for (char c : s) {
        int d = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<unsigned>(d);
    }
    *out = static_cast<std::uint8_t>(v);
    return true;
}

bool ParseSeconds(std::string_view s, unsigned* out) {
    // Seven digits give at most 9999999, so the multiplication below cannot overflow a 32-bit
    // unsigned.
    if (s.empty() || s.size() > 7) return false;
    unsigned v = 0;
    for (char c : s) {
        // Only digits pass, so "-5", "1.5" and "30s" are refused rather than read in part.
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    *out = v;
    return true;
}

bool UnitNameOk(std::string_view s) {
    if (s.empty() || s.size() > 40) return false;
    for (char c : s)
        // No '-': the unit's objects are "<unit>-...", so "a" and "a-b" would share a prefix.
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// "DIR" is the USB stick; "usb=DIR", "sd=DIR" and "disc=DIR" name the source.
bool ParseMedia(std::string_view v, MediaFolders* out, std::string* error) {
    // Pairs a prefix with a pointer to the member it fills, so one loop and one assignment serve
    // all three sources.
    struct Form {
        std::string_view prefix;
        std::string MediaFolders::*folder;
    };
    static const Form kForms[] = {
        {"usb=", &MediaFolders::usb}, {"sd=", &MediaFolders::sd}, {"disc=", &MediaFolders::disc}};
    // Tested before the other forms: "ipod=x" matches none of them and would otherwise be taken as
    // a USB folder of that name.
    if (v.substr(0, 5) == "ipod=") {
        *error = "--media takes no iPod folder: the iPod presents the USB folder";
        return false;
    }
    // Stays in force when no prefix matches, so "a=b" is the USB folder "a=b".
    std::string MediaFolders::*folder = &MediaFolders::usb;
    for (const Form& f : kForms) {
        if (v.substr(0, f.prefix.size()) != f.prefix) continue;
        v.remove_prefix(f.prefix.size());
        folder = f.folder;
        // Only one prefix is cut: "usb=sd=x" is the USB folder "sd=x". Without the break the loop
        // would go on to match "sd=" and switch the source.
        break;
    }
    // Tested after the prefix is cut, so it catches "sd=" as well as an empty value.
    if (v.empty()) {
        *error = "--media needs a folder (DIR, usb=DIR, sd=DIR or disc=DIR)";
        return false;
    }
    out->*folder = std::string(v);
    return true;
}

}  // namespace

const char* BoardUsage() {
    return "usage: kvr-board [--unit NAME] [--flash DIR] [--card DIR] [--run DIR]\n"
           "                 [--window | --headless] [--script FILE] [--timeout SECONDS]\n"
           "                 [--boot UNITPATH | --boot none] [--boot-args TEXT] [--start-mode HEX] [--keep]\n"
           "                 [--media DIR | --media usb=DIR --media sd=DIR --media disc=DIR] [--live-clock]\n"
           "                 [--log-all]\n"
           "                 [--camera DIR | --camera FILE.png]\n"
           "                 [--bt-module PATH | --bt-module none] [--bt-scenario FILE]\n";
}

bool ParseBoardOptions(int argc, const char* const* argv, BoardOptions* out, bool* help, std::string* error) {
    *help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Takes the next argument as the value, whatever it looks like, and moves i past it so
        // that the loop does not read it as an option. It must be called at most once per option.
        auto value = [&](const char** v) {
            if (i + 1 >= argc) {
                *error = std::string(a) + " needs a value";
                return false;
            }
            *v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            *help = true;
            // Ends the walk at once, so arguments after --help are not checked, while a bad one
            // before it has already failed.
            return true;
        } else if (a == "--window") {
            out->display = BoardOptions::Display::Window;
        } else if (a == "--headless") {
            out->display = BoardOptions::Display::Headless;
        } else if (a == "--keep") {
            out->keep = true;
        } else if (a == "--live-clock") {
            out->liveClock = true;
        } else if (a == "--log-all") {
            out->logAll = true;
        } else if (a == "--unit") {
            if (!value(&v)) return false;
            if (!UnitNameOk(v)) {
                *error = std::string("bad unit name '") + v + "' (letters, digits and '_', at most 40)";
                return false;
            }
            out->unit = v;
        } else if (a == "--flash") {
            if (!value(&v)) return false;
            out->flash = v;
        } else if (a == "--card") {
            if (!value(&v)) return false;
            out->card = v;
        } else if (a == "--run") {
            if (!value(&v)) return false;
            out->run = v;
        } else if (a == "--script") {
            if (!value(&v)) return false;
            out->script = v;
        } else if (a == "--boot") {
            if (!value(&v)) return false;
            out->boot = v;
        } else if (a == "--bt-module") {
            if (!value(&v)) return false;
            out->btModule = v;
        } else if (a == "--bt-scenario") {
            if (!value(&v)) return false;
            out->btScenario = v;
        } else if (a == "--boot-args") {
            if (!value(&v)) return false;
            out->bootArgs = v;
        } else if (a == "--start-mode") {
            if (!value(&v)) return false;
            std::uint8_t m = 0;
            if (!ParseHexByte(v, &m)) {
                *error = std::string("bad --start-mode '") + v + "' (a hex byte)";
                return false;
            }
            out->startMode = m;
        } else if (a == "--camera") {
            if (!value(&v)) return false;
            out->camera = v;
        } else if (a == "--media") {
            // The order matters: value sets v, which ParseMedia then reads. Whichever of the two
            // fails has written the message.
            if (!value(&v) || !ParseMedia(v, &out->media, error)) return false;
        } else if (a == "--timeout") {
            if (!value(&v)) return false;
            unsigned s = 0;
            if (!ParseSeconds(v, &s)) {
                *error = std::string("bad --timeout '") + v + "' (seconds)";
                return false;
            }
            out->timeoutSec = s;
        } else {
            *error = "unknown option '" + std::string(a) + "'";
            // A bare word without dashes ends here too, since there are no positional arguments.
            return false;
        }
    }
    return true;
}

}  // namespace board
